/*
 * Holds the application-wide singletons as function-local statics, each created on its first call
 * and kept until exit, plus the two fixed texts.
 */
#include "ui/Session.h"

namespace ui {

CurrentUser& Session() {
    static CurrentUser user;
    return user;
}

SessionEvents& SessionNotifier() {
    static SessionEvents events;
    return events;
}

QString CurrentUserText() {
    const CurrentUser& user = Session();
    // Logged out is judged by the empty power alone, so a name set without a power still reads as
    // not logged in.
    if (user.CurrentPower.isEmpty()) return QStringLiteral("当前用户: 未登录");
    return QStringLiteral("当前用户: ") + user.CurrentRealName + QStringLiteral("(") +
           user.CurrentUserName + QStringLiteral(")  权限: ") + user.CurrentPower;
}

QString RightsTipsText() {
    return QStringLiteral(
        "1、普通用户、未登录\r\n     只能添加送货单，不能修改和删除\r\n\r\n2、管理员用户\r\n"
        "   （1）拥有管理用户帐号的权限\r\n   （2）可以进行还原数据库操作  \r\n"
        "   （3）可以添加、修改、删除送货单 \r\n\r\n3、设置【基础数据】->【登录用户】\r\n"
        "   （1）去掉√:  需要登录才能进入系统\r\n   （2） 打  √:  下次直接进入系统，无须登录\r\n");
}

FormSlots& Slots() {
    static FormSlots instance;
    return instance;
}

}  // namespace ui
