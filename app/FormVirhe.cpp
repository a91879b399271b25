/*
 * A fixed-size error dialog that makes itself the application's unhandled-error handler when
 * built, and removes that handler when destroyed if it still holds it. Each error writes its kind
 * and message into LabelVirhe and opens the dialog unless it is already showing. Jatka closes it
 * and the program goes on; Restart starts the program's own executable and then ends this process;
 * OK only ends the process. Both of those last two set Closing first, so errors raised during
 * shutdown are ignored.
 */
#include "app/FormVirhe.h"

#include "app/Application.h"
#include "base/DialogSeam.h"
#include "base/Process.h"
#include "i18n/TranslateWindow.h"

#include <QLabel>
#include <QPushButton>

namespace {
// The dialog holding the handler now; a dialog built later takes it over, and an earlier one's
// destructor then leaves the handler alone.
TFormVirhe* installedHandler = nullptr;
}

TFormVirhe::TFormVirhe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormVirhe"));
    setWindowTitle(QStringLiteral("Virhe!"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(394, 155);

    LabelSeliSeli = new QLabel(this);
    LabelSeliSeli->setObjectName(QStringLiteral("LabelSeliSeli"));
    LabelSeliSeli->setText(
        QStringLiteral("Windows on suorittanut laittoman toiminnon ja ohjelma pitää siten "
                       "sulkea. Suosittelemme yrittämään uudestaan muutaman minuutin kuluttua."));
    LabelSeliSeli->setWordWrap(true);
    LabelSeliSeli->setGeometry(16, 8, 361, 33);

    LabelVirhe = new QLabel(this);
    LabelVirhe->setObjectName(QStringLiteral("LabelVirhe"));
    LabelVirhe->setWordWrap(true);
    LabelVirhe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelVirhe->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelVirhe->setGeometry(16, 44, 361, 69);

    auto button = [this](const char* name, const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setGeometry(left, 120, 120, 27);
        return b;
    };
    AdvGlowButtonJatka = button("AdvGlowButtonJatka", QStringLiteral("Jatka"), 8);
    AdvGlowButtonRestart = button("AdvGlowButtonRestart", QStringLiteral("Käynnistä Uudelleen"), 137);
    AdvGlowButtonOK = button("AdvGlowButtonOK", QStringLiteral("OK"), 266);
    connect(AdvGlowButtonJatka, &QPushButton::clicked, this, &TFormVirhe::AdvGlowButtonJatkaClick);
    connect(AdvGlowButtonRestart, &QPushButton::clicked, this, &TFormVirhe::AdvGlowButtonRestartClick);
    connect(AdvGlowButtonOK, &QPushButton::clicked, this, &TFormVirhe::AdvGlowButtonOKClick);

    // Restart and OK reach the process only through actions_: Restart starts the new copy before
    // ending with code 0.
    actions_.startOwnExecutable = [] { return StartOwnExecutable(); };
    actions_.endProcess = [](int code) { EndProcess(code); };

    TranslateWindow(this);
    installedHandler = this;
    TApplication::SetUnhandledErrorHandler(
        [this](const QString& kind, const QString& message) { HandleError(kind, message); });
}

TFormVirhe::~TFormVirhe() {
    if (installedHandler != this) return;
    installedHandler = nullptr;
    TApplication::SetUnhandledErrorHandler({});
}

void TFormVirhe::HandleError(const QString& kind, const QString& message) {
    if (Closing) return;
    LabelVirhe->setText(kind + QStringLiteral(" : ") + message);
    // While the dialog is already open, a later error only replaces the text and opens no second
    // modal loop.
    if (!isVisible()) Dialogs().ExecWindow(this);
}

void TFormVirhe::AdvGlowButtonJatkaClick() {
    done(QDialog::Rejected);
}

void TFormVirhe::AdvGlowButtonRestartClick() {
    Closing = true;
    done(QDialog::Rejected);
    // done ends the modal loop first; the new copy is started only after that, then this process
    // ends.
    actions_.startOwnExecutable();
    actions_.endProcess(0);
}

void TFormVirhe::AdvGlowButtonOKClick() {
    Closing = true;
    done(QDialog::Rejected);
    actions_.endProcess(0);
}
