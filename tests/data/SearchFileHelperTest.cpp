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

    QStringList stripped = ListFileNames(dir.path(), true, ".fr3");
    stripped.sort();
    EXPECT_EQ(stripped, (QStringList{".hidden", "a", "xy.fr3"}));

    QStringList full = ListFileNames(dir.path(), false, ".fr3");
    full.sort();
    EXPECT_EQ(full, (QStringList{".hidden.fr3", "a.fr3", "x.fr3y.fr3"}));
}

TEST(SearchFileHelperTest, MissingFolderGivesEmptyList) {
    EXPECT_TRUE(ListFileNames("/nonexistent/tarnex/Template", true, ".fr3").isEmpty());
}

}  // namespace
