// Every message box, question and file, folder, colour or print dialog goes through this seam.
// The program installs the Qt one; tests install a scripted one that records and answers.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;
class QPrinter;

class DialogSeam {
public:
    enum class Icon { Information, Error, Warning, Question };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~DialogSeam() = default;

    // A modal box with one OK button.
    virtual void Message(QWidget* owner, const QString& caption, const QString& text, Icon icon) = 0;
    // A modal Yes/No question; true for Yes.
    virtual bool Question(QWidget* owner, const QString& caption, const QString& text) = 0;
    // A modal window of the program itself (login, map details and the like); returns its result code.
    virtual int ExecWindow(QWidget* window) = 0;
    // File dialogs return an empty text when cancelled.
    virtual QString OpenFile(QWidget* owner, const QString& caption, const QString& folder,
                             const QString& filter) = 0;
    virtual QString SaveFile(QWidget* owner, const QString& caption, const QString& folder,
                             const QString& filter) = 0;
    virtual QString Folder(QWidget* owner, const QString& caption, const QString& folder) = 0;
    // An invalid colour when cancelled.
    virtual QColor Colour(QWidget* owner, const QColor& initial) = 0;
    // Shows the print dialog for the printer; false when cancelled.
    virtual bool Print(QWidget* owner, QPrinter& printer) = 0;
};

// The seam in force. Never null: the Qt dialogs until another is installed.
DialogSeam& Dialogs();
// Installs a seam (the previous one is returned so a test can put it back).
std::unique_ptr<DialogSeam> InstallDialogs(std::unique_ptr<DialogSeam> seam);

// The seam that shows real Qt dialogs.
class QtDialogSeam : public DialogSeam {
public:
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
};
