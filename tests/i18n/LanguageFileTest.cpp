/*
 * Builds language files in memory from a tab-separated source text, opens them for one language
 * and checks what the reader returns. That covers the open result, the columns the flags choose,
 * texts applied to Qt widgets by object name and property path, the message table, built-in
 * strings and the dump tool's output. The opened language is process-wide state that changes what
 * BuiltInString returns, so the fixture closes it after every test. Modules linked by a real
 * toolchain, and truncated or randomly altered bytes, go through the same entry points. For the
 * damaged bytes, the test only checks that each call returns with a result in range.
 */
#include "base/BuiltInStrings.h"
#include "i18n/LanguageFile.h"
#include "i18n/LcfWriter.h"
#include "i18n/Lng.h"
#include "i18n/MessageTable.h"
#include "i18n/ValueListEditor.h"

#include "ScriptedDialogs.h"
#include "TempFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A window with one control of every kind a language file can address.
class TTestForm : public QWidget {
    Q_OBJECT
public:
    // Each control gets the object name that the language source addresses, plus a starting text
    // that shows whether a record replaced it. The combo and the memo get three entries each, so
    // indexes 1 and 2 exist and 7 does not. The status bar gets two label panels, so Panels<1>
    // reaches the second and Panels<5> reaches none.
    TTestForm() {
        setObjectName("TestForm");
        setWindowTitle("Testi");
        auto add = [this](QObject* o, const char* name) { o->setObjectName(name); };
        auto* layout = new QVBoxLayout(this);
        auto* bar = new QMenuBar(this);
        QMenu* file = bar->addMenu("&Tiedosto");
        add(file, "menuTiedosto");
        add(file->addAction("&Lopeta"), "menuLopeta");
        layout->addWidget(bar);
        label = new QLabel("Nimi", this);
        add(label, "Label1");
        button = new QPushButton("Tallenna", this);
        add(button, "Button1");
        check = new QCheckBox("Aktiivinen", this);
        add(check, "CheckBox1");
        group = new QGroupBox("Ryhmä", this);
        add(group, "GroupBox1");
        edit = new QLineEdit("teksti", this);
        add(edit, "Edit1");
        combo = new QComboBox(this);
        combo->addItems({"yksi", "kaksi", "kolme"});
        add(combo, "Combo1");
        memo = new QTextEdit(this);
        memo->setPlainText("rivi 0\nrivi 1\nrivi 2");
        add(memo, "Memo1");
        grid = new QTableWidget(2, 3, this);
        grid->setHorizontalHeaderLabels({"nro", "nimi", "hinta"});
        add(grid, "DBGrid1");
        status = new QStatusBar(this);
        add(status, "StatusBar1");
        for (int i = 0; i < 2; ++i) status->addWidget(new QLabel(QString("paneeli %1").arg(i), status));
        pages = new QTabWidget(this);
        add(pages, "PageControl1");
        sheet = new QWidget;
        add(sheet, "TabSheet1");
        pages->addTab(sheet, "Sivu");
        for (QWidget* w : std::initializer_list<QWidget*>{label, button, check, group, edit, combo, memo, grid, status, pages})
            layout->addWidget(w);
    }
    QLabel* label;
    QPushButton* button;
    QCheckBox* check;
    QGroupBox* group;
    QLineEdit* edit;
    QComboBox* combo;
    QTextEdit* memo;
    QTableWidget* grid;
    QStatusBar* status;
    QTabWidget* pages;
    QWidget* sheet;
};

namespace {
// Makes a source with only flags and a language list, and no windows or strings.
LcfSource Source(int flags, std::vector<int> languages) {
    LcfSource s;
    s.flags = flags;
    s.languages = std::move(languages);
    return s;
}

// A parse failure fails the test, but the build still runs on whatever was parsed.
QByteArray Build(const QString& text) {
    LcfSource source;
    QString error;
    EXPECT_TRUE(ParseLcfSource(text, source, error)) << error.toStdString();
    return BuildLcf(source);
}

// Reads the whole file as UTF-8. A file that cannot be opened gives an empty text.
QString ReadText(const QString& name) {
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Closing in TearDown stops one test's open file from changing built-in strings or records in the
// next test.
struct LanguageFixture : ::testing::Test {
    void TearDown() override { CloseLanguage(); }
};
} // namespace

TEST_F(LanguageFixture, OpenResults) {
    TempProgramFolder dir;
    const QByteArray good = Build("languages\t1035\t1033\nwindow\tTMAIN\nmain-Caption\tA\tB\n");
    LcfSource noHeader;
    std::vector<std::pair<QString, QByteArray>> onlyTable{{"TMAIN", QByteArray(16, '\0')}};
    const QByteArray withoutHeader = BuildResourceModule(onlyTable);
    auto headerOf = [](const QByteArray& header) { return BuildResourceModule({{"LCHEADER", header}}); };
    QByteArray shortHeader("LCHEADER\0\0\0\0\x01\0\0", 15);
    QByteArray wrongMagic("LCHEADEX\0\0\0\0\x01\0\0\0\x09\x04\0\0", 20);
    QByteArray countTooLarge("LCHEADER\0\0\0\0\xff\xff\0\0\x09\x04\0\0", 20); // the list ends with the resource
    dir.Write("text.lcf", "not a module at all");
    struct Case {
        const char* what;
        QByteArray bytes;
        int language;
        int result;
    } cases[] = {
        {"not a module", "MZ but nothing more", 1033, -1},
        {"no header resource", withoutHeader, 1033, -1},
        {"header of 15 bytes", headerOf(shortHeader), 1033, -1},
        {"wrong magic", headerOf(wrongMagic), 1033, -1},
        {"language missing", good, 1053, 0},
        {"language present", good, 1033, 1},
        {"count larger than the list", headerOf(countTooLarge), 1033, 1},
        {"count larger, language missing", headerOf(countTooLarge), 1035, 0},
    };
    // -1 means the bytes hold no usable module or header, 0 means a valid file without the
    // language, and 1 means the language was found. An oversized count is read only up to the
    // resource's end, so a language within that range is still found.
    for (const Case& c : cases) EXPECT_EQ(OpenLanguageBytes(c.bytes, c.language), c.result) << c.what;
    EXPECT_EQ(OpenLanguage(dir.File("missing.lcf"), 1033), -1);
    EXPECT_EQ(OpenLanguage(dir.File("text.lcf"), 1033), -1);
    // A failed open closes the file opened before it.
    ASSERT_EQ(OpenLanguageBytes(good, 1033), 1);
    EXPECT_EQ(OpenLanguageBytes(good, 1053), 0);
    // TMAIN has no records, which shows the good file opened first is no longer read after the 0
    // result.
    EXPECT_FALSE(LanguageRecords("TMAIN").has_value());
}

TEST_F(LanguageFixture, ColumnsFollowTheFlags) {
    struct Case {
        int flags;
        int language;
        int form, string;
    } cases[] = {{1, 1033, 1, 2}, {0, 1035, 0, 0}, {1, 1035, 0, 1}, {0, 1033, 1, 1}};
    for (const Case& c : cases) {
        LcfSource s = Source(c.flags, {1035, 1033});
        ASSERT_EQ(OpenLanguageBytes(BuildLcf(s), c.language), 1);
        EXPECT_EQ(OpenLanguageColumns().form, c.form);
        EXPECT_EQ(OpenLanguageColumns().string, c.string);
    }
}

TEST_F(LanguageFixture, AppliesTextsToEveryKindOfControl) {
    // Each record has a path followed by one column per listed language, and \N means no text in
    // that column. Unknown controls, unknown properties, out-of-range indexes and a non-numeric
    // index are all skipped. The tab's text comes from the record earlier in the file, and the
    // later Label1-Caption does not replace Name.
    const QString source = QString::fromUtf8(
        "languages\t1035\t1033\n"
        "window\tTTestForm\n"
        "TestForm-Caption\t\\N\tTest\n"
        "TestForm-menuTiedosto.Caption\t\\N\t&File\n"
        "menuLopeta-Caption\t\\N\t&Quit\n"
        "menuLopeta-Hint\t\\N\tEnds the program\n"
        "Label1-Caption\t\\N\tName\n"
        "Button1-Caption\t\\N\tSave\n"
        "Button1-Hint\t\\N\tSaves it\n"
        "CheckBox1-Caption\t\\N\tActive\n"
        "GroupBox1-Caption\t\\N\tGroup\n"
        "Edit1-Text\t\\N\t\n"                         // an empty text is a text
        "Combo1-Items.Strings(1)\t\\N\ttwo\n"
        "Memo1-Lines.Strings(2)\t\\N\tline 2\n"
        "DBGrid1-Columns<2>.Title.Caption\t\\N\tprice\n"
        "StatusBar1-Panels<1>.Text\t\\N\tpanel\n"
        "PageControl1-Tabs.Strings(0)\t\\N\tPage one\n" // earlier in the file: wins over TabSheet1
        "TabSheet1-Caption\t\\N\tPage\n"
        "Label1-Hint\tvain suomeksi\t\\N\n"            // no text for this language
        "NoSuchControl-Caption\t\\N\tx\n"
        "Label1-NoSuchProperty\t\\N\tx\n"
        "Combo1-Items.Strings(7)\t\\N\tx\n"
        "StatusBar1-Panels<5>.Text\t\\N\tx\n"
        "Memo1-Lines.Strings(x)\t\\N\tx\n"
        "Label1-Caption\t\\N\tLater record loses\n");
    ASSERT_EQ(OpenLanguageBytes(Build(source), 1033), 1);
    TTestForm form;
    // Label1-Hint has text only in the first column, so this design tooltip must survive.
    form.label->setToolTip("design hint");
    EXPECT_TRUE(ApplyLanguage(&form));
    EXPECT_EQ(form.windowTitle(), "Test");
    EXPECT_EQ(form.findChild<QMenu*>("menuTiedosto")->title(), "&File");
    EXPECT_EQ(form.findChild<QAction*>("menuLopeta")->text(), "&Quit");
    EXPECT_EQ(form.findChild<QAction*>("menuLopeta")->toolTip(), "Ends the program");
    EXPECT_EQ(form.label->text(), "Name");
    EXPECT_EQ(form.label->toolTip(), "design hint");
    EXPECT_EQ(form.button->text(), "Save");
    EXPECT_EQ(form.button->toolTip(), "Saves it");
    EXPECT_EQ(form.check->text(), "Active");
    EXPECT_EQ(form.group->title(), "Group");
    EXPECT_EQ(form.edit->text(), "");
    EXPECT_EQ(form.combo->itemText(1), "two");
    // The count stays 3, because a record replaces an existing item and index 7 adds none.
    EXPECT_EQ(form.combo->count(), 3);
    EXPECT_EQ(form.memo->toPlainText(), "rivi 0\nrivi 1\nline 2");
    EXPECT_EQ(form.grid->horizontalHeaderItem(2)->text(), "price");
    EXPECT_EQ(form.status->findChildren<QLabel*>()[1]->text(), "panel");
    EXPECT_EQ(form.pages->tabText(0), "Page one");

    // The window's table is found by its class name; another class keeps its design texts.
    QWidget other;
    EXPECT_FALSE(ApplyLanguage(&other));
}

TEST_F(LanguageFixture, MessageTableAndBuiltInStrings) {
    // With flags 1 there are three text columns after the number, and 1035 reads column 1 while
    // 1033 reads column 2. For 65493, column 2 is \N, so 1033 falls back to the program's "&No".
    // For 65494, column 1 is \N, which gives "Information", while column 2 is empty, which gives
    // "".
    const QString source = QString::fromUtf8("languages\t1035\t1033\nflags\t1\n"
                                             "window\tTLNG\n"
                                             "Texts-Strings.Strings(1)\t\\N\tOijoi!=Oops!\n"
                                             "strings\n"
                                             "65492\tYes?\t&Kyllä\t&Yes\n"
                                             "65493\t\\N\t&Ei\t\\N\n"
                                             "65494\t\\N\t\\N\t\n");
    // Before any file is open, the program's own text is returned.
    EXPECT_EQ(BuiltInString(SMsgDlgYes), "&Yes"); // the program's own
    ASSERT_EQ(OpenLanguageBytes(Build(source), 1035), 1);
    EXPECT_EQ(BuiltInString(SMsgDlgYes), QString::fromUtf8("&Kyllä"));
    EXPECT_EQ(BuiltInString(SMsgDlgNo), "&Ei");
    EXPECT_EQ(BuiltInString(SMsgDlgInformation), "Information"); // no text for the column
    ASSERT_EQ(OpenLanguageBytes(Build(source), 1033), 1);
    EXPECT_EQ(BuiltInString(SMsgDlgYes), "&Yes");
    EXPECT_EQ(BuiltInString(SMsgDlgNo), "&No");
    EXPECT_EQ(BuiltInString(SMsgDlgInformation), ""); // an empty text is a text

    TempProgramFolder dir;
    ScopedDialogs dialogs;
    // TLng is created with this folder's ini and lang.lcf in place and translates its Texts list.
    // Translate then matches the key regardless of case, so "oijoi!" finds "Oijoi!=Oops!". No
    // dialog text appears along the way.
    dir.Write("kielet.ini", "[Kieli]\nPaakieli=9\nAlikieli=1\n");
    dir.Write("lang.lcf", Build(source));
    {
        TLng lng; // translates itself while it is created
        EXPECT_EQ(Translate("oijoi!"), "Oops!");
        EXPECT_EQ(lng.Texts->Strings()[1], "Oijoi!=Oops!");
        EXPECT_TRUE(dialogs->Texts().isEmpty());
    }
    CloseLanguage();
    // Closing restores the program's own built-in strings.
    EXPECT_EQ(BuiltInString(SMsgDlgYes), "&Yes");
}

TEST_F(LanguageFixture, ResourceCompilerModulesReadTheSame) {
    // The same resources linked by a real toolchain, as PE32+ and PE32; string tables there have
    // numeric ids instead of names.
    LcfSource source;
    QString error;
    ASSERT_TRUE(ParseLcfSource(ReadText(TONTORA_I18N_FIXTURE), source, error));
    TempProgramFolder dir;
    dir.Write("own.lcf", BuildLcf(source));
    // Dumps are compared as text, so each language, present or not, must give the same dump from
    // all three files.
    for (int language : {1035, 1033, 1053, 1031}) {
        const QString own = DumpLanguageFile(dir.File("own.lcf"), language);
        for (const char* module : {"/lang64.dll", "/lang32.dll"})
            EXPECT_EQ(DumpLanguageFile(QString(TONTORA_PE_FIXTURES) + module, language), own) << module << " " << language;
    }
    EXPECT_EQ(DumpLanguageFile(dir.File("own.lcf"), 1033),
              "open: 1\ncolumns: 1 2\nwindow TTESTFORM\nMemo1-Lines.Strings(1)\tline two\\nwrapped\nButton1-Hint\tHint "
              "with\\ttab\nLabel1-Caption\tTitle\nstring 65492\t&Yes\nstring 65493\t&No\n");
}

TEST_F(LanguageFixture, LcfdumpPrintsTheFile) {
    TempProgramFolder dir;
    // The source names TB before TA, but the dump lists TA first. Windows therefore come out
    // ordered by name rather than by file position, and the doubled backslash is printed as it
    // stands.
    dir.Write("x.lcf", Build("languages\t1033\nwindow\tTB\nb-Caption\tback\\\\slash\nwindow\tTA\na-Caption\tA\n"));
    struct Case {
        QStringList arguments;
        QString output;
    } cases[] = {
        {{dir.File("x.lcf"), "1033"}, "open: 1\ncolumns: 0 0\nwindow TA\na-Caption\tA\nwindow TB\nb-Caption\tback\\\\slash\n"},
        {{dir.File("x.lcf"), "1035"}, "open: 0\n"},
        {{dir.File("none.lcf"), "1033"}, "open: -1\n"},
    };
    for (const Case& c : cases) {
        QProcess dump;
        dump.start(TONTORA_LCFDUMP, c.arguments);
        // The tool exits with 0 even for a missing file and reports the result only on its open
        // line.
        ASSERT_TRUE(dump.waitForFinished(10000));
        EXPECT_EQ(QString::fromUtf8(dump.readAllStandardOutput()), c.output);
        EXPECT_EQ(dump.exitCode(), 0);
    }
}

TEST_F(LanguageFixture, DamagedFilesNeverCrash) {
    LcfSource source;
    QString error;
    ASSERT_TRUE(ParseLcfSource(ReadText(TONTORA_I18N_FIXTURE), source, error));
    const QByteArray good = BuildLcf(source);
    TTestForm form;
    auto exercise = [&form](const QByteArray& bytes) {
        for (int language : {1033, 1035}) {
            const int result = OpenLanguageBytes(bytes, language);
            EXPECT_TRUE(result >= -1 && result <= 1);
            ApplyLanguage(&form);
            for (int id : LanguageStringNumbers()) LanguageString(id);
            LanguageWindowTables();
        }
    };
    // Cuts the good file at every seventh length, starting from empty. Each cut is opened for two
    // languages, then applied to the form and walked through every string number and window table.
    for (qsizetype length = 0; length < good.size(); length += 7) exercise(good.left(length));
    // A fixed seed makes any failing byte pattern repeat on the next run.
    QRandomGenerator random(20261213);
    for (int i = 0; i < 1500; ++i) {
        QByteArray bytes = good;
        // bounded(4) gives 0 to 3, so each copy gets 1 to 4 bytes replaced at random positions.
        for (int flips = 1 + random.bounded(4); flips > 0; --flips)
            bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        exercise(bytes);
    }
}

TEST_F(LanguageFixture, ShippedFileHasEveryMessageInEnglish) {
    ASSERT_EQ(OpenLanguage(TONTORA_LANG_LCF, 1033), 1);
    const auto records = LanguageRecords("TLNG");
    ASSERT_TRUE(records.has_value());
    QStringList lines = DesignMessageLines();
    std::vector<bool> translated(size_t(lines.size()), false);
    for (const LanguageRecord& r : *records) {
        // section('(', 1) takes everything after the first '(', and section(')', 0, 0) cuts at the
        // next ')'. So "Texts-Strings.Strings(12)" gives 12.
        const int n = r.path.section('(', 1).section(')', 0, 0).toInt();
        ASSERT_TRUE(r.path.startsWith("Texts-Strings.Strings(")) << r.path.toStdString();
        // The key stays Finnish.
        EXPECT_EQ(r.text.section('=', 0, 0), lines[n].section('=', 0, 0)) << n;
        translated[size_t(n)] = true;
    }
    // Each design line must be reached by some record. A number that appears twice still counts
    // once.
    EXPECT_EQ(std::count(translated.begin(), translated.end(), true), lines.size()); // every line
    // The column names that the English statements alias (lang/en/*.sql).
    QStringList english;
    for (const LanguageRecord& r : *records) english << r.text;
    // Each pair must appear as a whole record text, key and English name together.
    for (const char* pair : {"nimi=name", "nro=Nr", "yritys=company", "etunimi=forename", "sukunimi=lastname",
                             "postiosoite=post", "postinumero=zip", "katuosoite=street", "laskutusosoite=bill",
                             "puh=num", "kansalaisuus=nationality", "hinta=price", "muoto=shape", "Paikka=Place"})
        EXPECT_TRUE(english.contains(QString::fromLatin1(pair))) << pair;
}

#include "LanguageFileTest.moc"
