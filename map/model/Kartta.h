// The map the main window shows: the map picture and its places. The places are painted into the
// picture's bitmap after each render; the mouse finds them through their squares, which the map
// positions once the view has been still for 16 refreshes (a hit list, not child windows).
#pragma once

#include "data/db/ResultSet.h"
#include "data/db/Statement.h"
#include "map/image/RotImage.h"
#include "map/model/FreePoly.h"
#include "map/model/Paikkalista.h"

#include <QPoint>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// One reservation span for the calendar table.
struct TVaraus {
    int32_t PlaceId = 0;
    QDate Start, End;
};

// Runs a look-up statement (the management window's scratch query) and gives its rows.
using TLookup = std::function<ResultSet(const Statement&)>;

class TKartta : public TRotImage {
public:
    TKartta();
    ~TKartta() override;

    QString ImageFileName;
    int MapId = 0; // the map's row (kartat.id); 0 for a map without one
    double MapScale = 0;
    bool Placing = false, Panning = false, Rotating = false;
    int32_t LastMouseX = 0, LastMouseY = 0;
    double PreviousAngle = 0;
    bool Refreshing = false;
    int32_t StableTicks = 0;
    TPaikkalista Places;
    // What the places draw and call with; its map is this map.
    TPlaceContext Context;
    // Lights the places (ids) and dims the others until called with null.
    void SetLitPlaces(const std::vector<int>* ids);
    // Colours the places by their shares of a period (place id, percent) with the scale's legend
    // titled so, until called with null.
    void SetShares(const std::vector<std::pair<int, int>>* shares, const QString& title = QString());
    // The waiting entries that fit each free place on the shown day (place id, count); null: none.
    void SetQueueCounts(const std::vector<std::pair<int, int>>* counts);
    // Called after a render has painted the bitmap, so that the control repaints.
    std::function<void()> OnRepaint;

    // The 20 ms refresh (force: the user must see a change at once).
    void Refresh(bool force);
    // The visible part of the map, 5 map pixels larger on each side, clockwise.
    TFreePoly VisiblePolygon() const;
    // Paints (position false) or positions the squares of (position true) the places inside the
    // polygon; areas always. The first drawing error of the map is raised after the pass, once.
    void ShowVisible(TFreePoly& polygon, bool position);
    void SetHitAreasOnTop(bool b);
    // The place whose square takes the mouse at the screen point: none while the picture is on top.
    // Whether the places' squares lie in front of the picture, where the mouse finds them.
    bool SquaresOnTop() const { return squaresOnTop_; }
    TPaikka* PlaceAt(QPoint screen) const;

    // A new list (not owning) of the places inside, each selected and drawn at once; Deselect
    // unselects and redraws a list's places, taking them out of that list when asked.
    TPaikkalista SelectInside(TFreePoly& polygon);
    TPaikkalista SelectInRectangle(QPoint p1, QPoint p2);
    void Deselect(TPaikkalista& list, bool remove);
    void DeletePlace(int id);
    void DeletePlaces(const TPaikkalista& list);
    void SetShowLabels(bool b);
    // Every place (and every area's outline) moved by the screen vector, or stretched about the
    // anchor so that from lands on to; computed in map coordinates, each position rounded once.
    void MoveAll(QPoint from, QPoint to);
    void StretchAll(QPoint anchor, QPoint from, QPoint to);
    // MovePlaceRow for every place, in list order.
    void SaveAllPositions(const std::function<void(int id, int x, int y)>& movePlaceRow) const;

    // A map load: the picture (false when it fails: the caller ends the program), then the places
    // ("Haetaan Paikat" in the status line), then the day of the earliest current reservation, if
    // any, goes to setSelectedDate.
    bool LoadPlacesAndImage(const std::string& imagePath, int mapId, const TLookup& lookup,
                            const std::function<std::optional<QDate>()>& earliestActiveStart,
                            const std::function<void(const QDate&)>& setSelectedDate);
    // The map query: one new place for each of the map's places (none for a map id of 0 or less).
    void LoadPlaces(int mapId, const TLookup& lookup);
    // The day query: the booking state of every place on the day (the states cleared first when
    // asked); rows of places not on the map are skipped.
    // While places are moved and stretched and not yet stored, the day's states leave their
    // markers where the user put them.
    bool KeepPositions = false;
    void RefreshDay(const QDate& day, const QString& mapId, const TLookup& lookup, bool clearStates = true);
    // Every reservation overlapping the days first ... last, ordered by their last day.
    static std::vector<TVaraus> PeriodQuery(const QDate& first, const QDate& last, const TLookup& lookup);

    // The mouse on the map where no place takes it: turning, panning, fitting, and in edit mode
    // putting down a new place. Positions are in the map control.
    void MapMouseDown(Qt::MouseButton button, bool shift, QPoint at);
    void MapMouseMove(QPoint at);
    void MapMouseUp(QPoint at);
    TPaikka* NewPlace = nullptr;

    // Paints one place into the bitmap now.
    void DrawPlace(TPaikka& place);

private:
    TPlaceContext::TShareLabels shareLabels_;
    std::vector<int> lit_; // the places lit now, sorted
    std::vector<std::pair<int, int>> shares_; // by place id
    std::vector<std::pair<int, int>> queueCounts_; // by place id
    QString sharesTitle_;
    void MoveEveryPlace(const std::function<QPointF(QPointF screen)>& move);
    void IndexSquares();
    // Moves a place's square so that its centre is there, and its map position with it.
    void MoveSquareTo(TPaikka& place, QPoint centre) const;
    void ForgetSquare(int id);

    bool squaresOnTop_ = false;
    bool drawErrorReported_ = false;
    std::vector<const TPaikka*> positioned_; // squares placed by the last positioning, in raise order
    // The placed squares by cells of the screen, each cell's entries in raise order.
    static constexpr int CellSize = 32;
    QRect indexed_;
    int cellColumns_ = 0;
    std::vector<std::vector<int>> cells_;
};
