// A started Tontora: the windows created in their order, the main window shown (its first show
// logs in a writer and loads the first map), two maps whose images exist, two space types and a
// place on each map.
#pragma once

#include "app/Forms.h"
#include "app/Main.h"
#include "data/booking/FormSQL.h"
#include "data/booking/LoginForm.h"
#include "data/booking/LoginRecord.h"
#include "map/image/RotImageWidget.h"
#include "map/model/Kartta.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/info/FormInfo.h"

#include "DatabaseFixture.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "UserInput.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

inline void WriteJpeg(const QString& path, int w, int h, QColor colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(img.save(path, "JPG"));
}

// How many times the error window was shown.
inline int ErrorWindows(const ScriptedDialogs& dialogs) {
    int n = 0;
    for (const DialogRecord& r : dialogs.records)
        n += r.kind == DialogRecord::Window && r.text == "FormVirhe";
    return n;
}

struct Site : ::testing::Test {
    TestProgramFolder dir;
    ScopedDialogs dialogs;
    Tmain* main = nullptr;
    TFormSQL* sql = nullptr;

    // The site in the embedded database, or on the test's database server.
    explicit Site(DbMode mode = DbMode::Embedded) : dir("[Kieli]\nPaakieli=11\nAlikieli=1\n", mode) {
        CurrentLogin() = TLoginRecord();
        dir.Write("paikat.ini",
                  "[Asetukset]\nVarattu=255,0,0\nVapaa=0,255,0\nMaksettu=0,0,255\nMaksamaton=1,2,3\n"
                  "Valittu=10,20,30\nAlue=40,50,60\nReuna=70,80,90\nKoko=10\nNayta=0\n");
        WriteJpeg(dir.Path() + "/maps/a.jpg", 400, 300, Qt::red);
        WriteJpeg(dir.Path() + "/maps/b.jpg", 300, 200, Qt::blue);
        TConnection& db = dir.Db();
        db.Execute(Statement("INSERT INTO kartat(id,nimi,tiedosto) VALUES (1,'A','a.jpg'),(2,'B','b.jpg')"));
        db.Execute(Statement(
            "INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (2,'Teltta','','',1),(3,'Vaunu','','',2)"));
        db.Execute(Statement(
            "INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (1,'1',100,100,2,1),(2,'2',50,50,2,2)"));
        CreateForms();
        main = Forms().main;
        sql = Forms().FormSQL;
        Forms().FormInfo->SetMotion(0, 20, 2, 0, 50); // no fading in tests
        dialogs->answers.push_back(ScriptedDialogs::WindowScript([](QWidget*) {
            Forms().LoginForm->EditPasswd->setText("salainen");
            User::Click(Forms().LoginForm->ButtonKirjaudu);
            return 0;
        }));
        main->resize(800, 600);
        main->show();
        // The first show runs from the event loop, as it does in the program.
        EXPECT_TRUE(QTest::qWaitFor([this] { return main->TimerUpdate->isActive(); }, 30000));
        Forms().FormInfo->SetMaxOpacity(0);
        dialogs->records.clear();
    }
    ~Site() override { DestroyForms(); }

    // The map chosen from the map combo's list with the mouse.
    void Choose(int row) { User::Choose(main->DBLookupComboBoxKartta, row); }

    // The date typed section by section: a double click selects the day's digits; after a
    // section's digits the separator goes on to the next one, unless the field has moved on itself.
    // Typed into the picker's sections, then Enter (left out where Enter would press a window's button).
    void TypeDate(QDateEdit* picker, const QDate& date, bool enter = true) {
        User::DoubleClick(picker, QPoint(6, picker->height() / 2));
        const QString parts[] = {QString::number(date.day()), QString::number(date.month()),
                                 QString::number(date.year())};
        for (int i = 0; i < 3; ++i) {
            const auto section = picker->currentSection();
            User::Type(picker, parts[i]);
            if (i < 2 && picker->currentSection() == section) User::Type(picker, ".");
        }
        if (enter) User::Key(picker, Qt::Key_Return);
        ASSERT_EQ(picker->date(), date);
    }
    void Retype(QWidget* edit, const QString& text) {
        User::Click(edit);
        User::Key(edit, Qt::Key_A, Qt::ControlModifier);
        User::Type(edit, text);
    }
    // A list's column as shown; a row chosen by a click.
    static QStringList Column(QTreeWidget* list, int column) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(column);
        return out;
    }
    static void ClickRow(QTreeWidget* list, int row) {
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        User::Click(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // An item of the menu of a booked place's reservation on the map, chosen with the mouse.
    void ChooseFromReservationMenu(int placeId, const char* item) {
        // The squares where the last day's states put them (the map places them as it refreshes).
        for (int i = 0; i < 20; ++i)
            main->Map->Refresh(false);
        const QPoint square = main->Map->Places.Find(placeId)->Square().center();
        User::Press(main->MapView, square, Qt::RightButton);
        ASSERT_TRUE(main->PopupMenuVaraus->isVisible());
        User::Release(main->MapView, square, Qt::RightButton);
        QAction* action = main->PopupMenuVaraus->findChild<QAction*>(item);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        User::Click(main->PopupMenuVaraus, Qt::LeftButton, {}, main->PopupMenuVaraus->actionGeometry(action).center());
    }
    QStringList Rows(const char* text) { return Rows(QString::fromUtf8(text)); }
    QStringList Rows(const QString& text) {
        QStringList out;
        for (const auto& row : dir.Db().Execute(Statement(text)).rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << v.toString();
            out << cells.join(u'|');
        }
        return out;
    }
};
