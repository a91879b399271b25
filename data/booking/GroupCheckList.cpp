/*
 * Fills a checkable list from the group query and keeps each group's id under Qt::UserRole beside
 * its shown name, so CheckedIds and CheckedNames read the checked entries back in list order. A
 * mouse release over an entry turns its check even away from the box.
 */
#include "data/booking/GroupCheckList.h"

#include "data/db/Query.h"
#include "i18n/MessageTable.h"

#include <QMouseEvent>

TGroupCheckList::TGroupCheckList(QWidget* parent) : QListWidget(parent) {}

void TGroupCheckList::Fill(const TQuery& groups, const QStringList& checkedIds) {
    clear();
    const ResultSet& rows = groups.Result();
    const int idColumn = rows.ColumnIndex(QStringLiteral("id"));
    const int nameColumn = rows.ColumnIndex(Translate(QStringLiteral("nimi")));
    // When either column is missing, the list stays empty, since clear() has already run; the name
    // column is looked up by its translated name, the id column is not.
    if (idColumn < 0 || nameColumn < 0) return;
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
        const QString id = rows.rows.Text(r, std::size_t(idColumn));
        auto* item = new QListWidgetItem(rows.rows.Text(r, std::size_t(nameColumn)), this);
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checkedIds.contains(id) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TGroupCheckList::CheckedIds() const {
    QStringList ids;
    for (int i = 0; i < count(); ++i)
        if (item(i)->checkState() == Qt::Checked) ids << item(i)->data(Qt::UserRole).toString();
    return ids;
}

QStringList TGroupCheckList::CheckedNames() const {
    QStringList names;
    for (int i = 0; i < count(); ++i)
        if (item(i)->checkState() == Qt::Checked) names << item(i)->text();
    return names;
}

void TGroupCheckList::mouseReleaseEvent(QMouseEvent* event) {
    QListWidgetItem* under = itemAt(event->position().toPoint());
    // The state is taken before the base class handles the release, because a click on the box
    // turns it there. A click on the box: Unchecked before, Checked after, so nothing more
    // happens. A click on the text: still Unchecked, so it is turned to Checked below.
    const Qt::CheckState before = under ? under->checkState() : Qt::Unchecked;
    QListWidget::mouseReleaseEvent(event);
    // The box itself turned it already.
    if (under && event->button() == Qt::LeftButton && under == itemAt(event->position().toPoint()) &&
        under->checkState() == before)
        under->setCheckState(before == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
