#include "UserInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

namespace {
QString NameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The control's window: a person reaches only a control that shows in a window on the screen.
// A hidden window or control fails the test (the event is still sent, and goes where it goes).
QWindow* WindowOf(const QWidget* control) {
    QWidget* window = control->window();
    if (!window->isVisible())
        ADD_FAILURE() << "The window of " << NameOf(control).toStdString() << " ("
                      << NameOf(window).toStdString() << ") is not shown: no person can reach it";
    else if (!control->isVisible())
        ADD_FAILURE() << NameOf(control).toStdString() << " is hidden: no person can reach it";
    if (!window->windowHandle()) window->winId();
    return window->windowHandle();
}

QPoint Point(const QWidget* control, QPoint at) { return at.isNull() ? control->rect().center() : at; }
} // namespace

namespace User {
QPoint InWindow(const QWidget* control, QPoint at) { return control->mapTo(control->window(), Point(control, at)); }

QPoint Centre(const QWidget* control) { return InWindow(control, QPoint()); }

void Click(QWidget* control, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
    QWindow* window = WindowOf(control);
    // A control covered by another at that point gets no click: the one on top does.
    if (control->isVisible() && control->window()->isVisible()) {
        const QWidget* top = WidgetAt(control, at);
        if (top && top != control && !control->isAncestorOf(top) && !top->isAncestorOf(control))
            ADD_FAILURE() << NameOf(control).toStdString() << " is covered by " << NameOf(top).toStdString();
    }
    QTest::mouseClick(window, button, modifiers, InWindow(control, at));
}

void DoubleClick(QWidget* control, QPoint at) {
    QWindow* window = WindowOf(control);
    QTest::mouseDClick(window, Qt::LeftButton, {}, InWindow(control, at));
}

void Press(QWidget* control, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    QWindow* window = WindowOf(control);
    QTest::mousePress(window, button, modifiers, InWindow(control, at));
}

void Move(QWidget* control, QPoint at, Qt::KeyboardModifiers modifiers) {
    QWindow* window = WindowOf(control);
    QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, modifiers, InWindow(control, at));
}

void Release(QWidget* control, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    QWindow* window = WindowOf(control);
    QTest::mouseRelease(window, button, modifiers, InWindow(control, at));
}

void Choose(QComboBox* combo, int row) {
    // An editable combo opens its list from its arrow; the rest of it is for typing.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    Click(combo, Qt::LeftButton, {}, combo->isEditable() && arrow.isValid() ? arrow.center() : QPoint());
    QAbstractItemView* list = combo->view();
    if (!list->isVisible()) return; // nothing to choose from
    const QModelIndex index = list->model()->index(row, combo->modelColumn());
    list->scrollTo(index);
    QWidget* viewport = list->viewport();
    // The middle of the part of the entry that shows (an entry may be wider than a narrow list).
    const QPoint at = list->visualRect(index).intersected(viewport->rect()).center();
    // The pointer goes to the entry, taking the time a hand takes: a release right after the press
    // that opened the list would be taken as the end of that press.
    Move(viewport, at);
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    Press(viewport, at);
    Release(viewport, at);
}

void ChooseMenu(QMenuBar* bar, const std::initializer_list<QMenu*>& menus, QAction* item) {
    QWidget* opener = bar;
    for (QMenu* menu : menus) {
        const QRect at = opener == bar ? bar->actionGeometry(menu->menuAction())
                                       : static_cast<QMenu*>(opener)->actionGeometry(menu->menuAction());
        Click(opener, Qt::LeftButton, {}, at.center());
        if (!menu->isVisible()) (void)QTest::qWaitFor([menu] { return menu->isVisible(); }, 1000);
        opener = menu;
    }
    Click(opener, Qt::LeftButton, {}, static_cast<QMenu*>(opener)->actionGeometry(item).center());
}

void ChooseTab(QTabWidget* pages, QWidget* page) {
    QTabBar* bar = pages->tabBar();
    WindowOf(bar);
    Click(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(page)).center());
}

QWidget* WidgetAt(const QWidget* control, QPoint at) {
    QWidget* window = control->window();
    const QPoint p = InWindow(control, at);
    QWidget* child = window->childAt(p);
    return child ? child : window;
}

void Wheel(QWidget* control, QPoint at, QPoint angleDelta, Qt::KeyboardModifiers modifiers) {
    // Delivered like the window system's wheel event: to the widget under the point, passed on to
    // its parents while none takes it.
    WindowOf(control);
    QWidget* target = WidgetAt(control, at);
    const QPointF global = control->mapToGlobal(QPointF(Point(control, at)));
    QWheelEvent wheel(target->mapFromGlobal(global), global, QPoint(), angleDelta, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel); // sendEvent would take the spontaneity away

    QApplication::processEvents();
}

namespace {
// The text a key types: printable ASCII only (letters in lower case without Shift).
QString TextOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (key < 0x20 || key > 0x7e) return {};
    const QChar c(key);
    return (modifiers & Qt::ShiftModifier) ? QString(c) : QString(c.toLower());
}

void SendKey(QTest::KeyAction action, QWidget* inWindow, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::sendKeyEvent(action, WindowOf(inWindow), key, TextOf(key, modifiers), modifiers);
}
} // namespace

void Key(QWidget* inWindow, Qt::Key key, Qt::KeyboardModifiers modifiers) { SendKey(QTest::Click, inWindow, key, modifiers); }

void KeyPress(QWidget* inWindow, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    SendKey(QTest::Press, inWindow, key, modifiers);
}

void KeyRelease(QWidget* inWindow, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    SendKey(QTest::Release, inWindow, key, modifiers);
}

void Type(QWidget* inWindow, const QString& text) {
    QWindow* window = WindowOf(inWindow);
    // Latin-1 characters: the key code is the upper-case character itself.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, window, Qt::Key(c.toUpper().unicode()), QString(c), {});
}
} // namespace User
