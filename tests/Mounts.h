#pragma once

// Small file systems of a test's own, so that they can fill up or turn
// read-only; mounting them needs root. A test that needs one fails where it
// cannot have it: it never passes without having tested.

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>

inline constexpr const char *cannotMount =
    "cannot mount a small file system here: run the tests as root";

// Mounts one at `path`; false where mounting is not allowed.
inline bool mountSmallFileSystem(const QString &path)
{
    return QDir().mkpath(path)
        && ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, "size=512k,mode=0700") == 0;
}

// `readOnly` is MS_RDONLY, or 0 to make it writable again.
inline bool remount(const QString &path, unsigned long readOnly)
{
    return ::mount(nullptr, QFile::encodeName(path).constData(), nullptr, MS_REMOUNT | readOnly,
                   nullptr)
        == 0;
}
