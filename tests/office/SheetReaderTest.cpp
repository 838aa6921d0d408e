/*
 * Checks what office::ReadFirstSheet returns for good workbooks: each cell's text with 1-based row
 * and column addressing, and the row count. The files come from libxlsxwriter, from hand-written
 * packages that use features libxlsxwriter does not write, and from an .xls read through FreeXL.
 * It also pins down NumberText and DateSerialText, the functions that turn numbers and date
 * serials into text. The fixture class gives each test its own temporary folder and two helpers:
 * read, for files expected to succeed, and readPackage, which turns a sheet's data into one string
 * to compare.
 */
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "WorkbookFixtures.h"
#include "office/Sheet.h"
#include "support/TestSupport.h"

using office::ReadFirstSheet;
using office::Sheet;

namespace {

class SheetReaderTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // A failed read records a test failure and returns an empty Sheet, so the checks that follow
    // fail on their values instead of dereferencing a failed result.
    Sheet read(const QString& file, const office::SheetOptions& options = {}) {
        const auto sheet = ReadFirstSheet(file, options);
        EXPECT_TRUE(sheet.ok()) << sheet.error().toStdString();
        return sheet.ok() ? *sheet : Sheet();
    }

    // The first row's cells A..E of a hand-written package, or the error.
    QString readPackage(const QByteArray& sheetData, const QByteArray& shared = {},
                        const QByteArray& styles = {}) {
        const QString file = path("variant.xlsx");
        EXPECT_TRUE(fixtures::WriteZip(file, fixtures::MinimalPackage(sheetData, shared, styles)));
        const auto sheet = ReadFirstSheet(file);
        // A failed read gives its error prefixed with "error: ", so tests can compare or search it
        // like cell text.
        if (!sheet) return "error: " + sheet.error();
        QStringList cells;
        // Rows run from 1 to rowCount(), and only columns 1 to 4 (A to D) are joined, so each row
        // becomes four texts separated by three '|'.
        for (int r = 1; r <= (*sheet).rowCount(); ++r) {
            QStringList row;
            for (int c = 1; c <= 4; ++c) row << (*sheet).cell(r, c);
            cells << row.join('|');
        }
        // For example, two rows whose cells are 1, 2, empty, 4 and x, empty, empty, empty give
        // "1|2||4/x|||".
        return cells.join('/');
    }

    QTemporaryDir dir_;
};

// NumberText must give the shortest plain decimal form, without binary noise: 0.1 + 0.2 reads 0.3,
// and whole numbers of up to 15 digits show no exponent. 1e20 and 1.5e-7 switch to E notation with
// a sign and a two-digit exponent.
TEST(SheetReaderText, NumbersInTheirPlainForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12, "12"},
        {12.5, "12.5"},
        {-3.25, "-3.25"},
        {0.1 + 0.2, "0.3"},
        {13800138000.0, "13800138000"},
        {1e-5, "0.00001"},
        {123456789012345.0, "123456789012345"},
        {1e20, "1E+20"},
        {1.5e-7, "1.5E-07"},
        {0, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(office::NumberText(c.value), QString(c.text)) << c.text;
}

// Serial 45296 is 5 January 2024 in the 1900 system, and the fraction .6041666667 of a day is
// 14:30, as 0.75 is 18:00. Serial 60 is the 29 February 1900 that Excel counts, so 59 and 61 fall
// on either side of it. With the third argument true, serial 0 is 1 January 1904. A negative
// serial stays a plain number.
TEST(SheetReaderText, DateSerialsAsExcelShowsThem) {
    using office::DateShape;
    EXPECT_EQ(office::DateSerialText(45296, DateShape::Date), "2024/1/5");
    EXPECT_EQ(office::DateSerialText(45296.6041666667, DateShape::DateTime), "2024/1/5 14:30");
    EXPECT_EQ(office::DateSerialText(0.75, DateShape::Time), "18:00:00");
    EXPECT_EQ(office::DateSerialText(60, DateShape::Date), "1900/2/29");
    EXPECT_EQ(office::DateSerialText(59, DateShape::Date), "1900/2/28");
    EXPECT_EQ(office::DateSerialText(61, DateShape::Date), "1900/3/1");
    EXPECT_EQ(office::DateSerialText(0, DateShape::Date, true), "1904/1/1");
    EXPECT_EQ(office::DateSerialText(-1, DateShape::Date), "-1");  // Excel shows ####
}

// A workbook as libxlsxwriter writes it: shared strings (with a rich-text run), numbers,
// booleans, formulas with cached results, dates, a formatted but empty row further down,
// and a second sheet that is not read.
TEST_F(SheetReaderTest, XlsxFromLibxlsxwriter) {
    const QString file = path("cells.xlsx");
    // libxlsxwriter writes the file only in workbook_close, and the sheet is read back only after
    // that call succeeds.
    lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "客户");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* stamp = workbook_add_format(book);
    format_set_num_format(stamp, "yyyy\"年\"m\"月\"d\"日\" hh:mm");
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    lxw_format* red = workbook_add_format(book);
    format_set_font_color(red, LXW_COLOR_RED);
    // Rows and columns here are 0-based, and the Sheet read back is 1-based, so (1, 1) is read as
    // cell(2, 2).
    worksheet_write_string(sheet, 0, 0, "助记码", nullptr);
    worksheet_write_string(sheet, 1, 0, "  张三商行 ", nullptr);
    worksheet_write_number(sheet, 1, 1, 12, nullptr);
    worksheet_write_number(sheet, 1, 2, 12.5, money);
    worksheet_write_number(sheet, 1, 3, 13800138000.0, nullptr);
    lxw_datetime day = {2024, 1, 5, 0, 0, 0};
    lxw_datetime when = {2024, 1, 5, 14, 30, 0};
    worksheet_write_datetime(sheet, 2, 0, &day, date);
    worksheet_write_datetime(sheet, 2, 1, &when, stamp);
    worksheet_write_boolean(sheet, 2, 2, 1, nullptr);
    // The file stores 24 as the formula's cached result, and that cached value is what the reader
    // shows.
    worksheet_write_formula_num(sheet, 2, 3, "=B2*2", nullptr, 24);
    worksheet_write_formula_str(sheet, 3, 0, "=A1&\"x\"", nullptr, "助记码x");
    lxw_rich_string_tuple part1 = {nullptr, const_cast<char*>("红")};
    lxw_rich_string_tuple part2 = {red, const_cast<char*>("色字")};
    lxw_rich_string_tuple* rich[] = {&part1, &part2, nullptr};
    // The two runs of the rich string read back as one text, 红色字.
    worksheet_write_rich_string(sheet, 3, 1, rich, nullptr);
    // Column index 6 (G) lies outside the four columns the loop checks, so it is checked on its
    // own.
    worksheet_write_string(sheet, 3, 6, "第七列", nullptr);
    // A formatted blank cell at 0-based row 9 must not raise rowCount past 4.
    worksheet_write_blank(sheet, 9, 0, money);  // formatted, no value
    // Only the first sheet is read; the texts of this second sheet, with a cell in row 21, must
    // not affect the result.
    lxw_worksheet* other = workbook_add_worksheet(book, "其他");
    worksheet_write_string(other, 0, 0, "不应读取", nullptr);
    worksheet_write_string(other, 20, 0, "不应读取", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const Sheet s = read(file);
    EXPECT_EQ(s.rowCount(), 4);
    const QStringList expected[] = {
        {"助记码", "", "", ""},
        {"  张三商行 ", "12", "12.5", "13800138000"},
        {"2024/1/5", "2024/1/5 14:30", "TRUE", "24"},
        {"助记码x", "红色字", "", ""},
    };
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(s.cell(r + 1, c + 1), expected[r][c]) << r << c;
    }
    EXPECT_EQ(s.cell(4, 7), "第七列");
    // An address past the last row and the address (0, 0) both read as an empty string.
    EXPECT_EQ(s.cell(11, 1), "");
    EXPECT_EQ(s.cell(0, 0), "");
}

// What other tools write and libxlsxwriter never does.
TEST_F(SheetReaderTest, HandWrittenPackageVariants) {
    // Style indices for the date case: xf 1 uses built-in format 14, and xf 2 uses custom format
    // 164, a Chinese date code with a locale prefix and quoted literals. xf 3 uses built-in format
    // 4, which is not a date format, so that cell keeps its plain number.
    const QByteArray styles =
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" "
        "formatCode=\"[$-804]yyyy&quot;年&quot;m&quot;"
        "月&quot;d&quot;日&quot;\"/></numFmts><cellXfs count=\"4\"><xf numFmtId=\"0\"/>"
        "<xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"4\"/></cellXfs>";
    // Expected strings use readPackage's form. A cell without r takes the column after the
    // previous cell, and a row without r takes the next row. A missing row 2 becomes "|||".
    // Phonetic rPh runs are left out. A formula with no cached <v> reads empty. A t="d" cell holds
    // an ISO date that is shown as a date, and 1.25E+1 shows as 12.5.
    const struct {
        const char* what;
        QByteArray sheetData;
        QByteArray shared;
        QByteArray styles;
        QString expected;
    } cases[] = {
        {"inline strings, blanks kept",
         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> a b </t></is></c>"
         "<c r=\"B1\" t=\"inlineStr\"><is><r><t>富</t></r><r><rPr><b/></rPr><t>文本</t></r></is>"
         "</c></row>",
         {},
         {},
         " a b |富文本||"},
        {"rows and cells without r",
         "<row><c><v>1</v></c><c><v>2</v></c><c r=\"D1\"><v>4</v></c></row><row><c t=\"inlineStr\">"
         "<is><t>x</t></is></c></row>",
         {},
         {},
         "1|2||4/x|||"},
        {"sparse rows and a dimension that disagrees",
         "<row r=\"1\"><c r=\"C1\"><v>3</v></c></row><row r=\"3\"><c r=\"B3\"><v>5</v></c></row>",
         {},
         {},
         "||3|/|||/|5||"},
        {"shared strings with rich runs and phonetic runs",
         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>",
         "<si><r><t>红</t></r><r><t xml:space=\"preserve\">色 </t></r></si>"
         "<si><t>東京</t><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh></si>",
         {},
         "红色 |東京||"},
        {"formulas: cached value, string result, error, none computed",
         "<row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c><c r=\"B1\" t=\"str\"><f>\"a\"&amp;\"b\""
         "</f><v>ab</v></c><c r=\"C1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"D1\"><f>A1</f>"
         "</c></row>",
         {},
         {},
         "2|ab|#DIV/0!|"},
        {"booleans and ISO dates",
         "<row r=\"1\"><c r=\"A1\" t=\"b\"><v>0</v></c><c r=\"B1\" t=\"d\"><v>2024-01-05T00:00:00"
         "</v></c><c r=\"C1\" t=\"n\"><v>1.25E+1</v></c></row>",
         {},
         {},
         "FALSE|2024/1/5|12.5|"},
        {"date formats: built-in, Chinese custom, and a plain number format",
         "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45296</v></c><c r=\"B1\" s=\"2\"><v>45296</v></c>"
         "<c r=\"C1\" s=\"3\"><v>1234.5</v></c></row>",
         {},
         styles,
         "2024/1/5|2024/1/5|1234.5|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readPackage(c.sheetData, c.shared, c.styles), c.expected) << c.what;
}

// The first sheet in workbook order, whatever its part is called, and a workbook whose
// folders are not the usual ones.
TEST_F(SheetReaderTest, FirstSheetInWorkbookOrder) {
    // The workbook lists sheet 前 first, with rId7 pointing to xl/other/zz.xml, and sheet 后 second,
    // with rId1 pointing to the usual sheet1.xml. The reader must take the first sheet in the
    // list, whatever its sheetId or part name.
    auto parts = fixtures::MinimalPackage(
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>second</t></is></c></row>");
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    for (auto& p : parts) {
        if (p.first == "xl/workbook.xml")
            p.second =
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"" +
                rel +
                "\"><workbookPr date1904=\"1\"/><sheets>"
                "<sheet name=\"前\" sheetId=\"2\" r:id=\"rId7\"/>"
                "<sheet name=\"后\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
        // rId7's target starts with '/', so it is resolved from the package root and not relative
        // to xl/.
        if (p.first == "xl/_rels/workbook.xml.rels")
            p.second =
                "<Relationships "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" +
                rel +
                "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId7\" Type=\"" +
                rel +
                "/worksheet\" Target=\"/xl/other/zz.xml\"/>"
                "</Relationships>";
    }
    // This sheet uses the prefix x: for its namespace, so its elements must be matched by
    // namespace and local name, not by the literal tag.
    parts.append(QPair<QString, QByteArray>{
        "xl/other/zz.xml",
        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<x:sheetData><x:row r=\"2\"><x:c r=\"B2\" t=\"inlineStr\"><x:is><x:t>first</x:t>"
        "</x:is></x:c></x:row></x:sheetData></x:worksheet>"});
    const QString file = path("order.xls");  // the extension does not decide
    ASSERT_TRUE(fixtures::WriteZip(file, parts));
    const Sheet s = read(file);
    // The sheet's only row is row 2, so rowCount is 2 even though row 1 is empty.
    EXPECT_EQ(s.rowCount(), 2);
    EXPECT_EQ(s.cell(2, 2), "first");
}

TEST_F(SheetReaderTest, XlsWithFreeXl) {
    const QString file = path("cells.xlsx");  // renamed: content decides
    ASSERT_TRUE(QFile::copy(fixtures::FixtureDir() + "/cells.xls", file));
    const Sheet s = read(file);
    EXPECT_EQ(s.rowCount(), 5);
    EXPECT_EQ(s.cell(1, 2), "客户名称");
    const QStringList row2 = {"KH01", "  张三商行 ", "12", "12.5", "13800138000"};
    // FreeXL gives a boolean as the number 1 and does not report formula cells of .xls
    // files, so those read as "1" and as empty.
    const QStringList row3 = {"2024/1/5", "2024/1/5 14:30", "1", "", "O'Brien"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(s.cell(2, c + 1), row2[c]) << c;
        EXPECT_EQ(s.cell(3, c + 1), row3[c]) << c;
    }
    EXPECT_EQ(s.cell(4, 2), "");
    EXPECT_EQ(s.cell(5, 2), "第五行");
    // Column 8 (H) lies past the five columns compared above.
    EXPECT_EQ(s.cell(5, 8), "远处的列");
}

// With keepColumns = 2, text beyond column B is dropped: c in C1 and far in F2. rowCount still
// counts row 2, even though its only text was dropped.
TEST_F(SheetReaderTest, KeepsOnlyTheAskedColumnsButCountsEveryRow) {
    const QString file = path("wide.xlsx");
    // WriteXlsxRows skips empty texts, so row 2 has a single cell, in column F.
    ASSERT_TRUE(fixtures::WriteXlsxRows(file, {{"a", "b", "c"}, {"", "", "", "", "", "far"}}));
    office::SheetOptions options;
    options.keepColumns = 2;
    const Sheet s = read(file, options);
    EXPECT_EQ(s.rowCount(), 2);
    EXPECT_EQ(s.cell(1, 2), "b");
    EXPECT_EQ(s.cell(1, 3), "");
}

// Excel's last row reads; the row after it is refused.
TEST_F(SheetReaderTest, RowLimits) {
    // Row 1048576 is Excel's last row. A sheet whose only row is that row reports it as rowCount
    // and returns its cell.
    const QString file = path("last.xlsx");
    ASSERT_TRUE(fixtures::WriteZip(
        file, fixtures::MinimalPackage("<row r=\"1048576\"><c r=\"A1048576\"><v>7</v></c></row>")));
    const Sheet s = read(file);
    EXPECT_EQ(s.rowCount(), 1048576);
    EXPECT_EQ(s.cell(1048576, 1), "7");
    // One row more fails the read with an out-of-range error, found in readPackage's "error: "
    // string.
    EXPECT_TRUE(
        readPackage("<row r=\"1048577\"><c><v>7</v></c></row>").contains("超出了 Excel 的范围"));
}

}  // namespace
