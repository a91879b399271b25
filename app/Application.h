// The application object. Every exception that leaves an event handler is caught here and handed
// to the unhandled-error handler (the error window) instead of ending the program.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <functional>

using UnhandledErrorHandler = std::function<void(const QString& kind, const QString& message)>;

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Installed by the error window; without one, errors show in a plain error box.
    static void SetUnhandledErrorHandler(UnhandledErrorHandler handler);
    static void HandleUnhandledError(const QString& kind, const QString& message);

    // Sees every key press once, before the control it goes to (the main window's key preview).
    using KeyPreview = std::function<void(QObject* receiver, QKeyEvent* event)>;
    static void SetKeyPreview(const void* owner, KeyPreview preview);
    static void ClearKeyPreview(const void* owner);
};
