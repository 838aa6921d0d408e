/*
 * Maintains login accounts: a grid of users above fields for name, real name, a password pair,
 * status and rights, plus a direct-entry checkbox and a rules text. On first show it loads the
 * list, reads the direct-entry setting and takes the session's user and rights. These rights then
 * decide whether Add is allowed and, through RightsForRow, what a grid row click enables. A row
 * click fills the fields and locks the user name. Add, change and delete reload the list on
 * success, and ResetInput returns the form to its no-selection state. On a change, the password is
 * kept only when the selected row is the current user's own and both boxes are empty.
 */
#include "masterdata/TfrmUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "masterdata/Login.h"
#include "ui/ListGrid.h"
#include "ui/MessageBoxes.h"
#include "ui/MessageLine.h"
#include "ui/Session.h"
#include "ui/WidgetBinders.h"

namespace masterdata {
namespace {

const char* const kRulesText =
    "用户帐号管理提示:\r\n\r\n1、admin\r\n      admin 是最高级管理员，可以管理包括自己在内的所有"
    "用户帐号\r\n\r\n2、普通管理员\r\n       除 admin 之外的管理员，可以管理包括自己在内、admin"
    "除外的用户帐号\r\n\r\n3、普通用户\r\n      只能修改自己的用户帐号\r\n\r\n4、未登录状态\r\n"
    "      不能修改任何用户帐号";

// Label and field are both parented to the widget that owns the layout, then placed as one pair by
// ui::AddField.
template <typename W>
W* addField(QGridLayout* fields, int row, int pair, const char* labelName, const QString& caption,
            const char* fieldName) {
    QWidget* parent = fields->parentWidget();
    auto* label = new QLabel(caption, parent);
    label->setObjectName(labelName);
    auto* field = new W(parent);
    field->setObjectName(fieldName);
    ui::AddField(fields, row, pair, label, field);
    return field;
}

}  // namespace

// Returns {update, remove, powerAndStatus}. The top administrator gets {true,false,false} on its
// own row and all true on any other row. Other administrators get nothing on the top
// administrator's row and all true on any other row, their own included. Ordinary users may update
// only their own row. Any other power, such as the empty one before login, gets nothing.
UserRowRights RightsForRow(const QString& currentPower, const QString& currentUser,
                           const QString& clickedUser) {
    const bool own = clickedUser == currentUser;
    if (currentPower == kAdministrator) {
        if (IsTopAdministrator(currentUser)) {
            if (IsTopAdministrator(clickedUser)) return {true, false, false};
            return {true, true, true};
        }
        if (IsTopAdministrator(clickedUser)) return {};
        return {true, true, true};
    }
    if (currentPower == kOrdinaryUser && own) return {true, false, false};
    return {};
}

TfrmUser::TfrmUser(QWidget* parent) : QWidget(parent) {
    setObjectName("frmUser");
    setWindowTitle(QStringLiteral("登录用户"));
    frame_ = ui::BuildListEditFrame(this, QStringLiteral("已有用户"), QStringLiteral("重置"));
    frame_.grpCtrl->setObjectName("gbCtrl");
    QGridLayout* f = frame_.fields;
    chkDirectLogin = new QCheckBox(
        QStringLiteral("下次直接进入系统（打√表示下次不再显示登录界面）"), frame_.grpCtrl);
    chkDirectLogin->setObjectName("chkDirectLogin");
    // The checkbox spans the four field columns of row 0.
    f->addWidget(chkDirectLogin, 0, 0, 1, 4);
    edtUserName = addField<QLineEdit>(f, 1, 0, "lblName", QStringLiteral("用户名:"), "edtUserName");
    edtRealName = addField<QLineEdit>(f, 1, 1, "lbl1", QStringLiteral("真实姓名:"), "edtRealName");
    edtPWD = addField<QLineEdit>(f, 2, 0, "lbl2", QStringLiteral("新密码:"), "edtPWD");
    edtConfPWD = addField<QLineEdit>(f, 2, 1, "lbl3", QStringLiteral("确认密码:"), "edtConfPWD");
    cbStatus = addField<QComboBox>(f, 3, 0, "lbl5", QStringLiteral("状态:"), "cbStatus");
    cbPower = addField<QComboBox>(f, 3, 1, "lbl4", QStringLiteral("用户权限:"), "cbPower");
    for (QLineEdit* e : {edtPWD, edtConfPWD}) {
        e->setEchoMode(QLineEdit::Password);
        e->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    cbStatus->addItems({kActive, kInactive});
    cbPower->addItems({kAdministrator, kOrdinaryUser});

    lbl6 = new QLabel(QString::fromUtf8(kRulesText), frame_.grpCtrl);
    lbl6->setObjectName("lbl6");
    lbl6->setWordWrap(true);
    lbl6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl6->setMinimumWidth(380);
    lbl6->setContentsMargins(16, 0, 0, 0);
    // The rules text fills column 4 over rows 0 to 3 and takes the spare width.
    f->addWidget(lbl6, 0, 4, 4, 1);
    f->setColumnStretch(4, 1);

    listModel = new ui::ListGridModel({}, true, this);
    InitGrid();

    connect(chkDirectLogin, &QCheckBox::clicked, this, &TfrmUser::chkDirectLoginClick);
    connect(frame_.btnAdd, &QPushButton::clicked, this, &TfrmUser::btnAddClick);
    connect(frame_.btnUpdate, &QPushButton::clicked, this, &TfrmUser::btnUpdateClick);
    connect(frame_.btnDelete, &QPushButton::clicked, this, &TfrmUser::btnDeleteClick);
    connect(frame_.btnClean, &QPushButton::clicked, this, &TfrmUser::btnCleanClick);
    ui::ConnectRowClick(frame_.sgList, this, [this](const QModelIndex& i) { sgListClick(i); });
}

void TfrmUser::InitGrid() {
    listModel->setHeaders({QStringLiteral("用户名"), QStringLiteral("真实姓名"),
                           QStringLiteral("用户权限"), QStringLiteral("状态")});
    ui::SetupListGrid(frame_.sgList, listModel, {60, -1, 150, 150, 150, 150});
}

void TfrmUser::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow runs on the first show only; later shows keep the list and the user read at that
    // time.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmUser::keyPressEvent(QKeyEvent* event) {
    // Keys the helper does not claim go to the normal QWidget handling.
    if (!ui::HandleDefaultButtonKey(event, frame_.btnAdd)) QWidget::keyPressEvent(event);
}

void TfrmUser::FormShow() {
    LoadList();
    const auto direct = GetDirectLogin();
    // The box is unchecked unless the setting was read and is on; a read error is shown after the
    // box is set.
    chkDirectLogin->setChecked(direct.ok() && direct.value());
    if (!direct.ok()) ui::ShowError(direct.error());
    currentUserName_ = ui::Session().CurrentUserName;
    currentPower_ = ui::Session().CurrentPower;
    frame_.btnAdd->setEnabled(currentPower_ == kAdministrator);
}

// Connected to clicked, not toggled, so the setChecked in FormShow does not write the setting
// back.
void TfrmUser::chkDirectLoginClick(bool checked) { SetDirectLogin(checked); }

void TfrmUser::LoadList() {
    bool ok = false;
    data::RowTable rows = UserList(&ok);
    // On failure the grid keeps its previous rows.
    if (ok) listModel->setRows(std::move(rows));
}

void TfrmUser::showMsg(const QString& text) { frame_.msg->show(ui::MessageLine::format(text)); }

bool TfrmUser::CheckInput() {
    input_.userName = edtUserName->text().trimmed();
    input_.realName = edtRealName->text().trimmed();
    input_.password = edtPWD->text().trimmed();
    input_.power = cbPower->currentText().trimmed();
    input_.status = cbStatus->currentText().trimmed();
    if (input_.userName.isEmpty()) {
        showMsg(QStringLiteral("用户名不能为空！"));
        edtUserName->setFocus();
        return false;
    }
    if (input_.realName.isEmpty()) {
        showMsg(QStringLiteral("真实姓名不能为空！"));
        edtRealName->setFocus();
        return false;
    }
    // Both boxes are trimmed before they are compared, and two empty boxes count as matching, so
    // an empty password passes.
    if (input_.password != edtConfPWD->text().trimmed()) {
        showMsg(QStringLiteral("两次输入的密码不相同！"));
        return false;
    }
    return true;
}

bool TfrmUser::ownRowSelected() const {
    // False with no row selected or nobody logged in, so an empty session name never matches a
    // row.
    return selectedId_ != 0 && !currentUserName_.isEmpty() && selectedUserName_ == currentUserName_;
}

void TfrmUser::showPasswordHint() {
    QString hint;
    // With no selection the placeholders are left empty.
    if (selectedId_ != 0) {
        hint = ownRowSelected() ? QStringLiteral("不填则保留原密码")
                                : QStringLiteral("不填则密码改为空");
    }
    edtPWD->setPlaceholderText(hint);
    edtConfPWD->setPlaceholderText(hint);
}

void TfrmUser::ResetInput() {
    selectedId_ = 0;
    selectedUserName_.clear();
    showPasswordHint();
    frame_.btnAdd->setEnabled(currentPower_ == kAdministrator);
    frame_.btnUpdate->setEnabled(false);
    frame_.btnDelete->setEnabled(false);
    // Re-enables the fields that sgListClick disabled; Add is enabled again only for
    // administrators.
    for (QWidget* w : std::initializer_list<QWidget*>{edtUserName, cbStatus, cbPower})
        w->setEnabled(true);
    for (QLineEdit* e : {edtUserName, edtRealName, edtPWD, edtConfPWD}) e->clear();
    cbPower->setCurrentIndex(0);
    cbStatus->setCurrentIndex(0);
}

void TfrmUser::btnAddClick() {
    if (!CheckInput()) return;
    // User name and real name must both be new; each clash focuses its own box.
    if (UserNameExists(input_.userName)) {
        showMsg(QStringLiteral("用户名已存在！"));
        edtUserName->setFocus();
        return;
    }
    if (RealNameExists(input_.realName)) {
        showMsg(QStringLiteral("真实姓名已存在！"));
        edtRealName->setFocus();
        return;
    }
    if (!InsertUser(input_)) {
        showMsg(QStringLiteral("增加失败！"));
        return;
    }
    showMsg(QStringLiteral("增加成功！"));
    LoadList();
    ResetInput();
}

void TfrmUser::btnUpdateClick() {
    if (!CheckInput()) return;
    // Changing one's own name or rights must not wipe one's password: empty boxes keep
    // it. An administrator changing another account with empty boxes sets it empty.
    const bool keepPassword = ownRowSelected() && input_.password.isEmpty();
    // Example: on the own row, empty boxes keep the old password and "x" typed twice sets "x"; on
    // another account, empty boxes set an empty password.
    if (!UpdateUser(selectedId_, input_, keepPassword)) {
        showMsg(QStringLiteral("修改失败！"));
        return;
    }
    showMsg(QStringLiteral("修改成功！"));
    LoadList();
    ResetInput();
}

void TfrmUser::btnDeleteClick() {
    // sgListClick enables Delete when RightsForRow allows removal, and ResetInput disables it
    // again.
    if (!DeleteUser(selectedId_)) {
        showMsg(QStringLiteral("删除失败！"));
        return;
    }
    showMsg(QStringLiteral("删除成功！"));
    LoadList();
    ResetInput();
}

void TfrmUser::btnCleanClick() { ResetInput(); }

void TfrmUser::sgListClick(const QModelIndex& index) {
    if (!index.isValid()) return;
    const int r = index.row();
    // All three are disabled first; RightsForRow then re-enables rights and status where allowed,
    // while the user name stays locked for the selected account.
    for (QWidget* w : std::initializer_list<QWidget*>{cbPower, cbStatus, edtUserName})
        w->setEnabled(false);
    selectedId_ = listModel->rowId(r);
    // Grid columns 2 to 5 hold user name, real name, rights and status, in the order of InitGrid's
    // headers.
    const QString userName = listModel->cellText(r, 2);
    selectedUserName_ = userName;
    showPasswordHint();
    edtUserName->setText(userName);
    edtRealName->setText(listModel->cellText(r, 3));
    ui::SetComboBoxItemIndex(cbPower, listModel->cellText(r, 4));
    ui::SetComboBoxItemIndex(cbStatus, listModel->cellText(r, 5));
    // Add stays off while a row is selected; the clean button brings it back through ResetInput.
    frame_.btnAdd->setEnabled(false);
    const UserRowRights rights = RightsForRow(currentPower_, currentUserName_, userName);
    frame_.btnUpdate->setEnabled(rights.update);
    frame_.btnDelete->setEnabled(rights.remove);
    cbPower->setEnabled(rights.powerAndStatus);
    cbStatus->setEnabled(rights.powerAndStatus);
}

}  // namespace masterdata
