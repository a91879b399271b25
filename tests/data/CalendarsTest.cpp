// Calendars shared with booking channels: a place's reservations written as iCalendar and read back by
// the library, and a channel's calendar read in from a file and from an http server on 127.0.0.1 (new,
// changed and vanished events, an event over an own booking, the same calendar read twice).
#include "data/db/Calendars.h"
#include "data/db/DayRule.h"

#include "DatabaseFixture.h"
#include "QtPrinters.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct Calendars : ::testing::Test {
    std::unique_ptr<TConnection> db = NewEmbeddedDatabase();
    Calendars() {
        db->Execute(Statement("INSERT INTO kartat(id,nimi,tiedosto) VALUES (7,'Ranta','a.jpg')"));
        db->Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (1,'A1',1,1,3,7),(2,'A2',1,1,3,7)"));
        db->Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (4,'Vuorokausi','30','0')"));
        db->Execute(Statement("INSERT INTO asiakkaat(id,etunimi,sukunimi) VALUES (1,'Liisa','Virta')"));
        // Own bookings: place 1 from 8 to 10 June and 2 to 3 July.
        db->Execute(Statement("INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,hinta) VALUES "
                              "(100,1,4,1,3,'2025-6-8','2025-6-10','90'),(101,1,4,1,3,'2025-7-2','2025-7-3','60')"));
    }
    ~Calendars() override { DayRule::SetChangeover(false); }
    QStringList Rows(const char* sql) { return TableRows(*db, sql); }
};

// An http server on 127.0.0.1 that answers every request with the body set last.
struct CalendarServer {
    QTcpServer server;
    QByteArray body;
    int requests = 0;
    CalendarServer() {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                if (!socket->readAll().contains("\r\n\r\n")) return;
                ++requests;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/calendar; charset=utf-8\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1/kalenteri.ics").arg(server.serverPort()); }
};

QByteArray ChannelFile() {
    QFile file(QStringLiteral(TONTORA_TEST_DATA "/channel.ics"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray Event(const char* uid, const char* first, const char* end) {
    return QByteArray("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTART;VALUE=DATE:" + first + "\r\nDTEND;VALUE=DATE:" + end +
           "\r\nSUMMARY:Reserved\r\nEND:VEVENT\r\n";
}
QByteArray CalendarOf(const QByteArray& events) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + events + "END:VCALENDAR\r\n";
}
} // namespace

TEST_F(Calendars, APlacesStaysAreWrittenAsAllDayEventsAndReadBackByTheLibrary) {
    struct Case {
        bool changeover, names;
        const char* end;     // the day after the last night of 8-10 June
        const char* summary; // of reservation 100
    };
    for (const Case& c : {Case{false, false, "20250611", "Varaus 100"}, Case{true, true, "20250610", "Varaus 100: Liisa Virta"}}) {
        SCOPED_TRACE(c.summary);
        DayRule::SetChangeover(c.changeover);
        const QByteArray text = WriteCalendar(TCalendars(*db).PlaceEvents(1, c.names), QStringLiteral("A1"));
        EXPECT_TRUE(text.contains("DTSTART;VALUE=DATE:20250608")) << text.toStdString();
        EXPECT_TRUE(text.contains(QByteArray("DTEND;VALUE=DATE:") + c.end)) << text.toStdString();
        EXPECT_FALSE(text.contains("Virta") && !c.names);
        QString error;
        const std::vector<TCalendarEvent> back = ParseCalendar(text, &error);
        EXPECT_TRUE(error.isEmpty());
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[0].uid, "varaus-100@tontora");
        EXPECT_EQ(back[0].summary, QString::fromUtf8(c.summary));
        EXPECT_EQ(back[0].first, QDate(2025, 6, 8));
        EXPECT_EQ(back[0].end, QDate::fromString(c.end, "yyyyMMdd"));
    }
    // The folder: a file per place and per map, the map's holding every place's stays.
    QTemporaryDir folder;
    EXPECT_EQ(TCalendars(*db).WriteAll(folder.path(), false), 3);
    QFile map(folder.filePath("kartta-7.ics"));
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    EXPECT_EQ(ParseCalendar(map.readAll()).size(), 2u);
    EXPECT_TRUE(ParseCalendar("this is no calendar").empty());
}

TEST_F(Calendars, AChannelsCalendarIsReadInFromAServerUpdatedReleasedAndNeverStoredOverAnOwnBooking) {
    CalendarServer server;
    server.body = ChannelFile(); // 12-15 June, 20-22 June, 1-4 July (over own booking 101)
    TCalendars calendars(*db);
    const int channel = calendars.AddChannel(1, QStringLiteral("Kanava"), server.Address());
    const TChannel linked = calendars.Channels().at(0);
    EXPECT_EQ(linked.id, channel);
    auto read = [&](bool release) {
        QString error;
        const QByteArray text = FetchCalendar(server.Address(), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        const TCalendars::TPlan plan = calendars.Plan(linked, ParseCalendar(text));
        return std::pair(plan, calendars.Apply(linked, plan, release, 1));
    };
    auto [plan, first] = read(false);
    EXPECT_EQ(plan.added.size(), 3u);
    EXPECT_EQ(first.added, 2);
    ASSERT_EQ(first.conflicts.size(), 1u);
    EXPECT_EQ(first.conflicts[0].other.id, 101);
    EXPECT_EQ(first.conflicts[0].event.uid, "c0ffee00aa11-bb22cc33dd44ee55@channel.example");
    // The nights 12-14 June: the stay 12-14 (both ends count); the one over an own booking not stored.
    EXPECT_EQ(Rows("SELECT v.pvm,v.loppupvm,v.kanavauid,a.yritys,v.lisatieto1 FROM varaukset v JOIN asiakkaat a ON "
                   "a.id=v.asiakas WHERE v.kanava IS NOT NULL ORDER BY v.pvm"),
              (QStringList{"2025-06-12|2025-06-14|1418fb94e984-a2b7d9c2f1ae0c3b@channel.example|Kanava|Reserved",
                           "2025-06-20|2025-06-21|7f3c2a91b0d4-5e6f7a8b9c0d1e2f@channel.example|Kanava|Not available"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM varaushistoria WHERE toimenpide='lisays'"), QStringList{"2"});
    // Read twice: nothing stored twice, nothing changed.
    auto [again, second] = read(false);
    EXPECT_TRUE(again.changed.empty());
    EXPECT_TRUE(again.vanished.empty());
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM varaukset WHERE kanava IS NOT NULL"), QStringList{"2"});
    // The channel moves one stay, drops another and sells a new week.
    server.body = CalendarOf(Event("1418fb94e984-a2b7d9c2f1ae0c3b@channel.example", "20250613", "20250617") +
                             Event("new-1@channel.example", "20250801", "20250808"));
    auto [changed, third] = read(false);
    EXPECT_EQ(changed.changed.size(), 1u);
    EXPECT_EQ(changed.vanished.size(), 1u);
    EXPECT_EQ(third.changed, 1);
    EXPECT_EQ(third.added, 1);
    EXPECT_EQ(third.released, 0); // not asked to
    EXPECT_EQ(Rows("SELECT pvm,loppupvm FROM varaukset WHERE kanava IS NOT NULL ORDER BY pvm"),
              (QStringList{"2025-06-13|2025-06-16", "2025-06-20|2025-06-21", "2025-08-01|2025-08-07"}));
    auto [vanished, fourth] = read(true);
    EXPECT_EQ(fourth.released, 1);
    EXPECT_EQ(Rows("SELECT pvm FROM varaukset WHERE kanava IS NOT NULL ORDER BY pvm"),
              (QStringList{"2025-06-13", "2025-08-01"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM varaukset WHERE id IN (100,101)"), QStringList{"2"}); // own bookings untouched
    EXPECT_GE(server.requests, 4);
    // With changeover days the channel's nights end on the departure morning.
    DayRule::Store(*db, true);
    server.body = CalendarOf(Event("new-2@channel.example", "20250901", "20250903"));
    read(false);
    EXPECT_EQ(Rows("SELECT pvm,loppupvm FROM varaukset WHERE kanavauid='new-2@channel.example'"),
              QStringList{"2025-09-01|2025-09-03"});
    // An address that answers nothing is said.
    QString error;
    EXPECT_TRUE(FetchCalendar(QStringLiteral("http://127.0.0.1:1/x.ics"), &error, 5).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}
