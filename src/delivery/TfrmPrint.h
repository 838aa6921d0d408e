#pragma once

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

    bool shown_ = false;
    bool customerSync_ = false;
    QPointer<QWidget> numberingWindow_;  // own numbering window while the slot's is in a tab
};

}  // namespace delivery
