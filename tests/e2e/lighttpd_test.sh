#!/usr/bin/env bash
# End-to-end check of the engine served by a real web server: starts
# lighttpd with mod_cgi on a free loopback port, over a temporary store and
# template folder, and fetches pages with curl as a browser would.
#
#   lighttpd_test.sh BIN_DIR      (BIN_DIR holds tessarine and tsqreg)
#
# Prints PASS/FAIL per check and a closing "N passed, N failed" line; exits
# 0 only when every check passed. A missing lighttpd or curl is a failure,
# not a skip: scripts/test installs both.
set -uo pipefail

if (($# != 1)); then
  echo "usage: $0 BIN_DIR" >&2
  exit 2
fi
BIN=$(cd "$1" && pwd) || exit 2
# shellcheck source-path=SCRIPTDIR source=lib/server.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/server.sh"

# shellcheck source-path=SCRIPTDIR source=lib/report.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/report.sh"

LIGHTTPD=$(command -v lighttpd || echo /usr/sbin/lighttpd)
for needed in "$LIGHTTPD" "$(command -v curl || echo curl)" "$BIN/tessarine" "$BIN/tsqreg"; do
  if [[ ! -x $needed ]]; then
    fail setup "$needed is missing (scripts/test installs lighttpd and curl)"
    finish
  fi
done

tsq_server_init || { fail setup "no temporary folder"; finish; }

# --- The store and the templates -----------------------------------------
CONTENT_TYPE='text/html; charset=utf-8'
if ! tsq_make_store "DefaultType=$CONTENT_TYPE" DebugLevel=2 DebugMacroValues=on; then
  fail setup "$TSQ_SERVER_ERROR"
  finish
fi

printf 'Hello [[BL]]world[[BR]] from the page\n' >"$SITE/page.tsq"
printf 'Posted page\n' >"$SITE/posted.tsq"
# Two header lines; the last line feed becomes a blank, the engine ends it.
printf 'X-Tessarine-Test: e2e\nX-Tessarine-Second: two\n' >"$SITE/header.tsq"
printf 'Page after the header\n' >"$SITE/with-header.tsq"
printf 'X-Name: [[GETDATA:name]]\n' >"$SITE/named-header.tsq"

# --- The server ------------------------------------------------------------
if ! tsq_start_server; then
  fail setup "$TSQ_SERVER_ERROR"
  tsq_server_logs
  finish
fi

# --- Fetching ----------------------------------------------------------------
HEADERS=$WORK/headers
BODY=$WORK/body
STATUS=

# fetch URL [curl options...]: fills HEADERS, BODY and STATUS.
fetch() {
  local url=$1
  shift
  : >"$HEADERS"
  : >"$BODY"
  STATUS=$(curl -sS --max-time 10 -D "$HEADERS" -o "$BODY" -w '%{http_code}' "$@" "$url") ||
    STATUS="curl failed ($?)"
  # Header lines end in CR LF on the wire.
  sed -i 's/\r$//' "$HEADERS"
}

# The value of response header NAME (any case), trailing blanks removed.
header() {
  awk -v name="$1" '
    { split($0, part, ":"); if (tolower(part[1]) == tolower(name)) {
        sub(/^[^:]*:[ \t]*/, ""); sub(/[ \t]+$/, ""); print; exit } }' "$HEADERS"
}

body_has() { grep -qF -- "$1" "$BODY"; }
body_starts_with() { [[ $(head -c "${#1}" "$BODY") == "$1" ]]; }

# Runs the checks of one case: each failed check adds its reason; the case
# passes when none did.
problems=()
expect() { # DESCRIPTION COMMAND...
  local what=$1
  shift
  "$@" || problems+=("$what")
}
verdict() {
  if ((${#problems[@]} == 0)); then
    pass "$1"
  else
    local joined
    joined=$(printf '%s; ' "${problems[@]}")
    fail "$1" "${joined%; } (status $STATUS)"
    echo "--- headers:"; cat "$HEADERS"; echo "--- body:"; head -c 2000 "$BODY"; echo
  fi
  problems=()
}
equals() { [[ $1 == "$2" ]]; }

# A template named in the query, with the configured content type.
fetch "$BASE?template=page.tsq"
expect "status 200" equals "$STATUS" 200
expect "Content-Type is the DefaultType" equals "$(header Content-Type)" "$CONTENT_TYPE"
expect "body is the template with brackets expanded" \
  body_starts_with "Hello [[world]] from the page"
verdict "template page"

# A form's POST body becomes the query: the template it names answers, and
# the debug screen lists the decoded fields.
fetch "$BASE" --data 'template=posted.tsq&name=Ada+Lovelace&note=a%26b%3Dc'
expect "status 200" equals "$STATUS" 200
expect "the posted template answered" body_starts_with "Posted page"
expect "debug screen lists the variables" body_has "Variables Passed"
expect "name decoded" body_has "<b>name=Ada Lovelace</b>"
expect "note decoded and escaped" body_has "<b>note=a&amp;b=c</b>"
verdict "POST form"

# A header file writes response header lines before the content type.
fetch "$BASE?template=with-header.tsq&headerfile=header.tsq"
expect "status 200" equals "$STATUS" 200
expect "first header line" equals "$(header X-Tessarine-Test)" e2e
expect "second header line" equals "$(header X-Tessarine-Second)" two
expect "Content-Type is the DefaultType" equals "$(header Content-Type)" "$CONTENT_TYPE"
expect "body is the template" body_starts_with "Page after the header"
expect "header lines stay out of the body" eval '! body_has X-Tessarine-Test'
verdict "header file"

# A query value written into a header line stays on that line: its line
# ends become blanks, so it can neither add a status or a redirection nor end
# the header. (Posted: the server itself refuses line ends in a URL.)
fetch "$BASE" --data 'template=with-header.tsq&headerfile=named-header.tsq&name=a%0D%0AStatus:%20302%0D%0ALocation:%20http://evil/%0D%0A%0D%0Ainjected'
expect "status 200" equals "$STATUS" 200
expect "no Location header" equals "$(header Location)" ""
expect "the value stays in its header line" \
  equals "$(header X-Name)" "a  Status: 302  Location: http://evil/    injected"
expect "body is the template" body_starts_with "Page after the header"
verdict "header file with request text"

# A special query is answered without a template.
fetch "$BASE?VERSION"
expect "status 200" equals "$STATUS" 200
expect "Content-Type text/html" equals "$(header Content-Type)" text/html
expect "version text" body_has "Tessarine Version 2.5"
verdict "VERSION"

finish
