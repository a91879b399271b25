// The customer register as a person uses it: searching, the groups, adding a customer who goes
// straight to the booking, editing, deleting, and the info panel's way into the list.
#include "data/booking/BookingTab.h"
#include "data/booking/CustomerEditTab.h"
#include "data/booking/CustomerGroupsPage.h"
#include "data/booking/CustomerListPage.h"
#include "data/booking/CustomersTab.h"
#include "data/booking/GroupCheckList.h"
#include "data/booking/ReservationsTab.h"
#include "ui/controls/DBGrid.h"

#include "SiteFixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

namespace {
// Fixture over Site that seeds customer groups and customers, opens the management window and
// keeps the three pages the tests drive. Each TEST_F gets a fresh fixture, so every test starts
// from these rows.
struct Customers : Site {
    TCustomerListPage* page = nullptr;
    TCustomerEditTab* edit = nullptr;
    TCustomerGroupsPage* groups = nullptr;

    Customers() {
        TConnection& db = dir.Db();
        // Group ids 3, 5 and 35 are chosen so that "35" contains both "3" and "5" as text. A group
        // search that matched ids as substrings of the asiakasryhmat list would wrongly pull in
        // customer 3. 'Perhe, iso' contains a comma, the same character that separates ids in that
        // list.
        db.Execute(Statement("INSERT INTO asiakasryhmat(id,nimi) VALUES (3,'Perhe, iso'),(5,'Kanta-asiakkaat'),"
                             "(35,'Yritykset')"));
        // Customer 3's company contains '%'. Customers 4 and 5 differ only by '_' against 'x', so
        // an underscore used as a LIKE wildcard would match both. Customer 6 is NULL in every text
        // column except sukunimi. Customer 1's groups '3,5' are read back in the edit test.
        db.Execute(Statement(
            "INSERT INTO asiakkaat(id,yritys,etunimi,sukunimi,puh,lisatietoja,asiakasryhmat) VALUES "
            "(1,'Oy Alfa','Liisa','Virta','040','Tuo koiran','3,5'),(2,'Beta Oy','Matti','Meikäläinen','','','5'),"
            "(3,'100% Oy','Anna','Aho','','','35'),(4,'A_B','Pekka','Puu','','',''),(5,'AxB','Pia','Puu','','',''),"
            "(6,NULL,NULL,'Nulli',NULL,NULL,NULL)"));
        // Showing the management window must come first, because the pointers below are read
        // through sql.
        User::Click(main->AdvGlowButton1); // "Hallinta"
        page = sql->TabAsiakkaat->AdvTabSheetAsiakkaat;
        edit = sql->LisaaAsiakas;
        groups = sql->TabAsiakkaat->AdvTabSheetASRyhmat;
    }
    // The ids of the customer list, in ascending order.
    QStringList Ids() {
        QStringList ids;
        TQuery* q = sql->ZQueryAsiakkaat;
        // Reads the ids from the query's result rather than from the grid, so the check is about
        // which rows were fetched, not how they are drawn.
        for (int r = 0; r < q->RecordCount(); ++r) ids << q->Value(r, q->Result().ColumnIndex("id"));
        // Sorts by numeric value, so "10" would follow "9". Sorting also makes the comparisons
        // ignore the query's own ORDER BY.
        std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        return ids;
    }
    // Returns the first row whose field equals value as text, or -1 when none does. Callers pass
    // the result straight on, so the value must be in the current result.
    int RowOf(TQuery* q, const char* field, const QString& value) {
        for (int r = 0; r < q->RecordCount(); ++r)
            if (q->Value(r, q->Result().ColumnIndex(field)) == value) return r;
        return -1;
    }
    // Scrolling first puts the cell inside the viewport, where the click is delivered at
    // CellRect's centre.
    void ClickCell(TDBGrid* grid, int row, const char* field) {
        grid->scrollTo(grid->model()->index(row, grid->ColumnOf(field)));
        User::Click(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(row, field).center());
    }
    // Clicks the customer's yritys cell, which makes that row the list's current row. Editing,
    // deleting and the reservations grid all act on that row.
    void ClickCustomer(const QString& id) { ClickCell(page->DBGridAsiakkaat, RowOf(sql->ZQueryAsiakkaat, "id", id), "yritys"); }
    // Clicks the one item whose text matches exactly, toggling its check as a user would. A
    // failing ASSERT here ends only this helper, not the calling test.
    void Check(TGroupCheckList* list, const QString& name) {
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        User::Click(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
    }
    // The tests compare the result as an ordered list, so the order the list widget gives matters.
    QStringList Checked(TGroupCheckList* list) { return list->CheckedNames(); }
    // Rewrites all three boxes every time, so an empty argument clears text left from the previous
    // case. Select-all then Delete empties a box whatever it held. Only the Hae button starts the
    // search.
    void Search(const QString& company, const QString& first, const QString& last) {
        for (auto [box, text] : {std::pair{page->EditHakuYritys, company}, {page->EditHakuEtunimi, first},
                                 {page->EditHakuSukunimi, last}}) {
            User::Click(box);
            User::Key(box, Qt::Key_A, Qt::ControlModifier);
            User::Key(box, Qt::Key_Delete);
            User::Type(box, text);
        }
        User::Click(page->ButtonHae);
    }
    // The same clearing sequence as Search, for one box: the old text is replaced, not appended
    // to.
    void Fill(QLineEdit* box, const QString& text) {
        User::Click(box);
        User::Key(box, Qt::Key_A, Qt::ControlModifier);
        User::Key(box, Qt::Key_Delete);
        User::Type(box, text);
    }
};
} // namespace

// The expected ids show the search is case-insensitive, matches anywhere in the text, treats '%'
// and '_' as plain characters, and combines boxes with AND.
TEST_F(Customers, TheTextSearchTakesWhatIsTypedLiterally) {
    // The window opens on the customers tab, with the list already filled before any search.
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), sql->TabAsiakkaat);
    EXPECT_EQ(Ids(), (QStringList{"1", "2", "3", "4", "5", "6"})); // within the limit
    struct Case {
        QString company, first, last;
        QStringList ids;
    } cases[] = {
        {"Oy", "", "", {"1", "2", "3"}},      // wherever the company holds it
        {"oy", "", "", {"1", "2", "3"}},      // whatever the case
        {"%", "", "", {"3"}},                 // a percent sign is a percent sign
        {"_", "", "", {"4"}},                 // and an underscore an underscore
        {"", "", "Puu", {"4", "5"}},
        {"", "", "Null", {"6"}},              // empty company and first name match nothing typed
        {"Oy", "Matti", "", {"2"}},
        {"", "", "", {"1", "2", "3", "4", "5", "6"}},
        {"ei ketään", "", "", {}},
    };
    // Cases run in sequence without a reset. Because Search rewrites every box, no case depends on
    // the one before. For example, "_" finds only 4 ('A_B') and not 5 ('AxB').
    for (const Case& c : cases) {
        Search(c.company, c.first, c.last);
        // The message names all three texts, so the failing case can be identified.
        EXPECT_EQ(Ids(), c.ids) << c.company.toStdString() << "/" << c.first.toStdString() << "/" << c.last.toStdString();
    }
    // Enter in a search box searches too.
    Fill(page->EditHakuYritys, "Alfa");
    // Return starts the search without the Hae button. The other two boxes are still empty from
    // the last case.
    User::Key(page->EditHakuYritys, Qt::Key_Return);
    EXPECT_EQ(Ids(), QStringList{"1"});
}

TEST_F(Customers, HostileNamesAreStoredAndFoundAgainVerbatim) {
    // The names mix quotes, a backslash, non-ASCII text and an emoji; SQL-shaped text; and 10 000
    // 'x' followed by 'loppu'. Any truncation would lose the ending and fail the comparison.
    const QString names[] = {QString::fromUtf8("O'Brien \"Jr\" \\ ä 😀"), QStringLiteral("\"); DROP TABLE asiakkaat; --"),
                             QString(10000, u'x') + QStringLiteral("loppu")};
    for (const QString& name : names) {
        User::ChooseTab(sql->PageAsiakkaat, edit);
        // Going through the clipboard puts the whole string into the box in one paste instead of
        // thousands of key presses.
        QGuiApplication::clipboard()->setText(name); // pasted
        User::Click(edit->sukunimi);
        User::Key(edit->sukunimi, Qt::Key_V, Qt::ControlModifier);
        // Checks the exact box text before saving, so a later mismatch points at saving or
        // searching, not at the paste.
        ASSERT_EQ(edit->sukunimi->text(), name);
        User::Click(edit->ButtonTallenna);
        // Compares with == inside ASSERT_TRUE and prints only 40 characters, so a failure does not
        // dump the 10 005-character name.
        ASSERT_TRUE(dialogs->Texts().back() == QStringLiteral("Lisätty asiakas:   ") + name) << name.left(40).toStdString();
        User::ChooseTab(sql->PageAsiakkaat, sql->TabAsiakkaat);
        // Empties all three boxes first, so the pasted surname alone decides the result.
        Search("", "", "");
        User::Click(page->EditHakuSukunimi);
        User::Key(page->EditHakuSukunimi, Qt::Key_V, Qt::ControlModifier);
        User::Key(page->EditHakuSukunimi, Qt::Key_Return);
        // Exactly one row: each name must find only itself, including after the other names have
        // been added.
        ASSERT_EQ(Ids().size(), 1);
        EXPECT_TRUE(sql->ZQueryAsiakkaat->FieldByName("sukunimi").AsString() == name) << name.left(40).toStdString();
    }
    // Six seeded rows plus one per name gives 6 + 3 = 9.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM asiakkaat"), QStringList{"9"});
}

// The group list offers the three seeded groups. A customer is found when any checked group's id
// is a whole element of its comma-separated list.
TEST_F(Customers, TheGroupSearchFindsACustomerByAnyOfItsGroups) {
    ASSERT_EQ(page->CheckListBoxHaeAsRyhmat->count(), 3);
    struct Case {
        QStringList groups;
        QStringList ids;
    } cases[] = {
        {{"Kanta-asiakkaat"}, {"1", "2"}}, // group 5: first of "5", second of "3,5"; not "35"
        {{"Perhe, iso"}, {"1"}},
        {{"Yritykset"}, {"3"}},
        {{"Perhe, iso", "Yritykset"}, {"1", "3"}},
    };
    // Leaving for the groups page and coming back clears the checks. Without this, the previous
    // case's checks would add to this one.
    for (const Case& c : cases) {
        User::ChooseTab(sql->TabAsiakkaat->AdvPageControlAsiakkaat, groups);
        User::ChooseTab(sql->TabAsiakkaat->AdvPageControlAsiakkaat, page); // the checks start empty again
        ASSERT_TRUE(Checked(page->CheckListBoxHaeAsRyhmat).isEmpty());
        // Several checked groups give the union: 'Perhe, iso' (3) and 'Yritykset' (35) give
        // customers 1 and 3.
        for (const QString& g : c.groups) Check(page->CheckListBoxHaeAsRyhmat, g);
        User::Click(page->AdvGlowButtonHaeAsRyhmilla);
        EXPECT_EQ(Ids(), c.ids) << c.groups.join('+').toStdString();
    }
    // Nothing checked: the list stays as it is.
    User::ChooseTab(sql->TabAsiakkaat->AdvPageControlAsiakkaat, groups);
    User::ChooseTab(sql->TabAsiakkaat->AdvPageControlAsiakkaat, page);
    // With nothing checked, the button changes nothing; the list compared is whatever the last
    // case left.
    const QStringList before = Ids();
    User::Click(page->AdvGlowButtonHaeAsRyhmilla);
    EXPECT_EQ(Ids(), before);
}

TEST_F(Customers, TheLimitIsChosenNeverTyped) {
    // Showing the customers tab three times must not add the limit items again, which would
    // duplicate them.
    for (int i = 0; i < 3; ++i) { // shown again and again, the limits are offered once each
        User::ChooseTab(sql->PageAsiakkaat, edit);
        User::ChooseTab(sql->PageAsiakkaat, sql->TabAsiakkaat);
    }
    QStringList offered;
    for (int i = 0; i < page->ComboBoxLimit->count(); ++i) offered << page->ComboBoxLimit->itemText(i);
    EXPECT_EQ(offered, (QStringList{"100", "1000", "10000"}));
    // The last statement text ends with the limit clause. Choosing index 2 reruns it with 10000.
    EXPECT_TRUE(sql->ZQueryAsiakkaat->LastStatement().Text().endsWith(" LIMIT 100"));
    User::Choose(page->ComboBoxLimit, 2);
    EXPECT_TRUE(sql->ZQueryAsiakkaat->LastStatement().Text().endsWith(" LIMIT 10000"));
    // Typing into the combo is refused with 'Valitse!', and the combo falls back to 100, not to
    // the 10000 chosen before.
    User::Type(page->ComboBoxLimit, "5");
    EXPECT_EQ(dialogs->Texts().back(), "Valitse!");
    EXPECT_EQ(page->ComboBoxLimit->currentText(), "100");
    // A title click orders the list by that column, within the limit.
    QHeaderView* header = page->DBGridAsiakkaat->horizontalHeader();
    const int last = page->DBGridAsiakkaat->ColumnOf("sukunimi");
    // The click lands 5 pixels inside the left edge of the sukunimi section, at half the header
    // height, so it hits that section even if it is narrow.
    User::Click(header, Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(last) + 5, header->height() / 2));
    // ORDER BY comes before LIMIT, so sorting happens first. Of Virta, Meikäläinen, Aho, Puu, Puu
    // and Nulli, the first row is 'Aho'.
    EXPECT_TRUE(sql->ZQueryAsiakkaat->LastStatement().Text().endsWith(" ORDER by sukunimi LIMIT 100"));
    EXPECT_EQ(sql->ZQueryAsiakkaat->FieldByName("sukunimi").AsString(), "Aho");
}

TEST_F(Customers, ANewCustomerGoesStraightToTheBookingAlone) {
    // A namesake with id 7 makes seven rows, so the customer saved below gets id 8.
    dir.Db().Execute(Statement("INSERT INTO asiakkaat(id,yritys,etunimi,sukunimi) VALUES (7,'','','Virtanen')"));
    User::ChooseTab(sql->PageAsiakkaat, edit);
    // Without a name nothing is saved.
    User::Click(edit->ButtonTallenna);
    EXPECT_EQ(dialogs->Texts().back(), "Täytä ainakin Yritys tai Etunimi tai Sukunimi");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM asiakkaat"), QStringList{"7"});
    Fill(edit->sukunimi, "Virtanen");
    Fill(edit->puh, "050 123");
    // The two checked groups are stored as their ids in list order: 3 and 35 give '3,35'.
    Check(edit->DBListBoxVA, "Perhe, iso");
    Check(edit->DBListBoxVA, "Yritykset");
    User::Click(edit->ButtonTallenna);
    EXPECT_EQ(dialogs->Texts().back(), "Lisätty asiakas:   Virtanen");
    // The box belongs to the management window: closing it leaves that window in front.
    EXPECT_EQ(dialogs->records.back().owner, "FormSQL");
    // The empty company and first name sit between the separators, and tallentaja is stored as 1.
    EXPECT_EQ(Rows("SELECT yritys,etunimi,sukunimi,puh,asiakasryhmat,tallentaja FROM asiakkaat WHERE id=8"),
              QStringList{"||Virtanen|050 123|3,35|1"});
    // The booking offers the new customer alone, not the namesake.
    TBookingTab* booking = sql->TabSheetTeeVaraus;
    // After an add, the window moves to the booking page by itself.
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), booking);
    // The lookup holds only id 8, so the older Virtanen (id 7) cannot be picked.
    EXPECT_EQ(booking->DBLookupComboBoxAsiakkaat->count(), 1);
    EXPECT_EQ(booking->DBLookupComboBoxAsiakkaat->KeyValue(), "8");
    // The name box is emptied after the save, while the group checks stay.
    EXPECT_TRUE(edit->sukunimi->text().isEmpty());
    EXPECT_EQ(Checked(edit->DBListBoxVA), (QStringList{"Perhe, iso", "Yritykset"})); // the checks stay
}

// Customer 1 is opened for editing and another row then becomes current. The save must still write
// customer 1's groups and leave customer 2's untouched.
TEST_F(Customers, EditingWritesTheEditedCustomersOwnGroups) {
    ClickCustomer("1");
    // Choosing a customer enables editing and makes ImageTiedostoOn visible.
    EXPECT_TRUE(page->MuokkaaAsiakasta->isEnabled());
    EXPECT_TRUE(page->ImageTiedostoOn->isVisible());
    User::Click(page->MuokkaaAsiakasta);
    ASSERT_EQ(sql->PageAsiakkaat->currentWidget(), edit);
    EXPECT_EQ(edit->yritys->text(), "Oy Alfa");
    EXPECT_EQ(edit->puh->text(), "040");
    EXPECT_EQ(edit->lisatietoja->toPlainText(), "Tuo koiran");
    // The stored '3,5' comes back as the two group names, in list order.
    EXPECT_EQ(Checked(edit->DBListBoxVA), (QStringList{"Perhe, iso", "Kanta-asiakkaat"}));
    EXPECT_TRUE(edit->TallennaMuutokset->isVisible());
    EXPECT_FALSE(edit->ButtonTallenna->isVisible());
    // In edit mode the save-changes button replaces the add button and stays disabled until a
    // field changes.
    EXPECT_FALSE(edit->TallennaMuutokset->isEnabled()); // until something is changed
    // Meanwhile another customer becomes the list's current row.
    User::ChooseTab(sql->PageAsiakkaat, sql->TabAsiakkaat);
    // Selecting customer 2 in between must not reload the edit form; the checks still show
    // customer 1's groups.
    ClickCustomer("2");
    User::ChooseTab(sql->PageAsiakkaat, edit);
    EXPECT_EQ(Checked(edit->DBListBoxVA), (QStringList{"Perhe, iso", "Kanta-asiakkaat"}));
    // Focus alone is not a change, so saving stays disabled.
    User::Click(edit->yritys); // a click changes nothing
    EXPECT_FALSE(edit->TallennaMuutokset->isEnabled());
    Fill(edit->puh, "041"); // any field changed
    ASSERT_TRUE(edit->TallennaMuutokset->isEnabled());
    // Adding 'Yritykset' (35) to groups 3 and 5 gives '3,5,35'.
    Check(edit->DBListBoxVA, "Yritykset");
    User::Click(edit->TallennaMuutokset);
    EXPECT_EQ(Rows("SELECT yritys,puh,asiakasryhmat,lisatietoja FROM asiakkaat WHERE id=1"),
              QStringList{"Oy Alfa|041|3,5,35|Tuo koiran"});
    // Customer 2, the current row while editing, keeps '5'.
    EXPECT_EQ(Rows("SELECT asiakasryhmat FROM asiakkaat WHERE id=2"), QStringList{"5"});
    // After the save the window returns to the list and leaves edit mode.
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), sql->TabAsiakkaat);
    EXPECT_FALSE(edit->TallennaMuutokset->isVisible());
    // In the notes the arrow keys, selection and copy work where they are.
    ClickCustomer("1");
    EXPECT_EQ(page->DBMemoAsiakkaanLisatiedot->toPlainText(), "Tuo koiran");
    User::Click(page->DBMemoAsiakkaanLisatiedot->viewport());
    // Home, one Right, then two Shift+Right select characters 1 and 2 of 'Tuo koiran', that is
    // 'uo'.
    User::Key(page->DBMemoAsiakkaanLisatiedot, Qt::Key_Home);
    User::Key(page->DBMemoAsiakkaanLisatiedot, Qt::Key_Right);
    for (int i = 0; i < 2; ++i)
        User::Key(page->DBMemoAsiakkaanLisatiedot, Qt::Key_Right, Qt::ShiftModifier);
    User::Key(page->DBMemoAsiakkaanLisatiedot, Qt::Key_C, Qt::ControlModifier);
    // Navigation, selection and Ctrl+C change neither the page nor the text.
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), sql->TabAsiakkaat);
    EXPECT_EQ(page->DBMemoAsiakkaanLisatiedot->textCursor().selectedText(), "uo");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "uo");
    EXPECT_EQ(page->DBMemoAsiakkaanLisatiedot->toPlainText(), "Tuo koiran");
    // Typing opens the customer for editing, what was typed at the end of its notes.
    User::Type(page->DBMemoAsiakkaanLisatiedot, "x");
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), edit);
    EXPECT_TRUE(edit->lisatietoja->hasFocus());
    EXPECT_EQ(edit->lisatietoja->toPlainText(), "Tuo koiranx");
    // "Tyhjennä" goes back to a new customer.
    User::Click(edit->AdvGlowButtontyhjenna);
    // Clearing drops edit mode: the fields and checks empty and the add button shows again.
    EXPECT_TRUE(edit->yritys->text().isEmpty());
    EXPECT_TRUE(edit->ButtonTallenna->isVisible());
    EXPECT_TRUE(Checked(edit->DBListBoxVA).isEmpty());
}

// Unsaved edits to customer 1 are thrown away, not saved and not carried into the new customer
// opened from the booking page.
TEST_F(Customers, LisaaUusiAsiakasAlwaysOpensAnEmptyNewCustomer) {
    // A customer left in edit mode, changed and not saved.
    ClickCustomer("1");
    User::Click(page->MuokkaaAsiakasta);
    Fill(edit->puh, "099");
    Check(edit->DBListBoxVA, "Yritykset");
    // The booking's "Lisää uusi asiakas": an empty new customer.
    TBookingTab* booking = sql->TabSheetTeeVaraus;
    User::ChooseTab(sql->PageAsiakkaat, booking);
    User::Click(booking->ButtonLisaaUusiAsiakas);
    // The booking button always lands on the edit form in add mode.
    ASSERT_EQ(sql->PageAsiakkaat->currentWidget(), edit);
    EXPECT_EQ(edit->yritys->text(), "");
    EXPECT_EQ(edit->puh->text(), "");
    EXPECT_TRUE(Checked(edit->DBListBoxVA).isEmpty());
    EXPECT_TRUE(edit->ButtonTallenna->isVisible());
    EXPECT_FALSE(edit->TallennaMuutokset->isVisible());
    Fill(edit->sukunimi, "Uusi");
    User::Click(edit->ButtonTallenna);
    // The customer that was being edited is as it was; the new one is a row of its own.
    EXPECT_EQ(Rows("SELECT yritys,puh,lisatietoja FROM asiakkaat WHERE id=1"),
              QStringList{"Oy Alfa|040|Tuo koiran"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM asiakkaat WHERE sukunimi='Uusi'"), QStringList{"1"});
}

TEST_F(Customers, ACustomersReservationsAndItsDeletion) {
    const QDate today = QDate::currentDate();
    dir.Db().Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Kausi','350','0')"));
    // Reservation 41 has ended. 42 runs today and 43 starts in nine days, both built from today so
    // the test does not depend on the day it runs.
    dir.Db().Execute(Statement("INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu) VALUES "
                               "(41,1,1,1,2,'2025-1-1','2025-1-3','False'),(42,1,1,1,2,") +
                     Value(SqlDate(today)) + "," + Value(SqlDate(today)) + ",'False'),(43,1,1,1,2," +
                     Value(SqlDate(today.addDays(9))) + "," + Value(SqlDate(today.addDays(10))) + ",'True')");
    // The reservations grid stays disabled until a customer is chosen.
    EXPECT_FALSE(page->DBGridAV->isEnabled());
    ClickCustomer("1");
    EXPECT_EQ(page->Labelnumero->text(), "1");
    ASSERT_TRUE(page->DBGridAV->isEnabled());
    TQuery* theirs = sql->ZQueryAsiakkaanVaraukset;
    QStringList numbers;
    // Reads the 'nro' column of the customer's reservations in the query's own order.
    for (int r = 0; r < theirs->RecordCount(); ++r) numbers << theirs->Value(r, theirs->Result().ColumnIndex("nro"));
    EXPECT_EQ(numbers, (QStringList{"43", "42", "41"})); // newest first
    // A click on one shows it in the reservation list.
    ClickCell(page->DBGridAV, 1, "alkupvm");
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), sql->TabVaraukset);
    EXPECT_EQ(sql->ZQueryVaraukset->RecordCount(), 1);
    EXPECT_EQ(sql->ZQueryVaraukset->FieldByName("nro").AsString(), "42");
    // Deleting says how many reservations the customer has and names those that have not ended;
    // No keeps the customer.
    User::ChooseTab(sql->PageAsiakkaat, sql->TabAsiakkaat);
    ClickCustomer("1");
    // The answer is queued before the click that asks the question. False keeps the customer.
    dialogs->answers.push_back(false);
    User::Click(page->PoistaAsiakas);
    // The count of 3 includes the ended 41; only 42 and 43, which have not ended, are named.
    EXPECT_EQ(dialogs->Texts().back(),
              "Haluatko poistaa asiakkaan nro. 1\nVarauksia, jotka käyttävät tätä: 3\n"
              "Asiakkaan voimassa olevat varaukset nro. 42, 43");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM asiakkaat WHERE id=1"), QStringList{"1"});
    dialogs->answers.push_back(true);
    User::Click(page->PoistaAsiakas);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM asiakkaat WHERE id=1"), QStringList{"0"});
    // Deleting a customer leaves its reservations in varaukset.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM varaukset WHERE asiakas=1"), QStringList{"3"}); // they stay
    // and are still listed, under a deleted customer.
    sql->ShowReservation(42);
    EXPECT_EQ(sql->ZQueryVaraukset->RecordCount(), 1);
    EXPECT_EQ(sql->ZQueryVaraukset->FieldByName("Sukunimi").AsString(), "(poistettu)");
    User::ChooseTab(sql->PageAsiakkaat, sql->TabAsiakkaat);
    EXPECT_EQ(Ids(), (QStringList{"2", "3", "4", "5", "6"}));
    // A customer without open reservations is asked about plainly.
    ClickCustomer("2");
    dialogs->answers.push_back(false);
    User::Click(page->PoistaAsiakas);
    // Customer 2 has no reservations, so only the first line of the question appears.
    EXPECT_EQ(dialogs->Texts().back(), "Haluatko poistaa asiakkaan nro. 2");
}

TEST_F(Customers, ADoubleClickBooksForThatCustomerAlone) {
    const int row = RowOf(sql->ZQueryAsiakkaat, "id", "2");
    // Scrolls the row into view so the double click, at the yritys cell's centre, lands inside the
    // viewport.
    page->DBGridAsiakkaat->scrollTo(page->DBGridAsiakkaat->model()->index(row, 1));
    User::DoubleClick(page->DBGridAsiakkaat->viewport(), page->DBGridAsiakkaat->CellRect(row, "yritys").center());
    TBookingTab* booking = sql->TabSheetTeeVaraus;
    ASSERT_EQ(sql->PageAsiakkaat->currentWidget(), booking);
    // The booking lookup holds only customer 2.
    EXPECT_EQ(booking->DBLookupComboBoxAsiakkaat->count(), 1);
    EXPECT_EQ(booking->DBLookupComboBoxAsiakkaat->KeyValue(), "2");
    // Shown again, the window offers every customer again.
    sql->close();
    User::Click(main->AdvGlowButton1);
    User::ChooseTab(sql->PageAsiakkaat, booking);
    EXPECT_EQ(booking->DBLookupComboBoxAsiakkaat->count(), 6);
}

TEST_F(Customers, GroupsAreAddedRenamedAndDeleted) {
    User::ChooseTab(sql->TabAsiakkaat->AdvPageControlAsiakkaat, groups);
    EXPECT_EQ(groups->LabelAsRyhma->text(), "Lisää uusi asiakasryhmä");
    // In add mode no group is selected, so deleting is disabled.
    EXPECT_FALSE(groups->AdvGlowButtonPoistaAsRyhma->isEnabled()); // adding: nothing to delete
    User::Click(groups->TallennaUusiAsRyhma);
    // An empty name is refused with 'Tyhjä'.
    EXPECT_EQ(dialogs->Texts().back(), "Tyhjä");
    Fill(groups->EditAsRyhma, "Golf \"klubi\"");
    User::Click(groups->TallennaUusiAsRyhma);
    // The quotes are stored verbatim, and the new group gets id 36, after the seeded 35.
    EXPECT_EQ(Rows("SELECT nimi FROM asiakasryhmat WHERE id=36"), QStringList{"Golf \"klubi\""});
    EXPECT_EQ(groups->EditAsRyhma->text(), "Golf \"klubi\""); // the name stays in the box
    // Picked from the list: renamed.
    TQuery* list = sql->ZQueryASRyhmat;
    // Clicking a row switches to edit mode for that group: the label shows its number and the
    // save-edit button replaces the add button.
    ClickCell(groups->DBGridASRyhmat, RowOf(list, "id", "5"), "nimi");
    EXPECT_EQ(groups->LabelAsRyhma->text(), "Muokkaa asiakasryhmaa nro. 5");
    EXPECT_EQ(groups->EditAsRyhma->text(), "Kanta-asiakkaat");
    EXPECT_TRUE(groups->TallennaAsRyhmaMuokkaus->isVisible());
    EXPECT_FALSE(groups->TallennaUusiAsRyhma->isVisible());
    Fill(groups->EditAsRyhma, "Kanta, vakio");
    User::Click(groups->TallennaAsRyhmaMuokkaus);
    EXPECT_EQ(Rows("SELECT nimi FROM asiakasryhmat WHERE id=5"), QStringList{"Kanta, vakio"});
    // After a rename the form returns to add mode, with an empty box and deleting disabled.
    EXPECT_TRUE(groups->EditAsRyhma->text().isEmpty());
    EXPECT_FALSE(groups->AdvGlowButtonPoistaAsRyhma->isEnabled());
    // An arrow key moves the heading and the box with the current row.
    ClickCell(groups->DBGridASRyhmat, RowOf(list, "id", "5"), "nimi");
    // Down moves the current row to another group, and the label and box follow the current row,
    // not the last click.
    User::Key(groups->DBGridASRyhmat, Qt::Key_Down);
    const QString below = list->FieldByName("id").AsString();
    EXPECT_NE(below, "5");
    EXPECT_EQ(groups->LabelAsRyhma->text(), "Muokkaa asiakasryhmaa nro. " + below);
    EXPECT_EQ(groups->EditAsRyhma->text(), list->FieldByName("nimi").AsString());
    // The renamed group still finds its customers.
    User::ChooseTab(sql->TabAsiakkaat->AdvPageControlAsiakkaat, page);
    // Customers store group ids, not names, so the renamed group still finds customers 1 and 2.
    Check(page->CheckListBoxHaeAsRyhmat, "Kanta, vakio");
    User::Click(page->AdvGlowButtonHaeAsRyhmilla);
    EXPECT_EQ(Ids(), (QStringList{"1", "2"}));
    // Deleted after its question; customers keep the id.
    User::ChooseTab(sql->TabAsiakkaat->AdvPageControlAsiakkaat, groups);
    ClickCell(groups->DBGridASRyhmat, RowOf(list, "id", "3"), "nimi");
    dialogs->answers.push_back(true);
    // Deleting group 3 after a yes removes only the group row; customer 1 keeps '3,5'.
    User::Click(groups->AdvGlowButtonPoistaAsRyhma);
    EXPECT_EQ(dialogs->Texts().back(), "Haluatko poistaa Asiakasryhmän nro. 3");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM asiakasryhmat WHERE id=3"), QStringList{"0"});
    EXPECT_EQ(Rows("SELECT asiakasryhmat FROM asiakkaat WHERE id=1"), QStringList{"3,5"});
}

TEST_F(Customers, TheInfoPanelsCustomerButtonListsThatCustomer) {
    // The details carry IdText "1" but customer 2's names, and the list then shows customer 2, so
    // the result follows the names.
    TFormInfo* info = Forms().FormInfo;
    TPlaceDetails d;
    d.IdText = "1";
    d.Company = "Beta Oy";
    d.FirstName = "Matti";
    d.LastName = "Meikäläinen";
    info->SetPlaceDetails(d);
    info->SelectPanel(info->PanelTiedot);
    info->SetMaxOpacity(255);
    info->show();
    // Closing the management window first shows that the button opens it again.
    sql->close();
    User::Click(info->AdvGlowButtonAsiakkaat);
    ASSERT_TRUE(sql->isVisible());
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), sql->TabAsiakkaat);
    // The surname is put into the search box, and the search runs on it.
    EXPECT_EQ(page->EditHakuSukunimi->text(), QString::fromUtf8("Meikäläinen"));
    EXPECT_EQ(Ids(), QStringList{"2"});
    // The booking name does the same without changing the page.
    User::ChooseTab(sql->PageAsiakkaat, sql->TabVaraukset);
    d.Company = "Oy Alfa";
    d.FirstName = "Liisa";
    d.LastName = "Virta";
    info->SetPlaceDetails(d);
    info->show();
    User::Click(info->LabelVarausNimi);
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), sql->TabVaraukset);
    EXPECT_EQ(Ids(), QStringList{"1"});
}

TEST_F(Customers, ACustomerSavedElsewhereWhileTheFormIsOpenIsNotWrittenOver) {
    ClickCustomer("1");
    User::Click(page->MuokkaaAsiakasta);
    ASSERT_EQ(sql->PageAsiakkaat->currentWidget(), edit);
    // The other desk saves the customer as another Tontora does: over its version, as its admin.
    dir.Db().Execute(Statement("UPDATE asiakkaat SET puh='050',versio=versio+1,muuttaja=1 WHERE id=1"));
    Fill(edit->yritys, "Oy Alfa Ab");
    User::Click(edit->TallennaMuutokset);
    // value() gives an empty string instead of failing when no dialog was shown at all.
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Asiakkaan nro 1 tietoja on muutettu toisella työpisteellä (Pääkäyttäjä). Tiedot luetaan uudelleen.");
    // The stale save is refused: the other desk's phone stays and the company change is not
    // written.
    EXPECT_EQ(Rows("SELECT yritys,puh FROM asiakkaat WHERE id=1"), QStringList{"Oy Alfa|050"});
    // The form shows the customer as it now is, still to be edited.
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), edit);
    // The form rereads the row, showing the new phone and the old company, still in edit mode.
    EXPECT_EQ(edit->puh->text(), "050");
    EXPECT_EQ(edit->yritys->text(), "Oy Alfa");
    Fill(edit->yritys, "Oy Alfa Ab");
    // The second save succeeds because the form now holds the current version.
    User::Click(edit->TallennaMuutokset);
    EXPECT_EQ(Rows("SELECT yritys,puh FROM asiakkaat WHERE id=1"), QStringList{"Oy Alfa Ab|050"});
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), sql->TabAsiakkaat);
    // Neither save may raise an error window.
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}
