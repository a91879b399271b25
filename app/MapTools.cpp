// The map editing tools of the main window: area drawing and redrawing, scale measuring, moving and
// stretching all places, mass delete. Each borrows a tool object over the map and a panel of the
// info panel that carries its buttons; this file starts, feeds and ends them and stores their work.
#include "app/Forms.h"
#include "app/Main.h"
#include "data/booking/FormSQL.h"
#include "data/booking/LoginRecord.h"
#include "data/db/Transaction.h"
#include "i18n/MessageTable.h"
#include "map/image/RotImageWidget.h"
#include "map/model/Kartta.h"
#include "map/model/PlaceSettings.h"
#include "map/model/Poimuri.h"
#include "map/model/PointText.h"
#include "map/tools/DrawingPad.h"
#include "map/tools/MeasuringPad.h"
#include "ui/controls/Messages.h"
#include "ui/info/FormInfo.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

void Tmain::ConnectTools() {
    connect(AdvGlowButtonPiirto, &QToolButton::clicked, this, [this] {
        StartNewArea();
        // The button shows whether a drawing runs.
        AdvGlowButtonPiirto->setChecked(bool(DrawingPad));
    });
    OnStartAreaDrawing = [this] { StartNewArea(); };
    connect(MenuItem(QStringLiteral("menuAsetaMittakaava")), &QAction::triggered, this,
            &Tmain::StartScaleMeasuring);
    connect(MenuItem(QStringLiteral("menuSkaalaus")), &QAction::triggered, this, &Tmain::ShowStretchPanel);
    connect(MenuItem(QStringLiteral("menuMassaPoisto")), &QAction::triggered, this, &Tmain::StartMassDelete);
    if (TFormInfo* info = Forms().FormInfo) {
        info->OnFinishAreaDrawing = [this] { FinishAreaDrawing(); };
        info->OnUndoAreaPoint = [this] { UndoAreaPoint(); };
        info->OnAbandonAreaDrawing = [this] { AbandonAreaDrawing(); };
        // The stretch picker belongs to its panel: another panel or the panel's end ends it.
        info->OnPanelChanged = [this, info] {
            if (Picker && (!info->isVisible() || !info->PanelSkaalaus->isVisible())) EndPickSequence();
        };
        info->OnEndScaleMeasuring = [this] { EndScaleMeasuring(); };
        info->OnSaveScale = [this](double metres) { SaveScale(metres); };
        info->OnStartMovePick = [this] { StartMovePick(); };
        info->OnSaveStretch = [this] { SaveStretch(); };
        info->OnRestorePlaces = [this] { RestorePlaces(); };
    }
}

bool Tmain::MayStartTool() const {
    return Map && !ToolActive && CurrentLogin().CurrentUserWrite == 1;
}

bool Tmain::MayEditPlaces() const {
    if (CurrentLogin().CurrentUserWrite == 1) return true;
    ShowMessage(Translate(QStringLiteral("Ei oikeutta muokkaukseen")));
    return false;
}

void Tmain::SetToolRunning(bool running) {
    if (!running) {
        EndToolMode();
        ReloadIfAskedAfterTool();
        return;
    }
    ToolActive = true;
    SetMenusEnabled(false);
    PanelYlaPalkki->setEnabled(false);
    if (Map) Map->Places.SetPlacesVisible(false);
}

void Tmain::EndToolMode() {
    ToolActive = false;
    SetMenusEnabled(true);
    PanelYlaPalkki->setEnabled(true);
    if (Map) Map->Places.SetPlacesVisible(true);
}

void Tmain::ReloadIfAskedAfterTool() {
    if (ToolActive || !ReloadAfterTool || !Map) return;
    // The management window closed while the tool ran: its changes show now.
    ReloadAfterTool = false;
    SyncMapRow();
    LoadMap(MapImageFileName());
}

void Tmain::ShowToolPanel() {
    if (DrawingPad) {
        ShowAreaPanel();
        ShowArea(DrawingPad->AreaText());
    } else if (MeasuringPad) {
        ShowScalePanel();
    }
}

// Area drawing.

void Tmain::StartNewArea() {
    StartDrawing({}, 0);
}

void Tmain::RedrawPlaceArea(int placeId) {
    if (!Map) return;
    const TPaikka* place = Map->Places.Find(placeId);
    // Only an area has an outline to draw again.
    if (!place || !place->IsArea) return;
    StartDrawing(place->Points, placeId);
}

void Tmain::StartDrawing(const std::vector<QPoint>& mapCorners, int placeId) {
    if (!MayStartTool()) return;
    SetToolRunning(true);
    ShowAreaPanel();
    DrawingPad = new TDrawingPad(MapView, Map, mapCorners, placeId);
    DrawingPad->MapScale = Map->MapScale;
    ShowArea(DrawingPad->AreaText());
    ShowDistance(QString());
}

void Tmain::UndoAreaPoint() {
    if (DrawingPad) DrawingPad->UndoLastCorner();
}

void Tmain::FinishAreaDrawing() {
    if (!DrawingPad) return;
    TDrawingPad* pad = DrawingPad;
    DrawingPad = nullptr;
    // The area from the final corners and the map's scale now.
    pad->MapScale = Map ? Map->MapScale : 0;
    const std::vector<QPoint> corners = pad->Corners();
    const QString area = pad->AreaText();
    const int placeId = pad->PlaceId;
    pad->End();
    AdvGlowButtonPiirto->setChecked(false);
    // The window is usable again before anything is stored: a failing store is reported over a
    // window that works.
    HideInfo();
    EndToolMode();
    if (Map && corners.size() > 2) {
        TFormSQL* sql = Forms().FormSQL;
        if (placeId > 0) {
            // A place deleted meanwhile has nothing left to redraw.
            if (TPaikka* place = Map->Places.Find(placeId)) {
                // The outline and its marker (at the first corner) are stored together, and shown
                // once stored.
                {
                    TTransaction transaction(sql->Connection());
                    sql->UpdateAreaRow(placeId, PointsToText(corners), area);
                    sql->MovePlaceRow(placeId, corners.front().x(), corners.front().y(), Map->MapId);
                    transaction.Commit();
                }
                place->SetPoints(corners);
                place->SetPosition(corners.front(), Map->Zoom, ReadMarkerSize());
                place->AreaText = area;
            }
        } else {
            auto* place = new TPaikka();
            place->SetPosition(corners.front(), Map->Zoom, ReadMarkerSize());
            place->SetShape(1);
            place->IsArea = true;
            place->AreaText = area;
            place->SetPoints(corners);
            Map->Places.Add(place);
            try {
                sql->InsertAreaRows(place->Id, place->PlaceName, place->MapPos.x(), place->MapPos.y(),
                                    QString::number(Map->MapId), PointsToText(corners), area);
            } catch (...) {
                // Not stored: not shown either.
                Map->DeletePlace(place->Id);
                Map->Refresh(true);
                throw;
            }
        }
        Map->Valid = false;
        Map->Refresh(true);
    }
    ReloadIfAskedAfterTool();
}

void Tmain::AbandonAreaDrawing() {
    if (!DrawingPad) return;
    if (!AskYesNo(Translate(QStringLiteral("Hylätäänkö piirros? Tallennettu alue jää ennalleen.")))) {
        ShowToolPanel();
        return;
    }
    if (!DrawingPad) return;
    TDrawingPad* pad = DrawingPad;
    DrawingPad = nullptr;
    pad->End();
    AdvGlowButtonPiirto->setChecked(false);
    HideInfo();
    SetToolRunning(false);
    if (Map) {
        Map->Valid = false;
        Map->Refresh(true);
    }
}

// Scale measuring.

void Tmain::StartScaleMeasuring() {
    if (!MayStartTool()) return;
    SetToolRunning(true);
    TFormInfo* info = Forms().FormInfo;
    if (info) {
        info->LabelMKtallennettu->hide();
        info->SetScaleSaveEnabled(false);
    }
    ShowScalePanel();
    MeasuringPad = new TMeasuringPad(MapView);
    MeasuringPad->OnMeasured = [info](bool hasValue) {
        if (info) info->SetScaleSaveEnabled(hasValue);
    };
}

void Tmain::SaveScale(double metres) {
    if (!MeasuringPad || !Map || metres <= 0) return;
    Map->MapScale = MeasuringPad->Distance() * Map->Zoom / metres;
    Forms().FormSQL->WriteMapScale(Map->ImageFileName, Map->MapScale);
    EndScaleMeasuring();
}

void Tmain::EndScaleMeasuring() {
    // Only a running measuring ends here: the other panels' close images call this too.
    if (!MeasuringPad) return;
    MeasuringPad->End();
    MeasuringPad = nullptr;
    HideInfo();
    SetToolRunning(false);
}

// Moving and stretching all places of the map.

void Tmain::ShowStretchPanel() {
    TFormInfo* info = Forms().FormInfo;
    if (!info || !Map || !MayEditPlaces()) return;
    const QString width = QString::number(Map->MapWidth());
    const QString height = QString::number(Map->MapHeight());
    info->EditAVX->setText(width);
    info->EditLVX->setText(width);
    info->EditAVY->setText(height);
    info->EditLVY->setText(height);
    info->SelectPanel(info->PanelSkaalaus);
    info->ShowFading(this);
}

void Tmain::EndPickSequence() {
    if (Picker) Picker->End();
    Picker = nullptr;
}

void Tmain::StartMovePick() {
    if (!Map || ToolActive || !MayEditPlaces()) return;
    EndPickSequence();
    // Until stored or restored, the day's states do not put the markers back where they are stored.
    Map->KeepPositions = true;
    Picker = new TPoimuri(MapView);
    Picker->OnPicked = [this](QPoint from, QPoint to) { MovePicked(from, to); };
    Picker->StartVector();
}

namespace {
// A pick's two points in the stretch panel's four boxes.
void ShowPick(QLineEdit* fromX, QLineEdit* fromY, QLineEdit* toX, QLineEdit* toY, QPoint from, QPoint to) {
    fromX->setText(QString::number(from.x()));
    fromY->setText(QString::number(from.y()));
    toX->setText(QString::number(to.x()));
    toY->setText(QString::number(to.y()));
}
} // namespace

void Tmain::MovePicked(QPoint from, QPoint to) {
    if (TFormInfo* info = Forms().FormInfo)
        ShowPick(info->EditASX, info->EditASY, info->EditLSX, info->EditLSY, from, to);
    StretchAnchor = to;
    if (Map) {
        Map->MoveAll(from, to); // marks the picture out of date
        Map->Refresh(true);
    }
    if (Picker) {
        Picker->OnPicked = [this](QPoint c, QPoint d) { StretchPicked(c, d); };
        Picker->StartVector();
    }
}

void Tmain::StretchPicked(QPoint from, QPoint to) {
    if (TFormInfo* info = Forms().FormInfo)
        ShowPick(info->EditAVX, info->EditAVY, info->EditLVX, info->EditLVY, from, to);
    if (!Map) return;
    Map->StretchAll(StretchAnchor, from, to);
    Map->Refresh(true);
}

void Tmain::SaveStretch() {
    EndPickSequence();
    if (!Map || !MayEditPlaces()) return;
    TFormSQL* sql = Forms().FormSQL;
    const int mapId = Map->MapId;
    // Every place moves, or none does.
    TTransaction transaction(sql->Connection());
    for (const TPaikka* place : Map->Places.Items()) {
        sql->MovePlaceRow(place->Id, place->MapPos.x(), place->MapPos.y(), mapId);
        if (place->IsArea) sql->UpdateAreaRow(place->Id, PointsToText(place->Points), place->AreaText);
    }
    transaction.Commit();
    Map->KeepPositions = false;
}

void Tmain::RestorePlaces() {
    EndPickSequence();
    if (!Map) return;
    // The stored positions and outlines, read again with the day's states.
    SyncMapRow();
    LoadMap(MapImageFileName());
}

// Mass delete.

void Tmain::StartMassDelete() {
    if (!Map || ToolActive || !MayEditPlaces()) return;
    auto* picker = new TPoimuri(MapView);
    picker->OnPicked = [this](QPoint c1, QPoint c2) { MassDeletePicked(c1, c2); };
    picker->StartRectangle();
}

void Tmain::MassDeletePicked(QPoint corner1, QPoint corner2) {
    if (!Map) return;
    TPaikkalista picked = Map->SelectInRectangle(corner1, corner2);
    if (picked.Count() == 0) return;
    picked.SortById();
    QStringList numbers;
    std::vector<int> ids;
    for (const TPaikka* place : picked.Items()) {
        numbers << QString::number(place->Id);
        ids.push_back(place->Id);
    }
    QString question =
        Translate(QStringLiteral("Haluatko poistaa paikat:")) + numbers.join(QStringLiteral(", ")) + u'.';
    // Their reservations stay, listed under a deleted place.
    if (const int reservations = Forms().FormSQL->Reservations().CountOfPlaces(ids); reservations > 0)
        question += u'\n' + Translate(QStringLiteral("Varauksia, jotka käyttävät tätä: ")) +
                    QString::number(reservations);
    if (MayEditPlaces() && AskYesNo(question)) {
        Forms().FormSQL->DeletePlaceRows(ids);
        Map->DeletePlaces(picked);
        Map->Valid = false;
        Map->Refresh(true);
    } else {
        Map->Deselect(picked, false);
    }
}
