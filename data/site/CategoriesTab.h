// The tab "Kategoriat" of the management window: its own page control with the space types
// ("Tilat") and the price categories ("Hinnat").
#pragma once

#include "data/booking/ManagementTab.h"

class QTabWidget;
class TPriceCategoriesPage;
class TSpaceTypesPage;

class TCategoriesTab : public TManagementTab {
    Q_OBJECT
public:
    explicit TCategoriesTab(TFormSQL* sql);

    // The inner page shown runs its own show handler.
    void PageShow() override;
    // Opens the tab on the page, the focus in its name box (the booking tab's "Lisää uusi ...").
    void OpenTypes();
    void OpenPrices();

    QTabWidget* AdvPageControlKategoriat;
    TSpaceTypesPage* Tilat;
    TPriceCategoriesPage* hinnat;

private:
    void OpenPage(TManagementTab* page);
};
