#include "data/booking/Receipt.h"

#include "base/DialogSeam.h"
#include "base/IniFile.h"
#include "data/db/Connection.h"
#include "data/db/Prices.h"
#include "data/db/Reservations.h"
#include "data/site/Reports.h"
#include "i18n/MessageTable.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"

#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>

namespace {
const QString settingsFile = QStringLiteral("asetukset.ini");
const QString section = QStringLiteral("Kuitti");
const QString euro = QStringLiteral(" €");

QString Day(const QDate& d) {
    return d.toString(QStringLiteral("d.M.yyyy"));
}
} // namespace

QString NightsText(int nights) {
    return QString::number(nights) + u' ' +
           Translate(nights == 1 ? QStringLiteral("yö") : QStringLiteral("yötä"));
}

QString PriceLineText(const TPriceLine& line) {
    const QString what =
        (line.season.isEmpty() ? Translate(QStringLiteral("perushinta")) : line.season) +
        (line.weekend ? QStringLiteral(", ") + Translate(QStringLiteral("viikonloppu")) : QString());
    return QStringLiteral("%1 × %2 (%3) = %4")
        .arg(NightsText(line.nights), CentsDisplay(line.unitCents) + euro, what,
             CentsDisplay(line.cents) + euro);
}

TReceiptSettings ReadReceiptSettings() {
    return {IniFile::Read(settingsFile, section, QStringLiteral("Nimi")),
            IniFile::Read(settingsFile, section, QStringLiteral("Osoite")),
            IniFile::Read(settingsFile, section, QStringLiteral("Alv"))};
}

void WriteReceiptSettings(const TReceiptSettings& settings) {
    IniFile ini(settingsFile);
    ini.WriteString(section, QStringLiteral("Nimi"), settings.name);
    ini.WriteString(section, QStringLiteral("Osoite"), settings.address);
    ini.WriteString(section, QStringLiteral("Alv"), settings.vatRate);
}

QStringList ReceiptLines(TConnection& db, int payment, const TReceiptSettings& settings,
                         const std::function<QString(int place)>& squareMetres) {
    const ResultSet p = db.Execute(
        Statement(
            "SELECT maksut.varaus,maksut.summa,maksut.paiva,varaukset.alue,varaukset.paikka,varaukset.hinta "
            "FROM maksut JOIN varaukset ON varaukset.id=maksut.varaus WHERE maksut.id=") +
        Value(payment));
    if (p.rows.empty()) return {};
    const int reservation = p.rows[0].Text(0).toInt();
    const qint64 paidNow = ParseCents(p.rows[0].Text(1)).value_or(0);
    TReservations reservations(db);
    const std::optional<TReservationSummary> summary = reservations.Summary(reservation);
    if (!summary) return {};
    QStringList lines;
    lines << Translate(QStringLiteral("Kuitti nro.")) + u' ' + QString::number(payment);
    if (!settings.name.isEmpty()) lines << settings.name;
    if (!settings.address.isEmpty()) lines << settings.address;
    lines << Translate(QStringLiteral("Päivä")) + u' ' +
                 Day(QDate::fromString(p.rows[0].Text(2).left(10), Qt::ISODate));
    lines << QString();
    lines << Translate(QStringLiteral("Varaus nro. ")) + QString::number(reservation) + QStringLiteral(", ") +
                 Translate(QStringLiteral("Paikka")) + u' ' + summary->place;
    lines << Translate(QStringLiteral("Asiakas")) + QStringLiteral(": ") + summary->customer;
    lines << Day(summary->first) + QStringLiteral(" - ") + Day(summary->last) + QStringLiteral(", ") +
                 NightsText(NightsOf(summary->first, summary->last));
    // The nights at their prices, where the stored price is their sum (the user may have agreed another).
    const TReservations::TBalance balance = reservations.Balance(reservation);
    if (const std::optional<TPriceCategory> category = TPrices(db).Category(p.rows[0].Text(3).toInt());
        category && category->ByNight()) {
        const QString area =
            category->squareMetres && squareMetres ? squareMetres(p.rows[0].Text(4).toInt()) : QString();
        if (const std::optional<TStayPrice> stay = PriceStay(*category, summary->first, summary->last, area);
            stay && stay->cents == balance.price)
            for (const TPriceLine& line : stay->lines)
                lines << QStringLiteral("  ") + PriceLineText(line);
    }
    lines << Translate(QStringLiteral("Hinta:")) + u' ' + CentsDisplay(balance.price) + euro;
    // The payments up to this one: a receipt printed again later says what it said the first time.
    lines << QString() << Translate(QStringLiteral("Maksut"));
    qint64 paidSoFar = 0;
    for (const TReservations::TPayment& each : reservations.Payments(reservation)) {
        if (each.id > payment) continue;
        paidSoFar += each.cents;
        lines << QStringLiteral("  %1 %2 %3  %4 %5")
                     .arg(Day(each.day), -11)
                     .arg(Translate(each.method), -16)
                     .arg(CentsDisplay(each.cents) + euro, 14)
                     .arg(Translate(QStringLiteral("Kuitti nro.")))
                     .arg(each.id);
    }
    lines << Translate(QStringLiteral("Maksettu yhteensä")) + u' ' + CentsDisplay(paidSoFar) + euro;
    lines << Translate(QStringLiteral("Avoin saldo")) + u' ' + CentsDisplay(balance.price - paidSoFar) + euro;
    lines << QString();
    QString thisPayment = Translate(QStringLiteral("Tämä maksu")) + u' ' + CentsDisplay(paidNow) + euro;
    // The tax the payment holds: amount × rate / (100 + rate), to the nearest cent.
    if (const std::optional<qint64> rate = ParseCents(settings.vatRate); rate && *rate > 0) {
        const qint64 product = paidNow * *rate;
        const qint64 divisor = 10000 + *rate;
        const qint64 tax = product >= 0 ? (2 * product + divisor) / (2 * divisor)
                                        : -((-2 * product + divisor) / (2 * divisor));
        thisPayment += QStringLiteral(", ") + Translate(QStringLiteral("josta arvonlisäveroa")) + u' ' +
                       settings.vatRate.trimmed() + QStringLiteral(" %: ") + CentsDisplay(tax) + euro;
    }
    lines << thisPayment;
    return lines;
}

namespace {
// The receipt with the settings in force; said when there is none (another desk deleted it).
QStringList ReceiptOrSay(TConnection& db, int payment, const std::function<QString(int)>& squareMetres) {
    const QStringList lines = ReceiptLines(db, payment, ReadReceiptSettings(), squareMetres);
    if (lines.isEmpty()) ShowMessage(Translate(QStringLiteral("Ei maksua")));
    return lines;
}
} // namespace

void PrintReceipt(TConnection& db, int payment, QWidget* owner,
                  const std::function<QString(int)>& squareMetres) {
    const QStringList lines = ReceiptOrSay(db, payment, squareMetres);
    if (!lines.isEmpty()) PrintOnChosenPrinter(lines, owner);
}

void SaveReceiptPdf(TConnection& db, int payment, QWidget* owner,
                    const std::function<QString(int)>& squareMetres) {
    const QStringList lines = ReceiptOrSay(db, payment, squareMetres);
    if (lines.isEmpty()) return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = Dialogs().SaveFile(
        owner, Translate(QStringLiteral("Kuitti PDF:ksi")),
        QDir(folder).filePath(QStringLiteral("kuitti-%1.pdf").arg(payment)), QStringLiteral("PDF (*.pdf)"));
    if (file.isEmpty()) return;
    {
        // Created owner-only before anything is written: a receipt names a person.
        QFile create(file);
        if (!create.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ShowMessage(Translate(QStringLiteral("Tiedostoon ei voi kirjoittaa:")) + u' ' +
                        QDir::toNativeSeparators(file));
            return;
        }
        create.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    PrintLines(printer, lines);
    ShowMessage(Translate(QStringLiteral("Kuitti tallennettiin tiedostoon:")) + u' ' +
                QDir::toNativeSeparators(file));
}

TFormKuitti::TFormKuitti(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormKuitti"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Translate(QStringLiteral("Kuitin tiedot")));
    EditKuittiNimi = NewEdit(this, "EditKuittiNimi");
    EditKuittiOsoite = NewEdit(this, "EditKuittiOsoite");
    EditKuittiAlv = NewEdit(this, "EditKuittiAlv");
    ButtonTallennaKuitti = NewButton(this, "ButtonTallennaKuitti", Translate(QStringLiteral("Tallenna")));
    auto* form = new QFormLayout(this);
    form->addRow(Translate(QStringLiteral("Yrityksen nimi")), EditKuittiNimi);
    form->addRow(Translate(QStringLiteral("Osoite")), EditKuittiOsoite);
    form->addRow(Translate(QStringLiteral("Arvonlisäverokanta %")), EditKuittiAlv);
    form->addRow(ButtonTallennaKuitti);
    const TReceiptSettings settings = ReadReceiptSettings();
    EditKuittiNimi->setText(settings.name);
    EditKuittiOsoite->setText(settings.address);
    EditKuittiAlv->setText(settings.vatRate);
    connect(ButtonTallennaKuitti, &QPushButton::clicked, this, [this] {
        const QString rate = EditKuittiAlv->text().trimmed();
        if (!rate.isEmpty() && (!ParseCents(rate) || *ParseCents(rate) < 0 || *ParseCents(rate) >= 10000)) {
            ShowMessage(Translate(QStringLiteral("Anna verokanta prosentteina, esimerkiksi 14")));
            return;
        }
        WriteReceiptSettings({EditKuittiNimi->text().trimmed(), EditKuittiOsoite->text().trimmed(), rate});
        close();
    });
    resize(420, 160);
}
