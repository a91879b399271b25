/*
 * Exercises TFormInfo through its public panels and fields and checks what a user would see. It
 * covers colours derived from a chosen panel colour, the window's size and parent swaps when a
 * panel is selected, and the distance box's filtering and saving. It also checks the booking name
 * and labels built from TPlaceDetails, and that every control with an action or a hint is the
 * widget a click at its centre reaches. Each test declares its ScopedDialogs before the form, so
 * it outlives the form, and its Texts() holds the messages the form showed, newest last.
 * WrapText's line breaking is checked at the end.
 */
#include "ScriptedDialogs.h"
#include "UserInput.h"

#include "ui/info/FormInfo.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {
// The colour a widget draws its text in; the tests compare it with the form's TextColour.
QColor Text(QWidget* w) { return w->palette().color(QPalette::WindowText); }
} // namespace

TEST(FormInfo, ColoursFollowThePanelColour) {
    ScopedDialogs dialogs;
    TFormInfo info;
    info.SelectPanel(info.PanelMittakaava);
    // No colour chosen: black with white texts.
    EXPECT_EQ(info.BorderColour, QColor(127, 127, 127));
    EXPECT_EQ(Text(info.findChild<QLabel*>("Label5")), QColor(Qt::white));
    struct Case {
        QColor panel, text, border;
    } cases[] = {
        {QColor(10, 20, 100), Qt::white, QColor(132, 137, 177)},
        {QColor(253, 254, 255), Qt::black, QColor(126, 127, 127)},
        {QColor(10, 20, 30), Qt::white, QColor(132, 137, 142)},
    };
    // Every expected border channel lies halfway between panel and text, rounded down: (10+255)/2
    // = 132 and (100+255)/2 = 177 with white text, (253+0)/2 = 126 with black text.
    for (const Case& c : cases) {
        info.SetPanelColour(c.panel);
        EXPECT_EQ(info.TextColour, c.text) << c.panel.name().toStdString();
        EXPECT_EQ(info.BorderColour, c.border) << c.panel.name().toStdString();
        EXPECT_EQ(Text(info.findChild<QLabel*>("Label5")), c.text);
        EXPECT_EQ(info.PanelMittakaava->palette().color(QPalette::Window), c.panel);
    }
    info.SetPanelColour(QColor(10, 20, 100));
    EXPECT_EQ(info.EditPiirrettyMatka->palette().color(QPalette::Base), QColor(98, 100, 120));
    EXPECT_EQ(info.EditPiirrettyMatka->palette().color(QPalette::Text), QColor(186, 181, 141));
    info.SelectPanel(info.PanelSkaalaus);
    EXPECT_EQ(info.LabelPoimi->palette().color(QPalette::Window), QColor(49, 55, 109));
    // The corners are see-through, the middle is not.
    EXPECT_FALSE(info.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(info.mask().contains(QPoint(info.width() / 2, info.height() / 2)));
}

TEST(FormInfo, SelectPanelSizesTheWindowAndSwapsPanels) {
    ScopedDialogs dialogs;
    TFormInfo info;
    info.SelectPanel(info.PanelTietoja);
    EXPECT_EQ(info.size(), QSize(297, 155));
    EXPECT_EQ(info.PanelTietoja->pos(), QPoint(8, 8));
    EXPECT_EQ(info.ImageFront->parentWidget(), info.PanelTietoja);
    info.SelectPanel(info.PanelAlueInfo);
    // The window is the panel plus 8 pixels on each side, which matches the panel's position (8,
    // 8): 16 more in width and in height.
    EXPECT_EQ(info.size(), info.PanelAlueInfo->size() + QSize(16, 16));
    EXPECT_TRUE(info.PanelTietoja->isHidden());
    // The panel that is no longer shown goes back under PanelInfo and is hidden, and the chosen
    // one becomes CurrentPanel.
    EXPECT_EQ(info.PanelTietoja->parentWidget(), info.PanelInfo);
    EXPECT_EQ(info.CurrentPanel, info.PanelAlueInfo);
}

TEST(FormInfo, DistanceBoxTakesDigitsAndOneComma) {
    ScopedDialogs dialogs;
    TFormInfo info;
    info.EditPiirrettyMatka->clear();
    // The period is taken as the comma; the letter, the second period, the comma after it and the
    // minus are all dropped.
    QTest::keyClicks(info.EditPiirrettyMatka, "12.5x.,-");
    EXPECT_EQ(info.EditPiirrettyMatka->text(), "12,5");
    QTest::keyClick(info.EditPiirrettyMatka, Qt::Key_Backspace);
    EXPECT_EQ(info.EditPiirrettyMatka->text(), "12,");

    double saved = 0;
    info.OnSaveScale = [&saved](double m) { saved = m; };
    info.EditPiirrettyMatka->setText("12,5");
    // The comma is read as the decimal point, so "12,5" reaches OnSaveScale as 12.5 and the saved
    // label shows.
    info.SaveScaleClick();
    EXPECT_EQ(saved, 12.5);
    EXPECT_FALSE(info.LabelMKtallennettu->isHidden());
    info.EditPiirrettyMatka->setText("");
    saved = 0;
    // Empty text never reaches the callback, so saved stays 0, and a message asks for digits
    // instead.
    info.SaveScaleClick();
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(dialogs->Texts().back(), "Annathan luvun numeroina!");
}

TEST(FormInfo, PlaceDetails) {
    ScopedDialogs dialogs;
    TFormInfo info;
    TPlaceDetails d;
    d.IdText = "12";
    d.PlaceName = "A 12";
    d.Company = "Oy X";
    d.FirstName = "Maija";
    d.Size = 10;
    info.SetPlaceDetails(d);
    // The company is followed by the names in parentheses with a trailing blank; with no last name
    // only the first name is there.
    EXPECT_EQ(info.LabelVarausNimi->text(), "Oy X (Maija )");
    // Without booking info, group size or area text, the info button and those two labels stay
    // hidden.
    EXPECT_TRUE(info.AdvGlowButtonInfo->isHidden());
    EXPECT_TRUE(info.Labelhenk->isHidden());
    EXPECT_TRUE(info.LabelKOKO->isHidden());

    d.LastName = "Meikäläinen";
    d.GroupSize = "4";
    d.AreaText = "120 m²";
    // The booking info is 150 characters, so the message behind the info button has to be wrapped
    // into lines of at most 80.
    d.BookingInfo = QString("sana ").repeated(30);
    d.PhotoFile = "puuttuu.jpg";
    info.SetPlaceDetails(d);
    EXPECT_EQ(info.LabelVarausNimi->text(), "Oy X (Meikäläinen, Maija )");
    // A name that fits the label leaves its tooltip empty.
    EXPECT_EQ(info.LabelVarausNimi->toolTip(), "");
    // A name longer than the line: its end marked, the whole of it on the label's tooltip.
    {
        TPlaceDetails longer = d;
        longer.Company = "Oy Kalaonni Ab Rantakalastajien osuuskunta";
        longer.FirstName = "Heidi";
        longer.LastName = "Korhonen";
        info.SetPlaceDetails(longer);
        const QString whole = "Oy Kalaonni Ab Rantakalastajien osuuskunta (Korhonen, Heidi )";
        // The cut name ends in the ellipsis character, and what comes before it is the start of
        // the whole name.
        EXPECT_TRUE(info.LabelVarausNimi->text().endsWith(QChar(0x2026))) << info.LabelVarausNimi->text().toStdString();
        EXPECT_TRUE(whole.startsWith(info.LabelVarausNimi->text().chopped(1)));
        EXPECT_LE(info.LabelVarausNimi->fontMetrics().horizontalAdvance(info.LabelVarausNimi->text()),
                  info.LabelVarausNimi->width());
        EXPECT_EQ(info.LabelVarausNimi->toolTip(), whole);
        // Restores the shorter details so that the checks below see them.
        info.SetPlaceDetails(d);
    }
    EXPECT_EQ(info.Labelhenk->text(), "Ryhmän koko: 4 Henk.");
    EXPECT_EQ(info.LabelKOKO->text(), "120 m²");
    EXPECT_FALSE(info.AdvGlowButtonInfo->isHidden());
    info.AdvGlowButtonInfo->click();
    // WrapText breaks lines with "\r\n", so each piece of the split is one shown line.
    for (const QString& line : dialogs->Texts().back().split("\r\n")) EXPECT_LE(line.size(), 80);
    info.AdvGlowButtonKuva->click();
    // The photo is looked up under files/kamerakuvat/, and the message names that full path.
    EXPECT_EQ(dialogs->Texts().back(),
              "Tiedostoa files/kamerakuvat/puuttuu.jpg ei löydy! Tarkistathan että se on oikeassa hakemistossa ja on "
              "luettavissa.");
}

TEST(FormInfo, EveryControlWithAnActionOrAHintIsReachable) {
    ScopedDialogs dialogs;
    TFormInfo info;
    info.SetMotion(200, 20, 2, 0, 50);
    int searches = 0;
    info.OnCustomerSearch = [&](bool) { ++searches; };
    TPlaceDetails d;
    d.IdText = "12";
    d.Company = "Oy X";
    d.BookingInfo = "Tuo oman grillin";
    d.ExtraInfo = "Rannan puoleinen paikka";
    d.WebAddress = "www.example.org";
    d.PhotoFile = "kuva.jpg";
    d.AreaText = "120 m2";
    info.SetPlaceDetails(d);
    for (QWidget* panel : {info.PanelTiedot, info.PanelLadataan, info.PanelTietoja, info.PanelAlueInfo,
                           info.PanelMittakaava, info.PanelSkaalaus}) {
        info.SelectPanel(panel);
        info.show();
        for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isHidden() || control == info.ImageFront) continue;
            // Only buttons, line edits, TClickLabels and controls with a tooltip are checked; a
            // person has no reason to reach the others.
            const bool acts = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
                              qobject_cast<TClickLabel*>(control) || !control->toolTip().isEmpty();
            if (!acts) continue;
            // WidgetAt finds the window's child at the control's centre; that must be the control
            // or one of its own children.
            QWidget* reached = User::WidgetAt(control);
            EXPECT_TRUE(reached == control || control->isAncestorOf(reached))
                << control->objectName().toStdString() << " is covered by " << reached->objectName().toStdString();
        }
    }
    // The place note shows when the mouse rests on its "i", while another window is the active one.
    info.SelectPanel(info.PanelTiedot);
    QWidget active;
    active.setGeometry(600, 600, 100, 100);
    active.show();
    active.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
    User::Move(info.ImagePinfo, info.ImagePinfo->rect().center());
    // The tooltip shows only after a resting delay, so the wait allows up to three seconds.
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(QToolTip::text(), "Rannan puoleinen paikka");
    // Hidden so that the clicks below start with no tooltip showing.
    QToolTip::hideText();
    // The place note shows on a click too, and the booking name starts the customer search.
    User::Click(info.ImagePinfo);
    EXPECT_EQ(dialogs->Texts().back(), "Rannan puoleinen paikka");
    User::Click(info.LabelVarausNimi);
    EXPECT_EQ(searches, 1);
    EXPECT_FALSE(info.Motion.Dragging); // neither click started a drag
}

TEST(WrapText, BreaksAfterBlanksAndHyphens) {
    EXPECT_EQ(WrapText("lyhyt"), "lyhyt");
    // At width 9 the first line holds "aaaa bbbb", nine characters, and keeps its trailing blank
    // before the break; at width 7 only "aaaa" fits on each line.
    EXPECT_EQ(WrapText("aaaa bbbb cccc", 9), "aaaa bbbb \r\ncccc");
    EXPECT_EQ(WrapText("aaaa bbbb cccc", 7), "aaaa \r\nbbbb \r\ncccc");
    // "aaaa-" is five characters, so the break comes after the hyphen, and the six-letter word
    // fills the next line exactly.
    EXPECT_EQ(WrapText("aaaa-bbbbbb", 6), "aaaa-\r\nbbbbbb");
    EXPECT_EQ(WrapText(QString(100, 'x'), 80), QString(100, 'x')); // nowhere to break
}
