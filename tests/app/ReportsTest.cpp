// The printout of the reservation list, the lists as spreadsheets and e-mail to the listed
// customers, as a person uses them from the management window.
#include "data/booking/Receipt.h"
#include "data/site/Reports.h"
#include "base/Desktop.h"
#include "data/booking/CustomerListPage.h"
#include "data/booking/CustomersTab.h"
#include "data/booking/ReservationsTab.h"
#include "data/db/Reservations.h"
#include "data/site/CategoriesTab.h"
#include "data/site/PlacesTab.h"
#include "data/site/PriceCategoriesPage.h"
#include "data/site/SpaceTypesPage.h"
#include "ui/controls/DBGrid.h"

#include "SiteFixture.h"
#include <QDir>
#include <QFileInfo>

#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QXmlStreamReader>
#include <zip.h>

namespace {
// The text of one file of a zip archive.
QByteArray ZipEntry(const QString& archive, const char* entry) {
    // zip_open puts its failure code in error, and a missing or unreadable archive gives back an
    // empty array, so a test comparing contents fails instead of crashing.
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip) return {};
    QByteArray data;
    zip_stat_t stat;
    // With flags 0 the entry is looked up by its exact name; an absent entry leaves data empty.
    if (zip_stat(zip, entry, 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(zip, entry, 0)) {
            // The buffer takes the uncompressed size that stat reports, so one zip_fread call can
            // fill it.
            data.resize(qsizetype(stat.size));
            // zip_fread returns the bytes read or -1; clamping at zero and resizing again cuts the
            // buffer to what was really read, so a failed read gives an empty array and a read of
            // 5 of 10 bytes gives 5.
            data.resize(qsizetype(std::max<zip_int64_t>(0, zip_fread(file, data.data(), stat.size))));
            zip_fclose(file);
        }
    }
    // The entry's handle is closed first, then the archive; it was opened read-only, so nothing is
    // written back.
    zip_close(zip);
    return data;
}

// The cells of the workbook's first sheet, row by row, as text.
std::vector<QStringList> SheetCells(const QString& workbook) {
    // Each row element starts a new list, and each cell in it pads that list up to the cell's
    // column.
    std::vector<QStringList> rows;
    // The first sheet of an xlsx workbook is stored at this path; a missing entry gives empty XML
    // and so no rows.
    QXmlStreamReader xml(ZipEntry(workbook, "xl/worksheets/sheet1.xml"));
    while (!xml.atEnd()) {
        xml.readNext();
        // Only start elements matter here: row, c for a cell and t for a cell's inline text.
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"row") rows.emplace_back();
        if (xml.name() == u"c") {
            // Cells are addressed by their column letter; a blank one has no text.
            const QString ref = xml.attributes().value(QStringLiteral("r")).toString();
            // Only the first letter of the reference is read, so a cell at "C4" is column 2.
            const int column = ref.at(0).unicode() - 'A';
            // Blank strings fill any skipped columns, so the cell just started is always the last
            // entry; a cell at C with one entry already makes the list three long.
            while (rows.back().size() <= column)
                rows.back() << QString();
        }
        // The text of a t element overwrites that last padded entry; a cell holding only a v value
        // stays blank.
        if (xml.name() == u"t") rows.back().back() = xml.readElementText();
    }
    return rows;
}

// The text of a PDF, page layout kept.
QString PdfText(const QString& pdf) {
    // -layout keeps the column alignment of the page, and "-" sends the text to standard output
    // instead of a file.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A timeout fails the test, but whatever was already written out is still returned.
    EXPECT_TRUE(text.waitForFinished(30000));
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Adds three customers, a price area, two places and two June 2026 reservations, catches every
// request to open a file or link, and opens the management window.
struct Reports : Site {
    // Printouts and archives go here and are removed with the fixture.
    QTemporaryDir out;
    // Each URL the application asked the desktop to open, in order.
    std::vector<QUrl> opened;
    // The answer the caught opener gives; false makes the application act as if no program could
    // open the file.
    bool openerAnswers = true;
    // Restored in the destructor, so later tests get the opener that was in place before.
    DesktopOpener previousOpener;

    Reports() {
        TConnection& db = dir.Db();
        // Customer 1's note starts with '=' and the postal code with a zero, to check the export
        // keeps both as text; customer 2 has an empty address and so gets no mail; the long
        // company name checks cutting.
        db.Execute(Statement(
            "INSERT INTO asiakkaat(id,yritys,etunimi,sukunimi,email,postinumero,lisatietoja) VALUES "
            "(1,'Mäkelä-Äijälä Oy','Liisa','Virta','a@x.fi','00100','=1+1'),"
            "(2,'Mäkelä-Äijälä Oy Ab Helsinki','Matti','Meikäläinen','',NULL,NULL),"
            "(3,'','Anna','Aho','c@y.fi',NULL,NULL)"));
        db.Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Kausi','350','0')"));
        // One place name is ten characters long and one is eight, so one of them fills the place
        // column and one is cut.
        db.Execute(
            Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (3,'Rantapaikka9',10,10,2,1),"
                      "(4,'12345678',20,20,2,1)"));
        // Reservation 1's note is 250 x's, ten letters and 40 y's, 300 characters, of which the
        // printout keeps 255 and so ends at "ABCDE".
        db.Execute(
            Statement(
                "INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,ryhmankoko,lisatieto1) "
                "VALUES (1,1,1,4,2,'2026-6-1','2026-6-7','4',") +
            Value(QString(250, u'x') + QStringLiteral("ABCDEFGHIJ") + QString(40, u'y')) +
            "),(2,2,1,3,2,'2026-6-10','2026-6-12','2','')");
        // The lambda captures this, which is why the old opener must be put back before the
        // fixture is gone.
        previousOpener = SetDesktopOpener([this](const QUrl& url) {
            opened.push_back(url);
            return openerAnswers;
        });
        User::Click(main->AdvGlowButton1); // "Hallinta"
        // The window must be exposed before clicks can reach its widgets.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sql));
    }
    ~Reports() override { SetDesktopOpener(previousOpener); }

    // The reservation list for June 2026, chosen with the period pickers.
    TReservationsTab* JuneReservations() {
        TReservationsTab* list = sql->TabVaraukset;
        User::ChooseTab(sql->PageAsiakkaat, list);
        // Both pickers are set, so the list holds only reservations in June 2026.
        TypeDate(list->DateTimePickerNaytaLoppu, QDate(2026, 6, 30));
        TypeDate(list->DateTimePickerNaytaAlku, QDate(2026, 6, 1));
        return list;
    }
    QString Print(TReservationsTab* list) {
        // The number is the count of opened URLs plus dialog records, so each call in a test gets
        // a new name; the first, with both at zero, is varaukset0.pdf.
        const QString pdf =
            out.filePath(QStringLiteral("varaukset%1.pdf").arg(opened.size() + dialogs->records.size()));
        // The queued answer is the path the file dialog hands back.
        dialogs->answers.push_back(pdf);
        User::Click(list->TulostaVaraukset);
        EXPECT_TRUE(QFileInfo(pdf).isFile());
        return pdf;
    }
};

// Columns of 10, 12, 12, 10, 20, 20 and 20 characters, each with one space before it.
const QString heading =
    QStringLiteral(" Paikka     alkupvm      loppupvm     ryhmankoko Yritys               Etunimi  "
                   "            Sukunimi            ");
const QString underline =
    QStringLiteral(" ---------- ------------ ------------ ---------- -------------------- "
                   "-------------------- --------------------");

TEST_F(Reports, TheReservationPrintoutHasThePartsColumnsCutByCharacters) {
    TReservationsTab* list = JuneReservations();
    ASSERT_EQ(sql->ZQueryVaraukset->RecordCount(), 2);
    // Built straight from the query so the exact lines can be compared before any paper layout.
    const QStringList lines =
        ReservationPrintout(sql->ZQueryVaraukset, QDate(2026, 6, 1), QDate(2026, 6, 30));
    // One space, 122 dashes and 48 spaces: 171 characters.
    const QString separator = QStringLiteral(" ") + QString(122, u'-') + QString(48, u' ');
    // Each reservation gives a data line, a blank line, its note padded to 255 characters and the
    // separator; the empty note becomes 255 spaces. "[Rantapaik" is the bracket and nine
    // characters, and the company is cut to 20 characters though "ä" takes two bytes in UTF-8.
    const QStringList expected = {
        "",
        " Varaukset : 2026-6-1 - 2026-6-30",
        "",
        heading,
        underline,
        " [12345678] 2026-06-01   2026-06-07   4          Mäkelä-Äijälä Oy     Liisa                Virta    "
        "       "
        "    ",
        "",
        " " + QString(250, u'x') + "ABCDE",
        separator,
        " [Rantapaik 2026-06-10   2026-06-12   2          Mäkelä-Äijälä Oy Ab  Matti                "
        "Meikäläinen     "
        "    ",
        "",
        " " + QString(255, u' '),
        separator,
    };
    EXPECT_EQ(lines, expected);
    // 1 + 10 + 1 + 12 + 1 + 12 + 1 + 10 + 1 + 20 + 1 + 20 + 1 + 20 = 111.
    EXPECT_EQ(lines[5].size(), 111);
    EXPECT_EQ(separator.size(), 171);

    // On paper: the lines in a monospaced font, long ones going on in the next line.
    const QString pdf = Print(list);
    // A print record shows the print dialog was offered before the file was written.
    EXPECT_EQ(dialogs->records.back().kind, DialogRecord::Print);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(" Varaukset : 2026-6-1 - 2026-6-30")) << text.toStdString();
    // Only the first 40 characters are looked for, as the spacing of the later columns may change
    // in the PDF text.
    EXPECT_TRUE(text.contains(heading.trimmed().left(40)));
    EXPECT_TRUE(text.contains("[12345678] 2026-06-01   2026-06-07   4          Mäkelä-Äijälä Oy     Liisa"));
    QString joined = text;
    // With all whitespace gone, a line wrapped onto the next one joins up again.
    joined.remove(QRegularExpression(QStringLiteral("\\s")));
    // "ABCDE" followed at once by the separator's dashes shows the note was cut and nothing after
    // it reached the page.
    EXPECT_TRUE(joined.contains(QString(250, u'x') + "ABCDE-"));
    EXPECT_FALSE(joined.contains("ABCDEF"));
    QProcess fonts;
    // pdffonts lists the fonts in the PDF, here used to find the monospaced one.
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    ASSERT_TRUE(fonts.waitForFinished(30000));
    EXPECT_TRUE(fonts.readAllStandardOutput().contains("LiberationMono"));
    // The list keeps its row; a cancelled dialog prints nothing.
    dialogs->answers.push_back(false);
    User::Click(list->TulostaVaraukset);
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Reports, AnEmptyListPrintsTheHeadingAlone) {
    TReservationsTab* list = sql->TabVaraukset;
    User::ChooseTab(sql->PageAsiakkaat, list);
    // January 2025 holds no reservations.
    TypeDate(list->DateTimePickerNaytaAlku, QDate(2025, 1, 1));
    TypeDate(list->DateTimePickerNaytaLoppu, QDate(2025, 1, 31));
    ASSERT_EQ(sql->ZQueryVaraukset->RecordCount(), 0);
    const QString text = PdfText(Print(list));
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    lines.removeAll(QStringLiteral("\f"));
    ASSERT_EQ(lines.size(), 3) << text.toStdString();
    EXPECT_EQ(lines[0], "Varaukset : 2025-1-1 - 2025-1-31");
    // simplified collapses the column padding to single spaces.
    EXPECT_EQ(lines[1].simplified(), "Paikka alkupvm loppupvm ryhmankoko Yritys Etunimi Sukunimi");
    EXPECT_EQ(lines[2], underline.trimmed());
}

TEST_F(Reports, AListBecomesAWorkbookOfTextCells) {
    TCustomerListPage* customers = sql->TabAsiakkaat->AdvTabSheetAsiakkaat;
    User::ChooseTab(sql->PageAsiakkaat, sql->TabAsiakkaat);
    TQuery* list = sql->ZQueryAsiakkaat;
    ASSERT_EQ(list->RecordCount(), 3);
    // Moves the current row to customer 2, so the end of the test can show the export leaves it
    // there.
    list->Locate("id", "2");
    User::Click(customers->ImageExcel);
    ASSERT_EQ(opened.size(), 1u);
    const QString file = opened[0].toLocalFile();
    // The workbook is written into the temporary folder.
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^Tontora asiakkaat \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\.xlsx$"))
            .match(QFileInfo(file).fileName())
            .hasMatch())
        << file.toStdString();
    const std::vector<QStringList> cells = SheetCells(file);
    // A heading row and one row for each of the three customers.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].mid(0, 4), QStringList({"id", "yritys", "etunimi", "sukunimi"}));
    // Every column of the query is exported, not only the first four.
    EXPECT_EQ(cells[0].size(), list->Columns().size());
    // Positions come from the query, as the order past the first four columns is not fixed here.
    const int zip = int(list->Columns().indexOf("postinumero")),
              note = int(list->Columns().indexOf("lisatietoja"));
    bool found = false;
    for (const QStringList& row : cells)
        if (row.value(0) == "1") {
            found = true;
            EXPECT_EQ(row.value(1), "Mäkelä-Äijälä Oy");
            // The leading zero stays, so the code was written as text and not as a number.
            EXPECT_EQ(row.value(zip), "00100");
            EXPECT_EQ(row.value(note), "=1+1");
        }
    EXPECT_TRUE(found);
    // Text cells only: no formula, no number.
    const QByteArray sheet = ZipEntry(file, "xl/worksheets/sheet1.xml");
    // Neither a formula element nor a value element appears, so every cell is an inline string.
    EXPECT_FALSE(sheet.contains("<f>"));
    EXPECT_FALSE(sheet.contains("<v>"));
    // An autofilter starting at A1 covers the heading row.
    EXPECT_TRUE(sheet.contains("<autoFilter ref=\"A1:"));
    EXPECT_EQ(list->FieldByName("id").AsString(), "2"); // the list keeps its row
    QFile::remove(file);
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Reports, AnEmptyListGivesItsHeadingsAndNoSpreadsheetProgramIsSaid) {
    TPriceCategoriesPage* prices = sql->TabSheetTilat->hinnat;
    // With no price categories the list is empty and only the headings are written.
    dir.Db().Execute(Statement("DELETE FROM alue"));
    User::ChooseTab(sql->PageAsiakkaat, sql->TabSheetTilat);
    User::ChooseTab(sql->TabSheetTilat->AdvPageControlKategoriat, prices);
    ASSERT_EQ(sql->ZQueryAlueet->RecordCount(), 0);
    // The opener reports failure, so the application tells where the file was saved.
    openerAnswers = false;
    User::Click(prices->ImageAlueetExceliin);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(SheetCells(opened[0].toLocalFile()),
              (std::vector<QStringList>{{"id", "nimi", "hinta", "x", "yoittain", "viikonloppuhinta"}}));
    // The message names the file written; the file is its owner's alone.
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Koneellasi ei ole exceliä\nTaulukko tallennettiin tiedostoon: " +
                  QDir::toNativeSeparators(opened[0].toLocalFile()));
    // The group and other read and write bits; none may be set.
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).permissions() & others, QFile::Permissions());
    QFile::remove(opened[0].toLocalFile());
    // A temporary folder that cannot be written: the user's documents folder takes the workbook.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldTmp = qgetenv("TMPDIR"),
                     oldConfig = qgetenv("XDG_CONFIG_HOME");
    // A plain file named as TMPDIR makes the temporary folder a path that cannot be written into.
    QFile blocker(home.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // HOME and XDG_CONFIG_HOME point into the temporary home, so the documents folder is found
    // there and not in the real user's settings.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("TMPDIR", blocker.fileName().toUtf8());
    User::Click(prices->ImageAlueetExceliin);
    // Restored right after the click, before any assertion could return early and leave them
    // changed.
    qputenv("HOME", oldHome);
    qputenv("TMPDIR", oldTmp);
    // An unset variable is unset again instead of being set to an empty string.
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    ASSERT_EQ(opened.size(), 2u);
    // The workbook fell back to Documents inside the temporary home.
    EXPECT_EQ(QFileInfo(opened[1].toLocalFile()).absolutePath(),
              QDir(home.filePath("Documents")).absolutePath());
    EXPECT_EQ(SheetCells(opened[1].toLocalFile()),
              (std::vector<QStringList>{{"id", "nimi", "hinta", "x", "yoittain", "viikonloppuhinta"}}));
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Reports, EveryListsExportButtonWritesItsList) {
    struct Case {
        QWidget* tab;
        QWidget* page; // an inner page of the tab, or none
        QToolButton* button;
        QString fileStart;
        QStringList headings;
    } cases[] = {
        {sql->TabVaraukset,
         nullptr,
         sql->TabVaraukset->ImageExeliinVaraukset,
         "Tontora varaukset ",
         {"nro", "alkupvm", "loppupvm"}},
        {sql->TabSheetPaikat,
         nullptr,
         sql->TabSheetPaikat->ImagePaikatExceliin,
         "Tontora paikat ",
         {"id", "nimi", "x"}},
        {sql->TabSheetTilat,
         sql->TabSheetTilat->Tilat,
         sql->TabSheetTilat->Tilat->ImageTilatExceliin,
         "Tontora tilat ",
         {"id", "nimi", "kuva"}},
    };
    for (const Case& c : cases) {
        User::ChooseTab(sql->PageAsiakkaat, c.tab);
        // Tilat is a page inside the inner page control of TabSheetTilat.
        if (c.page) User::ChooseTab(sql->TabSheetTilat->AdvPageControlKategoriat, c.page);
        // Counting before the click checks that each button opens exactly one new file.
        const std::size_t before = opened.size();
        User::Click(c.button);
        ASSERT_EQ(opened.size(), before + 1) << c.fileStart.toStdString();
        const QString file = opened.back().toLocalFile();
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(c.fileStart)) << file.toStdString();
        const std::vector<QStringList> cells = SheetCells(file);
        ASSERT_FALSE(cells.empty());
        // Only the first three headings are compared for each list.
        EXPECT_EQ(cells[0].mid(0, 3), c.headings) << c.fileStart.toStdString();
        QFile::remove(file);
    }
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Reports, EMailGoesToTheListedCustomersWithAddresses) {
    TCustomerListPage* customers = sql->TabAsiakkaat->AdvTabSheetAsiakkaat;
    User::ChooseTab(sql->PageAsiakkaat, sql->TabAsiakkaat);
    User::Click(customers->ImageMailto);
    ASSERT_EQ(opened.size(), 1u);
    // Customer 2's empty address is left out; the others are joined by commas, with an empty
    // subject and body.
    EXPECT_EQ(opened[0].toEncoded(), "mailto:a@x.fi,c@y.fi?subject=&body=");
    // A stored address cannot add recipients or headers.
    dir.Db().Execute(
        Statement("UPDATE asiakkaat SET email='d@z.fi?bcc=e@w.fi&subject=x, f@v.fi' WHERE id=2"));
    // Leaving the tab and coming back reads the customer list again.
    User::ChooseTab(sql->PageAsiakkaat, sql->TabVaraukset);
    User::ChooseTab(sql->PageAsiakkaat, sql->TabAsiakkaat);
    User::Click(customers->ImageMailto);
    ASSERT_EQ(opened.size(), 2u);
    const QUrl mail = opened[1];
    EXPECT_EQ(mail.scheme(), "mailto");
    // The query holds only subject and body, so nothing from the stored address became a header.
    EXPECT_EQ(mail.query(QUrl::FullyEncoded), "subject=&body=");
    // Three parts: the two plain addresses and the stored string as one, its comma encoded.
    EXPECT_EQ(mail.path(QUrl::FullyEncoded).split(u',').size(), 3);
    // The stored string's special characters are percent-encoded.
    EXPECT_TRUE(mail.toEncoded().contains("d@z.fi%3Fbcc%3De@w.fi%26subject%3Dx%2C%20f@v.fi"));
}
} // namespace

TEST_F(Reports, ACustomersDataIsHandedOverInOneArchiveAndErasedWhileTheReservationsStay) {
    // Customer 1 ("Liisa Virta"): a reservation whose note and its history name her, an attached file.
    TReservations(dir.Db()).SetNote(1, "Liisa Virta saapuu myöhään, puh 040 123", 0);
    dir.Write("files/passi-virta.txt", "passi");
    dir.Db().Execute(Statement(
        "INSERT INTO tiedostot(asiakkaat,tiedosto,kommentti) VALUES (1,'passi-virta.txt','passi')"));
    // A file attached to her reservation; a payment of it, its receipt given; and a reservation of
    // hers deleted since, its payment's receipt given too.
    dir.Write("files/sopimus-virta.txt", "sopimus");
    dir.Db().Execute(Statement(
        "INSERT INTO tiedostot(varaukset,tiedosto,kommentti) VALUES (1,'sopimus-virta.txt','sopimus')"));
    TReservations reservations(dir.Db());
    // Amounts are in cents: 2500 shows as 25.00 in the export.
    const int paid = reservations.AddPayment(1, 2500, QDate(2026, 5, 2), "kortti", 0, true).payment;
    dir.Db().Execute(Statement("INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,hinta,lisatieto1) "
                               "VALUES (77,1,1,4,1,'2026-08-01','2026-08-03','60','Liisa soitti')"));
    const int paidForDeleted = reservations.AddPayment(77, 6000, QDate(2026, 5, 3), "käteinen", 0).payment;
    ASSERT_GT(paid, 0);
    ASSERT_GT(paidForDeleted, 0);
    // Each of the two payments gets an issued receipt.
    for (const int payment : {paid, paidForDeleted})
        IssueReceipt(dir.Db(), payment, ReceiptLines(dir.Db(), payment, {"Leirintäalue", "Tie 1", ""}), 0);
    // The third argument gives the 60 € back, which the export shows as a payment of -60.00.
    ASSERT_TRUE(reservations.Delete(77, 0, true)); // the 60 € given back
    // She waits for a berth, her note naming her.
    dir.Db().Execute(Statement("INSERT INTO jonotus(asiakas,alkaa,loppuu,lisatieto) VALUES (1,'2027-06-01','2027-06-30',"
                               "'Liisa Virta haluaa rantapaikan')"));
    TCustomerListPage* page = sql->TabAsiakkaat->AdvTabSheetAsiakkaat;
    TDBGrid* grid = page->DBGridAsiakkaat;
    int row = -1;
    for (int r = 0; r < sql->ZQueryAsiakkaat->RecordCount(); ++r)
        if (sql->ZQueryAsiakkaat->Value(r, sql->ZQueryAsiakkaat->Result().ColumnIndex("id")) == "1") row = r;
    ASSERT_GE(row, 0);
    User::Click(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(row, "sukunimi").center());
    // Handed over: one archive with a readable file and the attachment.
    const QString archive = out.filePath("virta.zip");
    // The path the save dialog hands back.
    dialogs->answers.push_back(archive);
    User::Click(page->ButtonVieTiedot);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Asiakkaan tiedot tallennettiin tiedostoon: " + QDir::toNativeSeparators(archive));
    // asiakas.txt holds the customer's data as readable text, attachments beside it under
    // liitteet.
    const QString text = QString::fromUtf8(ZipEntry(archive, "asiakas.txt"));
    // Fragments of the customer's fields, reservation, note history, files, payments, deleted
    // reservation with its refund, receipts and waiting list.
    for (const char* part : {"sukunimi: Virta", "postinumero: 00100", "loppupvm: 2026-06-07",
                             "Liisa Virta saapuu myöhään", "toimenpide: lisatieto", "passi-virta.txt",
                             "summa: 25.00", "tapa: kortti", "Poistetut varaukset\n  id: 77",
                             "Liisa soitti", "summa: -60.00", "sopimus-virta.txt", "Annetut kuitit",
                             "Asiakas: Mäkelä-Äijälä Oy Liisa Virta", "Jonotuslista\n", "alkaa: 2027-06-01",
                             "Liisa Virta haluaa rantapaikan"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    EXPECT_EQ(ZipEntry(archive, "liitteet/passi-virta.txt"), "passi");
    EXPECT_EQ(ZipEntry(archive, "liitteet/sopimus-virta.txt"), "sopimus");
    const QFile::Permissions others = QFile::ReadGroup | QFile::ReadOther;
    EXPECT_EQ(QFileInfo(archive).permissions() & others, QFile::Permissions());
    // Erased after a question: no table keeps her personal data; the reservation stays.
    dialogs->answers.push_back(true);
    User::Click(page->ButtonPoistaHenkilotiedot);
    // The second-last message is the question; the last is the confirmation.
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 2),
              "Poistetaanko asiakkaan henkilötiedot pysyvästi? Varaukset jäävät kirjanpitoa varten. Asiakas "
              "nro. 1 (Mäkelä-Äijälä Oy Liisa Virta)");
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Henkilötiedot poistettu, asiakas nro. 1");
    EXPECT_EQ(sql->ZQueryAsiakkaat->FieldByName("id").AsString(), "1"); // still the current row
    // All six fields are kept: the surname becomes a marker and the other five are emptied.
    EXPECT_EQ(Rows("SELECT CONCAT_WS('|',yritys,etunimi,sukunimi,email,postinumero,lisatietoja) FROM "
                   "asiakkaat WHERE id=1"),
              QStringList{"||(poistettu asiakas)|||"});
    EXPECT_EQ(Rows("SELECT asiakas,paikka,pvm FROM varaukset WHERE id=1"), QStringList{"1|4|2026-06-01"});
    // Every cell of every row in these tables is searched for each fragment of the erased data.
    for (const char* table : {"asiakkaat", "varaukset", "varaushistoria", "tiedostot", "kuitit", "jonotus"}) {
        const ResultSet all =
            dir.Db().Execute(Statement(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))));
        for (const auto& r : all.rows)
            for (std::size_t c = 0; c < std::size_t(all.columns.size()); ++c)
                for (const char* personal : {"Virta", "Liisa", "040 123", "00100", "passi-virta", "sopimus-virta"})
                    EXPECT_FALSE(r.Text(c).contains(QString::fromUtf8(personal)))
                        << table << ": " << personal;
    }
    // The attached files are removed from disk as well.
    EXPECT_FALSE(QFileInfo::exists(dir.Path() + "/files/passi-virta.txt"));
    EXPECT_FALSE(QFileInfo::exists(dir.Path() + "/files/sopimus-virta.txt"));
    // The receipts and payments stay for the books.
    const std::optional<QStringList> kept = IssuedReceipt(dir.Db(), paidForDeleted);
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(kept->contains("Asiakas: (poistettu asiakas)")) << kept->join('\n').toStdString();
    EXPECT_TRUE(kept->contains("Hinta: 60,00 €")) << kept->join('\n').toStdString();
    // Three payments stay: 25 € on reservation 1, and 60 € and its refund on reservation 77.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM maksut WHERE varaus IN (1,77)"), QStringList{"3"});
    // The last row erased: it stays the current row, not the first the list reads again.
    int last = -1;
    for (int r = 0; r < sql->ZQueryAsiakkaat->RecordCount(); ++r)
        if (sql->ZQueryAsiakkaat->Value(r, sql->ZQueryAsiakkaat->Result().ColumnIndex("id")) == "3") last = r;
    // Greater than zero, so the row erased is not the one the list starts on.
    ASSERT_GT(last, 0);
    User::Click(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(last, "sukunimi").center());
    dialogs->answers.push_back(true);
    User::Click(page->ButtonPoistaHenkilotiedot);
    // The erased customer stays the current row after the list is read again.
    EXPECT_EQ(sql->ZQueryAsiakkaat->FieldByName("id").AsString(), "3");
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}
