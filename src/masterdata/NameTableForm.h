#pragma once

#include "ui/TfrmBaseForm.h"

namespace masterdata {

// A window that maintains one name table (units or remarks): add, change and delete
// names; the two windows differ only in table, caption and the list's column header.
class NameTableForm : public ui::TfrmBaseForm {
    Q_OBJECT
public:
    NameTableForm(const QString& table, const QString& caption, const QString& columnHeader,
                  QWidget* parent = nullptr);

    const QString& table() const { return table_; }

protected:
    void FormShow() override;

private slots:
    void btnAddClick();
    void btnUpdateClick();
    void btnDeleteClick();
    void btnCleanClick();
    void sgListClick(const QModelIndex& index);

private:
    void InitGrid();
    void LoadList() override;
    bool CheckInput();
    void ClearInput() override;

    QString table_;
    QString columnHeader_;
    qint64 selectedId_ = 0;
    QString selectedName_;
    QString name_;  // working value filled by CheckInput
};

}  // namespace masterdata
