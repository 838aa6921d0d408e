#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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

namespace {

// What went wrong on the pages of a report of the keep fixture, in the items' page order.
struct Orphans {
    bool headerAlone = false;       // the table header at a page's bottom with no row under it
    bool groupHeaderAlone = false;  // a group header with no row under it on its page
    bool childApart = false;        // a row and its child band on different pages
    bool groupFooterAlone = false;  // a group total on a page before any row
};

Orphans orphansIn(const PreparedReport& r, int* rows, QStringList* totals) {
    Orphans o;
    for (const PreparedPage& page : r.pages) {
        QStringList order;
        for (const PageItem& i : page.items) {
            if (i.name == "HeaderText" || i.name == "GroupText" || i.name == "Row" ||
                i.name == "RowNote" || i.name == "GroupTotal")
                order << i.name;
            if (i.name == "GroupTotal") *totals << i.text;
        }
        const auto rowAfter = [&](qsizetype at) { return order.indexOf("Row", at) > at; };
        for (qsizetype at = 0; at < order.size(); ++at) {
            if (order[at] == "HeaderText" && !rowAfter(at)) o.headerAlone = true;
            if (order[at] == "GroupText" && !rowAfter(at)) o.groupHeaderAlone = true;
        }
        if (order.count("Row") != order.count("RowNote")) o.childApart = true;
        const qsizetype firstTotal = order.indexOf("GroupTotal");
        if (firstTotal >= 0 && order.indexOf("Row") > firstTotal) o.groupFooterAlone = true;
        if (firstTotal >= 0 && !order.contains("Row")) o.groupFooterAlone = true;
        *rows += int(order.count("Row"));
    }
    return o;
}

Datasets keepData(int fillers) {
    Dataset filler{"frxDsFiller", {"N"}, {}};
    for (int i = 0; i < fillers; ++i) filler.rows << QVariantList{i};
    Dataset detail{"frxDsDetail", {"Product", "Kind", "SubTotal"}, {}};
    for (int i = 1; i <= 6; ++i) {
        detail.rows << QVariantList{QStringLiteral("P%1").arg(i), i <= 3 ? "A" : "B", i * 10.0};
    }
    return {filler, detail};
}

}  // namespace

// A table pushed down the page by 0 to 14 rows above it: with KeepHeader the header and each
// group header go over with their first row, with KeepFooter the group total takes its last row
// along, with KeepChild a row stays with its note; the same with KeepHeader and KeepFooter on the
// data band. Switching one attribute off brings back the fault it prevents, for some position
// on the page.
TEST(KeepTogetherTest, KeepAttributesTakeRowsAlongAcrossThePageEnd) {
    QFile file(QStringLiteral(TARNEX_SOURCE_DIR "/tests/report/fixtures/keep-bands.fr3"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    const auto layOut = [](const QString& text, int fillers, Orphans* found) {
        const auto tpl = ParseTemplate(text.toUtf8(), "keep-bands.fr3");
        EXPECT_TRUE(tpl.ok());
        if (!tpl.ok()) return;
        int rows = 0;
        QStringList totals;
        const Orphans o = orphansIn(PrepareReport(tpl.value(), keepData(fillers)), &rows, &totals);
        EXPECT_EQ(rows, 6);
        EXPECT_EQ(totals, (QStringList{QStringLiteral("小计 60"), QStringLiteral("小计 150")}));
        found->headerAlone |= o.headerAlone;
        found->groupHeaderAlone |= o.groupHeaderAlone;
        found->childApart |= o.childApart;
        found->groupFooterAlone |= o.groupFooterAlone;
    };
    for (int fillers = 0; fillers <= 14; ++fillers) {
        SCOPED_TRACE(fillers);
        Orphans o;
        layOut(xml, fillers, &o);
        EXPECT_FALSE(o.headerAlone);
        EXPECT_FALSE(o.groupHeaderAlone);
        EXPECT_FALSE(o.childApart);
        EXPECT_FALSE(o.groupFooterAlone);
    }
    // On the data band, KeepHeader and KeepFooter stand for its header, group headers and
    // group footers.
    QString onData = xml;
    onData.replace(QRegularExpression(" Keep(Header|Footer)=\"True\""), QString());
    onData.replace(" KeepChild=\"True\"",
                   " KeepChild=\"True\" KeepFooter=\"True\" KeepHeader=\"True\"");
    ASSERT_EQ(onData.count("Keep"), 3);
    for (int fillers = 0; fillers <= 14; ++fillers) {
        SCOPED_TRACE(fillers);
        Orphans o;
        layOut(onData, fillers, &o);
        EXPECT_FALSE(o.headerAlone || o.groupHeaderAlone || o.childApart || o.groupFooterAlone);
    }
    const struct {
        const char* band;
        const char* attr;
        bool Orphans::*fault;
    } offs[] = {
        {"Header1", "KeepHeader", &Orphans::headerAlone},
        {"GroupHeader1", "KeepHeader", &Orphans::groupHeaderAlone},
        {"MasterData1", "KeepChild", &Orphans::childApart},
        {"GroupFooter1", "KeepFooter", &Orphans::groupFooterAlone},
    };
    for (const auto& off : offs) {
        SCOPED_TRACE(off.band);
        QString changed = xml;
        const QRegularExpression attr(
            QStringLiteral("(Name=\"%1\"[^>]*%2=\")True\"").arg(off.band, off.attr));
        ASSERT_TRUE(changed.contains(attr));
        changed.replace(attr, QStringLiteral("\\1False\""));
        Orphans o;
        for (int fillers = 0; fillers <= 14; ++fillers) layOut(changed, fillers, &o);
        EXPECT_TRUE(o.*off.fault);
    }
}

// The attributes are read as the designer writes them and written back as they were.
TEST(KeepTogetherTest, KeepAttributesSurviveAReadAndAWrite) {
    QFile file(QStringLiteral(TARNEX_SOURCE_DIR "/tests/report/fixtures/keep-bands.fr3"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto tpl = ParseTemplate(bytes, "keep-bands.fr3");
    ASSERT_TRUE(tpl.ok());
    EXPECT_TRUE(tpl.value().findBand("Header1")->keepHeader);
    EXPECT_TRUE(tpl.value().findBand("GroupHeader1")->keepHeader);
    EXPECT_TRUE(tpl.value().findBand("GroupFooter1")->keepFooter);
    EXPECT_TRUE(tpl.value().findBand("MasterData1")->keepChild);
    EXPECT_FALSE(tpl.value().findBand("MasterData1")->keepHeader);
    EXPECT_EQ(reporttest::XmlContent(QString::fromUtf8(SerializeTemplate(tpl.value()))),
              reporttest::XmlContent(QString::fromUtf8(bytes)));
}
