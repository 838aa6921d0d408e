/*
 * Drives the delivery-note editor TfrmPrint and the numbering form TfrmDeliveryNO through real key
 * and mouse events, on a data folder prepared by DataFolderTest with the clock set, a few
 * customers and products, and one remark. The TfrmPrintTest helpers build each user action from
 * the same pieces: typeInCell opens a grid editor and types, key presses a key on whatever has the
 * focus, and enterLine, storeNew and enterOnList chain these into whole lines, stores and loads.
 * Results are checked in three places: the widgets, the Main section of the configuration, and the
 * tables through QueryCount and storedLines. RecordingUi collects every message and hands out
 * queued answers, so no question blocks a test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <memory>

#include "data/ADOHelper.h"
#include "data/IniHelper.h"
#include "delivery/DeliveryListModel.h"
#include "delivery/TfrmDeliveryNO.h"
#include "delivery/TfrmPrint.h"
#include "masterdata/CustomerStore.h"
#include "masterdata/NameTableStore.h"
#include "masterdata/ProductStore.h"
#include "report/ReportPresenter.h"
#include "support/RecordingPresenter.h"
#include "support/RecordingUi.h"
#include "support/TestSupport.h"
#include "ui/Session.h"

using delivery::TfrmPrint;

namespace {

using testsupport::QueryCount;

QString config(const char* key) { return data::ReadConfigString("Main", key, "<none>"); }

// Each test starts with a freshly shown editor; the expected numbers, totals and list counts below
// are computed from the data, session and config set up here.
class TfrmPrintTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // The date and time expectations, and the date part of note numbers, come from this clock
        // and not from the real one.
        fixClock(QDateTime(QDate(2015, 9, 13), QTime(14, 5, 0)));
        ui::Session().CurrentRealName = QStringLiteral("系统管理员");
        // The editor stamps notes with this real name; with this power, editing and deleting work,
        // while OrdinaryUsersGetTheRightsTipsAndChangeNothing shows that other powers only get
        // tips.
        ui::Session().CurrentPower = QStringLiteral("管理员");
        // With the prefix A and no counter stored, the first number shown is A0000001.
        data::WriteConfigString("Main", "DeliveryNOPreCustom", "A");
        masterdata::InsertCustomer("HD", QStringLiteral("华东商贸"), QStringLiteral("王五"),
                                   "0571-1234", QStringLiteral("杭州西湖"));
        // Two customers share the code X1, so a quick search by that code matches more than one.
        masterdata::InsertCustomer("X1", QStringLiteral("甲公司"), "a", "1", "addr");
        masterdata::InsertCustomer("X1", QStringLiteral("乙公司"), "b", "2", "addr");
        // The picker lists newest first, so the three that match "ls" come as LS03, LS02, LS01,
        // and 木板 heads the full list.
        masterdata::InsertProduct("LS01", QStringLiteral("螺丝A"), QStringLiteral("个"), "1.5",
                                  QStringLiteral("镀锌"));
        masterdata::InsertProduct("LS02", QStringLiteral("螺丝B"), QStringLiteral("盒"), "2",
                                  QStringLiteral("不锈钢"));
        masterdata::InsertProduct("LS03", QStringLiteral("螺丝C"), QStringLiteral("包"), "3",
                                  QString());
        masterdata::InsertProduct("MB", QStringLiteral("木板"), QStringLiteral("张"), "12.5",
                                  QStringLiteral("松木"));
        // The only remark name, so it sits at index 0 of the note's remark box.
        masterdata::InsertName(masterdata::kRemarkTable, QStringLiteral("加急"));
        // A real size and an active window are needed: the helpers send keys to
        // QApplication::focusWidget() and clicks to cell rectangles, and both need the form laid
        // out and focused.
        form = std::make_unique<TfrmPrint>();
        form->resize(1366, 768);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // The form goes first, while the session and data folder it uses still exist; the session is
    // then reset to an empty user so no power carries over into the next test.
    void TearDown() override {
        form.reset();
        ui::Session() = ui::CurrentUser{};
        DataFolderTest::TearDown();
    }

    // Column 1 is the product, 2 the unit, 3 the quantity, 4 the price, 5 the amount and 6 the
    // remark, as the tests read them.
    QString cell(int row, int column) { return form->lines->text(row, column); }
    // Reads the picker's model directly; column 1 holds the code and column 2 the name.
    QString pickerCell(int row, int column) {
        return form->sgSelectProduct->model()->index(row, column).data().toString();
    }

    // Types into the line grid as a user would: the first key opens the cell editor, the
    // rest go to whatever has the focus.
    void typeInCell(int row, int column, const QString& text) {
        // Focus on the grid first, so the first key reaches the grid itself and opens the editor
        // of the chosen cell.
        form->sgAdd->setFocus();
        form->sgAdd->setCurrentCell(row, column);
        for (const QChar ch : text) {
            // The focus is read again for every character: after the first one the open editor has
            // it, and the grid is only the fallback. Key_unknown with a text makes each event
            // plain typing rather than a named key.
            QWidget* target = QApplication::focusWidget();
            QTest::sendKeyEvent(QTest::Click, target ? target : form->sgAdd, Qt::Key_unknown,
                                QString(ch), Qt::NoModifier);
        }
    }
    void key(Qt::Key k) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : form->sgAdd, k);
        // Lets the form's reactions to the key, such as hiding the picker, committing a cell or
        // recomputing totals, run before the test looks at the result.
        QApplication::processEvents();
    }
    // Enters a full line: product text, then quantity and price, each committed with Enter.
    void enterLine(int row, const QString& product, const QString& qty, const QString& price) {
        // Escape hides the picker first, so the following Return stores the text as typed instead
        // of taking a match; that is how short names such as "a" become line products.
        typeInCell(row, TfrmPrint::ColProduct, product);
        key(Qt::Key_Escape);  // close the picker
        key(Qt::Key_Return);  // store the typed name
        // Quantity and price each get their own editor and Return; the amount follows, e.g. 3 and
        // 12.5 give 37.50.
        typeInCell(row, TfrmPrint::ColQuantity, qty);
        key(Qt::Key_Return);
        typeInCell(row, TfrmPrint::ColPrice, price);
        key(Qt::Key_Return);
    }
    // Replaces the customer box text with the whole string in one key event, which starts the
    // form's quick search by code or name.
    void chooseCustomer(const QString& text) {
        form->cbCustomerName->setFocus();
        form->cbCustomerName->clearEditText();
        QTest::sendKeyEvent(QTest::Click, form->cbCustomerName->lineEdit(), Qt::Key_unknown, text,
                            Qt::NoModifier);
    }
    void selectListRow(int row) {
        form->gbList->sgList->setCurrentIndex(form->gbList->listModel->index(row, 1));
    }
    // Finds the row by note number rather than position, so tests need not know the list order; a
    // number that is not listed fails the test but lets it go on.
    void selectNote(const QString& number) {
        const delivery::DeliveryListModel* list = form->gbList->listModel;
        for (int r = 0; r < list->rowCount(); ++r) {
            // selectListRow returns void, so returning its call ends the search as soon as the
            // note is found.
            if (list->rowAt(r)->deliveryNO == number) return selectListRow(r);
        }
        ADD_FAILURE() << "not listed: " << number.toStdString();
    }
    // Enter on the selected list row, as a user opens a note for correction.
    void enterOnList(const QString& number) {
        // Selecting alone does not load; Return on the focused list is what loads the note and
        // raises any question about unsaved work.
        selectNote(number);
        form->gbList->sgList->setFocus();
        QTest::keyClick(form->gbList->sgList, Qt::Key_Return);
    }
    // Types one line in the first row and presses the add button, so each call stores a new note
    // under the number shown and advances it.
    void storeNew(const QString& product, const QString& qty, const QString& price) {
        enterLine(0, product, qty, price);
        form->btnAdd->click();
    }
    // The stored lines of a note as "product qty", in their order.
    static QStringList storedLines(const QString& number) {
        // "index" is quoted because index is a reserved word in SQL; each entry joins product and
        // quantity as the database returns them, e.g. "a 5".
        QStringList out;
        QSqlQuery q;
        data::GetQuery(q,
                       "select Product, Num from tb_DeliveryDetail where DeliveryNO = ?"
                       " order by \"index\"",
                       {number});
        while (q.next()) out << q.value(0).toString() + " " + q.value(1).toString();
        return out;
    }

    // Holds each message the form shows, with its kind and text, and answers confirm and choice
    // questions from the queued confirmAnswers and choiceAnswers.
    testsupport::RecordingUi ui;
    // Owned here so TearDown can destroy it before the session and data folder go.
    std::unique_ptr<TfrmPrint> form;
};

// Initial state: first number from prefix A and the empty counter, the session's real name, the
// set clock, an empty list and a zero total in capitals.
TEST_F(TfrmPrintTest, StartShowsNumberUserDateAndList) {
    EXPECT_EQ(form->edtDeliveryNO->text(), "A0000001");
    EXPECT_EQ(form->edtCreateRealName->text(), QStringLiteral("系统管理员"));
    EXPECT_EQ(form->deDeliveryDate->date(), QDate(2015, 9, 13));
    EXPECT_EQ(form->tpDeliveryTime->time(), QTime(14, 5, 0));
    EXPECT_EQ(form->gbList->title(), QStringLiteral("【送货单列表】 总数: 0"));
    EXPECT_EQ(form->edtTotalMoneyBig->text(), QStringLiteral("零元零角零分"));
    EXPECT_EQ(form->cbRemarkMain->findText(QStringLiteral("加急")), 0);
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Three products match "ls", listed LS03, LS02, LS01; two Downs move the picker from row 0 to row
// 2 while the grid cursor stays on the product column.
TEST_F(TfrmPrintTest, ArrowKeysPickTheThirdMatchAndEnterTakesItWithoutItsRemark) {
    form->lines->setText(0, TfrmPrint::ColRemark, QStringLiteral("原备注"));
    typeInCell(0, TfrmPrint::ColProduct, "ls");
    ASSERT_TRUE(form->pickerVisible());
    ASSERT_EQ(form->sgSelectProduct->rowCount(), 3);
    EXPECT_EQ(pickerCell(0, 1), "LS03");  // newest first
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(form->sgSelectProduct->currentRow(), 2);
    EXPECT_EQ(form->sgAdd->currentColumn(), TfrmPrint::ColProduct);  // the cursor stayed
    // Return takes 螺丝A with its unit and price, sets quantity 1 and amount 1 × 1.50 = 1.50, keeps
    // the remark already in the cell, and moves the cursor on to the quantity.
    key(Qt::Key_Return);

    EXPECT_FALSE(form->pickerVisible());
    EXPECT_EQ(cell(0, 1), QStringLiteral("螺丝A"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("个"));
    EXPECT_EQ(cell(0, 3), "1");
    EXPECT_EQ(cell(0, 4), "1.50");
    EXPECT_EQ(cell(0, 5), "1.50");
    EXPECT_EQ(cell(0, 6), QStringLiteral("原备注"));
    EXPECT_EQ(form->edtTotalMoney->text(), "1.50");
    EXPECT_EQ(form->edtTotalMoneyBig->text(), QStringLiteral("壹元伍角零分"));
    EXPECT_EQ(form->sgAdd->currentColumn(), TfrmPrint::ColQuantity);
}

// A mouse pick takes the product's remark as well, while Escape leaves the line untouched.
TEST_F(TfrmPrintTest, AClickInThePickerTakesTheRemarkAndEscOnlyHidesIt) {
    // A click on an empty product cell lists every product, newest first.
    form->sgAdd->setCurrentCell(1, TfrmPrint::ColProduct);
    const QRect r = form->sgAdd->cellRect(1, TfrmPrint::ColProduct);
    QTest::mouseClick(form->sgAdd->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_TRUE(form->pickerVisible());
    ASSERT_EQ(form->sgSelectProduct->rowCount(), 4);
    EXPECT_EQ(pickerCell(0, 2), QStringLiteral("木板"));

    // Escape only hides the picker: all six columns of the line stay empty.
    key(Qt::Key_Escape);
    EXPECT_FALSE(form->pickerVisible());
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(cell(1, c), "") << c;

    typeInCell(1, TfrmPrint::ColProduct, QStringLiteral("螺丝"));
    ASSERT_EQ(form->sgSelectProduct->rowCount(), 3);
    // The second of LS03, LS02, LS01 is 螺丝B; a click takes it with its remark, quantity 1 and
    // amount 1 × 2 = 2.00.
    QTableView* picker = form->sgSelectProduct->view();
    const QRect row1 = picker->visualRect(picker->model()->index(1, 0));
    QTest::mouseClick(picker->viewport(), Qt::LeftButton, {}, row1.center());
    EXPECT_FALSE(form->pickerVisible());
    EXPECT_EQ(cell(1, 1), QStringLiteral("螺丝B"));
    EXPECT_EQ(cell(1, 3), "1");
    EXPECT_EQ(cell(1, 5), "2.00");
    EXPECT_EQ(cell(1, 6), QStringLiteral("不锈钢"));

    // A click on another column hides the picker.
    typeInCell(2, TfrmPrint::ColProduct, "mb");
    ASSERT_TRUE(form->pickerVisible());
    // Tab first, then a click on the price cell of the same line; after both the picker is hidden.
    key(Qt::Key_Tab);
    const QRect price = form->sgAdd->cellRect(2, TfrmPrint::ColPrice);
    QTest::mouseClick(form->sgAdd->viewport(), Qt::LeftButton, {}, price.center());
    EXPECT_FALSE(form->pickerVisible());
}

// The picker goes when the user moves on to another field, never covering what is typed there;
// typing in a product cell brings it back.
TEST_F(TfrmPrintTest, ThePickerGoesWhenAnotherFieldIsChosen) {
    typeInCell(0, TfrmPrint::ColProduct, "a");
    ASSERT_TRUE(form->pickerVisible());
    // processEvents lets the focus change reach the form, which hides the picker once another
    // field has the focus.
    form->cbCustomerName->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(form->pickerVisible());
    // Typing again in the product cell brings the picker back.
    typeInCell(0, TfrmPrint::ColProduct, "b");
    EXPECT_TRUE(form->pickerVisible());
    form->sgSelectProduct->view()->setFocus();  // the picker itself keeps it
    QApplication::processEvents();
    EXPECT_TRUE(form->pickerVisible());
}

TEST_F(TfrmPrintTest, EnterWithAnEmptyPickerKeepsTheTypedName) {
    typeInCell(0, TfrmPrint::ColProduct, "zzz");
    ASSERT_TRUE(form->pickerVisible());
    EXPECT_EQ(form->sgSelectProduct->rowCount(), 0);
    // With no match, Return stores "zzz" as typed and leaves unit, quantity, price, amount and
    // remark empty.
    key(Qt::Key_Return);
    EXPECT_EQ(cell(0, 1), "zzz");
    for (int c = 2; c <= 6; ++c) EXPECT_EQ(cell(0, c), "") << c;
}

TEST_F(TfrmPrintTest, AmountsTotalAndCapitalsFollowTheTyping) {
    enterLine(0, "a", "3", "12.5");
    // 3 × 12.5 = 37.50, and the total is that single line.
    EXPECT_EQ(cell(0, 5), "37.50");
    EXPECT_EQ(form->edtTotalMoney->text(), "37.50");
    EXPECT_EQ(form->edtTotalMoneyBig->text(), QStringLiteral("叁拾柒元伍角零分"));

    // A lone minus as the start of a negative price leaves line and total alone.
    typeInCell(0, TfrmPrint::ColPrice, "-");
    // The cell shows "-", yet amount and total keep 37.50 because "-" alone is no number.
    EXPECT_EQ(cell(0, 4), "-");
    EXPECT_EQ(cell(0, 5), "37.50");
    EXPECT_EQ(form->edtTotalMoney->text(), "37.50");
    // The next character goes to the open price editor, making the price -2: amount 3 × -2 =
    // -6.00, and the capitals start with the negative sign.
    for (const QChar c : QStringLiteral("2")) {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
    }
    EXPECT_EQ(cell(0, 5), "-6.00");
    EXPECT_EQ(form->edtTotalMoneyBig->text(), QStringLiteral("负陆元零角零分"));
    key(Qt::Key_Return);

    // From the last column Tab goes on to the next line's product, past the line number.
    form->sgAdd->setCurrentCell(0, TfrmPrint::ColRemark);
    // Tab from the remark column wraps to the next row and skips the line-number column, landing
    // on the product.
    key(Qt::Key_Tab);
    EXPECT_EQ(form->sgAdd->currentRow(), 1);
    EXPECT_EQ(form->sgAdd->currentColumn(), TfrmPrint::ColProduct);

    // Letters never reach a quantity.
    typeInCell(1, TfrmPrint::ColQuantity, "x2");
    // Only the digit of "x2" reaches the quantity.
    key(Qt::Key_Return);
    EXPECT_EQ(cell(1, 3), "2");
}

// Delete or Backspace on a cell (not being edited) empties it; the amount needs quantity and
// price, so it goes with either and comes back with the next price.
TEST_F(TfrmPrintTest, DeleteOrBackspaceEmptiesACellAndTheAmountFollows) {
    // Totals before the deletes: 3 × 12.5 = 37.50 plus 1 × 2 = 2.00 gives 39.50.
    enterLine(0, "a", "3", "12.5");
    enterLine(1, "b", "1", "2");
    ASSERT_EQ(form->edtTotalMoney->text(), "39.50");
    form->sgAdd->setFocus();
    form->sgAdd->setCurrentCell(0, TfrmPrint::ColPrice);
    key(Qt::Key_Delete);
    EXPECT_EQ(cell(0, TfrmPrint::ColPrice), "");
    EXPECT_EQ(cell(0, TfrmPrint::ColAmount), "");
    EXPECT_EQ(form->edtTotalMoney->text(), "2.00");
    form->sgAdd->setCurrentCell(1, TfrmPrint::ColProduct);
    // Backspace on a product empties only that cell; quantity and price stay, so the amount stays
    // 2.00.
    key(Qt::Key_Backspace);
    EXPECT_EQ(cell(1, TfrmPrint::ColProduct), "");
    EXPECT_EQ(cell(1, TfrmPrint::ColAmount), "2.00");

    // A new price brings the amount back from the kept quantity: 3 × 2 = 6.00, total 6.00 + 2.00 =
    // 8.00.
    typeInCell(0, TfrmPrint::ColPrice, "2");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(0, TfrmPrint::ColAmount), "6.00");
    EXPECT_EQ(form->edtTotalMoney->text(), "8.00");
}

// Names added after the form opened must still be offered, so the lists are compared with
// NameValues read now.
TEST_F(TfrmPrintTest, UnitAndRemarkListsAreReadAfreshAndTheArrowKeysChooseFromThem) {
    // Both names are added after the window opened.
    masterdata::InsertName(masterdata::kUnitTable, QStringLiteral("箱"));
    masterdata::InsertName(masterdata::kRemarkTable, QStringLiteral("自提"));
    const QStringList units = masterdata::NameValues(masterdata::kUnitTable);
    const QStringList remarks = masterdata::NameValues(masterdata::kRemarkTable);
    ASSERT_TRUE(units.contains(QStringLiteral("箱")));
    ASSERT_TRUE(remarks.contains(QStringLiteral("自提")));
    // One case: the column, its text before the list opens, how many Down presses, and the value
    // expected after Return.
    struct Case {
        int column;
        QString cellText;  // what the cell holds before the list is opened
        int downs;
        QString expected;
    };
    // The first Down selects the first entry both from an empty cell and from a text not in the
    // list; as many Downs as entries reach the last one.
    const QList<Case> cases = {
        {TfrmPrint::ColUnit, "", 1, units.first()},
        {TfrmPrint::ColUnit, QStringLiteral("张"), 1, units.first()},  // not in the list
        {TfrmPrint::ColUnit, "", int(units.size()), units.last()},
        {TfrmPrint::ColRemark, "", int(remarks.size()), remarks.last()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        form->lines->setText(0, c.column, c.cellText);
        form->sgAdd->setFocus();
        form->sgAdd->setCurrentCell(0, c.column);
        // F2 opens the cell editor, which must be a combo box for these columns.
        key(Qt::Key_F2);
        ASSERT_NE(qobject_cast<QComboBox*>(QApplication::focusWidget()), nullptr);
        for (int i = 0; i < c.downs; ++i) key(Qt::Key_Down);
        key(Qt::Key_Return);
        EXPECT_EQ(cell(0, c.column), c.expected);
    }
}

TEST_F(TfrmPrintTest, ClearingAMiddleLineKeepsTheOthersInPlace) {
    enterLine(0, "a", "1", "10");
    enterLine(1, "b", "2", "5");
    enterLine(2, "c", "1", "7");
    ASSERT_EQ(form->edtTotalMoney->text(), "27.00");
    form->sgAdd->setCurrentCell(1, TfrmPrint::ColProduct);
    form->mnCleanSGInput->trigger();
    EXPECT_EQ(cell(1, 1), "");
    EXPECT_EQ(cell(1, 5), "");
    EXPECT_EQ(cell(2, 1), "c");
    EXPECT_EQ(form->edtTotalMoney->text(), "17.00");
    form->mnCleanSGAllInput->trigger();
    EXPECT_EQ(cell(0, 1), "");
    EXPECT_EQ(form->edtTotalMoney->text(), "0.00");
}

TEST_F(TfrmPrintTest, CustomerQuickSearchByCodeOrNameButNotByASharedCode) {
    // Spaces around the text are ignored; the code HD selects 华东商贸 with its contact and address.
    chooseCustomer(" HD ");
    EXPECT_EQ(form->cbCustomerName->currentText(), QStringLiteral("华东商贸"));
    EXPECT_EQ(form->edtCustomerRealName->text(), QStringLiteral("王五"));
    EXPECT_EQ(form->edtCustomerAddress->text(), QStringLiteral("杭州西湖"));
    chooseCustomer("X1");  // two customers share it
    // An ambiguous code selects nobody: the box keeps the text as typed, and the contact shown
    // before stays too.
    EXPECT_EQ(form->cbCustomerName->currentText(), "X1");
    EXPECT_EQ(form->edtCustomerRealName->text(), QStringLiteral("王五"));
    // A full name is unique, so it selects that customer and its contact.
    chooseCustomer(QStringLiteral("甲公司"));
    EXPECT_EQ(form->edtCustomerRealName->text(), "a");
}

TEST_F(TfrmPrintTest, AddingStoresTheNoteAdvancesTheNumberAndResetsTheLines) {
    chooseCustomer("HD");
    enterLine(0, QStringLiteral("木板"), "3", "12.5");
    // Row 1 is left empty, and the apostrophe in O'Neil must reach the table intact.
    enterLine(2, "O'Neil", "2", "1");
    form->cbRemarkMain->setEditText(QStringLiteral("加急"));
    QTest::mouseClick(form->btnAdd, Qt::LeftButton);

    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join("|").toStdString();
    // Header: number, total 3 × 12.5 + 2 × 1 = 39.5, customer, remark, and the set clock's date
    // and time.
    EXPECT_EQ(
        QueryCount("select count(*) from tb_DeliveryMain where DeliveryNO = 'A0000001' and"
                   " TotalMoney = 39.5 and CustomerName = ? and Remark = ? and DeliveryDate = ?",
                   {QStringLiteral("华东商贸"), QStringLiteral("加急"), "2015-09-13 14:05:00"}),
        1);
    // The lines typed in rows 0 and 2 are stored with "index" 1 and 2, so the empty row gets no
    // number.
    EXPECT_EQ(
        QueryCount("select count(*) from tb_DeliveryDetail where DeliveryNO = 'A0000001'"
                   " and ((\"index\" = 1 and Num = 3) or (\"index\" = 2 and Product = 'O''Neil'))"),
        2);
    // Storing advances the counter and the shown number and resets lines and total; the customer
    // and its phone stay, the remark box is emptied.
    EXPECT_EQ(config("DeliveryNOBeginNum"), "0000002");
    EXPECT_EQ(form->edtDeliveryNO->text(), "A0000002");
    EXPECT_EQ(form->gbList->title(), QStringLiteral("【送货单列表】 总数: 1"));
    EXPECT_EQ(cell(0, 1), "");
    EXPECT_EQ(form->edtTotalMoney->text(), "0.00");
    EXPECT_EQ(form->cbCustomerName->currentText(), QStringLiteral("华东商贸"));
    EXPECT_EQ(form->edtCustomerPhone->text(), "0571-1234");
    EXPECT_EQ(form->cbRemarkMain->currentText(), "");
}

TEST_F(TfrmPrintTest, TheStoreShortcutKeepsAUnitStillBeingTyped) {
    enterLine(0, "a", "2", "5");
    // typeInCell leaves the unit's combo editor open with 箱 typed; Ctrl+S from inside it must
    // still commit and store 箱.
    typeInCell(0, TfrmPrint::ColUnit, QStringLiteral("箱"));
    ASSERT_NE(qobject_cast<QComboBox*>(QApplication::focusWidget()), nullptr);  // still open
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join("|").toStdString();
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryDetail where ProUnit = ?",
                         {QStringLiteral("箱")}),
              1);
}

TEST_F(TfrmPrintTest, RefusedNotesLeaveNothingStoredAndTheEditorAsItWas) {
    enterLine(0, "a", "1", "5");
    enterLine(1, "b", "1", "-5");
    QTest::mouseClick(form->btnAdd, Qt::LeftButton);
    ASSERT_NE(ui.last(), nullptr);
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Error);
    EXPECT_EQ(ui.last()->text, QStringLiteral("总金额不能为: 0.00\r\r无送货单内容可保存！"));
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 0);
    EXPECT_EQ(cell(0, 1), "a");  // the editor keeps everything
    EXPECT_EQ(config("DeliveryNOBeginNum"), "0000001");

    // A quantity left as a lone minus keeps the line's old amount; storing names the line.
    enterLine(2, "c", "2", "4");
    typeInCell(2, TfrmPrint::ColQuantity, "-");
    key(Qt::Key_Return);
    ASSERT_EQ(cell(2, 5), "8.00");
    form->btnAdd->click();
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Error);
    EXPECT_TRUE(ui.last()->text.startsWith(QStringLiteral("第 3 行的数量“-”不是有效的数字")))
        << ui.last()->text.toStdString();
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 0);
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryDetail"), 0);
}

TEST_F(TfrmPrintTest, LoadingCorrectingAndCopyingAStoredNote) {
    chooseCustomer("HD");
    enterLine(0, "first", "1", "10");
    enterLine(1, "second", "2", "3");
    form->cbRemarkMain->setEditText(QStringLiteral("自由备注"));
    form->btnAdd->click();
    ASSERT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 1);
    // The creator is changed in the table, so the correction below can show that it stamps the
    // session's user instead.
    data::ExecSql("update tb_DeliveryMain set CreateRealName = ?", {QStringLiteral("别人")});

    ui::Session().CurrentRealName = QStringLiteral("李四");
    form->edtCreateRealName->setText(QStringLiteral("李四"));
    // A customer typed after storing is unsaved work; the queued No discards it, the load goes on,
    // and the one answer is used up.
    chooseCustomer(QStringLiteral("甲公司"));
    selectListRow(0);
    ui.choiceAnswers = {ui::Answer::No};  // the customer just typed is discarded
    form->sgListDblClick();
    EXPECT_TRUE(ui.choiceAnswers.isEmpty());
    ui.messages.clear();
    // Loaded: editing on, both number fields show the note, total 1 × 10 + 2 × 3 = 16.00, and the
    // creator field keeps the session's user.
    EXPECT_TRUE(form->btnEdit->isEnabled());
    EXPECT_EQ(form->edtDeliveryNO->text(), "A0000001");
    EXPECT_EQ(form->lblDeliveryNO->text(), "A0000001");
    EXPECT_EQ(form->cbCustomerName->currentText(), QStringLiteral("华东商贸"));
    EXPECT_EQ(form->edtCustomerRealName->text(), QStringLiteral("王五"));
    EXPECT_EQ(form->edtTotalMoney->text(), "16.00");
    EXPECT_EQ(form->cbRemarkMain->currentText(), QStringLiteral("自由备注"));
    EXPECT_EQ(form->edtCreateRealName->text(), QStringLiteral("李四"));
    EXPECT_EQ(cell(0, 1), "first");
    EXPECT_EQ(cell(1, 3), "2");
    EXPECT_EQ(cell(1, 4), "3.00");
    EXPECT_EQ(cell(1, 5), "6.00");

    // Correction: same number, new content, counter unchanged.
    enterLine(1, "second", "4", "3");
    form->btnEdit->click();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join("|").toStdString();
    EXPECT_FALSE(form->btnEdit->isEnabled());
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 1);
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain where DeliveryNO = 'A0000001'"
                         " and TotalMoney = 22 and CreateRealName = ?",
                         {QStringLiteral("李四")}),
              1);
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryDetail where Num = 4"), 1);
    EXPECT_EQ(config("DeliveryNOBeginNum"), "0000002");
    EXPECT_EQ(form->edtDeliveryNO->text(), "A0000002");

    // Loading again and pressing "添加送货单" stores a copy under a fresh number.
    data::WriteConfigString("Main", "DeliveryNOBeginNum", "0000005");
    // With the counter set to 0000005 the copy is stored as A0000005, the original keeps its two
    // lines, and the counter becomes 0000006.
    selectListRow(0);
    form->sgListDblClick();
    form->btnAdd->click();
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 2);
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryDetail where DeliveryNO = 'A0000005'"),
              2);
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryDetail where DeliveryNO = 'A0000001'"),
              2);
    EXPECT_EQ(config("DeliveryNOBeginNum"), "0000006");
}

TEST_F(TfrmPrintTest, OrdinaryUsersGetTheRightsTipsAndChangeNothing) {
    enterLine(0, "a", "1", "5");
    form->btnAdd->click();
    ASSERT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 1);
    // For an ordinary and for an empty power, load, edit, delete and delete-all each give the
    // rights tip, four in all, and the note stays with editing off.
    for (const QString& power : {QStringLiteral("普通用户"), QString()}) {
        ui::Session().CurrentPower = power;
        ui.messages.clear();
        selectListRow(0);
        form->sgListDblClick();
        form->gbList->mniEditDelivery->trigger();
        form->gbList->mniDeleteDelivery->trigger();
        form->gbList->mniDeleteAllDelivery->trigger();
        ASSERT_EQ(ui.messages.size(), 4);
        for (const auto& m : ui.messages) {
            EXPECT_EQ(m.kind, ui::MessageKind::Tip);
            EXPECT_EQ(m.text, ui::RightsTipsText());
        }
        EXPECT_FALSE(form->btnEdit->isEnabled());
        EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 1);
    }
}

TEST_F(TfrmPrintTest, DeletingOneAtOnceAndAllListedAfterTheQuestion) {
    auto store = [&](const QDate& day) {
        form->deDeliveryDate->setDate(day);
        enterLine(0, "p", "1", "5");
        form->btnAdd->click();
    };
    // The first two fall on the set day and two are earlier; they get A0000001 to A0000004, and
    // the editor then shows A0000005.
    store(QDate(2015, 9, 13));
    store(QDate(2015, 9, 13));
    store(QDate(2015, 9, 1));
    store(QDate(2015, 8, 1));
    ASSERT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 4);

    form->gbList->cbListFilter->setCurrentIndex(1);  // 当天单据
    // Only the set day's two notes are listed, and the filter choice is written to the config at
    // once.
    EXPECT_EQ(form->gbList->title(), QStringLiteral("【送货单列表】 总数: 2"));
    EXPECT_EQ(config("DeliveryListFilter"), "1");

    // A No to the question keeps all four notes.
    ui.confirmAnswers = {false};
    form->gbList->mniDeleteAllDelivery->trigger();
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Confirm);
    EXPECT_EQ(
        ui.last()->text,
        QStringLiteral("将删除全部送货单，删除后不能恢复！\r\r选【是】继续删除，选【否】取消操作"));
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 4);

    // A Yes deletes only what is listed: two headers and their one line each go, so two detail
    // rows remain.
    ui.confirmAnswers = {true};
    form->gbList->mniDeleteAllDelivery->trigger();
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 2);
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryDetail"), 2);
    EXPECT_EQ(form->gbList->title(), QStringLiteral("【送货单列表】 总数: 0"));
    EXPECT_EQ(form->lblDeliveryNO->text(), "A0000005");  // the editor's number stays

    // Back to the full list; row 0 is A0000004, which goes without a question, and the editor's
    // number is not touched.
    form->gbList->cbListFilter->setCurrentIndex(0);
    ui.messages.clear();
    selectListRow(0);
    form->mniDeleteDeliveryClick();
    EXPECT_TRUE(ui.messages.isEmpty());  // no question for a single note
    EXPECT_EQ(form->lblDeliveryNO->text(), "A0000005");
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain where DeliveryNO = 'A0000004'"), 0);
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 1);
    EXPECT_EQ(form->gbList->title(), QStringLiteral("【送货单列表】 总数: 1"));
}

TEST_F(TfrmPrintTest, TheListFilterAndTemplateChoiceAreReadAtStartWithoutWritingBack) {
    // Filter 2 is applied; template 99 lies outside the list so nothing is chosen, and neither key
    // is written back.
    data::WriteConfigInteger("Main", "DeliveryListFilter", 2);
    data::WriteConfigInteger("Main", "DeliveryTemplateIndex", 99);
    TfrmPrint other;
    other.show();
    EXPECT_EQ(other.gbList->cbListFilter->currentIndex(), 2);
    EXPECT_EQ(other.gbList->cbTemplate->currentIndex(), -1);  // beyond the list: nothing chosen
    EXPECT_EQ(config("DeliveryTemplateIndex"), "99");
    EXPECT_EQ(config("DeliveryListFilter"), "2");

    // Opening the template list reads the folder again and selects the first template;
    // closing it without a choice writes nothing.
    other.gbList->cbTemplate->showPopup();
    other.gbList->cbTemplate->hidePopup();
    EXPECT_EQ(other.gbList->cbTemplate->currentIndex(), 0);
    EXPECT_GT(other.gbList->cbTemplate->count(), 0);
    // The popup's own selection writes nothing; the printing test shows that an activated choice
    // is what writes DeliveryTemplateIndex.
    EXPECT_EQ(config("DeliveryTemplateIndex"), "99");
}

TEST_F(TfrmPrintTest, ClickAndDoubleClickOnTheNumber) {
    // A single click on the number reads the counter again, so a counter changed elsewhere shows
    // at once in both number fields.
    data::WriteConfigString("Main", "DeliveryNOBeginNum", "0000042");
    QTest::mouseClick(form->edtDeliveryNO, Qt::LeftButton);
    EXPECT_EQ(form->edtDeliveryNO->text(), "A0000042");
    EXPECT_EQ(form->lblDeliveryNO->text(), "A0000042");

    // The numbering form is kept in ui::Slots().frmDeliveryNO; the double click fills it with a
    // separate non-modal window showing the same number.
    ASSERT_TRUE(ui::Slots().frmDeliveryNO.isNull());
    QTest::mouseDClick(form->edtDeliveryNO, Qt::LeftButton);
    auto* numbering = qobject_cast<delivery::TfrmDeliveryNO*>(ui::Slots().frmDeliveryNO.data());
    ASSERT_NE(numbering, nullptr);
    EXPECT_TRUE(numbering->isWindow());
    EXPECT_TRUE(numbering->isVisible());
    EXPECT_FALSE(numbering->isModal());
    EXPECT_EQ(numbering->lblPreview->text(), "A0000042");
    // A second double click finds the slot filled and brings back that window.
    QTest::mouseDClick(form->edtDeliveryNO, Qt::LeftButton);
    EXPECT_EQ(ui::Slots().frmDeliveryNO.data(), numbering);  // one window, brought back
    // The test deletes the window itself so it does not outlive the test.
    delete numbering;
}

TEST_F(TfrmPrintTest, DoubleClickBringsTheNumberingFormsTabForwardInsteadOfASecondForm) {
    QStackedWidget tabs;
    auto* editorPage = new QWidget;
    auto* numberingPage = new QWidget;
    tabs.addWidget(editorPage);
    tabs.addWidget(numberingPage);
    auto* inTab = new delivery::TfrmDeliveryNO(numberingPage);
    tabs.show();
    // The form inside the stack's page is put into the slot by hand; the page shower gets the
    // widget to show and switches the stack to that page.
    ui::Slots().frmDeliveryNO = inTab;
    delivery::TfrmDeliveryNO::SetPageShower([&](QWidget* shown) {
        if (shown->parentWidget() == numberingPage) tabs.setCurrentWidget(numberingPage);
        return true;
    });

    QTest::mouseDClick(form->edtDeliveryNO, Qt::LeftButton);
    // Cleared right after the double click, so the hook cannot reach later tests.
    delivery::TfrmDeliveryNO::SetPageShower({});
    EXPECT_EQ(tabs.currentWidget(), numberingPage);
    EXPECT_EQ(inTab->parentWidget(), numberingPage);  // the tab keeps its form
    // Counting every TfrmDeliveryNO in the application shows the double click made no second one.
    int forms = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<delivery::TfrmDeliveryNO*>(w)) ++forms;
    EXPECT_EQ(forms, 1);
}

TEST_F(TfrmPrintTest, EverybodyPrintsTheSelectedNoteWithTheChosenTemplate) {
    testsupport::RecordingPresenter presenter;
    // Printing needs no power, so it is tried with an empty one; with nothing listed the button
    // only gives a tip and the presenter records no call.
    ui::Session().CurrentPower.clear();
    form->gbList->btnPrintDelivery->click();  // nothing listed yet
    ASSERT_NE(ui.last(), nullptr);
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Tip);
    EXPECT_TRUE(presenter.calls.isEmpty());

    enterLine(0, "a", "1", "5");
    form->btnAdd->click();
    enterLine(0, "b", "1", "6");
    form->btnAdd->click();
    ASSERT_GT(form->gbList->cbTemplate->count(), 1);

    form->gbList->cbTemplate->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated in Qt, so the test emits it as a user's choice
    // would; the choice is written at once.
    emit form->gbList->cbTemplate->activated(1);
    EXPECT_EQ(config("DeliveryTemplateIndex"), "1");
    // Row 1 is A0000001 and row 0 is A0000002, as the recorded calls show; the one message is the
    // tip from the start.
    selectListRow(1);
    form->gbList->mniPreviewDelivery->trigger();
    selectListRow(0);
    form->gbList->btnPrintDelivery->click();
    EXPECT_EQ(presenter.calls, QStringList({QStringLiteral("preview:送货单 A0000001"),
                                            QStringLiteral("print:送货单 A0000002")}));
    EXPECT_EQ(ui.messages.size(), 1) << ui.texts().join("|").toStdString();
}

TEST_F(TfrmPrintTest, DeletingAnotherNoteWhileOneIsLoadedCorrectsTheLoadedOne) {
    storeNew("a", "1", "10");  // A0000001
    storeNew("b", "1", "20");  // A0000002
    // A0000001 is loaded and its quantity changed to 5, not yet stored.
    enterOnList("A0000001");
    ASSERT_EQ(form->loadedNumber(), "A0000001");
    enterLine(0, "a", "5", "10");

    enterOnList("A0000002");  // would load B: the question comes, the user stays
    ASSERT_EQ(ui.last()->kind, ui::MessageKind::Confirm);
    // After the question A0000001 is still loaded but A0000002 is selected, so the delete removes
    // A0000002 and the editor keeps A0000001 with editing on.
    form->mniDeleteDeliveryClick();
    EXPECT_EQ(form->edtDeliveryNO->text(), "A0000001");
    EXPECT_EQ(form->lblDeliveryNO->text(), "A0000001");
    EXPECT_TRUE(form->btnEdit->isEnabled());
    // Storing writes A0000001 with quantity 5; the counter, 0000003 after two stores, is left
    // alone.
    form->btnEdit->click();

    EXPECT_EQ(storedLines("A0000001"), QStringList{"a 5"});
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 1);
    EXPECT_TRUE(storedLines("A0000002").isEmpty());
    EXPECT_EQ(config("DeliveryNOBeginNum"), "0000003");
}

TEST_F(TfrmPrintTest, ANewNoteIsStoredUnderTheShownNumberAfterDeletes) {
    storeNew("a", "1", "10");
    storeNew("b", "1", "20");
    storeNew("c", "1", "30");
    // Three stores moved the shown number to A0000004; a new line is then typed but not stored.
    ASSERT_EQ(form->edtDeliveryNO->text(), "A0000004");
    enterLine(0, "new", "2", "2");
    // One note is deleted singly, then the other two through the set day's filter after a Yes.
    selectNote("A0000002");
    form->mniDeleteDeliveryClick();
    ui.confirmAnswers = {true};
    form->gbList->cbListFilter->setCurrentIndex(1);  // today's notes: all three
    form->mniDeleteAllDeliveryClick();
    ASSERT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 0);
    // The shown number stays A0000004 with every note gone, and the new note is stored under it.
    EXPECT_EQ(form->lblDeliveryNO->text(), "A0000004");
    EXPECT_EQ(cell(0, 1), "new");  // the half-typed note stays as it was

    form->btnAdd->click();
    EXPECT_EQ(storedLines("A0000004"), QStringList{"new 2"});
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 1);

    // Deleting the loaded note itself: what the editor holds is a new note from then on,
    // stored under the number it shows.
    enterOnList("A0000004");
    form->mniDeleteDeliveryClick();
    // Editing goes off and the editor counts as a new note, so adding stores it under A0000004
    // again.
    EXPECT_FALSE(form->btnEdit->isEnabled());
    EXPECT_FALSE(form->isLoadedNote());
    form->btnAdd->click();
    EXPECT_EQ(storedLines("A0000004"), QStringList{"new 2"});
}

TEST_F(TfrmPrintTest, CtrlSAndTheButtonsFollowWhatTheEditorHolds) {
    storeNew("a", "1", "10");
    // After a plain store editing is off, and the add button's tip names the Ctrl+S shortcut.
    EXPECT_FALSE(form->btnEdit->isEnabled());
    EXPECT_TRUE(form->btnAdd->toolTip().contains("Ctrl+S"));

    enterOnList("A0000001");
    // With a note loaded the shortcut moves to the edit button, whose tip also names the note.
    EXPECT_TRUE(form->btnEdit->isEnabled());
    EXPECT_TRUE(form->btnEdit->toolTip().contains("Ctrl+S"));
    EXPECT_TRUE(form->btnEdit->toolTip().contains("A0000001"));
    EXPECT_FALSE(form->btnAdd->toolTip().contains("Ctrl+S"));
    enterLine(0, "a", "3", "10");
    typeInCell(0, TfrmPrint::ColRemark, QStringLiteral("改"));  // still open
    // Ctrl+S from inside the open remark editor stores the correction: remark committed, still one
    // header, counter unchanged, editing off afterwards.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(storedLines("A0000001"), QStringList{"a 3"});
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryDetail where Remark = ?",
                         {QStringLiteral("改")}),
              1);
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 1);
    EXPECT_EQ(config("DeliveryNOBeginNum"), "0000002");
    EXPECT_FALSE(form->btnEdit->isEnabled());

    // A copy of a loaded note: stored under the next number, and the editor holds a new
    // note from then on, so 修改送货单 has nothing to store.
    enterOnList("A0000001");
    // Adding a loaded note stores a copy as A0000002; the editor then shows A0000003, and Ctrl+S
    // stores the next note there, leaving A0000001 as it was.
    form->btnAdd->click();
    EXPECT_EQ(storedLines("A0000002"), QStringList{"a 3"});
    EXPECT_FALSE(form->btnEdit->isEnabled());
    EXPECT_EQ(form->edtDeliveryNO->text(), "A0000003");
    enterLine(0, "d", "1", "4");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(storedLines("A0000003"), QStringList{"d 1"});
    EXPECT_EQ(storedLines("A0000001"), QStringList{"a 3"});

    // A click on the number of a loaded note fetches the next one: a new note again.
    enterOnList("A0000001");
    // The loaded note is unchanged, so no question comes; the editor just moves to the next number
    // with editing off.
    QTest::mouseClick(form->edtDeliveryNO, Qt::LeftButton);
    EXPECT_EQ(form->edtDeliveryNO->text(), "A0000004");
    EXPECT_FALSE(form->btnEdit->isEnabled());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join("|").toStdString();
}

TEST_F(TfrmPrintTest, QuantitiesSurviveLoadingAndStoringUnchanged) {
    // Each typed quantity must show the same after a load and be stored back unchanged, from small
    // fractions to eight-digit values and a negative one.
    struct Case {
        QString typed, shown;
    };
    const QList<Case> cases = {
        {"102500.25", "102500.25"},
        {"1234567", "1234567"},
        {"0.5", "0.5"},
        {"3", "3"},
        {"-4", "-4"},
        {"0.01", "0.01"},
        {"99999.99", "99999.99"},
        {"12345678.9", "12345678.9"},
    };
    // One line per case at price 1, so the total is the sum of the quantities.
    for (int i = 0; i < cases.size(); ++i)
        enterLine(i, "p" + QString::number(i), cases[i].typed, "1");
    form->btnAdd->click();
    const QStringList stored = storedLines("A0000001");
    ASSERT_EQ(stored.size(), cases.size());
    const QString totalSql = "select TotalMoney from tb_DeliveryMain where DeliveryNO = 'A0000001'";
    QSqlQuery before;
    ASSERT_TRUE(data::GetQuery(before, totalSql) && before.next());

    enterOnList("A0000001");
    for (int i = 0; i < cases.size(); ++i) EXPECT_EQ(cell(i, 3), cases[i].shown) << i;
    // Right after a load nothing counts as unsaved, so the edit below rewrites the same values.
    EXPECT_FALSE(form->hasUnsavedChanges());
    form->btnEdit->click();
    EXPECT_EQ(storedLines("A0000001"), stored);
    QSqlQuery after;
    ASSERT_TRUE(data::GetQuery(after, totalSql) && after.next());
    EXPECT_EQ(after.value(0).toString(), before.value(0).toString());
    // Sum at price 1: 102500.25 + 1234567 + 0.5 + 3 - 4 + 0.01 + 99999.99 + 12345678.9 =
    // 13782745.65, and the edit keeps the stored text the same.
    EXPECT_EQ(before.value(0).toString(), "13782745.65");
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join("|").toStdString();
}

TEST_F(TfrmPrintTest, UnsavedWorkIsAskedAboutBeforeALoadReplacesIt) {
    storeNew("first", "1", "10");  // A0000001
    // A new note typed but not stored is unsaved work for the loads below.
    enterLine(0, "half", "2", "3");

    // 取消: the typing goes on.
    ui.choiceAnswers = {ui::Answer::Cancel};
    // Cancel leaves the half-typed note in place and loads nothing.
    enterOnList("A0000001");
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Confirm);
    EXPECT_TRUE(ui.last()->text.contains(QStringLiteral("还没有保存")));
    EXPECT_EQ(cell(0, 1), "half");
    EXPECT_FALSE(form->isLoadedNote());

    // 是: the new note is stored, then the chosen note is loaded.
    ui.choiceAnswers = {ui::Answer::Yes};
    // Yes stores the half note as A0000002, then loads A0000001.
    enterOnList("A0000001");
    EXPECT_EQ(storedLines("A0000002"), QStringList{"half 2"});
    EXPECT_EQ(form->loadedNumber(), "A0000001");
    EXPECT_EQ(cell(0, 1), "first");

    // Nothing changed: no question.
    ui.messages.clear();
    // A loaded note with no changes is replaced without a question.
    enterOnList("A0000002");
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(cell(0, 1), "half");

    // 否: the correction is dropped, the stored note stays.
    enterLine(0, "half", "9", "3");
    ui.choiceAnswers = {ui::Answer::No};
    // No drops the change to A0000002; the question names that note.
    enterOnList("A0000001");
    EXPECT_TRUE(ui.last()->text.contains("A0000002"));
    EXPECT_EQ(storedLines("A0000002"), QStringList{"half 2"});
    EXPECT_EQ(form->loadedNumber(), "A0000001");

    // 是 on a loaded note stores the correction.
    enterLine(0, "first", "7", "10");
    // Yes on a loaded note stores its correction under its own number, so no third note appears.
    ui.choiceAnswers = {ui::Answer::Yes};
    enterOnList("A0000002");
    EXPECT_EQ(storedLines("A0000001"), QStringList{"first 7"});
    EXPECT_EQ(form->loadedNumber(), "A0000002");
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 2);

    // A store that is refused keeps the user in the editor.
    form->mnCleanSGAllInput->trigger();
    // After all lines are cleared, Yes tries to store a zero total; the error keeps A0000002
    // loaded and its stored lines unchanged.
    ui.choiceAnswers = {ui::Answer::Yes};
    enterOnList("A0000001");
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Error);
    EXPECT_EQ(form->loadedNumber(), "A0000002");
    EXPECT_EQ(storedLines("A0000002"), QStringList{"half 2"});
}

TEST_F(TfrmPrintTest, ATenLineNoteFromTheCatalogueTakesAtMostEightyKeys) {
    masterdata::InsertCustomer("ZS", QStringLiteral("张三五金"), QStringLiteral("张三"), "139",
                               QStringLiteral("城东"));
    for (int i = 1; i <= 10; ++i) {
        masterdata::InsertProduct(QStringLiteral("P%1").arg(i, 2, 10, QChar('0')),
                                  QStringLiteral("型材%1").arg(i), QStringLiteral("根"),
                                  QString::number(i), QString());
    }
    // The note before: after it is stored the focus is back in the customer box.
    chooseCustomer("HD");
    // The earlier note takes A0000001, so the note typed below is stored as A0000002.
    enterLine(0, "a", "1", "5");
    form->btnAdd->click();
    ASSERT_TRUE(form->cbCustomerName->hasFocus());

    // Counts each key press and each character typed; the focus alone decides which widget
    // receives them.
    int keys = 0;
    auto press = [&keys](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
        QApplication::processEvents();
        ++keys;
    };
    auto type = [&keys](const QString& text) {
        for (const QChar ch : text) {
            // Sent as Latin-1 key codes, enough for the lowercase codes and digits typed here.
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            ++keys;
        }
    };
    // A "1" is not typed, because taking a product already sets quantity 1.
    const QStringList quantities = {"2", "1", "10", "3", "25", "1", "4", "6", "12", "8"};
    type("zs");
    press(Qt::Key_Return);
    for (int i = 0; i < 10; ++i) {
        type(QStringLiteral("p%1").arg(i + 1, 2, 10, QChar('0')));
        press(Qt::Key_Return);  // takes the product; quantity 1
        if (quantities[i] != "1") type(quantities[i]);
        press(Qt::Key_Return);
    }
    press(Qt::Key_S, Qt::ControlModifier);

    EXPECT_LE(keys, 80);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join("|").toStdString();
    QStringList expected;
    int total = 0;
    for (int i = 0; i < 10; ++i) {
        expected << QStringLiteral("型材%1 %2").arg(i + 1).arg(quantities[i]);
        // Total 2 + 2 + 30 + 12 + 125 + 6 + 28 + 48 + 108 + 80 = 441.
        total += (i + 1) * quantities[i].toInt();
    }
    // Focus returns to the customer box after storing, ready for the next note.
    EXPECT_EQ(storedLines("A0000002"), expected);
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain where DeliveryNO = 'A0000002'"
                         " and CustomerName = ? and TotalMoney = ?",
                         {QStringLiteral("张三五金"), total}),
              1);
    EXPECT_TRUE(form->cbCustomerName->hasFocus());
}

class TfrmDeliveryNOTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        fixClock(QDateTime(QDate(2015, 9, 13), QTime(14, 5, 0)));
    }
    void TearDown() override {
        // Saving in the numbering form puts an editor into ui::Slots().frmPrint, which this
        // fixture deletes.
        delete ui::Slots().frmPrint.data();
        DataFolderTest::TearDown();
    }
    testsupport::RecordingUi ui;
};

TEST_F(TfrmDeliveryNOTest, PreviewFollowsTheControlsAndOnlyDigitsEnterTheCounter) {
    delivery::TfrmDeliveryNO form;
    form.show();
    // The date part is six digits from the set clock; with both boxes unchecked the preview is the
    // counter alone.
    EXPECT_EQ(form.edtNOPreDate->text(), "150913");
    EXPECT_FALSE(form.chkNOPreCustom->isChecked());
    EXPECT_FALSE(form.edtNOPreCustom->isEnabled());
    EXPECT_EQ(form.lblPreview->text(), "0000001");

    form.chkNOPreCustom->setChecked(true);
    // The prefix is trimmed; once both boxes are checked the preview joins prefix, date part and
    // counter in that order.
    form.edtNOPreCustom->setText(" A ");
    EXPECT_EQ(form.lblPreview->text(), "A0000001");
    form.chkNOPreDate->setChecked(true);
    EXPECT_EQ(form.lblPreview->text(), "A1509130000001");

    form.edtBeginNum->setFocus();
    form.edtBeginNum->end(false);
    // From the end of the text only the 7 of "x-7" is taken in; Backspace removes it again.
    QTest::keyClicks(form.edtBeginNum, "x-7");
    EXPECT_EQ(form.edtBeginNum->text(), "00000017");
    QTest::keyClick(form.edtBeginNum, Qt::Key_Backspace);
    EXPECT_EQ(form.edtBeginNum->text(), "0000001");
}

TEST_F(TfrmDeliveryNOTest, SavingWritesTheKeysAndFeedsAnEditorCreatedForTheSlot) {
    delivery::TfrmDeliveryNO form;
    form.show();
    form.chkNOPreCustom->setChecked(true);
    form.edtNOPreCustom->setText("  ");  // checked but empty: stored empty
    form.chkNOPreDate->setChecked(true);
    // The counter is stored as typed, three digits, with no padding.
    form.edtBeginNum->setText("001");
    ASSERT_TRUE(ui::Slots().frmPrint.isNull());
    form.btnSave->click();

    EXPECT_EQ(config("DeliveryNOPreCustom"), "");
    // The checked date box is stored as -1 and the blank prefix as an empty string.
    EXPECT_EQ(config("DeliveryNOPreDate"), "-1");
    EXPECT_EQ(config("DeliveryNOBeginNum"), "001");
    EXPECT_EQ(form.lblMsg->text(), QStringLiteral("提示: 保存成功！"));
    // With the slot empty, saving creates a hidden editor for it and gives it the new number: date
    // part plus 001, no prefix.
    auto* editor = qobject_cast<TfrmPrint*>(ui::Slots().frmPrint.data());
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->edtDeliveryNO->text(), "150913001");
    EXPECT_EQ(editor->lblDeliveryNO->text(), "150913001");

    // Showing it again reloads: the empty prefix leaves its box unchecked.
    form.hide();
    form.show();
    EXPECT_FALSE(form.chkNOPreCustom->isChecked());
    EXPECT_TRUE(form.chkNOPreDate->isChecked());
}

}  // namespace
