#pragma once

#include "masterdata/ProductStore.h"
#include "ui/TfrmBaseForm.h"

class QComboBox;
class QToolButton;

namespace masterdata {

// "产品信息": the product list with add, change and delete; unit and remark are chosen
// from the name tables or typed freely.
class TfrmProduct : public ui::TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmProduct(QWidget* parent = nullptr);

    // Reloads the list and the count caption (also after a product import).
    void LoadList() override;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void btnAddClick();
    void btnUpdateClick();
    void btnDeleteClick();
    void btnCleanClick();
    void sgListClick(const QModelIndex& index);
    void imgRefreshProUnitClick();
    void imgRefreshRemarkClick();

private:
    void InitGrid();
    bool CheckInput();
    void ClearInput() override;

    QLineEdit* edtPrice;
    QLineEdit* edtCode;
    QComboBox* cbUnit;
    QComboBox* cbRemark;
    QToolButton* imgRefreshProUnit;
    QToolButton* imgRefreshRemark;

    Product input_;  // working values filled by CheckInput (id = the selected product)
    qint64 selectedId_ = 0;
};

// The price box's key filter: whether a typed character may go into a box holding
// `current`. Digits always, "." once, "-" only into an empty box; backspace always.
bool PriceKeyAccepted(const QString& current, QChar typed);

}  // namespace masterdata
