/*
 * Tests the installer helpers. MoveDirContents moves an update folder's contents over the install
 * folder except listed names. IsDirEmpty checks emptiness, and IsNameInList compares names without
 * case.
 */
#include "fakes/TestFiles.h"
#include "update/UpdateInstaller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A failed ASSERT here returns from this helper only, not from the calling test.
void Write(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(WriteTestFile(path, bytes)) << path.toStdString();
}
}

TEST(UpdateInstaller, MovesFilesAndNestedDirectoriesOverTheTargetButTheExcluded)
{
    QTemporaryDir dir;
    const QString from = dir.path() + "/Updates";
    const QString to = dir.path() + "/bin";
    Write(from + "/peerglow", "new program");
    Write(from + "/.hidden", "hidden");
    Write(from + "/audio/online.mp3", "new sound");
    Write(from + "/a/b/c/deep.txt", "deep");
    Write(from + "/Keep.TXT", "excluded");
    Write(to + "/peerglow", "old program");
    Write(to + "/audio/offline.mp3", "untouched");
    QDir().mkpath(from + "/empty");

    // The exclusion "keep.txt" must match "Keep.TXT" regardless of case.
    MoveDirContents(from, to, {"keep.txt"});

    EXPECT_EQ(ReadTestFile(to + "/peerglow"), "new program");
    EXPECT_EQ(ReadTestFile(to + "/.hidden"), "hidden");
    EXPECT_EQ(ReadTestFile(to + "/audio/online.mp3"), "new sound");
    // A target file the update does not bring stays as it was.
    EXPECT_EQ(ReadTestFile(to + "/audio/offline.mp3"), "untouched");
    EXPECT_EQ(ReadTestFile(to + "/a/b/c/deep.txt"), "deep");
    // Empty directories, hidden files and deep subfolders all move.
    EXPECT_TRUE(QFileInfo(to + "/empty").isDir());
    EXPECT_FALSE(QFile::exists(to + "/Keep.TXT"));
    // Only the excluded file remains in the source folder.
    EXPECT_EQ(QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({"Keep.TXT"}));
    // No leftover ".part" files may remain at the target's top level.
    EXPECT_TRUE(QDir(to).entryList({"*.part"}, QDir::Files).isEmpty());
}

TEST(UpdateInstaller, DirectoryEmptiness)
{
    QTemporaryDir dir;
    EXPECT_TRUE(IsDirEmpty(dir.path()));
    // A missing directory counts as empty.
    EXPECT_TRUE(IsDirEmpty(dir.path() + "/missing"));
    QDir().mkpath(dir.path() + "/only/an/empty/directory");
    // A directory holding only empty subdirectories is not empty.
    EXPECT_FALSE(IsDirEmpty(dir.path()));
    EXPECT_TRUE(IsDirEmpty(dir.path() + "/only/an/empty/directory"));
    Write(dir.path() + "/hidden/.file", "");
    // A hidden file makes its directory non-empty.
    EXPECT_FALSE(IsDirEmpty(dir.path() + "/hidden"));
}

TEST(UpdateInstaller, NamesCompareWithoutCase)
{
    EXPECT_TRUE(IsNameInList("Peerglow.EXE", {"a", "peerglow.exe"}));
    // Case folding also works for Cyrillic.
    EXPECT_TRUE(IsNameInList("Звуки", {"ЗВУКИ"}));
    // Whole names only: a prefix of a listed name does not match.
    EXPECT_FALSE(IsNameInList("peerglow", {"peerglow.exe"}));
    EXPECT_FALSE(IsNameInList("x", {}));
}
