#!/usr/bin/env bash
# The web administration as the administrator meets it: a real headless
# chromium, the engine behind lighttpd (mod_cgi). The password is set with
# tsqreg passwd; the browser opens the login page, is turned away with a
# wrong password, follows "Try Again", logs in, opens the security form,
# changes "Maximum Loops" on the system form, and finds the new value on the
# form when it opens it again.
#
#   admin_browser_test.sh BIN_DIR      (BIN_DIR holds tessarine and tsqreg)
#
# With TSQ_SCREENSHOTS set to a folder, the screenshots of the menu and the
# security form are kept there. Prints PASS/FAIL per check; exits 0 only
# when every check passed.
set -uo pipefail

if (($# != 1)); then
  echo "usage: $0 BIN_DIR" >&2
  exit 2
fi
BIN=$(cd "$1" && pwd) || exit 2
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib/server.sh
source "$HERE/lib/server.sh"
# shellcheck source-path=SCRIPTDIR source=lib/report.sh
source "$HERE/lib/report.sh"

if ! tsq_find_browser_parts; then
  fail setup "$TSQ_SERVER_ERROR"
  finish
fi

tsq_server_init || { fail setup "no temporary folder"; finish; }
PASSWORD='Adm1n <pass> & "more"'
if ! tsq_make_store 'DefaultType=text/html; charset=utf-8' DebugLevel=2 MaxLoop=50; then
  fail setup "$TSQ_SERVER_ERROR"
  finish
fi
if ! printf '%s\n' "$PASSWORD" | "$BIN/tsqreg" --store "$STORE" passwd; then
  fail setup "tsqreg passwd"
  finish
fi
if ! tsq_start_server; then
  fail setup "$TSQ_SERVER_ERROR"
  tsq_server_logs
  finish
fi

SEEN=$WORK/seen
mkdir -p "$SEEN"
if ! TMPDIR=$WORK PYTHONDONTWRITEBYTECODE=1 "$PYTHON" - "$HERE/lib" "$BASE" "$SEEN" \
    "$PASSWORD" >"$WORK/browser.log" 2>&1 <<'PY'
import pathlib
import sys

sys.path.insert(0, sys.argv[1])
from cdp import run_session

base, seen, password = sys.argv[2], pathlib.Path(sys.argv[3]), sys.argv[4]

def record(step, browser):
    page = {
        "url": "location.href",
        "title": "document.title",
        "text": "document.body.innerText",
        "html": "document.documentElement.outerHTML",
        "buttons": "[...document.querySelectorAll('input[type=submit]')].map(b => b.value).join(',')",
    }
    for what, expression in page.items():
        (seen / f"{step}.{what}").write_text(browser.evaluate(expression))

def log_in(browser, typed):
    browser.click("input[name=password]")
    browser.type_text(typed)
    browser.click("input[type=submit]", new_page=True)

def menu(browser, label):
    browser.click(f'input[type=submit][value="{label}"]', new_page=True)

def administer(browser):
    browser.open(base + "?ADMIN")
    record("login", browser)
    log_in(browser, password + "x")
    record("refused", browser)
    browser.click("a", new_page=True)
    record("again", browser)
    log_in(browser, password)
    record("menu", browser)
    browser.screenshot(seen / "menu.png")
    menu(browser, "Security")
    record("security", browser)
    browser.screenshot(seen / "security.png")
    menu(browser, "System")
    record("system", browser)
    browser.evaluate("document.querySelector('input[name=maxloop]').value = ''")
    browser.click("input[name=maxloop]")
    browser.type_text("123")
    browser.click('input[type=submit][value="Submit"]', new_page=True)
    record("stored", browser)
    menu(browser, "System")
    record("system2", browser)
    (seen / "system2.maxloop").write_text(
        browser.evaluate("document.querySelector('input[name=maxloop]').value"))

run_session(administer)
PY
then
  fail browser "the browser session failed"
  cat "$WORK/browser.log"
  finish
fi

if [[ -n ${TSQ_SCREENSHOTS:-} ]]; then
  mkdir -p "$TSQ_SCREENSHOTS" && cp "$SEEN"/*.png "$TSQ_SCREENSHOTS"/
fi

problems=()
expect() {
  local what=$1
  shift
  "$@" || problems+=("$what")
}
verdict() {
  local name=$1 step
  shift
  if ((${#problems[@]} == 0)); then
    pass "$name"
  else
    local joined
    joined=$(printf '%s; ' "${problems[@]}")
    fail "$name" "${joined%; }"
    for step in "$@"; do
      echo "--- $step: $(seen "$step.url") \"$(seen "$step.title")\""
      seen "$step.text"
      echo
    done
  fi
  problems=()
}
seen() { cat "$SEEN/$1" 2>/dev/null; }
seen_is() { [[ $(seen "$1") == "$2" ]]; }
has() { grep -qF -- "$2" "$SEEN/$1"; }
lacks() { ! grep -qF -- "$2" "$SEEN/$1"; }
stored() { "$BIN/tsqreg" --store "$STORE" get 'SOFTWARE\Tessarine\Config' "$1"; }
png() { [[ $(head -c 8 "$SEEN/$1" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]]; }

expect "login page" has login.text "Tessarine 2.5 Web Admin"
expect "wrong password: Bad Password" has refused.text "Bad Password- Try Again"
expect "nothing else shown" lacks refused.html "Admin Screen"
expect "Try Again leads to the login page" has again.text "Tessarine 2.5 Web Admin"
expect "Try Again address" seen_is again.url "$BASE?ADMIN"
verdict "a wrong password is turned away" refused again

expect "menu title" seen_is menu.title "Tessarine 2.5 -- Admin Screen"
expect "eight menu buttons" seen_is menu.buttons \
  "General,System,Database,Security,Action Apps,Debugging,ISP,Next"
expect "the password does not travel in the page" lacks menu.html "Adm1n"
expect "menu screenshot" png menu.png
verdict "the right password opens the menu" menu

expect "security form" has security.text "Enabled Macros"
expect "security note" has security.text "(uncheck to disable)"
expect "security screenshot" png security.png
verdict "the security form" security

expect "the stored value is shown" seen_is system2.maxloop "123"
expect "the stored page is the menu" seen_is stored.title "Tessarine 2.5 -- Admin Screen"
expect "no template errors" lacks stored.text "TSQ Errors"
expect "stored" [ "$(stored MaxLoop)" = 123 ]
expect "the other fields kept" [ "$(stored DefaultType)" = "text/html; charset=utf-8" ]
verdict "a changed setting is stored and shown" system stored system2

finish
