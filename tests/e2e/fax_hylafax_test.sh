#!/usr/bin/env bash
# End-to-end check of the fax app: a real HylaFAX server (faxq and hfaxd,
# no modem: jobs wait in its queue) on a spool made for the test, the fax
# app installed with scripts/install-fax-app, and pages run through the
# engine as a web server runs it.
#
#   fax_hylafax_test.sh BIN_DIR LIB_DIR
#
# Needs root (the spool belongs to uucp) and Debian's hylafax-server
# (scripts/test installs it); without them the checks fail, not skip.
# Prints PASS/FAIL per check and a closing "N passed, N failed" line.
set -uo pipefail

if (($# != 2)); then
  echo "usage: $0 BIN_DIR LIB_DIR" >&2
  exit 2
fi
BIN=$(cd "$1" && pwd) || exit 2
LIB=$(cd "$2" && pwd) || exit 2
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib/report.sh
source "$HERE/lib/report.sh"

for needed in /usr/sbin/faxq /usr/sbin/hfaxd "$BIN/tessarine" "$BIN/tsqreg" "$LIB/libtsqfax.so"; do
  [[ -x $needed || -f $needed ]] || { fail setup "$needed is missing"; finish; }
done
((EUID == 0)) || { fail setup "the HylaFAX spool needs root"; finish; }

WORK=$(mktemp -d) || { fail setup "no temporary folder"; finish; }
# The daemons run as uucp and must reach the spool inside.
chmod 755 "$WORK"
FAXQ_PID= HFAXD_PID=
cleanup() {
  # Each daemon leads its own process group (setsid): the group goes, with
  # any session hfaxd forked.
  local pid
  for pid in $HFAXD_PID $FAXQ_PID; do
    kill -TERM -- "-$pid" 2>/dev/null
  done
  for pid in $HFAXD_PID $FAXQ_PID; do
    wait "$pid" 2>/dev/null
  done
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# --- The fax server ----------------------------------------------------------
SPOOL=$WORK/spool
cp -a /var/spool/hylafax "$SPOOL" && cp -a /etc/hylafax/. "$SPOOL/etc/" ||
  { fail setup "cannot copy the HylaFAX spool"; finish; }
# Only 127.0.0.1, and only with the password "secret".
HASH=$(perl -e 'print crypt("secret", "\$1\$tsqsalt0\$")')
echo "127.0.0.1::$HASH" >"$SPOOL/etc/hosts.hfaxd"
chown uucp:uucp "$SPOOL/etc/hosts.hfaxd" && chmod 600 "$SPOOL/etc/hosts.hfaxd"
mkfifo "$SPOOL/FIFO" && chown uucp:uucp "$SPOOL/FIFO"

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
PORT=
for _ in $(seq 1 50); do
  candidate=$((20000 + RANDOM % 20000))
  port_in_use "$candidate" || { PORT=$candidate; break; }
done
[[ -n $PORT ]] || { fail setup "no free port"; finish; }

setsid /usr/sbin/faxq -q "$SPOOL" -D >"$WORK/faxq.log" 2>&1 &
FAXQ_PID=$!
setsid /usr/sbin/hfaxd -q "$SPOOL" -d -i "$PORT" >"$WORK/hfaxd.log" 2>&1 &
HFAXD_PID=$!
for _ in $(seq 1 100); do
  port_in_use "$PORT" && break
  sleep 0.1
done
port_in_use "$PORT" || { fail setup "hfaxd did not start: $(cat "$WORK/hfaxd.log")"; finish; }

# --- The engine's store and site ---------------------------------------------
STORE=$WORK/registry.db
SITE=$WORK/site
mkdir -p "$SITE" "$WORK/logs" "$WORK/tmp"
reg() { "$BIN/tsqreg" --store "$STORE" "$@" >/dev/null; }
reg init
for setting in "AbsolutePath=$SITE" "LogDir=$WORK/logs" "DefaultType=text/html" \
               "TempDir=$WORK/tmp"; do
  reg set 'SOFTWARE\Tessarine\Config' "${setting%%=*}" "${setting#*=}"
done
if echo secret | TSQ_BIN=$BIN "$HERE/../../scripts/install-fax-app" --store "$STORE" \
     "$LIB/libtsqfax.so" "127.0.0.1:$PORT" tsq >/dev/null; then
  pass install
else
  fail install "install-fax-app failed"
fi
printf 'Order for [[GETDATA:name]]\n(two lines)\n' >"$SITE/fax.tsq"
printf '<[[ACTION:FAX:[[GETDATA:to]]:fax.tsq]]>' >"$SITE/page.tsq"
SETTINGS='SOFTWARE\Tessarine\Action Apps\ZedEvezore Rez/Arari'

# Runs page.tsq for the number $1; PAGE and LOG hold the outcome.
# The sanitizers' options travel with the request, as for every test.
SANITIZER_ENV=()
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  [[ -n ${!name:-} ]] && SANITIZER_ENV+=("$name=${!name}")
done
send() {
  rm -f "$WORK/logs/error_log.tsq"
  PAGE=$(cd "$WORK" && env -i "${SANITIZER_ENV[@]}" TESSARINE_REGISTRY="$STORE" REQUEST_METHOD=GET \
    QUERY_STRING="template=page.tsq&to=$1&name=Bob" "$BIN/tessarine")
  STATUS=$?
  LOG=$(cat "$WORK/logs/error_log.tsq" 2>/dev/null)
}
expect_page() {
  [[ $PAGE == $'Content-type: text/html\n\n<>' && $STATUS == 0 ]] ||
    { fail "$1" "page: $PAGE (status $STATUS)"; return 1; }
  [[ -z $(ls -A "$WORK/tmp") ]] || { fail "$1" "left in TempDir: $(ls -A "$WORK/tmp")"; return 1; }
}

# --- A job reaches the queue with the number as written ----------------------
send 44-20-5551234
if expect_page submit; then
  if [[ -n $LOG ]]; then
    fail submit "reported: $LOG"
  else
    queued=$(grep -l '^number:44-20-5551234$' "$SPOOL"/sendq/q* 2>/dev/null | head -1)
    if [[ -z $queued ]]; then
      fail submit "no job for 44-20-5551234 in the queue: $(cat "$SPOOL"/sendq/q* 2>/dev/null)"
    elif ! grep -q '^sender:Tessarine 2.1 Fax$' "$queued"; then
      fail submit "the job's sender: $(grep '^sender:' "$queued")"
    else
      pass submit
    fi
  fi
fi

# --- The server refuses the login --------------------------------------------
reg set "$SETTINGS" NetCentricpword wrong
send 1-212-5550000
if expect_page login_refused; then
  if grep -q 'Error: ACTTION:FAX processed and returned: - 530 Login incorrect\. (template: ' \
       <<<"$LOG"; then
    pass login_refused
  else
    fail login_refused "log: $LOG"
  fi
fi
reg set "$SETTINGS" NetCentricpword secret

# --- A bad number never reaches the server -----------------------------------
send 212-555
if expect_page bad_number; then
  if grep -q 'returned:  - Incorrect phone number syntax, use: 1-xxx-xxxxxxx (template: ' \
       <<<"$LOG"; then
    pass bad_number
  else
    fail bad_number "log: $LOG"
  fi
fi

# --- The server is down --------------------------------------------------------
kill -TERM -- "-$HFAXD_PID" 2>/dev/null
wait "$HFAXD_PID" 2>/dev/null
HFAXD_PID=
for _ in $(seq 1 50); do
  port_in_use "$PORT" || break
  sleep 0.1
done
send 1-212-5550000
if expect_page server_down; then
  if grep -q "returned: - Cannot connect to 127.0.0.1 port $PORT: Connection refused (template: " \
       <<<"$LOG"; then
    pass server_down
  else
    fail server_down "log: $LOG"
  fi
fi

finish
