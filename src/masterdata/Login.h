#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "data/Expected.h"

// Login routines: the names offered at login, the check of a user name and
// password, and the direct-entry switch (tb_Setting row "DirectLogin").
namespace masterdata {

struct LoginUser {
    QString UserName;  // as stored, whatever letter case was typed
    QString RealName;
    QString Power;
};

// User names of the active accounts ("有效"), in table order; empty when the
// query fails.
QStringList LoginUserNames();

// Finds the active account whose name equals `userName` with letter case
// ignored and whose stored hash matches `password`. No value inside: no such
// account. A failure: the query failed (already reported by the data layer).
data::Expected<std::optional<LoginUser>> CheckLogin(const QString& userName,
                                                    const QString& password);

// Runs the login query once; a failure when the database cannot answer it (used to accept
// a restored database only when a login will work on it).
data::Expected<bool> LoginQueryAnswers();

// Whether the program starts without the login window. A missing row counts as
// off, an empty Content as "0"; a Content that is neither a number nor
// True/False gives a failure text, as does a query that failed.
data::Expected<bool> GetDirectLogin();

// Writes "-1" (on) or "0" (off); true when the row was updated. The row is
// never inserted.
bool SetDirectLogin(bool on);

}  // namespace masterdata
