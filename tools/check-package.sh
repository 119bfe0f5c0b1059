#!/usr/bin/env bash
# Builds the Debian package from a built build folder and checks it the way a user gets it: lintian
# finds no error in it, appstreamcli accepts its AppStream description; unpacked into a scratch root
# (dpkg -x), with a home of its own, taroba started from there, the desktop entry validated, the bash
# completion tried, and the first start seeding the user's program folder from the install.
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

METAINFO=usr/share/metainfo/org.example.tarobamgr.metainfo.xml
for f in usr/bin/TarobaMgr usr/bin/taroba usr/bin/exchange-sim \
         usr/share/taroba/ini/sys.ini usr/share/taroba/ini/lang_chinese.lan usr/share/taroba/ini/lang_English.lan \
         usr/share/taroba/ini/Lang_ChineseBig5.lan usr/share/taroba/ini/pelmex.ini usr/share/taroba/data/samples/TP.csv \
         usr/share/applications/tarobamgr.desktop usr/share/icons/hicolor/scalable/apps/tarobamgr.svg \
         usr/share/man/man1/taroba.1.gz usr/share/man/man1/TarobaMgr.1.gz usr/share/man/man1/exchange-sim.1.gz \
         usr/share/doc/tarobamgr/copyright usr/share/doc/tarobamgr/changelog.Debian.gz \
         usr/share/lintian/overrides/tarobamgr "$METAINFO" usr/share/bash-completion/completions/taroba \
         usr/lib/systemd/user/taroba-backup.service usr/lib/systemd/user/taroba-backup.timer; do
  [ -e "$ROOT/$f" ] || fail "missing in the package: /$f"
done

# libPelmex is the programs' private library: in /usr/lib/<multiarch>/tarobamgr/, never in a folder
# the dynamic linker searches for everyone, and reached through the programs' run path.
ARCH=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
LIB=$(find "$ROOT/usr/lib" -name 'libPelmex.so*' -type f | head -1)
[ -n "$LIB" ] || fail "libPelmex.so is not in the package"
[ "$(find "$ROOT/usr/lib" -name 'libPelmex.so*' -type f | wc -l)" -eq 1 ] || fail "more than one libPelmex.so in the package"
SONAME=$(readelf -d "$LIB" | sed -n 's/.*SONAME.*\[\(libPelmex\.so\.[0-9]*\)\]/\1/p')
[ -n "$SONAME" ] || fail "libPelmex.so has no soname"
for f in "$LIB" "$ROOT/usr/lib/$ARCH/tarobamgr/$SONAME"; do
  [ "$(dirname "$f")" = "$ROOT/usr/lib/$ARCH/tarobamgr" ] && [ -e "$f" ] || fail "libPelmex.so is not in /usr/lib/$ARCH/tarobamgr: ${f#$ROOT}"
done
[ -z "$(find "$ROOT/usr/lib" -name 'libPelmex.so*' -not -path "*/$ARCH/tarobamgr/*")" ] || fail "a libPelmex.so outside /usr/lib/$ARCH/tarobamgr"
for program in taroba TarobaMgr; do
  readelf -d "$ROOT/usr/bin/$program" | grep -qF "[\$ORIGIN/../lib/$ARCH/tarobamgr]" \
    || fail "$program does not find libPelmex.so through its run path"
done
for script in postinst postrm; do
  dpkg-deb -I "$DEB" "$script" 2>/dev/null | grep -q 'ldconfig' && fail "the $script calls ldconfig for a private library"
done
dpkg-deb -I "$DEB" shlibs >/dev/null 2>&1 && fail "the package declares shlibs for a private library"

# What a Debian maintainer's first look finds: lintian's errors fail the check, its warnings show.
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$DEB" || fail "lintian finds errors in the package"
else
  fail "lintian is missing (tools/install-deps.sh installs it)"
fi
zcat "$ROOT/usr/share/doc/tarobamgr/changelog.Debian.gz" | head -1 | grep -qF "tarobamgr ($(dpkg-deb -f "$DEB" Version))" \
  || fail "the changelog does not name the package's version"
appstreamcli validate --no-net "$ROOT/$METAINFO" || fail "appstreamcli does not accept the AppStream description"
grep -qx '  <launchable type="desktop-id">tarobamgr.desktop</launchable>' "$ROOT/$METAINFO" \
  || fail "the AppStream description does not launch the desktop entry"
for lang in zh_CN zh_TW; do
  grep -q "<summary xml:lang=\"$lang\">" "$ROOT/$METAINFO" || fail "the AppStream summary has no $lang"
  grep -q "<p xml:lang=\"$lang\">" "$ROOT/$METAINFO" || fail "the AppStream description has no $lang"
done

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
for page in taroba TarobaMgr exchange-sim; do
  zcat "$ROOT/usr/share/man/man1/$page.1.gz" | grep -qi "^\.TH \"\?$page" || fail "the manual page of $page has no title"
done
desktop-file-validate "$ROOT/usr/share/applications/tarobamgr.desktop" || fail "desktop entry"

# The completion, as bash runs it on a Tab: commands, options, slots and exchange names from the
# taroba of this root. The helpers of the bash-completion package are stood in for.
env -u DBUS_SESSION_BUS_ADDRESS TAROBA_PASSWORD=x "$TAROBA" exchanges add site1 127.0.0.1:1 --user admin >/dev/null 2>&1 \
  || fail "taroba exchanges add"
completes() { # completes "WORDS ON THE LINE" EXPECTED...: the completions of the last word hold EXPECTED
  local line=$1; shift
  local got
  got=$(PATH="$ROOT/usr/bin:$PATH" bash -c '
    _init_completion() { cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]}; words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD; }
    _filedir() { :; }
    complete() { :; }
    . "$1"
    read -r -a COMP_WORDS <<< "$2"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
    _taroba
    printf "%s\n" "${COMPREPLY[@]}"' completion "$ROOT/usr/share/bash-completion/completions/taroba" "$line")
  for want in "$@"; do
    grep -qx -- "$want" <<< "$got" || fail "completing '$line' does not offer $want (offers: $(echo $got))"
  done
}
completes "taroba dow" download
completes "taroba --lang 1 res" resave
completes "taroba upload " A B C D
completes "taroba upload --f" --from
completes "taroba resave --" --yes --lang --home
completes "taroba --l" --lang
completes "taroba backup " site1
completes "taroba history --exchange " site1
completes "taroba exchanges remove " site1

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
