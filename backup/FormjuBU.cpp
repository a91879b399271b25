#include "backup/FormjuBU.h"

#include "backup/BackupCore.h"
#include "backup/BackupDialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jubackup {

namespace {
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};
} // namespace

bool HideRequested(const QStringList& arguments) {
    return arguments.size() == 2 && arguments.at(1) == QLatin1String("/hide");
}

TFormjuBU::TFormjuBU(const QString& folder) : folder_(QDir(folder).absolutePath()) {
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
    grid->addWidget(Label1);
    grid->addStretch(1);
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
}

void TFormjuBU::BackUp() {
    const QString name = ArchiveName(Now());
    const QDir folder(folder_);
    if (!NamedByProgram && !QFileInfo(folder.filePath(QStringLiteral("Tontora"))).isFile()) {
        CurrentDialogs().Message(
            this, QStringLiteral("Error - File not found Tontora.exe, run backup in correct folder.."));
        return;
    }
    const BusyCursor busy;
    Label1->setText(QStringLiteral("Copying..."));
    Label1->repaint();
    AppendHistory(folder_, name);
    folder.mkpath(QStringLiteral("backups"));
    const int packed = Pack(folder_, folder.filePath(QStringLiteral("backups/") + name));
    Label1->setText(QStringLiteral("Packed %1 files").arg(std::max(packed, 0)));
}

void TFormjuBU::RestoreLatest() {
    const QString path = QDir(folder_).filePath(QStringLiteral("backups/") + LastHistoryLine(folder_));
    if (EntryCount(path) == 0) {
        CurrentDialogs().Message(this,
                                 QStringLiteral("Cant find last backup ") + QDir::toNativeSeparators(path));
        return;
    }
    if (!CurrentDialogs().Question(this, QStringLiteral("Restoring data overwrites all, are you sure?")))
        return;
    Label1->setText(QStringLiteral("Extracting..."));
    int count = 0;
    {
        const BusyCursor busy;
        count = Unpack(path, folder_);
    }
    CurrentDialogs().Message(this, QString::number(count) + QStringLiteral(" Files restored."));
    Label1->setText(QString::number(count) + QStringLiteral(" Files extracted"));
}

} // namespace jubackup
