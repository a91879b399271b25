// What a person does with the mouse and the keyboard, sent to the window that holds a control at
// the control's position. The window routes each event as it routes real input: a control that
// covers another, a mouse grab, an open pop-up menu or a key taken by the focused widget are part
// of what a test sees.
#pragma once

#include <QPoint>
#include <QString>
#include <initializer_list>
#include <Qt>

class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QTabWidget;
class QWidget;

namespace User {
// The control's centre (or the given point of the control) in its window's coordinates.
QPoint InWindow(const QWidget* control, QPoint at);
QPoint Centre(const QWidget* control);

// Mouse at a point of the control (its centre when at is null).
void Click(QWidget* control, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {},
           QPoint at = QPoint());
void DoubleClick(QWidget* control, QPoint at = QPoint());
void Press(QWidget* control, QPoint at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = {});
void Move(QWidget* control, QPoint at, Qt::KeyboardModifiers modifiers = {});
void Release(QWidget* control, QPoint at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = {});
// One wheel notch (angle delta, 120 a notch) over a point of the control.
void Wheel(QWidget* control, QPoint at, QPoint angleDelta, Qt::KeyboardModifiers modifiers = {});

// A key pressed and released in the window that holds the control: the window's focused widget
// gets it, whatever the control.
void Key(QWidget* inWindow, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
void KeyPress(QWidget* inWindow, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
void KeyRelease(QWidget* inWindow, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
void Type(QWidget* inWindow, const QString& text);

// Opens the combo's list with a click and clicks the row in it.
void Choose(QComboBox* combo, int row);

// Opens the menus of the bar one after another with clicks and clicks the item in the last one.
void ChooseMenu(QMenuBar* bar, const std::initializer_list<QMenu*>& menus, QAction* item);

// Clicks the page's tab in the tab bar.
void ChooseTab(QTabWidget* pages, QWidget* page);

// The widget a real press at the control's point would reach (the top child there).
QWidget* WidgetAt(const QWidget* control, QPoint at = QPoint());
} // namespace User
