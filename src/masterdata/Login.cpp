#include "masterdata/Login.h"

#include <QSqlQuery>

#include "data/ADOHelper.h"
#include "data/PasswordHash.h"
#include "data/TruthValue.h"

namespace masterdata {
namespace {

const QString kActive = QStringLiteral("有效");
const QString kDirectLoginItem = QStringLiteral("DirectLogin");

}  // namespace

QStringList LoginUserNames() {
    return data::GetColumnList(QStringLiteral(" select UserName \r\n"
                                              " from tb_User \r\n"
                                              " where Status = ? \r\n"
                                              " order by ID \r\n"),
                               {kActive});
}

data::Expected<std::optional<LoginUser>> CheckLogin(const QString& userName,
                                                    const QString& password) {
    QSqlQuery query;
    if (!data::GetQuery(query,
                        QStringLiteral(" select UserName, RealName, PWD, Power \r\n"
                                       " from tb_User \r\n"
                                       " where lower(UserName) = lower(?) \r\n"
                                       " and Status = ? \r\n"
                                       " order by ID \r\n"),
                        {userName, kActive})) {
        return data::Expected<std::optional<LoginUser>>::failure(
            QStringLiteral("读取登录用户失败"));
    }
    // The stored value is a salted hash, so the password is compared by verifying
    // it against each candidate rather than in SQL.
    while (query.next()) {
        if (data::VerifyPassword(query.value(2).toString(), password)) {
            return std::optional<LoginUser>(LoginUser{
                query.value(0).toString(), query.value(1).toString(), query.value(3).toString()});
        }
    }
    return std::optional<LoginUser>();
}

data::Expected<bool> GetDirectLogin() {
    QSqlQuery query;
    if (!data::GetQuery(query,
                        QStringLiteral(" select Content \r\n"
                                       " from tb_Setting \r\n"
                                       " where Item = ? \r\n"),
                        {kDirectLoginItem})) {
        return data::Expected<bool>::failure(QStringLiteral("读取直接登录设置失败"));
    }
    if (!query.next()) return false;
    QString content = query.value(0).toString().trimmed();
    if (content.isEmpty()) content = QStringLiteral("0");
    const std::optional<bool> on = data::TextToBool(content);
    if (!on) {
        return data::Expected<bool>::failure(
            QStringLiteral("“%1”不是有效的布尔值（直接登录设置）").arg(content));
    }
    return *on;
}

bool SetDirectLogin(bool on) {
    return data::UpdateRecord(QStringLiteral(" update tb_Setting \r\n"
                                             " set Content = ? \r\n"
                                             " where Item = ? \r\n"),
                              {on ? QStringLiteral("-1") : QStringLiteral("0"), kDirectLoginItem});
}

}  // namespace masterdata
