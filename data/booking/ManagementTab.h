// One page of the management window ("Hallinta"), a class of its own: its controls and their
// handlers. The window runs the page's show handler when the page becomes the active page of the
// shown window, and when the window is shown with the page active.
#pragma once

#include <QWidget>

class TFormSQL;

class TManagementTab : public QWidget {
    Q_OBJECT
public:
    TManagementTab(TFormSQL* sql, const char* objectName);
    // The page's show handler.
    virtual void PageShow() {}

protected:
    TFormSQL* const Sql;
};
