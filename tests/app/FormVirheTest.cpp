/*
 * Checks that an exception thrown from an event handler brings up the error window with the
 * exception's kind and message, and what each of its buttons does next. The fixture gives each
 * test a folder whose kielet.ini has Paakieli=11, a new form and dialog records that start empty.
 * It also swaps the form's process actions for a start counter and a list of end codes, so Restart
 * and OK can be checked without ending the test process. RaiseFrom delivers the failing event, and
 * a scripted answer clicks a button while the window is open.
 */
#include "app/FormVirhe.h"

#include "base/Exceptions.h"

#include "ScriptedDialogs.h"
#include "TempFolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// An event handler that fails the way a bad conversion does.
class FailingHandler : public QObject {
public:
    // Only the text changes between raises; the kind shown is always "EConvertError", since that
    // is the only type thrown here.
    QString message = "'12a' is not a valid integer value";
    bool event(QEvent* e) override {
        // The throw happens for QEvent::User alone; every other event takes the base path, so the
        // object can still be made and destroyed normally.
        if (e->type() == QEvent::User) throw EConvertError(message);
        return QObject::event(e);
    }
};

void RaiseFrom(FailingHandler& handler) {
    QEvent event(QEvent::User);
    // sendEvent delivers at once, so by the time RaiseFrom returns, the window has opened, the
    // script has run and a button has closed it.
    QCoreApplication::sendEvent(&handler, &event);
}

struct ErrorWindowFixture : ::testing::Test {
    TempProgramFolder dir;
    ScopedDialogs dialogs;
    std::unique_ptr<TFormVirhe> form;
    int started = 0;
    std::vector<int> ended;
    FailingHandler handler;

    void SetUp() override {
        dir.Write("kielet.ini", "[Kieli]\nPaakieli=11\nAlikieli=1\n");
        form = std::make_unique<TFormVirhe>();
        // The first action counts a start and reports success through the comma operator; the
        // second records each end code in place of ending the process.
        form->SetProcessActions(
            {[this] { return ++started, true; }, [this](int code) { ended.push_back(code); }});
        // Cleared after the form is built, so WindowsShown counts only windows the test itself
        // causes.
        dialogs->records.clear();
    }
    int WindowsShown() {
        return int(std::count_if(dialogs->records.begin(), dialogs->records.end(),
                                 [](const DialogRecord& r) { return r.kind == DialogRecord::Window; }));
    }
};
} // namespace

TEST_F(ErrorWindowFixture, ShowsKindAndMessageAndContinues) {
    QString shownText;
    bool visibleWhileOpen = false;
    dialogs->answers.push_back(ScriptedDialogs::WindowScript([&](QWidget*) {
        shownText = form->LabelVirhe->text();
        visibleWhileOpen = form->isVisible();
        // A second error while the window is open only replaces the text.
        handler.message = "second";
        RaiseFrom(handler);
        EXPECT_EQ(form->LabelVirhe->text(), "EConvertError : second");
        QTest::mouseClick(form->AdvGlowButtonJatka, Qt::LeftButton);
        return 0;
    }));
    RaiseFrom(handler);
    EXPECT_EQ(shownText, "EConvertError : '12a' is not a valid integer value");
    EXPECT_TRUE(visibleWhileOpen);
    EXPECT_EQ(WindowsShown(), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Closing);
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(ended.empty());

    // The program goes on: the next error opens the window again.
    dialogs->answers.push_back(ScriptedDialogs::WindowScript([&](QWidget*) {
        QTest::mouseClick(form->AdvGlowButtonJatka, Qt::LeftButton);
        return 0;
    }));
    RaiseFrom(handler);
    EXPECT_EQ(WindowsShown(), 2);
}

TEST_F(ErrorWindowFixture, RestartAndEndStopFurtherErrors) {
    struct Case {
        QPushButton* TFormVirhe::*button;
        int expectedStarts;
    } cases[] = {{&TFormVirhe::AdvGlowButtonRestart, 1}, {&TFormVirhe::AdvGlowButtonOK, 0}};
    for (const Case& c : cases) {
        // SetUp is called again so that each case gets a new form and empty records; it leaves the
        // counters alone, so they are reset by hand.
        SetUp();
        started = 0;
        ended.clear();
        dialogs->answers.push_back(ScriptedDialogs::WindowScript([&](QWidget*) {
            // The member pointer picks the button: Restart should make one start and OK none, and
            // both should end once with code 0.
            QTest::mouseClick((*form).*c.button, Qt::LeftButton);
            return 0;
        }));
        RaiseFrom(handler);
        EXPECT_TRUE(form->Closing);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(started, c.expectedStarts);
        EXPECT_EQ(ended, std::vector<int>{0});
        // Errors still pending while the process ends show nothing.
        RaiseFrom(handler);
        EXPECT_EQ(WindowsShown(), 1);
        EXPECT_EQ(dialogs->missingAnswers, 0);
    }
}
