/*
 * Checks how paikat.ini colour texts become packed colour numbers, how the colour window shows the
 * file, takes picked colours and a size and writes them back, and that the file shipped with the
 * program holds every listed key. ScopedDialogs supplies the colour picker's answers in the order
 * they were queued and records each message shown.
 */
#include "base/Exceptions.h"
#include "map/model/FormVari.h"
#include "map/model/PlaceSettings.h"

#include "ScriptedDialogs.h"
#include "TempFolder.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(PlaceSettings, ColourValues) {
    struct Case {
        const char* text;
        int32_t colour;
    } cases[] = {{"255,0,0", 255}, {"0,255,0", 255 * 256}, {"1, 2, 3", 1 + 2 * 256 + 3 * 65536}, {"300,0,0", 44}, {"0 0 256", 0}};
    for (const Case& c : cases) EXPECT_EQ(ParseColourSetting(c.text), c.colour) << c.text;
    // An empty text, a text of two parts and one of letters each throw EConvertError.
    for (const char* bad : {"", "1,2", "a,b,c"}) EXPECT_THROW(ParseColourSetting(bad), EConvertError) << bad;
    EXPECT_EQ(ToQColor(1 + 2 * 256 + 3 * 65536), QColor(1, 2, 3));
}

TEST(PlaceSettings, WindowShowsAndSavesTheFile) {
    TempProgramFolder dir;
    ScopedDialogs dialogs;
    dir.Write("kielet.ini", "[Kieli]\nPaakieli=11\nAlikieli=1\n");
    dir.Write("paikat.ini", "[Asetukset]\nVarattu=255,0,0\nVapaa=0,255,0\nMaksettu=0,0,255\nMaksamaton=1,2,3\n"
                            "Valittu=300,0,0\nAlue=10,20,30\nReuna=40,50,60\nKoko=24\nNayta=2\n");
    TFormVari form;
    form.FormShow();
    dialogs->records.clear(); // "Not loading translations..." of the window's creation
    EXPECT_EQ(TFormVari::ButtonColour(form.AdvGlowButtonVarattu), QColor(255, 0, 0));
    // The file's Valittu=300,0,0 shows as 44,0,0, as the parser reads it.
    EXPECT_EQ(TFormVari::ButtonColour(form.AdvGlowButtonValittu), QColor(44, 0, 0));
    EXPECT_EQ(form.EditKoko->text(), "24");
    // A file of an earlier version has no deposit colour: the button shows the default one.
    EXPECT_EQ(TFormVari::ButtonColour(form.AdvGlowButtonOsamaksu), QColor(160, 50, 200));
    EXPECT_TRUE(form.RadioButtonNimi->isChecked()); // Nayta 2 shows names

    // Each click opens the picker, which takes the next queued answer; an invalid QColor counts as
    // cancelled.
    dialogs->answers.push_back(QColor(Qt::darkCyan));
    QTest::mouseClick(form.AdvGlowButtonVapaa, Qt::LeftButton);
    dialogs->answers.push_back(QColor()); // cancelled: nothing changes
    QTest::mouseClick(form.AdvGlowButtonAlue, Qt::LeftButton);
    dialogs->answers.push_back(QColor(200, 100, 0));
    QTest::mouseClick(form.AdvGlowButtonOsamaksu, Qt::LeftButton);
    form.EditKoko->setText("30");
    // Saving writes the file and shows one message; the reads below go to the file itself.
    QTest::mouseClick(form.AdvGlowButtonTallenna, Qt::LeftButton);
    EXPECT_EQ(dialogs->Texts(),
              QStringList{QString::fromUtf8("Asetukset tallennettu, kartta ladataan uudelleen kun suljet värieditorin")});
    EXPECT_EQ(ReadPlaceColour(PlaceColour::Vapaa), ParseColourSetting(QString("0,128,128")));
    EXPECT_EQ(ReadPlaceColour(PlaceColour::Alue), ParseColourSetting("10,20,30"));
    EXPECT_EQ(ReadPlaceColour(PlaceColour::Valittu), 44);
    EXPECT_EQ(ReadPlaceColour(PlaceColour::Osamaksu), ParseColourSetting("200,100,0"));
    EXPECT_EQ(ReadMarkerSize(), 30);
    QFile file(dir.File("paikat.ini"));
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(file.readAll());
    // The names choice is written as Nayta=1, though it was read from Nayta=2, and Valittu is
    // written as 44,0,0.
    EXPECT_TRUE(text.contains("Nayta=1"));
    EXPECT_TRUE(text.contains("Valittu=44,0,0"));
}

TEST(PlaceSettings, ShippedFileHasEveryKey) {
    TempProgramFolder dir;
    // Reads the paikat.ini from the source tree's dist folder, so a key dropped there fails this
    // test.
    QFile shipped(TONTORA_SOURCE_DIR "/dist/paikat.ini");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    dir.Write("paikat.ini", shipped.readAll());
    for (PlaceColour c : {PlaceColour::Varattu, PlaceColour::Vapaa, PlaceColour::Maksettu, PlaceColour::Maksamaton,
                          PlaceColour::Valittu, PlaceColour::Alue, PlaceColour::Reuna})
        EXPECT_NO_THROW(ReadPlaceColour(c)) << PlaceColourKey(c).toStdString();
    EXPECT_GT(ReadMarkerSize(), 0);
    // The shipped file does not show names.
    EXPECT_FALSE(ReadShowNames());
}
