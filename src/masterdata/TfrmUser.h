#pragma once

#include <QWidget>

#include "masterdata/UserStore.h"
#include "ui/TfrmBaseForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {
class ListGridModel;
}

namespace masterdata {

// What a row click allows, by the current user's rights and the clicked account.
struct UserRowRights {
    bool update = false;
    bool remove = false;
    bool powerAndStatus = false;  // cbPower and cbStatus enabled
};
UserRowRights RightsForRow(const QString& currentPower, const QString& currentUser,
                           const QString& clickedUser);

// "登录用户": the login accounts, changed under the rules of the current user's rights,
// and the direct-entry switch.
class TfrmUser : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUser(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void chkDirectLoginClick(bool checked);
    void btnAddClick();
    void btnUpdateClick();
    void btnDeleteClick();
    void btnCleanClick();
    void sgListClick(const QModelIndex& index);

private:
    void FormShow();
    void InitGrid();
    void LoadList();
    bool CheckInput();
    void ResetInput();
    void showMsg(const QString& text);
    bool ownRowSelected() const;
    void showPasswordHint();

    ui::ListEditFrame frame_;
    QCheckBox* chkDirectLogin;
    QLineEdit* edtUserName;
    QLineEdit* edtRealName;
    QLineEdit* edtPWD;
    QLineEdit* edtConfPWD;
    QComboBox* cbStatus;
    QComboBox* cbPower;
    QLabel* lbl6;
    ui::ListGridModel* listModel;

    bool shown_ = false;
    qint64 selectedId_ = 0;
    QString selectedUserName_;
    QString currentUserName_;
    QString currentPower_;
    UserAccount input_;  // working values filled by CheckInput
};

}  // namespace masterdata
