/*
 * Hashes and checks employee passwords with libsodium's crypto_pwhash text format. That format
 * stores the salt and cost limits inside the hash, so checking a password needs only the stored
 * text. Each call first goes through InitSodium, which starts the library once per process.
 */
#include "data/db/PasswordHash.h"

#include "base/Exceptions.h"

#include <sodium.h>

namespace {
void InitSodium() {
    // The static is set on the first call only; if the start failed, every later call throws too.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw Exception(QStringLiteral("The password library did not start"));
}
} // namespace

QString HashPassword(const QString& password) {
    InitSodium();
    const QByteArray bytes = password.toUtf8();
    // Room for the hash text and its terminating null, which fromLatin1 reads up to.
    char hash[crypto_pwhash_STRBYTES];
    // Interactive limits: a login stays well under a second on a small machine.
    if (crypto_pwhash_str(hash, bytes.constData(), (unsigned long long)bytes.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Exception(QStringLiteral("Out of memory while hashing a password"));
    return QString::fromLatin1(hash);
}

bool VerifyPassword(const QString& hash, const QString& password) {
    InitSodium();
    const QByteArray h = hash.toLatin1();
    // Text that is empty, too long to fit the buffer size with its terminator, or missing the
    // argon2 prefix returns false without being checked.
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES || !h.startsWith("$argon2")) return false;
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), bytes.constData(), (unsigned long long)bytes.size()) == 0;
}

// Only the prefix is tested; the rest of the text is not checked.
bool IsPasswordHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }
