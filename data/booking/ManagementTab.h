// One page of the management window ("Hallinta"), a class of its own: its controls and their
// handlers. The window runs the page's show handler when the page becomes the active page of the
// shown window, and when the window is shown with the page active.
#pragma once

#include <QWidget>

class QTabWidget;
class TFormSQL;

class TManagementTab : public QWidget {
    Q_OBJECT
public:
    TManagementTab(TFormSQL* sql, const char* objectName);
    // The page's show handler.
    virtual void PageShow() {}

protected:
    // A page control of this page: an inner page made current while this page shows runs its show
    // handler, as the window's pages do.
    void ShowInnerPages(QTabWidget* pages);
    static void ShowCurrentInnerPage(QTabWidget* pages);

    TFormSQL* const Sql;
};
