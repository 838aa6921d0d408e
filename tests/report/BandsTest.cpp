#include <gtest/gtest.h>

#include <QFile>

#include "ReportFixtures.h"
#include "report/Fr3Encoding.h"
#include "report/Fr3File.h"
#include "report/ReportLayout.h"

// Groups, detail bands, page and band columns and subreports, on templates saved the way the
// report designer saves them: decimal commas, CRLF, character entities, GBK bytes.
using namespace report;

namespace {

const double kMargin = 10 * kPxPerMm;

using reporttest::Fixture;

Template parse(const QByteArray& bytes) {
    const auto tpl = ParseTemplate(bytes, "fixture.fr3");
    EXPECT_TRUE(tpl.ok()) << tpl.error().toStdString();
    return tpl.ok() ? tpl.value() : Template{};
}

QList<const PageItem*> named(const PreparedPage& page, const QString& name) {
    QList<const PageItem*> found;
    for (const PageItem& i : page.items) {
        if (i.name == name) found << &i;
    }
    return found;
}

QStringList texts(const PreparedPage& page, const QString& name) {
    QStringList out;
    for (const PageItem* i : named(page, name)) out << i->text;
    return out;
}

Dataset units() {
    Dataset d{"frxDsDetail", {"Product", "ProUnit", "SubTotal"}, {}};
    const char* unit[] = {"箱", "箱", "个", "个", "个", "箱"};
    for (int i = 0; i < 6; ++i)
        d.rows << QVariantList{QStringLiteral("P%1").arg(i + 1), QString::fromUtf8(unit[i]),
                               (i + 1) * 10.0};
    return d;
}

Datasets notes() {
    Dataset main{"frxDsMain", {"DeliveryNO"}, {{"SH1"}, {"SH2"}, {"SH3"}}};
    Dataset lines{"frxDsDetail",
                  {"DeliveryNO", "Product", "SubTotal"},
                  {{"SH1", "A", 10.0}, {"SH3", "C", 35.0}, {"SH1", "B", 20.0}}};
    return {main, lines};
}

}  // namespace

// Rows of one unit in a row form a group: the header opens it, the footer sums it; Line counts
// within the group, Line# through the band. Groups are not sorted: a unit that comes back opens
// a new group. A group kept together goes whole to the next page.
TEST(BandsTest, GroupsOpenWhenTheConditionChangesAndSumTheirRows) {
    const QByteArray bytes = Fixture("groups-gbk.fr3");
    const PreparedReport r = PrepareReport(parse(bytes), {units()});
    ASSERT_EQ(r.pages.size(), 2);
    ASSERT_EQ(r.notices.size(), 1);
    EXPECT_TRUE(r.notices[0].contains("GB18030"));

    EXPECT_EQ(texts(r.pages[0], "MemoHead"), QStringList{QStringLiteral("品名")});
    EXPECT_EQ(texts(r.pages[0], "MemoUnit"), QStringList{QStringLiteral("单位：箱")});
    EXPECT_EQ(texts(r.pages[0], "MemoRow"), (QStringList{"1/1 P1", "2/2 P2"}));
    EXPECT_EQ(texts(r.pages[0], "MemoSubtotal"), QStringList{"30.00"});
    EXPECT_EQ(texts(r.pages[1], "MemoUnit"),
              (QStringList{QStringLiteral("单位：个"), QStringLiteral("单位：箱")}));
    EXPECT_EQ(texts(r.pages[1], "MemoRow"), (QStringList{"1/3 P3", "2/4 P4", "3/5 P5", "1/6 P6"}));
    EXPECT_EQ(texts(r.pages[1], "MemoSubtotal"), (QStringList{"120.00", "60.00"}));
    EXPECT_EQ(texts(r.pages[1], "MemoTotal"), QStringList{QStringLiteral("合计 210")});

    // Page 2: the group right below the page header, its rows one under the other.
    const double top = kMargin + 22.67718;
    const auto unitsOnPage2 = named(r.pages[1], "MemoUnit");
    EXPECT_NEAR(unitsOnPage2[0]->rect.top(), top, 1e-6);
    const auto rows = named(r.pages[1], "MemoRow");
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(rows[k]->rect.top(), top + 20 + k * 18.89765, 1e-6);
    EXPECT_NEAR(named(r.pages[1], "MemoSubtotal")[0]->rect.top(), top + 20 + 3 * 18.89765, 1e-6);
    EXPECT_NEAR(unitsOnPage2[1]->rect.top(), top + 40 + 3 * 18.89765, 1e-6);

    // A condition on a field the data does not have makes one group, and says so.
    QByteArray unknown = bytes;
    unknown.replace("&#34;ProUnit&#34;\" KeepTogether", "&#34;Unit&#34;\" KeepTogether");
    const PreparedReport one = PrepareReport(parse(unknown), {units()});
    int groupCount = 0;
    for (const PreparedPage& page : one.pages) groupCount += int(named(page, "MemoUnit").size());
    EXPECT_EQ(groupCount, 1);
    ASSERT_EQ(one.notices.size(), 2);
    EXPECT_TRUE(one.notices[1].contains(QStringLiteral("GroupHeader1 的条件")))
        << one.notices[1].toStdString();

    // Not kept together, the second group starts on page 1 and runs over.
    QByteArray loose = bytes;
    ASSERT_TRUE(loose.contains(" KeepTogether=\"True\""));
    loose.replace(" KeepTogether=\"True\"", "");
    const PreparedReport l = PrepareReport(parse(loose), {units()});
    EXPECT_EQ(texts(l.pages[0], "MemoUnit"),
              (QStringList{QStringLiteral("单位：箱"), QStringLiteral("单位：个")}));
    EXPECT_EQ(texts(l.pages[0], "MemoRow"),
              (QStringList{"1/1 P1", "2/2 P2", "1/3 P3", "2/4 P4", "3/5 P5"}));
}

// Each note prints with its own lines under it (the detail band's filter links them), the
// detail footer sums that note's lines; a note without lines is left out unless it asks to be
// printed; a note kept together with its lines moves to the next page with them.
TEST(BandsTest, DetailRowsPrintUnderTheirMasterRow) {
    const QByteArray bytes = Fixture("master-detail.fr3");
    const struct {
        const char* name;
        QByteArray from, to;
        QStringList page1Notes, page1Lines, page2Notes, page2Lines;
        int page1DetailHeads;
    } cases[] = {
        {"kept together", {}, {}, {"单号 SH1"}, {"1. A", "2. B"}, {"单号 SH3"}, {"1. C"}, 1},
        {"not kept together",
         " KeepTogether=\"True\"",
         "",
         {"单号 SH1", "单号 SH3"},
         {"1. A", "2. B"},
         {},
         {"1. C"},
         2},
        {"printed without lines",
         " KeepTogether=\"True\"",
         " KeepTogether=\"True\" PrintIfDetailEmpty=\"True\"",
         {"单号 SH1", "单号 SH2"},
         {"1. A", "2. B"},
         {"单号 SH3"},
         {"1. C"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray xml = bytes;
        if (!c.from.isEmpty()) {
            ASSERT_TRUE(xml.contains(c.from));
            xml.replace(c.from, c.to);
        }
        const PreparedReport r = PrepareReport(parse(xml), notes());
        ASSERT_EQ(r.pages.size(), 2);
        EXPECT_TRUE(r.notices.isEmpty()) << r.notices.join('\n').toStdString();
        EXPECT_EQ(texts(r.pages[0], "MemoNO"), c.page1Notes);
        EXPECT_EQ(texts(r.pages[0], "MemoLine"), c.page1Lines);
        EXPECT_EQ(texts(r.pages[1], "MemoNO"), c.page2Notes);
        EXPECT_EQ(texts(r.pages[1], "MemoLine"), c.page2Lines);
        // The detail header once per note with lines, its footer with that note's sum.
        EXPECT_EQ(texts(r.pages[0], "MemoDetailHead").size(), c.page1DetailHeads);
        EXPECT_EQ(texts(r.pages[0], "MemoNoteSum"), QStringList{"30.00"});
        EXPECT_EQ(texts(r.pages[1], "MemoNoteSum"), QStringList{"35.00"});
    }
    // A filter that cannot be worked out prints every line under every note, and says so.
    QByteArray unknown = bytes;
    unknown.replace("Filter=\"&#60;frxDsDetail.&#34;DeliveryNO&#34;&#62; = ", "Filter=\"Nummer(");
    unknown.replace("DeliveryNO&#34;&#62;\" RowCount", "DeliveryNO&#34;&#62;)\" RowCount");
    ASSERT_TRUE(unknown.contains("Nummer(&#60;frxDsMain.&#34;DeliveryNO&#34;&#62;)\""));
    const PreparedReport all = PrepareReport(parse(unknown), notes());
    int lineCount = 0;
    for (const PreparedPage& page : all.pages) lineCount += int(named(page, "MemoLine").size());
    EXPECT_EQ(lineCount, 9);
    ASSERT_EQ(all.notices.size(), 1);
    EXPECT_TRUE(all.notices[0].contains(QStringLiteral("DetailData1 的筛选条件")))
        << all.notices[0].toStdString();

    // The first note's block, band under band, the lines indented as designed.
    const PreparedReport r = PrepareReport(parse(bytes), notes());
    const PreparedPage& p = r.pages[0];
    EXPECT_NEAR(named(p, "MemoNO")[0]->rect.top(), kMargin, 1e-6);
    EXPECT_NEAR(named(p, "MemoDetailHead")[0]->rect.top(), kMargin + 20, 1e-6);
    const auto lines = named(p, "MemoLine");
    EXPECT_NEAR(lines[1]->rect.top(), kMargin + 20 + 2 * 18.89765, 1e-6);
    EXPECT_NEAR(lines[1]->rect.left(), kMargin + 18.89765, 1e-6);
    EXPECT_NEAR(named(p, "MemoNoteSum")[0]->rect.top(), kMargin + 20 + 3 * 18.89765, 1e-6);
    EXPECT_NEAR(named(r.pages[1], "MemoNO")[0]->rect.top(), kMargin, 1e-6);
}

// A page in two columns fills column 1, then column 2 at its position, then the next page;
// every column has the column header on top and the column footer after its last row; page
// header and footer span the page. A data band in three columns puts its rows side by side.
TEST(BandsTest, PageColumnsAndRowsSideBySide) {
    const PreparedReport r =
        PrepareReport(parse(Fixture("columns.fr3")), {reporttest::DetailRows(30)});
    EXPECT_TRUE(r.notices.isEmpty()) << r.notices.join('\n').toStdString();
    ASSERT_EQ(r.pages.size(), 4);  // two of the price list, two of labels

    const double column2 = kMargin + 95 * kPxPerMm;
    const double rowsTop = kMargin + 20 + 20;  // below the page header and the column header
    const double footerTop = 90 * kPxPerMm - 20;
    QStringList page1, page2;
    for (int i = 1; i <= 22; ++i) page1 << QStringLiteral("P%1").arg(i);
    for (int i = 23; i <= 30; ++i) page2 << QStringLiteral("P%1").arg(i);
    EXPECT_EQ(texts(r.pages[0], "MemoItem"), page1);
    EXPECT_EQ(texts(r.pages[1], "MemoItem"), page2);

    const auto items = named(r.pages[0], "MemoItem");
    EXPECT_NEAR(items[0]->rect.left(), kMargin, 1e-6);
    EXPECT_NEAR(items[0]->rect.top(), rowsTop, 1e-6);
    EXPECT_NEAR(items[10]->rect.top(), rowsTop + 10 * 18.89765, 1e-6);
    EXPECT_NEAR(items[11]->rect.left(), column2, 1e-6);
    EXPECT_NEAR(items[11]->rect.top(), rowsTop, 1e-6);

    const auto heads = named(r.pages[0], "MemoColumnHead");
    const auto ends = named(r.pages[0], "MemoColumnEnd");
    ASSERT_EQ(heads.size(), 2);
    ASSERT_EQ(ends.size(), 2);
    for (int c = 0; c < 2; ++c) {
        EXPECT_NEAR(heads[c]->rect.left(), c ? column2 : kMargin, 1e-6);
        EXPECT_NEAR(heads[c]->rect.top(), kMargin + 20, 1e-6);
        EXPECT_NEAR(ends[c]->rect.left(), c ? column2 : kMargin, 1e-6);
        EXPECT_NEAR(ends[c]->rect.top(), rowsTop + 11 * 18.89765, 1e-6);
    }
    const auto endsOnPage2 = named(r.pages[1], "MemoColumnEnd");
    ASSERT_EQ(endsOnPage2.size(), 1);
    EXPECT_NEAR(endsOnPage2[0]->rect.top(), rowsTop + 8 * 18.89765, 1e-6);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const auto head = named(r.pages[p], "MemoPage");
        ASSERT_EQ(head.size(), 1);
        EXPECT_EQ(head[0]->text, QStringLiteral("价目表 第 %1 页").arg(p + 1));
        EXPECT_NEAR(head[0]->rect.left(), kMargin, 1e-6);
        const auto foot = named(r.pages[p], "MemoFoot");
        ASSERT_EQ(foot.size(), 1);
        EXPECT_NEAR(foot[0]->rect.top(), footerTop, 1e-6);
    }

    // Labels three across, eight lines to a page.
    const auto labels = named(r.pages[2], "MemoLabel");
    ASSERT_EQ(labels.size(), 24);
    EXPECT_EQ(named(r.pages[3], "MemoLabel").size(), 6);
    const double step = 226.77165 + 11.33859;
    for (int k : {0, 1, 2, 3, 23}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(labels[k]->text, QStringLiteral("标签 P%1").arg(k + 1));
        EXPECT_NEAR(labels[k]->rect.left(), kMargin + (k % 3) * step, 1e-6);
        EXPECT_NEAR(labels[k]->rect.top(), kMargin + (k / 3) * 37.7953, 1e-6);
    }
}

// A subreport prints the bands of the page it names inside its rectangle, and the band that
// holds it grows to take them; that page prints nowhere else. What cannot print is named.
TEST(BandsTest, SubreportPrintsItsPageInsideTheParentBand) {
    Dataset main{"frxDsMain", {"DeliveryNO", "CustomerName"}, {{"SH9", QStringLiteral("甲")}}};
    const PreparedReport r =
        PrepareReport(parse(Fixture("subreport.fr3")), {main, reporttest::DetailRows(3)});
    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_EQ(r.notices, (QStringList{QStringLiteral("模板中的图表对象 Chart1 未打印"),
                                      QStringLiteral("模板中的子报表 Subreport2 所指的页面“Page9”"
                                                     "不存在，未打印")}));
    const PreparedPage& page = r.pages[0];
    EXPECT_EQ(texts(page, "MemoTitle"), QStringList{QStringLiteral("送货单 SH9")});
    const auto lines = named(page, "MemoSubLine");
    ASSERT_EQ(lines.size(), 3);
    const double inside = kMargin + 22.67718;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(lines[k]->text, QStringLiteral("%1. P%1").arg(k + 1));
        EXPECT_NEAR(lines[k]->rect.left(), kMargin + 37.7953, 1e-6);
        EXPECT_NEAR(lines[k]->rect.top(), inside + k * 18.89765, 1e-6);
    }
    const auto sum = named(page, "MemoSubSum");
    ASSERT_EQ(sum.size(), 1);
    EXPECT_EQ(sum[0]->text, QStringLiteral("共 60"));
    EXPECT_NEAR(sum[0]->rect.top(), inside + 3 * 18.89765, 1e-6);
    const auto customer = named(page, "MemoCustomer");
    ASSERT_EQ(customer.size(), 1);
    EXPECT_EQ(customer[0]->text, QStringLiteral("客户 甲"));
    EXPECT_NEAR(customer[0]->rect.top(), inside + 4 * 18.89765, 1e-6);

    // More lines than the page holds: printed in one piece, and said so.
    const PreparedReport tall =
        PrepareReport(parse(Fixture("subreport.fr3")), {main, reporttest::DetailRows(40)});
    EXPECT_EQ(tall.notices.size(), 3);
    EXPECT_TRUE(tall.notices.last().contains(QStringLiteral("子报表 Subreport1 的内容超出页面")))
        << tall.notices.last().toStdString();

    // Subreports that name their own page, twice in a band: printed a few levels deep, then
    // cut with a notice.
    const PreparedReport loop = PrepareReport(parse(R"(<TfrxReport><TfrxReportPage Name="Page1">
<TfrxReportTitle Name="T" Height="20"><TfrxMemoView Name="M" Width="50" Height="20" Text="x"/>
<TfrxSubreport Name="S1" Top="20" Page="Page1"/><TfrxSubreport Name="S2" Top="20" Page="Page1"/>
</TfrxReportTitle></TfrxReportPage></TfrxReport>)"),
                                              {});
    EXPECT_EQ(loop.pages.size(), 1);
    EXPECT_EQ(loop.pages[0].itemsWithText("x").size(), 1 + 2 + 4 + 8 + 16);
    EXPECT_EQ(loop.notices,
              QStringList{QStringLiteral("模板中的子报表互相嵌套过深，超出的部分未打印")});
}

// Read and written back without edits, every fixture keeps its content: band kinds, group
// conditions, filters, columns and subreports included.
TEST(BandsTest, FixturesSurviveAReadAndAWrite) {
    for (const char* name :
         {"groups-gbk.fr3", "master-detail.fr3", "columns.fr3", "subreport.fr3"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = Fixture(name);
        const QByteArray written = SerializeTemplate(parse(bytes));
        EXPECT_EQ(reporttest::XmlContent(QString::fromUtf8(written)),
                  reporttest::XmlContent(DecodeTemplateBytes(bytes).text));
        // And what is read back lays out the same pages.
        const Datasets data = notes();
        EXPECT_EQ(PrepareReport(parse(written), data).pages.size(),
                  PrepareReport(parse(bytes), data).pages.size());
    }
}
