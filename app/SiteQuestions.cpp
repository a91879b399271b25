// The main window's questions about the whole site: the free places of a period lit on the map,
// and the day's arrivals and departures.
#include "app/FormKayttoaste.h"
#include "app/FormSaapuvat.h"
#include "app/FormTilastot.h"
#include "app/FormVapaat.h"
#include "app/Forms.h"
#include "app/Main.h"
#include "data/booking/FormSQL.h"
#include "map/model/Kartta.h"

namespace {
// Each lookup reaches Forms().FormSQL when it runs, not when the window is made; the Open methods
// below make their windows only while FormSQL exists.
TRowsLookup SqlLookup() {
    return [](const Statement& s) { return Forms().FormSQL->Lookup(s); };
}
} // namespace

void Tmain::OpenFreePlaces() {
    if (!Forms().FormSQL) return;
    // The window is made once and kept, so its callbacks are set only here; each later call just
    // opens it again on the map's selected day.
    if (!FormVapaat) {
        FormVapaat = new TFormVapaat(this);
        FormVapaat->Lookup = SqlLookup();
        // With no map the window is given 0 as the map id.
        FormVapaat->MapId = [this] { return Map ? Map->MapId : 0; };
        FormVapaat->LightPlaces = [this](const std::vector<int>* lit) {
            if (Map) Map->SetLitPlaces(lit);
        };
        FormVapaat->ShowDay = [this](const QDate& day) {
            // An invalid day, or the day already selected, changes nothing; a new day keeps the
            // time of the current selection.
            if (day.isValid() && day != SelectedDate().date()) SetSelectedDate(QDateTime(day, SelectedDate().time()));
        };
        FormVapaat->ShowPlace = [this](int id) { ShowPlaceOnMap(id); };
        FormVapaat->BookPlace = [](int id, const QDate& first, const QDate& last) {
            Forms().FormSQL->StartBooking(id, first, last);
        };
    }
    FormVapaat->Open(SelectedDate().date());
}

void Tmain::OpenOccupancy() {
    if (!Forms().FormSQL) return;
    if (!FormKayttoaste) {
        FormKayttoaste = new TFormKayttoaste(this);
        FormKayttoaste->Lookup = SqlLookup();
        FormKayttoaste->MapId = [this] { return Map ? Map->MapId : 0; };
        FormKayttoaste->ColourPlaces = [this](const std::vector<std::pair<int, int>>* shares,
                                              const QString& title) {
            if (Map) Map->SetShares(shares, title);
            // The place panel is refreshed after each recolouring, whether shares were given or
            // not.
            FollowPlaceInfo(); // the panel tells the share, or the day's booking again
        };
        FormKayttoaste->OpenCharts = [this](const QDate& first, const QDate& last) {
            OpenCharts(first, last);
        };
    }
    FormKayttoaste->Open(SelectedDate().date());
}

void Tmain::OpenCharts(const QDate& first, const QDate& last) {
    if (!Forms().FormSQL) return;
    if (!FormTilastot) {
        FormTilastot = new TFormTilastot(this);
        FormTilastot->Lookup = SqlLookup();
        FormTilastot->MapId = [this] { return Map ? Map->MapId : 0; };
        // A day clicked in a chart: the map shows it; the charts stay in front, and the occupancy
        // window stays open (its colours give way to the day's until it is asked again).
        FormTilastot->ShowDay = [this](const QDate& day) {
            // The map tab comes to the front first, so the chosen day is shown on the map rather
            // than on a hidden page.
            if (PageControlVaraaja->currentWidget() != TabSheetKartta)
                PageControlVaraaja->setCurrentWidget(TabSheetKartta);
            const bool occupancy = FormKayttoaste && FormKayttoaste->isVisible();
            // The occupancy window hears of the day before the map's date moves, and its colours
            // are then taken off the map below.
            if (occupancy) FormKayttoaste->FollowDay(day);
            SetSelectedDate(QDateTime(day, SelectedDate().time()));
            if (occupancy && Map) {
                Map->SetShares(nullptr, {});
                FollowPlaceInfo();
            }
        };
    }
    FormTilastot->Open(first, last);
}

void Tmain::OpenMovements() {
    if (!Forms().FormSQL) return;
    if (!FormSaapuvat) {
        FormSaapuvat = new TFormSaapuvat(this);
        FormSaapuvat->Lookup = SqlLookup();
        FormSaapuvat->ShowPlace = [this](int id) { ShowPlaceOnMap(id); };
        FormSaapuvat->CheckIn = [this](int id) { CheckInReservation(id); };
        FormSaapuvat->CheckOut = [this](int id, const QDate& day) { CheckOutReservation(id, day); };
        FormSaapuvat->NoShow = [this](int id) { NoShowReservation(id); };
    }
    FormSaapuvat->Open(SelectedDate().date());
}

void Tmain::ShowPlaceOnMap(int placeId) {
    if (!Map) return;
    // A place id not found among this map's places ends the call quietly.
    TPaikka* place = Map->Places.Find(placeId);
    if (!place) return; // on another map
    const TIntPoint at = Map->MapToScreen({place->MapPos.x(), place->MapPos.y()});
    // The offset moves by half the width less the place's screen x; for example, width 800 and
    // screen x 100 add 300, bringing the place to x 400 if screen positions move one for one with
    // the offset.
    Map->SetOffsetX(Map->OffsetX + Map->Width() / 2 - at.x);
    Map->SetOffsetY(Map->OffsetY + Map->Height() / 2 - at.y);
    // The place panel follows the centred place.
    ShowPlaceInfo(*place);
}
