// The "Taulu" tab's calendar in the main window, and the map on paper.
#include "data/booking/BookingTab.h"
#include "data/booking/OpenBalancesWindow.h"
#include "data/booking/ReservationsTab.h"
#include "data/db/Reservations.h"
#include "ui/caltable/CalTable.h"

#include <QScrollBar>

#include "SiteFixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QHelpEvent>
#include <QMenuBar>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QToolTip>

namespace {
struct Calendar : Site {
    TCalTable* table = nullptr;
    QDate today;

    Calendar() {
        today = main->SelectedDate().date();
        dir.Db().Execute(Statement("INSERT INTO asiakkaat(id,sukunimi) VALUES (1,'Aho')"));
        dir.Db().Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Kausi','350','0')"));
        dir.Db().Execute(
            Statement("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm) VALUES (1,1,1,2,") +
            Value(SqlDate(today.addDays(-1))) + "," + Value(SqlDate(today.addDays(2))) + ")");
        User::ChooseTab(main->PageControlVaraaja, main->TabSheetTaulu);
        table = main->CalendarTable;
    }
    QPoint Centre(int column, int row) { return table->CellRect(column, row).center(); }
    bool Dot(int column, int row) {
        return table->Cells[std::size_t(column)][std::size_t(row)] == TCalTable::Reserved;
    }
};

TEST_F(Calendar, TheTabShowsThePlacesReservationsAndBooksWithARightClick) {
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(main->TimerUpdate->isActive());
    ASSERT_EQ(table->RowCount(), 3); // the headers and place 1, the first map's only place
    EXPECT_EQ(table->GetRowKey(2), 1);
    EXPECT_EQ(table->RowLabels[2], "1");
    EXPECT_EQ(table->StartDate, today);
    for (int c = 1; c < 6; ++c)
        EXPECT_EQ(Dot(c, 2), c <= 3) << c;
    // A right click on the place's third day opens its booking for that day.
    User::Click(table->viewport(), Qt::RightButton, {}, Centre(3, 2));
    ASSERT_TRUE(sql->isVisible());
    EXPECT_EQ(sql->CurrentPlaceNumber(), "1");
    EXPECT_EQ(sql->TabSheetTeeVaraus->DateTimePickerAlkuPvm->date(), today.addDays(2));
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Calendar, DraggingTheHeaderChangesTheShownDayAndFillsTheTableAgain) {
    const QPoint from = Centre(6, 1);
    User::Press(table->viewport(), from);
    User::Move(table->viewport(), from + QPoint(30, 0));
    EXPECT_TRUE(table->Cleared);
    User::Release(table->viewport(), from + QPoint(30, 0));
    EXPECT_EQ(main->SelectedDate().date(), today.addDays(-2));
    EXPECT_FALSE(table->Cleared);
    for (int c = 1; c < 8; ++c)
        EXPECT_EQ(Dot(c, 2), c >= 2 && c <= 5) << c;
    // A drag that comes back to its first day shows the reservations again.
    User::Press(table->viewport(), from);
    User::Move(table->viewport(), from + QPoint(30, 0));
    User::Move(table->viewport(), from);
    User::Release(table->viewport(), from);
    EXPECT_EQ(main->SelectedDate().date(), today.addDays(-2));
    EXPECT_FALSE(table->Cleared);
    EXPECT_TRUE(Dot(2, 2));
    // Back on the map, the timer runs again.
    User::ChooseTab(main->PageControlVaraaja, main->TabSheetKartta);
    EXPECT_TRUE(main->TimerUpdate->isActive());
}

TEST_F(Calendar, TheTableFollowsTheMapAndTheWidthAndTellsABookedDayOnHover) {
    // Resting on a booked day tells that reservation.
    dir.Db().Execute(Statement("UPDATE varaukset SET hinta='120',maksettu='True'"));
    const QString id = Rows("SELECT id FROM varaukset").value(0);
    auto restOn = [&](QPoint at) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        User::Move(table->viewport(), at);
        QHelpEvent help(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QString period =
        today.addDays(-1).toString("d.M.yyyy") + " - " + today.addDays(2).toString("d.M.yyyy");
    EXPECT_EQ(restOn(Centre(2, 2)),
              "Varaus nro. " + id + "\nAsiakas: Aho\n" + period +
                  "\nHinta: 120\nMaksettu: kyllä\nVedä varausta siirtääksesi sitä, ensimmäisestä tai viimeisestä "
                  "päivästä muuttaaksesi päiviä (Vaihto pohjassa: lyhyen varauksen päivät)");
    EXPECT_EQ(restOn(Centre(5, 2)), ""); // a free day
    QToolTip::hideText();
    // Days added by widening the window show their reservations at once.
    const int columns = table->ColumnCount();
    const int far = columns + 5; // the column of a day beyond the table's present width
    dir.Db().Execute(
        Statement("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm) VALUES (1,1,1,2,") +
        Value(SqlDate(table->DayOf(far))) + "," + Value(SqlDate(table->DayOf(far))) + ")");
    main->resize(main->width() + 300, main->height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->ColumnCount() > far; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Dot(far, 2); }));
    // Another map chosen while the table shows: its places are the rows, and a right click books them.
    Choose(1);
    ASSERT_EQ(table->RowCount(), 3);
    EXPECT_EQ(table->GetRowKey(2), 2);
    EXPECT_EQ(table->RowLabels[2], "2");
    User::Click(table->viewport(), Qt::RightButton, {}, Centre(3, 2));
    ASSERT_TRUE(sql->isVisible());
    EXPECT_EQ(sql->CurrentPlaceNumber(), "2");
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST(MapPrint, ThePictureTakesWholePrinterDotsPerScreenPixelAndFitsThePage) {
    struct Case {
        QSize picture;
        int printerDpi;
        QSize page;
        QRect expected;
    } cases[] = {
        {{800, 600}, 600, {4960, 7015}, {0, 0, 4800, 3600}},  // 600 div 96 = 6
        {{800, 600}, 72, {595, 842}, {0, 0, 595, 446}},       // coarser than the screen: 1, then fitted
        {{2000, 600}, 600, {4960, 7015}, {0, 0, 4960, 1488}}, // wider than the page: fitted, shape kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tmain::MapPrintRect(c.picture, c.printerDpi, c.printerDpi, 96, c.page), c.expected)
            << c.printerDpi << " " << c.picture.width();
}

TEST_F(Site, TheMapIsPrintedFromTheMenu) {
    QTemporaryDir out;
    const QString pdf = out.filePath("kartta.pdf");
    dialogs->answers.push_back(pdf);
    User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuTulosta"));
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression("Pages:\\s+1\\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Kartan Tulostus")) << text.toStdString();
    // The page is not blank: the map's red shows.
    QProcess render;
    render.start("pdftoppm", {"-r", "20", "-png", "-singlefile", pdf, out.filePath("sivu")});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(out.filePath("sivu.png"));
    ASSERT_FALSE(page.isNull());
    int reddish = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor p = page.pixelColor(x, y);
            reddish += p.red() > 200 && p.green() < 80 && p.blue() < 80;
        }
    EXPECT_GT(reddish, 20);
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}
} // namespace

TEST_F(Calendar, AReservationDraggedOnTheTableMovesOrChangesItsDaysAskingAboutCollisions) {
    dir.Db().Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (7,'7',200,150,2,1)"));
    User::ChooseTab(main->PageControlVaraaja, main->TabSheetKartta);
    Choose(1);
    Choose(0); // the first map again, with its new place
    User::ChooseTab(main->PageControlVaraaja, main->TabSheetTaulu);
    ASSERT_EQ(table->RowCount(), 4);
    ASSERT_EQ(table->GetRowKey(3), 7);
    const QString id = Rows("SELECT id FROM varaukset").value(0);
    auto stored = [&] { return Rows("SELECT paikka,pvm,loppupvm FROM varaukset WHERE id=" + id).value(0); };
    auto days = [&](int place, int from, int to) {
        return QString::number(place) + "|" + SqlDate(today.addDays(from)) + "|" + SqlDate(today.addDays(to));
    };
    auto drag = [&](QPoint from, QPoint to) {
        User::Press(table->viewport(), from);
        User::Move(table->viewport(), (from + to) / 2);
        User::Move(table->viewport(), to);
    };
    // The column of a day (the table begins on the shown day).
    auto col = [&](int fromToday) { return int(table->StartDate.daysTo(today.addDays(fromToday))) + 1; };
    // Its last day (today + 2) dragged two days on: extended, the target shown free.
    drag(Centre(col(2), 2), Centre(col(4), 2));
    EXPECT_TRUE(table->Drag.free);
    User::Release(table->viewport(), Centre(col(4), 2));
    EXPECT_EQ(stored(), days(1, -1, 4));
    // A middle day dragged to the next row: moved to place 7, its days kept.
    drag(Centre(col(1), 2), Centre(col(1), 3));
    User::Release(table->viewport(), Centre(col(1), 3));
    EXPECT_EQ(stored(), days(7, -1, 4));
    // Back onto a day another reservation holds: shown red, asked, and No changes nothing.
    dir.Db().Execute(
        Statement("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm) VALUES (1,1,1,2,") +
        Value(SqlDate(today.addDays(1))) + "," + Value(SqlDate(today.addDays(1))) + ")");
    main->RefreshView();
    drag(Centre(col(1), 3), Centre(col(1), 2));
    EXPECT_FALSE(table->Drag.free);
    dialogs->answers.push_back(false);
    User::Release(table->viewport(), Centre(col(1), 2));
    EXPECT_TRUE(
        dialogs->Texts().value(dialogs->Texts().size() - 1).startsWith("Valitulla aikavälillä on varaus"));
    EXPECT_EQ(stored(), days(7, -1, 4));
    // Escape gives a drag up; a drop past the rows and reversed days are refused, with a message.
    drag(Centre(col(1), 3), Centre(col(5), 3));
    User::Key(table->viewport(), Qt::Key_Escape);
    User::Release(table->viewport(), Centre(col(5), 3));
    EXPECT_EQ(stored(), days(7, -1, 4));
    drag(Centre(col(1), 3), Centre(col(1), 3) + QPoint(0, 5 * TCalTable::RowHeight));
    User::Release(table->viewport(), Centre(col(1), 3) + QPoint(0, 5 * TCalTable::RowHeight));
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Varausta ei voi siirtää taulukon ulkopuolelle");
    drag(Centre(col(4), 3), Centre(col(-3), 3)); // the last day before the first
    User::Release(table->viewport(), Centre(col(-3), 3));
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Loppupvm. pitää olla suurempi kuin Alkupvm.");
    EXPECT_EQ(stored(), days(7, -1, 4));
    // Each drop is one change to undo (back on place 1 it shares a day with the other: asked, Yes).
    dialogs->answers.push_back(true);
    User::ChooseMenu(main->menuBar(), {main->Menu("menuKaytto")}, main->MenuItem("menuKumoa"));
    EXPECT_EQ(stored(), days(1, -1, 4));
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

// A stay of two days: grabbed in its middle it moves; the outer half of its first or last day
// changes that day, and with Shift held a stay of one day changes its last day. A drop beside,
// past or below the table, where the user sees no day or place, does nothing.
TEST_F(Calendar, AShortStayMovesFromItsMiddleAndNothingLandsOutsideTheTable) {
    dir.Db().Execute(Statement("UPDATE varaukset SET pvm=") + Value(SqlDate(today.addDays(1))) +
                     ",loppupvm=" + Value(SqlDate(today.addDays(2))));
    main->RefreshView();
    const QString id = Rows("SELECT id FROM varaukset").value(0);
    auto stored = [&] { return Rows("SELECT pvm,loppupvm FROM varaukset WHERE id=" + id).value(0); };
    auto days = [&](int from, int to) { return SqlDate(today.addDays(from)) + "|" + SqlDate(today.addDays(to)); };
    auto col = [&](int fromToday) { return int(table->StartDate.daysTo(today.addDays(fromToday))) + 1; };
    auto drag = [&](QPoint from, QPoint to) {
        User::Press(table->viewport(), from);
        User::Move(table->viewport(), (from + to) / 2);
        User::Move(table->viewport(), to);
        User::Release(table->viewport(), to);
    };
    const int half = TCalTable::DayWidth / 4;
    // Its first day's inner half, two days on: moved, both days.
    drag(Centre(col(1), 2) + QPoint(half, 0), Centre(col(3), 2) + QPoint(half, 0));
    EXPECT_EQ(stored(), days(3, 4));
    // Its last day's inner half, one day back: moved.
    drag(Centre(col(4), 2) - QPoint(half, 0), Centre(col(3), 2) - QPoint(half, 0));
    EXPECT_EQ(stored(), days(2, 3));
    // The outer halves: the first day earlier, the last day later.
    drag(Centre(col(2), 2) - QPoint(half, 0), Centre(col(1), 2) - QPoint(half, 0));
    EXPECT_EQ(stored(), days(1, 3));
    drag(Centre(col(3), 2) + QPoint(half, 0), Centre(col(5), 2) + QPoint(half, 0));
    EXPECT_EQ(stored(), days(1, 5));
    // Dropped beside, past and below the table: nothing changes.
    const QRect shown = table->viewport()->rect();
    const auto messages = dialogs->Texts().size();
    for (const QPoint outside : {QPoint(-20, Centre(col(2), 2).y()), QPoint(shown.right() + 20, Centre(col(2), 2).y()),
                                 QPoint(Centre(col(2), 2).x(), shown.bottom() + 20)}) {
        User::Press(table->viewport(), Centre(col(2), 2));
        User::Move(table->viewport(), Centre(col(3), 2));
        User::Move(table->viewport(), outside);
        EXPECT_LT(table->Drag.row, 0); // no target drawn
        User::Release(table->viewport(), outside);
        EXPECT_EQ(stored(), days(1, 5));
    }
    EXPECT_EQ(dialogs->Texts().size(), messages);
    // One day: dragged it moves, with Shift its last day goes on.
    dir.Db().Execute(Statement("UPDATE varaukset SET pvm=") + Value(SqlDate(today.addDays(2))) +
                     ",loppupvm=" + Value(SqlDate(today.addDays(2))));
    main->RefreshView();
    drag(Centre(col(2), 2), Centre(col(3), 2));
    EXPECT_EQ(stored(), days(3, 3));
    User::Press(table->viewport(), Centre(col(3), 2), Qt::LeftButton, Qt::ShiftModifier);
    User::Move(table->viewport(), Centre(col(5), 2), Qt::ShiftModifier);
    User::Release(table->viewport(), Centre(col(5), 2), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(stored(), days(3, 5));
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

// The wheel over "Taulu" scrolls its rows, with Shift a week a notch through the days; the hidden
// map keeps its zoom.
TEST_F(Calendar, TheWheelOverTheTableScrollsItsRowsAndWithShiftItsDays) {
    Statement places("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES ");
    for (int i = 0; i < 120; ++i)
        places += Statement(i ? "," : "") + QStringLiteral("(%1,'R%1',%2,50,2,1)").arg(100 + i).arg(10 + i);
    dir.Db().Execute(places);
    User::ChooseTab(main->PageControlVaraaja, main->TabSheetKartta);
    Choose(1);
    Choose(0); // the first map again, with its new places
    const double zoom = main->Map->Zoom;
    User::ChooseTab(main->PageControlVaraaja, main->TabSheetTaulu);
    ASSERT_GT(table->RowCount(), 100);
    const int top = table->verticalScrollBar()->value();
    const QPoint over = Centre(3, 4);
    User::Wheel(table->viewport(), over, QPoint(0, -120));
    EXPECT_EQ(table->verticalScrollBar()->value(), top + 3);
    User::Wheel(table->viewport(), over, QPoint(0, 120));
    EXPECT_EQ(table->verticalScrollBar()->value(), top);
    const QDate start = table->StartDate;
    User::Wheel(table->viewport(), over, QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_EQ(table->StartDate, start.addDays(7));
    User::Wheel(table->viewport(), over, QPoint(0, 120), Qt::ShiftModifier);
    EXPECT_EQ(table->StartDate, start);
    for (int i = 0; i < 6; ++i)
        User::Wheel(table->viewport(), over, QPoint(0, 120));
    EXPECT_EQ(main->Map->Zoom, zoom);
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

// A stay dragged on "Taulu" to another place: back on "Kartta" the map's colours show it where it
// now is, without a step of the day.
TEST_F(Calendar, BackOnTheMapAfterADragOnTheTableTheColoursAreThoseStored) {
    dir.Db().Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (7,'7',200,150,2,1)"));
    User::ChooseTab(main->PageControlVaraaja, main->TabSheetKartta);
    Choose(1);
    Choose(0);
    auto settle = [&] {
        for (int i = 0; i < 20; ++i)
            main->Map->Refresh(false);
    };
    auto pixel = [&](int place) {
        const QPoint at = main->Map->Places.Find(place)->Square().center();
        const TBitmap24& b = main->Map->Bitmap();
        const uint8_t* p = b.Row(at.y()) + at.x() * 3;
        return QColor(p[2], p[1], p[0]);
    };
    settle();
    const QColor booked = pixel(1), free = pixel(7);
    ASSERT_NE(booked, free);
    User::ChooseTab(main->PageControlVaraaja, main->TabSheetTaulu);
    ASSERT_EQ(table->GetRowKey(3), 7);
    const int today_ = int(table->StartDate.daysTo(today)) + 1; // the column of today, a middle day
    User::Press(table->viewport(), Centre(today_, 2));
    User::Move(table->viewport(), Centre(today_, 3));
    User::Release(table->viewport(), Centre(today_, 3));
    ASSERT_EQ(Rows("SELECT paikka FROM varaukset"), QStringList{"7"}) << dialogs->Texts().join("|").toStdString();
    User::ChooseTab(main->PageControlVaraaja, main->TabSheetKartta);
    settle();
    EXPECT_EQ(pixel(1), free);
    EXPECT_EQ(pixel(7), booked);
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Calendar, AStayExtendedByADragIsPricedAgainAndItsBalanceListedAsOpen) {
    // A stay of two nights at 25 € a night, paid in full.
    dir.Db().Execute(Statement("DELETE FROM varaukset"));
    dir.Db().Execute(Statement("INSERT INTO alue(id,nimi,hinta,x,yoittain) VALUES (2,'Yöhinta','25','0','1')"));
    TReservations reservations(dir.Db());
    const int id = reservations.Insert({"1", "2", "1", "2", today, today.addDays(2), 1, "50", "2", {}}).id;
    ASSERT_GT(id, 0);
    ASSERT_GT(reservations.AddPayment(id, 5000, today, "kortti", 1).payment, 0);
    main->RefreshView();
    auto col = [&](int fromToday) { return int(table->StartDate.daysTo(today.addDays(fromToday))) + 1; };
    // Its last day dragged three days on: five nights, asked with both prices and the lines.
    User::Press(table->viewport(), Centre(col(2), 2));
    User::Move(table->viewport(), Centre(col(3), 2));
    User::Move(table->viewport(), Centre(col(5), 2));
    dialogs->answers.push_back(true);
    User::Release(table->viewport(), Centre(col(5), 2));
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Hinta muuttui: 50,00 € → 125,00 €\n5 yötä × 25,00 € (perushinta) = 125,00 €\nOtetaanko uusi hinta?");
    EXPECT_EQ(Rows(QStringLiteral("SELECT loppupvm,hinta,maksettu FROM varaukset WHERE id=%1").arg(id)),
              QStringList{SqlDate(today.addDays(5)) + "|125|False"});
    // The rest is open: listed among the unpaid with its balance.
    User::Click(main->AdvGlowButton1);
    User::ChooseTab(sql->PageAsiakkaat, sql->TabVaraukset);
    User::Click(sql->TabVaraukset->ButtonMaksamattomat);
    auto* open = sql->findChild<TFormMaksamattomat*>("FormMaksamattomat");
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->ListMaksamattomat->topLevelItemCount(), 1);
    EXPECT_EQ(open->ListMaksamattomat->topLevelItem(0)->text(0), QString::number(id));
    EXPECT_EQ(open->ListMaksamattomat->topLevelItem(0)->text(7), "75,00");
    open->close();
    // Kept at its price when the user says so: a day shorter, the same 125 €.
    User::ChooseTab(main->PageControlVaraaja, main->TabSheetTaulu);
    User::Press(table->viewport(), Centre(col(5), 2));
    User::Move(table->viewport(), Centre(col(4), 2));
    dialogs->answers.push_back(false);
    User::Release(table->viewport(), Centre(col(4), 2));
    EXPECT_TRUE(dialogs->Texts().value(dialogs->Texts().size() - 1).startsWith("Hinta muuttui: 125,00 € → 100,00 €"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT loppupvm,hinta FROM varaukset WHERE id=%1").arg(id)),
              QStringList{SqlDate(today.addDays(4)) + "|125"});
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}
