// What the season's windows share: days written d.M.yyyy, lists with their headings in the
// program's language, date fields that step through the calendar, and database errors said plainly.
#pragma once

#include "base/Exceptions.h"
#include "i18n/MessageTable.h"
#include "ui/controls/DateEdit.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"

#include <QDate>
#include <QStringList>
#include <QTreeWidget>

namespace season {
inline QString Day(const QDate& day) {
    return day.isValid() ? day.toString(QStringLiteral("d.M.yyyy")) : QString();
}

inline QTreeWidget* NewList(QWidget* owner, const char* name, const QStringList& titles) {
    auto* list = Named(new QTreeWidget(owner), name);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setUniformRowHeights(true);
    QStringList translated;
    for (const QString& t : titles)
        translated << Translate(t);
    list->setHeaderLabels(translated);
    return list;
}

inline TDateEdit* NewDate(QWidget* owner, const char* name) {
    auto* edit = Named(new TDateEdit(owner), name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    return edit;
}

// The work done, or what went wrong with the database said and false: the window stays as it was.
template <typename Work> bool Saying(Work&& work) {
    try {
        work();
        return true;
    } catch (const EDatabaseError& e) {
        ShowError(e.Message());
    }
    return false;
}
} // namespace season
