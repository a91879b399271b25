/*
 * Tests how the main window loads, switches, adds, replaces and deletes maps, and how the mouse
 * turns, pans and places things on the map view. Each test starts from the Site fixture's main
 * window, its database rows and its scripted dialogs. Replies the code will ask for are queued in
 * dialogs->answers before the call that asks. Messages the code showed are read back in order from
 * dialogs->Texts(). Database state is checked with Rows, which joins a row's columns with '|'.
 * Choose(n) picks row n of the map combo, which is how a map switch is driven.
 */
#include "app/Forms.h"
#include "app/Main.h"
#include "base/IniFile.h"
#include "data/booking/FormSQL.h"
#include "data/booking/LoginForm.h"
#include "data/booking/LoginRecord.h"
#include "data/site/FormKartanTiedot.h"
#include "map/image/RotImageWidget.h"
#include "map/model/Kartta.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/info/FormInfo.h"

#include "SiteFixture.h"
#include "UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>


// After the first show, a.jpg is loaded with its single place. The running update timer and the
// empty message list show that the first load reported no error.
TEST_F(Site, FirstShowLoadsTheFirstMapWithItsPlaces) {
    ASSERT_TRUE(main->Map);
    EXPECT_EQ(main->Map->ImageFileName, "a.jpg");
    EXPECT_EQ(main->Map->Places.Count(), 1);
    EXPECT_TRUE(main->TimerUpdate->isActive());
    EXPECT_EQ(dialogs->Texts(), QStringList());
}

TEST_F(Site, SwitchingMapsRestoresEachView) {
    TKartta* a = main->Map.get();
    // Each of the six view values is set away from its default. Only then does switching to B and
    // back prove that map A's view is restored, not rebuilt fresh.
    a->SetZoom(0.5);
    a->SetAngle(0.25f);
    a->SetCentreX(120);
    a->SetCentreY(80);
    a->SetOffsetX(7);
    a->SetOffsetY(-3);
    // Choosing the shown map again does not reload it.
    Choose(0);
    // The same TKartta pointer shows that choosing the map already shown builds no new map.
    EXPECT_EQ(main->Map.get(), a);
    Choose(1);
    EXPECT_EQ(main->Map->ImageFileName, "b.jpg");
    EXPECT_EQ(main->Map->Places.Count(), 1);
    // Map B lists only place 2, so places are loaded per map.
    EXPECT_EQ(main->Map->Places.Get(0)->Id, 2);
    Choose(0);
    TKartta& back = *main->Map;
    EXPECT_EQ(back.Zoom, 0.5);
    EXPECT_EQ(back.Angle, 0.25f);
    EXPECT_EQ(back.CentreX, 120);
    EXPECT_EQ(back.CentreY, 80);
    EXPECT_EQ(back.OffsetX, 7);
    EXPECT_EQ(back.OffsetY, -3);
}

TEST_F(Site, AddingAMapCopiesItUnderItsStoredName) {
    TempProgramFolder elsewhere;
    WriteJpeg(elsewhere.File("Kartta.JPG"), 320, 240, Qt::green);
    // The copy is expected to keep this modification time (checked below), not take the time of
    // the copying.
    const QDateTime stamp(QDate(2024, 5, 6), QTime(7, 8, 10));
    QFile source(elsewhere.File("Kartta.JPG"));
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    source.setFileTime(stamp, QFileDevice::FileModificationTime);
    source.close();
    QDir::setCurrent(dir.Path());
    main->AddMap(elsewhere.File("Kartta.JPG"));
    // The row keeps the chosen file's own name with its case, Kartta.JPG. The copy in maps/ is
    // lowercased with a v_ prefix: v_kartta.jpg.
    EXPECT_EQ(Rows("SELECT nimi,tiedosto FROM kartat WHERE id=3"), QStringList{"Kartta.JPG|v_kartta.jpg"});
    const QFileInfo copy(dir.Path() + "/maps/v_kartta.jpg");
    ASSERT_TRUE(copy.exists());
    EXPECT_EQ(copy.lastModified(), stamp);
    EXPECT_EQ(main->Map->ImageFileName, "v_kartta.jpg");
    EXPECT_EQ(main->DBLookupComboBoxKartta->currentText(), "Kartta.JPG");
    // kuva.ini records the image file that was added and loaded.
    EXPECT_EQ(IniFile::Read(dir.Path() + "/kuva.ini", "Asetukset", "Tiedosto"), "v_kartta.jpg");
    // The busy flag is cleared again once the add finishes; otherwise every later add would be
    // refused.
    EXPECT_FALSE(main->LoadingBaseMap);

    // A file of the map folder itself is not copied.
    WriteJpeg(dir.Path() + "/maps/Oma.jpg", 100, 100, Qt::gray);
    main->AddMap(dir.Path() + "/maps/Oma.jpg");
    // A file already in maps/ is stored under its own name, and no v_ copy is made of it.
    EXPECT_EQ(Rows("SELECT nimi,tiedosto FROM kartat WHERE id=4"), QStringList{"Oma.jpg|Oma.jpg"});
    EXPECT_FALSE(QFileInfo::exists(dir.Path() + "/maps/v_oma.jpg"));
    EXPECT_EQ(main->Map->ImageFileName, "Oma.jpg");

    // One add at a time.
    main->LoadingBaseMap = true;
    // With LoadingBaseMap forced on, this add is refused with a wait message. The map count stays
    // at the 4 rows from before.
    main->AddMap(elsewhere.File("Kartta.JPG"));
    EXPECT_EQ(dialogs->Texts().back(), "Kuvaa ladataan jo pohjakartaksi, odota hetki...");
    EXPECT_EQ(Rows("SELECT count(*) FROM kartat"), QStringList{"4"});
}

TEST_F(Site, ReplacingTheBaseImageKeepsTheMapAndItsPlaces) {
    TempProgramFolder elsewhere;
    WriteJpeg(elsewhere.File("Uusi.jpg"), 500, 300, Qt::yellow);
    main->ReplaceBaseImage(elsewhere.File("Uusi.jpg"));
    // Only the shown map's row changes, from a.jpg to v_uusi.jpg. B's row is untouched, and the
    // map keeps its one place.
    EXPECT_EQ(Rows("SELECT tiedosto FROM kartat ORDER BY id"), (QStringList{"v_uusi.jpg", "b.jpg"}));
    EXPECT_EQ(main->Map->ImageFileName, "v_uusi.jpg");
    EXPECT_EQ(main->Map->Places.Count(), 1);
    // The width comes from the new 500x300 image.
    EXPECT_EQ(main->Map->MapWidth(), 500);
}

TEST_F(Site, MissingImagesFallBackOrAskForTheFolder) {
    // An empty file name: MapImageFileName falls back to kuva.ini's image.
    dir.Db().Execute(Statement("INSERT INTO kartat(id,nimi,tiedosto) VALUES (3,'C','')"));
    sql->RefreshMaps();
    sql->ZQueryKartat->MoveTo(2);
    // The new row C is current but has an empty file name, so the name used is kuva.ini's image,
    // varaaja.jpg.
    EXPECT_EQ(main->MapImageFileName(), "varaaja.jpg");

    // Chosen in the combo it goes to the not-found path: the folder dialog, cancelled.
    main->DBLookupComboBoxKartta->SetKeyValue("C");
    // No answer is queued for the folder dialog here. The texts show that the load then ends as
    // cancelled, leaving the placeholder image.
    Choose(2);
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{"Ei löydy tiedostoa maps/ tarkista asetukset tietokanta.ini:stä",
                           "Karttojen lataaminen peruttu"}));
    EXPECT_EQ(main->Map->ImageFileName, "varaaja.jpg");

    // An image that is elsewhere, found in the folder the user points to.
    TempProgramFolder moved;
    WriteJpeg(moved.File("b.jpg"), 300, 200, Qt::blue);
    QFile::remove(dir.Path() + "/maps/b.jpg");
    dialogs->records.clear();
    // The queued answer is the folder now holding b.jpg. The map loads from there, and
    // tietokanta.ini's kartat entry is set to that folder.
    dialogs->answers.push_back(moved.Path());
    Choose(1);
    EXPECT_EQ(dialogs->Texts(), QStringList{"Ei löydy tiedostoa maps/b.jpg tarkista asetukset tietokanta.ini:stä"});
    EXPECT_EQ(main->Map->ImageFileName, "b.jpg");
    EXPECT_EQ(main->Map->MapWidth(), 300);
    EXPECT_EQ(IniFile::Read(dir.Path() + "/tietokanta.ini", "tiedostot", "kartat"), moved.Path());

    // Pointed to a folder without it: the placeholder.
    Choose(0);
    dialogs->records.clear();
    // The program folder has no b.jpg at its top level, so the load ends with the not-found
    // message and the placeholder.
    dialogs->answers.push_back(dir.Path());
    Choose(1);
    EXPECT_EQ(dialogs->Texts().back(), "Ei löydy tiedostoa:" + dir.Path() + "/b.jpg");
    EXPECT_EQ(main->Map->ImageFileName, "varaaja.jpg");
}

TEST_F(Site, DeletingMapsShowsTheNextOneThenThePlaceholder) {
    // Each delete asks first; a yes is queued for it.
    dialogs->answers.push_back(true);
    main->DeleteCurrentMap();
    EXPECT_EQ(main->Map->ImageFileName, "b.jpg"); // the next map's own image
    EXPECT_EQ(main->DBLookupComboBoxKartta->currentText(), "B");
    EXPECT_EQ(Rows("SELECT id FROM paikka"), QStringList{"2"});
    dialogs->answers.push_back(true);
    main->DeleteCurrentMap();
    EXPECT_EQ(dialogs->Texts().back(), "Kaikki kartat poistettu, Lisää uusi kartta");
    EXPECT_EQ(main->Map->ImageFileName, "varaaja.jpg");
    dialogs->records.clear();
    // No maps are left, so the delete asks for a map to be chosen and queues no question.
    main->DeleteCurrentMap();
    EXPECT_EQ(dialogs->Texts(), QStringList{"Valitse poistettava kartta aktiiviseksi"});
}

TEST_F(Site, MapMouseTurnsPansFitsAndPutsDownPlaces) {
    TKartta& map = *main->Map;
    map.FitView();
    // The map centre as the view shows it: the centre plus the pan offset.
    const QPoint centre(map.CentreX + map.OffsetX, map.CentreY + map.OffsetY);
    // A quarter turn of the pointer around the centre turns the map a quarter turn.
    const float before = map.Angle;
    // The pointer goes from 100 px right of the centre to 100 px below it, a quarter turn. The
    // map's angle changes by the same screen-angle difference.
    QTest::mousePress(main->MapView, Qt::RightButton, {}, centre + QPoint(100, 0));
    QTest::mouseMove(main->MapView, centre + QPoint(0, 100));
    QTest::mouseRelease(main->MapView, Qt::RightButton, {}, centre + QPoint(0, 100));
    EXPECT_NEAR(std::remainder(map.Angle - before, 2 * M_PI), map.ScreenAngle({centre.x(), centre.y() + 100}) -
                                                                  map.ScreenAngle({centre.x() + 100, centre.y()}),
                1e-5);
    // std::remainder folds the change into [-π, π], so a wrap past 2π still measures as a quarter
    // turn.
    EXPECT_NEAR(std::fabs(std::remainder(map.Angle - before, 2 * M_PI)), M_PI / 2, 1e-5);
    // Shift with the right button fits and starts no turn.
    QTest::mousePress(main->MapView, Qt::RightButton, Qt::ShiftModifier, QPoint(10, 10));
    EXPECT_FALSE(map.Rotating);
    EXPECT_EQ(map.Angle, 0.f);
    QTest::mouseRelease(main->MapView, Qt::RightButton, Qt::ShiftModifier, QPoint(10, 10));
    // Panning moves the map with the pointer.
    const int x0 = map.OffsetX, y0 = map.OffsetY;
    QTest::mousePress(main->MapView, Qt::LeftButton, {}, QPoint(50, 60));
    QTest::mouseMove(main->MapView, QPoint(80, 40));
    QTest::mouseRelease(main->MapView, Qt::LeftButton, {}, QPoint(90, 45));
    // The pan follows the release point, not the last move: (90,45) minus (50,60) gives (40,-15).
    EXPECT_EQ(map.OffsetX - x0, 40);
    EXPECT_EQ(map.OffsetY - y0, -15);

    // In edit mode a click on bare map puts down and stores a place of the chosen type.
    CurrentLogin().CurrentUserWrite = 1;
    main->ToggleEditMode();
    // Choosing "Vaunu" stores tyyppi 3. The new place takes id 3, after the fixture's places 1 and
    // 2. Its x and y are the click converted by ScreenToMap.
    main->ComboBoxMuokkaa->setCurrentIndex(main->ComboBoxMuokkaa->findText("Vaunu"));
    QTest::mouseClick(main->MapView, Qt::LeftButton, {}, QPoint(300, 200));
    const TIntPoint at = map.ScreenToMap({300, 200});
    EXPECT_EQ(Rows("SELECT id,x,y,tyyppi,kartta FROM paikka WHERE id=3"),
              QStringList{QString("3|%1|%2|3|1").arg(at.x).arg(at.y)});
    EXPECT_EQ(map.Places.Count(), 2);
    // With no type chosen, the stored type is 2.
    main->ComboBoxMuokkaa->setCurrentIndex(-1);
    QTest::mouseClick(main->MapView, Qt::LeftButton, {}, QPoint(320, 210));
    EXPECT_EQ(Rows("SELECT tyyppi FROM paikka WHERE id=4"), QStringList{"2"});
}

TEST_F(Site, PlacesAreDraggedAndDeletedInEditMode) {
    TKartta& map = *main->Map;
    map.FitView();
    // The squares are placed only once the view has been still. The PlaceAt check makes sure the
    // press below lands on place 1, not on bare map.
    for (int i = 0; i < 20; ++i) map.Refresh(false); // the squares are placed once the view is still
    TPaikka* place = map.Places.Find(1);
    const QPoint square = place->Square().center();
    ASSERT_EQ(map.PlaceAt(square), place);
    CurrentLogin().CurrentUserWrite = 1;
    main->ToggleEditMode();
    QTest::mousePress(main->MapView, Qt::LeftButton, {}, square);
    QTest::mouseMove(main->MapView, square + QPoint(30, 20));
    QTest::mouseRelease(main->MapView, Qt::LeftButton, {}, square + QPoint(30, 20));
    // The expected row is worked out from where the place now shows on screen. It is not worked
    // out from the pointer's end point.
    const TIntPoint moved = map.ScreenToMap({place->ScreenCentreX(), place->ScreenCentreY()});
    EXPECT_EQ(Rows("SELECT x,y,kartta FROM paikka WHERE id=1"), QStringList{QString("%1|%2|1").arg(moved.x).arg(moved.y)});
    EXPECT_GT(moved.x, 100);

    // The pop-up menu deletes after asking.
    dialogs->answers.push_back(true);
    // This asks before deleting. The queued yes lets the delete go through, removing the place
    // from both the map and the paikka table.
    main->DeletePlaceAsked(1);
    EXPECT_EQ(dialogs->Texts().back(), "Haluatko poistaa paikan nro. 1?");
    EXPECT_EQ(map.Places.Count(), 0);
    EXPECT_EQ(Rows("SELECT count(*) FROM paikka WHERE id=1"), QStringList{"0"});
}

namespace {
// The mouse resting at a point of the map control, without a button.
void Hover(QWidget* widget, QPoint at) {
    // Both the button and the held buttons are NoButton, so the view sees a hover, not a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}
} // namespace

TEST_F(Site, InfoPanelFollowsThePlaceUnderTheMouse) {
    TKartta& map = *main->Map;
    map.FitView();
    for (int i = 0; i < 20; ++i) map.Refresh(false);
    TPaikka* place = map.Places.Find(1);
    place->Company = "Oy X";
    place->FirstName = "Maija";
    TFormInfo* info = Forms().FormInfo;
    // Visibility 0 %: resting on a place changes nothing in the panel.
    info->SetMaxOpacity(0);
    Hover(main->MapView, place->Square().center());
    EXPECT_NE(info->CurrentPanel, info->PanelTiedot);
    EXPECT_FALSE(info->isVisible());
    // ... but a started tool keeps its panel, at full opacity.
    main->ShowAreaPanel();
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->CurrentPanel, info->PanelAlueInfo);
    EXPECT_EQ(info->windowOpacity(), 1.0);
    info->HideNow();

    info->SetMaxOpacity(200);
    // The pointer first rests off any place, so the next move is an entry onto place 1.
    Hover(main->MapView, QPoint(1, 1));
    Hover(main->MapView, place->Square().center());
    EXPECT_EQ(info->CurrentPanel, info->PanelTiedot);
    EXPECT_EQ(info->LabelPaikkaID->text(), "1");
    // The label is built from the company and the name in brackets. With no surname here, it ends
    // in "Maija )".
    EXPECT_EQ(info->LabelVarausNimi->text(), "Oy X (Maija )");
    EXPECT_TRUE(info->isVisible());
    // Entering a place starts a fade-in with a delay of 50. Leaving it turns the fade direction
    // negative.
    EXPECT_EQ(info->Motion.FadeOutDelay, 50);
    EXPECT_GT(info->Motion.FadeDirection, 0); // fading in
    Hover(main->MapView, QPoint(1, 1));
    EXPECT_LT(info->Motion.FadeDirection, 0); // and out again when the mouse leaves the place
}

TEST_F(Site, ASwitchedMapShowsTheDaysStatesOnTheSameDay) {
    // Place 2 on map B gets a paid reservation running from the selected day to two days later.
    dir.Db().Execute(Statement("INSERT INTO varaukset(paikka,asiakas,pvm,loppupvm,maksettu) VALUES (2,1,") +
                     Value(SqlDate(main->SelectedDate().date())) + "," +
                     Value(SqlDate(main->SelectedDate().date().addDays(2))) + ",'True')");
    // It begins on the shown day: the load leaves the day as it is.
    Choose(1);
    ASSERT_EQ(main->Map->ImageFileName, "b.jpg");
    // The states are worked out for the day still selected when B loads.
    EXPECT_TRUE(main->Map->Places.Find(2)->Reserved);
    EXPECT_TRUE(main->Map->Places.Find(2)->Paid);
}

TEST_F(Site, MapDetailsWindowEditsTheChosenMap) {
    TFormKartanTiedot* details = Forms().FormKartanTiedot;
    details->FormShow();
    EXPECT_TRUE(details->LabelTallennettu->isHidden());
    ASSERT_EQ(details->DBLookupComboBoxKartta->count(), 2);
    // Picking a map narrows the shared map list (and so the main window's list) to it.
    details->DBLookupComboBoxKartta->setCurrentIndex(1);
    // Only the emitted RowChosen narrows the shared list, as a user's pick does; setCurrentIndex
    // alone is not relied on.
    emit details->DBLookupComboBoxKartta->RowChosen(1);
    EXPECT_EQ(main->DBLookupComboBoxKartta->count(), 1);
    EXPECT_EQ(details->DBEditNimi->text(), "B");

    details->DBEditNimi->setText("");
    details->AdvGlowButtonTallennaClick();
    // An empty name is refused, and the saved label stays hidden.
    EXPECT_EQ(dialogs->Texts().back(), "Kartan nimi ei saa olla tyhjä!");
    EXPECT_TRUE(details->LabelTallennettu->isHidden());

    details->DBEditNimi->setText("Satama \"B\"");
    details->DBEditPituuus->setText("120");
    details->DBEditLeveys->setText("80");
    details->DBEditMittakaava->setText("2,5");
    details->AdvGlowButtonTallennaClick();
    EXPECT_FALSE(details->LabelTallennettu->isHidden());
    // The scale is stored as the typed text "2,5", while ReadMapScale reads it as 2.5. The quotes
    // in the name are stored as typed.
    EXPECT_EQ(Rows("SELECT nimi,pituus,leveys,mittakaava FROM kartat WHERE id=2"), QStringList{"Satama \"B\"|120|80|2,5"});
    EXPECT_EQ(sql->ReadMapScale("b.jpg"), 2.5);

    details->DBEditMittakaava->setText("4.25");
    // Clicking Label6 also saves, and a point decimal, 4.25, is read as well.
    details->Label6Click();
    EXPECT_EQ(sql->ReadMapScale("b.jpg"), 4.25);

    // Closing lists every map again and the main window loads its map anew.
    TKartta* before = main->Map.get();
    // Closing brings back both maps in the list and builds a new TKartta for the main window.
    details->FormClose();
    EXPECT_EQ(main->DBLookupComboBoxKartta->count(), 2);
    EXPECT_NE(main->Map.get(), before);
}

TEST_F(Site, TheFirstPlaceOfAnEmptySiteIsNumberOne) {
    dir.Db().Execute(Statement("DELETE FROM paikka"));
    // With paikka emptied, the reloaded map has no places.
    main->LoadMap("a.jpg");
    ASSERT_EQ(main->Map->Places.Count(), 0);
    CurrentLogin().CurrentUserWrite = 1;
    main->ToggleEditMode();
    QTest::mouseClick(main->MapView, Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_EQ(main->Map->Places.Count(), 1);
    // The first place on an empty site gets id 1, and that id is also its name.
    EXPECT_EQ(main->Map->Places.Get(0)->Id, 1);
    EXPECT_EQ(main->Map->Places.Get(0)->PlaceName, "1");
    EXPECT_EQ(Rows("SELECT id,nimi FROM paikka"), QStringList{"1|1"});
}

TEST_F(Site, AnUnreadableMapImageLeavesThePlaceholder) {
    QFile corrupt(dir.Path() + "/maps/rikki.jpg");
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // The file has a .jpg name but holds no image that can be read.
    corrupt.write(QByteArray("\xFF\xD8\xFF\xE0 not a picture", 20));
    corrupt.close();
    dir.Db().Execute(Statement("INSERT INTO kartat(id,nimi,tiedosto) VALUES (3,'Rikki','rikki.jpg')"));
    sql->RefreshMaps();
    Choose(2);
    // The load failure is told once, the placeholder stays shown, and the update timer keeps
    // running.
    EXPECT_EQ(dialogs->Texts(), QStringList{"Kuvan latauksessa tapahtui virhe"});
    ASSERT_TRUE(main->Map);
    EXPECT_EQ(main->Map->ImageFileName, "varaaja.jpg");
    EXPECT_TRUE(main->TimerUpdate->isActive());
    // The other maps still load.
    Choose(0);
    // A later switch to a good map still loads it.
    EXPECT_EQ(main->Map->ImageFileName, "a.jpg");
}
