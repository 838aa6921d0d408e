/*
 * Login checks and the direct-login switch. LoginCandidates supplies the active accounts whose
 * name matches; the password is then checked in code against each candidate's salted hash, and the
 * first match is returned. LoginQueryAnswers probes whether a database can serve a login at all.
 * The direct-login setting is read and written in the tb_Setting row keyed by kDirectLoginItem.
 */
#include "masterdata/Login.h"

#include <QSqlQuery>

#include "data/ADOHelper.h"
#include "data/PasswordHash.h"
#include "data/TruthValue.h"
#include "masterdata/UserStore.h"

namespace masterdata {
namespace {

// This is the Item key of the setting row, shared by GetDirectLogin and SetDirectLogin.
const QString kDirectLoginItem = QStringLiteral("DirectLogin");

}  // namespace

QStringList LoginUserNames() { return ActiveUserNames(); }

data::Expected<std::optional<LoginUser>> CheckLogin(const QString& userName,
                                                    const QString& password) {
    // Several accounts may match a name when letter case is ignored; they are tried in the order
    // given, and the first one whose hash verifies wins.
    const auto candidates = LoginCandidates(userName);
    if (!candidates) {
        return data::Expected<std::optional<LoginUser>>::failure(candidates.error());
    }
    // The stored value is a salted hash, so the password is compared by verifying
    // it against each candidate rather than in SQL.
    for (const LoginCandidate& c : *candidates) {
        if (data::VerifyPassword(c.passwordHash, password)) {
            return std::optional<LoginUser>(LoginUser{c.userName, c.realName, c.power});
        }
    }
    // An empty optional means the name or password did not match, which is distinct from a failure
    // of the query.
    return std::optional<LoginUser>();
}

data::Expected<bool> LoginQueryAnswers() {
    // The fixed name only exercises the candidate query; the accounts it returns are ignored.
    const auto candidates = LoginCandidates(QStringLiteral("admin"));
    if (!candidates) return data::Expected<bool>::failure(candidates.error());
    // Because ActiveUserNames returns an empty list when its query fails, this message covers both
    // a failed query and a table with no active users.
    if (ActiveUserNames().isEmpty()) {
        return data::Expected<bool>::failure(QStringLiteral("数据库中没有可以登录的有效用户"));
    }
    return true;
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
    // A missing row counts as off.
    if (!query.next()) return false;
    QString content = query.value(0).toString().trimmed();
    // An empty Content is read as off.
    if (content.isEmpty()) content = QStringLiteral("0");
    const std::optional<bool> on = data::TextToBool(content);
    if (!on) {
        return data::Expected<bool>::failure(
            QStringLiteral("“%1”不是有效的布尔值（直接登录设置）").arg(content));
    }
    return *on;
}

// The return value is UpdateRecord's result. A missing row is never created, so GetDirectLogin
// keeps reading it as off.
bool SetDirectLogin(bool on) {
    return data::UpdateRecord(QStringLiteral(" update tb_Setting \r\n"
                                             " set Content = ? \r\n"
                                             " where Item = ? \r\n"),
                              {on ? QStringLiteral("-1") : QStringLiteral("0"), kDirectLoginItem});
}

}  // namespace masterdata
