/*
 * Builds the colour settings window in code: ten colour buttons, a choice between showing a
 * place's ID or its name, a size field and a save button. Each button keeps its colour in a
 * "colour" property and shows it as its face, so the buttons themselves hold the values being
 * edited. FormShow fills the buttons and fields from the place settings each time the program
 * shows the window. The colour picker changes only a button, and nothing reaches the settings file
 * until the save button writes every value under the Asetukset section.
 */
#include "map/model/FormVari.h"

#include "base/DialogSeam.h"
#include "base/IniFile.h"
#include "i18n/MessageTable.h"
#include "i18n/TranslateWindow.h"
#include "map/model/PlaceSettings.h"
#include "ui/controls/Messages.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Only the widgets are built here; their values arrive later, in FormShow, each time the window is
// shown.
TFormVari::TFormVari(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormVari"));
    setWindowTitle(QString::fromUtf8("Värin valinta"));
    setWindowFlag(Qt::Window);
    resize(183, 447);
    auto* layout = new QVBoxLayout(this);
    Labelvarit = new QLabel(QString::fromUtf8("Värimääritykset"), this);
    Labelvarit->setObjectName(QStringLiteral("Labelvarit"));
    layout->addWidget(Labelvarit);
    // Makes one colour button in layout order and ties its click to the picker for that same
    // button, captured by pointer.
    auto button = [this, layout](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoFillBackground(true);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, b] { PickColour(b); });
        return b;
    };
    AdvGlowButtonVarattu = button("AdvGlowButtonVarattu", "Varattu");
    AdvGlowButtonVapaa = button("AdvGlowButtonVapaa", "Vapaa");
    AdvGlowButtonMaksettu = button("AdvGlowButtonMaksettu", "Maksettu Reuna");
    AdvGlowButtonMaksamaton = button("AdvGlowButtonMaksamaton", "Maksamaton Reuna");
    AdvGlowButtonOsamaksu = button("AdvGlowButtonOsamaksu", "Osamaksu Reuna");
    AdvGlowButtonTarjous = button("AdvGlowButtonTarjous", "Tarjous Reuna");
    AdvGlowButtonSaapunut = button("AdvGlowButtonSaapunut", "Saapunut Merkki");
    AdvGlowButtonValittu = button("AdvGlowButtonValittu", "Valittu");
    AdvGlowButtonAlue = button("AdvGlowButtonAlue", "Alue");
    AdvGlowButtonAlueenReuna = button("AdvGlowButtonAlueenReuna", "Alueen Reuna");
    RadioGroup1 = new QGroupBox(QString::fromUtf8("Näytä paikan :"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* radios = new QVBoxLayout(RadioGroup1);
    RadioButtonID = new QRadioButton(QStringLiteral("ID"), RadioGroup1);
    RadioButtonID->setObjectName(QStringLiteral("RadioButtonID"));
    RadioButtonNimi = new QRadioButton(QStringLiteral("Nimi"), RadioGroup1);
    RadioButtonNimi->setObjectName(QStringLiteral("RadioButtonNimi"));
    radios->addWidget(RadioButtonID);
    radios->addWidget(RadioButtonNimi);
    layout->addWidget(RadioGroup1);
    LabelKoko = new QLabel(QStringLiteral("Koko :"), this);
    LabelKoko->setObjectName(QStringLiteral("LabelKoko"));
    EditKoko = new QLineEdit(this);
    EditKoko->setObjectName(QStringLiteral("EditKoko"));
    layout->addWidget(LabelKoko);
    layout->addWidget(EditKoko);
    AdvGlowButtonTallenna = new QPushButton(QStringLiteral("Tallenna"), this);
    AdvGlowButtonTallenna->setObjectName(QStringLiteral("AdvGlowButtonTallenna"));
    layout->addWidget(AdvGlowButtonTallenna);
    connect(AdvGlowButtonTallenna, &QPushButton::clicked, this, &TFormVari::AdvGlowButtonTallennaClick);
    TranslateWindow(this);
}

// A button whose colour was never set returns an invalid QColor.
QColor TFormVari::ButtonColour(const QPushButton* button) {
    return button->property("colour").value<QColor>();
}

void TFormVari::SetButtonColour(QPushButton* button, const QColor& colour) {
    button->setProperty("colour", colour);
    // A plain face of the colour, with text that stays readable on it.
    const QColor text = colour.lightness() < 128 ? Qt::white : Qt::black;
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; }").arg(colour.name(), text.name()));
}

// A spontaneous show comes from the window system, for instance a restore. Reloading then would
// throw away colours that were picked but not yet saved.
void TFormVari::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return; // restored from minimised: shown already
    FormShow();
}

void TFormVari::FormShow() {
    // Pairs each stored colour setting with its button; each pair is read on its own, so the order
    // of the pairs does not matter.
    const std::pair<PlaceColour, QPushButton*> buttons[] = {
        {PlaceColour::Varattu, AdvGlowButtonVarattu},   {PlaceColour::Vapaa, AdvGlowButtonVapaa},
        {PlaceColour::Maksettu, AdvGlowButtonMaksettu}, {PlaceColour::Maksamaton, AdvGlowButtonMaksamaton},
        {PlaceColour::Valittu, AdvGlowButtonValittu},   {PlaceColour::Alue, AdvGlowButtonAlue},
        {PlaceColour::Reuna, AdvGlowButtonAlueenReuna}, {PlaceColour::Osamaksu, AdvGlowButtonOsamaksu},
        {PlaceColour::Tarjous, AdvGlowButtonTarjous},   {PlaceColour::Saapunut, AdvGlowButtonSaapunut}};
    for (const auto& [setting, button] : buttons)
        SetButtonColour(button, ToQColor(ReadPlaceColour(setting)));
    // The size goes into the field as the raw text stored under Koko, with no check on it.
    EditKoko->setText(
        IniFile::Read(PlaceSettingsFile(), QStringLiteral("Asetukset"), QStringLiteral("Koko")));
    (ReadShowNames() ? RadioButtonNimi : RadioButtonID)->setChecked(true);
}

void TFormVari::PickColour(QPushButton* button) {
    // The dialog opens on the last colour chosen in this window, and white before any choice. A
    // cancelled dialog gives an invalid colour, which leaves the button as it was.
    const QColor chosen = Dialogs().Colour(this, lastChosen_);
    if (!chosen.isValid()) return;
    lastChosen_ = chosen;
    // System colours resolve to plain red, green and blue.
    SetButtonColour(button, QColor(chosen.red(), chosen.green(), chosen.blue()));
}

void TFormVari::AdvGlowButtonTallennaClick() {
    // Every value is written on each save, whether or not it changed.
    IniFile ini(PlaceSettingsFile());
    const QString section = QStringLiteral("Asetukset");
    const std::pair<const char*, QPushButton*> order[] = {{"Varattu", AdvGlowButtonVarattu},
                                                          {"Vapaa", AdvGlowButtonVapaa},
                                                          {"Maksamaton", AdvGlowButtonMaksamaton},
                                                          {"Valittu", AdvGlowButtonValittu},
                                                          {"Alue", AdvGlowButtonAlue},
                                                          {"Reuna", AdvGlowButtonAlueenReuna},
                                                          {"Maksettu", AdvGlowButtonMaksettu},
                                                          {"Osamaksu", AdvGlowButtonOsamaksu},
                                                          {"Tarjous", AdvGlowButtonTarjous},
                                                          {"Saapunut", AdvGlowButtonSaapunut}};
    for (const auto& [key, button] : order)
        ini.WriteString(section, QString::fromLatin1(key), ColourSettingText(ButtonColour(button)));
    ini.WriteString(section, QStringLiteral("Koko"), EditKoko->text());
    // Nayta is written as 0 when ID is checked and as 1 in every other case.
    ini.WriteString(section, QStringLiteral("Nayta"),
                    RadioButtonID->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    // The message only informs the user; the reload itself waits for closeEvent.
    ShowMessage(Translate(
        QStringLiteral("Asetukset tallennettu, kartta ladataan uudelleen kun suljet värieditorin")));
}

void TFormVari::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The map is loaded again whether or not anything was saved.
    if (OnClosed) OnClosed();
}
