#!/usr/bin/env bash
# Runs ./scripts/demo as a user does, twice: a second start on the busy port
# is refused and changes nothing; a restart keeps the demo store, --reset
# makes a fresh one; HELP leads to the manual the demo serves.
#
#   demo_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail

SOURCE=$1
BUILD=$2
WORK=$(mktemp -d)
chmod 0755 "$WORK"
RUN=$WORK/run
STORE=$RUN/registry.db
KEY='SOFTWARE\Tessarine\Config'
DEMO_PID=

stop_demo() {
  if [[ -n $DEMO_PID ]]; then
    kill "$DEMO_PID" 2>/dev/null
    wait "$DEMO_PID" 2>/dev/null
    DEMO_PID=
  fi
}
trap 'stop_demo; rm -rf "$WORK"' EXIT
trap 'exit 1' INT TERM

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

demo() {  # runs the demo script in the foreground: PORT ARGS...
  local port=$1
  shift
  PORT=$port TSQ_DEMO_RUN=$RUN TSQ_DEMO_BUILD=$BUILD "$SOURCE/scripts/demo" "$@" </dev/null
}

# Starts the demo in the background; 0 once it serves the demo on PORT.
start_demo() {  # PORT ARGS...
  local port=$1 attempt
  # The script ends in exec lighttpd: $! is the server.
  setsid bash -c 'PORT=$1 TSQ_DEMO_RUN=$2 TSQ_DEMO_BUILD=$3 exec "$4/scripts/demo" "${@:5}"' \
    demo "$port" "$RUN" "$BUILD" "$SOURCE" "${@:2}" </dev/null >>"$WORK/demo.log" 2>&1 &
  DEMO_PID=$!
  for ((attempt = 0; attempt < 150; attempt++)); do
    kill -0 "$DEMO_PID" 2>/dev/null || { wait "$DEMO_PID"; DEMO_PID=; return 1; }
    [[ $(curl -s --max-time 2 "http://127.0.0.1:$port/cgi-bin/tessarine?VERSION") == *"Tessarine Version"* ]] &&
      return 0
    sleep 0.2
  done
  stop_demo
  return 1
}

reg() { "$BUILD/bin/tsqreg" --store "$STORE" "$@"; }

PORT=
for ((try = 0; try < 20; try++)); do
  candidate=$((20000 + RANDOM % 20000))
  (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null && continue
  if start_demo "$candidate"; then PORT=$candidate; break; fi
done
[[ -n $PORT ]] || { cat "$WORK/demo.log" >&2; echo "FAIL: the demo did not start" >&2; exit 1; }
BASE=http://127.0.0.1:$PORT

# The demo's pages, and the manual where HELP links.
page=$(curl -s --max-time 20 "$BASE/cgi-bin/tessarine?template=form-result.tsq&name=%3Cb%3E&message=m")
[[ $page == *"<b>&lt;b&gt;</b>"* ]] || fail "form result page: ${page:0:400}"
help=$(curl -s --max-time 20 "$BASE/cgi-bin/tessarine?HELP")
link=$(sed -n 's/.*<a href="\([^"]*\)">.*/\1/p' <<<"$help")
[[ $link == /tessarine/manual/ ]] || fail "HELP links to \"$link\""
manual=$(curl -s --max-time 20 "$BASE$link")
[[ $manual == *"<title>Tessarine manual</title>"* ]] || fail "no manual at $link: ${manual:0:200}"

# Something an earlier run left in its store.
reg set "$KEY" DemoMarker kept >/dev/null 2>&1 || fail "tsqreg set"
config_before=$(cat "$RUN/lighttpd.conf")

# A second start on the busy port is refused before it touches anything.
second=$(demo "$PORT" 2>&1)
status=$?
[[ $status != 0 ]] || fail "second start on a busy port exited 0"
[[ $second == *"port $PORT is already in use"* ]] || fail "second start said: $second"
[[ $(reg get "$KEY" DemoMarker 2>&1) == kept ]] || fail "the refused start changed the store"
[[ $(cat "$RUN/lighttpd.conf") == "$config_before" ]] || fail "the refused start rewrote the configuration"
[[ $(curl -s --max-time 5 "$BASE/cgi-bin/tessarine?VERSION") == *"Tessarine Version"* ]] ||
  fail "the first demo stopped serving"

# A restart keeps the store; --reset starts afresh.
stop_demo
start_demo "$PORT" || fail "restart"
[[ $(reg get "$KEY" DemoMarker 2>&1) == kept ]] || fail "a restart lost the demo store"
grep -q "Keeping the demo store" "$WORK/demo.log" || fail "a restart did not say it keeps the store"
stop_demo
start_demo "$PORT" --reset || fail "restart with --reset"
reg get "$KEY" DemoMarker >/dev/null 2>&1 && fail "--reset kept the old store"
[[ $(reg get "$KEY" MaxLoop 2>&1) == 100 ]] || fail "--reset store lacks the demo's settings"
stop_demo

demo "$PORT" --bogus >/dev/null 2>&1
[[ $? == 2 ]] || fail "an unknown argument is not a usage error"

((failures == 0)) || { tail -n 20 "$WORK/demo.log" >&2; exit 1; }
echo "demo ok on port $PORT"
