/*
 * Runs the place, outline, map and reservation row writers of TFormSQL against both an embedded
 * and a server database, then checks the tables with plain SELECTs. gtest makes a new fixture for
 * each test and each mode, so every test gets its own program folder, scripted dialogs and form.
 * Dialog texts are read back from the dialogs, and queued answers stand in for the user. Column
 * flattens any result to one string per row, so a single comparison covers every cell.
 */
#include "DatabaseFixture.h"
#include "ScriptedDialogs.h"

#include "base/Exceptions.h"
#include "data/booking/FormSQL.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
// Members are built in declaration order, so the folder and its database exist before the dialogs
// and the form are made.
struct SiteRows : ::testing::TestWithParam<DbMode> {
    // The folder gets an ini text with a language section, and GetParam decides whether its
    // database is embedded or on the server.
    TestProgramFolder folder{"[Kieli]\nPaakieli=11\nAlikieli=1\n", GetParam()};
    ScopedDialogs dialogs;
    std::unique_ptr<TFormSQL> form = std::make_unique<TFormSQL>();

    void Run(const char* sql) { folder.Db().Execute(Statement(sql)); }
    // Joins each row's cells with '|' and writes a NULL cell as the text NULL, so it cannot pass
    // for an empty string. For example, a row holding 12 and NULL reads as "12|NULL".
    QStringList Column(const char* sql) {
        QStringList out;
        for (const auto& row : folder.Db().Execute(Statement(sql)).rows) {
            QStringList cells;
            for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out << cells.join(u'|');
        }
        return out;
    }
};
} // namespace

TEST_P(SiteRows, PlaceRowsWriteWhatTheMapShows) {
    Run("INSERT INTO tyyppi (id,nimi,kuva) VALUES (5,'Teltta \"iso\"','teltta.bmp')");
    // A hostile name stays a name.
    const QString name = QStringLiteral("A \"12\"'); DROP TABLE paikka; --");
    // The name carries quotes, a closing parenthesis and a statement end, and it reads back
    // unchanged in row 12. The type name with embedded quotes resolves to type id 5.
    form->InsertPlaceRow(12, name, 100, 200, QStringLiteral("Teltta \"iso\""), QStringLiteral("3"));
    form->InsertPlaceRow(13, QStringLiteral("13"), 1, 2, QString(), QStringLiteral("3"));
    form->InsertPlaceRow(14, QStringLiteral("14"), 1, 2, QStringLiteral("ei ole"), QStringLiteral("3"));
    // The type id comes from the name given. The inserted type gives 5, an empty name gives 2, and
    // a name with no type row gives 0.
    EXPECT_EQ(Column("SELECT id,nimi,x,y,tyyppi,kartta FROM paikka ORDER BY id"),
              (QStringList{"12|" + name + "|100|200|5|3", "13|13|1|2|2|3", "14|14|1|2|0|3"}));
    EXPECT_EQ(form->TypeIconByName(QStringLiteral("Teltta \"iso\"")), "teltta.bmp");
    EXPECT_EQ(form->TypeIconByName(QStringLiteral("ei ole")), "");

    // x, y and map are written together, and a negative coordinate is stored as given.
    form->MovePlaceRow(12, -5, 7, 4);
    EXPECT_EQ(Column("SELECT x,y,kartta FROM paikka WHERE id=12"), QStringList{"-5|7|4"});

    // One call writes two rows: a paikka row whose type becomes 1, and a piirto row holding the
    // points and the area text that PlaceArea reads back.
    form->InsertAreaRows(20, QStringLiteral("20"), 10, 10, QStringLiteral("3"), QStringLiteral("10,10;50,10;50,40;"),
                         QStringLiteral("120"));
    EXPECT_EQ(Column("SELECT tyyppi FROM paikka WHERE id=20"), QStringList{"1"});
    EXPECT_EQ(form->PlaceArea(20), "120");
    form->UpdateAreaRow(20, QStringLiteral("1,1;2,2;3,1;"), QStringLiteral("1"));
    EXPECT_EQ(Column("SELECT pisteet,ala FROM piirto WHERE paikan_id=20"), QStringList{"1,1;2,2;3,1;|1"});
    // An id with no outline row gives an empty area text rather than an error.
    EXPECT_EQ(form->PlaceArea(99), "");

    EXPECT_FALSE(form->PlaceIdIsFree(20));
    // Deleting the place also removes its piirto row, which frees the id again.
    form->DeletePlaceRow(20);
    EXPECT_TRUE(form->PlaceIdIsFree(20));
    EXPECT_TRUE(Column("SELECT * FROM piirto").isEmpty());
}

TEST_P(SiteRows, BulkDeleteTakesTheOutlinesAlong) {
    Run("INSERT INTO paikka (id,nimi,kartta,tyyppi) VALUES (1,'1',1,1),(2,'2',1,2),(3,'3',1,1)");
    Run("INSERT INTO piirto (paikan_id,pisteet,ala) VALUES (1,'0,0;1,0;1,1;','1'),(3,'0,0;2,0;2,2;','4')");
    // An empty id list deletes nothing. All three places are still counted afterwards.
    form->DeletePlaceRows({});
    EXPECT_EQ(Column("SELECT count(*) FROM paikka"), QStringList{"3"});
    // Places 1 and 2 go. Place 1's outline goes with them, and place 2 had none.
    form->DeletePlaceRows({1, 2});
    EXPECT_EQ(Column("SELECT id FROM paikka"), QStringList{"3"});
    // A later place 1 gets no stale outline.
    EXPECT_EQ(Column("SELECT paikan_id FROM piirto"), QStringList{"3"});
}

TEST_P(SiteRows, RenumberingMovesEverythingOfThePlace) {
    Run("INSERT INTO paikka (id,nimi,kartta,tyyppi) VALUES (7,'7',1,1),(8,'8',1,2)");
    Run("INSERT INTO piirto (paikan_id,pisteet,ala) VALUES (7,'0,0;1,0;1,1;','1')");
    Run("INSERT INTO varaukset (paikka,asiakas,pvm,loppupvm) VALUES (7,1,'2026-1-1','2026-1-3'),(8,1,'2026-1-1','2026-1-3')");
    Run("INSERT INTO tiedostot (paikka,tiedosto) VALUES (7,'kuva.jpg')");
    // The id changes from 7 to 3 in paikka, piirto, varaukset and tiedostot. Place 8 and its
    // reservation keep their numbers.
    form->RenumberPlace(7, 3);
    EXPECT_EQ(Column("SELECT id FROM paikka ORDER BY id"), (QStringList{"3", "8"}));
    EXPECT_EQ(Column("SELECT paikan_id FROM piirto"), QStringList{"3"});
    EXPECT_EQ(Column("SELECT paikka FROM varaukset ORDER BY paikka"), (QStringList{"3", "8"}));
    EXPECT_EQ(Column("SELECT paikka FROM tiedostot"), QStringList{"3"});
}

TEST_P(SiteRows, MapRowsAndTheirScale) {
    form->InsertMap(QStringLiteral("Kartta.JPG"), QStringLiteral("v_kartta.jpg"));
    form->InsertMap(QStringLiteral("Toinen"), QStringLiteral("toinen.bmp"));
    EXPECT_EQ(Column("SELECT nimi,tiedosto FROM kartat ORDER BY id"),
              (QStringList{"Kartta.JPG|v_kartta.jpg", "Toinen|toinen.bmp"}));
    // ReadMapScale gives 0 both for an empty scale and for a file with no map row.
    EXPECT_EQ(form->ReadMapScale(QStringLiteral("v_kartta.jpg")), 0); // empty scale
    EXPECT_EQ(form->ReadMapScale(QStringLiteral("ei.jpg")), 0);       // no row

    // Under a comma-decimal locale and a point-decimal locale alike, the written scale reads back
    // as the same number. The default locale is put back after each pass.
    for (const char* localeName : {"fi_FI", "en_US"}) {
        const QLocale previous;
        QLocale::setDefault(QLocale(QString::fromLatin1(localeName)));
        form->WriteMapScale(QStringLiteral("v_kartta.jpg"), 0.5);
        EXPECT_EQ(form->ReadMapScale(QStringLiteral("v_kartta.jpg")), 0.5) << localeName;
        form->WriteMapScale(QStringLiteral("v_kartta.jpg"), 12.3456789);
        // The longer value may lose its last bits through the stored text, so it is compared with
        // a tolerance, while 0.5 must match exactly.
        EXPECT_DOUBLE_EQ(form->ReadMapScale(QStringLiteral("v_kartta.jpg")), 12.3456789) << localeName;
        QLocale::setDefault(previous);
    }
    // An empty file name writes nothing and shows a dialog text instead.
    form->WriteMapScale(QString(), 2);
    EXPECT_EQ(dialogs->Texts().back(), "Tiedoston nimi ei saa olla tyhjä!");

    form->UpdateMapDetails(QString(), QStringLiteral("toinen.bmp"), "1", "2", "3");
    EXPECT_EQ(dialogs->Texts().back(), "Kartan nimi ei saa olla tyhjä!");
    // The fourth argument lands in leveys and the fifth in pituus. The scale is stored as typed,
    // "1,5", and still reads back as 1.5.
    form->UpdateMapDetails(QStringLiteral("Uusi"), QStringLiteral("toinen.bmp"), "1,5", "20", "30");
    EXPECT_EQ(Column("SELECT nimi,pituus,leveys,mittakaava FROM kartat WHERE tiedosto='toinen.bmp'"),
              QStringList{"Uusi|30|20|1,5"});
    EXPECT_EQ(form->ReadMapScale(QStringLiteral("toinen.bmp")), 1.5);
    // A scale that is no number is refused; one stored so reads as no scale.
    form->UpdateMapDetails(QStringLiteral("Uusi"), QStringLiteral("toinen.bmp"), "1,5x", "20", "30");
    EXPECT_EQ(dialogs->Texts().back(), "Annathan luvun numeroina!");
    EXPECT_EQ(form->ReadMapScale(QStringLiteral("toinen.bmp")), 1.5);
    // A stored scale that does not parse reads as 0, the same as no scale.
    Run("UPDATE kartat SET mittakaava='abc' WHERE tiedosto='toinen.bmp'");
    EXPECT_EQ(form->ReadMapScale(QStringLiteral("toinen.bmp")), 0);

    // The current row of the map list is the map that gets the new image.
    form->RefreshMaps(Statement(" ORDER BY id DESC"));
    // With descending order the first row is map 2, so toinen.bmp is replaced by v_uusi.jpg and
    // map 1 keeps its file.
    form->ZQueryKartat->First();
    form->ReplaceMapImage(QStringLiteral("v_uusi.jpg"));
    EXPECT_EQ(Column("SELECT tiedosto FROM kartat ORDER BY id"), (QStringList{"v_kartta.jpg", "v_uusi.jpg"}));
    // After Close the list has no current row, so the replacement is refused with a dialog text.
    form->ZQueryKartat->Close();
    form->ReplaceMapImage(QStringLiteral("x.jpg"));
    EXPECT_EQ(dialogs->Texts().back(), "Valitse ensin joku kartta");
}

TEST_P(SiteRows, DeletingAMapTakesItsPlacesOutlinesAndReservations) {
    Run("INSERT INTO kartat (id,nimi,tiedosto) VALUES (1,'A','a.jpg'),(2,'B','b.jpg')");
    Run("INSERT INTO paikka (id,nimi,kartta,tyyppi) VALUES (1,'1',1,2),(2,'2',1,1),(3,'3',2,2)");
    Run("INSERT INTO piirto (paikan_id,pisteet,ala) VALUES (2,'0,0;1,0;1,1;','1')");
    Run("INSERT INTO varaukset (paikka,asiakas,pvm,loppupvm) VALUES (1,1,'2026-1-1','2026-1-2'),"
        "(2,1,'2026-1-1','2026-1-2'),(2,1,'2026-2-1','2026-2-2'),(3,1,'2026-1-1','2026-1-2')");

    // A false answer refuses the question. DeleteMap returns false, and all four reservations
    // remain.
    dialogs->answers.push_back(false);
    EXPECT_FALSE(form->DeleteMap(1, QStringLiteral("A")));
    EXPECT_EQ(dialogs->Texts().back(), "Haluatko poistaa kartan A ja kaikki siihen liittyvät paikat sekä varaukset?");
    EXPECT_EQ(Column("SELECT count(*) FROM varaukset"), QStringList{"4"});

    dialogs->answers.push_back(true);
    // Map 1 takes places 1 and 2, place 2's outline and three reservations with it. Place 3 on map
    // 2 and its reservation stay.
    EXPECT_TRUE(form->DeleteMap(1, QStringLiteral("A")));
    EXPECT_EQ(Column("SELECT id FROM kartat"), QStringList{"2"});
    EXPECT_EQ(Column("SELECT id FROM paikka"), QStringList{"3"});
    EXPECT_TRUE(Column("SELECT * FROM piirto").isEmpty());
    EXPECT_EQ(Column("SELECT paikka FROM varaukset"), QStringList{"3"});
    // The map list holds only the remaining map afterwards.
    EXPECT_EQ(form->ZQueryKartat->RecordCount(), 1);
}

// Each test runs once per database mode, and DbModeName gives each instance its name.
INSTANTIATE_TEST_SUITE_P(BothModes, SiteRows, ::testing::Values(DbMode::Embedded, DbMode::Server), DbModeName);
