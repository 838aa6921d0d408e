// The program's look as a person meets it: text size and family, masked passwords, the
// drop-down calendar of the date boxes, and the borders of the named panels of the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "ui/Look.h"

namespace {

class LookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ui::ApplyLook(*qApp); }
};

TEST_F(LookTest, TextIsTenPointInAChineseFamilyEvenWhereAWidgetAskedForMore) {
    const QFont base = QApplication::font();
    EXPECT_EQ(base.pointSize(), 10);
    EXPECT_TRUE(
        QFontDatabase::writingSystems(base.family()).contains(QFontDatabase::SimplifiedChinese))
        << base.family().toStdString();

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* plain = new QLineEdit;
    auto* big = new QLabel(QStringLiteral("A0000001"));
    QFont bold = big->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    big->setFont(bold);
    layout->addWidget(plain);
    layout->addWidget(big);
    window.show();

    for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(big)}) {
        EXPECT_EQ(w->font().pointSize(), 10);
        EXPECT_EQ(w->font().family(), base.family());
    }
    EXPECT_TRUE(big->font().bold());
}

TEST_F(LookTest, PasswordsAreMaskedWithStars) {
    QLineEdit edit;
    edit.setEchoMode(QLineEdit::Password);
    edit.setText(QStringLiteral("abc"));
    edit.show();
    EXPECT_EQ(edit.displayText(), QStringLiteral("***"));
}

TEST_F(LookTest, DropDownCalendarShowsAllSixWeeks) {
    QDateEdit edit(QDate(2026, 8, 20));  // August 2026 spreads over six weeks
    edit.setCalendarPopup(true);
    edit.show();
    // A click on the arrow at the right end opens the calendar.
    const QPointF arrow(edit.width() - 10, edit.height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, arrow, edit.mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &press);
    QApplication::processEvents();

    QCalendarWidget* calendar = edit.calendarWidget();
    ASSERT_TRUE(calendar->window()->isVisible());
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    const int lastRow = days->model()->rowCount() - 1;
    ASSERT_EQ(lastRow, 6);  // the weekday row and six weeks
    EXPECT_LE(days->rowViewportPosition(lastRow) + days->rowHeight(lastRow),
              days->viewport()->height());
    calendar->window()->close();
}

// The panels get their borders from their names, which they receive after they are made.
TEST_F(LookTest, NamedPanelsGetTheirBordersOnTheSidesThatHaveThem) {
    const struct {
        const char* name;
        std::function<QWidget*()> make;
        QMargins border;
    } cases[] = {
        {"workArea", [] { return new QStackedWidget; }, {0, 1, 0, 0}},
        {"navigationScroll", [] { return new QScrollArea; }, {0, 0, 1, 0}},
        {"sTreeView1", [] { return new QTreeWidget; }, {0, 0, 0, 0}},
        {"anyGrid", [] { return new QTableView; }, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QWidget* panel = c.make();
        panel->setObjectName(QString::fromLatin1(c.name));
        layout->addWidget(panel);
        window.show();
        EXPECT_EQ(panel->contentsMargins(), c.border) << c.name;
    }
}

// A disabled button shows its icon faded to two fifths, and the same pixels at every paint.
TEST_F(LookTest, DisabledIconsAreTheIconFaded) {
    const QIcon icon = ui::LoadIcon(QStringLiteral("refresh"));
    const QImage normal = icon.pixmap(32, QIcon::Normal).toImage();
    const QImage faded = icon.pixmap(32, QIcon::Disabled).toImage();
    ASSERT_EQ(faded.size(), normal.size());
    int opaque = 0;
    for (int y = 0; y < normal.height(); ++y) {
        for (int x = 0; x < normal.width(); ++x) {
            const int a = qAlpha(normal.pixel(x, y));
            EXPECT_NEAR(qAlpha(faded.pixel(x, y)), a * 0.4, 1.5) << x << "," << y;
            opaque += a == 255;
        }
    }
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(icon.pixmap(32, QIcon::Disabled).toImage(), faded);
}

// The navigation's group titles read heavier than the entries under them: their ink (pixels
// darker than mid-grey) comes near the bold face's and well above the regular face's.
TEST_F(LookTest, NavigationGroupTitlesAreHeavyText) {
    const QString caption = QStringLiteral("基础数据");
    const auto ink = [](QWidget* w) {
        w->resize(220, 36);
        const QImage image = w->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    QPushButton title(caption);
    title.setObjectName(QStringLiteral("navGroupHeader"));
    QLabel regular(caption), bold(caption);
    QFont heavy = bold.font();
    heavy.setBold(true);
    bold.setFont(heavy);
    for (QWidget* w : {static_cast<QWidget*>(&title), static_cast<QWidget*>(&regular),
                       static_cast<QWidget*>(&bold)})
        w->ensurePolished();
    const int inkTitle = ink(&title), inkRegular = ink(&regular), inkBold = ink(&bold);
    ASSERT_GT(inkRegular, 0);
    EXPECT_GT(inkTitle, inkRegular * 1.25) << inkTitle << " regular " << inkRegular;
    EXPECT_GT(inkTitle, inkBold * 0.8) << inkTitle << " bold " << inkBold;
}

}  // namespace
