#include "base/IniFile.h"

#include "TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
QByteArray ReadAll(const QString& name) {
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

TEST(IniFile, ReadsProfileSemantics) {
    TempProgramFolder dir;
    dir.Write("a.ini", "garbage line before any section\r\n"
                       "[Yhteys]\r\n"
                       "  Kaytossa = 1  \r\n"
                       "Tunnus=first\r\n"
                       "tunnus=second\r\n"
                       "this line is malformed\r\n"
                       "=no key\r\n"
                       "; Palvelin=commented\r\n"
                       "Quoted=\"  spaced  \"\r\n"
                       "Half=\"open\r\n"
                       "[ yhteys ]\r\n"
                       "Salasana=later section of the same name\r\n"
                       "[Tyhja]\r\n"
                       "Avain=\r\n"
                       "[broken\r\n"
                       "Utf=ä ö 😀\r\n");
    IniFile ini(dir.File("a.ini"));
    EXPECT_TRUE(ini.Exists());
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    } cases[] = {
        {"Yhteys", "Kaytossa", "1"},   // blanks around key and value are cut
        {"YHTEYS", "KAYTOSSA", "1"},   // names without regard to case
        {"yhteys", "Tunnus", "first"}, // the first of two equal keys
        {"Yhteys", "Palvelin", ""},    // a comment is no key
        {"Yhteys", "Quoted", "  spaced  "},
        {"Yhteys", "Half", "\"open"},
        {"Yhteys", "Salasana", ""}, // only the first section of a name is read
        {"Tyhja", "Avain", ""},
        {"Tyhja", "Utf", QString::fromUtf8("ä ö 😀")}, // a bad section line is skipped
        {"Puuttuu", "Avain", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(ini.ReadString("Puuttuu", "Avain", "oletus"), "oletus");
    EXPECT_EQ(ini.ReadInteger("Yhteys", "Kaytossa", 7), 1);
    EXPECT_EQ(ini.ReadInteger("Yhteys", "Tunnus", 7), 7);
    EXPECT_EQ(ini.ReadSection("Yhteys"), (QStringList{"Kaytossa", "Tunnus", "Quoted", "Half"}));
}

TEST(IniFile, CutsValuesAt2047Characters) {
    TempProgramFolder dir;
    dir.Write("long.ini", "[s]\nk=" + QByteArray(5000, 'x') + "\n");
    EXPECT_EQ(IniFile(dir.File("long.ini")).ReadString("s", "k").size(), 2047);
}

TEST(IniFile, ReadsEightBitTextAsLatin1) {
    TempProgramFolder dir;
    dir.Write("ansi.ini", "[Kieli]\nNimi=P\xe4\xe4kieli\n");
    EXPECT_EQ(IniFile(dir.File("ansi.ini")).ReadString("kieli", "nimi"), QString::fromUtf8("Pääkieli"));
}

TEST(IniFile, WriteCreatesFileSectionAndKey) {
    TempProgramFolder dir;
    const QString name = dir.File("new.ini");
    IniFile ini(name);
    EXPECT_FALSE(ini.Exists());
    ini.WriteString("tiedostot", "kartat", "/maps/ä");
    ini.WriteString("Asetukset", "Tiedosto", "kartta.jpg");
    ini.WriteString("TIEDOSTOT", "polku", "files");
    ini.WriteString("tiedostot", "KARTAT", "two\nlines");
    EXPECT_EQ(ReadAll(name),
              QByteArray("[tiedostot]\nkartat=two lines\npolku=files\n[Asetukset]\nTiedosto=kartta.jpg\n"));
    IniFile again(name);
    EXPECT_EQ(again.ReadString("tiedostot", "kartat"), "two lines");
    EXPECT_EQ(again.ReadString("asetukset", "tiedosto"), "kartta.jpg");
}

TEST(IniFile, WriteKeepsOtherLinesAndLineEnds) {
    TempProgramFolder dir;
    dir.Write("keep.ini", "; settings\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n");
    IniFile ini(dir.File("keep.ini"));
    ini.WriteString("a", "z", "3");
    ini.WriteString("b", "y", "4");
    EXPECT_EQ(ReadAll(dir.File("keep.ini")),
              QByteArray("; settings\r\n[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=4\r\n"));
}

// The files that may hold a password are their owner's alone: made so when written (created or
// not), and when a folder's files are looked over at a start; other settings files keep theirs.
TEST(IniFile, FilesHoldingPasswordsAreTheOwnersAlone) {
    TempProgramFolder dir;
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // The owner's, the group's and the others' bits (Qt adds the running user's to what it reads).
    auto bits = [](const QString& file) {
        return QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    };
    IniFile(dir.File("tietokanta.ini")).WriteString("Yhteys", "Salasana", "salainen");
    EXPECT_EQ(QFile::permissions(dir.File("tietokanta.ini")) & others, QFile::Permissions());
    dir.Write("asetukset.ini", "[Kirjautuminen]\r\n");
    QFile::setPermissions(dir.File("asetukset.ini"), shared);
    IniFile(dir.File("asetukset.ini")).WriteString("Kirjautuminen", "Salasana", "x");
    EXPECT_EQ(QFile::permissions(dir.File("asetukset.ini")) & others, QFile::Permissions());
    dir.Write("kuva.ini", "[a]\r\n");
    QFile::setPermissions(dir.File("kuva.ini"), shared);
    IniFile(dir.File("kuva.ini")).WriteString("a", "b", "c");
    EXPECT_EQ(bits(dir.File("kuva.ini")), shared);
    // As a package or a copy left them: tightened at the start.
    QFile::setPermissions(dir.File("tietokanta.ini"), shared);
    KeepSecretsOwnerOnly(dir.Path());
    EXPECT_EQ(QFile::permissions(dir.File("tietokanta.ini")) & others, QFile::Permissions());
    EXPECT_EQ(bits(dir.File("kuva.ini")), shared);
}
