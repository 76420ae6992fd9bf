#!/usr/bin/env bash
# `cmake --install` into a DESTDIR: exactly the executable, the desktop entry, the icons of the
# hicolor theme at their sizes and the AppStream metainfo; both validators accept the data files, and
# the entry's Exec and Icon name what was installed.
# usage: install_tree.sh <build dir>
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

expected="usr/bin/kelvarn
usr/share/applications/com.kelvarn.desktop.desktop
usr/share/icons/hicolor/128x128/apps/com.kelvarn.desktop.png
usr/share/icons/hicolor/128x128@2/apps/com.kelvarn.desktop.png
usr/share/icons/hicolor/32x32/apps/com.kelvarn.desktop.png
usr/share/metainfo/com.kelvarn.desktop.metainfo.xml"
installed=$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[[ $installed == "$expected" ]] || fail "installed files:"$'\n'"$installed"

[[ -x $root/usr/bin/kelvarn ]] || fail "kelvarn is not executable"
[[ $("$root/usr/bin/kelvarn" --version) == "Kelvarn 0.2.0" ]] || fail "the installed kelvarn is not this version"
for size in 32x32:32x32 128x128:128x128 128x128@2:256x256; do
  dir=${size%%:*} pixels=${size#*:}
  got=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/$dir/apps/com.kelvarn.desktop.png")
  [[ $got == "$pixels" ]] || fail "icon in $dir is $got, expected $pixels"
done

entry=$root/usr/share/applications/com.kelvarn.desktop.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.kelvarn.desktop.metainfo.xml" || fail "appstreamcli rejects the metainfo"
key() { sed -n "s/^$1=//p" "$entry"; }
[[ $(key Name) == Kelvarn ]] || fail "Name is $(key Name)"
[[ $(key Exec) == kelvarn ]] || fail "Exec is $(key Exec)"
[[ $(key Icon) == com.kelvarn.desktop ]] || fail "Icon is $(key Icon)"
[[ $(key StartupWMClass) == Kelvarn ]] || fail "StartupWMClass is $(key StartupWMClass)"
[[ -n $(key Comment) && -n $(key Categories) ]] || fail "no Comment or Categories"
grep -q '<launchable type="desktop-id">com.kelvarn.desktop.desktop</launchable>' \
  "$root/usr/share/metainfo/com.kelvarn.desktop.metainfo.xml" || fail "the metainfo does not launch the entry"
grep -q '<release version="0.2.0"' "$root/usr/share/metainfo/com.kelvarn.desktop.metainfo.xml" || fail "the metainfo lacks release 0.2.0"
echo "install_tree: ok"
