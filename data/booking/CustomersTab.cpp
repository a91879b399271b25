/*
 * Builds the customers' tab as its own page control holding the customer list page and the
 * customer groups page, both on the window's shared TFormSQL.
 */
#include "data/booking/CustomersTab.h"

#include "data/booking/CustomerGroupsPage.h"
#include "data/booking/CustomerListPage.h"

#include <QTabWidget>
#include <QVBoxLayout>

TCustomersTab::TCustomersTab(TFormSQL* sql) : TManagementTab(sql, "TabAsiakkaat") {
    setToolTip(QStringLiteral("Asiakkaiden hallinta"));
    AdvPageControlAsiakkaat = new QTabWidget(this);
    AdvPageControlAsiakkaat->setObjectName(QStringLiteral("AdvPageControlAsiakkaat"));
    AdvTabSheetAsiakkaat = new TCustomerListPage(sql);
    AdvTabSheetASRyhmat = new TCustomerGroupsPage(sql);
    AdvPageControlAsiakkaat->addTab(AdvTabSheetAsiakkaat, QStringLiteral("Asiakkaat"));
    AdvPageControlAsiakkaat->addTab(AdvTabSheetASRyhmat, QStringLiteral("Asiakasryhmät"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AdvPageControlAsiakkaat);
    ShowInnerPages(AdvPageControlAsiakkaat);
}

void TCustomersTab::PageShow() {
    // The list is refreshed within its limit first, even when the groups page is the current inner
    // page, and only then does the current inner page run its own show handler.
    AdvTabSheetAsiakkaat->ShowLimited();
    ShowCurrentInnerPage(AdvPageControlAsiakkaat);
}
