/*
 * Collects every readable text of a window and of all its descendants into a map from "object
 * path.property" to text. DesignTexts walks the window itself plus everything findChildren
 * returns, skips anything inside a calendar and any separator action, and passes each action's or
 * widget's texts to Put under a path built by PathOf. Grids and tab widgets add one entry per
 * column or tab, with "/columnN" or "/tabN" appended to their path. Unnamed objects are keyed by
 * their index among their siblings, so adding or reordering children changes those keys.
 */
#include "DesignTexts.h"

#include "ui/controls/DBGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>

namespace {
// Names, or class names and the place among the siblings for objects without a name.
QString PathOf(const QObject* o, const QObject* root) {
    QStringList names;
    // Walks up from o until root and prepends each name, so the path reads from the top down: an
    // unnamed QLabel that is child 2 of a window named "Main" gives "Main/QLabel#2".
    for (; o && o != root; o = o->parent()) {
        QString name = o->objectName();
        if (name.isEmpty()) {
            name = QString::fromLatin1(o->metaObject()->className());
            // The const_cast is there only because indexOf takes a non-const QObject*.
            if (o->parent()) name += QStringLiteral("#%1").arg(o->parent()->children().indexOf(const_cast<QObject*>(o)));
        }
        names.prepend(name);
    }
    return names.join(u'/');
}

// The calendar's month and day names come from the system's language, not from the window.
bool InsideCalendar(const QObject* o) {
    // The object itself counts as well as each of its ancestors.
    for (; o; o = o->parent())
        if (o->inherits("QCalendarWidget")) return true;
    return false;
}

void Put(QMap<QString, QString>& texts, const QString& path, const char* property, const QString& text) {
    // Blank or whitespace-only texts are dropped, and a later text with the same key would replace
    // an earlier one.
    if (!text.trimmed().isEmpty()) texts.insert(path + u'.' + QString::fromLatin1(property), text);
}
} // namespace

QMap<QString, QString> DesignTexts(QWidget* window) {
    QMap<QString, QString> texts;
    QList<QObject*> all = window->findChildren<QObject*>();
    // findChildren leaves out the window itself, so it is added first to get its own title and
    // hints.
    all.prepend(window);
    for (QObject* o : all) {
        if (InsideCalendar(o)) continue;
        // The window's parent is the root, so every path starts with the window's own name.
        const QString path = PathOf(o, window->parent());
        if (auto* a = qobject_cast<QAction*>(o)) {
            if (a->isSeparator()) continue;
            Put(texts, path, "text", a->text());
            // A tooltip that only repeats the text without its mnemonic "&" is skipped; for
            // example, text "&Save" with tooltip "Save" stores nothing.
            if (a->toolTip() != QString(a->text()).remove(u'&')) Put(texts, path, "toolTip", a->toolTip());
            Put(texts, path, "statusTip", a->statusTip());
            continue;
        }
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        // Only top-level widgets have a title of their own.
        if (w->isWindow()) Put(texts, path, "windowTitle", w->windowTitle());
        Put(texts, path, "toolTip", w->toolTip());
        Put(texts, path, "statusTip", w->statusTip());
        if (auto* l = qobject_cast<QLabel*>(w)) Put(texts, path, "text", l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) Put(texts, path, "text", b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) Put(texts, path, "title", g->title());
        if (auto* e = qobject_cast<QLineEdit*>(w)) Put(texts, path, "placeholderText", e->placeholderText());
        if (auto* m = qobject_cast<QMenu*>(w)) Put(texts, path, "title", m->title());
        // A grid's titles: its fields' names unless the language file gave a column a title.
        if (auto* g = qobject_cast<TDBGrid*>(w))
            for (std::size_t i = 0; i < g->GridColumns().size(); ++i) {
                const TGridColumn& column = g->GridColumns()[i];
                // Hidden titles store nothing, but i still counts them, so the paths keep each
                // column's real position.
                if (column.titleShown)
                    Put(texts, path + QStringLiteral("/column%1").arg(i), "title",
                        column.title.isEmpty() ? column.field : column.title);
            }
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) Put(texts, path + QStringLiteral("/tab%1").arg(i), "text", t->tabText(i));
    }
    return texts;
}
