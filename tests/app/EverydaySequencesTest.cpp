// Sequences of ordinary actions a user performs across the windows of the program, driven
// through the real widgets in the main window's tabs.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "ShellTestSupport.h"
#include "app/DatabaseBackup.h"
#include "app/TfrmMain.h"
#include "data/IniHelper.h"
#include "delivery/DeliveryListModel.h"
#include "delivery/TfrmPrint.h"
#include "masterdata/CustomerStore.h"
#include "masterdata/NameTableStore.h"
#include "masterdata/ProductStore.h"
#include "masterdata/TfrmLogin.h"
#include "report/PreparedReport.h"
#include "report/ReportPresenter.h"
#include "support/RecordingPresenter.h"
#include "support/TestSupport.h"

using app::FormKind;
using app::TfrmMain;
using delivery::TfrmPrint;

namespace {

using testsupport::QueryCount;

// The stored lines of a note as "product unit qty price", in their order.
QStringList storedLines(const QString& number) {
    // Reads the detail rows through a bound parameter, in stored line order; "index" is quoted so
    // the database takes it as a column name and not as a keyword.
    QStringList out;
    QSqlQuery q;
    data::GetQuery(q,
                   "select Product, ProUnit, Num, Price from tb_DeliveryDetail"
                   " where DeliveryNO = ? order by \"index\"",
                   {number});
    while (q.next()) {
        out << QStringList{q.value(0).toString(), q.value(1).toString(),
                           QString::number(q.value(2).toDouble()),
                           QString::number(q.value(3).toDouble())}
                   .join(' ');
    }
    return out;
}

// Each test starts with a fixed clock, one customer, two products, and the main window shown with
// the note editor open. The order in SetUp matters: master data and config go in before the window
// is built, and logIn runs before show.
class EverydaySequencesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Backup file names follow this clock; the backup test moves it on a minute so that its
        // second backup gets a file of its own.
        fixClock(QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0)));
        // With this prefix the editor numbers notes S0000001, S0000002 and so on.
        data::WriteConfigString("Main", "DeliveryNOPreCustom", "S");
        // HD is the code that typeCustomer types; its address is what the editor fills in.
        masterdata::InsertCustomer("HD", QStringLiteral("华东商贸"), QStringLiteral("王五"),
                                   "0571-1234", QStringLiteral("杭州西湖"));
        // The tests type the codes in lower case ("ls01", "mb") to find these products in the
        // picker. The last argument is what shows up in the line's remark cell.
        masterdata::InsertProduct("LS01", QStringLiteral("螺丝A"), QStringLiteral("个"), "1.5",
                                  QStringLiteral("镀锌"));
        masterdata::InsertProduct("MB", QStringLiteral("木板"), QStringLiteral("张"), "12.5",
                                  QStringLiteral("松木"));
        main = std::make_unique<TfrmMain>();
        logIn();
        main->resize(1366, 768);
        main->show();
        // Clicks and cell rectangles need real geometry, so nothing is driven until the window is
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        // Opens the note editor in a tab; from here on the tests reach it through the editor
        // pointer taken from the session slot.
        main->btnQuickPrintClick();
        editor = qobject_cast<TfrmPrint*>(ui::Slots().frmPrint.data());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isVisible());
    }
    // The main window starts with nobody logged in; these tests work as the administrator.
    virtual void logIn() {
        ui::Session().CurrentUserName = QStringLiteral("admin");
        ui::Session().CurrentRealName = QStringLiteral("系统管理员");
        // OrdinaryUserSequencesTest overrides this to log in through the login window instead.
        logInAs(QStringLiteral("管理员"));
    }
    void TearDown() override {
        // Nothing must be left to ask about when the window goes.
        ui.choiceAnswers = {ui::Answer::No};
        // The window is destroyed before the base teardown runs, so any question it asks on
        // closing is answered by the No queued above.
        main.reset();
        ShellTest::TearDown();
    }

    void openTab(FormKind kind) {
        // Opening a kind that is already open brings its tab to the front. The editor pointer
        // stays valid after openTab(FormKind::Print).
        main->ShowFormInTab(kind, app::FormSlot(kind));
        // Lets the tab switch, and whatever it triggers, finish before the test goes on.
        QApplication::processEvents();
    }
    void closeTab(const QString& caption) {
        for (int i = 0; i < main->chrmtbsMain->count(); ++i) {
            if (main->chrmtbsMain->tabText(i) == caption) {
                // Emits the same signal as the tab's close button, so the program's own close
                // handling runs, questions included. Only the first tab with that caption is
                // closed.
                emit main->chrmtbsMain->tabCloseRequested(i);
                return;
            }
        }
        ADD_FAILURE() << "no tab " << caption.toStdString();
    }
    // Null if that kind has never been opened.
    QWidget* page(FormKind kind) { return app::FormSlot(kind).data(); }

    // Reads the line model and not the view, so it shows what the grid holds once a cell editor
    // has given up its text.
    QString cell(int row, int column) { return editor->lines->text(row, column); }

    // Keys go to whatever has the focus, as the user's keyboard does.
    static void type(const QString& text) {
        // One key event per character, each sent to the widget that has focus at that moment. Text
        // that moves the focus part-way through carries on in the new widget. Key_unknown with
        // text lets Chinese characters arrive as plain text.
        for (const QChar ch : text) {
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                QString(ch), Qt::NoModifier);
        }
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
        QApplication::processEvents();
    }
    void clickCell(int row, int column) {
        // Rows below the visible part of the grid have no usable rectangle, so the cell is
        // scrolled into view before it is clicked.
        editor->sgAdd->scrollTo(editor->lines->index(row, column));
        const QRect r = editor->sgAdd->cellRect(row, column);
        QTest::mouseClick(editor->sgAdd->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Product typed and taken from the picker with Enter, then quantity and price typed,
    // each closed with Enter: keyboard only.
    void keyLine(int row, const QString& search, const QString& qty, const QString& price = {}) {
        clickCell(row, TfrmPrint::ColProduct);
        type(search);
        ASSERT_TRUE(editor->pickerVisible());
        key(Qt::Key_Return);  // takes the picker's first product, on to the quantity
        type(qty);
        // Without a price, Enter after the quantity keeps the product's own price; with one, Tab
        // moves from the quantity to the price cell.
        if (price.isEmpty()) {
            key(Qt::Key_Return);
            return;
        }
        key(Qt::Key_Tab);
        type(price);
        key(Qt::Key_Return);
    }
    void typeCustomer(const QString& text) {
        QTest::mouseClick(editor->cbCustomerName->lineEdit(), Qt::LeftButton);
        // The old text is selected so that the typed text replaces it rather than adding to it.
        editor->cbCustomerName->lineEdit()->selectAll();
        type(text);
    }
    // Returns -1 when the number is not in the editor's list.
    int listRowOf(const QString& number) {
        const delivery::DeliveryListModel* list = editor->gbList->listModel;
        for (int r = 0; r < list->rowCount(); ++r) {
            if (list->rowAt(r)->deliveryNO == number) return r;
        }
        return -1;
    }
    QRect listCell(const QString& number) {
        const int row = listRowOf(number);
        // A missing number records a failure but still returns, so the calling test goes on and
        // fails at its own checks.
        EXPECT_GE(row, 0) << "not listed: " << number.toStdString();
        QTableView* list = editor->gbList->sgList;
        const QModelIndex index = list->model()->index(row, delivery::DeliveryListModel::ColDate);
        list->scrollTo(index);
        return list->visualRect(index);
    }
    void doubleClickList(const QString& number) {
        const QRect r = listCell(number);
        QTableView* list = editor->gbList->sgList;
        // The first click selects the row, then the double-click acts on it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    void enterOnList(const QString& number) {
        const QRect r = listCell(number);
        QTableView* list = editor->gbList->sgList;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        // Return goes to the list itself, not to whatever had focus before.
        QTest::keyClick(list, Qt::Key_Return);
        QApplication::processEvents();
    }
    void storeWithCtrlS() {
        // The shortcut is sent from the focused widget, so it works from inside an open cell
        // editor as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
    }

    // Owns the main window. editor points into the session slot and is not owned.
    std::unique_ptr<TfrmMain> main;
    TfrmPrint* editor = nullptr;
};

TEST_F(EverydaySequencesTest, NewNoteStoredLoadedCorrectedPreviewedDeletedAndTheNextStored) {
    testsupport::RecordingPresenter presenter;
    typeCustomer("HD");
    // Typing the code "HD" fills in the stored customer's address.
    EXPECT_EQ(editor->edtCustomerAddress->text(), QStringLiteral("杭州西湖"));
    key(Qt::Key_Return);  // on to the lines
    keyLine(0, "mb", "3");
    keyLine(1, "ls01", "10", "1.2");
    // 3 × 12.5 + 10 × 1.2 = 37.5 + 12 = 49.50; the typed price 1.2 replaces the product's 1.5.
    EXPECT_EQ(editor->edtTotalMoney->text(), "49.50");
    storeWithCtrlS();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join('|').toStdString();
    EXPECT_EQ(storedLines("S0000001"),
              QStringList({QStringLiteral("木板 张 3 12.5"), QStringLiteral("螺丝A 个 10 1.2")}));
    // The stored note is first in the list, and the editor moves on to the next number.
    EXPECT_EQ(listRowOf("S0000001"), 0);
    EXPECT_EQ(editor->edtDeliveryNO->text(), "S0000002");

    doubleClickList("S0000001");
    ASSERT_EQ(editor->loadedNumber(), "S0000001");
    EXPECT_EQ(cell(1, TfrmPrint::ColQuantity), "10");
    clickCell(1, TfrmPrint::ColQuantity);
    type("4");
    key(Qt::Key_Return);
    // The quantity changed from 10 to 4 gives 3 × 12.5 + 4 × 1.2 = 37.5 + 4.8 = 42.30.
    EXPECT_EQ(editor->edtTotalMoney->text(), "42.30");
    storeWithCtrlS();
    EXPECT_EQ(storedLines("S0000001"),
              QStringList({QStringLiteral("木板 张 3 12.5"), QStringLiteral("螺丝A 个 4 1.2")}));
    // Storing a loaded note rewrites it under its own number; no second main row appears, and the
    // editor lets go of the note.
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 1);
    EXPECT_FALSE(editor->isLoadedNote());

    // Preview and delete act on the selected list row, so the row is clicked first.
    QTest::mouseClick(editor->gbList->sgList->viewport(), Qt::LeftButton, {},
                      listCell("S0000001").center());
    editor->gbList->mniPreviewDelivery->trigger();
    // The recording presenter captures the preview in place of a real report window.
    ASSERT_EQ(presenter.calls, QStringList{QStringLiteral("preview:送货单 S0000001")});
    EXPECT_TRUE(presenter.shows(QStringLiteral("￥42.30")));

    editor->gbList->mniDeleteDelivery->trigger();
    // Deleting removes the main row and all of its detail rows.
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 0);
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryDetail"), 0);
    EXPECT_EQ(editor->gbList->listModel->rowCount(), 0);

    // The number S0000002 was never used by the edit or the delete, so this note takes it. btnAdd
    // stores the note just as Ctrl+S does.
    keyLine(0, "ls01", "2");
    editor->btnAdd->click();
    EXPECT_EQ(storedLines("S0000002"), QStringList{QStringLiteral("螺丝A 个 2 1.5")});
    EXPECT_EQ(listRowOf("S0000002"), 0);
    EXPECT_EQ(editor->edtDeliveryNO->text(), "S0000003");
}

// Work typed into a cell that is still open survives going elsewhere and coming back, and
// is asked about before anything would replace it.
TEST_F(EverydaySequencesTest, AHalfTypedLineSurvivesTabsAndIsAskedAboutBeforeItGoes) {
    keyLine(0, "mb", "2");
    clickCell(1, TfrmPrint::ColProduct);
    type(QStringLiteral("手写品名"));  // the cell editor is still open
    key(Qt::Key_Escape);               // closes only the picker

    // Leaving the editor and coming back must not lose the open cell's text or the finished first
    // line, whose amount is 2 × 12.5 = 25.00.
    openTab(FormKind::Customer);
    openTab(FormKind::Print);
    EXPECT_EQ(cell(1, TfrmPrint::ColProduct), QStringLiteral("手写品名"));
    EXPECT_EQ(cell(0, TfrmPrint::ColAmount), "25.00");

    // Closing the tab: 取消 keeps everything.
    ui.choiceAnswers = {ui::Answer::Cancel};
    closeTab(QStringLiteral("打印送货单"));
    // Exactly one question is asked; after the Cancel, both tabs are still there.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(cell(1, TfrmPrint::ColProduct), QStringLiteral("手写品名"));
    EXPECT_EQ(main->chrmtbsMain->count(), 2);

    // Enter in the list on a stored note: 是 stores the half-typed note first.
    masterdata::InsertCustomer("Q", QStringLiteral("别家"), "a", "1", "b");
    editor->gbList->refresh();
    // A quantity left open in its editor on a third line that has no product.
    clickCell(2, TfrmPrint::ColQuantity);
    type("7");  // a quantity still in its editor
    // A note with no lines is inserted straight into the table; refresh lists it so that Enter can
    // open it.
    data::ExecSql(
        "insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, TotalMoney)"
        " values ('OLD1', '2026-03-01 08:00:00', 'x', 1)");
    editor->gbList->refresh();
    ui.choiceAnswers = {ui::Answer::Yes};
    // The Yes stores the current note as S0000001 before OLD1 is loaded.
    enterOnList("OLD1");
    // The product typed without quantity or price is on the note too (nothing typed is lost).
    EXPECT_EQ(storedLines("S0000001"),
              (QStringList{QStringLiteral("木板 张 2 12.5"), QStringLiteral("手写品名  0 0")}));
    EXPECT_EQ(editor->loadedNumber(), "OLD1");
}

TEST_F(EverydaySequencesTest, ACustomerThatDoesNotExistIsStoredAsTypedAndNotAdded) {
    typeCustomer(QStringLiteral("新客户"));
    // An unknown name fills nothing in.
    EXPECT_EQ(editor->edtCustomerAddress->text(), "");
    key(Qt::Key_Return);
    // Enter in the customer box moves to the first line's product cell.
    EXPECT_EQ(editor->sgAdd->currentIndex(), editor->lines->index(0, TfrmPrint::ColProduct));
    keyLine(0, "mb", "1");
    storeWithCtrlS();
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain where CustomerName = ?",
                         {QStringLiteral("新客户")}),
              1);
    // Storing the note does not add the typed customer; only HD remains in tb_Customer.
    EXPECT_EQ(QueryCount("select count(*) from tb_Customer"), 1);
    // The customer stays for the next note.
    EXPECT_EQ(editor->cbCustomerName->currentText(), QStringLiteral("新客户"));
}

TEST_F(EverydaySequencesTest, FortyLinesFillTheGridAndComeBackWhole) {
    // Every line gets a product, so the grid has no free line left.
    for (int row = 0; row < delivery::kLineCount; ++row) {
        editor->lines->setText(row, TfrmPrint::ColProduct, QStringLiteral("品%1").arg(row + 1));
    }
    // The last line typed with the keyboard, after scrolling down to it.
    clickCell(delivery::kLineCount - 1, TfrmPrint::ColQuantity);
    type("2");
    key(Qt::Key_Tab);
    type("3");
    key(Qt::Key_Return);  // past the last line: stays on it
    EXPECT_EQ(editor->sgAdd->currentRow(), delivery::kLineCount - 1);
    // The other 39 lines get quantity 1 and price 1 through the model, without keystrokes.
    for (int row = 0; row < delivery::kLineCount - 1; ++row) {
        editor->lines->setData(editor->lines->index(row, TfrmPrint::ColQuantity), "1");
        editor->lines->setData(editor->lines->index(row, TfrmPrint::ColPrice), "1");
    }
    EXPECT_EQ(cell(delivery::kLineCount - 1, TfrmPrint::ColAmount), "6.00");
    // 39 × 1 × 1 + 2 × 3 = 39 + 6 = 45.00; the last line's amount is 2 × 3 = 6.00.
    EXPECT_EQ(editor->edtTotalMoney->text(), "45.00");
    storeWithCtrlS();
    ASSERT_EQ(storedLines("S0000001").size(), delivery::kLineCount);
    EXPECT_EQ(storedLines("S0000001").last(), QStringLiteral("品40  2 3"));

    // Loading all the lines back raises no message and rebuilds the same total.
    doubleClickList("S0000001");
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join('|').toStdString();
    EXPECT_EQ(cell(delivery::kLineCount - 1, TfrmPrint::ColProduct), QStringLiteral("品40"));
    EXPECT_EQ(editor->edtTotalMoney->text(), "45.00");
    // Enter in the customer box goes to the grid's last line when all are used.
    typeCustomer("HD");
    key(Qt::Key_Return);
    EXPECT_EQ(editor->sgAdd->currentRow(), delivery::kLineCount - 1);
}

TEST_F(EverydaySequencesTest, MasterDataChangedInOtherTabsReachesTheOpenEditor) {
    // A new customer: typing its code fills the note; the refresh button lists it.
    openTab(FormKind::Customer);
    QWidget* customers = page(FormKind::Customer);
    ASSERT_NE(customers, nullptr);
    // Field and button object names of the customer window, filled in order from values.
    const char* boxes[] = {"edtCode", "edtCustomerName", "edtRealName", "edtPhone", "edtAddress"};
    const QStringList values = {"XK", QStringLiteral("西可五金"), QStringLiteral("赵六"), "138",
                                QStringLiteral("城北")};
    for (int i = 0; i < 5; ++i) customers->findChild<QLineEdit*>(boxes[i])->setText(values[i]);
    customers->findChild<QPushButton*>("btnAdd")->click();
    // HD from SetUp plus the new customer XK.
    ASSERT_EQ(QueryCount("select count(*) from tb_Customer"), 2);

    // A new unit, and a new product with it.
    openTab(FormKind::ProductUnit);
    QWidget* units = page(FormKind::ProductUnit);
    units->findChild<QLineEdit*>("edtName")->setText(QStringLiteral("箱"));
    units->findChild<QPushButton*>("btnAdd")->click();
    openTab(FormKind::Product);
    QWidget* products = page(FormKind::Product);
    products->findChild<QLineEdit*>("edtCode")->setText("XP");
    products->findChild<QLineEdit*>("edtName")->setText(QStringLiteral("新品"));
    products->findChild<QComboBox*>("cbUnit")->setEditText(QStringLiteral("箱"));
    products->findChild<QLineEdit*>("edtPrice")->setText("8");
    products->findChild<QPushButton*>("btnAdd")->click();
    ASSERT_EQ(
        QueryCount("select count(*) from tb_Product where Name = ?", {QStringLiteral("新品")}), 1);

    openTab(FormKind::Print);
    // The editor looks the code up in the database as it is typed, so a customer added in another
    // tab is found without a refresh.
    typeCustomer("XK");
    EXPECT_EQ(editor->cbCustomerName->currentText(), QStringLiteral("西可五金"));
    EXPECT_EQ(editor->edtCustomerRealName->text(), QStringLiteral("赵六"));
    keyLine(0, "xp", "2");
    EXPECT_EQ(cell(0, TfrmPrint::ColProduct), QStringLiteral("新品"));
    EXPECT_EQ(cell(0, TfrmPrint::ColUnit), QStringLiteral("箱"));
    // The new product's price 8 × quantity 2 = 16.00.
    EXPECT_EQ(cell(0, TfrmPrint::ColAmount), "16.00");
    editor->imgRefreshCustomer->click();
    EXPECT_GE(editor->cbCustomerName->findText(QStringLiteral("西可五金")), 0);
    // The unit editor lists the new unit.
    clickCell(1, TfrmPrint::ColUnit);
    // F2 opens the unit cell's editor, a combo box that takes the focus; Escape closes it again.
    key(Qt::Key_F2);
    auto* unitBox = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(unitBox, nullptr);
    EXPECT_GE(unitBox->findText(QStringLiteral("箱")), 0);
    key(Qt::Key_Escape);

    // The product's price changed: the picker offers the new one.
    auto selectProduct = [products] {
        const auto* list = products->findChild<QTableView*>("sgList");
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            const QModelIndex name = list->model()->index(r, 3);
            if (name.data().toString() != QStringLiteral("新品")) continue;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(name).center());
            return true;
        }
        return false;
    };
    openTab(FormKind::Product);
    ASSERT_TRUE(selectProduct());
    products->findChild<QLineEdit*>("edtPrice")->setText("9");
    products->findChild<QPushButton*>("btnUpdate")->click();
    openTab(FormKind::Print);
    keyLine(2, "xp", "1");
    // The picker offers the updated price 9; the first line keeps the 8 it was given.
    EXPECT_EQ(cell(2, TfrmPrint::ColPrice), "9.00");
    editor->sgAdd->setCurrentCell(2, TfrmPrint::ColProduct);
    // Clears the third line, so only the first two lines reach the stored note.
    editor->mnCleanSGInput->trigger();

    // The product deleted while the note shows it: the note keeps its text and stores.
    openTab(FormKind::Product);
    ASSERT_TRUE(selectProduct());
    products->findChild<QPushButton*>("btnDelete")->click();
    ASSERT_EQ(
        QueryCount("select count(*) from tb_Product where Name = ?", {QStringLiteral("新品")}), 0);
    openTab(FormKind::Print);
    // Deleting the product does not touch lines already on the note.
    EXPECT_EQ(cell(0, TfrmPrint::ColProduct), QStringLiteral("新品"));
    clickCell(1, TfrmPrint::ColProduct);
    type("xp");
    EXPECT_EQ(editor->sgSelectProduct->rowCount(), 0);  // no longer offered
    // The first Escape closes only the picker, as in the half-typed line test; the typed "xp"
    // still reaches the stored note.
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    storeWithCtrlS();
    // The text left in the second line is stored as shown, without quantity or price.
    EXPECT_EQ(storedLines("S0000001"),
              (QStringList{QStringLiteral("新品 箱 2 8"), QStringLiteral("xp  0 0")}));
}

TEST_F(EverydaySequencesTest, ADuplicateNameIsRefusedInEveryMasterDataWindow) {
    openTab(FormKind::Customer);
    QWidget* customers = page(FormKind::Customer);
    const char* boxes[] = {"edtCode", "edtCustomerName", "edtRealName", "edtPhone", "edtAddress"};
    const QStringList values = {"H2", QStringLiteral("华东商贸"), "a", "1", "b"};
    // A new code H2 with the name of the existing customer HD is refused, so the count stays at 1.
    for (int i = 0; i < 5; ++i) customers->findChild<QLineEdit*>(boxes[i])->setText(values[i]);
    customers->findChild<QPushButton*>("btnAdd")->click();
    EXPECT_EQ(QueryCount("select count(*) from tb_Customer"), 1);

    openTab(FormKind::Product);
    QWidget* products = page(FormKind::Product);
    products->findChild<QLineEdit*>("edtName")->setText(QStringLiteral("木板"));
    products->findChild<QLineEdit*>("edtPrice")->setText("1");
    products->findChild<QPushButton*>("btnAdd")->click();
    // The existing name 木板 is refused; only the two products from SetUp remain.
    EXPECT_EQ(QueryCount("select count(*) from tb_Product"), 2);

    for (const FormKind kind : {FormKind::ProductUnit, FormKind::Remark}) {
        openTab(kind);
        QWidget* form = page(kind);
        // The same name is added twice in each window, and only one row may result.
        for (int i = 0; i < 2; ++i) {
            form->findChild<QLineEdit*>("edtName")->setText(QStringLiteral("同名"));
            form->findChild<QPushButton*>("btnAdd")->click();
        }
        const QString table = kind == FormKind::ProductUnit ? "tb_ProductUnit" : "tb_Remark";
        EXPECT_EQ(QueryCount("select count(*) from " + table + " where Name = ?",
                             {QStringLiteral("同名")}),
                  1)
            << table.toStdString();
    }
}

TEST_F(EverydaySequencesTest, BackupAndAFailedRestoreWhileTheEditorIsOpenThenAStore) {
    keyLine(0, "mb", "1");
    storeWithCtrlS();
    // Backups go under the test's own directory.
    const QString backups = dir() + "/backups";
    data::WriteConfigString("Main", "BackupFolder", backups);
    app::DoBackupDatabase();
    ASSERT_EQ(ui.last()->kind, ui::MessageKind::Info) << ui.last()->text.toStdString();
    const QStringList written = QDir(backups).entryList({"*.bak"});
    ASSERT_EQ(written.size(), 1);

    keyLine(0, "ls01", "4");  // the next note, not stored yet
    // A file that is no database of this program: refused, everything stays.
    const QString bad = backups + "/bad.bak";
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    // Answers the confirmation and the file dialog in advance.
    ui.confirmAnswers = {true};
    ui.fileAnswers = {bad};
    app::DoRestoreDatabase(main.get());
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Error);
    // A refused restore does not end the program and keeps the line that was not yet stored.
    EXPECT_EQ(endRequests, 0);
    EXPECT_EQ(cell(0, TfrmPrint::ColProduct), QStringLiteral("螺丝A"));
    storeWithCtrlS();
    // The failed restore used no number, so the stored note takes S0000002.
    EXPECT_EQ(storedLines("S0000002"), QStringList{QStringLiteral("螺丝A 个 4 1.5")});
    EXPECT_EQ(listRowOf("S0000002"), 0);

    // A backup nobody can log in to is refused after it was put in place: the database
    // comes back, and the picker and a store work on it.
    ASSERT_TRUE(data::ExecSql("update tb_User set Status = ?", {QStringLiteral("失效")}));
    fixClock(QDateTime(QDate(2026, 3, 2), QTime(9, 31, 0)));
    app::DoBackupDatabase();
    ASSERT_TRUE(data::ExecSql("update tb_User set Status = ?", {QStringLiteral("有效")}));
    // Sorted by name, the first backup and the one taken at 9:31; the test takes the last one as
    // the 9:31 backup.
    const QStringList both = QDir(backups).entryList({"Data_*.bak"}, QDir::Files, QDir::Name);
    ASSERT_EQ(both.size(), 2);
    ui.confirmAnswers = {true};
    ui.fileAnswers = {backups + "/" + both.last()};
    app::DoRestoreDatabase(main.get());
    // Refused after it was put in place; the database in use must still be the one from before.
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Error);
    EXPECT_EQ(endRequests, 0);
    keyLine(0, "ls01", "6");
    storeWithCtrlS();
    EXPECT_EQ(storedLines("S0000003"), QStringList{QStringLiteral("螺丝A 个 6 1.5")});
    // Both earlier notes plus S0000003: the store worked on the database that came back.
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 3);

    // A good restore brings the first note back alone, and ends the program.
    ui.confirmAnswers = {true};
    ui.fileAnswers = {backups + "/" + written.first()};
    app::DoRestoreDatabase(main.get());
    EXPECT_EQ(ui.last()->text, QStringLiteral("恢复数据库成功，请重新运行程序！"));
    EXPECT_EQ(endRequests, 1);
    // The first backup held only S0000001, so one note remains.
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 1);
}

// Started and logged in through the login window as an ordinary user, with one note
// stored before.
class OrdinaryUserSequencesTest : public EverydaySequencesTest {
protected:
    // Before logging in, one note S0000001 with no lines is put in the table. The number begins at
    // 0000002 so that the editor's next note does not clash with it. The login itself goes through
    // the real login window as xiaoli.
    void logIn() override {
        ASSERT_TRUE(data::InsertRecord(
            "insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, TotalMoney)"
            " values (?, ?, ?, ?)",
            {"S0000001", "2026-03-02 08:00:00", QStringLiteral("华东商贸"), 5}));
        data::WriteConfigString("Main", "DeliveryNOBeginNum", "0000002");
        addUser("xiaoli", "pw", QStringLiteral("普通用户"), QStringLiteral("有效"),
                QStringLiteral("小李"));
        masterdata::TfrmLogin login;
        login.cbUserName->setCurrentText("xiaoli");
        QTest::keyClicks(login.edtPWD, "pw");
        login.imgLogin->click();
        ASSERT_EQ(ui::Session().CurrentPower, QStringLiteral("普通用户"));
    }
};

TEST_F(OrdinaryUserSequencesTest, StoresNotesButGetsTheTipsForTheAdministratorsActions) {
    // The creator's name is taken from the session that the login window set.
    EXPECT_EQ(editor->edtCreateRealName->text(), QStringLiteral("小李"));
    keyLine(0, "mb", "2");
    // Cleared so that only the messages caused by the six actions below are counted.
    ui.messages.clear();
    doubleClickList("S0000001");                   // change a note
    enterOnList("S0000001");                       // the same by Enter
    editor->gbList->mniDeleteDelivery->trigger();  // delete a note
    QTest::keyClick(editor->gbList->sgList, Qt::Key_Delete);
    editor->gbList->mniDeleteAllDelivery->trigger();
    app::DoRestoreDatabase(main.get());
    for (const auto& m : ui.messages) {
        EXPECT_EQ(m.kind, ui::MessageKind::Tip);
        EXPECT_EQ(m.text, ui::RightsTipsText());
    }
    // Six actions, one tip each, and nothing was changed or deleted.
    EXPECT_EQ(ui.messages.size(), 6);
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 1);
    EXPECT_FALSE(editor->isLoadedNote());
    EXPECT_EQ(cell(0, TfrmPrint::ColQuantity), "2");  // the typed note is untouched

    // The account window: no new accounts.
    openTab(FormKind::User);
    QWidget* users = page(FormKind::User);
    users->findChild<QLineEdit*>("edtUserName")->setText("other");
    users->findChild<QLineEdit*>("edtRealName")->setText(QStringLiteral("别人"));
    users->findChild<QPushButton*>("btnAdd")->click();
    // The account window refuses the new account for this user.
    EXPECT_EQ(QueryCount("select count(*) from tb_User where UserName = 'other'"), 0);

    openTab(FormKind::Print);
    storeWithCtrlS();
    EXPECT_EQ(storedLines("S0000002"), QStringList{QStringLiteral("木板 张 2 12.5")});
    // The stored note records who created it.
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain where CreateRealName = ?",
                         {QStringLiteral("小李")}),
              1);
}

// Keyboard only: typing on a filled unit or remark cell replaces its text, as typing on a
// filled quantity or price does.
TEST_F(EverydaySequencesTest, TypingOverAFilledUnitOrRemarkReplacesIt) {
    masterdata::InsertName(masterdata::kRemarkTable, QStringLiteral("加急"));
    clickCell(0, TfrmPrint::ColProduct);
    type("mb");
    ASSERT_TRUE(editor->pickerVisible());
    // The product is picked with the mouse, not with Enter, so the cursor stays on the quantity
    // cell.
    QTableView* picker = editor->sgSelectProduct->view();
    QTest::mouseClick(picker->viewport(), Qt::LeftButton, {},
                      picker->visualRect(picker->model()->index(0, 0)).center());
    // Picking the product fills the remark cell from the product (松木).
    ASSERT_EQ(cell(0, TfrmPrint::ColRemark), QStringLiteral("松木"));
    key(Qt::Key_Tab);  // from the quantity
    key(Qt::Key_Tab);  // from the price to the remark
    ASSERT_EQ(editor->sgAdd->currentColumn(), TfrmPrint::ColRemark);
    // The typed text replaces 松木 rather than adding to it.
    type(QStringLiteral("加急"));
    key(Qt::Key_Return);
    EXPECT_EQ(cell(0, TfrmPrint::ColRemark), QStringLiteral("加急"));

    clickCell(0, TfrmPrint::ColUnit);
    type(QStringLiteral("件"));
    key(Qt::Key_Tab);
    EXPECT_EQ(cell(0, TfrmPrint::ColUnit), QStringLiteral("件"));
    // Tab from the unit lands on the quantity, and typing there replaces it.
    type("3");
    EXPECT_EQ(cell(0, TfrmPrint::ColQuantity), "3");
    key(Qt::Key_Return);
    storeWithCtrlS();
    // The unit typed by hand is stored in place of the product's 张; the price stays 12.5.
    EXPECT_EQ(storedLines("S0000001"), QStringList{QStringLiteral("木板 件 3 12.5")});
}

// Restoring replaces the database and ends the program: a note typed but not stored would
// be gone without a word.
TEST_F(EverydaySequencesTest, ARestoreWarnsOfTheNoteNotStoredYetAndNoKeepsIt) {
    keyLine(0, "mb", "1");
    storeWithCtrlS();
    const QString backups = dir() + "/backups";
    data::WriteConfigString("Main", "BackupFolder", backups);
    app::DoBackupDatabase();
    const QStringList written = QDir(backups).entryList({"*.bak"});
    ASSERT_EQ(written.size(), 1);

    keyLine(0, "ls01", "4");  // typed, not stored
    // Another tab is in front when the restore starts.
    openTab(FormKind::Customer);
    ui.messages.clear();
    ui.confirmAnswers = {false};
    app::DoRestoreDatabase(main.get());
    // A single question joins the warning about the unsaved note and the usual restore question;
    // answered No.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Confirm);
    EXPECT_TRUE(ui.last()->text.startsWith(QStringLiteral("编辑区的送货单还没有保存")))
        << ui.last()->text.toStdString();
    EXPECT_TRUE(ui.last()->text.endsWith(app::RestoreConfirmText()));
    // The editor is in front, its note as it was.
    EXPECT_EQ(main->chrmtbsMain->tabText(main->chrmtbsMain->currentIndex()),
              QStringLiteral("打印送货单"));
    EXPECT_EQ(cell(0, TfrmPrint::ColQuantity), "4");
    // No file is asked for and the program is not ended.
    EXPECT_TRUE(ui.dialogs.isEmpty());
    EXPECT_EQ(endRequests, 0);

    // Stored first, the restore asks only its own question.
    storeWithCtrlS();
    ui.messages.clear();
    ui.confirmAnswers = {true};
    ui.fileAnswers = {backups + "/" + written.first()};
    app::DoRestoreDatabase(main.get());
    // The restore question and the success message.
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages.first().text, app::RestoreConfirmText());
    EXPECT_EQ(endRequests, 1);
}

// Keyboard only: Tab leaves the lines for the buttons, and Enter presses the focused one.
TEST_F(EverydaySequencesTest, TabFromTheLinesAndEnterOnAButtonStoresTheNote) {
    keyLine(0, "mb", "2");
    // Tab from the last cell leaves the grid for the first button.
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), editor->btnAdd);
    key(Qt::Key_Return);
    EXPECT_EQ(storedLines("S0000001"), QStringList{QStringLiteral("木板 张 2 12.5")});

    enterOnList("S0000001");
    ASSERT_TRUE(editor->isLoadedNote());
    clickCell(0, TfrmPrint::ColQuantity);
    type("5");
    key(Qt::Key_Return);
    // With a note loaded, two Tabs from the lines reach btnEdit.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), editor->btnEdit);
    // The keypad's Enter presses the focused button just as Return does.
    key(Qt::Key_Enter);
    EXPECT_EQ(storedLines("S0000001"), QStringList{QStringLiteral("木板 张 5 12.5")});
    EXPECT_FALSE(editor->isLoadedNote());
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 1);
}

}  // namespace
