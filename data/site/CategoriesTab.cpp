/*
 * Builds the categories tab around an inner tab widget that holds the space-types page and the
 * price-categories page. It also opens the tab on either page for other callers. PageShow passes
 * the show on to whichever inner page is current.
 */
#include "data/site/CategoriesTab.h"

#include "data/booking/FormSQL.h"
#include "data/site/PriceCategoriesPage.h"
#include "data/site/SpaceTypesPage.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TCategoriesTab::TCategoriesTab(TFormSQL* sql) : TManagementTab(sql, "TabSheetTilat") {
    AdvPageControlKategoriat = new QTabWidget(this);
    AdvPageControlKategoriat->setObjectName(QStringLiteral("AdvPageControlKategoriat"));
    Tilat = new TSpaceTypesPage(sql);
    hinnat = new TPriceCategoriesPage(sql);
    AdvPageControlKategoriat->addTab(Tilat, QStringLiteral("Tilat"));
    AdvPageControlKategoriat->addTab(hinnat, QStringLiteral("Hinnat"));
    // Index 1 is the prices page, the second one added.
    AdvPageControlKategoriat->setTabToolTip(1, QStringLiteral("Hintojen muokkaus"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AdvPageControlKategoriat);
    ShowInnerPages(AdvPageControlKategoriat);
}

void TCategoriesTab::PageShow() {
    ShowCurrentInnerPage(AdvPageControlKategoriat);
}

void TCategoriesTab::OpenPage(TManagementTab* page) {
    if (AdvPageControlKategoriat->currentWidget() != page) {
        // Made current before the tab shows, the page's show runs once, with the tab's.
        const QSignalBlocker quiet(AdvPageControlKategoriat);
        AdvPageControlKategoriat->setCurrentWidget(page);
        if (isVisible()) page->PageShow();
    }
    // The outer page switches to this tab last, so the tab shows with the wanted inner page
    // already current.
    Sql->PageAsiakkaat->setCurrentWidget(this);
}

void TCategoriesTab::OpenTypes() {
    OpenPage(Tilat);
    // Asked for a new type, the page is ready for one (not editing the current place's type).
    Tilat->NewMode();
    Tilat->EditTilanNmi->setFocus(Qt::OtherFocusReason);
}

void TCategoriesTab::OpenPrices() {
    OpenPage(hinnat);
    hinnat->EditAlueenNimi->setFocus(Qt::OtherFocusReason);
}
