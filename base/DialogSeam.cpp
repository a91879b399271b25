/*
 * Owns the process-wide DialogSeam and implements its Qt version. InstallDialogs puts a fresh
 * QtDialogSeam in place of a null argument, so Dialogs() always dereferences a live object. Each
 * Qt method sets its button texts, and any title left empty, through BuiltInString, so an open
 * language file changes them.
 */
#include "base/DialogSeam.h"

#include "base/BuiltInStrings.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

namespace {
std::unique_ptr<DialogSeam>& Current() {
    static std::unique_ptr<DialogSeam> seam = std::make_unique<QtDialogSeam>();
    return seam;
}

// Information, and any value not listed, falls through to the Information icon.
QMessageBox::Icon BoxIcon(DialogSeam::Icon icon) {
    switch (icon) {
    case DialogSeam::Icon::Error:
        return QMessageBox::Critical;
    case DialogSeam::Icon::Warning:
        return QMessageBox::Warning;
    case DialogSeam::Icon::Question:
        return QMessageBox::Question;
    case DialogSeam::Icon::Information:
        break;
    }
    return QMessageBox::Information;
}
} // namespace

DialogSeam& Dialogs() {
    return *Current();
}

std::unique_ptr<DialogSeam> InstallDialogs(std::unique_ptr<DialogSeam> seam) {
    // The old seam is moved out before the new one is stored, so the caller receives it intact.
    std::unique_ptr<DialogSeam> previous = std::move(Current());
    Current() = seam ? std::move(seam) : std::make_unique<QtDialogSeam>();
    return previous;
}

void QtDialogSeam::Message(QWidget* owner, const QString& caption, const QString& text, Icon icon) {
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, owner);
    box.button(QMessageBox::Ok)->setText(BuiltInString(SMsgDlgOK));
    box.exec();
}

bool QtDialogSeam::Question(QWidget* owner, const QString& caption, const QString& text) {
    // A plain question: no icon, Yes and No.
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, owner);
    box.button(QMessageBox::Yes)->setText(BuiltInString(SMsgDlgYes));
    box.button(QMessageBox::No)->setText(BuiltInString(SMsgDlgNo));
    return box.exec() == QMessageBox::Yes;
}

int QtDialogSeam::ExecWindow(QWidget* window) {
    // A QDialog runs its own loop and returns its result. Any other widget is only shown
    // application-modal, and the call returns Accepted at once without waiting for it to close.
    if (auto* dialog = qobject_cast<QDialog*>(window)) return dialog->exec();
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    return QDialog::Accepted;
}

QString QtDialogSeam::OpenFile(QWidget* owner, const QString& caption, const QString& folder,
                               const QString& filter) {
    // An empty caption means the built-in title, e.g. "Open" unless a language file replaces it.
    return QFileDialog::getOpenFileName(owner, caption.isEmpty() ? BuiltInString(SOpenDialogTitle) : caption, folder, filter);
}

QString QtDialogSeam::SaveFile(QWidget* owner, const QString& caption, const QString& folder,
                               const QString& filter) {
    return QFileDialog::getSaveFileName(owner, caption.isEmpty() ? BuiltInString(SSaveDialogTitle) : caption, folder, filter);
}

QString QtDialogSeam::Folder(QWidget* owner, const QString& caption, const QString& folder) {
    return QFileDialog::getExistingDirectory(owner, caption.isEmpty() ? BuiltInString(SSelectFolderTitle) : caption, folder);
}

QColor QtDialogSeam::Colour(QWidget* owner, const QColor& initial) {
    // The colour dialog always takes the built-in title; there is no caption parameter.
    return QColorDialog::getColor(initial, owner, BuiltInString(SColorDialogTitle));
}

bool QtDialogSeam::Print(QWidget* owner, QPrinter& printer) {
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(BuiltInString(SPrintDialogTitle));
    return dialog.exec() == QDialog::Accepted;
}
