/*
 * Checks that office::ReadFirstSheet refuses each kind of broken or unsupported workbook with a
 * single error that contains both the file's name and a specific reason, and that a set cancel
 * flag stops a read. Each case builds its file in a temporary folder through its own make
 * function. A shared loop then reads the file with the case's options and checks the error text.
 * Most cases start from the valid minimal package of the fixtures helpers and then cut it, damage
 * its bytes, replace one part, or wrap it differently.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QFile>
#include <QTemporaryDir>

#include "WorkbookFixtures.h"
#include "office/Sheet.h"
#include "support/TestSupport.h"

namespace {

// Sheet data for a package whose only cell, A1, holds an inline string. Several cases start from
// the package this makes and then break one part of it.
QByteArray goodSheetData() {
    return "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>标题</t></is></c></row>";
}

// Returns a copy of parts in which the first part called name has the given content, keeping
// package order. A name that is not present is appended at the end. parts is taken by value, so
// the caller's list is unchanged.
QList<QPair<QString, QByteArray>> withPart(QList<QPair<QString, QByteArray>> parts,
                                           const QString& name, const QByteArray& content) {
    for (auto& p : parts) {
        if (p.first == name) {
            p.second = content;
            return parts;
        }
    }
    parts.append({name, content});
    return parts;
}

// Every bad file gives one message that names the file and says what is wrong.
TEST(SheetReaderBadFiles, OneClearMessageEach) {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.xlsx");
    ASSERT_TRUE(fixtures::WriteZip(good, fixtures::MinimalPackage(goodSheetData())));
    // The complete bytes of a valid package, which the truncated case cuts in half.
    const QByteArray goodBytes = fixtures::ReadFile(good);
    // 3 << 20 is 3 MiB of one repeated byte. It compresses to very little inside the zip but
    // unpacks to three times the 1 << 20 limit set on the options below, and only the bomb case
    // passes those options.
    const QByteArray bomb(3 << 20, 'x');  // unpacks past the test's 1 MiB limit
    office::SheetOptions small;
    small.limits.maxPartBytes = 1 << 20;

    // 40000 characters, more than the 32767 per cell that the longcell case expects to be refused.
    const QString longCell = QString(40000, QChar(u'长'));
    struct Case {
        const char* file;
        std::function<bool(const QString&)> make;
        const char* expected;
        // Every case except bomb keeps the default options.
        office::SheetOptions options = {};
    };
    const Case cases[] = {
        {"missing.xlsx", [](const QString&) { return true; }, "文件不存在"},
        {"empty.xlsx", [](const QString& p) { return fixtures::WriteFile(p, {}); }, "文件是空的"},
        {"notes.xls",
         [](const QString& p) { return fixtures::WriteFile(p, "助记码,客户名称\nA,B\n"); },
         "不是 Excel 工作簿"},
        {"truncated.xlsx",
         [&](const QString& p) {
             return fixtures::WriteFile(p, goodBytes.left(goodBytes.size() / 2));
         },
         "压缩包不完整或已损坏"},
        {"corrupt.xlsx",
         [&](const QString& p) {
             // Flip bytes inside the compressed sheet: the checksum no longer matches.
             const QString tmp = p + ".tmp";
             // The sheet part is padded with 2000 bytes, so its compressed data is long enough to
             // hold the bytes flipped below.
             fixtures::WriteZip(
                 tmp, withPart(fixtures::MinimalPackage(goodSheetData()),
                               "xl/worksheets/sheet1.xml", QByteArray(2000, 'a') + "<worksheet/>"));
             QByteArray b = fixtures::ReadFile(tmp);
             // The first match of the entry name is in the entry's local header, which comes
             // before its compressed data, so the offset counts forward from there into the entry.
             const int at = b.indexOf("xl/worksheets/sheet1.xml") + 40;
             // A nonzero XOR changes every one of the six bytes.
             for (int i = 0; i < 6; ++i) b[at + i] = char(b[at + i] ^ 0x55);
             return fixtures::WriteFile(p, b);
         },
         "已损坏"},
        {"other.xlsx",
         [](const QString& p) {
             // A valid zip that holds no workbook part.
             return fixtures::WriteZip(p, {{"word/document.xml", "<document/>"}});
         },
         "不是 Excel 工作簿"},
        {"malformed.xlsx",
         [](const QString& p) {
             // The <v> element is never closed, so the sheet part is not well-formed XML.
             return fixtures::WriteZip(
                 p, fixtures::MinimalPackage("<row r=\"1\"><c r=\"A1\"><v>1</c>"));
         },
         "xl/worksheets/sheet1.xml 不是有效的 XML"},
        {"nosheets.xlsx",
         [](const QString& p) {
             // The workbook's sheet list is empty.
             return fixtures::WriteZip(
                 p, withPart(fixtures::MinimalPackage(goodSheetData()), "xl/workbook.xml",
                             "<workbook><sheets/></workbook>"));
         },
         "没有工作表"},
        {"bomb.xlsx",
         [&](const QString& p) {
             return fixtures::WriteZip(p, withPart(fixtures::MinimalPackage(goodSheetData()),
                                                   "xl/worksheets/sheet1.xml", bomb));
         },
         "解压后超过 1 MB", small},
        {"longcell.xlsx",
         [&](const QString& p) {
             return fixtures::WriteZip(
                 p, fixtures::MinimalPackage("<row r=\"2\"><c r=\"C2\" t=\"inlineStr\"><is><t>" +
                                             longCell.toUtf8() + "</t></is></c></row>"));
         },
         "单元格 C2的内容超过 32767 个字符"},
        {"badindex.xlsx",
         [](const QString& p) {
             // The cell refers to shared string 5, but the table holds only one entry, index 0.
             return fixtures::WriteZip(
                 p, fixtures::MinimalPackage("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>",
                                             "<si><t>only</t></si>"));
         },
         "引用的共享字符串不存在"},
        {"encrypted.xlsx",
         [](const QString& p) {
             // What Excel saves with a password: a compound file holding the encrypted
             // package instead of a zip.
             QByteArray b = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0');
             const QString name = QStringLiteral("EncryptedPackage");
             // The stream name is appended as raw UTF-16 code units, name.size() * 2 bytes, after
             // the 512 bytes of signature and padding.
             b += QByteArray(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
             b += QByteArray(4096, '\x11');
             return fixtures::WriteFile(p, b);
         },
         "工作簿已加密"},
        {"zipcrypto.xlsx",
         [&](const QString& p) {
             // A valid package is written first. It is then reopened with libzip to put AES-256
             // encryption on its workbook part, and the change reaches the disk only when
             // zip_close succeeds.
             if (!fixtures::WriteZip(p, fixtures::MinimalPackage(goodSheetData()))) return false;
             int error = 0;
             zip_t* z = zip_open(QFile::encodeName(p).constData(), 0, &error);
             const zip_int64_t i = zip_name_locate(z, "xl/workbook.xml", 0);
             zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_AES_256, "secret");
             return zip_close(z) == 0;
         },
         "工作簿已加密"},
        {"broken.xls",
         [](const QString& p) {
             // Only the first 1536 bytes of the committed .xls fixture are kept.
             QByteArray b = fixtures::ReadFile(fixtures::FixtureDir() + "/cells.xls");
             return fixtures::WriteFile(p, b.left(1536));
         },
         "无法读取"},
    };
    // An ASSERT ends the whole test at the first case whose file can't be made or that reads
    // successfully. The EXPECTs let the remaining cases still run after a message mismatch.
    for (const Case& c : cases) {
        const QString p = dir.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(c.make(p)) << c.file;
        const auto sheet = office::ReadFirstSheet(p, c.options);
        ASSERT_FALSE(sheet.ok()) << c.file;
        EXPECT_TRUE(sheet.error().contains(QString::fromLatin1(c.file)))
            << sheet.error().toStdString();
        EXPECT_TRUE(sheet.error().contains(QString::fromUtf8(c.expected)))
            << c.file << ": " << sheet.error().toStdString();
    }
}

// A cancel flag that is already true before the read starts must end the read with exactly
// CancelledText(), and no sheet is returned.
TEST(SheetReaderBadFiles, CancelStopsARead) {
    QTemporaryDir dir;
    QByteArray rows;
    // 5000 rows without r attributes, each with one cell holding its row number.
    for (int r = 1; r <= 5000; ++r)
        rows += "<row><c><v>" + QByteArray::number(r) + "</v></c></row>";
    const QString p = dir.filePath("many.xlsx");
    ASSERT_TRUE(fixtures::WriteZip(p, fixtures::MinimalPackage(rows)));
    std::atomic<bool> cancel = true;
    office::SheetOptions options;
    options.cancel = &cancel;
    const auto sheet = office::ReadFirstSheet(p, options);
    ASSERT_FALSE(sheet.ok());
    EXPECT_EQ(sheet.error(), office::CancelledText());
}

}  // namespace
