// With kielet.ini asking for English and the shipped language file, no window shows a Finnish
// design text: every text that the windows show in Finnish reads differently in English, unless it
// is the same word in both languages.
#include "app/FormJonotuslista.h"
#include "app/FormKalenterit.h"
#include "app/FormUusiKausi.h"
#include "app/FormAloitus.h"
#include "app/FormKayttoaste.h"
#include "app/FormSaapuvat.h"
#include "app/FormTilastot.h"
#include "app/FormVapaat.h"
#include "app/FormVirhe.h"
#include "data/booking/BookingTab.h"
#include "data/booking/FormSQL.h"
#include "data/booking/OpenBalancesWindow.h"
#include "data/booking/PaymentsWindow.h"
#include "data/booking/Receipt.h"
#include "data/site/FormKartanTiedot.h"
#include "data/site/FormTiedosto.h"
#include "data/site/Reports.h"
#include "i18n/Lng.h"
#include "map/model/FormVari.h"
#include "map/tools/FormPoly.h"

#include "DesignTexts.h"
#include "SiteFixture.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCalendarWidget>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QFile>
#include <QSet>

namespace {
// Texts that read the same in Finnish and in English.
const QSet<QString> sameInBoth = {
    "Tontora",
    "+",
    "−",
    "◀",
    "▶",
    "↶",
    "→",
    "–",
    "!",
    "i",
    "www",
    "Reset",
    "OK",
    "Email:",
    "ID",
    "M",
    "m",
    "Zoom",
    "&Zoom",
    "&5%",
    "&10%",
    "&20%",
    "&30%",
    "&100%",
    "&90%",
    "&80%",
    "&70%",
    "&60%",
    "&50%",
    "&0%",
    "FormInfo",
    "Language Editor",
    "Info",
    "&Info",
    "X",
    "xxx",
    "0",
    "1",
    "EUR",
    "M2",
    "x",
    "XLS",
    "@",
};

// Gathers the design texts of every window into one map. Keys come from DesignTexts or are built
// here, and a key inserted later replaces an earlier one with the same name.
QMap<QString, QString> WindowTexts() {
    QMap<QString, QString> texts;
    const TForms& f = Forms();
    // The windows made when first asked for.
    f.main->OpenFreePlaces();
    f.main->OpenMovements();
    f.main->OpenOccupancy();
    // The chart range is fixed, so both language runs build the same charts over the same days.
    f.main->OpenCharts(QDate(2026, 5, 1), QDate(2026, 9, 30));
    f.main->OpenRenewals();
    f.main->OpenOffers();
    f.main->OpenWaitingList();
    f.main->OpenCalendars();
    // These windows exist only after the Open calls above. Unlike the money windows below, the two
    // built here with new are not deleted.
    for (QWidget* window : std::initializer_list<QWidget*>{
             f.main->FormKalenterit, f.main->FormUusiKausi, f.main->FormTarjoukset, f.main->FormJonotuslista,
             new TFormJonottaja(f.main, f.FormSQL->Connection()), new TFormVapautunut(f.main)})
        texts.insert(DesignTexts(window));
    for (QWidget* window : std::initializer_list<QWidget*>{
             f.main, f.FormVirhe, f.FormSQL, f.FormInfo, f.LoginForm, f.FormTiedosto, f.FormPoly,
             f.FormKartanTiedot, f.FormVari, f.main->FormVapaat, f.main->FormSaapuvat, f.main->FormKayttoaste,
             f.main->FormTilastot})
        texts.insert(DesignTexts(window));
    // The charts' own texts: titles, series and the weekdays.
    for (QChartView* view : {f.main->FormTilastot->ChartKayttoaste, f.main->FormTilastot->ChartTulot,
                             f.main->FormTilastot->ChartSaapuvat}) {
        // Each key is prefixed with the view's object name, so the titles of the three charts do
        // not overwrite one another.
        texts.insert(view->objectName() + ".title", view->chart()->title());
        // Unnamed series are skipped: an empty text would be found in both languages and be
        // reported.
        for (QAbstractSeries* series : view->chart()->series())
            if (!series->name().isEmpty())
                texts.insert(view->objectName() + ".series." + series->name(), series->name());
    }
    // qobject_cast yields null when the first series is missing or not a bar series, and then the
    // set's label is not read.
    if (auto* bars =
            qobject_cast<QBarSeries*>(f.main->FormTilastot->ChartSaapuvat->chart()->series().value(0)))
        texts.insert("ChartSaapuvat.set", bars->barSets().value(0)->label());
    // The weekday categories are joined with spaces into one text, so they are compared as a
    // whole.
    if (auto* days = qobject_cast<QBarCategoryAxis*>(
            f.main->FormTilastot->ChartSaapuvat->chart()->axes(Qt::Horizontal).value(0)))
        texts.insert("ChartSaapuvat.days", days->categories().join(' '));
    // The money windows, made when a button asks for them.
    for (QWidget* window : std::initializer_list<QWidget*>{
             new TFormMaksut(f.FormSQL, 0), new TFormMaksamattomat(f.FormSQL), new TFormKuitti(f.main)}) {
        // These three windows are made afresh on each call and deleted once their texts have been
        // read.
        texts.insert(DesignTexts(window));
        delete window;
    }
    return texts;
}

struct Language : Site {
    static QMap<QString, QString> StartedIn(const QByteArray& kielet);
};
} // namespace

// Runs the same start twice, each time from a kielet.ini that differs only in Paakieli: the first
// fills finnish and the second fills english. Each run gets its own folder, dialog script and
// forms.
TEST(English, NoWindowShowsAFinnishDesignText) {
    QMap<QString, QString> finnish, english;
    // The pair is copied, but texts is a pointer, so the writes below reach finnish or english.
    for (auto [kielet, texts] : {std::pair{QByteArray("[Kieli]\nPaakieli=11\nAlikieli=1\n"), &finnish},
                                 std::pair{QByteArray("[Kieli]\nPaakieli=9\nAlikieli=1\n"), &english}}) {
        ScopedDialogs dialogs;
        TestProgramFolder dir(kielet);
        // The shipped language file is copied into each folder; if it cannot be opened, the test
        // stops there.
        QFile lcf(TONTORA_LANG_LCF);
        ASSERT_TRUE(lcf.open(QIODevice::ReadOnly));
        dir.Write("lang.lcf", lcf.readAll());
        // The login is cleared, so the second run does not start already logged in from the first.
        CurrentLogin() = TLoginRecord();
        // One map picture and its kartat row, so the start finds a map to open.
        WriteJpeg(dir.Path() + "/maps/a.jpg", 100, 80, Qt::red);
        dir.Db().Execute(Statement("INSERT INTO kartat(id,nimi,tiedosto) VALUES (1,'A','a.jpg')"));
        CreateForms();
        Forms().FormInfo->SetMotion(0, 20, 2, 0, 50);
        // The login answer is queued before show, so it is waiting when the login window asks.
        dialogs->answers.push_back(ScriptedDialogs::WindowScript([](QWidget*) {
            Forms().LoginForm->EditPasswd->setText("salainen");
            User::Click(Forms().LoginForm->ButtonKirjaudu);
            return 0;
        }));
        Forms().main->show();
        // A running update timer is taken as the sign that the start has finished; the wait gives
        // up after 10 s.
        EXPECT_TRUE(QTest::qWaitFor([] { return Forms().main->TimerUpdate->isActive(); }, 10000));
        *texts = WindowTexts();
        // The reservation printout's column headings too.
        Forms().FormSQL->RefreshReservations();
        const QStringList printout =
            ReservationPrintout(Forms().FormSQL->ZQueryVaraukset, QDate(2026, 1, 1), QDate(2026, 1, 2));
        // value(3) is the fourth line, or empty if there are fewer lines. simplified folds the
        // column spacing into single spaces, which gives the exact form checked at the end.
        texts->insert("printout headings", printout.value(3).simplified());
        const TFormAloitus first(dir.Path());
        // const_cast is needed only because DesignTexts takes a non-const pointer.
        texts->insert(DesignTexts(const_cast<TFormAloitus*>(&first)));
        // The forms are destroyed before the next run, so CreateForms starts over in the other
        // language.
        DestroyForms();
    }
    QSet<QString> finnishTexts;
    // Only the Finnish texts themselves count here, not which key they came from.
    for (const QString& t : finnish)
        finnishTexts.insert(t);
    QStringList left;
    // An English text is reported when it also appears among the Finnish texts, is not in
    // sameInBoth and is not a date. For example, "OK" passes through sameInBoth, and "1.5.2026"
    // passes because it parses as d.M.yyyy.
    for (auto it = english.begin(); it != english.end(); ++it)
        // A day is written d.M.yyyy in both languages.
        if (finnishTexts.contains(it.value()) && !sameInBoth.contains(it.value()) &&
            !QDate::fromString(it.value(), QStringLiteral("d.M.yyyy")).isValid())
            left << it.key() + " = " + it.value();
    // Comparing with an empty list prints every leftover "key = text" when the test fails.
    EXPECT_EQ(left, QStringList());
    EXPECT_EQ(english.value("printout headings"), "Place start end group size Company forename lastname");
}

// Each case sets the desktop locale to the other language from the program's, so any text that
// follows the desktop would fail. In the first case, with a US English desktop and Paakieli=11,
// the expected results are "joulukuu", "25,00", "Peru" and Monday.
TEST(English, QtsOwnTextsCalendarsAndNumbersFollowTheProgramsLanguageNotTheDesktops) {
    struct Case {
        QByteArray kielet;
        QLocale desktop;
        const char *december, *number, *cancel;
        Qt::DayOfWeek firstDay;
    } cases[] = {
        {"[Kieli]\nPaakieli=11\nAlikieli=1\n", QLocale(QLocale::English, QLocale::UnitedStates), "joulukuu",
         "25,00", "Peru", Qt::Monday},
        {"[Kieli]\nPaakieli=9\nAlikieli=1\n", QLocale(QLocale::Finnish, QLocale::Finland), "December",
         "25.00", "Cancel", Qt::Sunday},
    };
    for (const Case& c : cases) {
        // setDefault acts as the desktop locale here and is set before the forms are made.
        QLocale::setDefault(c.desktop);
        ScopedDialogs dialogs;
        TestProgramFolder dir(c.kielet);
        QFile lcf(TONTORA_LANG_LCF);
        ASSERT_TRUE(lcf.open(QIODevice::ReadOnly));
        dir.Write("lang.lcf", lcf.readAll());
        CurrentLogin() = TLoginRecord();
        CreateForms();
        // Every date picker's calendar, the main window's (made before the language was read) too:
        // month names and the week's first day.
        for (QDateTimeEdit* picker :
             {static_cast<QDateTimeEdit*>(Forms().FormSQL->TabSheetTeeVaraus->DateTimePickerAlkuPvm),
              Forms().main->findChild<QDateTimeEdit*>("DateTimePickerKartta")}) {
            // findChild returns nullptr when no picker has that name, and then the test stops.
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->calendarWidget()->locale().standaloneMonthName(12), c.december)
                << picker->objectName().toStdString();
            EXPECT_EQ(picker->calendarWidget()->firstDayOfWeek(), c.firstDay) << picker->objectName().toStdString();
        }
        // The default locale after the start formats 25.0 with two decimals; the decimal mark
        // shows which language is in effect.
        EXPECT_EQ(QLocale().toString(25.0, 'f', 2), c.number);
        // Translating Qt's own "Cancel" in the QPlatformTheme context shows whether Qt's
        // translations follow the program's language.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), c.cancel);
        DestroyForms();
    }
}
