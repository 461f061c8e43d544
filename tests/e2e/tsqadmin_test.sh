#!/usr/bin/env bash
# End-to-end check of the configuration manager: runs the real tsqadmin
# under a virtual X server (xvfb-run) over a temporary store, drives it
# through its test steps (TSQADMIN_TEST_STEPS, see admin/ui/test_script.h),
# and checks what OK, Cancel and the Action Apps tab leave in the store.
# Saves a PNG of every tab in SHOT_DIR for a person to look at.
#
#   tsqadmin_test.sh BIN_DIR SETUP_LIBRARY SHOT_DIR
#
# SETUP_LIBRARY is a setup library that appends a line to the file named by
# TSQ_SETUP_MARKER_FILE while it is loaded. Prints PASS/FAIL per check and a
# closing "N passed, N failed" line; exits 0 only when every check passed.
# A missing xvfb-run or import is a failure, not a skip: scripts/test
# installs them.
set -uo pipefail

if (($# != 3)); then
  echo "usage: $0 BIN_DIR SETUP_LIBRARY SHOT_DIR" >&2
  exit 2
fi
BIN=$(cd "$1" && pwd) || exit 2
SETUP_LIBRARY=$2
SHOTS=$3
# shellcheck source-path=SCRIPTDIR source=lib/report.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/report.sh"

for needed in "$(command -v xvfb-run || echo xvfb-run)" /usr/bin/import "$BIN/tsqadmin" \
  "$BIN/tsqreg"; do
  if [[ ! -x $needed ]]; then
    fail setup "$needed is missing (scripts/test installs xvfb and imagemagick)"
    finish
  fi
done

WORK=$(mktemp -d) || { fail setup "no temporary folder"; finish; }
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$SHOTS"
export TESSARINE_REGISTRY=$WORK/registry.db
export TSQ_SETUP_MARKER_FILE=$WORK/setup-ran
MESSAGES=$WORK/messages
CONFIG='SOFTWARE\Tessarine\Config'
APPS='SOFTWARE\Tessarine\Action Apps'
FAX_KEY='ZedEvezore Rez/Arari'

reg() { "$BIN/tsqreg" "$@"; }
value() { reg get "$1" "$2" 2>/dev/null; }

# Runs tsqadmin with the given steps; a stuck program is killed after a
# minute.
run_admin() {
  rm -f "$MESSAGES"
  TSQADMIN_TEST_STEPS=$1 TSQADMIN_TEST_MESSAGES=$MESSAGES \
    timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" "$BIN/tsqadmin" >"$WORK/out" 2>&1
}

reg init >/dev/null || { fail setup "tsqreg init failed"; finish; }
reg set "$CONFIG" LogDir /var/log/tsq/ &&
  reg set "$CONFIG" MacroEval off &&
  reg set "$CONFIG" AbsoluteFileRefs yes &&
  reg set "$CONFIG" DebugLevel 3 &&
  reg set "$CONFIG" AdminPassword '$y$stored' &&
  reg set "$APPS" "$FAX_KEY" FAX &&
  reg set "$APPS\\$FAX_KEY" setup "$SETUP_LIBRARY" || { fail setup "store values"; finish; }

# --- Every tab, then Cancel: nothing written, Action Apps install kept ----
before=$(reg export)
steps="shot:$SHOTS/0-general.png"
tab=1
for name in system database debugging security action-apps; do
  steps+=";tab:$tab;shot:$SHOTS/$tab-$name.png"
  tab=$((tab + 1))
done
steps+=";pick:FAX;click:Install ->;shot:$SHOTS/5-action-apps-installed.png;cancel"
if run_admin "$steps"; then pass "cancel: the program ends by itself"; else
  fail "cancel: the program ends by itself" "$(tail -5 "$WORK/out")"; fi
missing=()
for shot in 0-general 1-system 2-database 3-debugging 4-security 5-action-apps \
  5-action-apps-installed; do
  size=$(identify -format '%w %h' "$SHOTS/$shot.png" 2>/dev/null)
  [[ $size =~ ^([0-9]+)\ ([0-9]+)$ ]] && ((BASH_REMATCH[1] > 300 && BASH_REMATCH[2] > 200)) ||
    missing+=("$shot")
done
if ((${#missing[@]} == 0)); then pass "a screenshot of every tab"; else
  fail "a screenshot of every tab" "missing or empty: ${missing[*]}"; fi
if [[ $(cat "$MESSAGES" 2>/dev/null) == "Any changes made on this page will take effect immediately." ]]; then
  pass "the Action Apps notice, and no other message"
else
  fail "the Action Apps notice, and no other message" "$(cat "$MESSAGES" 2>/dev/null)"
fi
[[ -s $TSQ_SETUP_MARKER_FILE ]] && pass "install runs the setup library" ||
  fail "install runs the setup library" "no marker"
[[ $(value "$APPS\\Installed" FAX) == "$FAX_KEY" ]] && pass "cancel keeps the installation" ||
  fail "cancel keeps the installation" "Installed FAX is '$(value "$APPS\\Installed" FAX)'"
after=$(reg export | grep -v -F -e '"FAX"="ZedEvezore Rez/Arari"' -e '[HKEY_LOCAL_MACHINE\SOFTWARE\Tessarine\Action Apps\Installed]')
before=$(grep -v -F '[HKEY_LOCAL_MACHINE\SOFTWARE\Tessarine\Action Apps\Installed]' <<<"$before")
[[ $after == "$before" ]] && pass "cancel writes no configuration value" ||
  fail "cancel writes no configuration value" "$(diff <(echo "$before") <(echo "$after") | head -5)"

# --- Edits, then OK --------------------------------------------------------
steps="tab:1;text:MaxLoop=25;text:AdminPassword=open sesame;tab:3;click:Level 2;tab:4;click:Dbase;ok"
if run_admin "$steps"; then pass "ok: the program ends by itself"; else
  fail "ok: the program ends by itself" "$(tail -5 "$WORK/out")"; fi
check() {
  local name=$1 expected=$2 got
  got=$(value "$CONFIG" "$name")
  [[ $got == "$expected" ]] && pass "ok writes $name=$expected" ||
    fail "ok writes $name=$expected" "got '$got'"
}
check MaxLoop 25
check DebugLevel 2
check MacroDbase off
check MacroEval off            # left alone: still disabled
check MacroSet on              # absent: the engine allows it, and so does OK
check AbsoluteFileRefs off     # "yes" is off to the engine, and stays off
check LogDir /var/log/tsq/
check DefaultDBaseType ODBC    # absent: the engine uses ODBC
hash=$(value "$CONFIG" AdminPassword)
[[ $hash == '$y$'* && $hash != '$y$stored' && $hash != *sesame* ]] &&
  pass "ok stores the typed web password as a yescrypt hash" ||
  fail "ok stores the typed web password as a yescrypt hash" "got '$hash'"

# --- A text too long is refused; Cancel then leaves the value alone --------
long=$(printf 'x%.0s' {1..128})
steps="tab:1;text:DefaultType=$long;ok;shot:$SHOTS/refused.png;cancel"
run_admin "$steps"
grep -q -F "The text for DefaultType is longer than 127 characters" "$MESSAGES" 2>/dev/null &&
  pass "a text over 127 characters is refused" ||
  fail "a text over 127 characters is refused" "$(cat "$MESSAGES" 2>/dev/null)"
[[ -z $(value "$CONFIG" DefaultType) ]] && pass "the refused text is not written" ||
  fail "the refused text is not written" "got '$(value "$CONFIG" DefaultType)'"

finish
