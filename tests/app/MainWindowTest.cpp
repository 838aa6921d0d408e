#include <gtest/gtest.h>
#include <link.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "ShellTestSupport.h"
#include "app/MainWindowStartup.h"
#include "app/NavigationBar.h"
#include "app/NavigationFrames.h"
#include "app/TfrmMain.h"
#include "delivery/TfrmDeliveryNO.h"
#include "delivery/TfrmPrint.h"
#include "masterdata/Login.h"
#include "ui/FontConfigPreload.h"

using app::FormKind;
using app::TfrmMain;

namespace {

class MainWindowTest : public ShellTest {
protected:
    QStringList tabTexts() const {
        QStringList texts;
        for (int i = 0; i < main->chrmtbsMain->count(); ++i) texts << main->chrmtbsMain->tabText(i);
        return texts;
    }
    QString activeTab() const {
        return main->chrmtbsMain->tabText(main->chrmtbsMain->currentIndex());
    }
    QString activePage() const { return TfrmMain::pageCaption(main->currentPage()); }
    app::TframNavigation* frame(int group) {
        main->sfrmbr1->setOpen(group, true);
        return qobject_cast<app::TframNavigation*>(main->sfrmbr1->frame(group));
    }
    void closeTab(const QString& caption) {
        const int index = tabTexts().indexOf(caption);
        ASSERT_GE(index, 0) << caption.toStdString();
        emit main->chrmtbsMain->tabCloseRequested(index);
    }

    std::unique_ptr<TfrmMain> main = std::make_unique<TfrmMain>();
};

TEST_F(MainWindowTest, StartsWithDefaultPageNoTabsAndNobodyLoggedIn) {
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tarnex送货单打印软件 V5.0"));
    EXPECT_TRUE(tabTexts().isEmpty());
    EXPECT_EQ(activePage(), QStringLiteral("默认"));
    EXPECT_EQ(main->statusText(1), QStringLiteral("当前用户: 未登录"));
    EXPECT_EQ(main->statusText(0), QString());
    EXPECT_EQ(ui::Session().CurrentUserName, QStringLiteral("未登录"));
    EXPECT_EQ(ui::Session().CurrentRealName, QStringLiteral("未登录"));
    EXPECT_TRUE(ui::Session().CurrentPower.isEmpty());
    ASSERT_EQ(main->sfrmbr1->count(), 4);
    const QStringList groups = {"打印送货单", "基础数据", "数  据  库", "数据统计"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(main->sfrmbr1->caption(i), groups[i]);
        EXPECT_FALSE(main->sfrmbr1->isOpen(i));
    }
}

TEST_F(MainWindowTest, FramesListTheirEntriesInOrder) {
    const QList<QStringList> entries = {
        {"打印送货单", "打印设置"},
        {"客户信息", "产品信息", "产品单位", "备注信息", "送货单号", "登录用户", "打印模板"},
        {"批量导入", "备份数据库", "还原数据库", "打开备份目录"},
        {"送货单统计", "销量统计"},
    };
    for (int group = 0; group < 4; ++group) {
        QStringList captions;
        QTreeWidget* tree = frame(group)->sTreeView1;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            captions << tree->topLevelItem(i)->text(0);
            EXPECT_EQ(tree->topLevelItem(i)->childCount(), 0);
        }
        EXPECT_EQ(captions, entries[group]);
    }
    // A closed group keeps its frame.
    QWidget* first = main->sfrmbr1->frame(1);
    main->sfrmbr1->setOpen(1, false);
    main->sfrmbr1->setOpen(1, true);
    EXPECT_EQ(main->sfrmbr1->frame(1), first);
}

// The mark at the right of a group's header points right while the group is closed and down
// while it is open.
TEST_F(MainWindowTest, AGroupsMarkPointsRightWhileClosedAndDownWhileOpen) {
    auto* mark = main->sfrmbr1->header(0)->findChild<QWidget*>(QStringLiteral("navGroupMark"));
    ASSERT_NE(mark, nullptr);
    main->show();
    // Dark pixels per column and per row: a right-pointing triangle is widest in its first
    // column, a down-pointing one in its first row.
    struct Ink {
        QList<int> columns, rows;
    };
    auto ink = [mark] {
        const QImage image = mark->grab().toImage();
        Ink counts{QList<int>(image.width()), QList<int>(image.height())};
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) >= 128) continue;
                ++counts.columns[x];
                ++counts.rows[y];
            }
        }
        counts.columns.removeAll(0);
        counts.rows.removeAll(0);
        return counts;
    };
    const Ink closed = ink();
    ASSERT_GE(closed.columns.size(), 3);
    EXPECT_GT(closed.columns.first(), closed.columns.last());
    EXPECT_LE(closed.rows.first(), closed.rows[closed.rows.size() / 2]);
    main->sfrmbr1->setOpen(0, true);
    const Ink open = ink();
    ASSERT_GE(open.rows.size(), 3);
    EXPECT_GT(open.rows.first(), open.rows.last());
    EXPECT_LE(open.columns.first(), open.columns[open.columns.size() / 2]);
    main->sfrmbr1->setOpen(0, false);
    EXPECT_EQ(ink().columns, closed.columns);
}

#ifdef TARNEX_LIBRARIES_ON_DEMAND
// The spreadsheet and barcode libraries (and the cryptography library they bring along) and
// the chart and printing modules are opened by the first command that needs them, not when
// the program starts. Checked in a process of its own: the other tests of this program open them.
TEST_F(MainWindowTest, TheFirstScreenOpensNoSpreadsheetBarcodeChartOrPrintingLibrary) {
    auto openedOnDemandLibraries = [] {
        QStringList opened;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) {
                static_cast<QStringList*>(data)->append(QString::fromLocal8Bit(info->dlpi_name));
                return 0;
            },
            &opened);
        QStringList found;
        if (opened.filter(QStringLiteral("libQt6Widgets")).isEmpty()) found << "no libQt6Widgets?";
        for (const char* library :
             {"libxlsxwriter", "libzip.so", "libfreexl", "libzint", "libcrypto", "libQt6Charts",
              "tarnex_charts", "libQt6PrintSupport", "tarnex_print"}) {
            found << opened.filter(QLatin1String(library));
        }
        return found;
    };
    testing::FLAGS_gtest_death_test_style = "threadsafe";  // a fresh run of this test alone
    EXPECT_EXIT(
        {
            main->show();
            QApplication::processEvents();
            const QStringList found = openedOnDemandLibraries();
            std::fprintf(stderr, "%s\n", qPrintable(found.join(' ')));
            std::exit(found.isEmpty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
#endif

TEST_F(MainWindowTest, EveryFormEntryOpensItsTabAndPage) {
    const QList<std::pair<int, QString>> entries = {
        {0, "打印送货单"}, {0, "打印设置"}, {1, "客户信息"},   {1, "产品信息"},
        {1, "产品单位"},   {1, "备注信息"}, {1, "送货单号"},   {1, "登录用户"},
        {1, "打印模板"},   {2, "批量导入"}, {3, "送货单统计"}, {3, "销量统计"},
    };
    for (const auto& [group, caption] : entries) {
        ASSERT_TRUE(frame(group)->clickEntry(caption)) << caption.toStdString();
        EXPECT_EQ(activeTab(), caption);
        EXPECT_EQ(activePage(), caption);
        ASSERT_EQ(main->currentPage()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(),
                  1);
        EXPECT_TRUE(main->currentPage()
                        ->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)
                        .first()
                        ->isVisibleTo(main.get()));
    }
    EXPECT_EQ(tabTexts().size(), entries.size());
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(MainWindowTest, ChoosingTheSameFormTwiceLeavesOneTab) {
    frame(0)->clickEntry("打印送货单");
    frame(1)->clickEntry("客户信息");
    QWidget* printPage = nullptr;
    main->btnQuickPrintClick();
    printPage = main->currentPage();
    frame(0)->clickEntry("打印送货单");
    EXPECT_EQ(tabTexts(), (QStringList{"打印送货单", "客户信息"}));
    EXPECT_EQ(activeTab(), QStringLiteral("打印送货单"));
    EXPECT_EQ(main->currentPage(), printPage);
    EXPECT_EQ(main->pgcMain->count(), 3);  // default page + two forms
}

TEST_F(MainWindowTest, TabStripChoosesThePage) {
    main->ShowFormInTab(FormKind::Customer, nullptr);
    main->ShowFormInTab(FormKind::Product, nullptr);
    main->chrmtbsMain->setCurrentIndex(0);
    EXPECT_EQ(activePage(), QStringLiteral("客户信息"));
    // Closing the active tab of several: the page follows whichever tab becomes
    // active.
    closeTab("客户信息");
    EXPECT_EQ(tabTexts(), QStringList{"产品信息"});
    EXPECT_EQ(activePage(), QStringLiteral("产品信息"));
    closeTab("产品信息");
    EXPECT_TRUE(tabTexts().isEmpty());
    EXPECT_EQ(activePage(), QStringLiteral("默认"));
    EXPECT_EQ(main->currentPage(), main->sTabSheet1);
}

TEST_F(MainWindowTest, ClosedTabComesBackWithTheSameFormInTheSameState) {
    // A form with state: the slot's instance is shown when no page exists yet, as
    // when the delivery number window filled the editor's slot before the editor
    // was ever opened.
    auto* form = new QLineEdit;
    ui::Slots().frmPrint = form;
    main->btnQuickPrintClick();
    ASSERT_EQ(form->parentWidget(), main->currentPage());
    form->setText(QStringLiteral("已输入的内容"));

    closeTab("打印送货单");
    EXPECT_EQ(activePage(), QStringLiteral("默认"));

    // A later choice creates nothing new, even with another instance in the slot.
    ui::Slots().frmPrint = new QLineEdit;
    frame(0)->clickEntry("打印送货单");
    EXPECT_EQ(tabTexts(), QStringList{"打印送货单"});
    EXPECT_EQ(main->currentPage(), form->parentWidget());
    EXPECT_EQ(form->text(), QStringLiteral("已输入的内容"));
    EXPECT_TRUE(form->isVisibleTo(main.get()));
    delete ui::Slots().frmPrint.data();
}

TEST_F(MainWindowTest, FormCreatedForATabTakesItsSlotSoTheNumberWindowUpdatesIt) {
    main->ShowFormInTab(FormKind::Print, ui::Slots().frmPrint);
    auto* editor = qobject_cast<delivery::TfrmPrint*>(ui::Slots().frmPrint.data());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), main->currentPage());

    frame(1)->clickEntry("送货单号");
    auto* numbering = qobject_cast<delivery::TfrmDeliveryNO*>(ui::Slots().frmDeliveryNO.data());
    ASSERT_NE(numbering, nullptr);
    numbering->edtBeginNum->setText("0000100");
    numbering->btnSaveClick();
    // The editor on screen shows the saved number; no hidden second editor was made.
    EXPECT_EQ(ui::Slots().frmPrint.data(), editor);
    EXPECT_EQ(editor->edtDeliveryNO->text(), "0000100");
}

TEST_F(MainWindowTest, ClickOnTheSelectedEntryActsAgain) {
    app::TframNavigation* base = frame(1);
    base->clickEntry("客户信息");
    main->ShowFormInTab(FormKind::Product, nullptr);
    ASSERT_EQ(activeTab(), QStringLiteral("产品信息"));
    QTreeWidget* tree = base->sTreeView1;
    main->resize(1000, 700);
    main->show();
    const QRect item = tree->visualItemRect(tree->topLevelItem(0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(activeTab(), QStringLiteral("客户信息"));
    EXPECT_EQ(tabTexts().size(), 2);
}

TEST_F(MainWindowTest, ClockShowsTheCurrentTime) {
    fixClock(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    main->tmrTimeTimer();
    EXPECT_EQ(main->statusText(0), QStringLiteral("当前时间: 2024年03月05日 07:08:09"));
    fixClock(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    main->tmrTimeTimer();
    EXPECT_EQ(main->statusText(0), QStringLiteral("当前时间: 2024年12月31日 23:59:58"));
    EXPECT_EQ(main->tmrTime->interval(), 1000);
    EXPECT_TRUE(main->tmrTime->isActive());
}

TEST_F(MainWindowTest, DefaultPageCentresButtonsAndTips) {
    main->show();
    for (const QSize size : {QSize(1366, 768), QSize(1001, 700), QSize(1920, 1080)}) {
        main->resize(size);
        QApplication::processEvents();
        const int width = main->sTabSheet1->width();
        EXPECT_EQ(main->gbOftenUsed->x(), (width - main->gbOftenUsed->width()) / 2);
        EXPECT_EQ(main->lblTips->x(), (width - main->lblTips->width()) / 2);
        EXPECT_EQ(main->lblTips->y(), main->gbOftenUsed->y() + main->gbOftenUsed->height() + 50);
    }
    // The quick buttons, left to right.
    EXPECT_LT(main->btnQuickStatDelivery->x(), main->btnQuickStatSale->x());
    EXPECT_LT(main->btnQuickStatSale->x(), main->btnQuickPrint->x());
    EXPECT_EQ(main->btnQuickStatDelivery->text(), QStringLiteral("送货单统计"));
    EXPECT_EQ(main->btnQuickStatSale->text(), QStringLiteral("销量统计"));
    EXPECT_EQ(main->btnQuickPrint->text(), QStringLiteral("打印送货单"));
    EXPECT_EQ(main->lblTips->text().remove('\n'), ui::RightsTipsText().remove("\r\n"));
}

// How the stored switch decides whether the login window appears at the first
// showing.
TEST_F(MainWindowTest, DirectLoginSwitchDecidesTheLoginWindow) {
    struct Case {
        QString content;
        bool loginShown;
        bool error;
    };
    const QList<Case> cases = {
        {"-1", false, false},   {"0", true, false},     {"", true, false},    {" 1 ", false, false},
        {"True", false, false}, {"FALSE", true, false}, {"abc", false, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(data::UpdateRecord("update tb_Setting set Content = ? where Item = ?",
                                       {c.content, "DirectLogin"}));
        TfrmMain window;
        int logins = 0;
        window.showLoginWindow = [&logins] { ++logins; };
        ui.messages.clear();
        window.FormShow();
        window.FormShow();  // the first showing only
        EXPECT_EQ(logins, c.loginShown ? 1 : 0) << c.content.toStdString();
        EXPECT_EQ(!ui.messages.isEmpty(), c.error) << c.content.toStdString();
        if (c.error) {
            EXPECT_EQ(ui.last()->kind, ui::MessageKind::Error);
        }
        EXPECT_EQ(window.statusText(1), QStringLiteral("当前用户: 未登录"));
        EXPECT_EQ(ui::Session().CurrentUserName, QStringLiteral("未登录"));
        EXPECT_TRUE(ui::Session().CurrentPower.isEmpty());
    }
}

TEST_F(MainWindowTest, MissingSwitchRowMeansLoginWindow) {
    ASSERT_TRUE(data::DeleteRecord("delete from tb_Setting where Item = ?", {"DirectLogin"}));
    int logins = 0;
    main->showLoginWindow = [&logins] { ++logins; };
    main->FormShow();
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(masterdata::SetDirectLogin(true));  // only ever updated, never inserted
    EXPECT_EQ(directLoginContent(), QStringLiteral("<none>"));
}

TEST_F(MainWindowTest, ClosingTheMainWindowEndsTheProgram) {
    main->show();
    QWidget other;  // a form shown as a window of its own
    other.show();
    main->close();
    EXPECT_EQ(endRequests, 1);
}

TEST_F(MainWindowTest, AnUnsavedNoteIsAskedAboutBeforeItsTabOrTheProgramGoes) {
    main->show();
    main->btnQuickPrintClick();
    auto* editor = qobject_cast<delivery::TfrmPrint*>(ui::Slots().frmPrint.data());
    ASSERT_NE(editor, nullptr);
    auto typeNote = [editor] {
        QTest::keyClicks(editor->cbCustomerName->lineEdit(), "abc");
        delivery::NoteLinesModel* lines = editor->lines;
        lines->setData(lines->index(0, delivery::TfrmPrint::ColQuantity), "2");
        lines->setData(lines->index(0, delivery::TfrmPrint::ColPrice), "3");
    };
    auto notes = [] {
        QSqlQuery q;
        return data::GetQuery(q, "select count(*) from tb_DeliveryMain") && q.next()
                   ? q.value(0).toInt()
                   : -1;
    };
    typeNote();

    ui.choiceAnswers = {ui::Answer::Cancel};
    closeTab("打印送货单");
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Confirm);
    EXPECT_EQ(tabTexts(), QStringList{"打印送货单"});
    EXPECT_EQ(editor->lines->text(0, delivery::TfrmPrint::ColAmount), "6.00");

    ui.choiceAnswers = {ui::Answer::No};
    closeTab("打印送货单");
    EXPECT_TRUE(tabTexts().isEmpty());
    EXPECT_FALSE(editor->hasUnsavedChanges());
    EXPECT_EQ(editor->lines->text(0, delivery::TfrmPrint::ColAmount), "");
    EXPECT_EQ(notes(), 0);

    // Closing the program: the editor comes to the front for the question.
    main->btnQuickPrintClick();
    typeNote();
    main->ShowFormInTab(FormKind::Customer, nullptr);
    ui.choiceAnswers = {ui::Answer::Cancel};
    main->close();
    EXPECT_EQ(endRequests, 0);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(activeTab(), QStringLiteral("打印送货单"));

    closeTab("打印送货单");  // 取消 again: the tab stays
    closeTab("客户信息");
    ui.choiceAnswers = {ui::Answer::Yes};
    main->close();
    EXPECT_EQ(notes(), 1);
    EXPECT_EQ(endRequests, 1);
}

// Counts the paint events its object gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(MainWindowTest, ShowingTheWindowRunsTheLoginOnceTheEventLoopRuns) {
    int logins = 0;
    int paintsBeforeLogin = -1;
    PaintCounter painted;
    main->installEventFilter(&painted);
    main->showLoginWindow = [&] {
        ++logins;
        paintsBeforeLogin = painted.paints;
    };
    main->show();
    EXPECT_EQ(logins, 0);
    for (int i = 0; i < 100 && logins == 0; ++i) QTest::qWait(10);
    EXPECT_EQ(logins, 1);
    // The main window is on the screen before the login window comes up over it.
    EXPECT_GT(paintsBeforeLogin, 0);
    main->hide();
    main->show();
    QApplication::processEvents();
    EXPECT_EQ(logins, 1);
}

// The data folder is checked once the window is on the screen, before the login window, and
// only once; a form asked for before that checks it first, and an unusable folder opens nothing.
TEST_F(MainWindowTest, TheDataIsCheckedOnceAfterTheFirstPaintAndBeforeItsFirstUse) {
    QStringList order;
    int paintsBeforeCheck = -1;
    PaintCounter painted;
    main->installEventFilter(&painted);
    main->prepareData = [&] {
        order << "data";
        paintsBeforeCheck = painted.paints;
        return true;
    };
    main->showLoginWindow = [&] { order << "login"; };
    main->show();
    EXPECT_TRUE(order.isEmpty());
    for (int i = 0; i < 100 && !order.contains("login"); ++i) QTest::qWait(10);
    EXPECT_EQ(order, QStringList({"data", "login"}));
    EXPECT_GT(paintsBeforeCheck, 0);
    main->ShowFormInTab(FormKind::Remark, nullptr);
    EXPECT_EQ(order.count("data"), 1);
    EXPECT_EQ(tabTexts(), QStringList{"备注信息"});

    auto unusable = std::make_unique<TfrmMain>();
    int checks = 0;
    int logins = 0;
    unusable->prepareData = [&] {
        ++checks;
        return false;
    };
    unusable->showLoginWindow = [&] { ++logins; };
    unusable->ShowFormInTab(FormKind::Remark, nullptr);
    EXPECT_EQ(unusable->chrmtbsMain->count(), 0);
    unusable->FormShow();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(logins, 0);
}

// The program as it starts: the main window is painted, then the data folder is checked; one
// that cannot be used ends the program with exit code 1. In a process of its own: starting sets
// the look of the whole application.
TEST(MainWindowStartupTest, AnUnusableDataFolderEndsTheProgramWithCode1AfterTheFirstPaint) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            PaintCounter painted;
            qApp->installEventFilter(&painted);
            ui::FontConfigPreload fonts;
            std::exit(app::RunMainWindow(*qApp, fonts, [&painted] {
                if (painted.paints == 0) std::exit(3);  // checked before the window was painted
                return false;
            }));
        },
        testing::ExitedWithCode(1), "");
}

}  // namespace
