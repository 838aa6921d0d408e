/*
 * Checks office::XlsxWriter by writing files and reading their parts back. It covers cell values
 * and types, the bold header and two-decimal number styles, the frozen first row, column widths,
 * and that the target is replaced only by a finished export. A cancelled, abandoned or failing
 * export must leave any existing file as it was and no extra file in the folder. ReadCellStyles
 * and testsupport::ReadSheetCells turn the written package into data for the checks.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "XlsxWriterTestReader.h"
#include "office/XlsxWriter.h"

namespace {

// A gtest-style PrintTo for QString that writes the text in quotes as UTF-8.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The two style properties the tests check, for one entry of cellXfs.
struct CellStyle {
    bool bold = false;
    QString numberFormat;  // empty for the general format
};

// The cell formats of xl/styles.xml, by index.
QList<CellStyle> ReadCellStyles(const QString& path) {
    // One pass over styles.xml: each numFmt fills the custom format table, and each font inside
    // fonts adds one flag that a following <b> sets. Each xf inside cellXfs becomes one CellStyle,
    // so list indices match a cell's s attribute.
    QXmlStreamReader xml(testsupport::ReadZipPart(path, "xl/styles.xml"));
    QHash<int, QString> formats;
    QList<bool> fontBold;
    QList<CellStyle> styles;
    bool inFonts = false, inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        if (xml.isStartElement()) {
            if (name == QLatin1String("numFmt")) {
                formats.insert(xml.attributes().value("numFmtId").toInt(),
                               xml.attributes().value("formatCode").toString());
            } else if (name == QLatin1String("fonts")) {
                inFonts = true;
            } else if (name == QLatin1String("font") && inFonts) {
                fontBold << false;
            } else if (name == QLatin1String("b") && inFonts) {
                // A <b> belongs to the font opened most recently.
                fontBold.last() = true;
            } else if (name == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (name == QLatin1String("xf") && inCellXfs) {
                CellStyle s;
                // value() gives false for a fontId past the end of the list.
                s.bold = fontBold.value(xml.attributes().value("fontId").toInt());
                const int fmt = xml.attributes().value("numFmtId").toInt();
                // Built-in format 2 is 0.00 and appears in no numFmt, so it is named here. Any
                // other id missing from the table gives an empty string, as the general format 0
                // does.
                s.numberFormat = fmt == 2 ? QStringLiteral("0.00") : formats.value(fmt);
                styles << s;
            }
        } else if (xml.isEndElement()) {
            // These flags limit font and xf handling to their own sections, because xf elements
            // also appear in cellStyleXfs.
            if (name == QLatin1String("fonts")) inFonts = false;
            if (name == QLatin1String("cellXfs")) inCellXfs = false;
        }
    }
    return styles;
}

QString ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // An ASSERT in a void helper ends only this helper, not the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class XlsxWriterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    // Everything in the folder: a failed or cancelled export leaves no temporary file.
    QStringList files() const {
        // Hidden is included so that a leftover dot file would also be listed.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(XlsxWriterTest, HeaderBoldAndFrozenNumbersWithTwoDecimalsTextsAndWidths) {
    const QString file = path(QStringLiteral("销量统计.xlsx"));
    office::XlsxWriter writer(file);
    ASSERT_TRUE(writer.isOpen());
    // Widths are given in pixels and end up in the sheet's col elements.
    writer.setColumnWidthPixels(0, 60);
    writer.setColumnWidthPixels(1, 250);
    writer.writeHeader(
        {QStringLiteral("序号"), QStringLiteral("产品名称"), QStringLiteral("金额")});
    writer.writeText(1, 0, QStringLiteral("1"));
    writer.writeText(1, 1, QStringLiteral("O'Brien 螺丝 <M6>"));
    writer.writeNumber(1, 2, 1234.5);
    writer.writeText(2, 0, QStringLiteral("2"));
    writer.writeNumber(2, 2, -0.01);
    ASSERT_TRUE(writer.finish()) << writer.error().toStdString();
    // Only the target file remains after finish.
    EXPECT_EQ(files(), QStringList{QStringLiteral("销量统计.xlsx")});

    const auto cells = testsupport::ReadSheetCells(file);
    const QList<CellStyle> styles = ReadCellStyles(file);
    EXPECT_EQ(cells.value("A1").value, QStringLiteral("序号"));
    EXPECT_EQ(cells.value("C1").value, QStringLiteral("金额"));
    EXPECT_TRUE(styles.value(cells.value("A1").style).bold);
    EXPECT_EQ(cells.value("B2").value, QStringLiteral("O'Brien 螺丝 <M6>"));
    EXPECT_FALSE(styles.value(cells.value("B2").style).bold);
    // Numbers are numeric cells (no t attribute) in the two-decimal format.
    EXPECT_EQ(cells.value("C2").type, QString());
    EXPECT_EQ(cells.value("C2").value.toDouble(), 1234.5);
    EXPECT_EQ(styles.value(cells.value("C2").style).numberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(cells.value("C3").value.toDouble(), -0.01);
    EXPECT_FALSE(cells.contains("B3"));  // nothing written there

    const QString sheet =
        QString::fromUtf8(testsupport::ReadZipPart(file, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("ySplit=\"1\""))) << sheet.left(600).toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("state=\"frozen\"")));
    // 250 px is a wide column, 60 px a narrow one: the widths follow the grid.
    QXmlStreamReader xml(sheet);
    QList<double> widths;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("col"))
            widths << xml.attributes().value("width").toDouble();
    }
    ASSERT_EQ(widths.size(), 2);
    // 250 / 60 is about 4.2, so a ratio above 3.5 shows the stored widths keep roughly the
    // proportion of the pixel widths.
    EXPECT_GT(widths[1], widths[0] * 3.5);
}

TEST_F(XlsxWriterTest, ReplacesAnExistingFileOnlyWhenComplete) {
    const QString file = path("out.xlsx");
    WriteFile(file, "old content");
    {
        office::XlsxWriter writer(file);
        writer.writeHeader({"A"});
        writer.writeNumber(1, 0, 1);
        // The target keeps its old bytes while cells are being written.
        EXPECT_EQ(ReadFile(file), QStringLiteral("old content"));  // untouched while writing
        writer.cancel();
    }
    EXPECT_EQ(ReadFile(file), QStringLiteral("old content"));
    EXPECT_EQ(files(), QStringList{"out.xlsx"});
    {
        office::XlsxWriter writer(file);
        writer.writeHeader({"A"});
        // Destroyed without finish(): as if the program stopped the export.
    }
    EXPECT_EQ(ReadFile(file), QStringLiteral("old content"));
    EXPECT_EQ(files(), QStringList{"out.xlsx"});

    // Only this third writer finishes, so only it replaces the old content.
    office::XlsxWriter writer(file);
    writer.writeHeader({"A"});
    writer.writeNumber(1, 0, 2.5);
    ASSERT_TRUE(writer.finish());
    EXPECT_EQ(testsupport::ReadSheetCells(file).value("A2").value.toDouble(), 2.5);
    EXPECT_EQ(files(), QStringList{"out.xlsx"});
}

TEST_F(XlsxWriterTest, TargetsThatCannotBeWrittenFailWithAReasonAndLeaveNothing) {
    const QString readOnly = path("readonly.xlsx");
    WriteFile(readOnly, "keep me");
    // Owner read only, with no write bit.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadUser);
    const QString lockedDir = path("locked");
    QDir().mkpath(lockedDir);
    // The folder can be read and searched but not written.
    QFile::setPermissions(lockedDir, QFile::ReadOwner | QFile::ExeOwner);
    // Where the folder is still writable, as for root, the two permission cases would not fail, so
    // they are left out.
    const bool rootIgnoresPermissions = QFileInfo(lockedDir).isWritable();

    struct Case {
        const char* what;
        QString target;
    };
    // A missing parent folder and a target that is itself a folder fail under any account.
    QList<Case> cases = {{"missing folder", path("no/such/folder/x.xlsx")},
                         {"a folder as target", dir.path()}};
    if (!rootIgnoresPermissions) {
        cases << Case{"read-only file", readOnly}
              << Case{"folder without write right", lockedDir + "/x.xlsx"};
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        office::XlsxWriter writer(c.target);
        writer.writeHeader({"A"});
        writer.writeNumber(1, 0, 1);
        // A failure is reported by finish and explained by error().
        EXPECT_FALSE(writer.finish());
        EXPECT_FALSE(writer.error().isEmpty());
    }
    EXPECT_EQ(ReadFile(readOnly), QStringLiteral("keep me"));
    // Write permission is restored so that QTemporaryDir can remove the folder at the end.
    QFile::setPermissions(lockedDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(QDir(lockedDir).isEmpty());
    // No failed case left a file behind in the test folder.
    EXPECT_EQ(files(), QStringList{"readonly.xlsx"});
}

}  // namespace
