/*
 * Checks delivery-note printing end to end against the fixture's data folder. Each test stores
 * notes in tb_DeliveryMain and tb_DeliveryDetail with bound INSERTs and may write extra .fr3 files
 * into data::TemplateDir(). It then runs delivery::PrepareDelivery, PresentDelivery or
 * RunExportPdfCommand and inspects the prepared pages by item name. Most tests expect
 * `failures.messages` from the fixture to stay empty, so a layout that prints but reports problems
 * still fails. The Postgres fixture runs the same path against a server database.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "ReportFixtures.h"
#include "data/ADOHelper.h"
#include "data/DataPaths.h"
#include "data/Database.h"
#include "delivery/DeliveryPrinting.h"
#include "delivery/MoneyText.h"
#include "report/ReportPresenter.h"
#include "report/TextBlock.h"
#include "support/RecordingPresenter.h"
#include "support/TestSupport.h"

using delivery::PrintMode;

namespace {

// The seven template names expected after provisioning. Tests pick shipped templates by index:
// index 0 is the default choice, index 2 prints 12 detail rows per page, and names containing 无明细
// print no detail lines.
const QStringList kShipped = {
    QStringLiteral("三等分（固定行数）"), QStringLiteral("三等分（自适应行数）"),
    QStringLiteral("二等分（固定行数）"), QStringLiteral("二等分（自适应行数）"),
    QStringLiteral("A4纸张（固定行数）"), QStringLiteral("A4纸张（自适应行数）"),
    QStringLiteral("三等分无明细"),
};

// Stores a note the way the editor does: header and lines with bound values.
void InsertNote(const QString& no, int lines, double unitPrice = 12.5) {
    // lines * (lines + 1) is always even, so the integer division is exact before the multiply by
    // the price. With 3 lines at 12.5 the total is 6 * 12.5 = 75, which equals the sum of the
    // SubTotal values written below.
    const double total = lines * (lines + 1) / 2 * unitPrice;
    ASSERT_TRUE(data::InsertRecord(
        "INSERT INTO tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, CustomerRealName,"
        " CustomerPhone, CustomerAddress, TotalMoney, TotalMoneyBig, Remark, CreateRealName)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {no, data::DateTimeParam(QDateTime(QDate(2026, 3, 5), QTime(9, 30))),
         QStringLiteral("华南五金建材有限公司"), QStringLiteral("李四"), "13800138000",
         QStringLiteral("广州市天河区中山大道1号"), total, delivery::MoneyToCapital(total),
         QStringLiteral("货到付款"), QStringLiteral("王五")}));
    // Line i gets index i, quantity i and subtotal i * unitPrice, so product names run
    // "螺栓M1".."螺栓M<lines>" and the subtotals add up to the header total.
    for (int i = 1; i <= lines; ++i) {
        ASSERT_TRUE(data::InsertRecord(
            "INSERT INTO tb_DeliveryDetail (\"index\", DeliveryNO, Product, ProUnit, Price, Num,"
            " SubTotal, Remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {i, no, QStringLiteral("螺栓M%1").arg(i), QStringLiteral("个"), unitPrice, i,
             i * unitPrice, QString()}));
    }
}

// Creates or truncates `<name>.fr3` in the template folder. A failed ASSERT here only returns from
// this helper, so the calling test goes on with the file missing.
void WriteTemplateFile(const QString& name, const QByteArray& content) {
    QFile f(data::TemplateDir() + "/" + name + ".fr3");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Returns the texts of every item with this name, in page item order. Tests use this order to
// check row numbering.
QStringList TextsOf(const report::PreparedPage& page, const QString& name) {
    QStringList out;
    for (const report::PageItem& i : page.items) {
        if (i.name == name) out << i.text;
    }
    return out;
}

// Returns the first item with this name, or nullptr when the page has none. The pointer lives only
// as long as the page.
const report::PageItem* Item(const report::PreparedPage& page, const QString& name) {
    for (const report::PageItem& i : page.items) {
        if (i.name == name) return &i;
    }
    return nullptr;
}

class PrintDeliveryTest : public testsupport::DataFolderTest {};
class PrintDeliveryPostgresTest : public testsupport::PostgresDataFolderTest {};

}  // namespace

// Both lists are sorted, so the order TemplateNames returns does not matter. The index starts at 0
// and a written index reads back unchanged.
TEST_F(PrintDeliveryTest, ProvisioningShipsTheSevenTemplatesAndTheChoiceIsKept) {
    QStringList names = delivery::TemplateNames();
    names.sort();
    QStringList expected = kShipped;
    expected.sort();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(delivery::ReadTemplateIndex(), 0);
    ASSERT_TRUE(delivery::WriteTemplateIndex(4));
    EXPECT_EQ(delivery::ReadTemplateIndex(), 4);
}

// The reference layout with 15 rows per page, fed from the database.
TEST_F(PrintDeliveryTest, FixedRowsPageCountsForStoredNotes) {
    // The reference layout holds 15 rows per page. Each case lists the lines expected per page and
    // the empty filler rows per page; 16 lines give 15 on page 1 and 1 plus 14 empty rows on page
    // 2.
    WriteTemplateFile("ref15", reporttest::ReferenceTemplateXml(15).toUtf8());
    const struct {
        int lines;
        QList<int> linesPerPage, emptyPerPage;
    } cases[] = {{3, {3}, {12}}, {15, {15}, {0}}, {16, {15, 1}, {0, 14}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const QString no = QStringLiteral("SH%1").arg(c.lines);
        InsertNote(no, c.lines);
        const auto r = delivery::PrepareDelivery(no, "ref15");
        ASSERT_TRUE(r.ok()) << r.error().toStdString();
        ASSERT_EQ(r.value().pages.size(), c.linesPerPage.size());
        int line = 0;
        for (int p = 0; p < c.linesPerPage.size(); ++p) {
            const auto& page = r.value().pages[p];
            QStringList expected;
            // Row numbers continue across pages, so `line` is not reset per page.
            for (int k = 0; k < c.linesPerPage[p]; ++k) expected << QString::number(++line);
            EXPECT_EQ(TextsOf(page, "MemoIndex"), expected);
            EXPECT_EQ(TextsOf(page, "MemoEmpty").size(), c.emptyPerPage[p]);
            // The page header repeats on every page with the note number.
            EXPECT_EQ(TextsOf(page, "MemoNO"), QStringList{"NO. " + no});
        }
    }
    EXPECT_TRUE(failures.messages.isEmpty());
}

TEST_F(PrintDeliveryTest, LogoReachesPicLogoOnlyWhenItsFileExists) {
    WriteTemplateFile("ref15", reporttest::ReferenceTemplateXml(15).toUtf8());
    InsertNote("SH1", 1);
    // The logo file is a real PNG. Its path is stored in the print settings row with ID 1, which
    // PrepareDelivery reads.
    const QString logoPath = dir() + QStringLiteral("/标志.png");
    QImage logo(150, 40, QImage::Format_RGB32);
    logo.fill(QColor(200, 20, 20));
    ASSERT_TRUE(logo.save(logoPath));
    ASSERT_TRUE(data::UpdateRecord("UPDATE tb_PrintSetting SET Logo = ? WHERE ID = 1", {logoPath}));

    auto r = delivery::PrepareDelivery("SH1", "ref15");
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    const report::PageItem* pic = Item(r.value().pages[0], "PicLogo");
    ASSERT_NE(pic, nullptr);
    // The picture item takes the image at its own pixel size, 150 x 40.
    EXPECT_EQ(pic->image.size(), QSize(150, 40));

    // After the file is removed the PicLogo item is still laid out, but its image is null rather
    // than the preparation failing.
    QFile::remove(logoPath);
    r = delivery::PrepareDelivery("SH1", "ref15");
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    pic = Item(r.value().pages[0], "PicLogo");
    ASSERT_NE(pic, nullptr);
    EXPECT_TRUE(pic->image.isNull());
    EXPECT_TRUE(failures.messages.isEmpty());
}

// Each case is expected to fail with a message containing the given text. The recorded presenter
// calls must stay empty, so nothing reaches the printer on any failure.
TEST_F(PrintDeliveryTest, FailuresAreReportedNotPrinted) {
    InsertNote("SH1", 2);
    // An unclosed XML document is expected to give a format error.
    WriteTemplateFile(QStringLiteral("坏模板"), "<TfrxReport><TfrxReportPage>");
    WriteTemplateFile("empty", "<TfrxReport/>");
    const QByteArray row = "<TfrxMasterData Height=\"20\" DataSetName=\"frxDsDetail\"/>";
    // PaperWidth 0 is expected to fail, and so is the 1e7 paper height below.
    WriteTemplateFile("nopaper", "<TfrxReport><TfrxReportPage PaperWidth=\"0\">" + row +
                                     "</TfrxReportPage></TfrxReport>");
    WriteTemplateFile("hugepaper", "<TfrxReport><TfrxReportPage PaperHeight=\"1e7\">" + row +
                                       "</TfrxReportPage></TfrxReport>");
    // Top and bottom margins of 60 + 40 equal the 100 mm paper height, leaving no usable height,
    // which is refused like a bad paper size.
    WriteTemplateFile("nomargin",
                      "<TfrxReport><TfrxReportPage PaperHeight=\"100\" TopMargin=\"60\" "
                      "BottomMargin=\"40\">" +
                          row + "</TfrxReportPage></TfrxReport>");
    // A relative path that climbs out of the template folder is refused with the same message as
    // an empty choice. A note number containing quotes and an OR clause is expected to come back
    // as not found rather than matching SH1.
    const struct {
        QString no, templateName, expected;
    } cases[] = {
        {"NOPE", kShipped[0], QStringLiteral("送货单“NOPE”不存在")},
        {"SH1", QStringLiteral("不存在的模板"), QStringLiteral("打印模板“不存在的模板”不存在")},
        {"SH1", "", QStringLiteral("请选择打印模板")},
        {"SH1", "../Template/" + kShipped[0], QStringLiteral("请选择打印模板")},
        {"SH1", QStringLiteral("坏模板"), QStringLiteral("格式错误")},
        {"SH1", "empty", QStringLiteral("没有页面")},
        {"SH1", "nopaper", QStringLiteral("纸张大小或页边距无效")},
        {"SH1", "hugepaper", QStringLiteral("纸张大小或页边距无效")},
        {"SH1", "nomargin", QStringLiteral("纸张大小或页边距无效")},
        {"SH1' OR '1'='1", kShipped[0], QStringLiteral("不存在")},
    };
    testsupport::RecordingPresenter presenter;
    for (const auto& c : cases) {
        const auto r = delivery::PresentDelivery(c.no, c.templateName, PrintMode::Print);
        ASSERT_FALSE(r.ok()) << c.templateName.toStdString();
        EXPECT_TRUE(r.error().contains(c.expected)) << r.error().toStdString();
    }
    EXPECT_TRUE(presenter.calls.isEmpty());
}

// The presenter records the mode and the title of each call, in call order. `last` holds the most
// recent prepared report, so each check follows its own call.
TEST_F(PrintDeliveryTest, ModesReachThePresenterWithTheRequestedNote) {
    InsertNote("SH-A", 2);
    InsertNote("SH-B", 5);
    testsupport::RecordingPresenter presenter;
    const QString t = kShipped[3];
    ASSERT_TRUE(delivery::PresentDelivery("SH-A", t, PrintMode::Preview).ok());
    EXPECT_EQ(TextsOf(presenter.last.pages[0], "MemoNO"), QStringList{"NO. SH-A"});
    ASSERT_TRUE(delivery::PresentDelivery("SH-B", t, PrintMode::Print).ok());
    EXPECT_EQ(TextsOf(presenter.last.pages[0], "MemoNO"), QStringList{"NO. SH-B"});
    // The shipped templates name their detail index cell MemoDetailindex, unlike the reference
    // template's MemoIndex.
    EXPECT_EQ(TextsOf(presenter.last.pages[0], "MemoDetailindex"),
              (QStringList{"1", "2", "3", "4", "5"}));
    ASSERT_TRUE(delivery::PresentDelivery("SH-A", t, PrintMode::Pdf).ok());
    EXPECT_EQ(presenter.calls, (QStringList{QStringLiteral("preview:送货单 SH-A"),
                                            QStringLiteral("print:送货单 SH-B"),
                                            QStringLiteral("pdf:送货单 SH-A")}));
}

// What a person copies out of the PDF is what was stored, capitals included.
TEST_F(PrintDeliveryTest, PdfTextHoldsTheNoteFields) {
    // The test needs the external pdftotext tool to read the PDF back and is skipped when that
    // tool is not on the PATH.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // 1234.5 / 6 = 205.75 per unit; with 3 lines the total is (1 + 2 + 3) * 205.75 = 1234.50.
    InsertNote("SH20260305001", 3, 1234.5 / 6);  // total 1234.50
    const QString capitals = delivery::MoneyToCapital(1234.5);
    // The capitals must include the fifty-cent part, so the total's fraction survives the capital
    // conversion.
    ASSERT_TRUE(capitals.contains(QStringLiteral("伍角"))) << capitals.toStdString();
    for (const QString& t : kShipped) {
        SCOPED_TRACE(t.toStdString());
        const QString out = dir() + "/note.pdf";
        // An empty first argument uses the fixture's data folder. Each template overwrites the
        // same output file in turn.
        ASSERT_EQ(delivery::RunExportPdfCommand({}, "SH20260305001", t, out), 0);
        QProcess p;
        p.start(pdftotext, {"-layout", out, "-"});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString& expected :
             {QStringLiteral("某某商贸有限公司"), QStringLiteral("SH20260305001"),
              QStringLiteral("华南五金建材有限公司"), QStringLiteral("李四"),
              QStringLiteral("13800138000"), QStringLiteral("广州市天河区中山大道1号"),
              QStringLiteral("2026年03月05日"), QStringLiteral("王五"), capitals,
              QStringLiteral("1,234.50"), QStringLiteral("客户单位及经手人（盖章）")}) {
            // On a miss the whole extracted text is printed next to the missing value.
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                 << text.toStdString();
        }
        if (!t.contains(QStringLiteral("无明细"))) {
            EXPECT_TRUE(text.contains(QStringLiteral("螺栓M3")));
            // The third detail line has quantity 3 at 205.75, so its subtotal is 617.25.
            EXPECT_TRUE(text.contains(QStringLiteral("617.25")));  // 3 x 205.75
        }
    }
}

TEST_F(PrintDeliveryTest, ExportCommandExitCodes) {
    InsertNote("SH1", 2);
    const QString out = dir() + "/x.pdf";
    EXPECT_EQ(delivery::RunExportPdfCommand({}, "SH1", kShipped[0], out), 0);
    // A plain size check that a real PDF, not an empty file, was written.
    EXPECT_TRUE(QFileInfo(out).size() > 1000);
    // The file is removed so the final check proves that none of the failing runs below created
    // it.
    QFile::remove(out);
    EXPECT_NE(delivery::RunExportPdfCommand({}, "NOPE", kShipped[0], out), 0);
    EXPECT_NE(delivery::RunExportPdfCommand({}, "SH1", QStringLiteral("不存在"), out), 0);
    // An output folder that does not exist, an empty output path and an unreadable data folder
    // each give a non-zero exit code.
    EXPECT_NE(delivery::RunExportPdfCommand({}, "SH1", kShipped[0], dir() + "/no/dir/x.pdf"), 0);
    EXPECT_NE(delivery::RunExportPdfCommand({}, "SH1", kShipped[0], ""), 0);
    EXPECT_NE(delivery::RunExportPdfCommand("bad data folder", "SH1", kShipped[0], out), 0);
    EXPECT_FALSE(QFileInfo::exists(out));
}

// The server gives timestamps and lower-case column names; templates still find the fields.
TEST_F(PrintDeliveryPostgresTest, StoredNotePrintsFromTheServer) {
    // 16 lines at 12.5 give a total of 136 * 12.5 = 1700, shown as ￥1,700.00 on the last page.
    InsertNote("PG1", 16);
    const auto r = delivery::PrepareDelivery("PG1", kShipped[2]);  // 12 rows per page
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    ASSERT_EQ(r.value().pages.size(), 2);
    QStringList first, second;
    for (int i = 1; i <= 12; ++i) first << QString::number(i);
    for (int i = 13; i <= 16; ++i) second << QString::number(i);
    EXPECT_EQ(TextsOf(r.value().pages[0], "MemoDetailindex"), first);
    EXPECT_EQ(TextsOf(r.value().pages[1], "MemoDetailindex"), second);
    EXPECT_EQ(TextsOf(r.value().pages[1], "MemoEmptyindex").size(), 8);
    EXPECT_FALSE(
        r.value().pages[0].itemsWithText(QStringLiteral("送货日期：2026年03月05日")).isEmpty());
    EXPECT_EQ(TextsOf(r.value().pages[1], "MemoTotal"), QStringList{QStringLiteral("￥1,700.00")});
    EXPECT_TRUE(failures.messages.isEmpty()) << failures.messages.join("\n").toStdString();
}

// Every text of every shipped template fits its box and runs into no other text, with long
// but ordinary values and a bottom remark of three lines.
TEST_F(PrintDeliveryTest, ShippedTemplatesShowLongValuesWithoutClipping) {
    // Three CRLF-separated lines check that the bottom remark's box holds a multi-line value.
    ASSERT_TRUE(data::UpdateRecord(
        "UPDATE tb_PrintSetting SET BottomRemark = ? WHERE ID = 1",
        {QStringLiteral("地址：广东省广州市天河区中山大道西1号  电话：020-87654321\r\n"
                        "开户行：中国工商银行广州天河支行  账号：3602 0000 0000 0000 000\r\n"
                        "货物签收后如有质量问题请于七日内提出。")}));
    const double total = 9876543.21;
    ASSERT_TRUE(data::InsertRecord(
        "INSERT INTO tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, CustomerRealName,"
        " CustomerPhone, CustomerAddress, TotalMoney, TotalMoneyBig, Remark, CreateRealName)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {"XS20261213000001", data::DateTimeParam(QDateTime(QDate(2026, 12, 13), QTime(9, 0))),
         QStringLiteral("广州市天河区某某五金建材贸易有限公司（总公司）采购部"),
         QStringLiteral("欧阳大伟"), "020-87654321",
         QStringLiteral("广东省广州市天河区中山大道西1号某某大厦十二楼1203室（请走东门货梯）"),
         total, delivery::MoneyToCapital(total), QStringLiteral("请于周五前送达，货到付款"),
         QStringLiteral("系统管理员")}));
    // Twenty long lines at the largest ordinary amounts force several pages and the widest number
    // texts.
    for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(data::InsertRecord(
            "INSERT INTO tb_DeliveryDetail (\"index\", DeliveryNO, Product, ProUnit, Price, Num,"
            " SubTotal, Remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {i, "XS20261213000001",
             QStringLiteral("不锈钢外六角螺栓全牙加长型号GB5783-M%1x120").arg(i),
             QStringLiteral("千克"), 99999.99, 99.5, 9949999.0,
             QStringLiteral("加急送货请当面点清")}));
    }
    for (const QString& t : kShipped) {
        SCOPED_TRACE(t.toStdString());
        const auto r = delivery::PrepareDelivery("XS20261213000001", t);
        ASSERT_TRUE(r.ok()) << r.error().toStdString();
        for (const report::PreparedPage& page : r.value().pages) {
            const QRectF paper(QPointF(0, 0), page.sizePx());
            QList<const report::PageItem*> texts;
            for (const report::PageItem& i : page.items) {
                if (i.kind == report::PageItem::Text && !i.text.isEmpty()) texts << &i;
            }
            // Every pair of non-empty text items is compared. An overlap under 1 px² is allowed so
            // boxes that only share an edge pass.
            for (int a = 0; a < texts.size(); ++a) {
                for (int b = a + 1; b < texts.size(); ++b) {
                    const QRectF both = texts[a]->rect.intersected(texts[b]->rect);
                    EXPECT_LT(both.width() * both.height(), 1.0)
                        << texts[a]->name.toStdString() << " runs into "
                        << texts[b]->name.toStdString();
                }
            }
            for (const report::PageItem& i : page.items) {
                // Every item, texts and others, must lie inside the page's pixel rectangle.
                EXPECT_TRUE(paper.contains(i.rect)) << i.name.toStdString();
                if (i.kind != report::PageItem::Text || i.text.isEmpty()) continue;
                // For texts turned 90 or 270 degrees the box's height is the line length, so width
                // and height swap. The gaps are subtracted on both sides.
                const bool sideways = i.rotation == 90 || i.rotation == 270;
                const double w = (sideways ? i.rect.height() : i.rect.width()) - 2 * i.gapX;
                const double h = (sideways ? i.rect.width() : i.rect.height()) - 2 * i.gapY;
                const QFont font = report::MakeFont(i.font);
                // The needed height must fit the inner height within half a pixel of rounding.
                EXPECT_LE(report::TextHeight(i.text, font, w, i.wordWrap), h + 0.5)
                    << i.name.toStdString() << ": " << i.text.toStdString();
                if (!i.wordWrap) {
                    EXPECT_LE(report::TextWidth(i.text, font), w + 0.5);
                }
                // A single line that had to wrap is clipped for a person reading it.
                if (h < 2 * QFontMetricsF(font).lineSpacing()) {
                    EXPECT_LE(report::TextWidth(i.text, font), w + 0.5)
                        << i.name.toStdString() << ": " << i.text.toStdString();
                }
            }
        }
    }
}
