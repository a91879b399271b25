#include "app/FormAloitus.h"

#include "base/DialogSeam.h"
#include "base/Exceptions.h"
#include "base/IniFile.h"
#include "data/booking/FormSQL.h"
#include "data/db/Connection.h"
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

namespace {
// Lies in the program folder while a site is being made: found at a start, the creation was cut
// short and its database is dropped.
QString CreatingMark(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("tontora.luodaan"));
}
} // namespace

bool SiteDatabaseMissing(const QString& programFolder) {
    const IniFile ini(QDir(programFolder).filePath(QStringLiteral("tietokanta.ini")));
    if (!ini.Exists() || UsesServer(ini)) return false;
    ConnectionSettings settings = TFormSQL::SiteSettings(programFolder);
    const QString database = settings.database;
    settings.database.clear();
    TConnection connection;
    connection.Connect(settings);
    if (QFileInfo::exists(CreatingMark(programFolder))) {
        if (DatabaseExists(connection, database))
            connection.Execute(Statement(QStringLiteral("DROP DATABASE ") + DatabaseIdentifier(database)));
        QFile::remove(CreatingMark(programFolder));
    }
    return !DatabaseExists(connection, database);
}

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

    connect(EditSalasana, &QLineEdit::textChanged, this, [this](const QString& text) {
        LabelVahvuus->setText(text.isEmpty() ? QString()
                                             : Translate(QStringLiteral("Salasanan vahvuus:")) + u' ' +
                                                   Translate(Strength(text)));
    });
    connect(ButtonAloita, &QPushButton::clicked, this, [this] {
        if (Create()) accept();
    });
    connect(ButtonPeruuta, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguage(this);
}

bool TFormAloitus::Create() {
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
    ConnectionSettings settings = TFormSQL::SiteSettings(folder_);
    const QString database = settings.database;
    settings.database.clear();
    TConnection connection;
    bool made = false;
    QFile mark(CreatingMark(folder_));
    try {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        if (!mark.open(QIODevice::WriteOnly))
            throw EInOutError(QStringLiteral("The program folder is not writable: ") + folder_);
        mark.close();
        connection.Connect(settings);
        CreateDatabase(connection, database, {login, EditNimi->text().trimmed(), password});
        made = true;
        if (RadioEsimerkki->isChecked())
            MakeDemoSite(folder_, &connection);
        else
            DrawPlaceholderMap(folder_); // what the main window shows until a map is added
        mark.remove();
        QGuiApplication::restoreOverrideCursor();
        return true;
    } catch (const std::exception& e) {
        QGuiApplication::restoreOverrideCursor();
        // A half-made database would stop the next start: it goes, and the window asks again then
        // (also when the creation failed partway: there was none before this window).
        bool dropped = true;
        try {
            if (made || (connection.Connected() && DatabaseExists(connection, database)))
                connection.Execute(
                    Statement(QStringLiteral("DROP DATABASE ") + DatabaseIdentifier(database)));
        } catch (const std::exception&) {
            dropped = false; // the mark stays: the next start drops it
        }
        if (dropped) mark.remove();
        Dialogs().Message(this, windowTitle(),
                          Translate(QStringLiteral("Tietokannan luonti ei onnistunut:")) + u' ' +
                              QString::fromUtf8(e.what()),
                          DialogSeam::Icon::Error);
        return false;
    }
}
