/*
 * Writes sound, cut, garbled and hand-edited BMP and JPEG files and checks the status
 * OpenPictureFile reports for each, the pixel order of a read BMP and the halved levels built from
 * it. The second test runs the maprender program in a temporary folder with a set of view options,
 * renders the same view in process with TRotImage, and expects the two BMP files to match byte for
 * byte. It then checks that each bad option makes the program fail with one line on standard
 * error.
 */
#include "MapFixtures.h"
#include "TempFolder.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {
QByteArray Read(const QString& name) {
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
// The second argument asks for two halved levels beyond the full picture, so a good file gives
// three levels.
PictureResult::Status Open(const QString& name) { return OpenPictureFile(name.toStdString(), 2).status; }
} // namespace

TEST(PictureFile, ReadsAndRefuses) {
    TempProgramFolder dir;
    WriteBmp(dir.File("a.bmp"), 33, 21, Noise);
    WriteJpeg(dir.File("a.jpg"), 64, 48, Noise);
    const QByteArray bmp = Read(dir.File("a.bmp")), jpg = Read(dir.File("a.jpg"));
    dir.Write("truncated.bmp", bmp.left(bmp.size() - 100));
    dir.Write("truncated.jpg", jpg.left(jpg.size() / 2));
    QByteArray garbled = jpg;
    // Twenty bytes of 0xFF inside the compressed data must be reported as Corrupt.
    for (qsizetype i = 400; i < 420; ++i) garbled[i] = char(0xFF);
    dir.Write("garbled.jpg", garbled);
    // Stray bytes before the end marker: decoders warn and show the picture.
    QByteArray extra = jpg;
    ASSERT_TRUE(extra.endsWith("\xFF\xD9"));
    // Sixteen zero bytes go just before the JPEG end-of-image marker, which the assert above
    // confirms are the last two bytes.
    extra.insert(extra.size() - 2, QByteArray(16, char(0)));
    dir.Write("extra.jpg", extra);
    dir.Write("text.jpg", "this is no picture");
    QByteArray eightBit = bmp;
    // Offset 28 is the BMP bits-per-pixel field, and 8 bits per pixel is refused rather than read.
    eightBit[28] = 8;
    dir.Write("8bit.bmp", eightBit);
    // A header that asks for more memory than the machine has.
    QByteArray huge = bmp.left(54);
    // Offsets 18 and 22 hold width and height as little-endian 32-bit values; 0xFFF0 each is 65520
    // x 65520, about 12.9 GB at three bytes a pixel, expected as TooLarge.
    for (int i : {18, 22}) huge[i] = char(0xF0), huge[i + 1] = char(0xFF), huge[i + 2] = char(0x00), huge[i + 3] = char(0x00);
    dir.Write("huge.bmp", huge);
    // A header that claims 20000 x 20000 pixels in a file of a hundred bytes: refused as short
    // before any room is made for the pixels.
    QByteArray claims = bmp.left(54);
    // 0x4E20 is 20000, and only 48 pixel bytes follow the 54-byte header.
    for (int i : {18, 22}) claims[i] = char(0x20), claims[i + 1] = char(0x4E), claims[i + 2] = char(0x00), claims[i + 3] = char(0x00);
    dir.Write("claims.bmp", claims + QByteArray(48, char(1)));
    // Picture data cut off by the end marker: the rest would show grey.
    dir.Write("cut.jpg", jpg.left(jpg.size() / 2) + "\xFF\xD9");
    dir.Write("kartta.png", "whatever");
    struct Case {
        const char* name;
        PictureResult::Status status;
    } cases[] = {
        {"a.bmp", PictureResult::Ok},           {"a.jpg", PictureResult::Ok},
        {"truncated.bmp", PictureResult::Corrupt}, {"truncated.jpg", PictureResult::Corrupt},
        {"extra.jpg", PictureResult::Ok},
        {"garbled.jpg", PictureResult::Corrupt},   {"text.jpg", PictureResult::Corrupt},
        {"8bit.bmp", PictureResult::Refused},      {"huge.bmp", PictureResult::TooLarge},
        {"claims.bmp", PictureResult::Corrupt},    {"cut.jpg", PictureResult::Corrupt},
        {"missing.jpg", PictureResult::Missing},   {"kartta.png", PictureResult::Ok},
    };
    for (const Case& c : cases) EXPECT_EQ(Open(dir.File(c.name)), c.status) << c.name;
    // The PNG-named text file reports Ok but yields a level 0 of width 0.
    EXPECT_EQ(OpenPictureFile(dir.File("kartta.png").toStdString(), 0).levels.at(0).width, 0);
    // The stray zeros must not change a single decoded pixel.
    EXPECT_EQ(OpenPictureFile(dir.File("extra.jpg").toStdString(), 0).levels.at(0).pixels,
              OpenPictureFile(dir.File("a.jpg").toStdString(), 0).levels.at(0).pixels);

    // The BMP's pixels as written, bottom-up rows turned the right way, and the halved levels.
    const PictureResult a = OpenPictureFile(dir.File("a.bmp").toStdString(), 2);
    ASSERT_EQ(a.levels.size(), 3u);
    for (int y : {0, 5, 20})
        for (int x : {0, 17, 32}) {
            const QColor c = Noise(x, y);
            // Pixel bytes come blue first and red third, as WriteBmp stored them.
            const uint8_t* p = a.levels[0].Pixel(x, y);
            EXPECT_EQ(p[0], c.blue());
            EXPECT_EQ(p[2], c.red());
        }
    // Each level must equal exactly HalvedLevel of the level above it.
    EXPECT_EQ(a.levels[1].pixels, HalvedLevel(a.levels[0]).pixels);
    EXPECT_EQ(a.levels[2].pixels, HalvedLevel(a.levels[1]).pixels);

    // A top-down BMP (negative height) reads the same.
    QByteArray topDown = bmp.left(54);
    // Rows pad to four bytes: 33 x 3 = 99, plus 3 is 102, masked down to 100.
    const int rowBytes = (33 * 3 + 3) & ~3;
    qint32 height = -21;
    std::memcpy(topDown.data() + 22, &height, 4);
    // Stored rows run bottom-up, so top-down row y copies stored row 20 - y.
    for (int y = 0; y < 21; ++y) topDown += bmp.mid(54 + (20 - y) * rowBytes, rowBytes);
    dir.Write("topdown.bmp", topDown);
    EXPECT_EQ(OpenPictureFile(dir.File("topdown.bmp").toStdString(), 2).levels.at(0).pixels, a.levels[0].pixels);

    // A damaged map gives the message and no map.
    TRotImage image;
    std::vector<std::string> errors;
    image.OnError = [&](const std::string& e) { errors.push_back(e); };
    // The map is truncated while the background is good, so the load returns false and reports
    // exactly one message.
    EXPECT_FALSE(image.LoadMapImage(dir.File("truncated.jpg").toStdString(), dir.File("a.bmp").toStdString()));
    EXPECT_EQ(errors, std::vector<std::string>{"Kuvan latauksessa tapahtui virhe"});
}

TEST(PictureFile, MaprenderWritesTheView) {
    TempProgramFolder dir;
    WriteBmp(dir.File("gbs.sbg.bmp"), 40, 30, Noise);
    // The background is written as BMP and renamed; gbs.sbg is a JPEG, read by the second run,
    // which passes no --background.
    QFile::rename(dir.File("gbs.sbg.bmp"), dir.File("tausta.bmp"));
    WriteJpeg(dir.File("gbs.sbg"), 40, 30, Noise);
    WriteBmp(dir.File("kartta.bmp"), 300, 200, [](int x, int y) { return QColor(x % 256, y % 256, (x + y) % 256); });
    auto run = [&](const QStringList& arguments) {
        QProcess p;
        p.setWorkingDirectory(dir.Path());
        p.start(TONTORA_MAPRENDER, arguments);
        EXPECT_TRUE(p.waitForFinished(30000));
        // Returns the exit code and standard error so each case can check both.
        return std::make_pair(p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError()));
    };
    // Every option here has a matching setter call below, in the same order.
    auto [code, error] = run({"--map=kartta.bmp", "--background=tausta.bmp", "--size=123x77", "--mode=5", "--zoom=1.7",
                              "--angle=0.4", "--centre=100,60", "--offset=-5,3", "--output=out.bmp"});
    ASSERT_EQ(code, 0) << error.toStdString();
    TRotImage image;
    ASSERT_TRUE(image.LoadMapImage(dir.File("kartta.bmp").toStdString(), dir.File("tausta.bmp").toStdString()));
    image.SetSize(123, 77);
    image.SetResamplingMode(5);
    image.SetZoom(1.7);
    image.SetAngle(0.4f);
    image.SetCentreX(100);
    image.SetCentreY(60);
    image.SetOffsetX(-5);
    image.SetOffsetY(3);
    image.Render();
    const auto expected = EncodeBmp(image.Bitmap());
    const QByteArray written = Read(dir.File("out.bmp"));
    EXPECT_EQ(written, QByteArray(reinterpret_cast<const char*>(expected.data()), qsizetype(expected.size())));
    // 123 pixels x 3 = 369 bytes, padded to 372, times 77 rows, after the 54-byte header.
    EXPECT_EQ(written.size(), 54 + 372 * 77); // rows padded to four bytes
    EXPECT_EQ(QImage(dir.File("out.bmp")).size(), QSize(123, 77));

    // The default background is gbs.sbg in the current directory; --fit shows the whole map.
    std::tie(code, error) = run({"--map=kartta.bmp", "--size=150x100", "--fit", "--output=fit.bmp"});
    EXPECT_EQ(code, 0) << error.toStdString();
    struct Bad {
        QStringList arguments;
        const char* says;
    } bad[] = {
        {{"--map=kartta.bmp", "--size=10", "--output=x.bmp"}, "bad --size"},
        {{"--map=kartta.bmp", "--size=10x10", "--zoom=abc", "--output=x.bmp"}, "bad --zoom"},
        {{"--map=puuttuu.jpg", "--size=10x10", "--output=x.bmp"}, "cannot read the map"},
        {{"--map=kartta.bmp", "--size=10x10"}, "missing --output"},
        {{"--map=kartta.bmp", "--size=10x10", "--colour=red", "--output=x.bmp"}, "unknown option"},
        {{"--map=kartta.bmp", "--background=none.jpg", "--size=10x10", "--output=x.bmp"}, "cannot read the background"},
    };
    for (const Bad& b : bad) {
        std::tie(code, error) = run(b.arguments);
        EXPECT_NE(code, 0) << b.says;
        EXPECT_TRUE(error.contains(b.says)) << error.toStdString();
        // Every error message must be exactly one line.
        EXPECT_EQ(error.count('\n'), 1);
    }
}
