#!/usr/bin/env bash
# Builds the Debian package with CPack and inspects it with dpkg-deb: the
# programs, the manual and the initial store are in it; its postinst, run
# into a separate root, creates a working store and keeps an existing one.
#
#   package_test.sh CPACK BUILD_DIR
set -uo pipefail

CPACK=$1
BUILD=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

(cd "$BUILD" && "$CPACK" -G DEB -B "$WORK/out" --config "$BUILD/CPackConfig.cmake") >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
debs=("$WORK"/out/tessarine_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || { echo "FAIL: no single package in ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

[[ $(dpkg-deb -f "$deb" Package) == tessarine ]] || fail "package name"
[[ $(dpkg-deb -f "$deb" Version) == 2.5.0 ]] || fail "version $(dpkg-deb -f "$deb" Version)"

# Contents: "MODE PATH" lines.
contents=$(dpkg-deb -c "$deb" | awk '{print $1, $6}')
for wanted in \
    "-rwxr-xr-x ./usr/lib/cgi-bin/tessarine" \
    "-rwxr-xr-x ./usr/lib/tessarine/tsqhost" \
    "-rwxr-xr-x ./usr/bin/tsqreg" \
    "-rwxr-xr-x ./usr/bin/tsqcomp" \
    "-rw-r--r-- ./usr/share/doc/tessarine/manual/index.html" \
    "-rw-r--r-- ./usr/share/doc/tessarine/manual/functions.html" \
    "-rw-r--r-- ./usr/share/doc/tessarine/manual/settings.html" \
    "-rw-r--r-- ./usr/share/doc/tessarine/manual/deployment.html" \
    "-rw-r--r-- ./usr/share/doc/tessarine/manual/manual.css" \
    "-rw-r--r-- ./usr/share/tessarine/initial-store.reg" \
    "-rw-r--r-- ./usr/share/tessarine/templates/index.tsq"; do
  grep -qxF -- "$wanted" <<<"$contents" || fail "missing: $wanted"
done
# Nothing of the build but what is installed: no tests, no libraries.
if grep -E '_test|bench|\.a$|\.so' <<<"$contents"; then fail "build files in the package"; fi

dpkg-deb -e "$deb" "$WORK/control"
[[ -x $WORK/control/postinst ]] || fail "no executable postinst"

# The postinst, run as dpkg runs it into another root.
if ((EUID != 0)); then
  echo "postinst not tried: it sets owners, which needs root" >&2
else
  root=$WORK/root
  dpkg-deb -x "$deb" "$root"
  DPKG_ROOT=$root "$WORK/control/postinst" configure </dev/null || fail "postinst failed"
  store=$root/var/lib/tessarine/registry.db
  reg() { "$root/usr/bin/tsqreg" --store "$store" "$@"; }
  shown=$(reg show-config) || fail "show-config on the new store"
  for line in $'AbsolutePath\t/var/lib/tessarine/templates\t/var/lib/tessarine/templates' \
              $'LogDir\t/var/log/tessarine\t/var/log/tessarine' \
              $'DefaultType\ttext/html\ttext/html' $'MaxLoop\t100\t100'; do
    grep -qxF -- "$line" <<<"$shown" || fail "initial store lacks: $line"
  done
  [[ -f $root/var/lib/tessarine/templates/index.tsq ]] || fail "no welcome template"
  owner=root
  getent passwd www-data >/dev/null && owner=www-data
  [[ $(stat -c '%U %a' "$store") == "$owner 640" ]] || fail "store: $(stat -c '%U %a' "$store")"
  for folder in var/lib/tessarine var/log/tessarine; do
    [[ $(stat -c '%U %a' "$root/$folder") == "$owner 750" ]] || fail "$folder: $(stat -c '%U %a' "$root/$folder")"
  done
  # An upgrade keeps the administrator's store and templates.
  reg set 'SOFTWARE\Tessarine\Config' MaxLoop 7 || fail "set"
  echo mine >"$root/var/lib/tessarine/templates/index.tsq"
  DPKG_ROOT=$root "$WORK/control/postinst" configure </dev/null || fail "postinst again"
  grep -qxF $'MaxLoop\t7\t7' <<<"$(reg show-config)" || fail "upgrade replaced the store"
  [[ $(cat "$root/var/lib/tessarine/templates/index.tsq") == mine ]] || fail "upgrade replaced a template"
  # The packaged engine runs.
  out=$(env -i QUERY_STRING=VERSION "$root/usr/lib/cgi-bin/tessarine" </dev/null)
  [[ $out == *"Tessarine Version 2.5"* ]] || fail "packaged engine: $out"
fi

((failures == 0)) || exit 1
echo "package ok: $(basename "$deb")"
