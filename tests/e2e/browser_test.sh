#!/usr/bin/env bash
# End-to-end check of a form as a user meets it: a real headless chromium
# loads a form page the engine serves through lighttpd (mod_cgi), types a
# name that needs URL-encoding and HTML-escaping, clicks submit, and the
# page the engine renders from the POST is read back from the browser.
#
#   browser_test.sh BIN_DIR      (BIN_DIR holds tessarine and tsqreg)
#
# Prints PASS/FAIL per check and a closing "N passed, N failed" line; exits
# 0 only when every check passed. A missing lighttpd, chromium or python3 is
# a failure, not a skip: scripts/test installs them.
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

# --- The store and the pages -----------------------------------------------
# DebugLevel 2 appends any template error to the page, where the checks see
# it.
if ! tsq_make_store 'DefaultType=text/html; charset=utf-8' DebugLevel=2; then
  fail setup "$TSQ_SERVER_ERROR"
  finish
fi

# The form posts back to the engine's own address, naming the result page.
cat >"$SITE/form.tsq" <<'PAGE'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Greeting form</title></head>
<body>
<form method="post" action="[[GETDATA::TESSARINEPATH]]">
<input type="hidden" name="template" value="result.tsq">
<label>Your name <input type="text" name="name"></label>
<input type="submit" value="Greet me">
</form>
</body></html>
PAGE

cat >"$SITE/result.tsq" <<'PAGE'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Greeting</title></head>
<body>
<p>Hello, [[GETDATA:name:CAPS|BRACKETCONV]]!</p>
<p>[[GETDATA:name:LENGTH]] letters, [[EVAL:IF:[[GETDATA:name:LENGTH]]>10:a long name:a short name]].</p>
<p><a href="[[GETDATA::TESSARINEPATH]]?template=form.tsq">Again</a></p>
</body></html>
PAGE

# --- The server --------------------------------------------------------------
if ! tsq_start_server; then
  fail setup "$TSQ_SERVER_ERROR"
  tsq_server_logs
  finish
fi

# --- The browser -------------------------------------------------------------
# The user opens the form, types a name and submits it, then follows the
# result page's link back to the form and submits a short name. Each page the
# browser shows is recorded as SEEN/<step>.<what>, one file per value.
SEEN=$WORK/seen
mkdir -p "$SEEN"
LONG_NAME='Ada <b>& "Lovelace"'
SHORT_NAME='Al'

# The client's temporary folder lands in WORK, removed even if Python is
# killed; no bytecode is written next to the client.
if ! TMPDIR=$WORK PYTHONDONTWRITEBYTECODE=1 "$PYTHON" - "$HERE/lib" "$BASE?template=form.tsq" "$SEEN" \
    "$LONG_NAME" "$SHORT_NAME" >"$WORK/browser.log" 2>&1 <<'PY'
import pathlib
import sys

sys.path.insert(0, sys.argv[1])
from cdp import run_session

form_url, seen = sys.argv[2], pathlib.Path(sys.argv[3])
names = sys.argv[4:]

def record(step, browser, **extra):
    page = {
        "url": "location.href",
        "title": "document.title",
        "text": "document.body.innerText",
        "bold": "String(document.querySelectorAll('b').length)",
    }
    for what, expression in page.items():
        (seen / f"{step}.{what}").write_text(browser.evaluate(expression))
    for what, value in extra.items():
        (seen / f"{step}.{what}").write_text(value)

def use_the_form(browser):
    browser.open(form_url)
    for number, name in enumerate(names, 1):
        form = browser.evaluate("""(() => { const f = document.forms[0];
            return f ? f.getAttribute('method') + ' ' + f.getAttribute('action') : ''; })()""")
        browser.click("input[name=name]")
        browser.type_text(name)
        typed = browser.evaluate("document.querySelector('input[name=name]').value")
        record(f"form{number}", browser, form=form, typed=typed)
        browser.click("input[type=submit]", new_page=True)
        record(f"result{number}", browser)
        if number < len(names):
            browser.click("a", new_page=True)

run_session(use_the_form)
PY
then
  fail browser "the browser session failed"
  cat "$WORK/browser.log"
  finish
fi

# --- Checks --------------------------------------------------------------------
problems=()
expect() { # DESCRIPTION COMMAND...
  local what=$1
  shift
  "$@" || problems+=("$what")
}
verdict() { # NAME STEP...: on failure, shows what the browser saw at each STEP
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
text_has_line() { grep -qxF -- "$2" "$SEEN/$1.text"; }
text_lacks() { ! grep -qF -- "$2" "$SEEN/$1.text"; }

expect "form page loaded" seen_is form1.title "Greeting form"
expect "form posts to the engine's own path" seen_is form1.form "post /cgi-bin/tessarine"
expect "the field holds what was typed" seen_is form1.typed "$LONG_NAME"
verdict "form page in the browser" form1

expect "the result answers the engine's address, without a query" seen_is result1.url "$BASE"
expect "result page loaded" seen_is result1.title "Greeting"
expect "name decoded, in capitals, shown as text" \
  text_has_line result1 'Hello, ADA <B>& "LOVELACE"!'
expect "length of the decoded name and the long branch" \
  text_has_line result1 "${#LONG_NAME} letters, a long name."
expect "no <b> element made from the name" seen_is result1.bold 0
expect "no template errors" text_lacks result1 "TSQ Errors"
verdict "submitted name rendered" result1

expect "the link led back to the form" seen_is form2.title "Greeting form"
expect "the field holds what was typed" seen_is form2.typed "$SHORT_NAME"
expect "greeting" text_has_line result2 "Hello, AL!"
expect "length and the short branch" text_has_line result2 "2 letters, a short name."
expect "no template errors" text_lacks result2 "TSQ Errors"
verdict "second round, short name" form2 result2

finish
