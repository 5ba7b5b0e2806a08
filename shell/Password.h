#pragma once
#include <QString>
#include <functional>
#include <stdexcept>

namespace murva::shell {

// The text the login compares: trimmed, with the letters a to z in upper
// case (accented letters keep their case, as they always did).
QString normalizePassword(const QString &typed);

// Hashing that could not be done: nothing must be stored then.
class PasswordHashError : public std::runtime_error {
public:
    PasswordHashError() : std::runtime_error("password hashing failed") {}
    static QString message() { return QStringLiteral("Não foi possível cifrar a senha; nada foi gravado."); }
};

// A salted Argon2id hash of the normalised text, as stored in cdsensan.
// Throws PasswordHashError when the hash cannot be made; never empty.
QString hashPassword(const QString &typed);

// Replaces the hashing (the normalised text in, the stored form out; empty
// for a failure), for a test that makes it fail; empty restores Argon2id.
void setPasswordHasher(std::function<QString(const QByteArray &text)> hasher);

// Whether a stored value is a hash (rows written before hashing hold the
// plain text).
bool isPasswordHash(const QString &stored);

// Compares a typed password with the stored value: a hash, or a plain text
// of an older row compared the old way (both normalised). needsRehash says
// that a plain row matched and should be stored hashed now. A NULL or empty
// stored value means no password: only an empty typed text matches.
bool checkPassword(const QString &typed, const QString &stored, bool *needsRehash = nullptr);

} // namespace murva::shell
