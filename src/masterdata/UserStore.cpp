/*
 * Wraps each account operation as parameterised SQL on tb_User through the data layer's helpers,
 * hashing the password on every write that stores one. The admin account is protected inside the
 * SQL itself. Deletes add a condition that excludes a row whose stored name lowers to admin.
 * Updates that would leave that row anything but an active administrator add the same condition,
 * so they match no row.
 */
#include "masterdata/UserStore.h"

#include <QSqlQuery>

#include "data/ADOHelper.h"
#include "data/PasswordHash.h"

namespace masterdata {

bool IsTopAdministrator(const QString& userName) {
    // Case is ignored, so Admin and ADMIN both count, as in the SQL guards below that compare
    // lower(UserName) with admin.
    return userName.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}

bool UserNameExists(const QString& userName) {
    return data::Exists("tb_User", "UserName", userName, true);
}

bool RealNameExists(const QString& realName) {
    return data::Exists("tb_User", "RealName", realName, true);
}

bool InsertUser(const UserAccount& u) {
    return data::InsertRecord(
        " insert into tb_User(UserName, RealName, PWD, "
        "Power, Status) values(?, ?, ?, ?, ?)",
        {u.userName, u.realName, data::HashPassword(u.password), u.power, u.status});
}

bool UpdateUser(qint64 id, const UserAccount& u, bool keepPassword) {
    // The two statements differ only in the PWD placeholder, so the parameter list must follow the
    // same order: names, then the hash if written, then power, status and id.
    QString sql = keepPassword ? QStringLiteral(
                                     " update tb_User set UserName = ?, RealName = ?, "
                                     "Power = ?, Status = ? where ID = ?")
                               : QStringLiteral(
                                     " update tb_User set UserName = ?, RealName = ?, PWD = ?, "
                                     "Power = ?, Status = ? where ID = ?");
    QVariantList params = {u.userName, u.realName};
    if (!keepPassword) params << data::HashPassword(u.password);
    params << u.power << u.status << id;
    // The guard tests the stored name, whatever the caller believes it is
    // changing.
    if (u.power != kAdministrator || u.status != kActive) sql += " and lower(UserName) <> 'admin'";
    // The guard needs no parameter of its own, so it can be appended after the id placeholder
    // without changing the list built above.
    return data::UpdateRecord(sql, params);
}

bool DeleteUser(qint64 id) {
    return data::DeleteRecord(" delete from tb_User where ID = ? and lower(UserName) <> 'admin'",
                              {id});
}

data::RowTable UserList(bool* ok) {
    return data::LoadRows(
        " select ID, UserName, RealName, Power, Status from tb_User "
        "order by ID asc",
        {}, 4, ok);
}

QStringList UserRealNames() {
    return data::GetColumnList(" select RealName from tb_User order by ID");
}

QStringList ActiveUserNames() {
    return data::GetColumnList(QStringLiteral(" select UserName \r\n"
                                              " from tb_User \r\n"
                                              " where Status = ? \r\n"
                                              " order by ID \r\n"),
                               {kActive});
}

data::Expected<QList<LoginCandidate>> LoginCandidates(const QString& userName) {
    QSqlQuery query;
    // lower() on both sides makes the match case-insensitive, so User and user can both match;
    // that is why a list comes back.
    if (!data::GetQuery(query,
                        QStringLiteral(" select UserName, RealName, PWD, Power \r\n"
                                       " from tb_User \r\n"
                                       " where lower(UserName) = lower(?) \r\n"
                                       " and Status = ? \r\n"
                                       " order by ID \r\n"),
                        {userName, kActive})) {
        return data::Expected<QList<LoginCandidate>>::failure(QStringLiteral("读取登录用户失败"));
    }
    QList<LoginCandidate> out;
    // Columns are read by position, so the select list must stay in the order UserName, RealName,
    // PWD, Power to fill the candidate's fields correctly.
    while (query.next()) {
        out << LoginCandidate{query.value(0).toString(), query.value(1).toString(),
                              query.value(2).toString(), query.value(3).toString()};
    }
    // An empty list is still a success: no active account has that name.
    return out;
}

}  // namespace masterdata
