// What the user does with stored reservations beyond booking them: the undo of the last changes and
// the history of a reservation.
#include "data/booking/FormSQL.h"

#include "data/booking/BookingTab.h"
#include "data/booking/ChangeQuestions.h"
#include "data/booking/LoginRecord.h"
#include "data/booking/ReservationsTab.h"
#include "data/db/Prices.h"
#include "data/db/Transaction.h"
#include "i18n/MessageTable.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"

#include <QDialog>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

void TFormSQL::RememberUndo(const std::vector<int>& reservations, const QString& what) {
    TUndoStep step;
    step.what = what;
    for (int reservation : reservations)
        if (const qint64 history = Reservations().LastChangeOf(reservation); history > 0) {
            step.historyIds.push_back(history);
            step.reservations.push_back(reservation);
        }
    if (!step.historyIds.empty()) UndoSteps.push_back(step);
}

void TFormSQL::UndoLast() {
    if (UndoSteps.empty()) {
        ShowMessage(Translate(QStringLiteral("Ei kumottavaa muutosta")));
        return;
    }
    const TUndoStep step = UndoSteps.back();
    QStringList numbers;
    for (int r : step.reservations)
        numbers << QString::number(r);
    // Days that another reservation now shares are asked about, as a booking's are; the step's own
    // reservations make way for each other. All of the step is undone, or none of it.
    TReservations::TUndoResult undone;
    std::map<int, TReservations::TOwnUndo> left; // what this undo leaves, for the step before it
    SaveAskingOverlaps([&](const std::vector<int>& asked) {
        std::vector<int> accepted = step.reservations;
        accepted.insert(accepted.end(), asked.begin(), asked.end());
        RetryTransaction(Connection(), [&] {
            TTransaction transaction(Connection()); // left undone unless every part is undone
            left.clear();
            for (std::size_t i = step.historyIds.size(); i-- > 0;) {
                const int reservation = step.reservations[i];
                const auto own = OwnUndone.find(reservation);
                undone = Reservations().Undo(step.historyIds[i], CurrentLogin().CurrentUserId, accepted,
                                             own == OwnUndone.end() ? TReservations::TOwnUndo{} : own->second);
                if (undone.result != TReservations::TUndone::Done) break;
                // The row restored to what an earlier undo of this desk left stands for what that stood for.
                TReservations::TOwnUndo now{undone.versionNow, undone.restoredVersion};
                if (own != OwnUndone.end() && own->second.version == undone.restoredVersion)
                    now.standsFor = own->second.standsFor;
                left[reservation] = now;
            }
            if (undone.result == TReservations::TUndone::Done) transaction.Commit();
        });
        return TSaveTry{undone.result == TReservations::TUndone::Done,
                        undone.result != TReservations::TUndone::Collides, undone.collisions};
    });
    // What the undo freed, told now that its transaction has ended.
    Reservations().TellFreed(undone.result == TReservations::TUndone::Done);
    if (undone.result == TReservations::TUndone::Collides) return;
    const QString number = numbers.join(QStringLiteral(", "));
    switch (undone.result) {
    case TReservations::TUndone::Done:
        UndoSteps.pop_back();
        for (const auto& [reservation, own] : left)
            OwnUndone[reservation] = own;
        ShowMessage(Translate(QStringLiteral("Kumottu:")) + u' ' + step.what + u' ' +
                    Translate(QStringLiteral("Varaus nro.")) + u' ' + number);
        break;
    case TReservations::TUndone::ChangedSince:
        // Someone's later work on it is never undone from here: the step goes.
        UndoSteps.pop_back();
        ShowMessage(
            Translate(QStringLiteral("Varausta on muutettu sen jälkeen toisaalla, muutosta ei kumottu:")) +
            u' ' + Translate(QStringLiteral("Varaus nro.")) + u' ' + number);
        return;
    case TReservations::TUndone::Collides:
        return;
    case TReservations::TUndone::PlaceMissing:
        UndoSteps.pop_back();
        ShowMessage(Translate(QStringLiteral("Paikkaa ei löydy")));
        return;
    case TReservations::TUndone::Nothing:
        UndoSteps.pop_back();
        ShowMessage(Translate(QStringLiteral("Ei kumottavaa muutosta")));
        return;
    }
    if (OnReservationsChanged) OnReservationsChanged();
    if (TabVaraukset->isVisible()) TabVaraukset->ShowReservation(step.reservations.front());
}

namespace {
// Names of the customers and price categories a history names by number, each read once.
class THistoryNames {
public:
    explicit THistoryNames(TConnection& db) : db_(db) {}
    QString Customer(const QString& id) {
        return Cached(customers_, id, "SELECT CONCAT_WS(' ',NULLIF(yritys,''),NULLIF(etunimi,''),NULLIF(sukunimi,'')) "
                                      "FROM asiakkaat WHERE id=");
    }
    QString Category(const QString& id) { return Cached(categories_, id, "SELECT nimi FROM alue WHERE id="); }
    QString Place(const QString& id) { return Cached(places_, id, "SELECT nimi FROM paikka WHERE id="); }

private:
    QString Cached(std::map<QString, QString>& cache, const QString& id, const char* statement) {
        if (id.isEmpty()) return {};
        if (const auto found = cache.find(id); found != cache.end()) return found->second;
        const ResultSet r = db_.Execute(Statement(statement) + Value(id));
        // One no longer stored is named by its number.
        return cache[id] = r.rows.empty() || r.rows[0].Text(0).isEmpty() ? id : r.rows[0].Text(0);
    }
    TConnection& db_;
    std::map<QString, QString> customers_, categories_, places_;
};

// A history row's JSON as one line a person reads: days, place, customer, price category, price,
// paid, group size and note (the last two where there are).
QString RowText(const QString& json, THistoryNames& names) {
    if (json.isEmpty()) return {};
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    auto day = [&o](const char* key) {
        return QDate::fromString(o.value(QLatin1String(key)).toString().left(10), Qt::ISODate)
            .toString(QStringLiteral("d.M.yyyy"));
    };
    auto text = [&o](const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toString();
    };
    QString line = day("pvm") + QStringLiteral(" - ") + day("loppupvm") + QStringLiteral(", ") +
                   Translate(QStringLiteral("Paikka")) + u' ' + names.Place(text("paikka")) + QStringLiteral(", ") +
                   Translate(QStringLiteral("Asiakas")) + u' ' + names.Customer(text("asiakas")) +
                   QStringLiteral(", ") + Translate(QStringLiteral("Hintaluokka")) + u' ' +
                   names.Category(text("alue")) + QStringLiteral(", ") + Translate(QStringLiteral("Hinta:")) +
                   u' ' + text("hinta") + QStringLiteral(", ") +
                   Translate(text("maksettu") == QLatin1String("True") ? QStringLiteral("Maksettu: kyllä")
                                                                       : QStringLiteral("Maksettu: ei"));
    if (!text("ryhmankoko").isEmpty())
        line += QStringLiteral(", ") + Translate(QStringLiteral("Henkilöitä")) + u' ' + text("ryhmankoko");
    if (const QString note = text("lisatieto1").simplified(); !note.isEmpty())
        line += QStringLiteral(", ") + Translate(QStringLiteral("Lisätieto")) + QStringLiteral(": ") +
                (note.size() > 60 ? note.left(59) + QChar(0x2026) : note);
    return line;
}

// What a history row's action is called, with the payment it recorded.
QString ActionName(const TReservations::THistoryRow& row) {
    static const std::pair<const char*, const char*> names[] = {
        {"lisays", "Varattu"},      {"muutos", "Muutettu"},     {"siirto", "Siirretty"},
        {"maksettu", "Maksutieto"}, {"lisatieto", "Lisätieto"}, {"poisto", "Poistettu"},
        {"kumous", "Kumottu"},      {"paikka", "Paikan numero"}, {"maksu", "Maksu"},
        {"jako", "Jaettu"},         {"vaihto", "Vaihdettu"},    {"vahvistus", "Vahvistettu"},
        {"saapuminen", "Saapunut"}, {"lahto", "Lähtenyt"},      {"eisaapunut", "Ei saapunut"}};
    QString name = row.action;
    for (const auto& [key, text] : names)
        if (row.action == QLatin1String(key)) name = Translate(QString::fromUtf8(text));
    if (row.paymentCents)
        name += u' ' + CentsDisplay(*row.paymentCents) + QStringLiteral(" € (") + Translate(row.paymentMethod) + u')';
    return name;
}
} // namespace

void TFormSQL::ShowHistory(int reservation) {
    auto* window = new QDialog(this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("FormHistoria"));
    window->setWindowTitle(Translate(QStringLiteral("Varauksen historia")) + u' ' +
                           QString::number(reservation));
    auto* list = new QTreeWidget(window);
    list->setObjectName(QStringLiteral("ListHistoria"));
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels({Translate(QStringLiteral("Aika")), Translate(QStringLiteral("Työntekijä")),
                           Translate(QStringLiteral("Toimenpide")), Translate(QStringLiteral("Ennen")),
                           Translate(QStringLiteral("Jälkeen"))});
    THistoryNames names(Connection());
    for (const TReservations::THistoryRow& row : Reservations().History(reservation)) {
        const QString when = QDateTime::fromString(row.when.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                 .toString(QStringLiteral("d.M.yyyy HH:mm"));
        auto* item = new QTreeWidgetItem(
            {when, row.employee, ActionName(row), RowText(row.before, names), RowText(row.after, names)});
        // The whole of a note cut in the line shows when the mouse rests on it.
        for (int c : {3, 4})
            item->setToolTip(c, item->text(c));
        list->addTopLevelItem(item);
    }
    int wanted = 40;
    for (int c = 0; c < list->columnCount(); ++c) {
        list->resizeColumnToContents(c);
        wanted += list->columnWidth(c);
    }
    auto* close = new QPushButton(Translate(QStringLiteral("Sulje")), window);
    close->setObjectName(QStringLiteral("ButtonSulje"));
    connect(close, &QPushButton::clicked, window, &QDialog::close);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(list);
    layout->addWidget(close, 0, Qt::AlignRight);
    // Wide enough for its columns, within the screen the program is on.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1600, 1000);
    window->resize(std::min(std::max(wanted, 900), screen.width() * 9 / 10), 300);
    window->show();
}
