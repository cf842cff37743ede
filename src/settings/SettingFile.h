#pragma once

#include <QString>
#include <QVariantMap>

// The terminal's setting file, Quorin.conf: an INI file of mode 0600 in
// folders of mode 0700, one group for each concern ([operator] for the
// login, [journal] for where orders are kept). It is only ever replaced
// whole, through a file written beside it, so that a reader sees the old
// file or the new one and never half of either, and a change of one group
// keeps all the others.
class SettingFile
{
public:
    enum class Written { Yes, FolderNotCreated, FileNotWritten, FileNotReplaced };

    // $XDG_CONFIG_HOME/Quorin/Quorin.conf, or under ~/.config when that
    // variable is unset or not an absolute path.
    static QString defaultPath();

    // Replaces `group` of the file at `path` with `keys` (key → value),
    // keeping every other group; creates the file when none is there.
    static Written replaceGroup(const QString &path, const QString &group, const QVariantMap &keys);

    // Writes a file with this one group only where no file or link is, so
    // that a setting written meanwhile stays as it is.
    static Written createWithGroup(const QString &path, const QString &group,
                                   const QVariantMap &keys);

    // Each missing folder on the way is made with mode 0700 whatever the
    // umask, so no other user can delete or replace what is kept in it.
    static bool makePrivateFolder(const QString &folder);

private:
    static void removeStaleTemporaries(const QString &path);
    static QString writeTemporary(const QString &path, const QString &group,
                                  const QVariantMap &keys, bool keepOtherGroups);
};
