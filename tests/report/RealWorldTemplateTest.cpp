#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ReportFixtures.h"
#include "report/Fr3File.h"
#include "report/ReportLayout.h"
#include "report/TemplateDocument.h"

// Templates as the report designer writes them under other locales and older versions:
// decimal commas, CRLF line ends, character entities, other encodings.
using namespace report;

namespace {

using reporttest::Fixture;

QList<QRectF> rectsOf(const PreparedPage& page) {
    QList<QRectF> rects;
    for (const PageItem& i : page.items) rects << i.rect;
    return rects;
}

}  // namespace

TEST(RealWorldTemplateTest, DecimalCommasCrlfAndEntities) {
    const QByteArray bytes = Fixture("decimal-comma-crlf.fr3");
    const auto tpl = ParseTemplate(bytes);
    ASSERT_TRUE(tpl.ok()) << tpl.error().toStdString();
    const ReportPage& page = tpl.value().pages.at(0);
    EXPECT_DOUBLE_EQ(page.paperWidth, 215.9);
    EXPECT_DOUBLE_EQ(page.leftMargin, 5.08);
    const Band* header = tpl.value().findBand("PageHeader1");
    ASSERT_TRUE(header);
    EXPECT_DOUBLE_EQ(header->height, 45.35436);
    EXPECT_EQ(header->objects[0].text, QStringLiteral("Lista & Preço \"A\"\r\nsegunda"));
    EXPECT_DOUBLE_EQ(header->objects[1].frame.width, 0.5);

    const PreparedReport r = PrepareReport(tpl.value(), {reporttest::DetailRows(2)});
    ASSERT_EQ(r.pages.size(), 1);
    const auto product = r.pages[0].itemsWithText("P2");
    ASSERT_EQ(product.size(), 1);
    EXPECT_NEAR(product[0]->rect.left(), 5.08 * kPxPerMm + 7.55906, 1e-9);
    EXPECT_NEAR(product[0]->rect.top(), 5.08 * kPxPerMm + 45.35436 + 18.89765, 1e-9);
    ASSERT_EQ(r.pages[0].itemsWithText("20.00").size(), 1);

    // Read and written back without edits: the same content.
    EXPECT_EQ(reporttest::XmlContent(QString::fromUtf8(SerializeTemplate(tpl.value()))),
              reporttest::XmlContent(QString::fromUtf8(bytes)));
}

// Moving every object one pixel to the right moves each by exactly one pixel, in the file
// and on the printed page, and leaves every other number as written.
TEST(RealWorldTemplateTest, NudgeOnADecimalCommaFileMovesByOnePixel) {
    const auto tpl = ParseTemplate(Fixture("decimal-comma-crlf.fr3"));
    ASSERT_TRUE(tpl.ok());
    TemplateDocument doc(tpl.value());
    QList<ItemId> objects;
    for (ItemId band : doc.bandIds(0)) objects << doc.objectIds(band);
    ASSERT_EQ(objects.size(), 5);
    for (ItemId id : objects)
        ASSERT_TRUE(doc.setObjectProperty(id, "Left", doc.object(id)->left + 1));

    const QByteArray written = SerializeTemplate(doc.model());
    const auto back = ParseTemplate(written);
    ASSERT_TRUE(back.ok());
    const QList<Band>& before = tpl.value().pages[0].bands;
    const QList<Band>& after = back.value().pages[0].bands;
    for (int b = 0; b < before.size(); ++b) {
        for (int o = 0; o < before[b].objects.size(); ++o) {
            EXPECT_DOUBLE_EQ(after[b].objects[o].left, before[b].objects[o].left + 1);
            EXPECT_DOUBLE_EQ(after[b].objects[o].top, before[b].objects[o].top);
        }
    }
    EXPECT_TRUE(written.contains("Left=\"8,55906\""));
    EXPECT_TRUE(written.contains("Top=\"41,57483\""));

    const Datasets data{reporttest::DetailRows(3)};
    const QList<QRectF> was = rectsOf(PrepareReport(tpl.value(), data).pages[0]);
    const QList<QRectF> now = rectsOf(PrepareReport(back.value(), data).pages[0]);
    ASSERT_EQ(was.size(), now.size());
    for (int i = 0; i < was.size(); ++i) {
        EXPECT_NEAR(now[i].left() - was[i].left(), 1.0, 1e-9);
        EXPECT_NEAR(now[i].top(), was[i].top(), 1e-9);
    }
}

// Bytes in the Windows code page under a "utf-8" declaration read in that code page, and
// the print says which encoding was used.
TEST(RealWorldTemplateTest, OtherEncodingsReadWithANotice) {
    const struct {
        const char* file;
        QString text, encoding;
    } cases[] = {
        {"gbk-bytes.fr3", QStringLiteral("送货单 客户：甲"), "GB18030"},
        {"cp1251-bytes.fr3", QStringLiteral("Накладная клиент: 甲"), "windows-1251"},
        {"decimal-comma-crlf.fr3", {}, {}},
    };
    Dataset main{"frxDsMain", {"CustomerName"}, {{QStringLiteral("甲")}}};
    for (const auto& c : cases) {
        const auto tpl = ParseTemplate(Fixture(c.file), c.file);
        ASSERT_TRUE(tpl.ok()) << tpl.error().toStdString();
        const PreparedReport r = PrepareReport(tpl.value(), {main});
        if (c.encoding.isEmpty()) {
            EXPECT_TRUE(r.notices.isEmpty());
            continue;
        }
        EXPECT_EQ(r.pages.at(0).itemsWithText(c.text).size(), 1) << c.file;
        ASSERT_EQ(r.notices.size(), 1);
        EXPECT_TRUE(r.notices[0].contains(c.encoding)) << r.notices[0].toStdString();
    }
    // A file broken further down is reported at its line, in Chinese.
    QByteArray broken = Fixture("gbk-bytes.fr3");
    broken.replace("Height=\"20\" Text", "Height=\"20\" Text Text");
    const auto bad = ParseTemplate(broken, "坏.fr3");
    ASSERT_FALSE(bad.ok());
    EXPECT_TRUE(bad.error().contains(QStringLiteral("第 5 行"))) << bad.error().toStdString();
    EXPECT_TRUE(bad.error().contains(QStringLiteral("不是正确的 XML")))
        << bad.error().toStdString();
}

// Objects outside the bands print on every page at their place; a band with RowCount and
// no dataset prints that many times; what is not printed is named; the designer's settings
// after the root element are not part of the template.
TEST(RealWorldTemplateTest, PageObjectsRowCountAndNotices) {
    const QByteArray bytes = Fixture("page-objects-rowcount.fr3");
    const auto tpl = ParseTemplate(bytes);
    ASSERT_TRUE(tpl.ok()) << tpl.error().toStdString();
    const PreparedReport r = PrepareReport(tpl.value(), {});
    ASSERT_EQ(r.pages.size(), 2);  // five 20 px rows do not fit in 20 mm
    int labels = 0;
    for (int p = 0; p < 2; ++p) {
        const auto mark = r.pages[p].itemsWithText(QStringLiteral("第 %1 页 / 共 2 页").arg(p + 1));
        ASSERT_EQ(mark.size(), 1);
        EXPECT_NEAR(mark[0]->rect.left(), 10 * kPxPerMm + 5.5, 1e-9);
        EXPECT_NEAR(mark[0]->rect.top(), 10 * kPxPerMm + 7, 1e-9);
        for (int line = 1; line <= 5; ++line)
            labels += int(r.pages[p].itemsWithText(QStringLiteral("标签 %1").arg(line)).size());
    }
    EXPECT_EQ(labels, 5);
    EXPECT_EQ(r.notices, QStringList{QStringLiteral("模板中的图表对象 Chart1 未打印")});

    // Written back, the page objects stay where they were among the bands.
    const QByteArray out = SerializeTemplate(tpl.value());
    const int watermark = out.indexOf("Watermark"), band = out.indexOf("MasterData1"),
              line = out.indexOf("PageLine");
    EXPECT_TRUE(watermark > 0 && watermark < band && band < line) << out.toStdString();
    EXPECT_FALSE(out.contains("Settings"));
}

// The fixed-row script of older templates prints as FixedRows; another script is named.
TEST(RealWorldTemplateTest, FixedRowsScriptPatternAndOtherScripts) {
    const auto tpl = ParseTemplate(Fixture("fixed-rows-script.fr3"));
    ASSERT_TRUE(tpl.ok()) << tpl.error().toStdString();
    const PreparedReport r = PrepareReport(tpl.value(), {reporttest::DetailRows(6)});
    EXPECT_TRUE(r.notices.isEmpty()) << r.notices.join('\n').toStdString();
    ASSERT_EQ(r.pages.size(), 2);
    for (const PreparedPage& page : r.pages) {
        int rows = 0;
        for (const PageItem& i : page.items) rows += i.name == "MemoIndex" || i.name == "MemoEmpty";
        EXPECT_EQ(rows, 4);
    }
    EXPECT_FALSE(SerializeTemplate(tpl.value()).contains("FixedRows"));

    const auto other = ParseTemplate(Fixture("other-script.fr3"));
    ASSERT_TRUE(other.ok());
    const PreparedReport o = PrepareReport(other.value(), {reporttest::DetailRows(6)});
    EXPECT_EQ(o.notices,
              QStringList{QStringLiteral("模板中的脚本未执行，打印结果可能与原设计器不同")});
    EXPECT_EQ(o.pages.size(), 1);  // printed as the bands say, without the script's rows
}

TEST(RealWorldTemplateTest, ShippedTemplatesHaveNoNoticesAndInheritedOnesAreRefused) {
    for (const QFileInfo& f :
         QDir(QStringLiteral(TARNEX_SOURCE_DIR "/resources/templates")).entryInfoList({"*.fr3"})) {
        const auto tpl = ReadTemplate(f.filePath());
        ASSERT_TRUE(tpl.ok());
        EXPECT_TRUE(tpl.value().notices.isEmpty()) << f.fileName().toStdString();
    }
    const auto inherited = ParseTemplate(
        R"(<TfrxReport ParentReport="base.fr3"><TfrxReportPage Name="Page1"/></TfrxReport>)",
        "child.fr3");
    ASSERT_FALSE(inherited.ok());
    EXPECT_TRUE(inherited.error().contains("base.fr3"));
    EXPECT_TRUE(inherited.error().contains(QStringLiteral("继承")));
}

// Expressions as the designer writes them, on a printed page: aggregates over the data
// band in the footer, page variables, inline formats, and texts printed as written.
TEST(RealWorldTemplateTest, ExpressionsOnThePage) {
    const auto tpl = ParseTemplate(
        R"(<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="150" PaperHeight="100">
<TfrxMasterData Name="MasterData1" Top="10" Height="20" DataSetName="frxDsDetail"><TfrxMemoView Name="Row" Width="200" Height="20" Text="[Line]. [&#60;frxDsDetail.&#34;Product&#34;&#62;]"/></TfrxMasterData>
<TfrxFooter Name="Footer1" Top="40" Height="20"><TfrxMemoView Name="Sum" Width="300" Height="20" Text="合计 [SUM(&#60;frxDsDetail.&#34;SubTotal&#34;&#62;, MasterData1) #n%2.2n]，第 [Page] 页 / 共 [TotalPages] 页"/>
<TfrxMemoView Name="Raw" Left="300" Width="100" Height="20" AllowExpressions="False" Text="[原样]"/></TfrxFooter>
</TfrxReportPage></TfrxReport>)");
    ASSERT_TRUE(tpl.ok()) << tpl.error().toStdString();
    const PreparedReport r = PrepareReport(tpl.value(), {reporttest::DetailRows(3)});
    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_EQ(r.pages[0].itemsWithText("3. P3").size(), 1);
    EXPECT_EQ(r.pages[0].itemsWithText(QStringLiteral("合计 60.00，第 1 页 / 共 1 页")).size(), 1);
    EXPECT_EQ(r.pages[0].itemsWithText(QStringLiteral("[原样]")).size(), 1);
}
