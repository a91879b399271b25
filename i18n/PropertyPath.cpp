/*
 * Sets one text of a window from a language-file path of the form "component-property", where the
 * property is a chain of dot-separated elements such as "Items(2)" or "Columns<1>.Title.Caption".
 * ApplyPropertyPath cuts the component name at the first dash and looks it up in the window. It
 * parses the elements with ParseElement and lets leading plain elements retarget to other
 * components of the same window. It then hands the remaining shape to SetTextProperty,
 * SetListLine, SetColumnTitle or SetPanelText. Each setter writes only when the current text
 * differs, and its result says whether the target and index were understood, not whether anything
 * changed.
 */
#include "i18n/PropertyPath.h"

#include "i18n/ValueListEditor.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QWidget>
#include <QRegularExpression>
#include <functional>

namespace {
// One dot-separated part of a property path; index stays -1 when the part has no bracket.
struct Element {
    QString name;
    enum Bracket { None, Angle, Round } bracket = None;
    int index = -1;
};

// "Name", "Name<3>" or "Name(3)"; false for anything else.
bool ParseElement(const QString& text, Element& element) {
    // The first '<' or '(' opens the index, and the matching closer must be the last character.
    // "Items(2)" has open 5 and size 8, so mid(6, 1) is "2". "(2)", "A<2)", "A<>" and "A(-1)" all
    // fail.
    const int open = int(text.indexOf(QRegularExpression(QStringLiteral("[<(]"))));
    if (open < 0) {
        element.name = text;
        // A part without brackets is its whole text; an empty part, as in "a..b", fails.
        return !text.isEmpty();
    }
    const QChar close = text[open] == u'<' ? u'>' : u')';
    if (!text.endsWith(close) || open == 0) return false;
    bool ok = false;
    element.index = text.mid(open + 1, text.size() - open - 2).toInt(&ok);
    if (!ok || element.index < 0) return false;
    element.name = text.left(open);
    element.bracket = close == u'>' ? Element::Angle : Element::Round;
    return true;
}

// Every property keyword is matched through this, so "caption" and "CAPTION" both select Caption.
bool Is(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Searches the window itself and then every descendant object, not only widgets, so actions and
// menus are found too. Names compare without case, and the first match in findChildren order wins
// when names repeat.
QObject* FindComponent(QWidget* window, const QString& name) {
    if (window->objectName().compare(name, Qt::CaseInsensitive) == 0) return window;
    const auto all = window->findChildren<QObject*>();
    for (QObject* o : all)
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0) return o;
    return nullptr;
}

// The tab widget whose page the widget is, if any.
QTabWidget* TabOf(QWidget* page) {
    // A QTabWidget parents its pages to an inner QStackedWidget, so a page's grandparent is the
    // tab widget. A stacked widget outside a tab widget gives null.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// Returns true even when nothing is written: a known property counts as applied when it already
// holds the text, and equal text never reaches the setter.
template <typename Get, typename Set> bool SetIfDifferent(const QString& text, Get get, Set set) {
    if (get() != text) set(text);
    return true;
}

// Caption, Hint and Text of one component.
bool SetTextProperty(QObject* o, const QString& property, const QString& text) {
    // A hint on an action or menu item sets its status tip every time and its tooltip only when it
    // differs. Any other widget gets a tooltip, and a non-widget object fails.
    if (Is(property, "Hint")) {
        // A submenu's hint is its item's: shown where the item is hovered.
        if (auto* m = qobject_cast<QMenu*>(o)) o = m->menuAction();
        if (auto* a = qobject_cast<QAction*>(o)) {
            a->setStatusTip(text);
            return SetIfDifferent(text, [a] { return a->toolTip(); }, [a](const QString& t) { a->setToolTip(t); });
        }
        if (auto* w = qobject_cast<QWidget*>(o))
            return SetIfDifferent(text, [w] { return w->toolTip(); }, [w](const QString& t) { w->setToolTip(t); });
        return false;
    }
    // Caption and Text share the setters of actions, menus, buttons, labels and group boxes. QMenu
    // is tested before the generic widget branch, so a menu gets its title rather than a window
    // title.
    const bool caption = Is(property, "Caption");
    if (!caption && !Is(property, "Text")) return false;
    if (auto* a = qobject_cast<QAction*>(o))
        return SetIfDifferent(text, [a] { return a->text(); }, [a](const QString& t) { a->setText(t); });
    if (auto* m = qobject_cast<QMenu*>(o))
        return SetIfDifferent(text, [m] { return m->title(); }, [m](const QString& t) { m->setTitle(t); });
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return SetIfDifferent(text, [b] { return b->text(); }, [b](const QString& t) { b->setText(t); });
    if (auto* l = qobject_cast<QLabel*>(o))
        return SetIfDifferent(text, [l] { return l->text(); }, [l](const QString& t) { l->setText(t); });
    if (auto* g = qobject_cast<QGroupBox*>(o))
        return SetIfDifferent(text, [g] { return g->title(); }, [g](const QString& t) { g->setTitle(t); });
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    // A Caption on any other widget is its tab's text when it is a tab page, else the title of a
    // top-level window; any other widget fails.
    if (caption) {
        if (QTabWidget* tabs = TabOf(w)) {
            // The index is taken once and captured by value in both lambdas.
            const int i = tabs->indexOf(w);
            return SetIfDifferent(text, [=] { return tabs->tabText(i); }, [=](const QString& t) { tabs->setTabText(i, t); });
        }
        if (w->isWindow())
            return SetIfDifferent(text, [w] { return w->windowTitle(); }, [w](const QString& t) { w->setWindowTitle(t); });
        return false;
    }
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return SetIfDifferent(text, [e] { return e->text(); }, [e](const QString& t) { e->setText(t); });
    if (auto* e = qobject_cast<QTextEdit*>(o))
        return SetIfDifferent(text, [e] { return e->toPlainText(); }, [e](const QString& t) { e->setPlainText(t); });
    if (auto* e = qobject_cast<QPlainTextEdit*>(o))
        return SetIfDifferent(text, [e] { return e->toPlainText(); }, [e](const QString& t) { e->setPlainText(t); });
    // setCurrentText on a non-editable combo box only selects an item with that text; on an
    // editable one it sets the edit text.
    if (auto* c = qobject_cast<QComboBox*>(o))
        return SetIfDifferent(text, [c] { return c->currentText(); }, [c](const QString& t) { c->setCurrentText(t); });
    return false;
}

// Line n of a string-list property (Items, Lines, Strings, Tabs); false when there is no such list
// or line. A line is replaced only when it differs.
bool SetListLine(QObject* o, const QString& list, int n, const QString& text) {
    // Checks n against the list's length before any getter runs, so the getters may index without
    // a check. An in-range line returns true even when unchanged.
    auto line = [&](int count, auto get, auto set) {
        if (n < 0 || n >= count) return false;
        if (get() != text) set();
        return true;
    };
    // Strings applies only to TValueListEditor, whose SetLine also skips an unchanged line.
    if (Is(list, "Strings"))
        if (auto* v = qobject_cast<TValueListEditor*>(o))
            return line(int(v->Strings().size()), [&] { return v->Strings()[n]; }, [&] { v->SetLine(n, text); });
    if (Is(list, "Items")) {
        if (auto* c = qobject_cast<QComboBox*>(o))
            return line(c->count(), [&] { return c->itemText(n); }, [&] { c->setItemText(n, text); });
        if (auto* l = qobject_cast<QListWidget*>(o))
            return line(l->count(), [&] { return l->item(n)->text(); }, [&] { l->item(n)->setText(text); });
    }
    // Lines treats a text editor's plain text as lines split at '\n'. Replacing one line re-joins
    // them and rewrites the whole text: "a\nb" with Lines(1) set to "c" becomes "a\nc".
    if (Is(list, "Lines")) {
        QString content;
        std::function<void(const QString&)> store;
        if (auto* e = qobject_cast<QTextEdit*>(o)) {
            content = e->toPlainText();
            store = [e](const QString& t) { e->setPlainText(t); };
        } else if (auto* e = qobject_cast<QPlainTextEdit*>(o)) {
            content = e->toPlainText();
            store = [e](const QString& t) { e->setPlainText(t); };
        } else {
            return false;
        }
        // An empty editor has no lines at all rather than one empty line, so Lines(0) on it fails.
        QStringList lines = content.isEmpty() ? QStringList() : content.split(u'\n');
        return line(int(lines.size()), [&] { return lines[n]; }, [&] {
            lines[n] = text;
            store(lines.join(u'\n'));
        });
    }
    if (Is(list, "Tabs")) {
        if (auto* t = qobject_cast<QTabWidget*>(o))
            return line(t->count(), [&] { return t->tabText(n); }, [&] { t->setTabText(n, text); });
        if (auto* t = qobject_cast<QTabBar*>(o))
            return line(t->count(), [&] { return t->tabText(n); }, [&] { t->setTabText(n, text); });
    }
    return false;
}

// These names take a line index; ApplyPropertyPath uses this to stop its component walk and to
// choose SetListLine.
bool IsListProperty(const QString& name) {
    return Is(name, "Items") || Is(name, "Lines") || Is(name, "Strings") || Is(name, "Tabs");
}

// Column n's title of a grid: a table widget's header, or a grid of ours that takes titles.
bool SetColumnTitle(QObject* o, int n, const QString& text) {
    // A QTableWidget, TValueListEditor included, takes this branch. A column at or past the column
    // count fails, and a missing header item is created so that it can take the title.
    if (auto* t = qobject_cast<QTableWidget*>(o)) {
        if (n >= t->columnCount()) return false;
        QTableWidgetItem* item = t->horizontalHeaderItem(n);
        if (!item) t->setHorizontalHeaderItem(n, item = new QTableWidgetItem);
        if (item->text() != text) item->setText(text);
        return true;
    }
    bool done = false;
    // Any other object must expose an invokable "SetColumnTitle(int,QString)" through its
    // meta-object. Its bool result is returned, and an object without that method gives false.
    if (o->metaObject()->indexOfMethod("SetColumnTitle(int,QString)") >= 0)
        QMetaObject::invokeMethod(o, "SetColumnTitle", Qt::DirectConnection, Q_RETURN_ARG(bool, done), Q_ARG(int, n),
                                  Q_ARG(QString, text));
    return done;
}

// Panel n of a status bar: its n-th label.
bool SetPanelText(QObject* o, int n, const QString& text) {
    // Panels are the status bar's direct QLabel children, in findChildren order. Labels nested
    // deeper are not counted, and an index past the last panel fails.
    auto* bar = qobject_cast<QStatusBar*>(o);
    if (!bar) return false;
    const auto panels = bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    if (n >= panels.size()) return false;
    if (panels[n]->text() != text) panels[n]->setText(text);
    return true;
}
} // namespace

// For "main-menuTiedosto.Caption" the dash is at 4, so the component is "main" and the property
// "menuTiedosto.Caption". A path with no dash, or one starting with '-', fails. Whatever follows a
// second dash is dropped: "Form1-Caption-x" sets Caption.
bool ApplyPropertyPath(QWidget* window, const QString& path, const QString& text) {
    if (!window) return false;
    const int dash = int(path.indexOf(u'-'));
    if (dash <= 0) return false;
    QString property = path.mid(dash + 1);
    const int end = int(property.indexOf(u'-'));
    if (end >= 0) property.truncate(end);
    QObject* target = FindComponent(window, path.left(dash));
    if (!target || property.isEmpty()) return false;

    std::vector<Element> elements;
    // Every element must parse, or the whole path fails before anything is set.
    for (const QString& part : property.split(u'.')) {
        Element e;
        if (!ParseElement(part, e)) return false;
        elements.push_back(e);
    }
    // A form's components are properties of it too: "main-menuTiedosto.Caption".
    while (elements.size() > 1 && elements[0].bracket == Element::None && !IsListProperty(elements[0].name)) {
        QObject* component = FindComponent(window, elements[0].name);
        if (!component || component == target) break;
        target = component;
        elements.erase(elements.begin());
    }
    const Element& first = elements[0];
    const size_t count = elements.size();
    // Name, Name(n), List.Strings(n)
    if (IsListProperty(first.name)) {
        if (first.bracket == Element::Round && count == 1) return SetListLine(target, first.name, first.index, text);
        if (first.bracket == Element::None && count == 2 && elements[1].bracket == Element::Round)
            return SetListLine(target, first.name, elements[1].index, text);
        return false;
    }
    // A single plain element is Caption, Hint or Text.
    if (count == 1 && first.bracket == Element::None) return SetTextProperty(target, first.name, text);
    // Columns<n>.Title.Caption
    if (Is(first.name, "Columns") && first.bracket == Element::Angle && count == 3 && Is(elements[1].name, "Title") &&
        elements[1].bracket == Element::None && Is(elements[2].name, "Caption") && elements[2].bracket == Element::None)
        return SetColumnTitle(target, first.index, text);
    // Panels<n>.Text
    if (Is(first.name, "Panels") && first.bracket == Element::Angle && count == 2 && Is(elements[1].name, "Text") &&
        elements[1].bracket == Element::None)
        return SetPanelText(target, first.index, text);
    return false;
}
