// The tab "Asiakkaat" of the management window: its own page control with the customer list and
// the customer groups.
#pragma once

#include "data/booking/ManagementTab.h"

class QTabWidget;
class TCustomerGroupsPage;
class TCustomerListPage;

class TCustomersTab : public TManagementTab {
    Q_OBJECT
public:
    explicit TCustomersTab(TFormSQL* sql);

    // The customer list within its limit, then the inner page's own show handler.
    void PageShow() override;

    QTabWidget* AdvPageControlAsiakkaat;
    TCustomerListPage* AdvTabSheetAsiakkaat;
    TCustomerGroupsPage* AdvTabSheetASRyhmat;
};
