#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// Application-wide state that every window relies on: who is logged in, the
// rights tips text, and the one instance slot per form class.
namespace ui {

struct CurrentUser {
    QString CurrentUserName = QStringLiteral("未登录");
    QString CurrentRealName = QStringLiteral("未登录");
    QString CurrentPower;  // "管理员" or "普通用户"; empty when nobody logged in
    bool isAdministrator() const { return CurrentPower == QStringLiteral("管理员"); }
};

CurrentUser& Session();

// Tells whoever shows the current user (the main window's status bar) that the login
// changed; the login window emits it, so it never needs to know the main window.
class SessionEvents : public QObject {
    Q_OBJECT
signals:
    void currentUserChanged();
};

SessionEvents& SessionNotifier();

// "当前用户: 真实姓名(用户名)  权限: 权限", or "当前用户: 未登录".
QString CurrentUserText();

// The rights tips text shown on the default page and by ShowTip when an ordinary user
// tries an administrator's action.
QString RightsTipsText();

// One slot per form class; a slot holds the instance that ShowFormInTab shows for that
// class. Slots are filled by whoever first needs to act on a form of that kind.
struct FormSlots {
    QPointer<QWidget> frmPrint, frmPrintSetting, frmCustomer, frmProduct, frmProductUnit, frmRemark,
        frmDeliveryNO, frmUser, frmTemplate, frmImport, frmStatDelivery, frmStatSale;
};

FormSlots& Slots();

}  // namespace ui
