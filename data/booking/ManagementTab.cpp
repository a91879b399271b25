/*
 * Names each management page and forwards showing to an inner page control, running the show
 * handler of whichever inner page becomes current or already is current.
 */
#include "data/booking/ManagementTab.h"

#include <QTabWidget>

TManagementTab::TManagementTab(TFormSQL* sql, const char* objectName) : Sql(sql) {
    setObjectName(QString::fromLatin1(objectName));
}

void TManagementTab::ShowInnerPages(QTabWidget* pages) {
    connect(pages, &QTabWidget::currentChanged, this, [this, pages](int index) {
        // A switch made while this page is hidden runs no handler.
        if (!isVisible()) return;
        if (auto* page = qobject_cast<TManagementTab*>(pages->widget(index))) page->PageShow();
    });
}

void TManagementTab::ShowCurrentInnerPage(QTabWidget* pages) {
    if (auto* page = qobject_cast<TManagementTab*>(pages->currentWidget())) page->PageShow();
}
