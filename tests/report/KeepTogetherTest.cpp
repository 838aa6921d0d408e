#include <gtest/gtest.h>

#include <QDir>
#include <QSet>

#include "ReportFixtures.h"
#include "report/Fr3File.h"
#include "report/ReportLayout.h"

using namespace report;

namespace {

QSet<QString> objectNames(const Template& tpl, const QString& bandName, bool withChildren) {
    QSet<QString> names;
    const Band* band = tpl.findBand(bandName);
    for (int guard = 0; band && guard < 10; ++guard) {
        for (const ReportObject& o : band->objects) names << o.name;
        if (!withChildren || band->childName.isEmpty()) break;
        band = tpl.findBand(band->childName);
    }
    return names;
}

int countNamed(const PreparedPage& page, const QSet<QString>& names) {
    int n = 0;
    for (const PageItem& item : page.items) n += names.contains(item.name);
    return n;
}

Datasets note(int lines) {
    Dataset main{"frxDsMain", {"ID", "DeliveryNO", "TotalMoney", "TotalMoneyBig", "Remark"}, {}};
    main.rows << QVariantList{1, "SH-1", 100.0, QStringLiteral("壹佰元整"), QString()};
    Dataset setting{"frxDsSetting", {"ID", "DeliveryTitle", "BottomRemark"}, {}};
    setting.rows << QVariantList{1, QStringLiteral("某某商行"), QStringLiteral("备注")};
    return {setting, main, reporttest::DetailRows(lines)};
}

Template shipped(const QString& name) {
    const auto tpl = ReadTemplate(QStringLiteral(TARNEX_SOURCE_DIR "/resources/templates/") + name);
    EXPECT_TRUE(tpl.ok()) << name.toStdString();
    return tpl.ok() ? tpl.value() : Template{};
}

}  // namespace

// Every line count from 1 to 40 on the adaptive templates: no row is lost, and the total,
// the remark and the signatures never stand on a page without a row of the table.
TEST(KeepTogetherTest, AdaptiveTemplatesNeverLeaveTheFooterAlone) {
    for (const QString& name :
         {QStringLiteral("三等分（自适应行数）.fr3"), QStringLiteral("二等分（自适应行数）.fr3"),
          QStringLiteral("A4纸张（自适应行数）.fr3")}) {
        const Template tpl = shipped(name);
        const QSet<QString> rows = objectNames(tpl, "MasterData1", false);
        const QSet<QString> footer = objectNames(tpl, "Footer1", true);
        ASSERT_FALSE(rows.isEmpty());
        ASSERT_GT(footer.size(), 3);
        int pagesBefore = 1;
        for (int lines = 1; lines <= 40; ++lines) {
            SCOPED_TRACE(QStringLiteral("%1, %2 lines").arg(name).arg(lines).toStdString());
            const PreparedReport r = PrepareReport(tpl, note(lines));
            int rowItems = 0, footerItems = 0;
            for (const PreparedPage& page : r.pages) {
                const int here = countNamed(page, rows);
                rowItems += here;
                footerItems += countNamed(page, footer);
                if (countNamed(page, footer) > 0) {
                    EXPECT_GT(here, 0) << "footer without rows";
                    EXPECT_EQ(countNamed(page, footer), footer.size()) << "footer split";
                }
                EXPECT_GT(here + countNamed(page, footer), 0) << "empty page";
            }
            EXPECT_EQ(rowItems, lines * rows.size());
            EXPECT_EQ(footerItems, footer.size());
            // One more line never takes away a page.
            EXPECT_GE(int(r.pages.size()), pagesBefore);
            pagesBefore = int(r.pages.size());
        }
    }
}

// The fixed-row templates keep their exact number of table rows on every page.
TEST(KeepTogetherTest, FixedRowTemplatesKeepTheirRowCount) {
    for (const QString& name :
         {QStringLiteral("三等分（固定行数）.fr3"), QStringLiteral("二等分（固定行数）.fr3"),
          QStringLiteral("A4纸张（固定行数）.fr3")}) {
        const Template tpl = shipped(name);
        const Band* master = tpl.findBand("MasterData1");
        ASSERT_TRUE(master && master->fixedRows > 0);
        const QString rowCell = master->objects.first().name;
        const QString emptyCell = tpl.findBand(master->childName)->objects.first().name;
        const QSet<QString> footer = objectNames(tpl, "Footer1", true);
        for (int lines = 1; lines <= 40; ++lines) {
            SCOPED_TRACE(QStringLiteral("%1, %2 lines").arg(name).arg(lines).toStdString());
            const PreparedReport r = PrepareReport(tpl, note(lines));
            const int pages = (lines + master->fixedRows - 1) / master->fixedRows;
            ASSERT_EQ(r.pages.size(), pages);
            for (const PreparedPage& page : r.pages) {
                EXPECT_EQ(countNamed(page, {rowCell}) + countNamed(page, {emptyCell}),
                          master->fixedRows);
            }
            EXPECT_EQ(countNamed(r.pages.last(), footer), footer.size());
        }
    }
}
