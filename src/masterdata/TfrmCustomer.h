#pragma once

#include <QWidget>

#include "masterdata/CustomerStore.h"
#include "ui/TfrmBaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;
class QTableView;

namespace ui {
class ListGridModel;
}

namespace masterdata {

// "客户信息": the customer list with add, change and delete.
class TfrmCustomer : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCustomer(QWidget* parent = nullptr);

    // Reloads the list and the count caption (also after a customer import).
    void LoadList();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void btnAddClick();
    void btnUpdateClick();
    void btnDeleteClick();
    void btnCleanClick();
    void sgListClick(const QModelIndex& index);

private:
    void InitGrid();
    bool CheckInput();
    void ClearInput();
    void showMsg(const QString& text);

    ui::ListEditFrame frame_;
    QLineEdit* edtCode;
    QLineEdit* edtCustomerName;
    QLineEdit* edtRealName;
    QLineEdit* edtPhone;
    QLineEdit* edtAddress;
    ui::ListGridModel* listModel;

    bool shown_ = false;
    qint64 selectedId_ = 0;
    Customer input_;  // working values filled by CheckInput
};

}  // namespace masterdata
