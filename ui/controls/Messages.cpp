#include "ui/controls/Messages.h"

#include "base/AppInfo.h"
#include "base/DialogSeam.h"
#include "i18n/MessageTable.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget> owner;
std::function<void(InfoLine, const QString&)> infoSink;

void ShowInfoLine(InfoLine line, const QString& text) {
    if (infoSink) infoSink(line, text);
    QCoreApplication::processEvents();
}
} // namespace

void SetMessageOwner(QWidget* window) {
    owner = window;
}
QWidget* MessageOwner() {
    return owner;
}

namespace {
// A box belongs to the window the user works in: closing it leaves that window in front. Without an
// active window (at start, in the background), the main window.
QWidget* BoxOwner() {
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? active : owner.data();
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
