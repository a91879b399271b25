#include "data/booking/ManagementTab.h"

TManagementTab::TManagementTab(TFormSQL* sql, const char* objectName) : Sql(sql) {
    setObjectName(QString::fromLatin1(objectName));
}
