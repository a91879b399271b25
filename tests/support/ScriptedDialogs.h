// The dialog seam for tests: records every message and dialog, answers from a queue.
#pragma once

#include "QtPrinters.h"
#include "base/DialogSeam.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <variant>
#include <vector>

struct DialogRecord {
    enum Kind { Message, Question, Window, OpenFile, SaveFile, Folder, Colour, Print } kind;
    QString caption;
    QString text; // message text, or the window's object name
    DialogSeam::Icon icon = DialogSeam::Icon::Information;
    QString owner = {}; // the object name of the window the box belongs to
};

class ScriptedDialogs : public DialogSeam {
public:
    // A scripted window: runs while the window is shown and returns its result code.
    using WindowScript = std::function<int(QWidget*)>;
    using Answer = std::variant<bool, QString, QColor, WindowScript>;

    std::vector<DialogRecord> records;
    std::deque<Answer> answers;
    int missingAnswers = 0; // dialogs that found no answer of their kind in the queue

    void Message(QWidget* owner, const QString& caption, const QString& text, Icon icon) override;
    bool Question(QWidget* owner, const QString& caption, const QString& text) override;
    int ExecWindow(QWidget* window) override;
    QString OpenFile(QWidget* owner, const QString& caption, const QString& folder,
                     const QString& filter) override;
    QString SaveFile(QWidget* owner, const QString& caption, const QString& folder,
                     const QString& filter) override;
    QString Folder(QWidget* owner, const QString& caption, const QString& folder) override;
    QColor Colour(QWidget* owner, const QColor& initial) override;
    bool Print(QWidget* owner, QPrinter& printer) override;

    // The texts of the recorded messages (message boxes and questions), in order.
    QStringList Texts() const;

private:
    template <typename T> bool Take(T& value);
};

// Installs a scripted seam for the lifetime of the object and puts the previous one back after.
class ScopedDialogs {
public:
    ScopedDialogs();
    ~ScopedDialogs();
    ScriptedDialogs& operator*() { return *seam_; }
    ScriptedDialogs* operator->() { return seam_; }

private:
    ScriptedDialogs* seam_;
    std::unique_ptr<DialogSeam> previous_;
};
