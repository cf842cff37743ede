/*
 * Turns Argon2id hash text into salt, digest and costs, and checks passwords against them with
 * libsodium. fromText() is the one way to a valid object: of() has libsodium write a fresh hash
 * string and passes it through the same parser. verify() then recomputes the digest from the
 * stored salt and costs. A default-constructed object is the invalid one.
 */
#include "settings/PasswordHash.h"

#include <QRegularExpression>

#include <sodium.h>

namespace {

constexpr qsizetype saltBytes = crypto_pwhash_SALTBYTES;
constexpr qsizetype digestBytes = 32;

// Numbers without leading zeros, at most ten digits; the bounds come after.
const char *const form = "\\$argon2id\\$v=19\\$m=([1-9][0-9]{0,9}),t=([1-9][0-9]{0,9}),p=1"
                         "\\$([A-Za-z0-9+/]+)\\$([A-Za-z0-9+/]+)";

} // namespace

bool PasswordHash::sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool PasswordHash::decode(const QByteArray &base64, QByteArray &bytes, qsizetype size)
{
    bytes.resize(size);
    size_t decoded = 0;
    const char *end = nullptr;
    // The text must give exactly `size` bytes and be used up to its end: a 16-byte salt is 22
    // characters, a 32-byte digest 43.
    return sodium_base642bin(reinterpret_cast<unsigned char *>(bytes.data()), size_t(size),
                             base64.constData(), size_t(base64.size()), nullptr, &decoded, &end,
                             sodium_base64_VARIANT_ORIGINAL_NO_PADDING)
        == 0
        && decoded == size_t(size) && end == base64.constData() + base64.size();
}

PasswordHash PasswordHash::fromText(const QByteArray &text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QLatin1String(form)));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return {};
    // Ten digits can exceed 32 bits, so the bounds are tested on 64-bit values: cut to 32 bits
    // first, 4294967304 would become 8 and pass as the least memory.
    const qulonglong memory = match.captured(1).toULongLong();
    const qulonglong passes = match.captured(2).toULongLong();
    if (memory < minMemoryKiB || memory > maxMemoryKiB || passes < minPasses
        || passes > maxPasses)
        return {};
    PasswordHash hash;
    if (!decode(match.captured(3).toLatin1(), hash.m_salt, saltBytes)
        || !decode(match.captured(4).toLatin1(), hash.m_digest, digestBytes))
        return {};
    // isValid() looks at m_text alone, so it is set only once both parts have been decoded.
    hash.m_text = text;
    hash.m_memoryKiB = quint32(memory);
    hash.m_passes = quint32(passes);
    return hash;
}

PasswordHash PasswordHash::of(const QByteArray &password)
{
    char text[crypto_pwhash_STRBYTES];
    if (!sodiumReady()
        || crypto_pwhash_str_alg(text, password.constData(), quint64(password.size()),
                                 crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                 crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
            != 0)
        return {};
    return fromText(QByteArray(text));
}

// The digest is computed here rather than by crypto_pwhash_str_verify, which
// reports a failed memory allocation as a wrong password.
PasswordHash::Verdict PasswordHash::verify(const QByteArray &password) const
{
    unsigned char computed[digestBytes];
    // An invalid hash stops here, before its empty salt is read. libsodium wants the memory in
    // bytes: 65536 KiB become 67108864.
    if (!isValid() || !sodiumReady()
        || crypto_pwhash(computed, sizeof computed, password.constData(),
                         quint64(password.size()),
                         reinterpret_cast<const unsigned char *>(m_salt.constData()), m_passes,
                         size_t(m_memoryKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13)
            != 0)
        return Verdict::NotComputed;
    // sodium_memcmp() takes the same time wherever the digests differ.
    const bool same = sodium_memcmp(computed, m_digest.constData(), sizeof computed) == 0;
    sodium_memzero(computed, sizeof computed);
    return same ? Verdict::Match : Verdict::Mismatch;
}
