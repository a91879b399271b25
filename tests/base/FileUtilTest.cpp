/*
 * Tests CopyFileKeepDate. The target must end up with exactly the source's bytes and a
 * modification time within two seconds of the source's. Copying a file onto itself must keep its
 * content. A missing source, or a target in a folder that does not exist, must raise EFOpenError,
 * and a failed source must not create the target.
 */
#include "base/FileUtil.h"
#include "base/Exceptions.h"

#include "TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// Returns an empty array when the file cannot be opened, so a missing target fails the content
// check instead of the helper.
QByteArray ReadAll(const QString& name) {
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
// A failed ASSERT_TRUE here leaves only this helper, not the calling test.
void SetTime(const QString& name, const QDateTime& time) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}
} // namespace

TEST(CopyFileKeepDate, ReplacesTargetAndKeepsSourceTime) {
    TempProgramFolder dir;
    const QByteArray content = QByteArray(3 << 20, 'k') + "tail"; // larger than one copy block
    dir.Write("source.jpg", content);
    dir.Write("target.jpg", QByteArray(5 << 20, 'o')); // longer: the copy must not leave its tail
    const QDateTime sourceTime(QDate(2021, 6, 15), QTime(13, 45, 27, 600), Qt::LocalTime);
    SetTime(dir.File("source.jpg"), sourceTime);

    CopyFileKeepDate(dir.File("source.jpg"), dir.File("target.jpg"));

    EXPECT_EQ(ReadAll(dir.File("target.jpg")), content);
    const QDateTime copied = QFileInfo(dir.File("target.jpg")).lastModified();
    // A time of 13:45:27.600 comes back as 13:45:26, the even second at or below it, which is 1.6
    // seconds earlier.
    EXPECT_EQ(copied, QDateTime(QDate(2021, 6, 15), QTime(13, 45, 26), Qt::LocalTime)); // two-second steps
    EXPECT_LE(qAbs(copied.msecsTo(sourceTime)), 2000);
}

TEST(CopyFileKeepDate, OntoItselfKeepsTheContent) {
    TempProgramFolder dir;
    dir.Write("same.jpg", "picture");
    // The "./" makes the two names differ as text while they name the same file.
    CopyFileKeepDate(dir.File("same.jpg"), dir.File("./same.jpg"));
    EXPECT_EQ(ReadAll(dir.File("same.jpg")), "picture");
}

TEST(CopyFileKeepDate, UnreadableSourceOrUnwritableTargetRaises) {
    TempProgramFolder dir;
    dir.Write("source.jpg", "x");
    EXPECT_THROW(CopyFileKeepDate(dir.File("missing.jpg"), dir.File("t.jpg")), EFOpenError);
    // A source that cannot be opened leaves no target file behind.
    EXPECT_FALSE(QFileInfo::exists(dir.File("t.jpg")));
    EXPECT_THROW(CopyFileKeepDate(dir.File("source.jpg"), dir.File("no/such/folder/t.jpg")), EFOpenError);
}
