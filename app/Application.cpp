#include "app/Application.h"

#include "base/AppInfo.h"
#include "base/DialogSeam.h"
#include "base/Exceptions.h"
#include "i18n/MessageTable.h"
#include "ui/controls/Messages.h"

namespace {
UnhandledErrorHandler& Handler() {
    static UnhandledErrorHandler handler;
    return handler;
}
} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(ApplicationTitle);
    setObjectName(ApplicationObjectName);
}

namespace {
struct Preview {
    const void* owner = nullptr;
    TApplication::KeyPreview preview;
};
Preview& ThePreview() {
    static Preview p;
    return p;
}
} // namespace

void TApplication::SetKeyPreview(const void* owner, KeyPreview preview) { ThePreview() = {owner, std::move(preview)}; }

void TApplication::ClearKeyPreview(const void* owner) {
    if (ThePreview().owner == owner) ThePreview() = {};
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        // Here a key is seen once; the handlers below also see it for each parent it passes to.
        if (event->type() == QEvent::KeyPress && ThePreview().preview)
            ThePreview().preview(receiver, static_cast<QKeyEvent*>(event));
        return QApplication::notify(receiver, event);
    } catch (const EDatabaseError& e) {
        // Another desk holding the rows, a lost connection: said in the program's language as what
        // it is, not as a fault of the program.
        if (const QString key = e.UserMessageKey(); !key.isEmpty()) {
            ShowError(Translate(key));
            return false;
        }
        QString kind, message;
        DescribeCurrentException(kind, message);
        HandleUnhandledError(kind, message);
    } catch (...) {
        QString kind, message;
        DescribeCurrentException(kind, message);
        HandleUnhandledError(kind, message);
    }
    return false;
}

void TApplication::SetUnhandledErrorHandler(UnhandledErrorHandler handler) {
    Handler() = std::move(handler);
}

void TApplication::HandleUnhandledError(const QString& kind, const QString& message) {
    if (Handler()) {
        Handler()(kind, message);
        return;
    }
    Dialogs().Message(nullptr, ApplicationTitle, message, DialogSeam::Icon::Error);
}
