// The season's cycle as the desk uses it: the season renewed from the Työkalut menu with its preview,
// the offers confirmed, released and written out as letters, and the waiting list kept.
#include "app/FormJonotuslista.h"
#include "app/FormUusiKausi.h"
#include "base/Desktop.h"
#include "data/booking/Receipt.h"
#include "data/booking/ReservationsTab.h"
#include "map/model/FormVari.h"
#include "map/model/Kartta.h"
#include "ui/controls/DateEdit.h"

#include "SiteFixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QMenuBar>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// Fixture for the season cycle. It adds places T7 and T8 to map 1, a category 'Kausi' priced 500
// and two customers. It also adds three bookings: 11 (paid) and 12 cover the 2026 season on T7 and
// T8, and 13 is customer 1's June 2027 stay on T8, which later blocks T8's renewal.
struct SeasonCycle : Site {
    SeasonCycle() {
        TConnection& db = dir.Db();
        db.Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (7,'T7',200,100,2,1),"
                             "(8,'T8',300,200,2,1)"));
        db.Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Kausi','500','0')"));
        db.Execute(Statement("INSERT INTO asiakkaat(id,etunimi,sukunimi,katuosoite,postinumero,postiosoite) VALUES "
                             "(1,'Liisa','Virta','Rantatie 1','00100','Helsinki'),(2,'Ari','Koski','','','')"));
        db.Execute(Statement(
            "INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu,hinta) VALUES "
            "(11,1,1,7,2,'2026-05-01','2026-09-30','True','450'),(12,2,1,8,2,'2026-05-01','2026-09-30','False','450'),"
            "(13,1,1,8,2,'2027-06-01','2027-06-30','False','100')"));
        // Choosing map row 1 and then row 0 reloads map 1, so the places T7 and T8 inserted above
        // are there when the test starts.
        Choose(1);
        Choose(0);
    }
    // Opens a window from the Työkalut menu. The window pointer is taken by reference, so it is
    // read after the menu choice has created the window; passed by value it could still be null.
    // The check is EXPECT rather than ASSERT, so a null pointer can still be returned.
    template <typename W> W* Open(const char* item, W* const& window) {
        User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem(item));
        EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
        return window;
    }
    // The last text any dialog showed. When nothing was shown, value(-1) gives an empty string
    // instead of failing on a bad index.
    QString LastMessage() { return dialogs->Texts().value(dialogs->Texts().size() - 1); }
};

// Returns the PDF's text, laid out by pdftotext and read from its standard output ("-"). If the
// tool is missing or runs past 30 s, the result is empty and the callers' contains() checks fail.
QString PdfText(const QString& pdf) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}
} // namespace

TEST_F(SeasonCycle, TheSeasonIsRenewedFromItsPreviewAndItsOffersConfirmedReleasedAndWrittenAsLetters) {
    TFormUusiKausi* w = Open("menuUusiKausi", main->FormUusiKausi);
    // This period matches the season of bookings 11 and 12, so both are renewal candidates.
    TypeDate(w->DateEditAlkaa, QDate(2026, 5, 1));
    TypeDate(w->DateEditLoppuu, QDate(2026, 9, 30));
    // Clicking, selecting all and typing replaces the spin box's year, instead of adding to it,
    // with the year the renewal goes to.
    User::Click(w->SpinVuosi);
    User::Key(w->SpinVuosi, Qt::Key_A, Qt::ControlModifier);
    User::Type(w->SpinVuosi, "2027");
    // The answer-by day is relative to today, so it stays in the future on any run; it later comes
    // back as the offer's tarjous value.
    const QDate answerBy = QDate::currentDate().addDays(30);
    TypeDate(w->DateEditVastattava, answerBy);
    User::Click(w->ButtonEsikatsele);
    // Both season bookings are listed. Their days are moved to 2027, and the price comes from the
    // category (500), not from the bookings' own 450.
    EXPECT_EQ(Column(w->ListUusinnat, 2), (QStringList{"T7", "T8"}));
    EXPECT_EQ(Column(w->ListUusinnat, 4), (QStringList{"1.5.2027\u201330.9.2027", "1.5.2027\u201330.9.2027"}));
    EXPECT_EQ(Column(w->ListUusinnat, 5), (QStringList{"500,00", "500,00"}));
    // T8 clashes with booking 13 (1.6.–30.6.2027), so only T7 is renewable. The summary below
    // counts 2 candidates and 1 renewal.
    EXPECT_EQ(Column(w->ListUusinnat, 6),
              (QStringList{"uusitaan", "paikka varattu: nro 13, Liisa Virta 1.6.\u201330.6."}));
    EXPECT_EQ(w->LabelYhteenveto->text(), "Kausivarauksia 2, uusitaan 1, muut eivät uusiudu.");
    // Renewed after a question: the one renewable stored as an offer, linked to what it renews.
    dialogs->answers.push_back(true);
    User::Click(w->ButtonUusi);
    EXPECT_EQ(LastMessage(), "1 varausta uusittiin tarjouksiksi.");
    // The new offer is found by its uusii link to booking 11. section(u'|', 1) keeps every field
    // after the id.
    const QStringList renewal = Rows("SELECT id,paikka,pvm,loppupvm,hinta,tarjous FROM varaukset WHERE uusii=11");
    ASSERT_EQ(renewal.size(), 1);
    const QString id = renewal[0].section(u'|', 0, 0);
    EXPECT_EQ(renewal[0].section(u'|', 1), "7|2027-05-01|2027-09-30|500|" + answerBy.toString(Qt::ISODate));
    // The preview read again says so; a second renewal renews nothing.
    EXPECT_EQ(Column(w->ListUusinnat, 6).value(0), "jo uusittu: nro " + id);
    // A preview that shows the booking already renewed leaves nothing to renew, so the button is
    // disabled.
    EXPECT_FALSE(w->ButtonUusi->isEnabled());

    // The map draws the offer with its own border on its days.
    main->SetSelectedDate(QDateTime(QDate(2027, 6, 15), QTime(12, 0)));
    EXPECT_TRUE(main->Map->Places.Find(7)->Offer);
    EXPECT_FALSE(main->Map->Places.Find(8)->Offer);

    // The offers: a letter for each customer, read back from the PDF.
    TFormTarjoukset* offers = Open("menuTarjoukset", main->FormTarjoukset);
    EXPECT_EQ(Column(offers->ListTarjoukset, 0), QStringList{id});
    // These receipt settings supply the sender line that the letter check below expects.
    WriteReceiptSettings({QStringLiteral("Leirintä Oy"), QStringLiteral("Rantatie 9, Hanko"), QStringLiteral("24"),
                          QStringLiteral("1234567-1")});
    QTemporaryDir out;
    const QString pdf = out.filePath("tarjoukset.pdf");
    // The queued path answers the save dialog the letters button opens.
    dialogs->answers.push_back(pdf);
    User::Click(offers->ButtonKirjeet);
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    // simplified() collapses pdftotext's layout spacing, so each expected phrase can be matched
    // with single spaces.
    const QString letter = PdfText(pdf).simplified();
    for (const QString& expected :
         {QStringLiteral("Leirintä Oy Rantatie 9, Hanko"), QStringLiteral("Liisa Virta Rantatie 1 00100 Helsinki"),
          QStringLiteral("TARJOUS"),
          QStringLiteral("Paikka T7 1.5.2027\u201330.9.2027 500,00 \u20ac (nro %1)").arg(id),
          QStringLiteral("viimeistään %1.").arg(answerBy.toString(QStringLiteral("d.M.yyyy")))})
        EXPECT_TRUE(letter.contains(expected)) << expected.toStdString() << "\n" << letter.toStdString();
    // The spreadsheet of the offers, opened with the desktop's program.
    std::vector<QUrl> opened;
    // The desktop opener is replaced so the spreadsheet is only recorded, not opened. It is
    // restored before the assertions, so a failing ASSERT cannot leave the stub in place.
    const DesktopOpener previous = SetDesktopOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    User::Click(offers->ButtonExcel);
    SetDesktopOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(QFileInfo(opened[0].toLocalFile()).isFile());
    // Confirmed: a booking like any other.
    ClickRow(offers->ListTarjoukset, 0);
    // Confirming clears the tarjous column, and the offer drops out of the list.
    User::Click(offers->ButtonVahvista);
    EXPECT_EQ(Rows(QStringLiteral("SELECT tarjous IS NULL FROM varaukset WHERE id=") + id), QStringList{"1"});
    EXPECT_EQ(offers->ListTarjoukset->topLevelItemCount(), 0);
    // Ctrl+Z makes it an offer again, and again confirmed.
    User::ChooseMenu(main->menuBar(), {main->Menu("menuKaytto")}, main->MenuItem("menuKumoa"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT tarjous FROM varaukset WHERE id=") + id),
              QStringList{answerBy.toString(Qt::ISODate)});
    EXPECT_EQ(offers->ListTarjoukset->topLevelItemCount(), 1);
    ClickRow(offers->ListTarjoukset, 0);
    User::Click(offers->ButtonVahvista);
    EXPECT_EQ(offers->ListTarjoukset->topLevelItemCount(), 0);

    // Two more offers, one past its answer-by day: one released by hand, the other with the late ones.
    dir.Db().Execute(Statement("UPDATE varaukset SET tarjous=") + Value(SqlDate(QDate::currentDate().addDays(-1))) +
                     " WHERE id=13");
    dir.Db().Execute(Statement("UPDATE varaukset SET tarjous=") + Value(SqlDate(QDate::currentDate().addDays(9))) +
                     " WHERE id=12");
    // Reopening the window reloads its list with both new offers.
    Open("menuTarjoukset", main->FormTarjoukset);
    EXPECT_EQ(Column(offers->ListTarjoukset, 0), (QStringList{"13", "12"}));
    // Row 1 is offer 12, as the list order checked above shows.
    ClickRow(offers->ListTarjoukset, 1);
    dialogs->answers.push_back(true);
    User::Click(offers->ButtonVapauta);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Vapautetaanko tarjous nro 12? Varaus poistetaan.");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM varaukset WHERE id=12"), QStringList{"0"});
    dialogs->answers.push_back(true);
    // Only 13 is past its day, so "released with the late ones" removes it alone; 12 is already
    // gone.
    User::Click(offers->ButtonVapautaVastaamattomat);
    EXPECT_EQ(LastMessage(), "1 tarjousta vapautettiin.");
    // What remains is season booking 11 and the confirmed renewal.
    EXPECT_EQ(Rows("SELECT id FROM varaukset ORDER BY id"), (QStringList{"11", id}));
    // Both removals, by hand and by lateness, are logged as poisto in the booking history.
    EXPECT_EQ(Rows("SELECT varaus,toimenpide FROM varaushistoria WHERE varaus IN (12,13) ORDER BY varaus"),
              (QStringList{"12|poisto", "13|poisto"}));
    // With no late offer left, the button only reports that none is overdue.
    User::Click(offers->ButtonVapautaVastaamattomat);
    EXPECT_EQ(LastMessage(), "Yhdenkään tarjouksen vastausaika ei ole mennyt.");
    User::Click(offers->ButtonSulje);
    EXPECT_FALSE(offers->isVisible());
}

// Opened from the reservation list's buttons: a lower share takes in a shorter stay, a category
// chosen leaves the others out; the offers' border takes the colour chosen for it.
TEST_F(SeasonCycle, TheReservationListOpensTheSeasonsWindowsWhoseChoicesNarrowThePreview) {
    // A second category, which the category choice below can leave out.
    dir.Db().Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (2,'Viikko','120','0')"));
    // 122 days of 153: under 80 %.
    dir.Db().Execute(Statement("INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,hinta) VALUES "
                               "(14,2,2,1,2,'2026-06-01','2026-09-30','120')"));
    // This button opens the SQL window, whose reservation tab carries the season buttons.
    User::Click(main->AdvGlowButton1); // "Hallinta"
    TReservationsTab* list = sql->TabVaraukset;
    User::ChooseTab(sql->PageAsiakkaat, list);
    User::Click(list->ButtonUusiKausi);
    TFormUusiKausi* w = main->FormUusiKausi;
    ASSERT_TRUE(w && QTest::qWaitForWindowExposed(w));
    TypeDate(w->DateEditAlkaa, QDate(2026, 5, 1));
    TypeDate(w->DateEditLoppuu, QDate(2026, 9, 30));
    User::Click(w->ButtonEsikatsele);
    // At the default share, booking 14 on place '1' is left out.
    EXPECT_EQ(Column(w->ListUusinnat, 2), (QStringList{"T7", "T8"}));
    User::Click(w->SpinOsuus);
    User::Key(w->SpinOsuus, Qt::Key_A, Qt::ControlModifier);
    // At a 75 % share, 122 of 153 days (about 79.7 %) is enough, so place '1' appears ahead of T7
    // and T8.
    User::Type(w->SpinOsuus, "75");
    User::Click(w->ButtonEsikatsele);
    EXPECT_EQ(Column(w->ListUusinnat, 2), (QStringList{"1", "T7", "T8"}));
    // "Kausi" ticked: the week's category left out.
    QListWidget* categories = w->ListAlueet;
    // The click selects item 0 and Space toggles its check. The test relies on item 0 being
    // 'Kausi'.
    const QRect kausi = categories->visualItemRect(categories->item(0));
    User::Click(categories->viewport(), Qt::LeftButton, {}, kausi.center());
    User::Key(categories, Qt::Key_Space);
    EXPECT_EQ(categories->item(0)->checkState(), Qt::Checked);
    User::Click(w->ButtonEsikatsele);
    // With only 'Kausi' ticked, booking 14 in 'Viikko' is left out again.
    EXPECT_EQ(Column(w->ListUusinnat, 2), (QStringList{"T7", "T8"}));
    User::Click(w->ButtonSulje);
    EXPECT_FALSE(w->isVisible());
    User::Click(list->ButtonTarjoukset);
    ASSERT_TRUE(main->FormTarjoukset && QTest::qWaitForWindowExposed(main->FormTarjoukset));
    User::Click(list->ButtonJonotuslista);
    ASSERT_TRUE(main->FormJonotuslista && QTest::qWaitForWindowExposed(main->FormJonotuslista));

    // The offer's border colour chosen in the colour window.
    dir.Db().Execute(Statement("UPDATE varaukset SET tarjous='2026-12-31' WHERE id=11"));
    TFormVari* colours = Forms().FormVari;
    User::ChooseMenu(main->menuBar(), {main->Menu("menuAsetukset"), main->Menu("menuPaikka")},
                     main->MenuItem("menuPaikkaAsetukset"));
    ASSERT_TRUE(colours->isVisible());
    // The queued colour answers the colour dialog that the offer button opens.
    dialogs->answers.push_back(QColor(250, 0, 250));
    User::Click(colours->AdvGlowButtonTarjous);
    User::Click(colours->AdvGlowButtonTallenna);
    colours->close();
    main->SetSelectedDate(QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
    TPaikka* place = main->Map->Places.Find(7);
    EXPECT_TRUE(place->Offer);
    // The colour is packed with red in the lowest byte and blue in the third: 250 + 0·256 +
    // 250·65536 = 16384250.
    EXPECT_EQ(place->OfferColour, 250 + 250 * 65536);
}

TEST_F(SeasonCycle, TheWaitingListIsKeptInQueueOrderAndSearchedByName) {
    TFormJonotuslista* w = Open("menuJonotuslista", main->FormJonotuslista);
    // A new entry typed in: the customer chosen by name, a period and three nights in it.
    dialogs->answers.push_back(ScriptedDialogs::WindowScript([this](QWidget* window) {
        auto* form = qobject_cast<TFormJonottaja*>(window);
        if (!form) return 0;
        User::Click(form->ButtonTallenna); // no customer yet: said, nothing stored
        User::Click(form->ComboAsiakas);
        User::Type(form->ComboAsiakas, "Koski Ari");
        // No Enter here, since Return would press the dialog's default button before every field
        // is filled.
        TypeDate(form->DateEditAlkaa, QDate(2027, 7, 1), false);
        TypeDate(form->DateEditLoppuu, QDate(2027, 7, 31), false);
        User::Click(form->SpinYot);
        User::Key(form->SpinYot, Qt::Key_A, Qt::ControlModifier);
        User::Type(form->SpinYot, "3");
        User::Click(form->EditAla);
        // The area is typed with a decimal comma and stored as 12.50.
        User::Type(form->EditAla, "12,5");
        User::Click(form->ButtonTallenna);
        return form->result();
    }));
    User::Click(w->ButtonLisaa);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Valitse asiakas luettelosta.");
    EXPECT_EQ(Rows("SELECT asiakas,alkaa,loppuu,yot,ala,tila FROM jonotus"),
              QStringList{"2|2027-07-01|2027-07-31|3|12.50|odottaa"});
    // This entry's earlier join time puts it first in the queue, ahead of the one typed in.
    dir.Db().Execute(Statement("INSERT INTO jonotus(asiakas,alkaa,loppuu,liittynyt) VALUES (1,'2027-06-01','2027-06-07',"
                               "'2020-01-01 10:00:00')"));
    User::Click(w->ButtonSulje);
    // Reopening the window reloads the list with the row inserted directly into the database.
    Open("menuJonotuslista", main->FormJonotuslista);
    EXPECT_EQ(Column(w->ListJono, 1), (QStringList{"Liisa Virta", "Ari Koski"}));
    EXPECT_EQ(Column(w->ListJono, 0), (QStringList{"1", "2"}));
    // An entry with no area shows an empty cell.
    EXPECT_EQ(Column(w->ListJono, 3), (QStringList{"", "12,50 m\u00b2"}));
    // Changed: cancelled first, then a tent plot, T7 and a note.
    ClickRow(w->ListJono, 1);
    // The first script cancels its edit, so its note is never stored. Only the second edit's note
    // "sähkö" reaches the row.
    dialogs->answers.push_back(ScriptedDialogs::WindowScript([](QWidget* window) {
        auto* form = qobject_cast<TFormJonottaja*>(window);
        if (!form) return 0;
        User::Click(form->EditLisatieto);
        User::Type(form->EditLisatieto, "ei tallennu");
        User::Click(form->ButtonPeruuta);
        return form->result();
    }));
    User::Click(w->ButtonMuuta);
    dialogs->answers.push_back(ScriptedDialogs::WindowScript([](QWidget* window) {
        auto* form = qobject_cast<TFormJonottaja*>(window);
        if (!form) return 0;
        User::Choose(form->ComboTyyppi, form->ComboTyyppi->findText("Teltta"));
        User::Choose(form->ComboPaikka, form->ComboPaikka->findText("T7 (A)"));
        User::Click(form->EditLisatieto);
        User::Type(form->EditLisatieto, "sähkö");
        User::Choose(form->ComboTila, form->ComboTila->findData(QStringLiteral("odottaa")));
        User::Click(form->ButtonTallenna);
        return form->result();
    }));
    User::Click(w->ButtonMuuta);
    EXPECT_EQ(Rows("SELECT tyyppi,paikka,lisatieto,tila,versio FROM jonotus WHERE asiakas=2"),
              QStringList{"2|7|sähkö|odottaa|1"});
    // An entry with no place shows "Mikä tahansa".
    EXPECT_EQ(Column(w->ListJono, 4), (QStringList{"Mikä tahansa", "T7"}));
    User::Click(w->EditHaku);
    User::Type(w->EditHaku, "kos");
    EXPECT_EQ(Column(w->ListJono, 1), QStringList{"Ari Koski"});
    EXPECT_EQ(Column(w->ListJono, 0), QStringList{"2"}); // its place in the whole queue
    // Removed after a question.
    ClickRow(w->ListJono, 0);
    dialogs->answers.push_back(true);
    User::Click(w->ButtonPoista);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Poistetaanko Ari Koski jonotuslistalta?");
    EXPECT_EQ(Rows("SELECT asiakas FROM jonotus"), QStringList{"1"});
    // The list is still filtered by "kos", so removing Ari Koski leaves it empty even though
    // Liisa's entry remains.
    EXPECT_EQ(w->ListJono->topLevelItemCount(), 0);
}

TEST_F(SeasonCycle, TheToolbarsQueueButtonCountsOnEachFreePlaceTheEntriesThatFitIt) {
    dir.Db().Execute(Statement(
        "INSERT INTO jonotus(asiakas,tyyppi,paikka,alkaa,loppuu,yot,liittynyt) VALUES "
        "(1,2,NULL,'2027-07-01','2027-07-31',3,'2026-01-01 10:00:00'),"  // three nights on any tent place
        "(2,NULL,7,'2027-07-14','2027-07-20',NULL,'2026-02-01 10:00:00')," // T7 for these days
        "(2,NULL,8,'2027-06-20','2027-06-25',NULL,'2026-02-01 10:00:00')")); // T8, taken then
    // On 15.7.2027 only the first two entries' periods include the day.
    main->SetSelectedDate(QDateTime(QDate(2027, 7, 15), QTime(12, 0)));
    // The toolbar button switches the queue counts on, and the second click below switches them
    // off.
    User::Click(main->AdvGlowButtonJono);
    ASSERT_TRUE(main->Map->Context.queueCounts);
    // Pairs of place id and the number of entries that fit that place. T7 fits both the any-tent
    // entry and its own entry. Place 1 and T8 fit only the any-tent one.
    EXPECT_EQ(*main->Map->Context.queueCounts, (std::vector<std::pair<int, int>>{{1, 1}, {7, 2}, {8, 1}}));
    // Another day, other counts: on 25.6. T8 is booked, T7 fits the first entry's window no more.
    main->SetSelectedDate(QDateTime(QDate(2027, 6, 25), QTime(12, 0)));
    // A change of day recomputes the counts while they are shown.
    EXPECT_EQ(*main->Map->Context.queueCounts, (std::vector<std::pair<int, int>>{}));
    User::Click(main->AdvGlowButtonJono);
    EXPECT_FALSE(main->Map->Context.queueCounts);
}
