// The main window: toolbar, the map and calendar tabs, menus and the update timer.
#pragma once

#include "app/ViewStates.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QComboBox;
class QMenu;
class QTabWidget;
class QTimer;
class QWidget;

class Tmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmain(QWidget* parent = nullptr);
    ~Tmain() override;

    // First-show handler: login, map list, first map, saved settings, timer.
    void FormShow();

    QString ProgramFolder;
    QString MapFolder;
    QString ShowReservationOnLabel;
    TViewStateList ViewStates;
    int WheelCount = 0;
    int ZoomStep = 10;
    bool LoadingBaseMap = false;
    bool EditMode = false;
    bool ToolActive = false;

    QWidget* PanelYlaPalkki = nullptr;
    QComboBox* DBLookupComboBoxKartta = nullptr;
    QTabWidget* PageControlVaraaja = nullptr;
    QWidget* TabSheetKartta = nullptr;
    QWidget* TabSheetTaulu = nullptr;
    QWidget* PanelKartta = nullptr;
    QWidget* PanelTaulu = nullptr;
    QTimer* TimerUpdate = nullptr;

    // Main menu: every menu and item by its component name.
    QMenu* Menu(const QString& name) const;
    QAction* MenuItem(const QString& name) const;

    void RefreshView();
    // The checked items of the settings menu to varaaja.cfg, and back.
    void SaveSettings();
    void ReloadSettings();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    bool shown_ = false;
};
