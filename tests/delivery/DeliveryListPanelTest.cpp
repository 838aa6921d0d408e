/*
 * Drives the delivery list panel as a user would: stores notes through CheckInput and AddDelivery,
 * opens the panel, clicks rows with QTest and presses keys, then checks the current row, the
 * selection and the calls recorded by a RecordingPresenter and RecordingUi. SetUp fixes the clock
 * at kNow, gives the session the 管理员 power and connects printRequested to PrintSelected, while
 * TearDown restores a default user so later tests do not inherit it. Tests cover selecting the
 * newest note after each reload, printing several notes as one job, confirming long print jobs and
 * deletes, template ordering, and the list title while the row count is still pending.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "data/ADOHelper.h"
#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/IniHelper.h"
#include "delivery/DeliveryListModel.h"
#include "delivery/DeliveryListPanel.h"
#include "delivery/DeliveryPrinting.h"
#include "delivery/DeliveryStore.h"
#include "report/ReportPresenter.h"
#include "support/RecordingPresenter.h"
#include "support/RecordingUi.h"
#include "support/TestSupport.h"
#include "ui/Session.h"

using delivery::DeliveryListPanel;

namespace {

// Every note date and the "today" filter are judged against this fixed time.
const QDateTime kNow(QDate(2026, 3, 15), QTime(10, 0, 0));

class DeliveryListPanelTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        fixClock(kNow);
        ui::Session().CurrentPower = QStringLiteral("管理员");
        // As the delivery window wires it.
        QObject::connect(&panel, &DeliveryListPanel::printRequested, &panel,
                         &DeliveryListPanel::PrintSelected);
    }
    void TearDown() override {
        // Resets the global session, which outlives the fixture, before the folder is torn down.
        ui::Session() = ui::CurrentUser();
        DataFolderTest::TearDown();
    }
    // A note as the editor stores it: header and lines in one transaction.
    void store(const QString& no, const QDateTime& when, int lines = 1) {
        delivery::NoteInput in;
        in.deliveryNO = no;
        in.deliveryDate = when;
        in.customerName = QStringLiteral("华南五金");
        in.createRealName = QStringLiteral("王五");
        for (int i = 0; i < lines; ++i)
            in.lines << delivery::NoteLine{
                QStringLiteral("螺栓M%1").arg(i + 1), "个", "1", "10", "10.00", {}};
        // Two decimals, matching the line subtotals of "10.00" each, e.g. 3 lines give "30.00".
        in.totalMoney = QString::number(10 * lines) + ".00";
        const auto prepared = delivery::CheckInput(in);
        ASSERT_TRUE(prepared.ok()) << prepared.error().toStdString();
        const delivery::StoreResult result = delivery::AddDelivery(prepared.value());
        // A rejected note fails here with the store's message instead of later as a missing row.
        ASSERT_TRUE(result.stored) << result.message.toStdString();
    }
    void open() {
        panel.resize(1100, 500);
        panel.BindTemplateCombo();
        panel.applySettings();
        // refresh loads the list after templates and settings are applied, so the first row is
        // selected with a template already chosen.
        panel.refresh();
        panel.show();
    }
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // visualRect is relative to the viewport, so the click goes to the viewport at the cell's
        // centre; the customer column is used for every click.
        const QRect cell = panel.sgList->visualRect(
            panel.listModel->index(row, delivery::DeliveryListModel::ColCustomer));
        QTest::mouseClick(panel.sgList->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    QString current() const {
        const delivery::ListRow* row = panel.currentNote();
        return row ? row->deliveryNO : QStringLiteral("<none>");
    }
    int pages(const QString& no) const {
        const auto one = delivery::PrepareDelivery(no, panel.cbTemplate->currentText());
        // -1 when the note cannot be prepared, so a page comparison fails instead of matching.
        return one.ok() ? int(one.value().pages.size()) : -1;
    }

    testsupport::RecordingUi ui;
    DeliveryListPanel panel;
};

TEST_F(DeliveryListPanelTest, EveryReloadSelectsTheFirstRowSoTheNewestNotePrintsAtOnce) {
    store("A1", kNow.addDays(-1));
    store("A2", kNow);
    testsupport::RecordingPresenter presenter;
    open();
    // A2 is dated today and A1 yesterday, so A2 is the first row.
    EXPECT_EQ(current(), "A2");
    EXPECT_EQ(panel.selectedNumbers(), QStringList{"A2"});

    // The user looks at an older note, then the editor stores a new one: printing right
    // after prints the new note.
    click(1);
    EXPECT_EQ(current(), "A1");
    store("A3", kNow);
    panel.addStored("A3");
    EXPECT_EQ(current(), "A3");
    EXPECT_EQ(panel.selectedNumbers(), QStringList{"A3"});
    panel.btnPrintDelivery->click();
    // The job title names the printed note.
    EXPECT_EQ(presenter.calls, QStringList{QStringLiteral("print:送货单 A3")});
    // The presenter got as many pages as A3 prepares to on its own.
    EXPECT_EQ(presenter.pages, QList<int>{pages("A3")});

    // A filter change and a delete reload the list: again its first row.
    click(2);
    panel.cbListFilter->setCurrentIndex(1);  // 当天单据
    // Filter index 1 keeps only today's A3 and A2, dropping yesterday's A1.
    EXPECT_EQ(panel.listModel->rowCount(), 2);
    EXPECT_EQ(current(), "A3");
    click(1);
    ASSERT_TRUE(delivery::DeleteDelivery("A3"));
    panel.refresh();
    EXPECT_EQ(current(), "A2");

    // An empty list has no row to print.
    ASSERT_TRUE(delivery::DeleteDelivery("A2"));
    panel.refresh();
    EXPECT_EQ(current(), "<none>");
    presenter.clear();
    panel.imgPreviewDelivery->click();
    EXPECT_TRUE(presenter.calls.isEmpty());
    ASSERT_NE(ui.last(), nullptr);
    // The refusal reaches the user as a Tip message instead of a presenter call.
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Tip);
}

// Under 当天单据 a note stored with an earlier date is not listed: nothing is selected then, so
// printing right after the store cannot print the newest listed note in its place.
TEST_F(DeliveryListPanelTest, ANoteStoredOutsideTheFilterLeavesNothingToPrintByMistake) {
    store("T1", kNow);
    testsupport::RecordingPresenter presenter;
    open();
    panel.cbListFilter->setCurrentIndex(1);  // 当天单据
    // Dated three days back, so the today filter does not list it.
    store("BACK", kNow.addDays(-3));
    panel.addStored("BACK");
    EXPECT_EQ(panel.listModel->rowCount(), 1);
    EXPECT_EQ(current(), "<none>");
    panel.btnPrintDelivery->click();
    EXPECT_TRUE(presenter.calls.isEmpty());
    ASSERT_NE(ui.last(), nullptr);
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Tip);

    // A note dated today is listed on top and printed as before.
    store("T2", kNow);
    panel.addStored("T2");
    EXPECT_EQ(current(), "T2");
    panel.btnPrintDelivery->click();
    EXPECT_EQ(presenter.calls, QStringList{QStringLiteral("print:送货单 T2")});
}

TEST_F(DeliveryListPanelTest, SeveralSelectedNotesGoOutAsOneJobInListOrder) {
    // B3 is newest, so the rows read B3, B2, B1 from the top.
    store("B1", kNow.addDays(-2), 30);  // more than one page
    store("B2", kNow.addDays(-1));
    store("B3", kNow);
    testsupport::RecordingPresenter presenter;
    open();
    click(0);
    click(2, Qt::ControlModifier);
    // The current row is the one clicked last; editing and deleting keep acting on it.
    EXPECT_EQ(current(), "B1");
    // Selected numbers come in list order, not click order.
    EXPECT_EQ(panel.selectedNumbers(), (QStringList{"B3", "B1"}));
    panel.mniPreviewDelivery->trigger();
    // The Shift click widens the selection to take in B2, so three notes print next.
    click(1, Qt::ShiftModifier);
    panel.mniPrintDelivery->trigger();
    const int b1 = pages("B1"), b2 = pages("B2"), b3 = pages("B3");
    ASSERT_GT(b1, 1);
    EXPECT_EQ(presenter.calls, (QStringList{QStringLiteral("preview:送货单 B3 等 2 张"),
                                            QStringLiteral("print:送货单 B3 等 3 张")}));
    // Each job's page total is the sum of its notes' pages, added in list order.
    EXPECT_EQ(presenter.pages, (QList<int>{b3 + b1, b3 + b2 + b1}));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join("|").toStdString();

    // A missing template stops the whole job with its name.
    presenter.clear();
    // Deleting the template file makes the next print fail before anything reaches the presenter.
    ASSERT_TRUE(QFile::remove(delivery::TemplateFilePath(panel.cbTemplate->currentText())));
    panel.btnPrintDelivery->click();
    EXPECT_TRUE(presenter.calls.isEmpty());
    ASSERT_NE(ui.last(), nullptr);
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Error);
    EXPECT_TRUE(ui.last()->text.contains(panel.cbTemplate->currentText()));
}

TEST_F(DeliveryListPanelTest, PrintingAWholeLongListIsAskedFirst) {
    {
        data::Transaction tx;
        for (int i = 0; i < 51; ++i) {
            ASSERT_TRUE(data::InsertRecord(
                "insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, TotalMoney)"
                " values (?, ?, ?, 0)",
                {QStringLiteral("C%1").arg(i), data::DateTimeParam(kNow), QStringLiteral("客户")}));
        }
        ASSERT_TRUE(tx.commit());
    }
    testsupport::RecordingPresenter presenter;
    open();
    panel.sgList->setFocus();
    // Ctrl+A in the focused table selects every row.
    QTest::keyClick(panel.sgList, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(panel.selectedCount(), 51);
    // The confirm is answered no, so the print must stop after asking.
    ui.confirmAnswers = {false};
    panel.btnPrintDelivery->click();
    ASSERT_NE(ui.last(), nullptr);
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Confirm);
    // The question states how many notes would print.
    EXPECT_TRUE(ui.last()->text.contains("51")) << ui.last()->text.toStdString();
    EXPECT_TRUE(presenter.calls.isEmpty());
}

TEST_F(DeliveryListPanelTest, TheDeleteKeyAsksAnAdministratorBeforeDeleting) {
    store("D1", kNow);
    open();
    QSignalSpy deletes(&panel, &DeliveryListPanel::deleteRequested);
    panel.sgList->setFocus();

    // The first Delete is answered no and the second yes, so only the second emits
    // deleteRequested.
    ui.confirmAnswers = {false, true};
    QTest::keyClick(panel.sgList, Qt::Key_Delete);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Confirm);
    EXPECT_TRUE(ui.last()->text.contains("D1"));
    EXPECT_EQ(deletes.count(), 0);
    QTest::keyClick(panel.sgList, Qt::Key_Delete);
    ASSERT_EQ(deletes.count(), 1);
    // The signal's first argument is true after an accepted confirm.
    EXPECT_TRUE(deletes.at(0).at(0).toBool());

    // Whoever may not delete is not asked: the window answers with the rights tips.
    ui::Session().CurrentPower = QStringLiteral("普通用户");
    ui.messages.clear();
    QTest::keyClick(panel.sgList, Qt::Key_Delete);
    EXPECT_TRUE(ui.messages.isEmpty());
    // Without the power to delete, no confirm is shown but the signal is still emitted, so the
    // window can answer with its own tips.
    EXPECT_EQ(deletes.count(), 2);
}

TEST_F(DeliveryListPanelTest, TemplatesComeByNameAndTheStoredIndexPointsIntoThatOrder) {
    QDir folder(data::TemplateDir());
    const QStringList shipped = folder.entryList({"*.fr3"}, QDir::Files);
    ASSERT_FALSE(shipped.isEmpty());
    QFile source(folder.filePath(shipped.first()));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray content = source.readAll();
    source.close();
    // Only the five templates written below remain, all copies of one shipped file.
    for (const QString& f : folder.entryList(QDir::Files)) ASSERT_TRUE(folder.remove(f));
    for (const QString& name : {QStringLiteral("c"), QStringLiteral("二等分"), QStringLiteral("A"),
                                QStringLiteral("三等分"), QStringLiteral("b")}) {
        QFile f(folder.filePath(name + ".fr3"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Index 3 selects the fourth name in the sorted list.
    data::WriteConfigInteger("Main", "DeliveryTemplateIndex", 3);
    open();
    QStringList items;
    for (int i = 0; i < panel.cbTemplate->count(); ++i) items << panel.cbTemplate->itemText(i);
    EXPECT_EQ(items,
              (QStringList{"A", "b", "c", QStringLiteral("三等分"), QStringLiteral("二等分")}));
    EXPECT_EQ(items, delivery::TemplateNames());
    EXPECT_EQ(panel.cbTemplate->currentText(), QStringLiteral("三等分"));
}

}  // namespace

namespace {

// A long list shows its first rows at once and its count once they are painted; a note
// stored meanwhile is counted once.
TEST_F(DeliveryListPanelTest, ALongListIsCountedAfterItsFirstRowsArePainted) {
    // Five notes more than one window, so the count comes after the first window and not with it.
    const int n = delivery::DeliveryListModel::kPageSize + 5;
    {
        data::Transaction tx;
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(data::InsertRecord(
                "insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, TotalMoney)"
                " values (?, ?, ?, 10)",
                {QStringLiteral("L%1").arg(i), data::DateTimeParam(kNow), QStringLiteral("客户")}));
        }
        ASSERT_TRUE(tx.commit());
    }
    open();
    // The count waits for the first rows to be painted, so the window must be exposed first.
    QTest::qWaitForWindowExposed(&panel);
    panel.refresh();
    // The ellipsis stands in for the total while the count is pending.
    EXPECT_EQ(panel.title(), QStringLiteral("【送货单列表】 总数: …"));
    // All notes share one date; the one inserted last comes first.
    EXPECT_EQ(current(), QStringLiteral("L%1").arg(n - 1));
    store("NEW", kNow);
    panel.addStored("NEW");
    EXPECT_EQ(current(), "NEW");
    // The pending count does not take NEW twice: n stored before, plus NEW.
    QTRY_COMPARE(panel.title(), QStringLiteral("【送货单列表】 总数: %1").arg(n + 1));
    EXPECT_EQ(panel.listModel->rowCount(), n + 1);
    // Hidden, the list is counted without waiting for a paint.
    panel.hide();
    // A hidden panel is never painted, so the count must not depend on a paint.
    panel.refresh();
    QTRY_COMPARE(panel.title(), QStringLiteral("【送货单列表】 总数: %1").arg(n + 1));
}

}  // namespace
