#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include "delivery/DeliveryListPanel.h"
#include "delivery/DeliveryStore.h"
#include "delivery/LineGrid.h"
#include "delivery/NoteLinesModel.h"
#include "delivery/ProductPicker.h"

class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
class QTimeEdit;
class QToolButton;

namespace delivery {

// The delivery note window: the editor of one note above (its lines in a NoteLinesModel,
// shown by a LineGrid with the ProductPicker floating over it), the list of stored notes
// with printing below (DeliveryListPanel). The window wires them together.
class TfrmPrint : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPrint(QWidget* parent = nullptr);

    // Columns of the line grid.
    enum LineColumn {
        ColNo = NoteLinesModel::ColNo,
        ColProduct = NoteLinesModel::ColProduct,
        ColUnit = NoteLinesModel::ColUnit,
        ColQuantity = NoteLinesModel::ColQuantity,
        ColPrice = NoteLinesModel::ColPrice,
        ColAmount = NoteLinesModel::ColAmount,
        ColRemark = NoteLinesModel::ColRemark
    };

    // Sets the number field (and with it the current note number).
    void SetDeliveryNO(const QString& number);

    void ResetInput();
    void LoadCustomerNames();
    QString LoadList();
    void SearchProduct(const QString& text);
    // Takes the picker's row into the current line; `withRemark` for a click in the picker.
    bool TakeProduct(int pickerRow, bool withRemark);
    void HidePicker();
    bool pickerVisible() const;

    // What the editor holds: a new note, or the stored note loadedNumber() that was loaded
    // from the list for correction. The buttons and Ctrl+S follow it.
    bool isLoadedNote() const { return !loadedNO_.isEmpty(); }
    QString loadedNumber() const { return loadedNO_; }
    // Whether customer, date, remark or lines differ from what was last loaded, stored or
    // reset (a value still in an open cell editor counts).
    bool hasUnsavedChanges();
    // Asked before the editor's content is replaced or the window goes. With unsaved changes
    // the user chooses 是 (store them), 否 (discard them) or 取消 (stay). False when the user
    // stays: 取消, or a store that did not go through.
    bool confirmLeave();

    // Editor controls
    QGroupBox* gbAdd;
    QComboBox* cbCustomerName;
    QToolButton* imgRefreshCustomer;
    QLineEdit* edtCustomerRealName;
    QLineEdit* edtCustomerPhone;
    QLineEdit* edtCustomerAddress;
    QLineEdit* edtDeliveryNO;
    QLabel* lblDeliveryNO;
    QDateEdit* deDeliveryDate;
    QTimeEdit* tpDeliveryTime;
    NoteLinesModel* lines;
    LineGrid* sgAdd;
    QComboBox* cbRemarkMain;
    QToolButton* imgRefreshRemarkMain;
    QLineEdit* edtCreateRealName;
    QLineEdit* edtTotalMoneyBig;
    QLineEdit* edtTotalMoney;
    QToolButton* imgClean;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QMenu* pmAdd;
    QAction* mnCleanSGInput;
    QAction* mnCleanSGAllInput;
    ProductPicker* sgSelectProduct;

    // The list and printing controls
    QSplitter* splitter;
    DeliveryListPanel* gbList;

public slots:
    void btnAddClick();
    void btnEditClick();
    void sgListDblClick();
    void mniDeleteDeliveryClick();
    void mniDeleteAllDeliveryClick();
    void mnCleanSGInputClick();
    void mnCleanSGAllInputClick();
    void edtDeliveryNOClick();
    void edtDeliveryNODblClick();
    void cbListFilterChange();
    void cbTemplateChange();
    void BindTemplateCombo();
    void PrintDelivery(bool preview);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void buildEditor();
    void layoutEditor();
    void connectEditor();
    void cbCustomerNameChange(const QString& text);
    bool checkRights();
    void loadRemarkNames();
    bool pickerKey(QKeyEvent* key);
    void productTextEdited(const QString& text);
    NoteInput collectNote() const;

    // What decides whether the editor holds unsaved work.
    struct Content {
        QString customerName, customerRealName, customerPhone, customerAddress, remark;
        QDateTime deliveryDate;
        QList<NoteLine> lines;
        bool operator==(const Content&) const = default;
    };
    Content content() const;
    void markClean();
    void setLoadedNote(const QString& number);
    void updateButtons();
    bool storeNew();
    bool storeCorrection();
    void afterStore();
    void showNextNumber();
    void discardInput();
    void loadNote(const ListRow& note);
    // A loaded note that is no longer stored leaves the editor as a new note.
    void forgetDeletedNote();
    // Enter in the customer box: on to the first free line's product.
    void goToLines();

    bool shown_ = false;
    QString loadedNO_;  // empty for a new note
    Content clean_;     // what was last loaded, stored or reset
    bool customerSync_ = false;
};

}  // namespace delivery
