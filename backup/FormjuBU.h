// juBackUp's window ("TO BackUp - <folder>"): BackUp, Restore Latest and Exit on the "Actions" page,
// the history of the archives on the "History" page. Messages and the restore question go through
// its own small dialog seam (BackupDialogs.h), so that tests can answer them.
#pragma once

#include "backup/FolderLock.h"

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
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
    QProgressBar* ProgressBar1; // shown while the work goes on
    QPlainTextEdit* Memo1;

    // The time the archives are named after (tests fix it).
    std::function<QDateTime()> Now;

    // The Tontora that started juBackUp from its menu (0 for none): asked, it hands the folder over
    // (closes its database and ends), and is started again afterwards.
    qint64 HandoverProcess = 0;
    // How long Tontora is waited for to close.
    int HandoverWait = 60000;
    // Starts Tontora again in the folder; its process, 0 when it did not start (tests replace it).
    std::function<qint64()> StartTontora;
    // Made with "/hide": messages go to the error output, questions are not asked.
    bool Hidden = false;

    enum class Outcome { Done, Failed, SomeFilesLeftOut };
    Outcome BackUp();
    void RestoreLatest();

private:
    // The folder's lock for the work: free, or handed over by the Tontora that started juBackUp
    // (handedOver then set). False, with the reason said, when the folder cannot be had.
    bool TakeFolder(bool forRestore, bool* handedOver);
    void Say(const QString& text);
    void ShowProgress(double done);
    void SetWorking(bool working);
    void StartTontoraAgain();

    QString folder_;
    TFolderLock lock_;
};

// The command line: exactly "/hide" makes one backup and ends.
bool HideRequested(const QStringList& arguments);

} // namespace jubackup
