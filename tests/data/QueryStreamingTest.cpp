#include "DatabaseFixture.h"

#include "data/db/Query.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DBLookupComboBox.h"

#include "UserInput.h"

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr int Customers = 12345;

std::unique_ptr<TConnection> DatabaseWithCustomers() {
    auto db = NewEmbeddedDatabase();
    // Ids 1..12345, each named after its id.
    db->Execute(Statement("SET SESSION max_recursive_iterations=100000"));
    db->Execute(Statement("INSERT INTO asiakkaat(id,sukunimi) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                          "i+1 FROM n WHERE i < ") +
                Value(Customers) + ") SELECT i, CONCAT('s', i) FROM n");
    return db;
}

QStringList Column(const TQuery& query, int column) {
    QStringList values;
    for (int r = 0; r < query.rowCount(); ++r) values << query.data(query.index(r, column)).toString();
    return values;
}

QStringList Expected(int count) {
    QStringList values;
    for (int i = 1; i <= count; ++i) values << QString::number(i);
    return values;
}

void WaitForRest(TQuery& query) {
    QElapsedTimer clock;
    clock.start();
    while (query.RowsPending() && clock.elapsed() < 20000) QCoreApplication::processEvents();
}
} // namespace

TEST(QueryStreaming, AListShowsItsFirstRowsAtOnceAndTheRestArrivesWhole) {
    auto db = DatabaseWithCustomers();
    // Both ways a statement reaches the server: plain text, and prepared with its values apart.
    for (const Statement& statement :
         {Statement("SELECT id,sukunimi FROM asiakkaat ORDER BY id"),
          Statement("SELECT id,sukunimi FROM asiakkaat WHERE id >= ") + Value(1) + " ORDER BY id"}) {
        SCOPED_TRACE(statement.Text().toStdString());
        TQuery list("list", db.get());
        list.Streaming = true;
        list.SQL = statement;
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        list.Open();
        EXPECT_EQ(list.rowCount(), 300);
        EXPECT_TRUE(list.RowsPending());
        EXPECT_EQ(list.FieldByName("sukunimi").AsString(), "s1");
        WaitForRest(list);
        EXPECT_FALSE(list.RowsPending());
        EXPECT_EQ(Column(list, 0), Expected(Customers));
        EXPECT_EQ(list.data(list.index(Customers - 1, 1)).toString(), "s12345");
        EXPECT_FALSE(inserted.isEmpty());

        // Another statement on the connection while rows are still coming: the list takes them first.
        list.Open();
        EXPECT_TRUE(list.RowsPending());
        EXPECT_EQ(db->Execute(Statement("SELECT COUNT(*) FROM asiakkaat")).rows[0][0].toString(), "12345");
        EXPECT_FALSE(list.RowsPending());
        EXPECT_EQ(Column(list, 0), Expected(Customers));

        // Reading the list as a dataset waits for the rest: its count, walking it, finding a row.
        for (int way = 0; way < 3; ++way) {
            list.Open();
            if (way == 0) {
                EXPECT_EQ(list.RecordCount(), Customers);
            }
            if (way == 1) {
                int walked = 0;
                for (list.First(); !list.Eof(); list.Next()) ++walked;
                EXPECT_EQ(walked, Customers);
            }
            if (way == 2) {
                EXPECT_TRUE(list.Locate("sukunimi", "s12000"));
                EXPECT_EQ(list.FieldByName("id").AsInteger(), 12000);
            }
            EXPECT_EQ(list.rowCount(), Customers);
        }

        // Closed or opened again halfway, the rows of the earlier opening never mix in.
        list.Open();
        list.Close();
        EXPECT_EQ(list.rowCount(), 0);
        EXPECT_EQ(db->Execute(Statement("SELECT COUNT(*) FROM asiakkaat")).rows[0][0].toString(), "12345");
        list.Open();
        list.Open();
        WaitForRest(list);
        EXPECT_EQ(Column(list, 0), Expected(Customers));
    }
}

TEST(QueryStreaming, TwoListsOnOneConnectionBothEndWhole) {
    auto db = DatabaseWithCustomers();
    TQuery first("first", db.get()), second("second", db.get());
    for (TQuery* q : {&first, &second}) {
        q->Streaming = true;
        q->SQL = Statement("SELECT id FROM asiakkaat ORDER BY id");
    }
    first.Open();
    second.Open(); // the first takes its rest before the second starts
    EXPECT_FALSE(first.RowsPending());
    EXPECT_TRUE(second.RowsPending());
    WaitForRest(second);
    EXPECT_EQ(Column(first, 0), Expected(Customers));
    EXPECT_EQ(Column(second, 0), Expected(Customers));
    // A list gone while its rows were coming leaves the connection usable.
    {
        TQuery gone("gone", db.get());
        gone.Streaming = true;
        gone.SQL = Statement("SELECT id FROM asiakkaat ORDER BY id");
        gone.Open();
    }
    EXPECT_EQ(db->Execute(Statement("SELECT MAX(id) FROM asiakkaat")).rows[0][0].toString(), "12345");
}

TEST(QueryStreaming, ALookupComboFindsAKeyBeyondTheRowsShownSoFar) {
    auto db = DatabaseWithCustomers();
    TQuery list("list", db.get());
    list.Streaming = true;
    list.SQL = Statement("SELECT id,sukunimi FROM asiakkaat ORDER BY id");
    list.Open();
    TDBLookupComboBox combo;
    combo.SetListSource(&list, "sukunimi", "id");
    EXPECT_TRUE(combo.SetKeyValue("11000"));
    EXPECT_EQ(combo.currentText(), "s11000");
    // Chosen before the list was read again, the key is chosen again once its row arrives.
    list.Open();
    EXPECT_LT(list.rowCount(), 11000);
    WaitForRest(list);
    EXPECT_EQ(combo.KeyValue(), "11000");
    EXPECT_EQ(combo.currentText(), "s11000");
}

TEST(QueryStreaming, CtrlEndInTheGridGoesToTheListsLastRow) {
    auto db = DatabaseWithCustomers();
    TQuery list("list", db.get());
    list.Streaming = true;
    list.SQL = Statement("SELECT id,sukunimi FROM asiakkaat ORDER BY id");
    TDBGrid grid;
    grid.SetSource(&list, [&list] { return list.RecNo(); });
    QObject::connect(&grid, &TDBGrid::RowChosen, &list, [&list](int row) { list.MoveTo(row); });
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
    list.Open(); // no time for the rest to arrive before the key
    User::Key(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(list.FieldByName("sukunimi").AsString(), "s12345");
    EXPECT_EQ(grid.currentIndex().row(), Customers - 1);
}
