// The main window's season windows: renewals, offers and the waiting list; and the days this desk's
// writes free, offered to those waiting once the step that freed them is over.
#include "app/FormJonotuslista.h"
#include "app/FormSaapuvat.h"
#include "app/FormUusiKausi.h"
#include "app/Forms.h"
#include "app/Main.h"
#include "base/Exceptions.h"
#include "data/db/WaitingList.h"
#include "data/booking/FormSQL.h"
#include "map/model/Kartta.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {
TConnection* SqlConnection() {
    TFormSQL* sql = Forms().FormSQL;
    return sql ? &sql->Connection() : nullptr;
}

void RememberUndo(const std::vector<int>& reservations, const QString& what) {
    if (TFormSQL* sql = Forms().FormSQL) sql->RememberUndo(reservations, what);
}
} // namespace

void Tmain::ReservationsChangedHere() {
    ReadReservationsAgain();
    SeasonWindowsReadAgain();
}

void Tmain::SeasonWindowsReadAgain() {
    if (FormSaapuvat) FormSaapuvat->ReadAgain();
    if (FormTarjoukset && FormTarjoukset->isVisible()) FormTarjoukset->ReadAgain();
    if (FormJonotuslista && FormJonotuslista->isVisible()) FormJonotuslista->ReadAgain();
}

void Tmain::ShowQueueCounts() {
    if (!Map) return;
    TConnection* db = SqlConnection();
    if (!db || !AdvGlowButtonJono->isChecked() || Map->MapId <= 0) {
        if (Map->Context.queueCounts) Map->SetQueueCounts(nullptr);
        return;
    }
    std::vector<std::pair<int, int>> counts;
    try {
        counts = TWaitingList(*db).CountsOnDay(Map->MapId, SelectedDate().date());
    } catch (const EDatabaseError&) {
        // told by the next thing the user does; the map shows no counts meanwhile
    }
    Map->SetQueueCounts(&counts);
}

void Tmain::OpenRenewals() {
    if (!Forms().FormSQL) return;
    if (!FormUusiKausi) {
        FormUusiKausi = new TFormUusiKausi(this);
        FormUusiKausi->Connection = SqlConnection;
        FormUusiKausi->MapId = [this] { return Map ? Map->MapId : 0; };
        FormUusiKausi->Changed = [this] { ReservationsChangedHere(); };
        FormUusiKausi->RememberUndo = RememberUndo;
    }
    FormUusiKausi->Open(QDate::currentDate());
}

void Tmain::OpenOffers() {
    if (!Forms().FormSQL) return;
    if (!FormTarjoukset) {
        FormTarjoukset = new TFormTarjoukset(this);
        FormTarjoukset->Connection = SqlConnection;
        FormTarjoukset->Changed = [this] { ReservationsChangedHere(); };
        FormTarjoukset->ShowPlace = [this](int id) { ShowPlaceOnMap(id); };
        FormTarjoukset->RememberUndo = RememberUndo;
    }
    FormTarjoukset->Open();
}

void Tmain::OpenWaitingList() {
    if (!Forms().FormSQL) return;
    if (!FormJonotuslista) {
        FormJonotuslista = new TFormJonotuslista(this);
        FormJonotuslista->Connection = SqlConnection;
    }
    FormJonotuslista->Open();
}

void Tmain::WatchFreedDays(bool on) {
    if (!on) {
        TReservations::SetFreedListener({});
        return;
    }
    QPointer<Tmain> self(this);
    TReservations::SetFreedListener([self](const std::vector<TFreedDays>& freed) {
        // Told inside the step that freed them (a question may still follow): offered after it.
        QMetaObject::invokeMethod(
            qApp,
            [self, freed] {
                if (!self) return;
                self->FreedDays.insert(self->FreedDays.end(), freed.begin(), freed.end());
                QTimer::singleShot(0, self, &Tmain::OfferFreedDays);
            },
            Qt::QueuedConnection);
    });
}

void Tmain::OfferFreedDays() {
    if (FreedDays.empty() || !Forms().FormSQL) return;
    if (FormVapautunut && FormVapautunut->isVisible()) return; // the next when this one is done
    // Not over a question or a form: when it has been answered.
    if (QGuiApplication::modalWindow()) {
        QTimer::singleShot(500, this, &Tmain::OfferFreedDays);
        return;
    }
    if (!FormVapautunut) {
        FormVapautunut = new TFormVapautunut(this);
        FormVapautunut->Connection = SqlConnection;
        FormVapautunut->Changed = [this] { ReservationsChangedHere(); };
        FormVapautunut->Done = [this] { QTimer::singleShot(0, this, &Tmain::OfferFreedDays); };
        FormVapautunut->RememberUndo = RememberUndo;
    }
    while (!FreedDays.empty()) {
        const TFreedDays days = FreedDays.front();
        FreedDays.erase(FreedDays.begin());
        if (FormVapautunut->Offer(days.place, days.first, days.last)) return;
    }
}
