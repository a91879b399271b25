/*
 * Drives the backup window. The constructor builds an Actions page with three buttons, a status
 * label and a hidden progress bar, plus a read-only History page filled from the history file.
 * While the folder is free, it first undoes any interrupted restore. BackUp and RestoreLatest each
 * gain the folder through TakeFolder, which either takes the free lock or asks the starting
 * process to close and waits for its lock to drop. Each then runs Pack or Restore with progress,
 * releases the lock, records the archive in the history and, after a handover, starts that process
 * again.
 */
#include "backup/FormjuBU.h"

#include "backup/BackupCore.h"
#include "backup/BackupDialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <signal.h>

namespace jubackup {

namespace {
// Shows the wait cursor for its lifetime; the scopes in BackUp and RestoreLatest end it before any
// message appears.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};
} // namespace

bool HideRequested(const QStringList& arguments) {
    // Only an argument list of exactly two entries with "/hide" second counts; "/hide" alongside
    // any other argument opens the window instead.
    return arguments.size() == 2 && arguments.at(1) == QLatin1String("/hide");
}

// lock_ is built from folder_, so folder_ must stay declared before lock_ in the class for it to
// be set first.
TFormjuBU::TFormjuBU(const QString& folder) : folder_(QDir(folder).absolutePath()), lock_(folder_) {
    setObjectName(QStringLiteral("FormjuBU"));
    setWindowTitle(QStringLiteral("TO BackUp - ") + QDir::toNativeSeparators(folder_));
    resize(253, 232);
    Now = [] { return QDateTime::currentDateTime(); };
    AdvToolBarPager1 = new QTabWidget(this);
    AdvToolBarPager1->setObjectName(QStringLiteral("AdvToolBarPager1"));
    auto* actions = new QWidget;
    auto* grid = new QVBoxLayout(actions);
    auto button = [actions, grid](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, actions);
        b->setObjectName(QString::fromLatin1(name));
        grid->addWidget(b);
        return b;
    };
    AdvGlowButton1 = button("AdvGlowButton1", QStringLiteral("BackUp"));
    AdvGlowButton2 = button("AdvGlowButton2", QStringLiteral("Restore Latest"));
    AdvGlowButton3 = button("AdvGlowButton3", QStringLiteral("Exit"));
    Label1 = new QLabel(actions);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    grid->addWidget(Label1);
    ProgressBar1 = new QProgressBar(actions);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range of 1000 lets ShowProgress map a fraction to tenths of a percent, e.g. 0.4567
    // becomes 456.
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->hide();
    grid->addWidget(ProgressBar1);
    grid->addStretch(1);
    // Memo1 and actions are created without a parent; addTab later hands them to the tab widget.
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A missing or unreadable history file leaves the History page empty.
    QFile history(QDir(folder_).filePath(QString::fromLatin1(HistoryFile)));
    if (history.open(QIODevice::ReadOnly | QIODevice::Text))
        Memo1->setPlainText(QString::fromLocal8Bit(history.readAll()));
    AdvToolBarPager1->addTab(actions, QStringLiteral("Actions"));
    AdvToolBarPager1->addTab(Memo1, QStringLiteral("History"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AdvToolBarPager1);
    connect(AdvGlowButton1, &QPushButton::clicked, this, &TFormjuBU::BackUp);
    connect(AdvGlowButton2, &QPushButton::clicked, this, &TFormjuBU::RestoreLatest);
    connect(AdvGlowButton3, &QPushButton::clicked, this, &QWidget::close);
    StartTontora = [this] {
        // The Tontora that closed for the work, or the one beside juBackUp.
        QString program = qEnvironmentVariable("TONTORA_EXECUTABLE");
        // The environment variable is used only when it names an executable file; otherwise a
        // program named Tontora beside this executable is started.
        if (program.isEmpty() || !QFileInfo(program).isExecutable())
            program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Tontora"));
        QProcess tontora;
        tontora.setProgram(program);
        tontora.setWorkingDirectory(folder_);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // These two variables are removed so that the started process does not inherit them from
        // this process's environment.
        for (const char* name : {"TONTORA_HANDOVER_PID", "TONTORA_PREDECESSOR"})
            environment.remove(QString::fromLatin1(name));
        tontora.setProcessEnvironment(environment);
        qint64 pid = 0;
        // A pid of 0 tells StartTontoraAgain that the start failed.
        return tontora.startDetached(&pid) ? pid : 0;
    };
    // A restore cut short earlier is undone before anything else, when the folder is free.
    if (lock_.Take()) {
        RecoverInterruptedRestore(folder_);
        lock_.Release();
    }
}

void TFormjuBU::Say(const QString& text) {
    if (Hidden)
        std::fprintf(stderr, "juBackUp: %s\n", qPrintable(text));
    else
        CurrentDialogs().Message(this, text);
}

void TFormjuBU::ShowProgress(double done) {
    ProgressBar1->setValue(int(done * 1000));
    // The window stays painted; the buttons wait until the work is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormjuBU::SetWorking(bool working) {
    // All three buttons, Exit included, are disabled during the work, and the progress bar is
    // reset to 0 both on entering and on leaving.
    for (QPushButton* b : {AdvGlowButton1, AdvGlowButton2, AdvGlowButton3})
        b->setEnabled(!working);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(working);
}

bool TFormjuBU::TakeFolder(bool forRestore, bool* handedOver) {
    *handedOver = false;
    if (lock_.Take()) {
        // Gaining the lock is also when a restore cut short since the constructor ran is undone.
        RecoverInterruptedRestore(folder_);
        return true;
    }
    const TFolderLock::Holder holder = lock_.LastHolder();
    // Only the Tontora that started juBackUp is asked to hand the folder over.
    const bool starter = HandoverProcess > 0 && holder.pid == HandoverProcess &&
                         holder.program == QLatin1String("Tontora") && ::kill(pid_t(HandoverProcess), 0) == 0;
    // Hidden runs never ask for a handover. The message blames another juBackUp or Tontora, judged
    // only by the first word of the lock file.
    if (!starter || Hidden) {
        Say(holder.program == QLatin1String("juBackUp")
                ? QStringLiteral(
                      "Another juBackUp is working on this folder. Try again when it has finished.")
                : QStringLiteral("The program folder is in use by Tontora. Close Tontora first."));
        return false;
    }
    if (!CurrentDialogs().Question(
            this, forRestore
                      ? QStringLiteral("Tontora closes for the restore. You can start it again afterwards. "
                                       "Continue?")
                      : QStringLiteral("Tontora closes while the backup is made and starts again afterwards. "
                                       "Continue?")))
        return false;
    Label1->setText(QStringLiteral("Waiting for Tontora to close..."));
    ::kill(pid_t(HandoverProcess), SIGUSR1);
    // After SIGUSR1 the lock is polled in 100 ms tries, keeping the window painted between them,
    // until it is taken or HandoverWait ms (60000 by default) have passed.
    QElapsedTimer waited;
    waited.start();
    while (!lock_.Take(100)) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (waited.elapsed() > HandoverWait) {
            Label1->clear();
            Say(QStringLiteral("Tontora did not close. Nothing was done."));
            return false;
        }
    }
    *handedOver = true;
    // The handed-over folder may also hold an interrupted restore, so it is checked here as well.
    RecoverInterruptedRestore(folder_);
    return true;
}

TFormjuBU::Outcome TFormjuBU::BackUp() {
    // The archive name is fixed from Now before any check or wait.
    const QString name = ArchiveName(Now());
    const QDir folder(folder_);
    // Unless the folder came from the environment, it must contain a file named Tontora; any other
    // folder is refused.
    if (!NamedByProgram && !QFileInfo(folder.filePath(QStringLiteral("Tontora"))).isFile()) {
        Say(QStringLiteral("Error - File not found Tontora.exe, run backup in correct folder.."));
        return Outcome::Failed;
    }
    bool handedOver = false;
    if (!TakeFolder(false, &handedOver)) return Outcome::Failed;
    PackResult packed;
    {
        const BusyCursor busy;
        SetWorking(true);
        Label1->setText(QStringLiteral("Copying..."));
        // repaint draws the label at once, before Pack blocks.
        Label1->repaint();
        folder.mkpath(QStringLiteral("backups"));
        packed = Pack(folder_, folder.filePath(QStringLiteral("backups/") + name),
                      [this](double done) { ShowProgress(done); });
        lock_.Release(); // before Tontora starts again
        SetWorking(false);
    }
    Outcome outcome = Outcome::Done;
    if (!packed.error.isEmpty()) {
        // No archive, so no line in the history.
        Label1->setText(QStringLiteral("Backup failed"));
        Say(QStringLiteral("Backup failed: ") + packed.error + QStringLiteral("\nNo archive was made."));
        outcome = Outcome::Failed;
    } else {
        AppendHistory(folder_, name);
        Label1->setText(QStringLiteral("Packed %1 files").arg(packed.files));
        // Unreadable files make the outcome SomeFilesLeftOut (exit status 2 with "/hide"), yet the
        // archive is still recorded in the history.
        if (!packed.unreadable.isEmpty()) {
            Say(QStringLiteral("Packed %1 files. These could not be read and are not in the archive: ")
                    .arg(packed.files) +
                packed.unreadable.join(QStringLiteral(", ")));
            outcome = Outcome::SomeFilesLeftOut;
        }
    }
    // The handed-over process is restarted even after a failed backup, because it was closed for
    // this work.
    if (handedOver) StartTontoraAgain();
    return outcome;
}

void TFormjuBU::RestoreLatest() {
    // The latest archive is the last name in the history. When EntryCount finds no entries in it,
    // nothing is asked or done.
    const QString path = QDir(folder_).filePath(QStringLiteral("backups/") + LastHistoryLine(folder_));
    if (EntryCount(path) == 0) {
        Say(QStringLiteral("Cant find last backup ") + QDir::toNativeSeparators(path));
        return;
    }
    if (!CurrentDialogs().Question(this, QStringLiteral("Restoring data overwrites all, are you sure?")))
        return;
    bool handedOver = false;
    if (!TakeFolder(true, &handedOver)) return;
    // Two restores within a second get archives of their own.
    QString safety = SafetyArchiveName(Now());
    // If the safety name X.zip already exists, X-2.zip is tried, then X-3.zip, and so on until a
    // name is free. Now is read again on each round.
    for (int n = 2; QFileInfo::exists(QDir(folder_).filePath(QStringLiteral("backups/") + safety)); ++n)
        safety = SafetyArchiveName(Now()).replace(QStringLiteral(".zip"), QStringLiteral("-%1.zip").arg(n));
    RestoreResult restored;
    {
        const BusyCursor busy;
        SetWorking(true);
        Label1->setText(QStringLiteral("Extracting..."));
        QDir(folder_).mkpath(QStringLiteral("backups"));
        // The safety path is where the folder's current state is kept, and the history line added
        // on success points to it.
        restored = Restore(folder_, path, QDir(folder_).filePath(QStringLiteral("backups/") + safety),
                           [this](double done) { ShowProgress(done); });
        lock_.Release();
        SetWorking(false);
    }
    if (!restored.error.isEmpty()) {
        Label1->setText(QStringLiteral("Restore failed"));
        Say(QStringLiteral("Restore failed: ") + restored.error +
            QStringLiteral("\nThe folder is as it was."));
    } else {
        // The folder as it was is the latest archive now: restoring the latest again undoes this.
        AppendHistory(folder_, safety);
        Say(QString::number(restored.files) + QStringLiteral(" Files restored."));
        Label1->setText(QString::number(restored.files) + QStringLiteral(" Files extracted"));
    }
    // Unlike BackUp, a restore asks before restarting, and asks even after a failed restore.
    if (handedOver && CurrentDialogs().Question(this, QStringLiteral("Start Tontora again?")))
        StartTontoraAgain();
}

void TFormjuBU::StartTontoraAgain() {
    // The Tontora started again is the one that hands the folder over next time.
    const qint64 started = StartTontora();
    if (started > 0)
        HandoverProcess = started;
    else
        Say(QStringLiteral("Tontora could not be started again."));
}

} // namespace jubackup
