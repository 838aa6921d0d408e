#pragma once

#include <QString>

// Login passwords are kept only as salted, slow hashes (Argon2id through libsodium).
namespace data {

QString HashPassword(const QString& password);

// True when `password` matches `hash`. A stored value that is not a hash never matches.
bool VerifyPassword(const QString& hash, const QString& password);

}  // namespace data
