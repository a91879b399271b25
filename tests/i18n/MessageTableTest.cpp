#include "i18n/MessageTable.h"
#include "i18n/Lng.h"
#include "i18n/ValueListEditor.h"

#include "ScriptedDialogs.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <memory>

TEST(MessageTable, DesignLines) {
    const QStringList& lines = DesignMessageLines();
    ASSERT_EQ(lines.size(), 136);
    EXPECT_EQ(lines[0], QString::fromUtf8("Ei löydy tiedostoa:=Ei löydy tiedostoa:"));
    EXPECT_EQ(lines[44],
              QString::fromUtf8(" Tiedosto poistettu, muista painaa Tallennusta!= Tiedosto poistettu, muista "
                                "painaa Tallennusta!"));
    EXPECT_EQ(lines[118], "Maksettu=Payed");
    EXPECT_EQ(lines[134], "Iconin pitää olla 24x21 pixeliä=Iconin pitää olla 24x21 pixeliä");
    EXPECT_EQ(lines[135], "=");
    int differing = 0;
    for (const QString& line : lines)
        differing += line.section('=', 0, 0) != line.section('=', 1);
    EXPECT_EQ(differing, 1); // every text equals its key but "Maksettu"
}

TEST(MessageTable, TranslateLooksUpTheFirstLineWithoutRegardToCase) {
    const QStringList table = {"Oijoi!=Voi ei!",
                               "Lisää uusi=first",
                               "lisää UUSI=second",
                               "Tyhjä=",
                               "Ei yhtäsuuruutta",
                               " Poistettu!= Removed!",
                               "Ä=ae"};
    struct Case {
        const char* key;
        const char* expected;
    } cases[] = {
        {"Oijoi!", "Voi ei!"},        {"oijoi!", "Voi ei!"},        {"Oijoi", "Oijoi"},
        {"LISÄÄ UUSI", "first"},      {"Tyhjä", "Tyhjä"},           {"Ei yhtäsuuruutta", "Ei yhtäsuuruutta"},
        {" Poistettu!", " Removed!"}, {"Poistettu!", "Poistettu!"}, {"ä", "ae"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookUpMessage(table, QString::fromUtf8(c.key)), QString::fromUtf8(c.expected)) << c.key;
}

TEST(MessageTable, TranslateBeforeAndWhileTheMessageWindowExists) {
    TempProgramFolder dir;
    dir.Write("kielet.ini", "[Kieli]\nPaakieli=11\nAlikieli=1\n");
    ScopedDialogs dialogs;
    EXPECT_EQ(Translate("Maksettu"), "Maksettu"); // no message window yet: the key itself
    {
        TLng lng;
        EXPECT_EQ(Translate("Maksettu"), "Payed");
        EXPECT_EQ(Translate("oijoi!"), "Oijoi!");
        EXPECT_EQ(Translate(QString::fromUtf8("Lisää uusi asiakasryhmä")),
                  QString::fromUtf8("Lisää uusi asiakasryhmä"));
        // A translated line replaces the whole line; the key stays Finnish.
        lng.Texts->SetLine(1, "Oijoi!=Oops!");
        EXPECT_EQ(Translate("OIJOI!"), "Oops!");
        EXPECT_EQ(Translate("anything else"), "anything else");
    }
    EXPECT_EQ(Translate("Maksettu"), "Maksettu");
}
