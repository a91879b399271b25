// The demo site: its maps drawn into a program folder and its database filled with the maps, space
// types, places, drawn areas, customers and reservations around today, so that a fresh Tontora
// shows every booking state.
//
// The maps: a campground (JPEG, 8000 x 6000), a marina (BMP) and a market square (JPEG), plus the
// placeholder "varaaja.jpg" (kept when it exists). The database is filled only when it has no maps
// yet.
#include "data/site/DemoSite.h"
#include "i18n/MessageTable.h"

#include "base/Exceptions.h"
#include "base/IniFile.h"
#include "data/db/Connection.h"
#include "data/db/DatabaseSetup.h"
#include "data/db/MariaDbApi.h"
#include "data/db/Prices.h"
#include "data/db/Reservations.h"
#include "data/db/WaitingList.h"
#include "data/db/Transaction.h"
#include "map/image/PictureFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// One place as drawn: its centre in map pixels, its type id, and for an open area its outline and
// surface area.
struct DemoPlace {
    int x, y;
    int type; // tyyppi id
    QString name;
    QString note, www, photo;
    std::vector<QPoint> area; // type 1: the outline
    int areaSquareMetres = 0;
};

struct DemoMap {
    QString name, file;
    // The length and width in metres are the image size divided by this scale: 8000/8 = 1000 and
    // 6000/8 = 750 for the campground.
    double scale; // pixels per metre
    QString length, width;
    std::vector<DemoPlace> places;
};

// A fixed seed makes every run draw the same pictures, customers and stays for the same day.
// Drawing and FillDatabase share this generator, so the order of calls decides which numbers each
// of them gets.
QRandomGenerator rng(20261213);

// Both ends are included: bounded(hi - lo + 1) gives 0 to hi - lo, so R(1, 7) gives 1 to 7.
int R(int lo, int hi) {
    return lo + int(rng.bounded(hi - lo + 1));
}

void Grass(QPainter& p, QRect r, QColor base) {
    p.fillRect(r, base);
    p.setPen(Qt::NoPen);
    // One blob per 2500 square pixels: 8000 × 6000 gives 19200 blobs.
    const int n = r.width() * r.height() / 2500;
    for (int i = 0; i < n; ++i) {
        const int s = R(-18, 18);
        // Each blob shifts the base colour by the same amount, but only half as much on blue.
        p.setBrush(QColor(std::clamp(base.red() + s, 0, 255), std::clamp(base.green() + s, 0, 255),
                          std::clamp(base.blue() + s / 2, 0, 255)));
        const int d = R(8, 40);
        p.drawEllipse(QRect(R(r.left(), r.right()), R(r.top(), r.bottom()), d, d * 2 / 3));
    }
}

void Trees(QPainter& p, QRect r, int count) {
    for (int i = 0; i < count; ++i) {
        const int d = R(50, 120);
        const QPoint c(R(r.left(), r.right()), R(r.top(), r.bottom()));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 50));
        p.drawEllipse(c + QPoint(d / 6, d / 6), d / 2, d / 2);
        p.setBrush(QColor(R(30, 50), R(90, 120), R(35, 55)));
        p.drawEllipse(c, d / 2, d / 2);
        p.setBrush(QColor(70, 140, 70, 120));
        p.drawEllipse(c - QPoint(d / 8, d / 8), d / 4, d / 4);
    }
}

void Road(QPainter& p, const QPainterPath& path, int width) {
    p.setBrush(Qt::NoBrush);
    // The wider, darker stroke goes first and the lighter one over it, leaving a 5-pixel edge on
    // each side.
    p.setPen(QPen(QColor(150, 140, 120), width + 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(QColor(205, 195, 170), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void Building(QPainter& p, QRect r, QColor roof, const QString& label) {
    p.setPen(QPen(QColor(60, 50, 40), 6));
    p.setBrush(roof);
    p.drawRect(r);
    p.setPen(QPen(roof.darker(140), 4));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
    if (!label.isEmpty()) {
        QFont f = p.font();
        // The label height follows the building's height, but never below 24 pixels.
        f.setPixelSize(std::max(24, r.height() / 5));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::black);
        // The label's box starts 4 pixels below the rectangle's bottom edge.
        p.drawText(r.adjusted(0, r.height() + 4, 0, r.height() + f.pixelSize() * 2),
                   Qt::AlignHCenter | Qt::AlignTop, label);
    }
}

void Label(QPainter& p, QPoint at, const QString& text, int size, QColor colour = QColor(40, 40, 40)) {
    QFont f = p.font();
    f.setPixelSize(size);
    f.setBold(true);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(at, text);
}

// Types: 1 Alue (in the schema), then these.
enum { Area = 1, Tent = 2, Caravan = 3, Cottage = 4, Kiosk = 5, Berth = 6, Stand = 7, BigStand = 8 };

DemoMap Campground(const QString& folder) {
    DemoMap m{QStringLiteral("Leirintäalue"),
              QStringLiteral("leirintaalue.jpg"),
              8.0,
              QStringLiteral("1000"),
              QStringLiteral("750"),
              {}};
    const int W = 8000, H = 6000;
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Grass(p, img.rect(), QColor(118, 160, 86));
    // The lake with its beach.
    QPainterPath lake;
    lake.moveTo(0, 0);
    lake.lineTo(2300, 0);
    lake.cubicTo(2100, 900, 2600, 1600, 1900, 2600);
    lake.cubicTo(1500, 3300, 1700, 4200, 1200, 6000);
    lake.lineTo(0, 6000);
    lake.closeSubpath();
    p.setPen(QPen(QColor(225, 210, 160), 160));
    p.setBrush(QColor(70, 130, 190));
    p.drawPath(lake);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(95, 155, 210));
    p.drawEllipse(QPoint(900, 2400), 500, 900);
    Label(p, QPoint(500, 1200), QStringLiteral("Kirkasjärvi"), 140, QColor(220, 235, 250));
    Label(p, QPoint(1750, 3100), QStringLiteral("Uimaranta"), 80);
    // Roads: the entrance, a ring and the rows' lanes.
    QPainterPath main;
    main.moveTo(8000, 3000);
    main.cubicTo(7000, 3000, 6500, 2900, 5600, 3000);
    main.cubicTo(4400, 3100, 3200, 2900, 2600, 3000);
    Road(p, main, 90);
    QPainterPath ring;
    ring.addRoundedRect(QRectF(3000, 900, 4400, 4300), 600, 600);
    Road(p, ring, 70);
    for (int y : {1700, 2300, 3700, 4400}) {
        QPainterPath lane;
        lane.moveTo(3000, y);
        lane.lineTo(7400, y);
        Road(p, lane, 45);
    }
    // Buildings.
    Building(p, QRect(6900, 2650, 420, 260), QColor(170, 80, 60), QStringLiteral("Vastaanotto"));
    Building(p, QRect(2300, 3400, 300, 220), QColor(140, 100, 70), QStringLiteral("Sauna"));
    Building(p, QRect(4900, 2620, 360, 240), QColor(120, 120, 130), QStringLiteral("Huoltorakennus"));
    Building(p, QRect(4900, 5450, 300, 200), QColor(120, 120, 130), QStringLiteral("Grillikatos"));
    Trees(p, QRect(2400, 0, 5600, 800), 260);
    Trees(p, QRect(7500, 0, 500, 6000), 180);
    Trees(p, QRect(2400, 5300, 5600, 700), 240);
    Trees(p, QRect(3300, 2450, 1400, 250), 30);
    // Plots along the lanes: tents (north), caravans (middle), cottages (south).
    const QColor plotGrass(214, 206, 168), plotEdge(120, 110, 80);
    int number = 1;
    // number is shared by all three plot kinds. Tents are T1–T76, caravans V77–V190 (60 + 54) and
    // cottages M191–M230.
    auto plot = [&](QRect r, int type, const QString& prefix) {
        p.setPen(QPen(plotEdge, 4));
        p.setBrush(type == Cottage ? QColor(200, 190, 150) : plotGrass);
        p.drawRect(r);
        if (type == Cottage) {
            const QRect house(r.center().x() - 45, r.top() + 20, 90, 70);
            p.setPen(QPen(QColor(60, 40, 30), 3));
            p.setBrush(QColor(160, 60, 50));
            p.drawRect(house);
        }
        DemoPlace place{
            r.center().x(), r.center().y(), type, prefix + QString::number(number++), {}, {}, {}, {}, 0};
        m.places.push_back(place);
    };
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 38; ++i)
            plot(QRect(3250 + i * 108, (row == 0 ? 1560 - 110 : 1760), 96, 96), Tent, QStringLiteral("T"));
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 30; ++i)
            plot(QRect(3250 + i * 138, (row == 0 ? 2150 - 140 : 2360), 120, 120), Caravan,
                 QStringLiteral("V"));
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 27; ++i)
            plot(QRect(3250 + i * 154, (row == 0 ? 3550 - 150 : 3760), 140, 140), Caravan,
                 QStringLiteral("V"));
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 20; ++i)
            plot(QRect(3300 + i * 200, (row == 0 ? 4250 - 190 : 4460), 170, 170), Cottage,
                 QStringLiteral("M"));
    // Kiosks by the beach and the entrance.
    for (int i = 0; i < 6; ++i) {
        const QPoint c(2250 + i * 110, 2780);
        p.setPen(QPen(QColor(90, 60, 30), 3));
        p.setBrush(QColor(220, 190, 120));
        p.drawRect(QRect(c - QPoint(40, 40), QSize(80, 80)));
        // Kiosks are numbered K1–K6 on their own and leave the shared plot number untouched.
        m.places.push_back(
            {c.x(), c.y(), Kiosk, QStringLiteral("K") + QString::number(i + 1), {}, {}, {}, {}, 0});
    }
    // Open areas booked as a whole.
    auto area = [&](const QString& name, std::vector<QPoint> pts, int squareMetres) {
        m.places.push_back({pts[0].x(),
                            pts[0].y(),
                            Area,
                            name,
                            QStringLiteral("Ryhmille ja tapahtumiin"),
                            {},
                            {},
                            std::move(pts),
                            squareMetres});
    };
    area(QStringLiteral("Tapahtumakenttä"), {{5600, 4950}, {6900, 4900}, {7050, 5300}, {5700, 5350}}, 6800);
    area(QStringLiteral("Ryhmäleiri"), {{2700, 700}, {3300, 650}, {3400, 1300}, {2800, 1350}}, 5600);
    area(QStringLiteral("Pallokenttä"), {{6800, 1000}, {7300, 1000}, {7300, 1350}, {6800, 1350}}, 2700);
    p.end();
    // The JPEG is saved at quality 88. Its result is not checked here.
    img.save(folder + QStringLiteral("/maps/") + m.file, "JPG", 88);
    return m;
}

DemoMap Marina(const QString& folder) {
    DemoMap m{QStringLiteral("Vierasvenesatama"),
              QStringLiteral("satama.bmp"),
              10.0,
              QStringLiteral("300"),
              QStringLiteral("220"),
              {}};
    const int W = 3000, H = 2200;
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), QColor(60, 110, 160));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 1500; ++i) {
        p.setBrush(QColor(80, 130, 180, 90));
        p.drawEllipse(QPoint(R(0, W), R(0, H)), R(20, 80), R(3, 8));
    }
    // The shore and the quay.
    QPainterPath shore;
    shore.moveTo(0, 0);
    shore.lineTo(W, 0);
    shore.lineTo(W, 420);
    shore.cubicTo(2200, 520, 900, 380, 0, 480);
    shore.closeSubpath();
    p.setBrush(QColor(120, 150, 90));
    p.drawPath(shore);
    p.fillRect(QRect(0, 430, W, 90), QColor(170, 165, 160));
    Trees(p, QRect(0, 0, W, 300), 70);
    Building(p, QRect(1300, 230, 360, 170), QColor(180, 70, 60), QStringLiteral("Satamakonttori"));
    Label(p, QPoint(2300, 2000), QStringLiteral("Selkä"), 90, QColor(200, 220, 240));
    // Piers with berths on both sides.
    int number = 1;
    for (int pier = 0; pier < 4; ++pier) {
        const int x = 400 + pier * 640;
        p.setPen(QPen(QColor(90, 70, 50), 3));
        p.setBrush(QColor(150, 120, 80));
        p.drawRect(QRect(x - 25, 520, 50, 1380));
        for (int side : {-1, 1})
            for (int i = 0; i < 11; ++i) {
                const int y = 600 + i * 120;
                // A left-side berth ends at the pier's left edge, and a right-side berth starts at
                // its right edge.
                const QRect berth = side < 0 ? QRect(x - 25 - 210, y, 210, 100) : QRect(x + 25, y, 210, 100);
                p.setPen(QPen(QColor(230, 230, 230), 3));
                p.setBrush(Qt::NoBrush);
                p.drawRect(berth);
                m.places.push_back({berth.center().x(),
                                    berth.center().y(),
                                    Berth,
                                    QString(QChar(u'A' + pier)) + QString::number(number++),
                                    {},
                                    {},
                                    {},
                                    {},
                                    0});
            }
        number = 1;
    }
    p.end();
    // The marina is a BMP: 24 bits per pixel, as the map reader takes them.
    TBitmap24 b;
    b.Resize(W, H);
    // BGR888 gives the blue-green-red byte order of a 24-bit BMP row.
    const QImage rgb = img.convertToFormat(QImage::Format_BGR888);
    for (int y = 0; y < H; ++y)
        std::memcpy(b.bytes.data() + std::size_t(y) * b.stride, rgb.constScanLine(y), std::size_t(W) * 3);
    const std::vector<uint8_t> bytes = EncodeBmp(b);
    QFile file(folder + QStringLiteral("/maps/") + m.file);
    // A map that cannot be written throws before any database work.
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(Translate(QStringLiteral("Tiedostoon ei voi kirjoittaa:")) + u' ' +
                          file.fileName());
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return m;
}

DemoMap Market(const QString& folder) {
    DemoMap m{QStringLiteral("Kauppatori"),
              QStringLiteral("kauppatori.jpg"),
              20.0,
              QStringLiteral("120"),
              QStringLiteral("90"),
              {}};
    const int W = 2400, H = 1800;
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), QColor(180, 175, 165));
    p.setPen(QPen(QColor(160, 155, 148), 2));
    for (int x = 0; x < W; x += 40)
        p.drawLine(x, 0, x, H);
    for (int y = 0; y < H; y += 40)
        p.drawLine(0, y, W, y);
    Building(p, QRect(0, 0, W, 180), QColor(150, 90, 80), QString());
    Building(p, QRect(900, 700, 600, 400), QColor(200, 200, 190), QStringLiteral("Kauppahalli"));
    Label(p, QPoint(80, 1750), QStringLiteral("Rantakatu"), 60);
    int number = 1;
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 14; ++i) {
            // The hall covers rows 1–2, columns 5–8, so 56 − 8 = 48 stands remain, numbered P1–P48
            // without gaps.
            if (row >= 1 && row <= 2 && i >= 5 && i <= 8) continue; // the market hall
            const QRect stand(120 + i * 155, 300 + row * 340, 120, 100);
            // Only in the last row, at columns 0, 3, 6, 9 and 12: five large stands.
            const bool big = row == 3 && i % 3 == 0;
            p.setPen(QPen(QColor(80, 80, 80), 2));
            p.setBrush(big ? QColor(230, 210, 170) : QColor(240, 240, 235));
            p.drawRect(stand);
            m.places.push_back({stand.center().x(),
                                stand.center().y(),
                                big ? BigStand : Stand,
                                QStringLiteral("P") + QString::number(number++),
                                {},
                                {},
                                {},
                                {},
                                0});
        }
    p.end();
    img.save(folder + QStringLiteral("/maps/") + m.file, "JPG", 90);
    return m;
}

void Placeholder(const QString& folder) {
    QImage img(1600, 1000, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Grass(p, img.rect(), QColor(200, 210, 190));
    Label(p, QPoint(520, 520), QStringLiteral("Tontora"), 140, QColor(90, 110, 80));
    // In the program's language (kielet.ini: 9 is English); the menu path as the menu shows it.
    const bool english = IniFile(QDir(folder).filePath(QStringLiteral("kielet.ini")))
                             .ReadString(QStringLiteral("Kieli"), QStringLiteral("Paakieli"))
                             .trimmed() == QLatin1String("9");
    Label(p, QPoint(460, 620),
          english ? QStringLiteral("Add a map: File → Add map")
                  : QStringLiteral("Lisää kartta: Tiedosto → Lisää kartta"),
          40, QColor(90, 110, 80));
    p.end();
    // The placeholder is written over any existing file. MakeDemoSite and DrawPlaceholderMap call
    // it only when none exists.
    img.save(folder + QStringLiteral("/maps/varaaja.jpg"), "JPG", 90);
}

// A 24 x 21 type icon.
void Icon(const QString& folder, const QString& name, QColor colour, int shape) {
    // Shapes 0–3 as drawn below; any other value draws the boat. The icon is saved as a BMP in
    // "files", which has to exist already.
    QImage img(24, 21, QImage::Format_RGB888);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(colour);
    if (shape == 0) { // tent
        p.drawPolygon(QPolygon({QPoint(2, 19), QPoint(12, 2), QPoint(22, 19)}));
    } else if (shape == 1) { // caravan
        p.drawRoundedRect(QRect(2, 5, 19, 11), 3, 3);
        p.setBrush(Qt::black);
        p.drawEllipse(QPoint(8, 17), 2, 2);
    } else if (shape == 2) { // cottage
        p.drawRect(QRect(5, 9, 14, 10));
        p.drawPolygon(QPolygon({QPoint(2, 10), QPoint(12, 2), QPoint(22, 10)}));
    } else { // boat
        p.drawPolygon(QPolygon({QPoint(2, 12), QPoint(22, 12), QPoint(18, 18), QPoint(6, 18)}));
        p.drawLine(12, 2, 12, 12);
    }
    p.end();
    img.save(folder + QStringLiteral("/files/") + name, "BMP");
}

void Photo(const QString& folder, const QString& name, QColor colour) {
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(120, 170, 230));
    sky.setColorAt(1, QColor(210, 230, 250));
    p.fillRect(QRect(0, 0, 640, 300), sky);
    p.fillRect(QRect(0, 300, 640, 180), QColor(100, 150, 80));
    p.setBrush(colour);
    p.setPen(Qt::black);
    p.drawRect(QRect(200, 200, 240, 160));
    p.drawPolygon(QPolygon({QPoint(180, 210), QPoint(320, 110), QPoint(460, 210)}));
    p.end();
    // Saved into "files/kamerakuvat", which MakeDemoSite creates before filling the database.
    img.save(folder + QStringLiteral("/files/kamerakuvat/") + name, "JPG", 85);
}

// Both name lists have 20 entries, to match the R(0, 19) picks in FillDatabase.
const char* firstNames[] = {"Matti", "Maija", "Juha",  "Anna",    "Pekka", "Liisa", "Mikko",
                            "Sanna", "Jari",  "Tiina", "Kari",    "Päivi", "Antti", "Heidi",
                            "Timo",  "Elina", "Ville", "Johanna", "Sami",  "Noora"};
const char* lastNames[] = {"Virtanen",   "Korhonen", "Mäkinen",   "Nieminen", "Mäkelä",
                           "Hämäläinen", "Laine",    "Heikkinen", "Koskinen", "Järvinen",
                           "Lehtonen",   "Saarinen", "Salminen",  "Heinonen", "O'Brien",
                           "Lindqvist",  "Kallio",   "Rantanen",  "Pitkänen", "Karjalainen"};
const char* companies[] = {"Retkeilijät ry", "Oy Kalaonni Ab", "Saaristo-Tours", "Kesäkoti Oy",
                           "Torikauppa T:mi"};

// The campground's latest season (1 May to 30 September, this year's once it has begun) filled
// as a season goes: each place booked stay after stay with gaps of its own, popular places
// nearly full and quiet ones mostly empty, the stays paid on arrival. Only days well before today:
// the stays around today are the map's own.
void SeasonStays(TConnection& db, TReservations& reservations, const std::vector<int>& customers,
                 const QDate& today, int mapId, int nightlyCategory) {
    // A generator of its own keeps the season the same however many numbers rng has already given
    // out.
    QRandomGenerator season(2026);
    auto S = [&season](int lo, int hi) { return lo + int(season.bounded(hi - lo + 1)); };
    // Before May, the season is last year's; from May on, it is this year's, cut short at today.
    const int year = today < QDate(today.year(), 5, 1) ? today.year() - 1 : today.year();
    // The stays around today start no earlier than 14 days back, so ending at today − 16 keeps the
    // season clear of them. Early in May the end falls before the first day, and no stays are
    // made.
    const QDate first(year, 5, 1), end = std::min(QDate(year, 9, 30), today.addDays(-16));
    const ResultSet places = db.Execute(Statement("SELECT id,tyyppi FROM paikka WHERE kartta=") +
                                        Value(mapId) + " AND tyyppi <> " + Value(int(Area)) + " ORDER BY id");
    std::vector<TReservations::TStay> stays;
    for (std::size_t p = 0; p < places.rows.size(); ++p) {
        const int place = places.rows.Text(p, 0).toInt(), type = places.rows.Text(p, 1).toInt();
        if (type == Kiosk) continue;
        // A small longest gap makes a busy place; up to 40 days makes a quiet one.
        const int longestGap = S(1, 40); // how quiet the place is
        const bool cottage = type == Cottage;
        for (QDate day = first.addDays(S(0, longestGap));;) {
            // Cottages get 2–7 nights and other places 1–10. A stay that would pass the end ends
            // the place's season.
            const QDate last = day.addDays(cottage ? S(2, 7) : S(1, 10));
            if (last > end) break;
            const qint64 nights = day.daysTo(last);
            // The price is in cents per night: a cottage for 3 nights costs 3 × 3500 = 10500.
            const qint64 price = (cottage ? 3500 : 2500) * nights;
            // Cottages use the nightly category and others category "1". Nine stays in ten are
            // paid in full, with one of the first two payment methods.
            stays.push_back(
                {{QString::number(customers[std::size_t(S(0, int(customers.size()) - 1))]),
                  cottage ? QString::number(nightlyCategory) : QStringLiteral("1"), QString::number(place),
                  QString::number(type), day, last, 0, CentsText(price), QString::number(S(1, 5)), QString()},
                 S(0, 9) < 9 ? price : 0,
                 TReservations::PaymentMethods()[std::size_t(S(0, 1))]});
            // The next stay begins at least one day after this one's last day, so stays never
            // share a day.
            day = last.addDays(1 + S(0, longestGap));
        }
    }
    // The stays never meet (each begins after the one before, all before the stays around today):
    // one refused would be a fault of this code, said rather than a season silently missing.
    if (reservations.InsertMany(stays).stored != int(stays.size()))
        throw Exception(QStringLiteral("The demo site's season could not be stored"));
}

// The marina's season holders: most berths booked for the whole latest season (1 May to 30
// September, this year's once it has begun) at the season price, paid; one of them already booked
// by someone else for a while next summer, as a renewal finds it. And customers queueing: for a
// berth next season, for a few nights at the campground in the coming weeks, for a cottage next
// summer.
void SeasonHolders(TConnection& db, TReservations& reservations, const std::vector<int>& customers,
                   const std::vector<int>& berths, int seasonCategory, const QDate& today) {
    const int year = today < QDate(today.year(), 5, 1) ? today.year() - 1 : today.year();
    std::vector<TReservations::TStay> stays;
    // A step of 7 through the customer list spreads the holders over different customers.
    for (std::size_t i = 0; i < berths.size(); ++i)
        stays.push_back({{QString::number(customers[(i * 7) % customers.size()]), QString::number(seasonCategory),
                          QString::number(berths[i]), QString::number(int(Berth)), QDate(year, 5, 1),
                          QDate(year, 9, 30), 0, QStringLiteral("650"), QStringLiteral("2"), QString()},
                         65000,
                         TReservations::PaymentMethods()[1]});
    if (reservations.InsertMany(stays).stored != int(stays.size()))
        throw Exception(QStringLiteral("The demo site's season holders could not be stored"));
    // A short stay on the third berth next June is what a renewal of its season then runs into.
    // Its result is not checked.
    if (berths.size() > 2)
        reservations.Insert({QString::number(customers[customers.size() - 1]), QStringLiteral("1"),
                             QString::number(berths[2]), QString::number(int(Berth)), QDate(year + 1, 6, 10),
                             QDate(year + 1, 6, 20), 0, QStringLiteral("250"), QStringLiteral("2"), QString()});
    struct Waiting {
        int type;
        QDate first, last;
        int nights;
        const char* note;
        int daysAgo;
        const char* state;
    };
    // daysAgo sets the join time, which sets the queue order: the 400-day entry is first. Type 0
    // means any space type. The last entry is cancelled, so it does not wait.
    const Waiting waiting[] = {
        {Berth, {year + 1, 5, 1}, {year + 1, 9, 30}, 0, "Purjevene 9 m", 400, "odottaa"},
        {Berth, {year + 1, 5, 1}, {year + 1, 9, 30}, 0, "Moottorivene", 310, "odottaa"},
        {Tent, today, today.addDays(45), 3, "Kaksi telttaa", 60, "odottaa"},
        {0, today.addDays(5), today.addDays(40), 2, "Mikä tahansa vapaa paikka", 30, "odottaa"},
        {Cottage, {year + 1, 6, 1}, {year + 1, 8, 31}, 7, "Heinäkuu toivottu", 200, "odottaa"},
        {Berth, {year + 1, 5, 1}, {year + 1, 9, 30}, 0, "Soutuvene", 150, "odottaa"},
        {Caravan, today.addDays(10), today.addDays(60), 5, "", 90, "peruttu"},
    };
    TWaitingList queue(db);
    for (std::size_t i = 0; i < std::size(waiting); ++i) {
        TWaitingEntry e;
        // A step of 11, offset by 3, picks the customers.
        e.customer = customers[(i * 11 + 3) % customers.size()];
        e.spaceType = waiting[i].type;
        e.first = waiting[i].first;
        e.last = waiting[i].last;
        e.nights = waiting[i].nights;
        e.note = QString::fromUtf8(waiting[i].note);
        e.joined = QDateTime(today.addDays(-waiting[i].daysAgo), QTime(10, 0));
        e.state = QString::fromLatin1(waiting[i].state);
        // Employee 0.
        queue.Add(e, 0);
    }
}

void FillDatabase(TConnection& db, std::vector<DemoMap>& maps, const QString& folder) {
    // The whole site, or nothing of it.
    TTransaction transaction(db);
    TReservations reservations(db);
    // These categories take their prices as text. The next two inserts keep their new ids for
    // later use.
    db.Execute(Statement("INSERT INTO alue (nimi,hinta,x) VALUES ('Kesä','25','1'),('Talvi','15','1')"));
    // A price by the night: 25 € a night, 30 € on a weekend night, summer nights dearer, this year
    // and the next.
    const int nightly = int(db.Execute(Statement("INSERT INTO alue (nimi,hinta,x,yoittain,viikonloppuhinta) "
                                                 "VALUES ('Yöhinta','25','0','1','30.00')"))
                                .insertId);
    const int seasonCategory =
        int(db.Execute(Statement("INSERT INTO alue (nimi,hinta,x) VALUES ('Kausipaikka','650','0')")).insertId);
    TPrices prices(db);
    // The summer season is stored for this year and next, so the nightly prices run into the
    // coming year.
    for (int year : {QDate::currentDate().year(), QDate::currentDate().year() + 1})
        prices.SaveSeason(nightly,
                          {0, QStringLiteral("Kesä"), QDate(year, 6, 1), QDate(year, 8, 31), 3500, 4000});
    struct Type {
        int id;
        const char* name;
        const char* icon;
        const char* poly;
        int shape;
    } types[] = {{Tent, "Telttapaikka", "", "", 1},
                 {Caravan, "Vaunupaikka", "", "", 2},
                 {Cottage, "Mökki", "", "", 3},
                 {Kiosk, "Kioski", "", "0,0;100,0;100,60;50,100;0,60;", 4},
                 {Berth, "Venepaikka", "", "", 2},
                 {Stand, "Myyntipaikka", "", "", 2},
                 {BigStand, "Iso myyntipaikka", "", "", 3}};
    // kuva is empty for every type, and only the kiosk has a polygon. muoto takes the shape
    // number.
    for (const Type& t : types)
        db.Execute(Statement("INSERT INTO tyyppi (id,nimi,kuva,poly,muoto) VALUES (") + Value(t.id) + "," +
                   Value(t.name) + "," + Value(t.icon) + "," + Value(t.poly) + "," + Value(t.shape) + ")");
    // Customers.
    std::vector<int> customers;
    // The customer ids are taken to be 1 to 90, which holds when the table's numbering starts at
    // 1.
    for (int i = 0; i < 90; ++i) {
        const QString first = QString::fromUtf8(firstNames[R(0, 19)]);
        const QString last = QString::fromUtf8(lastNames[R(0, 19)]);
        const QString company = i % 6 == 0 ? QString::fromUtf8(companies[R(0, 4)]) : QString();
        // The e-mail is the names in lower case, with ä and ö made plain and apostrophes dropped.
        const QString email =
            (first + u'.' + last).toLower().replace(u'ä', u'a').replace(u'ö', u'o').remove(u'\'') +
            QStringLiteral("@example.fi");
        db.Execute(
            Statement("INSERT INTO asiakkaat (yritys,etunimi,sukunimi,puh,email,kansalaisuus) VALUES (") +
            Value(company) + "," + Value(first) + "," + Value(last) + "," +
            Value(QStringLiteral("040 %1 %2").arg(R(100, 999)).arg(R(1000, 9999))) + "," + Value(email) +
            ",'FI')");
        customers.push_back(i + 1);
    }
    const QDate today = QDate::currentDate();
    // Place ids are written explicitly from 1, so they match the numbering above: the campground's
    // places are 1–239, and the marina's berths follow.
    int placeId = 1, campground = 0;
    std::vector<int> seasonBerths; // four of five berths: their stays are the season's
    for (DemoMap& m : maps) {
        db.Execute(Statement("INSERT INTO kartat (nimi,tiedosto,pituus,leveys,mittakaava) VALUES (") +
                   Value(m.name) + "," + Value(m.file) + "," + Value(m.length) + "," + Value(m.width) + "," +
                   Value(QString::number(m.scale)) + ")");
        // The id of the map just inserted is read back as the largest id.
        const int mapId = db.Execute(Statement("SELECT max(id) FROM kartat")).rows.at(0).at(0).toInt();
        // The first map is the campground, whose places get the season of stays.
        if (&m == &maps.front()) campground = mapId;
        for (DemoPlace& place : m.places) {
            const int id = placeId++;
            QString photo;
            // Cottages are ids 191–230, so ids divisible by 4 (192, 196, … 228) give 10 cottages a
            // drawn photo.
            if (place.type == Cottage && id % 4 == 0) {
                photo = QStringLiteral("kk%1mokki.jpg").arg(id);
                Photo(folder, photo, QColor(160, 60, 50));
            }
            db.Execute(
                Statement(
                    "INSERT INTO paikka (id,nimi,x,y,tyyppi,kartta,lisakentta1,lisakentta2,kuva) VALUES (") +
                Value(id) + "," + Value(place.name) + "," + Value(place.x) + "," + Value(place.y) + "," +
                Value(place.type) + "," + Value(mapId) + "," +
                Value(place.type == Cottage ? QStringLiteral("Sähkö, vesi ja sauna") : place.note) + "," +
                Value(place.type == Cottage ? QStringLiteral("www.example.fi/mokit") : place.www) + "," +
                Value(photo) + ")");
            if (place.type == Area) {
                QString points;
                for (QPoint pt : place.area)
                    points += QStringLiteral("%1,%2;").arg(pt.x()).arg(pt.y());
                db.Execute(Statement("INSERT INTO piirto (paikan_id,pisteet,ala) VALUES (") + Value(id) +
                           "," + Value(points) + "," + Value(QString::number(place.areaSquareMetres)) + ")");
            }
            // Four berths in five go to the season holders and get no stays of their own here.
            // Berths with ids divisible by 5 get the short stays.
            if (place.type == Berth && id % 5 != 0) {
                seasonBerths.push_back(id);
                continue;
            }
            // Past stays, stays that begin or end today, and coming ones: the map opens on today.
            for (int k = 0; k < 3; ++k) {
                // Each kind has its own chance: 35% for a past stay, 50% for an arrival today, 35%
                // for a coming stay.
                if (rng.bounded(100) >= (k == 1 ? 50 : 35)) continue;
                QDate start, end;
                if (k == 0) { // over by today
                    // A past stay starts 6–14 days back and ends 0–4 days back, so it may end
                    // today.
                    start = today.addDays(-R(6, 14));
                    end = today.addDays(-R(0, 4));
                } else if (k == 1) { // arriving today
                    start = today;
                    end = today.addDays(R(1, 7));
                } else { // coming
                    // A coming stay starts 8–20 days ahead and lasts 1–7 nights.
                    start = today.addDays(R(8, 20));
                    end = start.addDays(R(1, 7));
                }
                // This is drawn for every stay, so rng gives out the same count of numbers
                // whatever the insert does.
                const bool paid = rng.bounded(100) < 55;
                const QString customer =
                    QString::number(customers[std::size_t(R(0, int(customers.size()) - 1))]);
                const QString persons = QString::number(R(1, 6));
                // Stored as a desk stores a booking, with its history; a stay that meets the
                // place's earlier one on its last day is kept, as a desk asked about it would.
                const TNewReservation row{
                    customer,
                    QStringLiteral("1"),
                    QString::number(id),
                    QString::number(place.type),
                    start,
                    end,
                    0,
                    QString::number(25 * start.daysTo(end)),
                    persons,
                    k == 0 && id % 7 == 0 ? QStringLiteral("Saapuu myöhään illalla, avain postilaatikkoon.")
                                          : QString()};
                TReservations::TSaved saved = reservations.Insert(row);
                // A stay refused for meeting others is inserted again, naming the stays it met as
                // accepted. A stay still refused keeps id 0 and is not marked paid.
                if (saved.id == 0 && !saved.collisions.empty()) {
                    std::vector<int> met;
                    for (const TReservationCollision& c : saved.collisions)
                        met.push_back(c.id);
                    saved = reservations.Insert(row, met);
                }
                if (paid && saved.id > 0) reservations.SetPaid(saved.id, true, 0);
            }
        }
    }
    // The season is filled after the stays around today, so its end rule keeps it clear of them.
    SeasonStays(db, reservations, customers, today, campground, nightly);
    SeasonHolders(db, reservations, customers, seasonBerths, seasonCategory, today);
    transaction.Commit();
}
} // namespace

void DrawPlaceholderMap(const QString& programFolder) {
    QDir(programFolder).mkpath(QStringLiteral("maps"));
    // An existing placeholder is kept.
    if (!QFileInfo::exists(programFolder + QStringLiteral("/maps/varaaja.jpg"))) Placeholder(programFolder);
}

void DrawDemoBackground(const QString& file) {
    // The calm tiled background around a map (gbs.sbg).
    QImage img(256, 256, QImage::Format_RGB32);
    img.fill(QColor(92, 100, 108));
    QPainter p(&img);
    p.setPen(QPen(QColor(86, 94, 102), 1));
    // The starting and ending offsets make the diagonals in both directions cross the whole
    // 256-pixel tile, 8 pixels apart.
    for (int i = -256; i < 256; i += 8)
        p.drawLine(i, 0, i + 256, 256);
    p.setPen(QPen(QColor(98, 106, 114), 1));
    for (int i = 0; i < 512; i += 8)
        p.drawLine(i, 0, i - 256, 256);
    p.end();
    if (!img.save(file, "JPG", 92))
        throw EInOutError(Translate(QStringLiteral("Tiedostoon ei voi kirjoittaa:")) + u' ' + file);
}

// The images are redrawn on every call. mapsOnly stops after drawing and returns 0. Otherwise the
// result is the count of places when the database was filled, and 0 when it already had maps.
int MakeDemoSite(const QString& programFolder, TConnection* connected, bool mapsOnly) {
    QString folder = programFolder;
    // Absolute from here on, so every path built below is independent of the working folder.
    folder = QDir(folder).absolutePath();
    QDir(folder).mkpath(QStringLiteral("maps"));
    QDir(folder).mkpath(QStringLiteral("files/kamerakuvat"));
    if (!QFileInfo::exists(folder + QStringLiteral("/maps/varaaja.jpg"))) Placeholder(folder);
    Icon(folder, QStringLiteral("mokki.bmp"), QColor(200, 80, 60), 2);
    Icon(folder, QStringLiteral("vene.bmp"), QColor(250, 250, 250), 3);
    std::vector<DemoMap> maps{Campground(folder), Marina(folder), Market(folder)};
    if (mapsOnly) return 0;
    const IniFile ini(QDir(folder).filePath(QStringLiteral("tietokanta.ini")));
    // With no settings file there is nothing to connect to, and the call throws after the images
    // are drawn.
    if (!ini.Exists()) throw Exception(QStringLiteral("No tietokanta.ini in ") + folder);
    TConnection own;
    // A connection of its own is opened only when none is given, and is used instead of one.
    if (!connected) own.Connect(ReadConnectionSettings(ini, folder));
    TConnection& db = connected ? *connected : own;
    int places = 0;
    // Only a database with no maps is filled, so running this again adds nothing.
    if (db.Execute(Statement("SELECT count(*) FROM kartat")).rows.at(0).at(0).toInt() == 0) {
        // From here on, relative paths resolve against the program folder.
        QDir::setCurrent(folder);
        FillDatabase(db, maps, folder);
        // kuva.ini names the first map's file.
        IniFile(QDir(folder).filePath(QStringLiteral("kuva.ini")))
            .WriteString(QStringLiteral("Asetukset"), QStringLiteral("Tiedosto"), maps.front().file);
        // The seller a receipt names (a made-up business ID of a valid form).
        IniFile settings(QDir(folder).filePath(QStringLiteral("asetukset.ini")));
        // The receipt seller is written only when no name is set yet, so an existing seller stays.
        if (settings.ReadString(QStringLiteral("Kuitti"), QStringLiteral("Nimi")).isEmpty()) {
            settings.WriteString(QStringLiteral("Kuitti"), QStringLiteral("Nimi"), QStringLiteral("Leirintäalue Kirkasjärvi Oy"));
            settings.WriteString(QStringLiteral("Kuitti"), QStringLiteral("Osoite"),
                                 QStringLiteral("Rantatie 1, 12345 Järvelä"));
            settings.WriteString(QStringLiteral("Kuitti"), QStringLiteral("Ytunnus"), QStringLiteral("1234567-1"));
            settings.WriteString(QStringLiteral("Kuitti"), QStringLiteral("Alv"), QStringLiteral("14"));
        }
        // This counts every row in paikka, all three maps together.
        places = db.Execute(Statement("SELECT count(*) FROM paikka")).rows.at(0).at(0).toInt();
    }
    return places;
}
