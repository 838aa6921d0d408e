#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>

#include "data/DataPaths.h"
#include "data/IniHelper.h"

using namespace data;

namespace {

class IniHelperTest : public ::testing::Test {
protected:
    void SetUp() override { SetDataDir(dir.path()); }
    void writeFile(const QByteArray& content) {
        QFile f(ConfigPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QTemporaryDir dir;
};

TEST_F(IniHelperTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
    EXPECT_EQ(ReadConfigString("Main", "DeliveryNOPreCustom", "x"), "x");
    EXPECT_EQ(ReadConfigInteger("Main", "DeliveryListFilter", 3), 3);
    EXPECT_TRUE(ReadConfigBool("Main", "StatDeliveryNO", true));
    EXPECT_FALSE(QFile::exists(ConfigPath()));
    EXPECT_TRUE(WriteConfigInteger("Main", "StatShowStyle", 4));
    EXPECT_TRUE(QFile::exists(ConfigPath()));
    EXPECT_EQ(ReadConfigInteger("Main", "StatShowStyle", 0), 4);
}

TEST_F(IniHelperTest, ValuesRoundTrip) {
    const QString chinese = QStringLiteral("华南商贸 A,B;'\"x\"");
    EXPECT_TRUE(WriteConfigString("Main", "DeliveryNOPreCustom", chinese));
    EXPECT_EQ(ReadConfigString("Main", "DeliveryNOPreCustom", ""), chinese);
    EXPECT_TRUE(WriteConfigBool("Main", "StatDeliveryDate", false));
    EXPECT_FALSE(ReadConfigBool("Main", "StatDeliveryDate", true));
    EXPECT_TRUE(WriteConfigBool("Main", "StatDeliveryDate", true));
    EXPECT_TRUE(ReadConfigBool("Main", "StatDeliveryDate", false));
    // A value written by one reader is what the next one sees: nothing is cached.
    EXPECT_TRUE(WriteConfigString("Main", "DeliveryNOPreCustom", "B"));
    EXPECT_EQ(ReadConfigString("Main", "DeliveryNOPreCustom", ""), "B");
}

TEST_F(IniHelperTest, HandWrittenFileIsReadAsText) {
    writeFile(
        "[Main]\r\nDeliveryListFilter=x\r\nStatShowStyle= 2\r\nStatDeliveryNO=0\r\n"
        "StatCustomerName=7\r\nStatCreateRealName=yes\r\nDeliveryNOPreDate=-1\r\n"
        "DeliveryNOPreCustom=\xE9\x80\x81\r\n");
    EXPECT_EQ(ReadConfigInteger("Main", "DeliveryListFilter", 0), 0);  // a letter: default
    EXPECT_EQ(ReadConfigInteger("Main", "StatShowStyle", 0), 2);
    EXPECT_FALSE(ReadConfigBool("Main", "StatDeliveryNO", true));
    EXPECT_TRUE(ReadConfigBool("Main", "StatCustomerName", false));
    EXPECT_TRUE(ReadConfigBool("Main", "StatCreateRealName", true));  // not a number: default
    EXPECT_EQ(ReadConfigString("Main", "DeliveryNOPreDate", ""), "-1");
    EXPECT_EQ(ReadConfigString("Main", "DeliveryNOPreCustom", ""), QStringLiteral("送"));
}

TEST_F(IniHelperTest, UnwritableLocationGivesFailureValues) {
    const QString path = dir.path() + "/missing-folder/Config.ini";
    EXPECT_FALSE(WriteConfigString("Main", "K", "v", path));
    EXPECT_FALSE(WriteConfigInteger("Main", "K", 1, path));
    EXPECT_FALSE(WriteConfigBool("Main", "K", true, path));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Config.ini.d"));
    const QString folderAsFile = dir.path() + "/Config.ini.d";
    EXPECT_EQ(ReadConfigString("Main", "K", "default", folderAsFile), "");
    EXPECT_EQ(ReadConfigInteger("Main", "K", 5, folderAsFile), -1);
    EXPECT_FALSE(ReadConfigBool("Main", "K", true, folderAsFile));
}

// Files as people write them by hand: what a read finds, and the whole file after one
// write. Only the written line changes; comments, order, letter case of the names and line
// endings stay.
TEST_F(IniHelperTest, HandWrittenFilesReadAndChangeOnlyTheirLine) {
    const struct {
        const char* before;
        const char* key;    // in [Main]; read before the write
        const char* found;  // nullptr: missing
        const char* write;  // value written to `key`
        const char* after;
    } cases[] = {
        // Comments, key order and CRLF line endings survive; the key keeps its spelling.
        {"; settings\r\n[main]\r\nzeta=1\r\ndeliverylistfilter = 2\r\nalpha=3\r\n",
         "DeliveryListFilter", "2", "3",
         "; settings\r\n[main]\r\nzeta=1\r\ndeliverylistfilter = 3\r\nalpha=3\r\n"},
        // Values are literal: ';', '\', quotes and '#' are part of them.
        {"[Main]\nBackupFolder=D:\\备份;旧 #1 \"x\"\n", "BackupFolder", "D:\\备份;旧 #1 \"x\"",
         "E:\\新;\\", "[Main]\nBackupFolder=E:\\新;\\\n"},
        // A line without '=' is ignored, not a failure, and stays.
        {"[Main]\nthis is not a setting\nDeliveryNOBeginNum=0007\n", "DeliveryNOBeginNum", "0007",
         "0008", "[Main]\nthis is not a setting\nDeliveryNOBeginNum=0008\n"},
        // A missing key goes after the last line of its section, before the blank line.
        {"[Main]\nA=1\n\n[postgresql]\nHost=x\n", "StatShowStyle", nullptr, "2",
         "[Main]\nA=1\nStatShowStyle=2\n\n[postgresql]\nHost=x\n"},
        // A missing section goes at the end; a last line without a break gets one.
        {"[postgresql]\nHost=x", "StatShowStyle", nullptr, "2",
         "[postgresql]\nHost=x\n\n[Main]\nStatShowStyle=2\n"},
        // The first of two equal keys counts; a commented key is not a key.
        {"[Main]\n;K=0\nK=1\nk=2\n", "K", "1", "5", "[Main]\n;K=0\nK=5\nk=2\n"},
        // A key of the same name in another section is left alone.
        {"[Other]\nK=9\n[Main]\nK=1\n", "k", "1", "2", "[Other]\nK=9\n[Main]\nK=2\n"},
        // Blanks around the value are dropped on reading, kept on the line when writing.
        {"[Main]\nK =  a b  \n", "K", "a b", "c", "[Main]\nK =  c\n"},
        // A UTF-8 byte-order mark stays.
        {"\xEF\xBB\xBF[Main]\nK=1\n", "K", "1", "2", "\xEF\xBB\xBF[Main]\nK=2\n"},
    };
    // The counter of a stored note is written without a sync of its own: the same text.
    for (const ConfigWrite mode : {ConfigWrite::Synced, ConfigWrite::Unsynced}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.before);
            writeFile(c.before);
            const QString key = QString::fromUtf8(c.key);
            const QString missing = QStringLiteral("<missing>");
            EXPECT_EQ(ReadConfigString("Main", key, missing),
                      c.found ? QString::fromUtf8(c.found) : missing);
            ASSERT_TRUE(
                WriteConfigString("Main", key, QString::fromUtf8(c.write), kConfigFile, mode));
            EXPECT_EQ(ReadConfigString("Main", key, missing), QString::fromUtf8(c.write));
            QFile f(ConfigPath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(f.readAll()), QString::fromUtf8(c.after));
            EXPECT_EQ(QFileInfo(ConfigPath()).permissions() &
                          (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                      QFileDevice::Permissions());
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList({"Config.ini.??????"}, QDir::Files), QStringList{});
}

TEST_F(IniHelperTest, ValuesThatWouldBreakTheFileAreRefused) {
    writeFile("[Main]\nK=1\n");
    EXPECT_FALSE(WriteConfigString("Main", "K", "a\nb"));
    EXPECT_FALSE(WriteConfigString("Main", "A=B", "x"));
    EXPECT_FALSE(WriteConfigString("Ma]in", "K", "x"));
    EXPECT_EQ(ReadConfigString("Main", "K", ""), "1");
}

// A crash may leave temporary files of a write and (from older versions) an empty lock
// file; the next write neither waits for them nor leaves its own behind.
TEST_F(IniHelperTest, WritesAreAtomicAndCleanUpAfterACrash) {
    writeFile("[Main]\nK=1\n");
    QFile lock(ConfigPath() + ".lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    QFile leftover(ConfigPath() + ".Ab12Cd");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("[Main]\nK=half");
    leftover.flush();
    leftover.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                         QFileDevice::FileModificationTime);
    leftover.close();
    ASSERT_TRUE(WriteConfigInteger("Main", "K", 2));
    EXPECT_EQ(ReadConfigInteger("Main", "K", 0), 2);
    EXPECT_EQ(QDir(dir.path()).entryList({"Config.ini.??????"}, QDir::Files), QStringList{});
    // Writing the value that is already there leaves the file untouched.
    const QDateTime written = QFileInfo(ConfigPath()).lastModified();
    QFile::setPermissions(ConfigPath(), QFileDevice::ReadOwner);
    EXPECT_TRUE(WriteConfigInteger("Main", "K", 2) || ::getuid() == 0);
    EXPECT_EQ(QFileInfo(ConfigPath()).lastModified(), written);
}

// The counter is written without a disk sync: a value of the same length is rewritten in place
// (the same file, made owner-only like a replaced one), any other replaces the file.
TEST_F(IniHelperTest, AnUnsyncedValueOfTheSameLengthIsRewrittenInPlace) {
    writeFile("; kept\n[Main]\nDeliveryNOBeginNum=0009\n");
    QFile::setPermissions(ConfigPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const auto inode = [] {
        struct stat st {};
        ::stat(QFile::encodeName(ConfigPath()).constData(), &st);
        return st.st_ino;
    };
    const ino_t first = inode();
    ASSERT_TRUE(WriteConfigString("Main", "DeliveryNOBeginNum", "0010", kConfigFile,
                                  ConfigWrite::Unsynced));
    EXPECT_EQ(inode(), first);
    EXPECT_EQ(ReadConfigString("Main", "DeliveryNOBeginNum", ""), "0010");
    EXPECT_EQ(
        QFileInfo(ConfigPath()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
        QFileDevice::Permissions());
    ASSERT_TRUE(WriteConfigString("Main", "DeliveryNOBeginNum", "10000", kConfigFile,
                                  ConfigWrite::Unsynced));
    EXPECT_NE(inode(), first);
    QFile f(ConfigPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "; kept\n[Main]\nDeliveryNOBeginNum=10000\n");
}

// Another instance rewrites a long value in place over and over: every read sees one whole
// value, never the start of one and the end of the other.
TEST_F(IniHelperTest, AReaderNeverSeesPartOfAnInPlaceWrite) {
    const QString a(3000, QChar('a')), b(3000, QChar('b'));
    ASSERT_TRUE(WriteConfigString("Main", "K", a));
    const pid_t child = ::fork();
    if (child == 0) {
        for (int i = 0;; ++i)
            WriteConfigString("Main", "K", i % 2 ? a : b, kConfigFile, ConfigWrite::Unsynced);
    }
    int torn = 0;
    for (int i = 0; i < 3000; ++i) {
        const QString v = ReadConfigString("Main", "K", "");
        if (v != a && v != b) ++torn;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(torn, 0);
}

TEST_F(IniHelperTest, NewFileIsForItsOwnerOnly) {
    ASSERT_TRUE(WriteConfigString("postgresql", "Password", "ABCD"));
    EXPECT_TRUE(QFile::permissions(ConfigPath()) & QFileDevice::WriteOwner);
    EXPECT_EQ(
        QFileInfo(ConfigPath()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                 QFileDevice::WriteGroup | QFileDevice::WriteOther),
        QFileDevice::Permissions());
}

TEST_F(IniHelperTest, ConfigFileCheckSaysWhatIsWrong) {
    EXPECT_TRUE(CheckConfigFile(ConfigPath()).ok());  // missing: created on the first write
    writeFile("[Main]\nthis line has no equals sign\n");
    EXPECT_TRUE(CheckConfigFile(ConfigPath()).ok());
    writeFile(QByteArray("\x01\x02\x00garbage", 10));
    EXPECT_TRUE(CheckConfigFile(ConfigPath()).error().contains(QStringLiteral("格式错误")));
    QFile::remove(ConfigPath());
    ASSERT_TRUE(QDir(dir.path()).mkdir("Config.ini"));
    EXPECT_TRUE(CheckConfigFile(ConfigPath()).error().contains(QStringLiteral("文件夹")));
}

}  // namespace
