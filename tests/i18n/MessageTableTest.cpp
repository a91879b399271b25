/*
 * Checks the message table in four ways. It checks the built-in design lines, where each line is a
 * key, then '=', then a text. It checks that LookUpMessage finds a key without regard to case. It
 * checks that Translate answers from the table only while a TLng exists. Last, it scans the
 * program's source folders for every Translate(QStringLiteral("...")) call and requires a design
 * line for each key found, so a newly translated text without its table line fails here.
 */
#include "i18n/MessageTable.h"
#include "i18n/Lng.h"
#include "i18n/ValueListEditor.h"

#include "ScriptedDialogs.h"
#include "TempFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

TEST(MessageTable, DesignLines) {
    const QStringList& lines = DesignMessageLines();
    // The first table's 136 lines, then the lines added later (any number of them).
    ASSERT_GT(lines.size(), 136);
    EXPECT_EQ(lines[0], QString::fromUtf8("Ei löydy tiedostoa:=Ei löydy tiedostoa:"));
    EXPECT_EQ(lines[44],
              QString::fromUtf8(" Tiedosto poistettu, muista painaa Tallennusta!= Tiedosto poistettu, muista "
                                "painaa Tallennusta!"));
    EXPECT_EQ(lines[118], "Maksettu=Payed");
    EXPECT_EQ(lines[134], "Iconin pitää olla 24x21 pixeliä=Iconin pitää olla 24x21 pixeliä");
    // A bare "=" is an empty key with an empty text; the loop below counts it as equal.
    EXPECT_EQ(lines[135], "=");
    EXPECT_EQ(lines[136], "Valitse karttojen kansio=Valitse karttojen kansio");
    int differing = 0;
    for (const QString& line : lines)
        differing += line.section('=', 0, 0) != line.section('=', 1);
    EXPECT_EQ(differing, 1); // every text equals its key but "Maksettu"
}

TEST(MessageTable, TranslateLooksUpTheFirstLineWithoutRegardToCase) {
    // The table holds a key twice in different case, a line with an empty text, a line with no '='
    // at all, a key with a leading space and a non-ASCII capital.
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
    // A missing key, an empty text and a line without '=' all give back the key itself. The
    // leading space belongs to the key, so "Poistettu!" without it misses. "ä" finding "Ä" shows
    // that case is ignored beyond ASCII too.
    for (const Case& c : cases)
        EXPECT_EQ(LookUpMessage(table, QString::fromUtf8(c.key)), QString::fromUtf8(c.expected)) << c.key;
}

TEST(MessageTable, TranslateBeforeAndWhileTheMessageWindowExists) {
    TempProgramFolder dir;
    dir.Write("kielet.ini", "[Kieli]\nPaakieli=11\nAlikieli=1\n");
    ScopedDialogs dialogs;
    EXPECT_EQ(Translate("Maksettu"), "Maksettu"); // no message window yet: the key itself
    {
        // While lng lives, Translate answers from its table; once the block ends it gives back the
        // key again.
        TLng lng;
        EXPECT_EQ(Translate("Maksettu"), "Payed");
        // The answer is the table's text in its own case, not the key as asked.
        EXPECT_EQ(Translate("oijoi!"), "Oijoi!");
        EXPECT_EQ(Translate(QString::fromUtf8("Lisää uusi asiakasryhmä")),
                  QString::fromUtf8("Lisää uusi asiakasryhmä"));
        // A translated line replaces the whole line; the key stays Finnish.
        lng.Texts->SetLine(1, "Oijoi!=Oops!");
        // Case is ignored, so the upper-case key still finds the line set just above.
        EXPECT_EQ(Translate("OIJOI!"), "Oops!");
        EXPECT_EQ(Translate("anything else"), "anything else");
    }
    EXPECT_EQ(Translate("Maksettu"), "Maksettu");
}

TEST(MessageTable, EveryKeyTheProgramTranslatesHasItsLine) {
    // The keys as they stand in the sources: Translate(QStringLiteral("...")).
    const QRegularExpression call(QString::fromUtf8(R"re(Translate\(\s*QStringLiteral\(\s*"((?:[^"\\]|\\.)*)"\s*\)\s*\))re"));
    QStringList keys;
    for (const char* folder : {"app", "base", "data", "i18n", "map", "ui"}) {
        QDirIterator files(QStringLiteral(TONTORA_SOURCE_DIR "/") + QString::fromLatin1(folder), {"*.cpp", "*.h"},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch& m : call.globalMatch(text))
                keys << m.captured(1).replace(QStringLiteral("\\\""), QStringLiteral("\""));
        }
    }
    // The same key is often translated in many places; one check per key is enough.
    keys.removeDuplicates();
    // Guards against a scan that finds nothing, for example from a wrong source path or a regex
    // that stopped matching, which would otherwise pass trivially.
    ASSERT_GT(keys.size(), 40);
    // Every line of the table has its English line in the shipped file (LanguageFileTest).
    const QStringList& design = DesignMessageLines();
    // Compares only the key before the first '=', ignoring case, the same way the lookup itself
    // matches.
    auto hasKey = [](const QStringList& lines, const QString& key) {
        for (const QString& line : lines)
            if (line.section(u'=', 0, 0).compare(key, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    for (const QString& key : keys) {
        EXPECT_TRUE(hasKey(design, key)) << "no line for " << key.toStdString();
    }
}
