#pragma once

#include <QByteArray>

// An Argon2id password hash in libsodium's string form,
//   $argon2id$v=19$m=<memory in KiB>,t=<passes>,p=1$<salt>$<digest>
// read strictly: a 16-byte salt and a 32-byte digest in unpadded Base64, one
// lane, and costs within bounds, so that no setting can make a check take
// gigabytes or run for years.
class PasswordHash
{
public:
    // The costs a hash may ask for: at least libsodium's least, at most four
    // times the memory and five times the passes of the hashes made here
    // (libsodium's interactive costs, 64 MiB and 2 passes), so one check
    // takes at most 256 MiB and a few seconds.
    static constexpr quint32 minMemoryKiB = 8;
    static constexpr quint32 maxMemoryKiB = 256 * 1024;
    static constexpr quint32 minPasses = 1;
    static constexpr quint32 maxPasses = 10;

    enum class Verdict { Match, Mismatch, NotComputed };

    // The hash written in `text`; an invalid one when `text` is anything else.
    static PasswordHash fromText(const QByteArray &text);
    // A fresh hash of `password` with a random salt; invalid when the memory
    // for it could not be had.
    static PasswordHash of(const QByteArray &password);

    bool isValid() const { return !m_text.isEmpty(); }
    QByteArray text() const { return m_text; }
    quint32 memoryKiB() const { return m_memoryKiB; }

    // NotComputed when the hash's memory could not be had: then nothing is
    // known about the password.
    Verdict verify(const QByteArray &password) const;

private:
    static bool sodiumReady();
    static bool decode(const QByteArray &base64, QByteArray &bytes, qsizetype size);

    QByteArray m_text;
    QByteArray m_salt;
    QByteArray m_digest;
    quint32 m_memoryKiB = 0;
    quint32 m_passes = 0;
};
