/*
 * Holds one process-wide Dialogs object in a function-local static, which starts as a Qt
 * message-box version titled "TOBackUp". CurrentDialogs returns a reference to whichever object is
 * installed. InstallDialogs swaps in a new owner and returns the old one, so a caller can put it
 * back.
 */
#include "backup/BackupDialogs.h"

#include <QMessageBox>

namespace jubackup {

namespace {
class QtDialogs : public Dialogs {
public:
    void Message(QWidget* owner, const QString& text) override {
        QMessageBox::information(owner, QStringLiteral("TOBackUp"), text);
    }
    bool Question(QWidget* owner, const QString& text) override {
        // Only an explicit Yes gives true; any other result of the box gives false.
        return QMessageBox::question(owner, QStringLiteral("TOBackUp"), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
};

std::unique_ptr<Dialogs>& Seam() {
    static std::unique_ptr<Dialogs> seam = std::make_unique<QtDialogs>();
    return seam;
}
} // namespace

Dialogs& CurrentDialogs() {
    return *Seam();
}

std::unique_ptr<Dialogs> InstallDialogs(std::unique_ptr<Dialogs> dialogs) {
    return std::exchange(Seam(), std::move(dialogs));
}

} // namespace jubackup
