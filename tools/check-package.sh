#!/usr/bin/env bash
# Builds the Debian package from a built build folder and checks it the way a user gets it: unpacked
# into a scratch root (dpkg -x), with a home of its own, taroba started from there, the desktop entry
# validated, and the first start seeding the user's program folder from the install.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"

fail() { echo "check-package: $*" >&2; exit 1; }

rm -f "$BUILD"/tarobamgr_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null) || fail "cpack failed (see $BUILD/_CPack_Packages)"
DEB=$(ls "$BUILD"/tarobamgr_*.deb)
echo "package: $DEB"
dpkg-deb -f "$DEB" Package Version Depends Recommends

[ "$(dpkg-deb -f "$DEB" Package)" = tarobamgr ] || fail "package name is not tarobamgr"
dpkg-deb -f "$DEB" Depends | grep -q 'libqt6widgets6' || fail "dependencies were not computed"

SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
ROOT="$SCRATCH/root"
dpkg -x "$DEB" "$ROOT"

for f in usr/bin/TarobaMgr usr/bin/taroba usr/bin/exchange-sim \
         usr/share/taroba/ini/sys.ini usr/share/taroba/ini/lang_chinese.lan usr/share/taroba/ini/lang_English.lan \
         usr/share/taroba/ini/Lang_ChineseBig5.lan usr/share/taroba/ini/pelmex.ini usr/share/taroba/data/samples/TP.csv \
         usr/share/applications/tarobamgr.desktop usr/share/icons/hicolor/scalable/apps/tarobamgr.svg \
         usr/share/man/man1/taroba.1.gz \
         usr/lib/systemd/user/taroba-backup.service usr/lib/systemd/user/taroba-backup.timer; do
  [ -e "$ROOT/$f" ] || fail "missing in the package: /$f"
done
LIB=$(find "$ROOT/usr/lib" -name 'libPelmex.so.*' -type f | head -1)
[ -n "$LIB" ] || fail "libPelmex.so is not in the package"
readelf -d "$LIB" | grep -q 'SONAME.*libPelmex\.so\.' || fail "libPelmex.so has no soname"

# A home of its own, so the check never touches the files of whoever runs it.
export HOME="$SCRATCH/home" XDG_DATA_HOME="$SCRATCH/home/.local/share" XDG_STATE_HOME="$SCRATCH/home/.local/state" \
       XDG_CONFIG_HOME="$SCRATCH/home/.config"
unset TAROBA_HOME
mkdir -p "$HOME"
# The programs find libPelmex.so from their own place (run path $ORIGIN/../lib...), so the scratch
# root needs no LD_LIBRARY_PATH; an installed package on this machine must not stand in for it.
unset LD_LIBRARY_PATH
TAROBA="$ROOT/usr/bin/taroba"
ldd "$TAROBA" | grep 'libPelmex' | grep -qF "$ROOT/" || fail "taroba does not find the libPelmex.so of its own install"
"$TAROBA" --version | grep -q '^taroba [0-9]' || fail "taroba --version"
"$TAROBA" --help | grep -qi 'usage' || fail "taroba --help"
[ ! -e "$XDG_DATA_HOME/taroba" ] || fail "--help or --version made the program folder"
zcat "$ROOT/usr/share/man/man1/taroba.1.gz" | grep -q '^\.TH TAROBA' || fail "the manual page has no title"
desktop-file-validate "$ROOT/usr/share/applications/tarobamgr.desktop" || fail "desktop entry"

# The nightly backup: a user timer, daily and made up after a day missed, that starts the installed
# taroba; installed but never enabled by the package.
UNITS="$ROOT/usr/lib/systemd/user"
grep -qx 'ExecStart=/usr/bin/taroba backup --all' "$UNITS/taroba-backup.service" || fail "the backup service does not start /usr/bin/taroba backup --all"
grep -qx 'Type=oneshot' "$UNITS/taroba-backup.service" || fail "the backup service is not a oneshot"
grep -qx 'OnCalendar=daily' "$UNITS/taroba-backup.timer" || fail "the backup timer is not daily"
grep -qx 'Persistent=true' "$UNITS/taroba-backup.timer" || fail "the backup timer does not make up a missed day"
grep -qx 'WantedBy=timers.target' "$UNITS/taroba-backup.timer" || fail "the backup timer cannot be enabled"
if command -v systemd-analyze >/dev/null 2>&1; then
  # What systemd itself finds in the two units (the program is in the scratch root, not at /usr/bin).
  complaints=$(systemd-analyze verify --man=no "$UNITS/taroba-backup.timer" "$UNITS/taroba-backup.service" 2>&1 \
               | grep -v 'is not executable' || true)
  [ -z "$complaints" ] || fail "systemd finds fault with the backup units: $complaints"
fi
for script in postinst postrm preinst prerm; do
  dpkg-deb -I "$DEB" "$script" 2>/dev/null | grep -q 'systemctl' && fail "the package enables a unit in its $script"
done

# First start of a command: the per-user folder is made from the install (nobody listens on port 1).
TAROBA_PASSWORD=x "$TAROBA" reboot --host 127.0.0.1 --port 1 --timeout 2 >/dev/null 2>&1 || true
USER_DIR="$XDG_DATA_HOME/taroba"
cmp -s "$USER_DIR/ini/sys.ini" "$ROOT/usr/share/taroba/ini/sys.ini" || fail "ini/sys.ini was not seeded"
for d in lib_a lib_b lib_c lib_d local_libA local_libB local_libC local_libD lib_ZipTemp; do
  [ -d "$USER_DIR/data/$d" ] || fail "data/$d was not made"
done
[ ! -e "$USER_DIR/ini/lang_English.lan" ] || fail "a read-only file was copied into the user's folder"
# A changed sys.ini is never replaced.
printf '[Lang]\r\nLangID=1\r\n' > "$USER_DIR/ini/sys.ini"
TAROBA_PASSWORD=x "$TAROBA" reboot --host 127.0.0.1 --port 1 --timeout 2 >/dev/null 2>&1 || true
grep -q 'LangID=1' "$USER_DIR/ini/sys.ini" || fail "the user's sys.ini was replaced"
echo "Package checked: $DEB"
