// A message box belongs to the window the user works in, also when it comes right after a file
// dialog of that window closed and the desktop has not yet given the window its focus back.
#include "ui/controls/Messages.h"

#include "ScriptedDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Messages, ABoxRightAfterAFileDialogBelongsToTheDialogsWindowNotTheMainWindow) {
    ScopedDialogs dialogs;
    QWidget main, management;
    main.setObjectName("main");
    management.setObjectName("management");
    SetMessageOwner(&main);
    main.show();
    management.show();
    management.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&management));
    // The file dialog's Enter key saves; the program then says where.
    QTemporaryDir dir;
    const QString file = dir.filePath("asiakas-8.zip");
    QTimer::singleShot(300, [] {
        if (QWidget* d = QApplication::activeModalWidget()) QTest::keyClick(d, Qt::Key_Return);
    });
    EXPECT_EQ(QFileDialog::getSaveFileName(&management, "Vie", file, "Zip (*.zip)", nullptr,
                                           QFileDialog::DontUseNativeDialog),
              file);
    ShowMessage("Tallennettu");
    ASSERT_EQ(dialogs->records.size(), 1u);
    EXPECT_EQ(dialogs->records[0].owner, "management");
    SetMessageOwner(nullptr);
}
