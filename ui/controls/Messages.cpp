#include "ui/controls/Messages.h"

#include "base/AppInfo.h"
#include "base/DialogSeam.h"
#include "i18n/MessageTable.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace {
QPointer<QWidget> owner;
std::function<void(InfoLine, const QString&)> infoSink;

void ShowInfoLine(InfoLine line, const QString& text) {
    if (infoSink) infoSink(line, text);
    QCoreApplication::processEvents();
}
} // namespace

namespace {
// The windows the user worked in, the latest first. A dialog that just closed (a file dialog, say)
// leaves no active window until the desktop gives its window the focus back: the box then belongs
// to the latest of them still open.
std::vector<QPointer<QWidget>> worked;

void FollowActiveWindows() {
    static bool following = false;
    if (following || !qApp) return;
    following = true;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* window) {
        if (!window) return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->windowHandle() != window) continue;
            std::erase_if(worked, [w](const QPointer<QWidget>& p) { return !p || p == w; });
            worked.insert(worked.begin(), w);
            if (worked.size() > 8) worked.pop_back();
            return;
        }
    });
}
} // namespace

void SetMessageOwner(QWidget* window) {
    owner = window;
    FollowActiveWindows();
}
QWidget* MessageOwner() {
    return owner;
}

namespace {
// A box belongs to the window the user works in: closing it leaves that window in front. Without an
// active window (at start, in the background), the main window.
QWidget* BoxOwner() {
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible()) return active;
    for (const QPointer<QWidget>& w : worked)
        if (w && w->isVisible()) return w;
    return owner.data();
}
} // namespace

void ShowMessage(const QString& text) {
    Dialogs().Message(BoxOwner(), ApplicationTitle, text, DialogSeam::Icon::Information);
}

void ShowError(const QString& text) {
    Dialogs().Message(BoxOwner(), Translate(QStringLiteral("Oijoi!")), text, DialogSeam::Icon::Error);
}

bool AskYesNo(const QString& text) {
    return Dialogs().Question(BoxOwner(), ApplicationTitle, text);
}

void SetInfoLineSink(std::function<void(InfoLine, const QString&)> sink) {
    infoSink = std::move(sink);
}
void ShowLoadingMessage(const QString& text) {
    ShowInfoLine(InfoLine::Loading, text);
}
void ShowDistance(const QString& text) {
    ShowInfoLine(InfoLine::Distance, text);
}
void ShowArea(const QString& text) {
    ShowInfoLine(InfoLine::Area, text);
}
