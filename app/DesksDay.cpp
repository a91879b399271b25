// The desk's day in the main window: arrivals, departures and no-shows marked from the arrivals
// window or the map's reservation menu, and the site's changeover days.
#include "app/FormKalenterit.h"
#include "app/FormSaapuvat.h"
#include "app/Forms.h"
#include "app/Main.h"
#include "base/Exceptions.h"
#include "data/booking/ChangeQuestions.h"
#include "data/booking/FormSQL.h"
#include "data/booking/LoginRecord.h"
#include "data/db/DayRule.h"
#include "i18n/MessageTable.h"
#include "ui/controls/Messages.h"

#include <QAction>
#include <QGuiApplication>
#include <QTimer>

namespace {
// Called whenever the reservation store reports the row as gone. The number sits between two
// separately translated pieces, so each fixed piece is looked up in the message table on its own.
void SayGone(int reservation) {
    ShowMessage(Translate(QStringLiteral("Varaus nro. ")) + QString::number(reservation) +
                Translate(QStringLiteral(" on jo poistettu")));
}
} // namespace

// Does nothing when no SQL form is open or the number is not positive. The undo record is kept
// only when the check-in was saved. ReservationsChangedHere runs in both cases, so a reservation
// deleted at another desk also drops out of view.
void Tmain::CheckInReservation(int reservation) {
    TFormSQL* sql = Forms().FormSQL;
    if (!sql || reservation <= 0) return;
    if (sql->Reservations().CheckIn(reservation, CurrentLogin().CurrentUserId) == TReservations::TSaveResult::Gone) {
        SayGone(reservation);
    } else {
        sql->RememberUndo(reservation, Translate(QStringLiteral("Saapunut")));
    }
    ReservationsChangedHere();
}

void Tmain::CheckOutReservation(int reservation, const QDate& day) {
    TFormSQL* sql = Forms().FormSQL;
    if (!sql || reservation <= 0) return;
    // Columns are read by position below (0 category, 1 place, 2 first day, 3 last day, 4 price),
    // so the SELECT order must not change.
    const ResultSet r = sql->Lookup(Statement("SELECT alue,paikka,pvm,loppupvm,hinta FROM varaukset WHERE id=") +
                                    Value(reservation));
    if (r.rows.empty()) {
        SayGone(reservation);
        ReservationsChangedHere();
        return;
    }
    const auto row = r.rows[0];
    const QDate first = DateOf(row.Text(2)), last = DateOf(row.Text(3));
    QDate shortenTo;
    QString price;
    // Leaving before the last day: the stay may end today, re-priced as any change.
    if (day >= first && day < last &&
        AskYesNo(Translate(QStringLiteral("Varaus nro %1 päättyy %2. Lyhennetäänkö se päättymään %3?"))
                     .arg(reservation)
                     .arg(last.toString(QStringLiteral("d.M.yyyy")), day.toString(QStringLiteral("d.M.yyyy"))))) {
        // Set only when the user agrees. Otherwise shortenTo stays an invalid date and price stays
        // empty, and both go to CheckOut as they are. Example: a stay from 1.6 to 5.6 checked out
        // on 3.6 asks the question and shortens the stay to 3.6. On 5.6 no question is asked,
        // because day < last fails.
        shortenTo = day;
        // The new price comes from the stored price text, the category id and the place id, over
        // the shortened period first..day.
        price = PriceOnNewTerms(sql->Connection(), row.Text(4), row.Text(0).toInt(), row.Text(1).toInt(), first, day);
    }
    const TReservations::TChanged done =
        sql->Reservations().CheckOut(reservation, CurrentLogin().CurrentUserId, shortenTo, price);
    if (done.gone)
        SayGone(reservation);
    else
        sql->RememberUndo(reservation, Translate(QStringLiteral("Lähtenyt")));
    ReservationsChangedHere();
}

void Tmain::NoShowReservation(int reservation) {
    TFormSQL* sql = Forms().FormSQL;
    if (!sql || reservation <= 0) return;
    // The yes/no answer is passed straight to NoShow as free. The question is asked before the
    // store is touched, so a reservation that is already gone still gets the question first.
    const bool free = AskYesNo(
        Translate(QStringLiteral("Vapautetaanko varauksen nro %1 päivät muille? (Ei: varaus jää voimaan, merkittynä "
                                 "saapumatta jääneeksi.)"))
            .arg(reservation));
    if (sql->Reservations().NoShow(reservation, CurrentLogin().CurrentUserId, free) ==
        TReservations::TSaveResult::Gone)
        SayGone(reservation);
    else
        sql->RememberUndo(reservation, Translate(QStringLiteral("Ei saapunut")));
    ReservationsChangedHere();
}

// Switching off only warns about the stored shared changeover days and then stores the setting
// anyway. A database error skips Store. The menu tick is then reset from DayRule::Changeover(), so
// it shows the rule in force rather than the click.
void Tmain::SetChangeoverDays(bool on) {
    TFormSQL* sql = Forms().FormSQL;
    if (!sql) return;
    try {
        if (!on) {
            const int shared = DayRule::SharedChangeoverDays(sql->Connection());
            if (shared > 0)
                ShowMessage(Translate(QStringLiteral("Vaihtopäiviä on tallennettuna %1 (varaus päättyy samana päivänä "
                                                     "kuin toinen alkaa). Ne jäävät ennalleen."))
                                .arg(shared));
        }
        DayRule::Store(sql->Connection(), on);
    } catch (const EDatabaseError& e) {
        ShowError(e.Message());
    }
    if (QAction* item = findChild<QAction*>(QStringLiteral("menuVaihtopaiva"))) item->setChecked(DayRule::Changeover());
    ReservationsChangedHere();
}

// A database error here leaves the default settings: no calendar folder, and the channel timer is
// stopped. The timers are created on the first call only, because SettingsSaved calls this again
// after every settings change.
void Tmain::StartDesksDay() {
    TFormSQL* sql = Forms().FormSQL;
    if (!sql) return;
    TCalendarSettings settings;
    try {
        DayRule::Read(sql->Connection());
        settings = ReadCalendarSettings(sql->Connection());
    } catch (const EDatabaseError&) {
    }
    if (QAction* item = findChild<QAction*>(QStringLiteral("menuVaihtopaiva"))) item->setChecked(DayRule::Changeover());
    if (!TimerKalenterit) {
        TimerKalenterit = new QTimer(this);
        TimerKalenterit->setObjectName(QStringLiteral("TimerKalenterit"));
        TimerKalenterit->setInterval(3000);
        connect(TimerKalenterit, &QTimer::timeout, this, &Tmain::KeepCalendars);
        TimerKanavat = new QTimer(this);
        TimerKanavat->setObjectName(QStringLiteral("TimerKanavat"));
        connect(TimerKanavat, &QTimer::timeout, this, &Tmain::ReadChannelsOnTime);
    }
    CalendarFolder.reset();
    if (!settings.folder.isEmpty())
        CalendarFolder = std::make_unique<TCalendarFolder>(sql->Connection(), settings.folder, settings.names);
    // -1 makes the next KeepCalendars tick write the whole folder before it starts following
    // changes.
    CalendarMark = -1;
    if (!CalendarFolder)
        TimerKalenterit->stop();
    else
        TimerKalenterit->start();
    // Minutes are turned into milliseconds; for example, 15 gives 900000.
    if (settings.minutes > 0)
        TimerKanavat->start(settings.minutes * 60 * 1000);
    else
        TimerKanavat->stop();
}

void Tmain::KeepCalendars() {
    TFormSQL* sql = Forms().FormSQL;
    if (!sql || !CalendarFolder) return;
    TConnection& db = sql->Connection();
    // Skipped while the connection is down, inside a transaction or with rows pending, so the
    // folder is never written from half-saved state; the next tick tries again.
    if (!db.Connected() || db.InTransaction() || db.RowsPending()) return;
    try {
        TCalendars calendars(db);
        if (CalendarMark < 0) {
            // The folder as the site is now, once; then only what changes.
            CalendarMark = calendars.LastChange();
            CalendarFolder->WriteAll();
            return;
        }
        qint64 last = CalendarMark;
        // ChangedPlaces moves last forward to the newest change it read. The mark itself only
        // moves after a write.
        const std::vector<int> places = calendars.ChangedPlaces(CalendarMark, &last);
        if (places.empty()) return;
        QString error;
        // The mark advances when at least one place was written or no error was reported. If every
        // write failed with an error, the same changes are read again on the next tick.
        if (CalendarFolder->WritePlaces(places, &error) > 0 || error.isEmpty())
            CalendarMark = last;
    } catch (const EDatabaseError&) {
        // A lost connection is told by the next thing the user does; the folder waits.
    }
}

void Tmain::ReadChannelsOnTime() {
    TFormSQL* sql = Forms().FormSQL;
    // Skipped while a modal window is open or a transaction is running; the timer simply fires
    // again later.
    if (!sql || QGuiApplication::modalWindow() || sql->Connection().InTransaction()) return;
    // Created on first use with the same hooks as in OpenCalendars. Here Employee is set only at
    // creation, while OpenCalendars refreshes it on every open.
    if (!FormKalenterit) {
        FormKalenterit = new TFormKalenterit(this, sql->Connection());
        FormKalenterit->Employee = CurrentLogin().CurrentUserId;
        FormKalenterit->ReservationsChanged = [this] { ReservationsChangedHere(); };
        FormKalenterit->SettingsSaved = [this](const TCalendarSettings&) { StartDesksDay(); };
    }
    const QString told = FormKalenterit->ReadChannels(true);
    // Only a non-empty result is shown, so a quiet read does not interrupt the user.
    if (!told.isEmpty()) ShowMessage(told);
}

void Tmain::OpenCalendars() {
    TFormSQL* sql = Forms().FormSQL;
    if (!sql) return;
    if (!FormKalenterit) {
        FormKalenterit = new TFormKalenterit(this, sql->Connection());
        FormKalenterit->ReservationsChanged = [this] { ReservationsChangedHere(); };
        FormKalenterit->SettingsSaved = [this](const TCalendarSettings&) { StartDesksDay(); };
    }
    FormKalenterit->Employee = CurrentLogin().CurrentUserId;
    FormKalenterit->Open();
}
