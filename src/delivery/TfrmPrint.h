#pragma once

#include <QComboBox>
#include <QPointer>
#include <QWidget>

#include "delivery/DeliveryStore.h"

class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
class QTableWidget;
class QTimeEdit;
class QToolButton;

namespace delivery {

class DeliveryListModel;
class LineDelegate;

// A combo box that says when its list is about to open (the template list is read afresh
// at that moment).
class DropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void dropDown();
};

// The delivery note window: the editor of one note above, the list of stored notes with
// printing below.
class TfrmPrint : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPrint(QWidget* parent = nullptr);

    // Grid layout of the line grid.
    enum LineColumn { ColNo, ColProduct, ColUnit, ColQuantity, ColPrice, ColAmount, ColRemark };
    static constexpr int kPickerLimit = 50;

    // Sets the number field (and with it the current note number).
    void SetDeliveryNO(const QString& number);

    void InitGrid();
    void ResetInput();
    void LoadCustomerNames();
    QString LoadList();
    void CalcTotalMoney(int row, bool computeLine);
    void SearchProduct(const QString& text);
    // Takes the picker's row into the current line; `withRemark` for a click in the picker.
    bool TakeProduct(int pickerRow, bool withRemark);
    void HidePicker();
    bool pickerVisible() const;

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
    QTableWidget* sgAdd;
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
    QTableWidget* sgSelectProduct;

    // List and printing controls
    QSplitter* splitter;
    QGroupBox* gbList;
    QComboBox* cbListFilter;
    DropDownComboBox* cbTemplate;
    QToolButton* imgPreviewDelivery;
    QPushButton* btnPrintDelivery;
    QTableView* sgList;
    DeliveryListModel* listModel;
    QMenu* pmList;
    QAction* mniPrintDelivery;
    QAction* mniPreviewDelivery;
    QAction* mniEditDelivery;
    QAction* mniDeleteDelivery;
    QAction* mniDeleteAllDelivery;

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class LineDelegate;
    void FormShow();
    void buildEditor();
    void buildList();
    void cbCustomerNameChange(const QString& text);
    void refreshListCaption();
    bool checkRights();
    void loadRemarkNames();
    void placePicker();
    void movePicker(int step);
    void productEditorEdited(QWidget* editor, const QString& text);
    void numberEditorEdited(QWidget* editor, const QString& text);
    void commitCellEditor();
    NoteInput collectNote() const;

    LineDelegate* delegate_;
    bool shown_ = false;
    bool loading_ = false;  // settings applied at start write nothing back
    bool filling_ = false;  // cells written by the program
    bool customerSync_ = false;
    QWidget* productEditor_ = nullptr;   // the open editor of column 1, if any
    QPointer<QWidget> cellEditor_;       // the open editor of any column
    QPointer<QWidget> numberingWindow_;  // own numbering window while the slot's is in a tab
};

}  // namespace delivery
