// juBackUp's own dialog seam: its messages and its one question. The program installs Qt's message
// boxes; tests install their own to record and answer.
#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace jubackup {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void Message(QWidget* owner, const QString& text) = 0;
    virtual bool Question(QWidget* owner, const QString& text) = 0;
};
// The seam in force (Qt's message boxes until another is installed); the previous one is returned.
Dialogs& CurrentDialogs();
std::unique_ptr<Dialogs> InstallDialogs(std::unique_ptr<Dialogs> dialogs);

} // namespace jubackup
