/*
 * Tests for TFormSQL and the base-statement helpers around it: the shipped statement files,
 * upgrading of files an earlier folder holds, date and list formatting, and running queries
 * against a database in both embedded and server mode. The parameterized fixture builds a
 * temporary program folder with a language setting and a database, scripts the dialogs, and
 * constructs a form, which connects and opens its lists. Tests switch language by rewriting
 * kielet.ini and calling TranslateWindow before the statements are run. The start tests compare
 * the server's global status counters before and after a form is constructed.
 */
#include "DatabaseFixture.h"
#include "ScriptedDialogs.h"

#include "base/Exceptions.h"
#include "data/booking/BaseStatements.h"
#include "data/booking/FormSQL.h"
#include "data/db/DatabaseSetup.h"
#include "i18n/Lng.h"
#include "i18n/MessageTable.h"
#include "i18n/TranslateWindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Reads the file as UTF-8 and drops one trailing newline, so comparisons add '\n' back on purpose;
// text ending in two newlines keeps one, and a file that does not open reads as empty text.
QString FileText(const QString& name) {
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith(u'\n')) text.chop(1);
    return text;
}

// Members are built in declaration order: the folder with Finnish (Paakieli=11) and a database of
// the given mode, then the scripted dialogs, then the form, which therefore starts against a
// prepared folder; the form is destroyed first.
struct ManagementFixture : ::testing::TestWithParam<DbMode> {
    TestProgramFolder folder{"[Kieli]\nPaakieli=11\nAlikieli=1\n", GetParam()};
    ScopedDialogs dialogs;
    std::unique_ptr<TFormSQL> form = std::make_unique<TFormSQL>();

    // Runs the statement on the folder's own connection and returns the first column of the first
    // row as text; it expects at least one row.
    QString One(const QString& sql) {
        return folder.Db().Execute(Statement(sql)).rows.at(0).at(0).toString();
    }
};
} // namespace

// For each case a fresh temporary folder gets lang/fi/varaukset.sql; UpgradeBaseStatementFiles
// returns how many files it rewrote, 1 when the file matches a known earlier statement and 0 when
// a site edited it.
TEST(BaseStatements, AFolderKeepingAnEarlierReservationStatementGetsTheNewOneAndAChangedOneStays) {
    // The shipped files are the statements the program knows.
    EXPECT_EQ(FileText(TONTORA_SOURCE_DIR "/dist/lang/fi/varaukset.sql") + u'\n',
              ReservationBaseStatement(false));
    EXPECT_EQ(FileText(TONTORA_SOURCE_DIR "/dist/lang/en/varaukset.sql") + u'\n',
              ReservationBaseStatement(true));
    // The reservation statement with the tables grouped in parentheses and lines ended LF; it ends
    // in a newline, so the kept case compares equal after FileText chops one and '\n' is added
    // back.
    const QString grouped =
        "SELECT \nvaraukset.id AS nro, \nvaraukset.pvm as alkupvm, \nvaraukset.loppupvm as "
        "loppupvm, \nvaraukset.maksettu AS Maksettu,\nvaraukset.hinta AS Hinta, \n"
        "varaukset.ryhmankoko AS ryhmankoko, \nvaraukset.lisatieto1 AS lisatieto, \n"
        "asiakkaat.yritys AS Yritys, \nasiakkaat.etunimi AS Etunimi, \nasiakkaat.sukunimi AS "
        "Sukunimi, \nalue.nimi AS Alue, \npaikka.nimi as Paikka, \ntyyppi.nimi as Tila, \n"
        "varaukset.tallennettu AS Tallennettu, \ntyontekijat.nimi AS Tyontekija\n"
        "FROM (varaukset,asiakkaat,alue,paikka,tyyppi) \nLEFT JOIN tyontekijat ON "
        "tyontekijat.id=varaukset.tallentaja \nWHERE varaukset.asiakas=asiakkaat.id \n"
        "AND varaukset.alue=alue.id \nAND varaukset.paikka=paikka.id \nAND "
        "varaukset.tyyppi=tyyppi.id \n";
    struct Case {
        QString file;
        bool upgraded;
    } cases[] = {
        {grouped, true},
        // As the first version wrote it: the tables not grouped, the lines ended CR LF.
        {QString(grouped)
             .replace("FROM (varaukset,asiakkaat,alue,paikka,tyyppi)",
                      "FROM varaukset,asiakkaat,alue,paikka,tyyppi")
             .replace("\n", "\r\n"),
         true},
        // The site's own statement stays.
        {QString(grouped).replace("tyontekijat.nimi AS Tyontekija", "tyontekijat.tunnus AS Tyontekija"),
         false},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        QDir().mkpath(folder.filePath("lang/fi"));
        QFile file(folder.filePath("lang/fi/varaukset.sql"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file.toUtf8());
        file.close();
        // An upgraded file must then hold exactly ReservationBaseStatement(false), the Finnish
        // one, while a kept file is left byte for byte as written.
        EXPECT_EQ(UpgradeBaseStatementFiles(folder.path()), c.upgraded ? 1 : 0);
        EXPECT_EQ(FileText(folder.filePath("lang/fi/varaukset.sql")) + u'\n',
                  c.upgraded ? ReservationBaseStatement(false) : c.file);
    }
}

// Month and day are written unpadded, e.g. 5 March 2024 as 2024-3-5, while two-digit parts stay as
// they are.
TEST(SqlDate, WritesNoLeadingZeros) {
    EXPECT_EQ(SqlDate(QDate(2025, 1, 1)), "2025-1-1");
    EXPECT_EQ(SqlDate(QDate(2024, 12, 31)), "2024-12-31");
    EXPECT_EQ(SqlDate(QDate(2024, 3, 5)), "2024-3-5");
}

TEST(SplitList, Cases) {
    struct Case {
        QString text;
        QStringList items;
    } cases[] = {
        {",a,b", {"", "a", "b"}},
        {"Kesä asukkaat,Talvi", {"Kesä asukkaat", "Talvi"}},
        {"", {}},
        {" 1, 2 ,", {" 1", " 2 ", ""}},
    };
    // The list starts with an item so each case shows SplitList replacing the whole contents, not
    // appending; empty text gives an empty list rather than one empty item, separators at either
    // end give empty items, and spaces are kept.
    QStringList list{"left over"};
    for (const Case& c : cases) {
        SplitList(u',', c.text, &list);
        EXPECT_EQ(list, c.items) << c.text.toStdString();
    }
    // A null output list is refused with EAssertionFailed.
    EXPECT_THROW(SplitList(u',', "a,b", nullptr), EAssertionFailed);
}

// After construction every list query but ZQueryTT is open, the reservations of one customer lack
// the group-size column the main list has, the connection's mode follows the parameter, and no
// dialog mentioned tietokanta.ini.
TEST_P(ManagementFixture, ConnectOpensTheListsWithTheirDesignTexts) {
    EXPECT_TRUE(form->ZQueryAsiakkaat->Active());
    EXPECT_TRUE(form->ZQueryVaraukset->Active());
    EXPECT_TRUE(form->ZQueryAsiakkaanVaraukset->Active());
    EXPECT_FALSE(form->ZQueryAsiakkaanVaraukset->HasField("ryhmankoko"));
    EXPECT_TRUE(form->ZQueryVaraukset->HasField("ryhmankoko"));
    EXPECT_TRUE(form->ZQueryTilat->Active());
    EXPECT_EQ(form->ZQueryTilat->FieldByName("NIMI").AsString(),
              "Alue"); // the first "nimi", without regard to case
    EXPECT_FALSE(form->ZQueryTT->Active());
    EXPECT_EQ(form->Connection().Embedded(), GetParam() == DbMode::Embedded);
    EXPECT_TRUE(dialogs->Texts().filter("tietokanta.ini").isEmpty());
}

TEST_P(ManagementFixture, RunQueryJoinsTheBaseStatementAndTheClause) {
    // Kind 5 prepends the text of lang/fi/varaukset.sql and a newline to the clause; the Value
    // becomes a ? placeholder whose bound value, 7, is kept apart and reads back as "7". The
    // database holds no reservations, so no rows come back.
    form->RunQuery(form->ZQueryVaraukset, 5, true, Statement(" AND varaukset.paikka =") + Value(7));
    const Statement& run = form->ZQueryVaraukset->LastStatement();
    EXPECT_EQ(run.Text(), FileText("lang/fi/varaukset.sql") + "\n AND varaukset.paikka =?");
    ASSERT_EQ(run.Values().size(), 1u);
    EXPECT_EQ(run.Values()[0].toString(), "7");
    EXPECT_EQ(form->ZQueryVaraukset->RecordCount(), 0);

    // Kind 0: the clause alone. A missing file leaves the clause alone too, and the server refuses it.
    form->RunQuery(form->ZQueryKalikka, 0, true, Statement("SELECT 1 AS yksi"));
    // Kind 0 runs the clause with nothing before it.
    EXPECT_EQ(form->ZQueryKalikka->LastStatement().Text(), "SELECT 1 AS yksi");
    QFile::remove("lang/fi/alueet.sql");
    // With alueet.sql removed, RefreshAreas sends only "ORDER by nimi", which the server rejects
    // with EDatabaseError.
    EXPECT_THROW(form->RefreshAreas(Statement("ORDER by nimi")), EDatabaseError);
}

// Paakieli=9 picks the English folder and 11 the Finnish one; a padded 09 is not taken as 9 and
// gives Finnish. BaseStatementFile(3) names the areas file, and the refreshed areas carry that
// language's name column.
TEST_P(ManagementFixture, LanguageChoosesTheStatementFolder) {
    QWidget window;
    struct Case {
        QByteArray kielet;
        const char* file;
        const char* nameColumn;
    } cases[] = {
        {"[Kieli]\nPaakieli=9\nAlikieli=1\n", "lang/en/alueet.sql", "name"},
        {"[Kieli]\nPaakieli=11\nAlikieli=1\n", "lang/fi/alueet.sql", "nimi"},
        {"[Kieli]\nPaakieli=09\nAlikieli=1\n", "lang/fi/alueet.sql", "nimi"},
    };
    for (const Case& c : cases) {
        folder.Write("kielet.ini", c.kielet);
        TranslateWindow(&window);
        EXPECT_EQ(TFormSQL::BaseStatementFile(3), c.file);
        form->RefreshAreas();
        EXPECT_TRUE(form->ZQueryAlueet->HasField(c.nameColumn)) << c.file;
    }
}

// All kinds 1 to 10 must run in both languages; kind 5 goes to the reservation list and the rest
// to ZQueryKalikka. The first pass, Finnish, stores the reservation columns, and the English pass
// must give as many.
TEST_P(ManagementFixture, EnglishStatementsAliasTheTranslatedColumns) {
    // Every base statement of both languages runs; the reservation list keeps its column order.
    QWidget window;
    QStringList finnish;
    for (const char* kielet : {"[Kieli]\nPaakieli=11\n", "[Kieli]\nPaakieli=9\n"}) {
        folder.Write("kielet.ini", kielet);
        TranslateWindow(&window);
        for (int kind = 1; kind <= 10; ++kind) {
            TQuery* target = kind == 5 ? form->ZQueryVaraukset : form->ZQueryKalikka;
            ASSERT_NO_THROW(form->RunQuery(target, kind, true, {})) << kind;
        }
        QStringList columns = form->ZQueryVaraukset->Columns();
        if (finnish.isEmpty())
            finnish = columns;
        else
            ASSERT_EQ(columns.size(), finnish.size());
    }
    EXPECT_EQ(finnish, (QStringList{"nro", "alkupvm", "loppupvm", "Maksettu", "Hinta", "ryhmankoko",
                                    "lisatieto", "Yritys", "Etunimi", "Sukunimi", "Alue", "Paikka", "Tila",
                                    "Tallennettu", "Tyontekija"}));

    // In English the columns that the program reads by their translated names are aliased to the
    // English texts of the shipped message table; the others keep their names.
    QFile::copy(TONTORA_LANG_LCF, folder.Path() + "/lang.lcf");
    folder.Write("kielet.ini", "[Kieli]\nPaakieli=9\nAlikieli=1\n");
    TLng messages;
    struct Case {
        int kind;
        QStringList translated, kept;
    } cases[] = {
        {1,
         {"yritys", "etunimi", "sukunimi", "postiosoite", "postinumero", "katuosoite", "laskutusosoite",
          "puh", "email", "kansalaisuus", "lisatietoja"},
         {"id", "kokonimi", "asiakasryhmat"}},
        {2, {"nimi", "muoto"}, {"id", "kuva", "poly", "muodon_nimi"}},
        {3, {"nimi", "hinta"}, {"id", "x"}},
        {4,
         {"nimi"},
         {"id", "x", "y", "tyyppi", "kartta", "lisakentta1", "lisakentta2", "kuva", "tyypin_nimi"}},
        {5, {"nro", "Paikka", "Yritys"}, {"alkupvm", "loppupvm", "Maksettu", "Hinta", "Etunimi", "Tila"}},
        {10, {"nimi"}, {"id"}},
    };
    for (const Case& c : cases) {
        form->RunQuery(form->ZQueryKalikka, c.kind, true, {});
        const QStringList columns = form->ZQueryKalikka->Columns();
        // Column names are matched without regard to case.
        auto has = [&](const QString& name) { return columns.contains(name, Qt::CaseInsensitive); };
        for (const QString& name : c.translated) {
            const QString english = Translate(name);
            EXPECT_TRUE(has(english)) << c.kind << " " << english.toStdString();
            // When the English text equals the Finnish name apart from case, that name is the
            // alias itself, so its absence is not checked.
            if (english.compare(name, Qt::CaseInsensitive) != 0) {
                EXPECT_FALSE(has(name)) << c.kind << " " << name.toStdString();
            }
        }
        for (const QString& name : c.kept)
            EXPECT_TRUE(has(name)) << c.kind << " " << name.toStdString();
    }
}

// ZQueryMaksu accepts a statement with no result set: it opens with no records and the update
// takes effect.
TEST_P(ManagementFixture, AStatementWithoutRowsOpensOnlyOnZQueryMaksu) {
    folder.Db().Execute(Statement("INSERT INTO varaukset(id,maksettu) VALUES (3,\"False\")"));
    const Statement update = Statement("UPDATE varaukset set maksettu=\"True\" WHERE id=") + Value(3);
    form->RunQuery(form->ZQueryMaksu, 0, true, update);
    EXPECT_TRUE(form->ZQueryMaksu->Active());
    EXPECT_EQ(form->ZQueryMaksu->RecordCount(), 0);
    EXPECT_EQ(One("SELECT maksettu FROM varaukset WHERE id=3"), "True");

    // The row is set back to False, so True afterwards proves the update ran on ZQueryKalikka even
    // though that query refused it for returning no result set and stayed closed.
    folder.Db().Execute(Statement("UPDATE varaukset set maksettu=\"False\" WHERE id=3"));
    try {
        form->RunQuery(form->ZQueryKalikka, 0, true, update);
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Can not open a Resultset");
    }
    EXPECT_EQ(One("SELECT maksettu FROM varaukset WHERE id=3"), "True");
    EXPECT_FALSE(form->ZQueryKalikka->Active());
}

// With false as third argument the insert runs once and ZQueryAlueet is left closed and empty;
// only a later RefreshAreas shows the new row.
TEST_P(ManagementFixture, WritesRunOnceAndLeaveTheObjectClosed) {
    form->RunQuery(form->ZQueryAlueet, 0, false,
                   Statement("INSERT INTO alue(nimi,hinta,x) VALUES (\"Kesä\",\"10\",\"0\")"));
    EXPECT_FALSE(form->ZQueryAlueet->Active());
    EXPECT_EQ(form->ZQueryAlueet->rowCount(), 0);
    EXPECT_EQ(One("SELECT COUNT(*) FROM alue"), "1");
    form->RefreshAreas();
    EXPECT_EQ(form->ZQueryAlueet->RecordCount(), 1);
}

// Eleven rows are inserted until the highest id is 12; after deleting 12, ResetAutoIncrement makes
// the next insert take 12 again instead of 13.
TEST_P(ManagementFixture, AutoIncrementReusesTheHighestFreedId) {
    for (int i = 2; i <= 12; ++i)
        form->RunQuery(form->ZQueryTilat, 0, false,
                       Statement("INSERT INTO tyyppi(nimi,muoto) VALUES (") + Value(QString("T%1").arg(i)) +
                           ",1)");
    EXPECT_EQ(One("SELECT max(id) FROM tyyppi"), "12");
    form->RunQuery(form->ZQueryTilat, 0, false, Statement("DELETE FROM tyyppi WHERE id=") + Value(12));
    form->ResetAutoIncrement("tyyppi");
    form->RunQuery(form->ZQueryTilat, 0, false,
                   Statement("INSERT INTO tyyppi(nimi,muoto) VALUES (\"uusi\",1)"));
    EXPECT_EQ(One("SELECT id FROM tyyppi WHERE nimi=\"uusi\""), "12");
}

// NewPlaceId is 1 on an empty table, one above the highest id otherwise (41 and 7 give 42), and
// never below 1 (only -5 still gives 1).
TEST_P(ManagementFixture, NewPlaceId) {
    EXPECT_EQ(form->NewPlaceId(), 1);
    folder.Db().Execute(Statement("INSERT INTO paikka(id,nimi,kartta) VALUES (41,'41',1),(7,'7',1)"));
    EXPECT_EQ(form->NewPlaceId(), 42);
    folder.Db().Execute(Statement("DELETE FROM paikka"));
    folder.Db().Execute(Statement("INSERT INTO paikka(id,nimi,kartta) VALUES (-5,'-5',1)"));
    EXPECT_EQ(form->NewPlaceId(), 1);
    // A deleted place's number stays taken while reservations, files or an outline name it.
    const std::pair<const char*, const char*> namers[] = {
        {"INSERT INTO varaukset(asiakas,alue,paikka,tyyppi) VALUES (1,1,50,2)", "51"},
        {"INSERT INTO tiedostot(paikka,tiedosto) VALUES (60,'a0p60v0x.pdf')", "61"},
        {"INSERT INTO piirto(paikan_id,pisteet,ala) VALUES (70,'1,1;','')", "71"},
    };
    // Rows accumulate, so each expected number is one above the highest place number named
    // anywhere so far: 50 gives 51, then 60 gives 61, then 70 gives 71.
    for (const auto& [insert, next] : namers) {
        folder.Db().Execute(Statement(insert));
        EXPECT_EQ(QString::number(form->NewPlaceId()), next) << insert;
    }
}

// In English the customer select aliases its first columns to English names after id; in Finnish
// it keeps the Finnish column names and adds kokonimi.
TEST_P(ManagementFixture, CustomerBaseSelectFollowsTheLanguage) {
    QWidget window;
    folder.Write("kielet.ini", "[Kieli]\nPaakieli=9\n");
    TranslateWindow(&window);
    form->RunQuery(form->ZQueryAsiakkaat, 0, true, Statement(form->CustomerBaseSelect()));
    EXPECT_EQ(form->ZQueryAsiakkaat->Columns().mid(0, 4),
              (QStringList{"id", "company", "forename", "lastname"}));
    folder.Write("kielet.ini", "[Kieli]\nPaakieli=11\n");
    TranslateWindow(&window);
    EXPECT_TRUE(form->CustomerBaseSelect().endsWith("FROM asiakkaat "));
    form->RunQuery(form->ZQueryAsiakkaat, 0, true, Statement(form->CustomerBaseSelect()));
    EXPECT_TRUE(form->ZQueryAsiakkaat->HasField("yritys"));
    EXPECT_TRUE(form->ZQueryAsiakkaat->HasField("kokonimi"));
}

// Every fixture test runs once per database mode, named by DbModeName.
INSTANTIATE_TEST_SUITE_P(BothModes, ManagementFixture, ::testing::Values(DbMode::Embedded, DbMode::Server),
                         DbModeName);

// Server mode only: the schema is checked by counting structure statements around a form's
// construction.
TEST(ManagementWindowStart, ACurrentDatabaseTakesNoChangeOfStructureAndAnEarlierOneOnAServerIsUpgraded) {
    TestProgramFolder folder{"[Kieli]\nPaakieli=11\nAlikieli=1\n", DbMode::Server};
    ScopedDialogs dialogs;
    TConnection& db = folder.Db();
    // The server counts every statement that changes a table's structure, in any session.
    auto structureStatements = [&db] {
        // Sums the server-wide counters of created, altered and dropped tables and created
        // indexes; being global, they also count other sessions.
        qint64 n = 0;
        for (const char* counter : {"COM_CREATE_TABLE", "COM_ALTER_TABLE", "COM_DROP_TABLE", "COM_CREATE_INDEX"})
            n += db.Execute(Statement("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE "
                                      "VARIABLE_NAME=") +
                            Value(counter))
                     .rows[0]
                     .Text(0)
                     .toLongLong();
        return n;
    };
    // A form built on a current database must change no structure.
    qint64 before = structureStatements();
    { TFormSQL form; }
    EXPECT_EQ(structureStatements() - before, 0);
    // Left as an earlier version made it, the database is brought up to date at the start.
    db.Execute(Statement("DROP TABLE skeemaversio"));
    // The version table and two area columns are removed, as an earlier version left the database;
    // the next form's start must restore the stored schema version and both columns.
    db.Execute(Statement("ALTER TABLE alue DROP COLUMN versio, DROP COLUMN muuttaja"));
    { TFormSQL form; }
    EXPECT_EQ(StoredSchemaVersion(db), CurrentSchemaVersion);
    EXPECT_EQ(db.Execute(Statement("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() "
                                   "AND TABLE_NAME='alue' AND COLUMN_NAME IN ('versio','muuttaja')"))
                  .rows[0]
                  .Text(0),
              "2");
    // Once upgraded, a further start again changes no structure.
    before = structureStatements();
    { TFormSQL form; }
    EXPECT_EQ(structureStatements() - before, 0);
}

// The default folder, whose database the program's own server runs.
TEST(ManagementWindowStart, AChangeOfStructureInTheProgramsOwnServerIsWrittenToItsFilesAtOnce) {
    // The counter reset after a delete changes a table's structure; the embedded engine could not
    // recover from a kill before those pages reach their files, so they are written at once.
    TestProgramFolder folder;
    ScopedDialogs dialogs;
    TFormSQL form;
    TConnection& db = form.Connection();
    auto dirty = [&db] {
        return db.Execute(Statement("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE "
                                    "VARIABLE_NAME='INNODB_BUFFER_POOL_PAGES_DIRTY'"))
            .rows[0]
            .Text(0)
            .toLongLong();
    };
    // Inserting and deleting leaves dirty pages in the buffer pool, checked before the reset.
    db.Execute(Statement("INSERT INTO tyyppi(id,nimi) VALUES (5,'Teltta'),(6,'Vaunu')"));
    db.Execute(Statement("DELETE FROM tyyppi WHERE id=6"));
    ASSERT_GT(dirty(), 0);
    // ResetAutoIncrement must leave no dirty pages behind and then set innodb_max_dirty_pages_pct
    // back to 90.
    form.ResetAutoIncrement("tyyppi");
    EXPECT_EQ(dirty(), 0);
    // The settings are the server's own again.
    EXPECT_EQ(db.Execute(Statement("SELECT @@GLOBAL.innodb_max_dirty_pages_pct")).rows[0].Text(0).toDouble(), 90.0);
}
