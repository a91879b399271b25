/*
 * Keeps each map's view for the run in a list searched by exact name. Also saves the checked state
 * of a menu's checkable leaf items to a file of fixed 31-byte records, and applies it again.
 * Leaves walks submenus depth first and skips separators. Saving and reloading both go through
 * Leaves, so the records follow the menu's order.
 */
#include "app/ViewStates.h"

#include "base/Exceptions.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSaveFile>
#include <functional>

namespace {
// A record is one length byte, at most 30 name bytes, then zero padding.
constexpr int RecordSize = 31;

// The items without sub-items of the menu, depth first.
void Leaves(QMenu* menu, const std::function<void(QAction*)>& visit) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        if (QMenu* sub = action->menu())
            Leaves(sub, visit);
        else
            visit(action);
    }
}
} // namespace

void TViewStateList::PutState(const TViewState& state, const QString& name) {
    // A linear search, so a repeated name updates its first entry and never adds a duplicate.
    for (auto& [n, s] : states_)
        if (n == name) {
            s = state;
            return;
        }
    states_.emplace_back(name, state);
}

const TViewState* TViewStateList::FindState(const QString& name) const {
    for (const auto& [n, s] : states_)
        if (n == name) return &s;
    return nullptr;
}

const TViewState* TViewStateList::GetState(int index) const {
    // A negative index, or one at or past Count, gives null and is never used to index the vector.
    return index < 0 || index >= Count() ? nullptr : &states_[std::size_t(index)].second;
}

void SaveMenuChoices(QMenu* menu, const QString& fileName) {
    QByteArray records;
    Leaves(menu, [&records](QAction* action) {
        if (!action->isCheckable() || !action->isChecked()) return;
        // Longer names are cut: a 40-byte Latin-1 name keeps its first 30 bytes, and the length
        // byte says 30.
        const QByteArray name = action->objectName().toLatin1().left(RecordSize - 1);
        QByteArray record(RecordSize, '\0');
        record[0] = char(name.size());
        record.replace(1, name.size(), name);
        records += record;
    });
    // QSaveFile replaces the file only at commit, so a failed write leaves the earlier file as it
    // was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(records) != records.size() || !file.commit())
        throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

void ReloadMenuChoices(QMenu* menu, const QString& fileName) {
    QFile file(fileName);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    QList<QByteArray> names;
    // A trailing piece shorter than a record is ignored: 70 bytes give two records and drop 8.
    for (qsizetype at = 0; at + RecordSize <= bytes.size(); at += RecordSize) {
        // The clamp keeps a bad length byte from reading into the next record.
        const int length = std::min<int>(uchar(bytes[at]), RecordSize - 1);
        names << bytes.mid(at + 1, length);
    }
    Leaves(menu, [&names](QAction* action) {
        // Only the checkable items are settings: a record naming another item runs nothing.
        if (!action->isCheckable()) return;
        // Unchecking first means an item the file does not name ends unchecked.
        action->setChecked(false);
        if (!names.contains(action->objectName().toLatin1())) return;
        action->setChecked(true);
        // Emitting the signal runs the connected handlers with true without toggling the item
        // again.
        emit action->triggered(true);
    });
}
