#pragma once
#include <QString>

namespace murva::shell {

// The text the login compares: trimmed, with the letters a to z in upper
// case (accented letters keep their case, as they always did).
QString normalizePassword(const QString &typed);

// A salted Argon2id hash of the normalised text, as stored in cdsensan.
QString hashPassword(const QString &typed);

// Whether a stored value is a hash (rows written before hashing hold the
// plain text).
bool isPasswordHash(const QString &stored);

// Compares a typed password with the stored value: a hash, or a plain text
// of an older row compared the old way (both normalised). needsRehash says
// that a plain row matched and should be stored hashed now. A NULL or empty
// stored value means no password: only an empty typed text matches.
bool checkPassword(const QString &typed, const QString &stored, bool *needsRehash = nullptr);

} // namespace murva::shell
