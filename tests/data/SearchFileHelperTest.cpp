#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/SearchFileHelper.h"

using data::ListFileNames;

namespace {

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(SearchFileHelperTest, ListsOnlyExactExtensionFilesAndStripsFirstOccurrence) {
    QTemporaryDir dir;
    for (const char* name : {"a.fr3", "B.FR3", "c.txt", "x.fr3y.fr3", ".hidden.fr3"}) {
        touch(dir.path() + "/" + name);
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("d.fr3"));

    EXPECT_EQ(ListFileNames(dir.path(), true, ".fr3"), (QStringList{".hidden", "a", "xy.fr3"}));
    EXPECT_EQ(ListFileNames(dir.path(), false, ".fr3"),
              (QStringList{".hidden.fr3", "a.fr3", "x.fr3y.fr3"}));
}

// Whatever order the files were made in, they come by name as an NTFS folder lists them:
// letter case ignored by upper-casing, so "_" (after the capitals) sorts after "b"; digits by
// character, not by value; Chinese names by character code.
TEST(SearchFileHelperTest, NamesComeSortedLikeAnNtfsFolder) {
    QTemporaryDir dir;
    for (const char* name : {"b.fr3", "二等分.fr3", "A_x.fr3", "Ab.fr3", "aa.fr3", "9.fr3",
                             "10.fr3", "三等分.fr3", "B.fr3"}) {
        touch(dir.path() + "/" + QString::fromUtf8(name));
    }
    EXPECT_EQ(ListFileNames(dir.path(), true, ".fr3"),
              (QStringList{"10", "9", "aa", "Ab", "A_x", "B", "b", QStringLiteral("三等分"),
                           QStringLiteral("二等分")}));
}

TEST(SearchFileHelperTest, MissingFolderGivesEmptyList) {
    EXPECT_TRUE(ListFileNames("/nonexistent/tarnex/Template", true, ".fr3").isEmpty());
}

}  // namespace
