// A large site: 10,000 places (markers of every shape and 500 drawn areas) and 50,000
// reservations, shown in a 1920 x 1080 view with the whole map in it. Ours: the day refresh (the
// day query and the places' states), drawing every visible place into the map's bitmap, and the
// hit test under the mouse; the drawing also with places lit for a question and coloured by
// their shares of a season. The peer: the same places as items of a QGraphicsScene given their
// states from the same statement's rows read as values, rendered into a QImage of the same size
// and hit-tested with items(point).
//   build/bin/bench_places --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   TONTORA_PLACES_PNG=/tmp/places.png build/bin/bench_places --benchmark_filter=none   (a picture)
#include "base/IniFile.h"
#include "data/db/Connection.h"
#include "data/db/DatabaseSetup.h"
#include "data/db/Statement.h"
#include "map/image/PictureFile.h"
#include "map/model/Kartta.h"
#include "map/model/PlaceSettings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsEllipseItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <random>
#include <unordered_map>

namespace {
// One Site, made on the first call to TheSite, holds the database, the map and a QGraphicsScene
// that mirrors the map's places, and every benchmark works on that one instance. Its constructor
// runs in a fixed order: it writes the settings, connects and creates the database, fills it,
// writes the pictures, loads the places, refreshes the day, sets the view and only then builds the
// scene from the map's screen positions. Benchmarks that light places or colour them by shares set
// the map's state and clear it again afterwards, so the benchmarks that follow see a plain map.
constexpr int MapW = 8000, MapH = 6000, PlaceCount = 10000, AreaCount = 500, ReservationCount = 50000;
// Reservations are spread 120 days either side of this fixed day, so every day refresh finds the
// same data on every run.
const QDate Today(2026, 7, 15);

// Members are destroyed in reverse order, so the temporary folder outlives the connection and the
// map that use files in it.
struct Site {
    QTemporaryDir folder;
    TConnection db;
    TKartta map;
    // The lambda holds this, so the Site must stay where TheSite constructed it and must not be
    // copied.
    TLookup lookup = [this](const Statement& s) { return db.Execute(s); };
    QGraphicsScene scene;
    // The scene owns these items. They are kept in the same order as map.Places.Items(), and
    // ApplyStatesToScene pairs the two by index.
    std::vector<QAbstractGraphicsShapeItem*> items;

    Site() {
        // With the temporary folder as the working folder, files named by a relative path, such as
        // the kartat row's kartta.bmp, resolve inside it.
        QDir::setCurrent(folder.path());
        IniFile settings(folder.filePath("paikat.ini"));
        // These colours are the same RGB values the scene uses for its brushes and pens (reserved
        // 220,40,40, free 60,190,70, paid 20,110,30, unpaid 230,160,20, areas 120,160,220 and
        // 30,60,140), so both sides draw with the same colours.
        for (auto [k, v] : {std::pair{"Varattu", "220,40,40"},
                            {"Vapaa", "60,190,70"},
                            {"Maksettu", "20,110,30"},
                            {"Maksamaton", "230,160,20"},
                            {"Valittu", "40,110,230"},
                            {"Alue", "120,160,220"},
                            {"Reuna", "30,60,140"},
                            {"Koko", "24"},
                            {"Nayta", "0"}})
            settings.WriteString("Asetukset", k, v);
        IniFile ini(folder.filePath("tietokanta.ini"));
        ini.WriteString("paikallinen", "Protokolla", "mysqld-5");
        db.Connect(ReadConnectionSettings(ini, folder.path()));
        // The database has to exist before Fill inserts into its tables.
        CreateDatabase(db, "places", {"admin", {}, "bench"});
        Fill();
        // A plain map picture and background.
        TBitmap24 b;
        // The picture is 2000 x 1500 with every byte set to 200, a flat grey, and it is written
        // under both names.
        b.Resize(MapW / 4, MapH / 4);
        for (auto& byte : b.bytes)
            byte = 200;
        for (const char* name : {"kartta.bmp", "tausta.bmp"}) {
            const auto bytes = EncodeBmp(b);
            std::ofstream(folder.filePath(name).toStdString(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        // The view is 1920 wide, and the zoom is 8000 / 1920 × 1.05 = 4.375. The offsets 960 −
        // 4000 = −3040 and 540 − 3000 = −2460 put the map's centre (4000, 3000) at the screen's
        // centre.
        map.SetSize(1920, 1080);
        map.LoadMapImage(folder.filePath("kartta.bmp").toStdString(),
                         folder.filePath("tausta.bmp").toStdString());
        map.Places.ShowLabels = true;
        map.LoadPlaces(1, lookup);
        map.RefreshDay(Today, "1", lookup);
        // The map picture is a quarter of the places' coordinates: fit the places' extent.
        map.SetCentreX(MapW / 2);
        map.SetCentreY(MapH / 2);
        map.SetOffsetX(960 - MapW / 2);
        map.SetOffsetY(540 - MapH / 2);
        map.SetZoom(double(MapW) / 1920 * 1.05);
        map.Refresh(true);
        // The scene is built only after the view is set, because BuildScene places each item
        // through MapToScreen of this view.
        BuildScene();
    }

    void Fill() {
        // A fixed seed gives the same reservations on every run.
        std::mt19937 random(3);
        // Rows are joined into a single INSERT of up to 2000 rows. At i = 2000 the statement runs
        // and the text is cleared, so row 2001 starts again after the head. 10000 places take five
        // statements and 500 areas take one.
        auto batches = [&](const char* head, int count, auto row) {
            QString text;
            for (int i = 1; i <= count; ++i) {
                text += (text.isEmpty() ? QString::fromLatin1(head) : QStringLiteral(",")) + row(i);
                if (i % 2000 == 0 || i == count) db.Execute(Statement(text)), text.clear();
            }
        };
        db.Execute(Statement("INSERT INTO kartat(id,nimi,tiedosto) VALUES (1,'Iso','kartta.bmp')"));
        db.Execute(Statement(
            "INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (2,'Teltta','','',1),(3,'Vaunu','','',2),"
            "(4,'Mökki','','',3),(5,'Laituri','','0,0;100,30;60,100;',4)"));
        batches("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES ", PlaceCount, [&](int i) {
            // Places 1 to 500 are areas of type 1. The rest get types 2 + i % 4, for example place
            // 501 gets type 3.
            const int type = i <= AreaCount ? 1 : 2 + i % 4;
            // The coordinates fall in 40..7959 and 40..5959, 40 pixels inside the map's edges.
            return QStringLiteral("(%1,'%1',%2,%3,%4,1)")
                .arg(i)
                .arg(40 + (i * 7919) % (MapW - 80))
                .arg(40 + (i * 104729) % (MapH - 80))
                .arg(type);
        });
        // Each area is a 120 x 90 rectangle. The modulus MapW − 200 keeps x + 120 inside the map.
        batches("INSERT INTO piirto(paikan_id,pisteet,ala) VALUES ", AreaCount, [&](int i) {
            const int x = 40 + (i * 7919) % (MapW - 200), y = 40 + (i * 104729) % (MapH - 200);
            return QStringLiteral("(%1,'%2,%3;%4,%3;%4,%5;%2,%5;','')")
                .arg(i)
                .arg(x)
                .arg(y)
                .arg(x + 120)
                .arg(y + 90);
        });
        batches("INSERT INTO asiakkaat(yritys,etunimi,sukunimi) VALUES ", 5000,
                [](int i) { return QStringLiteral("('Yritys %1','Etu','Suku')").arg(i); });
        // Each reservation's first day lies within 120 days of Today and its last day 0 to 10 days
        // after the first.
        std::uniform_int_distribution<int> place(1, PlaceCount), day(-120, 120), length(0, 10);
        batches("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu) VALUES ",
                ReservationCount, [&](int i) {
                    const QDate first = Today.addDays(day(random));
                    // Customers cycle through 1..5000. Every third reservation (i % 3 == 0) is
                    // stored unpaid.
                    return QStringLiteral("(%1,1,%2,2,'%3','%4','%5')")
                        .arg(1 + i % 5000)
                        .arg(place(random))
                        .arg(first.toString(Qt::ISODate), first.addDays(length(random)).toString(Qt::ISODate),
                             QLatin1String(i % 3 ? "True" : "False"));
                });
    }

    // Markers are squares or circles of side 2h, where h = ScreenSize / 2 uses integer division,
    // so a size of 25 gives 24. Areas become hatched polygons.
    void BuildScene() {
        scene.setSceneRect(0, 0, 1920, 1080);
        for (TPaikka* p : map.Places.Items()) {
            const TIntPoint c = map.MapToScreen({p->MapPos.x(), p->MapPos.y()});
            const int h = p->ScreenSize / 2;
            QAbstractGraphicsShapeItem* item;
            if (p->IsArea) {
                QPolygonF outline;
                for (const QPoint& q : p->Points) {
                    const TIntPoint s = map.MapToScreen({q.x(), q.y()});
                    outline << QPointF(s.x, s.y);
                }
                item = scene.addPolygon(outline, QPen(QColor(30, 60, 140)),
                                        QBrush(QColor(120, 160, 220), Qt::DiagCrossPattern));
            } else if (p->Shape == 1) {
                item = scene.addEllipse(c.x - h, c.y - h, 2 * h, 2 * h);
            } else {
                item = scene.addRect(c.x - h, c.y - h, 2 * h, 2 * h);
            }
            // The place's id in data slot 0 is what DayRefreshScene looks the item up by.
            item->setData(0, p->Id);
            items.push_back(item);
        }
        ApplyStatesToScene();
    }

    void ApplyStatesToScene() {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const TPaikka* p = map.Places.Items()[i];
            // Areas keep the brush and pen BuildScene gave them.
            if (p->IsArea) continue;
            items[i]->setBrush(p->Reserved ? QColor(220, 40, 40) : QColor(60, 190, 70));
            items[i]->setPen(p->Paid ? QColor(20, 110, 30) : QColor(230, 160, 20));
        }
    }
};

Site& TheSite() {
    static Site site;
    return site;
}

void DayRefreshOurs(benchmark::State& state) {
    Site& s = TheSite();
    int d = 0;
    for (auto _ : state)
        s.map.RefreshDay(Today.addDays(d++ % 30), "1", s.lookup);
}

// The peer: the day's statement as it stands, its rows read as values, and each place's item given
// its state colours and its texts.
void DayRefreshScene(benchmark::State& state) {
    Site& s = TheSite();
    // The id index is built before the timed loop, so only the query and the item updates are
    // measured.
    std::unordered_map<int, QAbstractGraphicsShapeItem*> byId;
    for (QAbstractGraphicsShapeItem* item : s.items)
        byId.emplace(item->data(0).toInt(), item);
    int d = 0;
    for (auto _ : state) {
        const QString day = SqlDate(Today.addDays(d++ % 30));
        const ResultSet r = s.lookup(
            (Statement(
                 "SELECT paikka.id, paikka.nimi, paikka.x, paikka.y, "
                 "IF(varaukset.id!=\"\",\"True\",\"False\") AS "
                 "OnVarauksia, varaukset.asiakas, varaukset.pvm, varaukset.loppupvm, varaukset.maksettu, "
                 "varaukset.lisatieto1, varaukset.lisatieto2, varaukset.ryhmankoko, tyyppi.kuva, "
                 "asiakkaat.yritys, "
                 "asiakkaat.etunimi, asiakkaat.sukunimi, asiakkaat.puh, asiakkaat.email FROM paikka LEFT "
                 "JOIN "
                 "tyyppi ON tyyppi.id = paikka.tyyppi LEFT JOIN varaukset ON (varaukset.paikka = paikka.id "
                 "AND "
                 "varaukset.pvm <= ") +
             Value(day) + " AND varaukset.loppupvm >= " + Value(day) +
             ") LEFT JOIN asiakkaat ON asiakkaat.id = varaukset.asiakas WHERE paikka.kartta =" + Value("1"))
                .WithJoinCacheLevel(4));
        for (const auto& row : r.rows) {
            const auto found = byId.find(row[0].toInt());
            if (found == byId.end()) continue;
            QAbstractGraphicsShapeItem* item = found->second;
            // The column indexes follow the SELECT list: 4 is OnVarauksia, 8 maksettu, 13 to 15
            // the customer's names. Paid is compared ignoring case, reserved is not.
            const bool reserved = row[4].toString() == QLatin1String("True");
            const bool paid = row[8].toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
            // A place with several reservations that day comes back in several rows, and the last
            // of its rows sets the item.
            item->setData(1, row[1].toString());
            item->setData(2, row[13].toString() + u' ' + row[14].toString() + u' ' + row[15].toString());
            if (item->type() == QGraphicsPolygonItem::Type) continue;
            item->setBrush(reserved ? QColor(220, 40, 40) : QColor(60, 190, 70));
            item->setPen(paid ? QColor(20, 110, 30) : QColor(230, 160, 20));
        }
    }
}

void DrawOurs(benchmark::State& state) {
    Site& s = TheSite();
    // The visible polygon is computed once, outside the timing.
    TFreePoly visible = s.map.VisiblePolygon();
    for (auto _ : state)
        s.map.ShowVisible(visible, false);
}

// The same with every second place lit for a question and the others dimmed.
void DrawOursLit(benchmark::State& state) {
    Site& s = TheSite();
    std::vector<int> lit;
    // Odd ids give 5000 lit places.
    for (int id = 1; id <= PlaceCount; id += 2) lit.push_back(id);
    // The map keeps only a pointer to this local vector, so the pointer must be cleared before the
    // function returns.
    s.map.SetLitPlaces(&lit);
    TFreePoly visible = s.map.VisiblePolygon();
    for (auto _ : state) s.map.ShowVisible(visible, false);
    s.map.SetLitPlaces(nullptr);
}

// The same with every place coloured by a share of a season, its percentage beside it and the
// scale's legend.
void DrawOursShares(benchmark::State& state) {
    Site& s = TheSite();
    std::vector<std::pair<int, int>> shares;
    for (int id = 1; id <= PlaceCount; ++id)
        shares.emplace_back(id, id * 37 % 101);
    s.map.SetShares(&shares, QStringLiteral("Käyttöaste 1.5.2026 - 30.9.2026"));
    TFreePoly visible = s.map.VisiblePolygon();
    for (auto _ : state)
        s.map.ShowVisible(visible, false);
    // Cleared for the same reason as the lit places: shares is local.
    s.map.SetShares(nullptr);
}

void DrawScene(benchmark::State& state) {
    Site& s = TheSite();
    // The image is allocated once and not cleared between frames. Each painter ends when its loop
    // body ends.
    QImage image(1920, 1080, QImage::Format_RGB888);
    for (auto _ : state) {
        QPainter painter(&image);
        s.scene.render(&painter, QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080));
    }
}

void HitOurs(benchmark::State& state) {
    Site& s = TheSite();
    TFreePoly visible = s.map.VisiblePolygon();
    // The places are drawn once, with true, before the hit tests.
    s.map.ShowVisible(visible, true);
    // A fixed seed makes every run ask the same sequence of points.
    std::mt19937 random(5);
    int found = 0;
    for (auto _ : state)
        found += s.map.PlaceAt({int(random() % 1920), int(random() % 1080)}) != nullptr;
    benchmark::DoNotOptimize(found);
}

void HitScene(benchmark::State& state) {
    Site& s = TheSite();
    std::mt19937 random(5);
    std::size_t found = 0;
    for (auto _ : state)
        found += s.scene.items(QPointF(random() % 1920, random() % 1080)).size();
    benchmark::DoNotOptimize(found);
}
// How the server runs the day query: its plan, time and handler counts with the server's default
// joins and with the hashed join the map asks for, then the whole day refresh.
void ExplainDayQuery(Site& site) {
    QString text;
    // The day query is captured through a lookup wrapper. Each remaining first '?' is replaced, in
    // order, by its quoted value, which gives a statement text that EXPLAIN can take.
    site.map.RefreshDay(Today, "1", [&](const Statement& s) {
        text = s.Text();
        for (const QVariant& v : s.Values())
            text.replace(text.indexOf(u'?'), 1, u'"' + v.toString() + u'"');
        return site.db.Execute(s);
    });
    auto print = [](const ResultSet& result, const char* indent) {
        for (const auto& row : result.rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << v.toString();
            std::printf("%s%s\n", indent, qPrintable(cells.join(" | ")));
        }
    };
    // Both join cache levels run the same text. FLUSH STATUS first resets the session counters, so
    // the Handler_read lines count this query alone.
    for (int level : {2, 4}) {
        site.db.Execute(Statement(QStringLiteral("SET SESSION join_cache_level=%1").arg(level)));
        site.db.Execute(Statement("FLUSH STATUS"));
        QElapsedTimer t;
        t.start();
        site.db.Execute(Statement(text));
        std::printf("join_cache_level %d: %.1f ms\n", level, t.nsecsElapsed() / 1e6);
        print(site.db.Execute(
                  Statement("SHOW SESSION STATUS WHERE Variable_name LIKE 'Handler_read%' AND Value > 0")),
              "  ");
        print(site.db.Execute(Statement(QStringLiteral("EXPLAIN ") + text)), "  ");
    }
    // The session goes back to the default join cache level before the real day refresh is timed
    // three times.
    site.db.Execute(Statement("SET SESSION join_cache_level=DEFAULT"));
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        site.map.RefreshDay(Today, "1", site.lookup);
        std::printf("day refresh %.1f ms\n", t.nsecsElapsed() / 1e6);
    }
}
} // namespace

BENCHMARK(DayRefreshOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(DayRefreshScene)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawOursLit)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawOursShares)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawScene)->Unit(benchmark::kMillisecond);
BENCHMARK(HitOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(HitScene)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // This must be set before QApplication is constructed, so that no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Site& site = TheSite();
    if (qEnvironmentVariableIsSet("TONTORA_PLACES_PNG")) {
        // The bitmap saved is the one drawn by the constructor's Refresh, read as BGR rows of the
        // map's stride.
        const TBitmap24& b = site.map.Bitmap();
        QImage(b.bytes.data(), b.width, b.height, b.stride, QImage::Format_BGR888)
            .save(qEnvironmentVariable("TONTORA_PLACES_PNG"));
    }
    // The explanation is printed before any benchmark runs, on the day state the constructor left.
    if (qEnvironmentVariableIsSet("TONTORA_PLACES_EXPLAIN")) ExplainDayQuery(site);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
