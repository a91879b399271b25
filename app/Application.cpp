#include "app/Application.h"

#include "base/AppInfo.h"
#include "base/DialogSeam.h"
#include "base/Exceptions.h"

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

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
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
