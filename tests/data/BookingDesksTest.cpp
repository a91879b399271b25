// Two desks on one database server: what one books, the other sees when it saves.
#include "data/booking/BookingTab.h"
#include "data/booking/FormSQL.h"
#include "data/booking/LoginRecord.h"

#include "DatabaseFixture.h"
#include "ScriptedDialogs.h"
#include "UserInput.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

TEST(BookingDesks, TheSecondDeskSeesTheFirstDesksReservationAtSave) {
    TestProgramFolder folder{"[Kieli]\nPaakieli=11\nAlikieli=1\n", DbMode::Server};
    ScopedDialogs dialogs;
    CurrentLogin() = TLoginRecord();
    CurrentLogin().CurrentUserId = 1;
    folder.Db().Execute(Statement("INSERT INTO asiakkaat(id,sukunimi) VALUES (1,'Virta'),(2,'Puro')"));
    folder.Db().Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Kausi','350','0')"));
    folder.Db().Execute(Statement("INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (2,'Teltta','','',1)"));
    folder.Db().Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (7,'7',1,1,2,1)"));
    // Both desks open the booking of place 7 for the same day: both see it free.
    TFormSQL first, second;
    const QDate day(2027, 7, 14);
    for (TFormSQL* desk : {&first, &second}) {
        desk->StartBooking(7, day);
        ASSERT_EQ(desk->PageAsiakkaat->currentWidget(), desk->TabSheetTeeVaraus);
        EXPECT_EQ(desk->TabSheetTeeVaraus->LabelOnkoVapaa->text(), "Valittu aikaväli on vapaana");
    }
    User::Click(first.TabSheetTeeVaraus->ButtonTallennaVaraus);
    EXPECT_EQ(folder.Db().Execute(Statement("SELECT count(*) FROM varaukset")).rows.at(0).at(0).toInt(), 1);
    // The second desk is told at its save, and keeps out of the overlap when asked.
    dialogs->answers.push_back(false);
    User::Click(second.TabSheetTeeVaraus->ButtonTallennaVaraus);
    // The question names the booking that collides: its number, customer and days.
    EXPECT_EQ(dialogs->Texts().back().toStdString(), "Valitulla aikavälillä on varaus\nVaraus nro. 1: Virta, "
                                                     "14.7.2027 – 14.7.2027\nTallennetaanko silti?");
    EXPECT_EQ(second.TabSheetTeeVaraus->LabelOnkoVapaa->text(), "Valitulla aikavälillä on varaus");
    EXPECT_EQ(folder.Db().Execute(Statement("SELECT count(*) FROM varaukset")).rows.at(0).at(0).toInt(), 1);
}
