#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "data/Expected.h"
#include "data/RowTable.h"

// All SQL on tb_User for the account window and the creator choice lists.
// Passwords are stored only as hashes (data::HashPassword) and never read back
// for display.
namespace masterdata {

inline const QString kAdministrator = QStringLiteral("管理员");
inline const QString kOrdinaryUser = QStringLiteral("普通用户");
inline const QString kActive = QStringLiteral("有效");
inline const QString kInactive = QStringLiteral("失效");
// Creator recorded on notes made while nobody was logged in.
inline const QString kNotLoggedIn = QStringLiteral("未登录");

// The account named admin (any letter case) is the top administrator.
bool IsTopAdministrator(const QString& userName);

struct UserAccount {
    QString userName;
    QString realName;
    QString password;  // plain text as typed; hashed before it is stored
    QString power;     // kAdministrator or kOrdinaryUser
    QString status;    // kActive or kInactive
};

// Letter case ignored.
bool UserNameExists(const QString& userName);
bool RealNameExists(const QString& realName);

// True when a row was inserted.
bool InsertUser(const UserAccount& u);

// Writes all five fields of account `id` (the password hashed, an empty one
// included), or the four others with `keepPassword`. The admin account always
// stays an active administrator: a change that would demote or disable it
// changes nothing and answers false.
bool UpdateUser(qint64 id, const UserAccount& u, bool keepPassword = false);

// Deletes account `id`; the admin account is never deleted (false).
bool DeleteUser(qint64 id);

// The account list, oldest first. Columns: UserName, RealName, Power, Status.
data::RowTable UserList(bool* ok = nullptr);

// Real names of all accounts, active or not, in the order they were added.
QStringList UserRealNames();

// User names of the active accounts, in table order; empty when the query fails.
QStringList ActiveUserNames();

// An active account that a login name may mean, with its stored password hash.
struct LoginCandidate {
    QString userName;
    QString realName;
    QString passwordHash;
    QString power;
};

// The active accounts whose user name equals `userName` with letter case ignored, oldest
// first. A failure when the query failed (already reported by the data layer).
data::Expected<QList<LoginCandidate>> LoginCandidates(const QString& userName);

}  // namespace masterdata
