// What other desks on the same database server change in the reservations: a change mark looked at
// every two seconds; when it has moved, the map, the calendar and the open reservation list are
// read again.
#include "app/Forms.h"
#include "app/Main.h"
#include "base/Exceptions.h"
#include "data/booking/FormSQL.h"
#include "data/booking/ReservationsTab.h"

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
    // What the desk shows now was read after this mark.
    try {
        SeenChange = sql->Reservations().ChangeMark();
    } catch (const EDatabaseError&) {
    }
}

void Tmain::CheckOtherDesks() {
    TFormSQL* sql = Forms().FormSQL;
    if (!sql || LoadingBaseMap || ToolActive || QGuiApplication::modalWindow()) return;
    TConnection& db = sql->Connection();
    // Never between the statements of a change, nor over a list still arriving.
    if (!db.Connected() || db.InTransaction() || db.RowsPending()) return;
    qint64 mark = 0;
    try {
        mark = sql->Reservations().ChangeMark();
    } catch (const EDatabaseError&) {
        return; // a lost connection is told by the next thing the user does
    }
    const bool changed = SeenChange >= 0 && mark != SeenChange;
    SeenChange = mark;
    if (!changed) return;
    RefreshView();
    if (sql->isVisible() && sql->PageAsiakkaat->currentWidget() == sql->TabVaraukset)
        sql->TabVaraukset->ReadAgain();
}
