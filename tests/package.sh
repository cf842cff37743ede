#!/usr/bin/env bash
# Builds the Debian package from this build and checks what it holds: the
# programs, the desktop entry, the icons and the metainfo, all valid, the
# dependencies a fresh machine needs, and a program that starts.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack did not build the package"; }
deb=$(ls "$work"/quorin_*_*.deb) || fail "no package file"

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/files"
for file in /usr/bin/Quorin /usr/bin/quorin-credentials /usr/bin/quorin-journal /usr/bin/quorin-menu \
            /usr/bin/quorin-report /usr/libexec/quorin/quorin-report-printout \
            /usr/share/applications/org.quorin.Quorin.desktop \
            /usr/share/metainfo/org.quorin.Quorin.metainfo.xml \
            /usr/share/icons/hicolor/scalable/apps/org.quorin.Quorin.svg \
            /usr/share/icons/hicolor/48x48/apps/org.quorin.Quorin.png; do
    grep -qx "$file" "$work/files" || fail "$file is not in the package"
done

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6printsupport6 libsodium23 qt6-qpa-plugins \
               fonts-wqy-microhei qt6-translations-l10n; do
    [[ "$depends" == *"$package"* ]] || fail "the package does not depend on $package"
done

# Several terminals share a journal on PostgreSQL through Qt's driver for it.
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ "$recommends" == *libqt6sql6-psql* ]] || fail "the package does not recommend libqt6sql6-psql"

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/org.quorin.Quorin.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.quorin.Quorin.metainfo.xml" >/dev/null \
    || fail "the metainfo does not validate"
[ "$(identify -format '%wx%h' "$work/root/usr/share/icons/hicolor/48x48/apps/org.quorin.Quorin.png")" = 48x48 ] \
    || fail "the PNG icon is not 48 x 48"

# The packaged program starts and keeps running until it is stopped.
status=0
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen \
    timeout 3 "$work/root/usr/bin/Quorin" >"$work/run.log" 2>&1 || status=$?
[ "$status" = 124 ] || { cat "$work/run.log"; fail "the packaged Quorin did not start (status $status)"; }
# The packaged report tool runs.
"$work/root/usr/bin/quorin-report" --help >"$work/report.log" 2>&1 \
    || { cat "$work/report.log"; fail "the packaged quorin-report did not run"; }
# It prints through its printout program, which it finds in the package
# wherever the package is unpacked.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
"$work/root/usr/bin/quorin-menu" reset >"$work/menu.log" 2>&1 \
    || { cat "$work/menu.log"; fail "the packaged quorin-menu made no journal"; }
"$work/root/usr/bin/quorin-report" --pdf "$work/report.pdf" >"$work/report.log" 2>&1 \
    || { cat "$work/report.log"; fail "the packaged quorin-report did not write a PDF"; }
[ "$(head -c 5 "$work/report.pdf")" = "%PDF-" ] || fail "the packaged quorin-report wrote no PDF"
# Without it, a printout ends with status 1 and one line that names it.
printout=$work/root/usr/libexec/quorin/quorin-report-printout
rm "$printout"
status=0
"$work/root/usr/bin/quorin-report" --reprint 1 --pdf "$work/bill.pdf" >"$work/report.log" 2>&1 || status=$?
[ "$status" = 1 ] && [ "$(wc -l <"$work/report.log")" = 1 ] && grep -qF "$printout" "$work/report.log" \
    || { cat "$work/report.log"; fail "without its printout program, quorin-report did not end with status 1 and one line naming it (status $status)"; }
echo "package passed: $(basename "$deb")"
