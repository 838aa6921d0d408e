#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

TEST_F(IniHelperTest, WellFormedCheck) {
    const struct {
        QByteArray content;
        bool ok;
    } cases[] = {
        {"", true},
        {"[Main]\nDeliveryNOBeginNum=0001\n; comment\n\n# other\n[postgresql]\nHost=\n", true},
        {"[Main]\nthis is not a setting\n", false},
        {"\x01\x02\x00garbage", false},
        {"=value\n", false},
    };
    for (const auto& c : cases) {
        writeFile(c.content);
        EXPECT_EQ(IsWellFormedIni(ConfigPath()), c.ok) << c.content.toStdString();
    }
}

}  // namespace
