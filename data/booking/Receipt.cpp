/*
 * Builds, stores and outputs the text of a payment's receipt, and edits the seller details a
 * receipt carries. ReceiptLines reads the payment and its reservation (live, or from the newest
 * removal history row) and the reservation's payments, and composes lines with the settings kept
 * in the ini file. ReceiptToGive prefers lines already kept in the kuitit table and marks them as
 * a copy. PrintReceipt and SaveReceiptPdf both go through ReceiptOrSay, which first asks for
 * missing seller details through TFormKuitti. After output, the first receipt is kept by
 * IssueReceipt, so later outputs repeat it.
 */
#include "data/booking/Receipt.h"

#include "base/DialogSeam.h"
#include "base/IniFile.h"
#include "data/db/Connection.h"
#include "data/db/Prices.h"
#include "data/db/Reservations.h"
#include "data/db/Transaction.h"
#include "data/site/Reports.h"
#include "i18n/MessageTable.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"

#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
// The reader and the writer below both use this file and section, with the same four key names;
// changing a key in one but not the other loses that setting.
const QString settingsFile = QStringLiteral("asetukset.ini");
const QString section = QStringLiteral("Kuitti");
// Appended after every amount CentsDisplay formats, with its leading space.
const QString euro = QStringLiteral(" €");

// Day and month without leading zeros and a four-digit year; an invalid date gives an empty
// string.
QString Day(const QDate& d) {
    return d.toString(QStringLiteral("d.M.yyyy"));
}
} // namespace

// The singular is used only for exactly one night; zero takes the plural.
QString NightsText(int nights) {
    return QString::number(nights) + u' ' +
           Translate(nights == 1 ? QStringLiteral("yö") : QStringLiteral("yötä"));
}

// A line with no season is shown as the base price, and a weekend line adds the weekend word. The
// total is line.cents as given, not recomputed from nights × unitCents.
QString PriceLineText(const TPriceLine& line) {
    const QString what =
        (line.season.isEmpty() ? Translate(QStringLiteral("perushinta")) : line.season) +
        (line.weekend ? QStringLiteral(", ") + Translate(QStringLiteral("viikonloppu")) : QString());
    return QStringLiteral("%1 × %2 (%3) = %4")
        .arg(NightsText(line.nights), CentsDisplay(line.unitCents) + euro, what,
             CentsDisplay(line.cents) + euro);
}

// The brace order must follow TReceiptSettings' field order: name, address, vatRate, businessId.
TReceiptSettings ReadReceiptSettings() {
    const IniFile ini(settingsFile);
    return {ini.ReadString(section, QStringLiteral("Nimi")), ini.ReadString(section, QStringLiteral("Osoite")),
            ini.ReadString(section, QStringLiteral("Alv")), ini.ReadString(section, QStringLiteral("Ytunnus"))};
}

// All four keys are written each time, empty values included, so a field cleared in the dialog is
// cleared in the file.
void WriteReceiptSettings(const TReceiptSettings& settings) {
    IniFile ini(settingsFile);
    ini.WriteString(section, QStringLiteral("Nimi"), settings.name);
    ini.WriteString(section, QStringLiteral("Osoite"), settings.address);
    ini.WriteString(section, QStringLiteral("Alv"), settings.vatRate);
    ini.WriteString(section, QStringLiteral("Ytunnus"), settings.businessId);
}

// Name and address are checked after trimming, so blanks alone fail. The rate only has to parse,
// so 0 counts as complete, and ReceiptLines then prints no tax part.
bool TReceiptSettings::Complete() const {
    return !name.trimmed().isEmpty() && !address.trimmed().isEmpty() && ValidBusinessId(businessId) &&
           ParseCents(vatRate).has_value();
}

bool ValidBusinessId(const QString& id) {
    // Seven digits, a hyphen and one check digit, after trimming; any other form fails before the
    // sum.
    static const QRegularExpression form(QStringLiteral("^([0-9]{7})-([0-9])$"));
    const QRegularExpressionMatch m = form.match(id.trimmed());
    if (!m.hasMatch()) return false;
    // Each digit is multiplied by its weight and the sum is taken modulo 11. For 1234567:
    // 7+18+30+20+40+24+14 = 153, and 153 % 11 = 10, so the check digit must be 11 − 10 = 1.
    static const int weights[] = {7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (m.captured(1).at(i).unicode() - u'0') * weights[i];
    const int rest = sum % 11;
    // A remainder of 1 would need a check digit of 10, which one digit cannot hold, so such
    // numbers never pass; a remainder of 0 needs check digit 0.
    if (rest == 1) return false;
    return (rest == 0 ? 0 : 11 - rest) == m.captured(2).toInt();
}

namespace {
// The reservation a payment is for, as it stands, or as it was when it was deleted (its removal's
// history row keeps its values): a receipt of it can still be printed.
struct TPaidStay {
    // category and place are ids, used later to look up the price category and the place's name.
    int reservation = 0, category = 0, place = 0;
    // price stays as stored text and ReceiptLines parses it to cents; placeName and customer stay
    // empty when their lookups find nothing.
    QString price, placeName, customer;
    QDate first, last;
};

// Returns nullopt when the payment is missing, or when neither the live reservation nor a removal
// history row is found. Failed place or customer lookups only leave names empty.
std::optional<TPaidStay> PaidStay(TConnection& db, int payment) {
    const ResultSet p = db.Execute(Statement("SELECT varaus FROM maksut WHERE id=") + Value(payment));
    if (p.rows.empty()) return std::nullopt;
    TPaidStay stay;
    stay.reservation = p.rows[0].Text(0).toInt();
    ResultSet r = db.Execute(Statement("SELECT alue,paikka,hinta,pvm,loppupvm,asiakas FROM varaukset WHERE id=") +
                             Value(stay.reservation));
    // A reservation gone from the live table is rebuilt from the newest history row of the two
    // listed removal actions that has an old value and no new one. Ordering by time, then id,
    // picks one row even when times tie.
    if (r.rows.empty())
        r = db.Execute(Statement("SELECT JSON_VALUE(vanha,'$.alue'),JSON_VALUE(vanha,'$.paikka'),"
                                 "JSON_VALUE(vanha,'$.hinta'),JSON_VALUE(vanha,'$.pvm'),"
                                 "JSON_VALUE(vanha,'$.loppupvm'),JSON_VALUE(vanha,'$.asiakas') FROM "
                                 "varaushistoria WHERE toimenpide IN ('poisto','eisaapunut') AND vanha IS NOT NULL AND uusi IS NULL AND varaus=") +
                       Value(stay.reservation) + " ORDER BY aika DESC,id DESC LIMIT 1");
    if (r.rows.empty()) return std::nullopt;
    const auto row = r.rows[0];
    stay.category = row.Text(0).toInt();
    stay.place = row.Text(1).toInt();
    stay.price = row.Text(2);
    // left(10) keeps the yyyy-MM-dd part whether the column holds a date or a date-time.
    stay.first = QDate::fromString(row.Text(3).left(10), Qt::ISODate);
    stay.last = QDate::fromString(row.Text(4).left(10), Qt::ISODate);
    const ResultSet place = db.Execute(Statement("SELECT nimi FROM paikka WHERE id=") + Value(stay.place));
    if (!place.rows.empty()) stay.placeName = place.rows[0].Text(0);
    const ResultSet customer = db.Execute(
        Statement("SELECT yritys,etunimi,sukunimi FROM asiakkaat WHERE id=") + Value(row.Text(5).toInt()));
    if (!customer.rows.empty()) {
        QStringList names;
        // The three name columns are taken in order with blanks dropped, so a company-only
        // customer shows just its name, without doubled spaces.
        for (std::size_t c = 0; c < 3; ++c)
            if (!customer.rows[0].Text(c).trimmed().isEmpty()) names << customer.rows[0].Text(c).trimmed();
        stay.customer = names.join(u' ');
    }
    return stay;
}
} // namespace

// Returns an empty list when the payment or its stay cannot be found; callers treat that as no
// payment.
QStringList ReceiptLines(TConnection& db, int payment, const TReceiptSettings& settings,
                         const std::function<QString(int place)>& squareMetres) {
    const ResultSet p = db.Execute(Statement("SELECT summa,paiva FROM maksut WHERE id=") + Value(payment));
    const std::optional<TPaidStay> summary = PaidStay(db, payment);
    if (p.rows.empty() || !summary) return {};
    const int reservation = summary->reservation;
    // An unparseable amount counts as 0 cents.
    const qint64 paidNow = ParseCents(p.rows[0].Text(0)).value_or(0);
    TReservations reservations(db);
    QStringList lines;
    lines << Translate(QStringLiteral("Kuitti nro.")) + u' ' + QString::number(payment);
    // Empty settings values are left out rather than printed as blank lines; the business ID is
    // trimmed here but not checked.
    if (!settings.name.isEmpty()) lines << settings.name;
    if (!settings.address.isEmpty()) lines << settings.address;
    if (!settings.businessId.isEmpty())
        lines << Translate(QStringLiteral("Y-tunnus")) + u' ' + settings.businessId.trimmed();
    lines << Translate(QStringLiteral("Päivä")) + u' ' +
                 Day(QDate::fromString(p.rows[0].Text(1).left(10), Qt::ISODate));
    lines << QString();
    lines << Translate(QStringLiteral("Varaus nro. ")) + QString::number(reservation) + QStringLiteral(", ") +
                 Translate(QStringLiteral("Paikka")) + u' ' + summary->placeName;
    lines << Translate(QStringLiteral("Asiakas")) + QStringLiteral(": ") + summary->customer;
    lines << Day(summary->first) + QStringLiteral(" - ") + Day(summary->last) + QStringLiteral(", ") +
                 NightsText(NightsOf(summary->first, summary->last));
    // The nights at their prices, where the stored price is their sum (the user may have agreed another).
    TReservations::TBalance balance;
    balance.price = ParseCents(summary->price).value_or(0);
    // Price lines appear only for categories priced by the night, and only when PriceStay's total
    // equals the stored price exactly; a hand-agreed price prints just the total.
    if (const std::optional<TPriceCategory> category = TPrices(db).Category(summary->category);
        category && category->ByNight()) {
        // Square metres are asked for only when the category uses them and a callback was given;
        // otherwise an empty area goes to PriceStay.
        const QString area = category->squareMetres && squareMetres ? squareMetres(summary->place) : QString();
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
        // Payments with a larger id than this one are skipped, taking id order as payment order.
        if (each.id > payment) continue;
        paidSoFar += each.cents;
        // Negative widths in QString::arg left-align and the positive one right-aligns, so amounts
        // line up: day 11 wide, method 16, amount 14.
        lines << QStringLiteral("  %1 %2 %3  %4 %5")
                     .arg(Day(each.day), -11)
                     .arg(Translate(each.method), -16)
                     .arg(CentsDisplay(each.cents) + euro, 14)
                     .arg(Translate(QStringLiteral("Kuitti nro.")))
                     .arg(each.id);
    }
    lines << Translate(QStringLiteral("Maksettu yhteensä")) + u' ' + CentsDisplay(paidSoFar) + euro;
    // Goes negative when more than the price has been paid so far.
    lines << Translate(QStringLiteral("Avoin saldo")) + u' ' + CentsDisplay(balance.price - paidSoFar) + euro;
    lines << QString();
    QString thisPayment = Translate(QStringLiteral("Tämä maksu")) + u' ' + CentsDisplay(paidNow) + euro;
    // The tax the payment holds: amount × rate / (100 + rate), to the nearest cent.
    if (const std::optional<qint64> rate = ParseCents(settings.vatRate); rate && *rate > 0) {
        const qint64 product = paidNow * *rate;
        const qint64 divisor = 10000 + *rate;
        // Rounds to the nearest cent with halves away from zero; the negative branch mirrors the
        // positive one, so a refund's tax is the negated tax of the same amount. Example: 100,00 €
        // at 14 gives product 10000 × 1400 = 14000000, divisor 11400, and tax (28000000 + 11400) /
        // 22800 = 1228 cents, 12,28 €.
        const qint64 tax = product >= 0 ? (2 * product + divisor) / (2 * divisor)
                                        : -((-2 * product + divisor) / (2 * divisor));
        // The rate is printed as typed (trimmed), not as parsed.
        thisPayment += QStringLiteral(", ") + Translate(QStringLiteral("josta arvonlisäveroa")) + u' ' +
                       settings.vatRate.trimmed() + QStringLiteral(" %: ") + CentsDisplay(tax) + euro;
    }
    lines << thisPayment;
    return lines;
}

// IssueReceipt stored the lines joined with newlines, and they are split back here; the result is
// nullopt only when no row exists for the payment.
std::optional<QStringList> IssuedReceipt(TConnection& db, int payment) {
    const ResultSet r = db.Execute(Statement("SELECT sisalto FROM kuitit WHERE maksu=") + Value(payment));
    if (r.rows.empty()) return std::nullopt;
    return r.rows[0].Text(0).split(u'\n');
}

QStringList IssueReceipt(TConnection& db, int payment, const QStringList& lines, int employee) {
    // Two desks issuing the same receipt at once write the same row: one of them keeps its lines,
    // and the other's stand for what was given.
    return RetryTransaction(db, [&] {
        TTransaction transaction(db);
        // A duplicate for an already kept payment is skipped rather than failing the transaction,
        // so the select that follows returns the first desk's lines. An employee of 0 or less is
        // stored as NULL.
        db.Execute(Statement("INSERT IGNORE INTO kuitit(maksu,tallentaja,sisalto) VALUES (") + Value(payment) +
                   "," + (employee > 0 ? Value(employee) : Value::Null()) + "," + Value(lines.join(u'\n')) +
                   ")");
        const ResultSet r = db.Execute(Statement("SELECT sisalto FROM kuitit WHERE maksu=") + Value(payment));
        // Commits after the read, so the returned lines are those the committed row holds; the
        // given lines come back only if the select found nothing.
        transaction.Commit();
        return r.rows.empty() ? lines : r.rows[0].Text(0).split(u'\n');
    });
}

QStringList ReceiptToGive(TConnection& db, int payment, const TReceiptSettings& settings,
                          const std::function<QString(int place)>& squareMetres, bool* copy) {
    // copy must point to a bool; it is set on both paths.
    if (std::optional<QStringList> issued = IssuedReceipt(db, payment)) {
        *copy = true;
        // KOPIO goes right after the title line; min keeps the index valid if the stored list is
        // empty.
        issued->insert(std::min<qsizetype>(1, issued->size()), Translate(QStringLiteral("KOPIO")));
        return *issued;
    }
    *copy = false;
    return ReceiptLines(db, payment, settings, squareMetres);
}

namespace {
// The receipt to give; said when there is none (another desk deleted it). A receipt not yet given
// names its seller whole: the site's details are asked for first, and without them none is given.
QStringList ReceiptOrSay(TConnection& db, int payment, const std::function<QString(int)>& squareMetres,
                         bool* copy, QWidget* owner) {
    // Seller details are needed only to build a new receipt. An issued one is repeated as stored,
    // even if the settings are incomplete now.
    if (!IssuedReceipt(db, payment) && !ReadReceiptSettings().Complete()) {
        TFormKuitti ask(owner);
        // The dialog lives on this stack frame, so the delete-on-close its constructor sets is
        // turned off; otherwise closing it would delete a stack object.
        ask.setAttribute(Qt::WA_DeleteOnClose, false);
        ask.setModal(true);
        ask.LabelKuittiOhje->setText(
            Translate(QStringLiteral("Kuittiin tarvitaan myyjän nimi, osoite, Y-tunnus ja arvonlisäverokanta.")));
        ask.LabelKuittiOhje->show();
        Dialogs().ExecWindow(&ask);
        // Settings are read again after the dialog, which writes them to the file rather than
        // returning them; it can also be closed without saving.
        if (!ReadReceiptSettings().Complete()) {
            ShowMessage(Translate(QStringLiteral("Kuittia ei annettu: kuitin tiedot puuttuvat")));
            return {};
        }
    }
    // Read once more so that the details the dialog just saved are the ones printed.
    const QStringList lines = ReceiptToGive(db, payment, ReadReceiptSettings(), squareMetres, copy);
    if (lines.isEmpty()) ShowMessage(Translate(QStringLiteral("Ei maksua")));
    return lines;
}
} // namespace

void PrintReceipt(TConnection& db, int payment, QWidget* owner,
                  const std::function<QString(int)>& squareMetres, int employee) {
    bool copy = false;
    const QStringList lines = ReceiptOrSay(db, payment, squareMetres, &copy, owner);
    // The receipt is kept as issued only when PrintOnChosenPrinter reports success and it was not
    // a copy, so a cancelled print issues nothing.
    if (!lines.isEmpty() && PrintOnChosenPrinter(lines, owner) && !copy)
        IssueReceipt(db, payment, lines, employee);
}

void SaveReceiptPdf(TConnection& db, int payment, QWidget* owner,
                    const std::function<QString(int)>& squareMetres, int employee) {
    bool copy = false;
    const QStringList lines = ReceiptOrSay(db, payment, squareMetres, &copy, owner);
    if (lines.isEmpty()) return;
    // Suggests kuitti-<payment>.pdf in the user's documents folder; an empty answer means the
    // dialog was cancelled.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = Dialogs().SaveFile(
        owner, Translate(QStringLiteral("Kuitti PDF:ksi")),
        QDir(folder).filePath(QStringLiteral("kuitti-%1.pdf").arg(payment)), QStringLiteral("PDF (*.pdf)"));
    if (file.isEmpty()) return;
    {
        // Created owner-only before anything is written: a receipt names a person.
        QFile create(file);
        // Truncate empties an existing file too. The QFile closes at the end of this block, before
        // QPrinter writes to the same path.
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
    // A copy is not issued again; a new receipt is kept once its PDF has been written.
    if (!copy) IssueReceipt(db, payment, lines, employee);
    ShowMessage(Translate(QStringLiteral("Kuitti tallennettiin tiedostoon:")) + u' ' +
                QDir::toNativeSeparators(file));
}

// Loads the current settings into the fields. Saving checks them, writes them back to the ini file
// and then closes the dialog.
TFormKuitti::TFormKuitti(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormKuitti"));
    // Deleted on close by default, for callers that create it with new; ReceiptOrSay turns this
    // off for its stack instance.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Translate(QStringLiteral("Kuitin tiedot")));
    EditKuittiNimi = NewEdit(this, "EditKuittiNimi");
    EditKuittiOsoite = NewEdit(this, "EditKuittiOsoite");
    EditKuittiAlv = NewEdit(this, "EditKuittiAlv");
    EditKuittiYtunnus = NewEdit(this, "EditKuittiYtunnus");
    ButtonTallennaKuitti = NewButton(this, "ButtonTallennaKuitti", Translate(QStringLiteral("Tallenna")));
    // Hidden until a caller sets a reason and shows it; a single-widget row spans both columns.
    LabelKuittiOhje = NewLabel(this, "LabelKuittiOhje", QString());
    LabelKuittiOhje->setWordWrap(true);
    LabelKuittiOhje->hide();
    auto* form = new QFormLayout(this);
    form->addRow(LabelKuittiOhje);
    form->addRow(Translate(QStringLiteral("Yrityksen nimi")), EditKuittiNimi);
    form->addRow(Translate(QStringLiteral("Osoite")), EditKuittiOsoite);
    form->addRow(Translate(QStringLiteral("Y-tunnus")), EditKuittiYtunnus);
    form->addRow(Translate(QStringLiteral("Arvonlisäverokanta %")), EditKuittiAlv);
    form->addRow(ButtonTallennaKuitti);
    const TReceiptSettings settings = ReadReceiptSettings();
    EditKuittiNimi->setText(settings.name);
    EditKuittiOsoite->setText(settings.address);
    EditKuittiAlv->setText(settings.vatRate);
    EditKuittiYtunnus->setText(settings.businessId);
    connect(ButtonTallennaKuitti, &QPushButton::clicked, this, [this] {
        const QString rate = EditKuittiAlv->text().trimmed();
        // An empty rate or business ID may be saved, leaving the settings incomplete. A given rate
        // must parse and lie from 0 up to, but not including, 10000 in parsed hundredths.
        if (!rate.isEmpty() && (!ParseCents(rate) || *ParseCents(rate) < 0 || *ParseCents(rate) >= 10000)) {
            ShowMessage(Translate(QStringLiteral("Anna verokanta prosentteina, esimerkiksi 14")));
            return;
        }
        const QString id = EditKuittiYtunnus->text().trimmed();
        if (!id.isEmpty() && !ValidBusinessId(id)) {
            ShowMessage(Translate(QStringLiteral("Anna Y-tunnus muodossa 1234567-8")));
            return;
        }
        // Values are saved trimmed, in the struct's field order. The dialog closes only when both
        // checks pass.
        WriteReceiptSettings({EditKuittiNimi->text().trimmed(), EditKuittiOsoite->text().trimmed(), rate, id});
        close();
    });
    resize(420, 190);
}
