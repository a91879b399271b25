// What other desks on the same database server change in the reservations: their new history rows
// looked for every two seconds; when there are any, the map, the calendar and the open reservation
// list are read again.
#include "app/Forms.h"
#include "app/Main.h"
#include "base/Exceptions.h"
#include "data/db/ChangeWatch.h"
#include "data/db/DayRule.h"
#include "data/booking/FormSQL.h"
#include "data/booking/ReservationsTab.h"

#include <QAction>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTimer>

void Tmain::StartWatchingOtherDesks() {
    TFormSQL* sql = Forms().FormSQL;
    // The embedded database has one desk only.
    if (!sql || sql->Connection().Embedded() || TimerMuutokset) return;
    TimerMuutokset = new QTimer(this);
    TimerMuutokset->setObjectName(QStringLiteral("TimerMuutokset"));
    TimerMuutokset->setInterval(2000);
    connect(TimerMuutokset, &QTimer::timeout, this, &Tmain::CheckOtherDesks);
    TimerMuutokset->start();
    // What the desk shows now was read after this look.
    OtherDesksWatch = std::make_unique<TChangeWatch>(sql->Connection());
    try {
        OtherDesksWatch->Look();
    } catch (const EDatabaseError&) {
    }
}

void Tmain::CheckOtherDesks() {
    TFormSQL* sql = Forms().FormSQL;
    if (!sql || LoadingBaseMap || ToolActive || QGuiApplication::modalWindow()) return;
    TConnection& db = sql->Connection();
    // Never between the statements of a change, nor over a list still arriving.
    if (!db.Connected() || db.InTransaction() || db.RowsPending()) return;
    if (!OtherDesksWatch) return;
    bool changed = false;
    try {
        changed = !OtherDesksWatch->Look().empty();
        // Another desk may have turned changeover days on or off.
        const bool was = DayRule::Changeover();
        if (DayRule::Read(db) != was) {
            changed = true;
            if (QAction* item = findChild<QAction*>(QStringLiteral("menuVaihtopaiva")))
                item->setChecked(DayRule::Changeover());
        }
    } catch (const EDatabaseError&) {
        return; // a lost connection is told by the next thing the user does
    }
    if (!changed) return;
    ReadReservationsAgain();
}

void Tmain::ReadReservationsAgain() {
    RefreshView();
    TFormSQL* sql = Forms().FormSQL;
    if (sql && sql->isVisible() && sql->PageAsiakkaat->currentWidget() == sql->TabVaraukset)
        sql->TabVaraukset->ReadAgain();
}
