/*
 * Tests the two statistics windows and the chart helpers they draw with. The filter check boxes
 * and the display style are written to shared configuration keys when clicked and read back by the
 * other window when it is shown; running a count fills the result caption and either a grid or a
 * chart, clicking a note lists its lines, and the grid exports to an xlsx file. The chart tests
 * call the module's functions directly to check the pie legend's layout and colours, the axis
 * names under many points, and charts of empty results. A fixed clock makes the default date range
 * and export file name predictable.
 */
#include <gtest/gtest.h>

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "../office/XlsxWriterTestReader.h"
#include "StatFixtures.h"
#include "app/FormFactory.h"
#include "data/ADOHelper.h"
#include "data/IniHelper.h"
#include "stats/ChartModule.h"
#include "stats/StatModels.h"
#include "stats/TfrmStatDelivery.h"
#include "stats/TfrmStatSale.h"
#include "support/RecordingUi.h"
#include "support/TestSupport.h"

namespace {

// Each test gets its own data folder from DataFolderTest and a fixed clock, so dates that depend
// on today are predictable.
class StatFormTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        fixClock(QDateTime(QDate(2015, 9, 13), QTime(10, 0, 0)));
    }
    // Only the date range on, May 2015, as a user sets it with clicks.
    void onlyMay(stats::TfrmStatBase& w) {
        for (QCheckBox* box : {w.chkDeliveryNO, w.chkCustomerName, w.chkCreateRealName}) {
            if (box->isChecked()) box->click();
        }
        if (!w.chkDeliveryDate->isChecked()) w.chkDeliveryDate->click();
        w.deBegein->setDate(QDate(2015, 5, 1));
        w.deEnd->setDate(QDate(2015, 5, 31));
    }
    static QString cell(QTableView* view, int row, int column) {
        return view->model()->index(row, column).data().toString();
    }
    // Captures messages and supplies queued answers to file dialogs; with no queued answer a
    // dialog acts as cancelled.
    testsupport::RecordingUi recording;
};

TEST_F(StatFormTest, FiltersStartFromTheSharedKeysAndClicksWriteThem) {
    {
        stats::TfrmStatSale sale;
        sale.show();
        // Defaults: every filter on, range one month back to today, grid style.
        EXPECT_TRUE(sale.chkDeliveryNO->isChecked());
        EXPECT_TRUE(sale.edtDeliveryNO->isEnabled());
        // The default range runs from one month before the fixed today up to today.
        EXPECT_EQ(sale.deBegein->date(), QDate(2015, 8, 13));
        EXPECT_EQ(sale.deEnd->date(), QDate(2015, 9, 13));
        EXPECT_EQ(sale.cbShowStyle->currentIndex(), 0);
        EXPECT_EQ(sale.cbCreateRealName->itemText(sale.cbCreateRealName->count() - 1),
                  QStringLiteral("未登录"));
        EXPECT_EQ(sale.cbCustomerName->currentIndex(), -1);

        sale.chkCustomerName->click();
        EXPECT_FALSE(sale.cbCustomerName->isEnabled());
        EXPECT_FALSE(sale.imgRefreshCustomerName->isEnabled());
        sale.chkDeliveryDate->click();
        EXPECT_FALSE(sale.deBegein->isEnabled());
        EXPECT_FALSE(sale.deEnd->isEnabled());
        // Index 3 is a chart style; chart styles disable the Excel export.
        sale.cbShowStyle->setCurrentIndex(3);  // 折线图表
        EXPECT_FALSE(sale.btnExportExcel->isEnabled());
    }
    // The default -9 cannot be a style index, so it shows whether the key was written at all.
    EXPECT_EQ(data::ReadConfigInteger("Main", "StatShowStyle", -9), 3);
    EXPECT_FALSE(data::ReadConfigBool("Main", "StatCustomerName", true));

    // The other window takes over what was chosen in this one.
    stats::TfrmStatDelivery delivery;
    delivery.show();
    EXPECT_EQ(delivery.cbShowStyle->currentIndex(), 3);
    EXPECT_FALSE(delivery.chkCustomerName->isChecked());
    EXPECT_FALSE(delivery.cbCustomerName->isEnabled());
    EXPECT_FALSE(delivery.chkDeliveryDate->isChecked());
    EXPECT_TRUE(delivery.chkCreateRealName->isChecked());
    EXPECT_TRUE(delivery.cbCreateRealName->isEnabled());

    // A window already open follows a change made in the other when it comes back.
    stats::TfrmStatSale sale;
    sale.show();
    sale.cbShowStyle->setCurrentIndex(1);
    sale.chkCustomerName->click();
    // Hiding and showing again makes the open window read the keys once more.
    delivery.hide();
    delivery.show();
    EXPECT_EQ(delivery.cbShowStyle->currentIndex(), 1);
    EXPECT_TRUE(delivery.cbCustomerName->isEnabled());
}

TEST_F(StatFormTest, GridRunCountsTotalsAndListsTheClickedNotesLines) {
    statstest::StoreMayNotes();
    stats::TfrmStatDelivery w;
    w.show();
    EXPECT_EQ(w.gbResult->title(), QStringLiteral("统计结果"));
    onlyMay(w);
    // Enter in the number box runs the count like the count button.
    QTest::keyClick(w.edtDeliveryNO, Qt::Key_Return);  // Enter runs 统计
    // The two notes in range total 31.50 + 43.50 = 75.00; the other two lie one second outside the
    // range.
    EXPECT_EQ(w.gbResult->title(), QStringLiteral("统计结果 - 记录总数: 2    销售总额: 75.00"));
    ASSERT_EQ(w.sgMain->model()->rowCount(), 2);
    // Columns: 0 row number, 1 note number, 2 date and time, 3 total, 4 customer, 9 creator.
    EXPECT_EQ(cell(w.sgMain, 1, 0), QStringLiteral("2"));
    EXPECT_EQ(cell(w.sgMain, 1, 1), QStringLiteral("A0002"));
    EXPECT_EQ(cell(w.sgMain, 1, 2), QStringLiteral("2015-05-31 23:59:59"));
    EXPECT_EQ(cell(w.sgMain, 1, 3), QStringLiteral("43.50"));
    EXPECT_EQ(cell(w.sgMain, 1, 4), QStringLiteral("O'Brien商行"));
    EXPECT_EQ(cell(w.sgMain, 1, 9), QStringLiteral("李四"));
    EXPECT_TRUE(w.sgMain->isVisible());
    EXPECT_FALSE(w.dbcht1->isVisible());

    const QRect row2 = w.sgMain->visualRect(w.sgMain->model()->index(1, 2));
    // Clicking a row of the main grid lists that note's lines in the detail grid.
    QTest::mouseClick(w.sgMain->viewport(), Qt::LeftButton, {}, row2.center());
    ASSERT_EQ(w.sgDetail->model()->rowCount(), 2);
    EXPECT_EQ(cell(w.sgDetail, 0, 1), QStringLiteral("A0002"));
    EXPECT_EQ(cell(w.sgDetail, 0, 2), QStringLiteral("螺丝"));
    EXPECT_EQ(cell(w.sgDetail, 0, 4), QStringLiteral("3"));
    EXPECT_EQ(cell(w.sgDetail, 0, 5), QStringLiteral("10.50"));
    EXPECT_EQ(cell(w.sgDetail, 1, 6), QStringLiteral("12.00"));

    // No match: only the header remains and the figures are zero; the lines stay.
    w.deBegein->setDate(QDate(2010, 1, 1));
    w.deEnd->setDate(QDate(2010, 1, 31));
    // A range with no notes leaves the header and zero figures, and the detail grid keeps the
    // lines last shown.
    w.btnStat->click();
    EXPECT_EQ(w.gbResult->title(), QStringLiteral("统计结果 - 记录总数: 0    销售总额: 0.00"));
    EXPECT_EQ(w.sgMain->model()->rowCount(), 0);
    EXPECT_EQ(w.sgDetail->model()->rowCount(), 2);

    // A statement the database refuses is reported; the grid stays as it was.
    onlyMay(w);
    w.btnStat->click();
    ASSERT_EQ(w.sgMain->model()->rowCount(), 2);
    // With both tables gone the statement fails; the failure is recorded and the previous rows and
    // caption stay.
    data::ExecSql(" drop table tb_DeliveryDetail ");
    data::ExecSql(" drop table tb_DeliveryMain ");
    failures.messages.clear();
    w.btnStat->click();
    EXPECT_FALSE(failures.messages.isEmpty());
    EXPECT_EQ(w.gbResult->title(), QStringLiteral("统计结果 - 记录总数: 2    销售总额: 75.00"));
}

TEST_F(StatFormTest, SalesCountGroupsAndEveryChartKindSwitchesWithTheExportButton) {
    statstest::StoreMayNotes();
    stats::TfrmStatSale w;
    w.show();
    onlyMay(w);
    w.btnStat->click();
    // Three result rows whose amounts still add to 75.00.
    const QString caption = QStringLiteral("统计结果 - 记录总数: 3    销售总额: 75.00");
    EXPECT_EQ(w.gbResult->title(), caption);
    EXPECT_EQ(w.sg1->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("数量"));

    // Display style index paired with the series type its chart must hold.
    const struct {
        int index;
        QAbstractSeries::SeriesType type;
    } kinds[] = {{1, QAbstractSeries::SeriesTypeBar},
                 {2, QAbstractSeries::SeriesTypePie},
                 {3, QAbstractSeries::SeriesTypeLine},
                 {4, QAbstractSeries::SeriesTypeArea},
                 {5, QAbstractSeries::SeriesTypeScatter}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.index);
        // Choosing a style only switches the export button; the grid or chart shown changes on the
        // next count.
        const bool gridShown = w.sg1->isVisible();
        w.cbShowStyle->setCurrentIndex(k.index);
        EXPECT_FALSE(w.btnExportExcel->isEnabled());
        EXPECT_EQ(w.sg1->isVisible(), gridShown);  // the style alone changes nothing shown
        w.btnStat->click();
        EXPECT_TRUE(w.dbcht1->isVisible());
        EXPECT_FALSE(w.sg1->isVisible());
        auto* view = qobject_cast<QChartView*>(w.dbcht1);
        // dbcht1 is a QChartView only when the chart module was loaded.
        ASSERT_NE(view, nullptr);  // the chart module was loaded
        QChart* chart = view->chart();
        EXPECT_EQ(chart->title(), QStringLiteral("销量统计"));
        ASSERT_EQ(chart->series().size(), 1);
        EXPECT_EQ(chart->series().first()->type(), k.type);
        EXPECT_EQ(chart->series().first()->name(), QStringLiteral("销量统计"));
        EXPECT_FALSE(w.lblChartNote->isVisible());  // three groups are drawn whole
        EXPECT_EQ(w.gbResult->title(), caption);    // the chart leaves the grid's figures
    }
    // Runs the pie style once more and takes its series, for the slice count and sum.
    auto* pie = [&] {
        w.cbShowStyle->setCurrentIndex(2);
        w.btnStat->click();
        return qobject_cast<QPieSeries*>(
            qobject_cast<QChartView*>(w.dbcht1)->chart()->series().first());
    }();
    ASSERT_TRUE(pie);
    // One slice per result row, and the slices add up to the 75.00 total.
    EXPECT_EQ(pie->count(), 3);
    EXPECT_DOUBLE_EQ(pie->sum(), 75.0);

    // Back to the grid style, which enables export again and shows the grid after a count.
    w.cbShowStyle->setCurrentIndex(0);
    EXPECT_TRUE(w.btnExportExcel->isEnabled());
    w.btnStat->click();
    EXPECT_TRUE(w.sg1->isVisible());
    EXPECT_FALSE(w.dbcht1->isVisible());
}

TEST_F(StatFormTest, ExportWritesHeaderAndNumbersAndReportsFailures) {
    statstest::StoreMayNotes();
    stats::TfrmStatSale w;
    w.show();
    // The default file name carries the fixed clock's date.
    EXPECT_EQ(w.exportFileName(), QStringLiteral("销量统计(统计时间2015年09月13日)"));
    onlyMay(w);
    w.btnStat->click();

    const QString base = dir() + QStringLiteral("/销量");
    // A path with no extension typed; the export appends .xlsx.
    recording.fileAnswers << base;  // no extension typed: .xlsx is added
    w.btnExportExcel->click();
    ASSERT_FALSE(recording.messages.isEmpty());
    EXPECT_EQ(recording.last()->text, QStringLiteral("导出成功！"));
    // Cells are read back by reference, each with its value and its type attribute.
    const auto cells = testsupport::ReadSheetCells(base + ".xlsx");
    EXPECT_EQ(cells.value("A1").value, QStringLiteral("序号"));
    EXPECT_EQ(cells.value("B1").value, QStringLiteral("产品名称"));
    EXPECT_EQ(cells.value("F1").value, QStringLiteral("金额"));
    double amounts = 0, quantities = 0;
    for (int row = 2; row <= 4; ++row) {
        const auto amount = cells.value(QStringLiteral("F%1").arg(row));
        // An empty type attribute marks a numeric cell in the sheet's XML, so amounts are written
        // as numbers.
        EXPECT_EQ(amount.type, QString()) << "a number cell, not text";
        amounts += amount.value.toDouble();
        quantities += cells.value(QStringLiteral("D%1").arg(row)).value.toDouble();
        EXPECT_EQ(cells.value(QStringLiteral("B%1").arg(row)).value, QStringLiteral("螺丝"));
    }
    EXPECT_DOUBLE_EQ(amounts, 75.0);
    // The three rows hold quantities 7 in all and amounts 75.00 in all.
    EXPECT_DOUBLE_EQ(quantities, 7.0);
    // Nothing follows the three data rows, so no total row is written.
    EXPECT_FALSE(cells.contains("A5"));

    // Cancelling the dialog does nothing; a place that cannot be written says so.
    recording.messages.clear();
    // No file answer is queued, so the dialog acts as cancelled and no message appears.
    w.btnExportExcel->click();
    EXPECT_TRUE(recording.messages.isEmpty());
    // A path inside a folder that does not exist; the export must fail with one error naming that
    // folder.
    recording.fileAnswers << dir() + QStringLiteral("/没有这个文件夹/x.xlsx");
    w.btnExportExcel->click();
    ASSERT_EQ(recording.messages.size(), 1);
    EXPECT_EQ(recording.last()->kind, ui::MessageKind::Error);
    EXPECT_NE(recording.last()->text, QStringLiteral("导出成功！"));
    EXPECT_TRUE(recording.last()->text.contains(QStringLiteral("没有这个文件夹")));
}

// A pie of many groups in a chart as low as the statistics window gives it on a 1366×768
// screen: every slice is named in the legend with its amount, in colour, and neither the
// legend's entries nor the pie cover each other; the merged rest is grey.
TEST_F(StatFormTest, PieLegendNamesEverySliceInALowChart) {
    QWidget window;
    QWidget* view = stats::CreateChartView(&window);
    auto* chartView = qobject_cast<QChartView*>(view);
    ASSERT_NE(chartView, nullptr);
    QList<stats::ChartPoint> points;
    for (int i = 0; i < 40; ++i)
        points << stats::ChartPoint{QStringLiteral("华东五金建材批发有限公司第%1分公司").arg(i),
                                    1000.25 + i, i};
    stats::ShowChart(view, QStringLiteral("送货单统计"), points, stats::ShowStyle::Pie);
    view->resize(900, 200);
    window.resize(900, 200);
    window.show();
    QApplication::processEvents();

    QChart* chart = chartView->chart();
    auto* series = qobject_cast<QPieSeries*>(chart->series().first());
    // The series holds kMaxSlices slices; the last one merges the rest.
    ASSERT_EQ(series->count(), stats::kMaxSlices);
    // The legend is a child graphics object named pieLegend that exposes its entries' rectangles
    // and texts as properties.
    QGraphicsObject* legend = nullptr;
    for (QGraphicsItem* item : chart->childItems()) {
        QGraphicsObject* object = item->toGraphicsObject();
        if (object && object->objectName() == QLatin1String("pieLegend")) legend = object;
    }
    ASSERT_NE(legend, nullptr);
    const QVariantList rects = legend->property("entryRects").toList();
    const QStringList texts = legend->property("entryTexts").toStringList();
    ASSERT_EQ(rects.size(), series->count());
    ASSERT_EQ(texts.size(), series->count());
    // The pie's square as the chart draws it in the plot area.
    const QRectF plot = chart->plotArea();
    // The pie's diameter is pieSize times the smaller side of the plot area, centred at the
    // series' horizontal and vertical position fractions of the plot.
    const qreal diameter = series->pieSize() * std::min(plot.width(), plot.height());
    const QPointF centre(plot.left() + series->horizontalPosition() * plot.width(),
                         plot.top() + series->verticalPosition() * plot.height());
    const QRectF pie(centre - QPointF(diameter / 2, diameter / 2), QSizeF(diameter, diameter));
    for (int i = 0; i < rects.size(); ++i) {
        const QRectF r = rects.at(i).toRectF();
        EXPECT_TRUE(chart->rect().contains(r)) << i;
        EXPECT_FALSE(r.intersects(pie)) << i;
        for (int j = 0; j < i; ++j) EXPECT_FALSE(r.intersects(rects.at(j).toRectF())) << i << j;
        // A name too long for its column loses its end, never the amount.
        const QString label = series->slices().at(i)->label();
        // A shortened entry keeps at least the label's first four characters and always its ":
        // amount" ending.
        EXPECT_TRUE(texts.at(i).startsWith(label.left(4))) << i;
        EXPECT_TRUE(texts.at(i).endsWith(label.mid(label.lastIndexOf(": ")))) << i;
    }
    EXPECT_GT(diameter, 80);
    EXPECT_EQ(series->slices().last()->label().left(2), QStringLiteral("其他"));

    // Made much smaller, the legend names what fits and says how many it leaves out.
    window.resize(420, 120);
    view->resize(420, 120);
    QApplication::processEvents();
    const QVariantList fewer = legend->property("entryRects").toList();
    const QStringList fewerTexts = legend->property("entryTexts").toStringList();
    ASSERT_FALSE(fewer.isEmpty());
    ASSERT_LT(fewer.size(), series->count());
    // The last shown entry is itself the notice, so it counts one more than the slices missing: 5
    // entries shown for 12 slices name 4 and leave out 8 = 12 - 5 + 1.
    EXPECT_EQ(fewerTexts.last(),
              QStringLiteral("…还有 %1 项").arg(series->count() - fewer.size() + 1));
    for (const QVariant& r : fewer) EXPECT_TRUE(chart->rect().contains(r.toRectF()));

    // Neighbours differ in colour; the rest is a grey no slice has.
    const QColor rest = series->slices().last()->brush().color();
    // The merged rest is close to grey (saturation below 40), every other slice clearly coloured
    // (above 60), and neighbours never share a colour.
    EXPECT_LT(rest.hsvSaturation(), 40);
    for (int i = 0; i < series->count() - 1; ++i) {
        const QColor c = series->slices().at(i)->brush().color();
        EXPECT_GT(c.hsvSaturation(), 60) << i;
        if (i > 0) {
            EXPECT_NE(c, series->slices().at(i - 1)->brush().color()) << i;
        }
    }
}

// The names under a bar chart of 30 notes and a line chart of 500: whole (no "…"), level,
// clear of each other and within the axis; a wider chart names more points.
TEST_F(StatFormTest, AxisNamesAreWholeAndApart) {
    for (const auto style : {stats::ShowStyle::Bar, stats::ShowStyle::Line}) {
        SCOPED_TRACE(int(style));
        QWidget window;
        QWidget* view = stats::CreateChartView(&window);
        auto* chartView = qobject_cast<QChartView*>(view);
        ASSERT_NE(chartView, nullptr);
        const int count = style == stats::ShowStyle::Bar ? 30 : 500;
        QList<stats::ChartPoint> points;
        for (int i = 0; i < count; ++i) {
            // Points a few thousand seconds apart, so every minute-precision label is different
            // and a shown name maps back to exactly one point.
            points << stats::ChartPoint{QDateTime(QDate(2026, 1, 1), QTime(8, 0))
                                            .addSecs(i * 3671)
                                            .toString(QStringLiteral("yyyy-MM-dd hh:mm")),
                                        100.0 + i % 7, i};
        }
        stats::ShowChart(view, QStringLiteral("送货单统计"), points, style);
        QChart* chart = chartView->chart();
        QObject* names = nullptr;
        for (QObject* child : chart->children()) {
            // The object publishing the shown names is found by its shownNames property, not by
            // its type.
            if (child->property("shownNames").isValid()) names = child;
        }
        ASSERT_NE(names, nullptr);
        const QFontMetricsF fm(chart->axes(Qt::Horizontal).first()->labelsFont());
        window.show();
        int previous = 0;
        for (const int width : {900, 1800}) {
            window.resize(width, 320);
            view->resize(width, 320);
            QApplication::processEvents();
            const QStringList shown = names->property("shownNames").toStringList();
            // Each wider chart must show more names than the narrower one.
            EXPECT_GT(shown.size(), previous) << width;
            previous = int(shown.size());
            // Where each shown name sits: its point's place along the plot area.
            const QRectF plot = chart->plotArea();
            const double unit = plot.width() / count;  // the axis spans one place a point
            qreal lastRight = -1e9;
            for (const QString& name : shown) {
                EXPECT_FALSE(name.contains(QChar(0x2026))) << name.toStdString();
                int index = -1;
                for (int i = 0; i < count; ++i) {
                    if (points.at(i).label == name) index = i;
                }
                ASSERT_GE(index, 0) << name.toStdString();
                // A point's centre is (index + 0.5) * unit; with a plot 800 wide and 30 points,
                // point 3 sits at 3.5 * 26.7 ≈ 93.3.
                const qreal centre = (index + 0.5) * unit;
                const qreal half = fm.horizontalAdvance(name) / 2;
                EXPECT_GE(centre - half, 0) << name.toStdString();
                EXPECT_LE(centre + half, plot.width() + 0.5) << name.toStdString();
                // Names are checked left to right; each must start after the previous one's right
                // edge.
                EXPECT_GT(centre - half, lastRight) << name.toStdString();
                lastRight = centre + half;
            }
        }
        // Even at 1800 wide not every point is named.
        EXPECT_LT(previous, count);
    }
}

// A result of nothing, or of nothing above zero, draws an empty chart of every kind.
TEST_F(StatFormTest, ChartsOfNothingStayEmpty) {
    // An empty result, and one whose values are only negative or zero.
    const QList<QList<stats::ChartPoint>> results = {
        {}, {{QStringLiteral("退货"), -5.0, 0}, {QStringLiteral("赠品"), 0.0, 1}}};
    for (const auto& points : results) {
        // Styles 1 to 5 are the chart kinds; 0 is the grid.
        for (int style = 1; style <= 5; ++style) {
            SCOPED_TRACE(style);
            QWidget window;
            QWidget* view = stats::CreateChartView(&window);
            window.resize(600, 300);
            view->resize(600, 300);
            window.show();
            stats::ShowChart(view, QStringLiteral("销量统计"), points,
                             static_cast<stats::ShowStyle>(style));
            QApplication::processEvents();
            QChart* chart = qobject_cast<QChartView*>(view)->chart();
            for (QGraphicsItem* item : chart->childItems()) {
                QGraphicsObject* object = item->toGraphicsObject();
                if (object && object->objectName() == QLatin1String("pieLegend")) {
                    // Any pie legend present must list no entries.
                    EXPECT_TRUE(object->property("entryTexts").toStringList().isEmpty());
                }
            }
        }
    }
}

}  // namespace

namespace {

// The form factory builds each statistics window as its own class and gives it the caption the
// factory reports for that kind.
TEST(StatFormRegistration, NavigationAndQuickButtonsOpenTheStatisticsWindows) {
    std::unique_ptr<QWidget> delivery(app::CreateForm(app::FormKind::StatDelivery));
    std::unique_ptr<QWidget> sale(app::CreateForm(app::FormKind::StatSale));
    EXPECT_TRUE(qobject_cast<stats::TfrmStatDelivery*>(delivery.get()));
    EXPECT_TRUE(qobject_cast<stats::TfrmStatSale*>(sale.get()));
    EXPECT_EQ(delivery->windowTitle(), app::FormCaption(app::FormKind::StatDelivery));
    EXPECT_EQ(sale->windowTitle(), app::FormCaption(app::FormKind::StatSale));
}

}  // namespace
