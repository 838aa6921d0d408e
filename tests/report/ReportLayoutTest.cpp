/*
 * Checks how PrepareReport lays templates out on pages: fixed row counts, child bands, page
 * breaks, title, header, footer and summary order, stretching, pictures and page totals. Each test
 * parses a template, builds its datasets inline or from the shared fixtures, and finds the printed
 * items by name.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "ReportFixtures.h"
#include "report/Fr3File.h"
#include "report/ReportLayout.h"

using namespace report;

namespace {

// A parse failure is reported as a failed expectation, and an empty Template is returned so the
// test continues to its own assertions.
Template parse(const QString& xml) {
    const auto tpl = ParseTemplate(xml.toUtf8(), "fixture.fr3");
    EXPECT_TRUE(tpl.ok()) << tpl.error().toStdString();
    return tpl.ok() ? tpl.value() : Template{};
}

// TotalMoney 1234.5 prints as ￥1,234.50 through the reference footer's %2.2n format.
Dataset mainRow() {
    return Dataset{"frxDsMain", {"DeliveryNO", "TotalMoney"}, {{QStringLiteral("SH001"), 1234.5}}};
}

// Matches are returned in page item order, which for data rows is print order.
QList<const PageItem*> named(const PreparedPage& page, const QString& name) {
    QList<const PageItem*> found;
    for (const PageItem& i : page.items) {
        if (i.name == name) found << &i;
    }
    return found;
}

QStringList texts(const QList<const PageItem*>& items) {
    QStringList out;
    for (const PageItem* i : items) out << i->text;
    return out;
}

// Both ends are included, so numbers(16, 16) is {"16"}.
QStringList numbers(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) out << QString::number(i);
    return out;
}

}  // namespace

// Every page's table holds exactly N rows: the lines of that page, then empty rows.
TEST(ReportLayoutTest, FixedRowsFillEveryPageToTheRowCount) {
    // With 15 fixed rows, 31 lines give three pages of 15, 15 and 1 lines, and 14 empty rows on
    // the last page only.
    const Template tpl = parse(reporttest::ReferenceTemplateXml(15));
    struct Case {
        int lines;
        QList<QStringList> rowsPerPage;
        QList<int> emptyPerPage;
    } cases[] = {
        {3, {numbers(1, 3)}, {12}},
        {15, {numbers(1, 15)}, {0}},
        {16, {numbers(1, 15), numbers(16, 16)}, {0, 14}},
        {31, {numbers(1, 15), numbers(16, 30), numbers(31, 31)}, {0, 0, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const PreparedReport r = PrepareReport(tpl, {mainRow(), reporttest::DetailRows(c.lines)});
        ASSERT_EQ(r.pages.size(), c.rowsPerPage.size());
        for (int p = 0; p < r.pages.size(); ++p) {
            const PreparedPage& page = r.pages[p];
            EXPECT_EQ(texts(named(page, "MemoIndex")), c.rowsPerPage[p]);
            EXPECT_EQ(named(page, "MemoEmpty").size(), c.emptyPerPage[p]);
            EXPECT_EQ(named(page, "MemoNO").size(), 1);  // page header on every page
            // Lines and empty rows form one table directly under the header.
            QList<const PageItem*> rows = named(page, "MemoIndex") + named(page, "MemoEmpty");
            // Lines and empty rows are sorted by top so the check sees them as one table.
            std::sort(rows.begin(), rows.end(),
                      [](auto a, auto b) { return a->rect.top() < b->rect.top(); });
            // The table starts under the 60 px page header at the 10 mm top margin, and each 20 px
            // row follows the one above with no gap.
            const double top = 10 * kPxPerMm + 60;
            for (int k = 0; k < rows.size(); ++k)
                EXPECT_NEAR(rows[k]->rect.top(), top + 20 * k, 0.01);
        }
        // The footer follows the table once, on the last page.
        EXPECT_EQ(named(r.pages.last(), "MemoTotal").size(), 1);
        EXPECT_EQ(texts(named(r.pages.last(), "MemoTotal")), QStringList{"￥1,234.50"});
        for (int p = 0; p + 1 < r.pages.size(); ++p)
            EXPECT_TRUE(named(r.pages[p], "MemoTotal").isEmpty());
    }
}

// Without FixedRows the child is linked here by adding the Child attribute to the master band.
TEST(ReportLayoutTest, WithoutFixedRowsTheChildRowIsPrintedAfterEachLineAndPagesBreakWhenFull) {
    // Without FixedRows the child band is a plain child: it follows each line.
    const Template tpl = parse(reporttest::ReferenceTemplateXml(0).replace(
        "DataSetName=\"frxDsDetail\"", "DataSetName=\"frxDsDetail\" Child=\"Child1\""));
    // Usable height 170 mm = 642.5 px: header 60, then 14 line+child pairs of 40 px and the
    // 15th line fit; that line's child row no longer does and opens page 2.
    const PreparedReport r = PrepareReport(tpl, {mainRow(), reporttest::DetailRows(20)});
    ASSERT_EQ(r.pages.size(), 2);
    EXPECT_EQ(texts(named(r.pages[0], "MemoIndex")), numbers(1, 15));
    EXPECT_EQ(named(r.pages[0], "MemoEmpty").size(), 14);
    EXPECT_EQ(texts(named(r.pages[1], "MemoIndex")), numbers(16, 20));
    EXPECT_EQ(named(r.pages[1], "MemoEmpty").size(), 6);
    EXPECT_LT(named(r.pages[1], "MemoEmpty")[0]->rect.top(),
              named(r.pages[1], "MemoIndex")[0]->rect.top());
    for (const PreparedPage& page : r.pages) {
        for (const PageItem& i : page.items) {
            // No item may pass the paper height less the 10 mm bottom margin.
            EXPECT_LE(i.rect.bottom(), (190 - 10) * kPxPerMm + 0.01) << i.name.toStdString();
        }
    }
}

TEST(ReportLayoutTest, TitleFirstHeadersAndFootersOnEveryPageSummaryLast) {
    const Template tpl = parse(R"(<TfrxReport>
  <TfrxReportPage PaperWidth="100" PaperHeight="100" LeftMargin="5" RightMargin="5" TopMargin="5" BottomMargin="5">
    <TfrxReportSummary Name="Sum" Top="300" Height="30"><TfrxMemoView Name="S" Width="100" Height="30" Text="end"/></TfrxReportSummary>
    <TfrxReportTitle Name="T" Top="0" Height="40"><TfrxMemoView Name="Title" Width="100" Height="40" Text="title"/></TfrxReportTitle>
    <TfrxPageHeader Name="H" Top="50" Height="20"><TfrxMemoView Name="Head" Width="100" Height="20" Text="[Page#]/[TotalPages#]"/></TfrxPageHeader>
    <TfrxMasterData Name="M" Top="100" Height="50" DataSetName="frxDsDetail"><TfrxMemoView Name="Row" Width="100" Height="50" Text="[Line#]:[frxDsDetail.&quot;Product&quot;]"/></TfrxMasterData>
    <TfrxPageFooter Name="F" Top="200" Height="15"><TfrxMemoView Name="Foot" Width="100" Height="15" Text="f"/></TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>)");
    // 90 mm = 340 px usable, less 15 for the footer. Page 1: title 40 + header 20, five rows
    // (250) = 310; page 2: header 20 + three rows + summary 30.
    const PreparedReport r = PrepareReport(tpl, {reporttest::DetailRows(8)});
    ASSERT_EQ(r.pages.size(), 2);
    EXPECT_EQ(named(r.pages[0], "Title").size(), 1);
    EXPECT_TRUE(named(r.pages[1], "Title").isEmpty());
    EXPECT_LT(named(r.pages[0], "Title")[0]->rect.top(), named(r.pages[0], "Head")[0]->rect.top());
    // [Page#] and [TotalPages#] are resolved after pagination, so page 1 already knows there are 2
    // pages.
    EXPECT_EQ(texts(named(r.pages[0], "Head")), QStringList{"1/2"});
    EXPECT_EQ(texts(named(r.pages[1], "Head")), QStringList{"2/2"});
    EXPECT_EQ(texts(named(r.pages[0], "Row")),
              (QStringList{"1:P1", "2:P2", "3:P3", "4:P4", "5:P5"}));
    EXPECT_EQ(texts(named(r.pages[1], "Row")), (QStringList{"6:P6", "7:P7", "8:P8"}));
    EXPECT_TRUE(named(r.pages[0], "S").isEmpty());
    ASSERT_EQ(named(r.pages[1], "S").size(), 1);
    // The summary follows page 2's header (20 px) and three 50 px rows, so its top is 5 mm + 20 +
    // 150.
    EXPECT_NEAR(named(r.pages[1], "S")[0]->rect.top(), 5 * kPxPerMm + 20 + 150, 0.01);
    for (const PreparedPage& page : r.pages) {
        ASSERT_EQ(named(page, "Foot").size(), 1);
        // The page footer sits against the bottom margin, at 100 - 5 = 95 mm, on every page.
        EXPECT_NEAR(named(page, "Foot")[0]->rect.bottom(), 95 * kPxPerMm, 0.01);
    }
}

TEST(ReportLayoutTest, StretchedBandGrowsWithItsTextAndTheRowSharesHeight) {
    const Template tpl = parse(R"(<TfrxReport>
  <TfrxReportPage PaperWidth="100" PaperHeight="200" LeftMargin="0" RightMargin="0" TopMargin="0" BottomMargin="0">
    <TfrxMasterData Name="M" Height="20" DataSetName="frxDsDetail" Stretched="True">
      <TfrxMemoView Name="Name" Width="60" Height="20" StretchMode="smMaxHeight" Font.Name="Droid Sans Fallback" Font.Height="-12" Text="[frxDsDetail.&quot;Product&quot;]"/>
      <TfrxMemoView Name="Amount" Left="60" Width="40" Height="20" StretchMode="smMaxHeight" Text="x"/>
      <TfrxMemoView Name="Fixed" Left="100" Width="40" Height="20" Text="y"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)");
    // Only the second row is long enough to wrap and stretch.
    Dataset d{"frxDsDetail",
              {"Product"},
              {{QStringLiteral("短")}, {QString(40, QChar(0x957F))}, {QStringLiteral("短")}}};
    const PreparedReport r = PrepareReport(tpl, {d});
    ASSERT_EQ(r.pages.size(), 1);
    const auto names = named(r.pages[0], "Name");
    const auto amounts = named(r.pages[0], "Amount");
    ASSERT_EQ(names.size(), 3);
    EXPECT_DOUBLE_EQ(names[0]->rect.height(), 20);
    const double tall = names[1]->rect.height();
    EXPECT_GT(tall, 60);  // forty characters of 12 px in a 56 px column take many lines
    // Amount also has smMaxHeight, so it takes the tallest memo's height in the row, while Fixed
    // keeps its designed 20 px.
    EXPECT_DOUBLE_EQ(amounts[1]->rect.height(), tall);
    EXPECT_DOUBLE_EQ(named(r.pages[0], "Fixed")[1]->rect.height(), 20);
    // The next row starts where the stretched row ends.
    EXPECT_DOUBLE_EQ(names[2]->rect.top(), names[1]->rect.bottom());
}

TEST(ReportLayoutTest, StartNewPageInvisibleBandsAndNamedPictures) {
    const Template tpl = parse(R"(<TfrxReport>
  <TfrxReportPage PaperWidth="100" PaperHeight="100">
    <TfrxReportTitle Name="T" Height="20"><TfrxPictureView Name="PicLogo" Width="50" Height="20"/></TfrxReportTitle>
    <TfrxMasterData Name="M" Top="50" Height="20" DataSetName="frxDsDetail" StartNewPage="True"><TfrxMemoView Name="Row" Width="50" Height="20" Text="[Line#]"/></TfrxMasterData>
    <TfrxReportSummary Name="S" Top="90" Height="20" Visible="False"><TfrxMemoView Name="Hidden" Width="50" Height="20" Text="x"/></TfrxReportSummary>
  </TfrxReportPage>
</TfrxReport>)");
    QImage logo(30, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // Pictures are supplied by object name through the layout options, not read from the template.
    LayoutOptions options;
    options.pictures.insert("PicLogo", logo);
    const PreparedReport r = PrepareReport(tpl, {reporttest::DetailRows(2)}, options);
    // The first row follows the title (the page has nothing else yet); the second starts
    // a page of its own.
    ASSERT_EQ(r.pages.size(), 2);
    EXPECT_EQ(texts(named(r.pages[0], "Row")), QStringList{"1"});
    EXPECT_EQ(texts(named(r.pages[1], "Row")), QStringList{"2"});
    // A band with Visible="False" prints nothing.
    EXPECT_TRUE(named(r.pages[1], "Hidden").isEmpty());
    ASSERT_EQ(named(r.pages[0], "PicLogo").size(), 1);
    EXPECT_EQ(named(r.pages[0], "PicLogo")[0]->image, logo);

    // A template that spells the name in other letter case still gets the logo.
    Template lower = tpl;
    // The picture is still found when the object name differs only in letter case.
    lower.findObject("PicLogo")->name = "piclogo";
    const PreparedReport l = PrepareReport(lower, {reporttest::DetailRows(1)}, options);
    ASSERT_EQ(named(l.pages[0], "piclogo").size(), 1);
    EXPECT_EQ(named(l.pages[0], "piclogo")[0]->image, logo);
}

// C1 and C2 name each other as child, and the summary names itself with FixedRows 1000. Each band
// in such a loop still prints once where it is reached, so two data rows give two of each child
// and one summary.
TEST(ReportLayoutTest, ChildBandsThatLeadBackIntoTheirChainPrintOnce) {
    const Template tpl = parse(R"(<TfrxReport>
  <TfrxReportPage PaperWidth="100" PaperHeight="100">
    <TfrxMasterData Name="M" Height="10" DataSetName="frxDsDetail" Child="C1"><TfrxMemoView Name="Row" Width="50" Height="10" Text="r"/></TfrxMasterData>
    <TfrxChild Name="C1" Top="20" Height="10" Child="C2"><TfrxMemoView Name="One" Width="50" Height="10" Text="1"/></TfrxChild>
    <TfrxChild Name="C2" Top="40" Height="10" Child="C1"><TfrxMemoView Name="Two" Width="50" Height="10" Text="2"/></TfrxChild>
    <TfrxReportSummary Name="S" Top="60" Height="10" Child="S" FixedRows="1000"><TfrxMemoView Name="Sum" Width="50" Height="10" Text="s"/></TfrxReportSummary>
  </TfrxReportPage>
</TfrxReport>)");
    const PreparedReport r = PrepareReport(tpl, {reporttest::DetailRows(2)});
    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_EQ(texts(named(r.pages[0], "Row")).size(), 2);
    EXPECT_EQ(texts(named(r.pages[0], "One")).size(), 2);
    EXPECT_EQ(texts(named(r.pages[0], "Two")).size(), 2);
    EXPECT_EQ(texts(named(r.pages[0], "Sum")).size(), 1);
}

// Rows grown with their text: a page takes what fits, the next page carries on with the
// following rows, and the empty rows of the last page stop where the footer still fits.
TEST(ReportLayoutTest, FixedRowsWithRowsTallerThanDesigned) {
    QString xml = reporttest::ReferenceTemplateXml(15);
    // Stretched band plus an smMaxHeight product memo lets rows grow past their designed 20 px.
    xml.replace("DataSetName=\"frxDsDetail\"", "DataSetName=\"frxDsDetail\" Stretched=\"True\"");
    xml.replace("Text=\"[frxDsDetail.&quot;Product&quot;]\"",
                "StretchMode=\"smMaxHeight\" Text=\"[frxDsDetail.&quot;Product&quot;]\"");
    const Template tpl = parse(xml);
    Dataset detail = reporttest::DetailRows(20);
    // Lines 1 to 12 take three lines of text each; the rest are ordinary.
    for (int i = 0; i < 12; ++i) detail.rows[i][2] = QString(30, QChar(0x957F));
    const PreparedReport r = PrepareReport(tpl, {mainRow(), detail});
    const double bottom = (190 - 10) * kPxPerMm + 0.01;
    QStringList all;
    QList<int> perPage;
    for (const PreparedPage& page : r.pages) {
        const QStringList rows = texts(named(page, "MemoIndex"));
        all << rows;
        perPage << int(rows.size());
        for (const PageItem& i : page.items)
            EXPECT_LE(i.rect.bottom(), bottom) << i.name.toStdString();
    }
    EXPECT_EQ(all, numbers(1, 20));
    ASSERT_GE(r.pages.size(), 2);
    // Page 1 broke early on the tall rows; page 2 was not cut short to keep the old count.
    EXPECT_LT(perPage[0], 15);
    // Page 2 takes as many lines as the fixed count allows, up to the lines left, rather than
    // matching page 1's shortened count.
    EXPECT_EQ(perPage[1], std::min(15, 20 - perPage[0]));
    const PreparedPage& last = r.pages.last();
    ASSERT_EQ(named(last, "MemoTotal").size(), 1);
    const auto empties = named(last, "MemoEmpty");
    // The last page's lines and empty rows together never exceed the fixed count. Empty rows stop
    // early when the footer would not fit.
    EXPECT_LE(perPage.last() + empties.size(), 15);
    if (!empties.isEmpty()) {
        EXPECT_GE(named(last, "MemoTotal")[0]->rect.top(), empties.last()->rect.bottom() - 0.01);
    }
}

// A memo that grows pushes what lies under it down; what stands beside it stays.
TEST(ReportLayoutTest, ObjectsBelowAGrowingMemoMoveDown) {
    // Remark grows with its text. Beside lies to its right, Below and Rule lie under it, and the
    // summary follows the stretched title band.
    const Template tpl = parse(R"(<TfrxReport>
  <TfrxReportPage PaperWidth="100" PaperHeight="200" LeftMargin="0" RightMargin="0" TopMargin="0" BottomMargin="0">
    <TfrxReportTitle Name="T" Height="60" Stretched="True">
      <TfrxMemoView Name="Remark" Width="100" Height="20" StretchMode="smActualHeight" Font.Name="Droid Sans Fallback" Font.Height="-12" Text="[frxDsMain.&quot;DeliveryNO&quot;]"/>
      <TfrxMemoView Name="Beside" Left="200" Top="5" Width="50" Height="20" Text="b"/>
      <TfrxMemoView Name="Below" Top="30" Width="100" Height="20" Text="c"/>
      <TfrxLineView Name="Rule" Top="55" Width="100" Height="0"/>
    </TfrxReportTitle>
    <TfrxReportSummary Name="S" Top="100" Height="10"><TfrxMemoView Name="After" Width="50" Height="10" Text="s"/></TfrxReportSummary>
  </TfrxReportPage>
</TfrxReport>)");
    for (const bool longText : {false, true}) {
        SCOPED_TRACE(longText);
        const Dataset main{"frxDsMain",
                           {"DeliveryNO"},
                           {{longText ? QString(40, QChar(0x957F)) : QStringLiteral("短")}}};
        const PreparedReport r = PrepareReport(tpl, {main});
        ASSERT_EQ(r.pages.size(), 1);
        const PreparedPage& page = r.pages[0];
        const double grew = named(page, "Remark")[0]->rect.height() - 20;
        // Only the long value makes Remark grow by more than 20 px. The short one may still grow a
        // little, which the exact offsets below allow for.
        EXPECT_EQ(grew > 20, longText);
        // Beside starts left of nothing that grows, so it keeps its designed top of 5.
        EXPECT_DOUBLE_EQ(named(page, "Beside")[0]->rect.top(), 5);
        EXPECT_DOUBLE_EQ(named(page, "Below")[0]->rect.top(), 30 + grew);
        // The line object moves by the same amount as the memo above it.
        EXPECT_DOUBLE_EQ(named(page, "Rule")[0]->line.y1(), 55 + grew);
        // The title band grows by the same amount, pushing the summary down from its 60 px start.
        EXPECT_DOUBLE_EQ(named(page, "After")[0]->rect.top(), 60 + grew);
    }
}

// A page footer's totals go over the rows printed on its page, with or without the band
// named; the table's footer and the report summary keep the whole table.
TEST(ReportLayoutTest, PageFooterTotalsGoOverThatPagesRows) {
    // The page-totals fixture has per-page sums (PageSum, PageSumPlain), a per-page row count
    // (PageCount), and whole-table totals (AllTotal, Grand) that appear on the last page.
    QFile file(QStringLiteral(TARNEX_SOURCE_DIR "/tests/report/fixtures/page-totals.fr3"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto tpl = ParseTemplate(file.readAll(), "page-totals.fr3");
    ASSERT_TRUE(tpl.ok()) << tpl.error().toStdString();
    for (const int lines : {3, 7, 16}) {
        SCOPED_TRACE(lines);
        const PreparedReport r = PrepareReport(tpl.value(), {reporttest::DetailRows(lines)});
        if (lines == 16) EXPECT_GE(r.pages.size(), 3);
        double all = 0;
        int rows = 0;
        for (const PreparedPage& page : r.pages) {
            double sum = 0;
            const auto cells = named(page, "RowSub");
            // Each page's expected sum is rebuilt from the subtotal cells printed on that page, so
            // the check holds whatever the page breaks are.
            for (const PageItem* cell : cells) sum += cell->text.toDouble();
            EXPECT_EQ(texts(named(page, "PageSum")), QStringList{QString::number(sum)});
            EXPECT_EQ(texts(named(page, "PageSumPlain")), QStringList{QString::number(sum)});
            EXPECT_EQ(texts(named(page, "PageCount")), QStringList{QString::number(cells.size())});
            all += sum;
            rows += int(cells.size());
        }
        EXPECT_EQ(rows, lines);
        // With subtotals i * 10, 16 lines sum to 10 * 16 * 17 / 2 = 1360.
        EXPECT_EQ(all, 10.0 * lines * (lines + 1) / 2);
        const QStringList whole{QString::number(all)};
        EXPECT_EQ(texts(named(r.pages.last(), "AllTotal")), whole);
        EXPECT_EQ(texts(named(r.pages.last(), "Grand")), whole);
    }
}
