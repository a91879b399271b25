// A check list of the customer groups: each entry shows a group's name and keeps its id, so that
// what is saved and searched is the group itself, whatever its name holds (a comma, a namesake).
#pragma once

#include <QListWidget>

class TQuery;

class TGroupCheckList : public QListWidget {
    Q_OBJECT
public:
    explicit TGroupCheckList(QWidget* parent = nullptr);

    // Empties the list and fills it with every row of the group list, in its order; the groups
    // whose ids are listed are checked.
    void Fill(const TQuery& groups, const QStringList& checkedIds);
    // The checked groups, in list order.
    QStringList CheckedIds() const;
    QStringList CheckedNames() const;

protected:
    // A click anywhere on an entry turns its check, not only a click on the box.
    void mouseReleaseEvent(QMouseEvent* event) override;
};
