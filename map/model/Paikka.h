// One bookable place as the map shows it: a marker at its map position coloured by the booking
// state of the shown day, a label and an optional type icon, or for an area its hatched outline.
// It paints into the map's bitmap; the mouse reaches it through the map's hit list (its square).
#pragma once

#include "map/model/PlaceSettings.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;
class TPaikka;
class TRotImage;

// The occupancy scale: 0 % blue (43, 131, 186), 50 % pale yellow (255, 255, 191), 100 % red
// (215, 25, 28), straight between them.
QRgb OccupancyColour(int percent);
// The scale's legend drawn in the picture's lower left corner, the title above the bar.
void DrawOccupancyLegend(QPainter& canvas, const QString& title);

// What a place needs from the map and the main window while it draws and meets the mouse.
struct TPlaceContext {
    const TRotImage* map = nullptr;
    // The places lit for a question (sorted ids): the others are drawn dimmed. Null: day colours.
    const std::vector<int>* lit = nullptr;
    // The share of a period each place was reserved (place id and whole percent, sorted by id)
    // while the map shows occupancy: places are coloured on the scale and their percentage written
    // under their markers. Null: day colours.
    const std::vector<std::pair<int, int>>* shares = nullptr;
    // Where the percentages went in the last whole drawing of the map: a percentage that would run
    // into one already written is written smaller, or left out. A place drawn again on its own
    // writes its percentage only where the whole drawing did.
    struct TShareLabels {
        std::vector<QRect> drawn;
        bool placing = true;
    };
    TShareLabels* shareLabels = nullptr;
    // How many waiting entries fit each place free on the shown day (place id and count, sorted by
    // id): a small count on the marker's corner. Null: none shown.
    const std::vector<std::pair<int, int>>* queueCounts = nullptr;
    bool editMode = false;
    QString showReservationOnLabel; // asetukset.ini Naytavaraus
    std::function<void(int id)> openBooking;
    std::function<void(int id, int x, int y)> movePlaceRow;
    std::function<void(int id, const QString& title, QPoint screen)> showPopup;
    // A right click on a reserved place outside edit mode: the menu of the shown day's reservation.
    std::function<void(int id, QPoint screen)> showReservationPopup;
    std::function<void()> refreshNow;
    // The mouse rests on a place, or leaves it.
    std::function<void(TPaikka& place)> showPlaceInfo;
    std::function<void()> hideInfo;
    // A place put down by a click in edit mode: its icon and its row (the type chosen in the main
    // window).
    std::function<QString()> newPlaceIcon;
    std::function<void(const TPaikka& place)> insertPlaceRow;
};

class TPaikka {
public:
    // The colour of the labels: the canvas's font colour.
    static constexpr QRgb LabelColour = 0xFF000000;

    // Reads the five booking colours from paikat.ini (a conversion error when one is missing).
    TPaikka();

    int32_t GrabX = 0, GrabY = 0;
    QString PlaceName, TypeId, ExtraInfo;
    QString CustomerId, FirstName, LastName, PeriodText, Phone, Email, Company;
    int32_t ScreenX = 0, ScreenY = 0;
    int32_t Id = 0;
    int32_t Size = 1;
    int32_t ScreenSize = 6;
    bool Reserved = false, Paid = false;
    bool PartlyPaid = false; // not paid, but with a deposit: its own border
    bool Offer = false;      // an offer not yet confirmed: its own border, before the others
    bool Arrived = false;    // the shown stay's guests have arrived: a mark of its own
    // With changeover days, a stay leaving on the shown day: drawn in the marker's left half (the
    // arriving stay, or the free colour, in the right).
    bool Leaving = false, LeavingPaid = false;
    int32_t Shape = 0;
    bool ShowLabel = false, Selected = false;
    double Zoom = 1.0;
    int32_t ReservedColour = 0, PaidColour = 0, FreeColour = 0, UnpaidColour = 0, SelectedColour = 0;
    int32_t DepositColour = DefaultDepositColour;
    int32_t OfferColour = DefaultOfferColour;
    int32_t ArrivedColour = DefaultArrivedColour;
    QString BookingInfo, WebAddress, PhotoFile;
    bool IsArea = false;
    QString AreaText, IconFile, GroupSize;
    std::vector<QPoint> Points, ScreenPoints;
    int32_t PointCount = 0;
    QString Label;
    QPoint MapPos;
    bool Dragging = false;

    void SetPosition(QPoint mapPoint, double zoom, int32_t size);
    void SetId(int32_t n);
    // The same with the "Nayta" setting already read (loading thousands of places).
    void SetId(int32_t n, bool showNames);
    void SetShape(int32_t s) { Shape = s; }
    void SetShowLabel(bool b) { ShowLabel = b; }
    void SetSelected(bool b) { Selected = b; }
    void SetReserved(bool b) { Reserved = b; }
    void SetPaid(bool b) { Paid = b; }
    void SetPartlyPaid(bool b) { PartlyPaid = b; }
    void SetOffer(bool b) { Offer = b; }
    void SetArrived(bool b) { Arrived = b; }
    void SetLeaving(bool b, bool paid = false) {
        Leaving = b;
        LeavingPaid = b && paid;
    }
    void SetSize(int32_t n);
    void SetZoom(double z);
    void SetPoints(const std::vector<QPoint>& points);
    QString PointsText() const;
    void ParsePoints(const QString& text);
    QString IdText() const { return Id == idTextOf_ ? idText_ : QString::number(Id); }
    QString CustomerName() const;

    // The hit square: side ScreenSize centred on the marker (what PlaceControl set last).
    QRect Square() const { return square_; }
    int32_t ScreenCentreX() const { return square_.left() + ScreenSize / 2; }
    int32_t ScreenCentreY() const { return square_.top() + ScreenSize / 2; }
    void SetScreenCentreX(int32_t x) { square_.moveLeft(x - ScreenSize / 2); }
    void SetScreenCentreY(int32_t y) { square_.moveTop(y - ScreenSize / 2); }
    void PlaceControl(const TRotImage& map);

    // Paints the place into the map's bitmap.
    void Draw(QPainter& canvas, const TPlaceContext& context);

    // The mouse on the place's square; positions are relative to the square.
    void MouseDown(Qt::MouseButton button, QPoint at, QPoint screen, const TPlaceContext& context);
    void MouseMove(QPoint at, const TPlaceContext& context);
    void MouseUp(const TPlaceContext& context);

private:
    void ApplyMarkerColour(QPainter& canvas) const;
    QRect square_{0, 0, 6, 6};
    // Id as text, kept from the last SetId (day refreshes set it for every place).
    QString idText_;
    int32_t idTextOf_ = INT32_MIN;
};

// The icon and area colours a place draws with, read from disk once and again only when the file
// has changed (or Forget is called at a map load).
// paikat.ini "Nayta": names (any whole number but 0) or numbers; a conversion error otherwise.
bool PlaceShowsNames();

namespace PlaceDrawingCache {
// Markers are copied from pictures of them drawn once (the same pixels); off draws each one.
extern bool UseMarkerPictures;
const QImage* Icon(const QString& fileName);
QColor AreaColour(bool outline); // "Alue" (hatch) or "Reuna" (outline)
// While a Pass lives, the settings file is checked for changes once only.
struct Pass {
    Pass();
    ~Pass();
};
void Forget();
} // namespace PlaceDrawingCache
