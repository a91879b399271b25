/*
 * Implements the dialog seam for tests: each call appends a DialogRecord to records, then answers
 * from the front of the answers queue. Take removes the front answer only when it holds the type
 * being asked for. Otherwise the queue is left as it is, missingAnswers goes up, and the caller
 * returns a default: false, an empty string or an invalid colour. Tests must therefore queue
 * answers in the same order the code opens its dialogs. ScopedDialogs installs a fresh seam and
 * puts back the previous one when it is destroyed.
 */
#include "ScriptedDialogs.h"

#include <QDialog>
#include <QPrinter>
#include <QWidget>

template <typename T> bool ScriptedDialogs::Take(T& value) {
    // An answer of another kind stays at the front, so it also blocks every later answer.
    if (answers.empty() || !std::holds_alternative<T>(answers.front())) {
        ++missingAnswers;
        return false;
    }
    value = std::get<T>(answers.front());
    answers.pop_front();
    return true;
}

void ScriptedDialogs::Message(QWidget* owner, const QString& caption, const QString& text, Icon icon) {
    // Messages never consume an answer.
    records.push_back({DialogRecord::Message, caption, text, icon, owner ? owner->objectName() : QString()});
}

bool ScriptedDialogs::Question(QWidget* owner, const QString& caption, const QString& text) {
    records.push_back(
        {DialogRecord::Question, caption, text, Icon::Question, owner ? owner->objectName() : QString()});
    bool yes = false;
    // With no bool answer waiting, the question is answered "no".
    Take(yes);
    return yes;
}

int ScriptedDialogs::ExecWindow(QWidget* window) {
    records.push_back({DialogRecord::Window, window->windowTitle(), window->objectName(), Icon::Information});
    WindowScript script;
    // The script is taken before the window is shown, so it can act on the visible window.
    if (!answers.empty() && std::holds_alternative<WindowScript>(answers.front())) {
        script = std::get<WindowScript>(answers.front());
        answers.pop_front();
    }
    window->show();
    int result = QDialog::Rejected;
    if (script)
        result = script(window);
    else
        ++missingAnswers;
    // A dialog's own buttons decide its result.
    if (auto* dialog = qobject_cast<QDialog*>(window)) result = dialog->result();
    if (window->isVisible()) window->hide();
    return result;
}

QString ScriptedDialogs::OpenFile(QWidget*, const QString& caption, const QString&, const QString&) {
    records.push_back({DialogRecord::OpenFile, caption, {}, Icon::Information});
    QString name;
    Take(name);
    return name;
}

QString ScriptedDialogs::SaveFile(QWidget*, const QString& caption, const QString&, const QString&) {
    records.push_back({DialogRecord::SaveFile, caption, {}, Icon::Information});
    QString name;
    Take(name);
    return name;
}

QString ScriptedDialogs::Folder(QWidget*, const QString& caption, const QString&) {
    records.push_back({DialogRecord::Folder, caption, {}, Icon::Information});
    QString name;
    Take(name);
    return name;
}

QColor ScriptedDialogs::Colour(QWidget*, const QColor&) {
    records.push_back({DialogRecord::Colour, {}, {}, Icon::Information});
    QColor colour;
    Take(colour);
    return colour;
}

bool ScriptedDialogs::Print(QWidget* owner, QPrinter& printer) {
    // The text is the printer chosen when the dialog opens.
    records.push_back({DialogRecord::Print,
                       {},
                       printer.printerName(),
                       Icon::Information,
                       owner ? owner->objectName() : QString()});
    // A file name answers "print to this PDF"; false cancels.
    if (!answers.empty() && std::holds_alternative<QString>(answers.front())) {
        // A QString answer turns into PDF output to that file and counts as confirmed.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(std::get<QString>(answers.front()));
        answers.pop_front();
        return true;
    }
    bool ok = false;
    Take(ok);
    return ok;
}

QStringList ScriptedDialogs::Texts() const {
    QStringList texts;
    // Only messages and questions count, since a window's record holds its object name as text.
    for (const DialogRecord& r : records)
        if (r.kind == DialogRecord::Message || r.kind == DialogRecord::Question) texts << r.text;
    return texts;
}

ScopedDialogs::ScopedDialogs() {
    auto seam = std::make_unique<ScriptedDialogs>();
    // The raw pointer is kept before ownership moves to InstallDialogs.
    seam_ = seam.get();
    previous_ = InstallDialogs(std::move(seam));
}

ScopedDialogs::~ScopedDialogs() {
    // The scripted seam comes back from InstallDialogs and is destroyed, so a reference obtained
    // through operator* must not outlive this object.
    InstallDialogs(std::move(previous_));
}
