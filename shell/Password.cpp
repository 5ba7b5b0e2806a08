/*
 * Turns typed passwords into stored hashes and compares typed ones with stored values. Both paths
 * first pass through normalizePassword, so case of a to z and outer blanks never matter. Hashing
 * goes to the replaceable hasher when one is set, otherwise to libsodium.
 */
#include "shell/Password.h"

#include <sodium.h>

namespace murva::shell {

namespace {
bool sodiumReady()
{
    // Initialised once, on first use; a negative result is remembered, and hashing and verifying
    // then fail.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::function<QString(const QByteArray &)> &hasher()
{
    static std::function<QString(const QByteArray &)> h;
    return h;
}

QString argon2id(const QByteArray &text)
{
    // Each failure here is an empty string, which hashPassword turns into PasswordHashError.
    if (!sodiumReady())
        return {};
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, text.constData(), quint64(text.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE / 4)
        != 0)
        return {};
    return QString::fromLatin1(out);
}
} // namespace

QString normalizePassword(const QString &typed)
{
    QString t = typed.trimmed();
    for (QChar &c : t)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return t;
}

void setPasswordHasher(std::function<QString(const QByteArray &)> h)
{
    hasher() = std::move(h);
}

QString hashPassword(const QString &typed)
{
    const QByteArray text = normalizePassword(typed).toUtf8();
    const QString hash = hasher() ? hasher()(text) : argon2id(text);
    if (hash.isEmpty())
        throw PasswordHashError();
    return hash;
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool checkPassword(const QString &typed, const QString &stored, bool *needsRehash)
{
    if (needsRehash)
        *needsRehash = false;
    if (isPasswordHash(stored)) {
        if (!sodiumReady())
            return false;
        const QByteArray text = normalizePassword(typed).toUtf8();
        const QByteArray hash = stored.toLatin1();
        // The hash string carries its own salt and cost settings, so older hashes still verify if
        // the limits change.
        return crypto_pwhash_str_verify(hash.constData(), text.constData(), quint64(text.size())) == 0;
    }
    const bool ok = normalizePassword(typed) == normalizePassword(stored);
    // A blank stored value is not flagged, so an account without a password gets no hash.
    if (ok && needsRehash && !stored.trimmed().isEmpty())
        *needsRehash = true;
    return ok;
}

} // namespace murva::shell
