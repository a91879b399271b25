// juBackUp's window ("TO BackUp - <folder>"): BackUp, Restore Latest and Exit on the "Actions" page,
// the history of the archives on the "History" page. Messages and the restore question go through
// its own small dialog seam (BackupDialogs.h), so that tests can answer them.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace jubackup {

class TFormjuBU : public QWidget {
    Q_OBJECT
public:
    // Works in the folder (the program folder beside which juBackUp lies).
    explicit TFormjuBU(const QString& folder);

    // The folder was named by Tontora itself (an installed Tontora keeps its programs elsewhere):
    // it is the program folder without the check for the program beside it.
    bool NamedByProgram = false;

    QTabWidget* AdvToolBarPager1;
    QPushButton* AdvGlowButton1; // BackUp
    QPushButton* AdvGlowButton2; // Restore Latest
    QPushButton* AdvGlowButton3; // Exit
    QLabel* Label1;
    QPlainTextEdit* Memo1;

    // The time the archives are named after (tests fix it).
    std::function<QDateTime()> Now;

    void BackUp();
    void RestoreLatest();

private:
    QString folder_;
};

// The command line: exactly "/hide" makes one backup and ends.
bool HideRequested(const QStringList& arguments);

} // namespace jubackup
