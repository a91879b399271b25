/*
 * Shows a first-start dialog for a program folder whose embedded database does not exist yet;
 * SiteDatabaseMissing decides whether the dialog is needed at all. The dialog collects a login, a
 * full name and the password twice, and rates the password as it is typed. Create runs the
 * external helper programs that build the database and, if chosen, the demo site. The work is
 * bracketed by a TDataFolder mark (Begin, then Done or Undo), so a failed or cut-off run can be
 * rolled back. The dialog is accepted only when every step succeeded.
 */
#include "app/FormAloitus.h"

#include "base/DialogSeam.h"
#include "base/Exceptions.h"
#include "base/IniFile.h"
#include "data/booking/FormSQL.h"
#include "data/db/Connection.h"
#include "data/db/DataFolder.h"
#include "data/db/DatabaseSetup.h"
#include "data/site/DemoSite.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "ui/controls/NamedControls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QRadioButton>

// Returns false when there is no tietokanta.ini, when it selects a server, or when the protocol is
// not embedded. Only an embedded site whose data folder has no database yet counts as missing.
bool SiteDatabaseMissing(const QString& programFolder) {
    const IniFile ini(QDir(programFolder).filePath(QStringLiteral("tietokanta.ini")));
    if (!ini.Exists() || UsesServer(ini)) return false;
    const ConnectionSettings settings = TFormSQL::SiteSettings(programFolder);
    if (!TConnection::IsEmbeddedProtocol(settings.protocol)) return false;
    // Told by the data folder itself: no server is started before the site is made.
    return !TDataFolder::Of(settings).DatabaseExists();
}

// Counts four kinds of character: lower case, upper case, digit, and anything that is neither
// letter nor number (spaces included). Example: "Summer2024" has 10 characters and 3 kinds, which
// gives the middle rating; "abc" gets the weakest. Length is counted in UTF-16 units.
QString TFormAloitus::Strength(const QString& password) {
    int kinds = 0;
    bool lower = false, upper = false, digit = false, other = false;
    for (QChar c : password) {
        lower = lower || c.isLower();
        upper = upper || c.isUpper();
        digit = digit || c.isDigit();
        other = other || !c.isLetterOrNumber();
    }
    kinds = int(lower) + int(upper) + int(digit) + int(other);
    if (password.size() >= 12 && kinds >= 3) return QStringLiteral("Vahva");
    if (password.size() >= 8 && kinds >= 2) return QStringLiteral("Kohtalainen");
    return QStringLiteral("Heikko");
}

TFormAloitus::TFormAloitus(const QString& programFolder, QWidget* parent)
    : QDialog(parent), folder_(programFolder) {
    setObjectName(QStringLiteral("FormAloitus"));
    setWindowTitle(QStringLiteral("Uusi ohjelmakansio"));
    LabelOhje = NewLabel(this, "LabelOhje",
                         QStringLiteral("Ohjelmakansiossa ei ole vielä tietokantaa. Miten aloitetaan?"));
    RadioTyhja = Named(new QRadioButton(QStringLiteral("Luo tyhjä alue"), this), "RadioTyhja");
    RadioEsimerkki = Named(new QRadioButton(QStringLiteral("Avaa esimerkkialue"), this), "RadioEsimerkki");
    // The empty site is the default choice.
    RadioTyhja->setChecked(true);
    LabelTunnus = NewLabel(this, "LabelTunnus", QStringLiteral("Käyttäjätunnus"));
    EditTunnus = NewEdit(this, "EditTunnus");
    EditTunnus->setText(QStringLiteral("admin"));
    LabelNimi = NewLabel(this, "LabelNimi", QStringLiteral("Koko nimi"));
    EditNimi = NewEdit(this, "EditNimi");
    LabelSalasana = NewLabel(this, "LabelSalasana", QStringLiteral("Salasana"));
    EditSalasana = NewEdit(this, "EditSalasana");
    EditSalasana->setEchoMode(QLineEdit::Password);
    LabelSalasana2 = NewLabel(this, "LabelSalasana2", QStringLiteral("Salasana uudelleen"));
    EditSalasana2 = NewEdit(this, "EditSalasana2");
    EditSalasana2->setEchoMode(QLineEdit::Password);
    LabelVahvuus = NewLabel(this, "LabelVahvuus", QString());
    ButtonAloita = NewButton(this, "ButtonAloita", QStringLiteral("Aloita"));
    ButtonAloita->setDefault(true);
    ButtonPeruuta = NewButton(this, "ButtonPeruuta", QStringLiteral("Peruuta"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelOhje, 0, 0, 1, 2);
    grid->addWidget(RadioTyhja, 1, 0, 1, 2);
    grid->addWidget(RadioEsimerkki, 2, 0, 1, 2);
    grid->addWidget(LabelTunnus, 3, 0);
    grid->addWidget(EditTunnus, 3, 1);
    grid->addWidget(LabelNimi, 4, 0);
    grid->addWidget(EditNimi, 4, 1);
    grid->addWidget(LabelSalasana, 5, 0);
    grid->addWidget(EditSalasana, 5, 1);
    grid->addWidget(LabelSalasana2, 6, 0);
    grid->addWidget(EditSalasana2, 6, 1);
    grid->addWidget(LabelVahvuus, 7, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonAloita);
    buttons->addWidget(ButtonPeruuta);
    grid->addLayout(buttons, 8, 0, 1, 2);

    // The label is cleared when the field is empty, so no rating shows before typing starts.
    connect(EditSalasana, &QLineEdit::textChanged, this, [this](const QString& text) {
        LabelVahvuus->setText(text.isEmpty() ? QString()
                                             : Translate(QStringLiteral("Salasanan vahvuus:")) + u' ' +
                                                   Translate(Strength(text)));
    });
    connect(ButtonAloita, &QPushButton::clicked, this, [this] {
        // The dialog closes only when Create succeeds. Every failure keeps it open for another
        // try.
        if (Create()) accept();
    });
    connect(ButtonPeruuta, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguage(this);
}

bool TFormAloitus::Create() {
    // The login is trimmed but the password is not: leading and trailing spaces count as part of
    // it.
    const QString login = EditTunnus->text().trimmed(), password = EditSalasana->text();
    if (login.isEmpty() || password.isEmpty()) {
        Dialogs().Message(this, windowTitle(), Translate(QStringLiteral("Anna käyttäjätunnus ja salasana")),
                          DialogSeam::Icon::Warning);
        return false;
    }
    if (password != EditSalasana2->text()) {
        Dialogs().Message(this, windowTitle(), Translate(QStringLiteral("Salasanat ei täsmää")),
                          DialogSeam::Icon::Warning);
        return false;
    }
    // The database is made by helpers that end their server cleanly before this program opens the
    // folder; a copy of the folder as it was and a mark beside it let the next start undo the work
    // if this one is cut off, whatever stops it.
    const TDataFolder data = TDataFolder::Of(TFormSQL::SiteSettings(folder_));
    const QString folderArgument = QStringLiteral("--folder=") + folder_;
    // The window is disabled and the wait cursor shown while the helpers run. Both are restored
    // before any message box opens.
    setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    THelperRun made;
    try {
        data.Begin(TDataFolder::TWork::Creation);
        // The password reaches the helper on its standard input, ended by a newline, and never as
        // a command-line argument.
        made = RunHelper(QStringLiteral("tontora-db"),
                         {folderArgument, QStringLiteral("create"), QStringLiteral("--admin=") + login,
                          QStringLiteral("--name=") + EditNimi->text().trimmed()},
                         password.toUtf8() + '\n');
        // The demo helper runs only after a successful create. An empty site gets the placeholder
        // map instead.
        if (made.exitCode == 0 && RadioEsimerkki->isChecked())
            made = RunHelper(QStringLiteral("tontora-demo"), {folderArgument});
        else if (made.exitCode == 0)
            DrawPlaceholderMap(folder_); // what the main window shows until a map is added
        // Done is called only on full success. On any other path the mark stays in place for Undo.
        if (made.exitCode == 0) data.Done();
    } catch (const std::exception& e) {
        made.exitCode = -1;
        made.errors = QString::fromUtf8(e.what());
    }
    QGuiApplication::restoreOverrideCursor();
    setEnabled(true);
    if (made.exitCode == 0) return true;
    // Nothing half made stays: the folder is as it was before, and the window asks again.
    try {
        // Runs on every failure, a non-zero exit included.
        data.Undo();
    } catch (const std::exception&) {
        // the mark stays: the next start undoes it
    }
    Dialogs().Message(this, windowTitle(),
                      Translate(QStringLiteral("Tietokannan luonti ei onnistunut:")) + u' ' + made.errors,
                      DialogSeam::Icon::Error);
    return false;
}
