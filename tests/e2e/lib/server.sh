# shellcheck shell=bash disable=SC2034  # BASE, STORE and the like are for the caller
# Serves the engine through a real lighttpd (mod_cgi) on a free loopback
# port, over a temporary store and template folder. Sourced by the e2e
# scripts, which set BIN (the folder holding tessarine and tsqreg) first.
#
#   tsq_server_init             makes WORK (removed on exit, with the server
#                               stopped) and names STORE and SITE inside it
#   tsq_make_store NAME=VALUE...  creates STORE: AbsolutePath=SITE and
#                               LogDir=WORK/logs, then the settings given
#   tsq_start_server            starts lighttpd; sets BASE, the engine's URL
#   tsq_server_logs             prints lighttpd's output, for failure reports
#   tsq_find_browser_parts      sets CHROMIUM and PYTHON; fails when one of
#                               them, lighttpd or a built program is missing
#
# Failing functions return 1 and leave the reason in TSQ_SERVER_ERROR.

LIGHTTPD=$(command -v lighttpd || echo /usr/sbin/lighttpd)
SERVER_PID=
TSQ_SERVER_ERROR=

tsq_find_browser_parts() {
  CHROMIUM=$(command -v chromium || echo chromium)
  PYTHON=$(command -v python3 || echo python3)
  local needed
  for needed in "$LIGHTTPD" "$CHROMIUM" "$PYTHON" "$BIN/tessarine" "$BIN/tsqreg"; do
    if [[ ! -x $needed ]]; then
      TSQ_SERVER_ERROR="$needed is missing (scripts/test installs lighttpd and chromium)"
      return 1
    fi
  done
}

tsq_server_init() {
  WORK=$(mktemp -d) || return 1
  STORE=$WORK/registry.db
  SITE=$WORK/site
  mkdir -p "$SITE" "$WORK/logs" "$WORK/docroot"
  trap tsq_server_cleanup EXIT
  trap 'exit 1' INT TERM
}

tsq_server_cleanup() {
  if [[ -n $SERVER_PID ]]; then
    kill "$SERVER_PID" 2>/dev/null
    wait "$SERVER_PID" 2>/dev/null
    SERVER_PID=
  fi
  [[ -n ${WORK:-} ]] && rm -rf "$WORK"
}

tsq_make_store() {
  local setting
  _tsq_reg init || return 1
  for setting in "AbsolutePath=$SITE" "LogDir=$WORK/logs" "$@"; do
    _tsq_reg set 'SOFTWARE\Tessarine\Config' "${setting%%=*}" "${setting#*=}" || return 1
  done
}

_tsq_reg() {
  "$BIN/tsqreg" --store "$STORE" "$@" >/dev/null && return 0
  TSQ_SERVER_ERROR="tsqreg $*"
  return 1
}

_tsq_port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

_tsq_write_config() {
  cat >"$WORK/lighttpd.conf" <<CONF
server.modules = ("mod_alias", "mod_setenv", "mod_cgi")
server.bind = "127.0.0.1"
server.port = $1
server.document-root = "$WORK/docroot"
server.errorlog = "$WORK/logs/lighttpd-error.log"
alias.url = ("/cgi-bin/tessarine" => "$BIN/tessarine")
\$HTTP["url"] =~ "^/cgi-bin/" { cgi.assign = ("" => "") }
setenv.add-environment = ("TESSARINE_REGISTRY" => "$STORE")
CONF
}

# Whether the server on PORT is this script's: it serves the token written
# into this script's document root. Two tests starting at once can both see
# a port free; the one whose lighttpd lost the bind must not take the other's
# server for its own.
_tsq_serves_us() {
  local reply
  reply=$( (exec 3<>"/dev/tcp/127.0.0.1/$1" &&
    printf 'GET /whoami.txt HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3 &&
    timeout 5 cat <&3) 2>/dev/null)
  [[ $reply == *"$WORK"* ]]
}

# Starts lighttpd on the first free port from 18080 on; a port taken between
# the check and the bind shows as a server that exits, or one that is not
# ours, and the next is tried.
tsq_start_server() {
  local port attempt
  echo "$WORK" >"$WORK/docroot/whoami.txt"
  for ((port = 18080; port < 18180; port++)); do
    _tsq_port_in_use "$port" && continue
    _tsq_write_config "$port"
    "$LIGHTTPD" -D -f "$WORK/lighttpd.conf" </dev/null >>"$WORK/logs/lighttpd-out.log" 2>&1 &
    SERVER_PID=$!
    for ((attempt = 0; attempt < 100; attempt++)); do
      if ! kill -0 "$SERVER_PID" 2>/dev/null; then
        wait "$SERVER_PID" 2>/dev/null
        SERVER_PID=
        break
      fi
      if _tsq_port_in_use "$port"; then
        if _tsq_serves_us "$port"; then
          BASE=http://127.0.0.1:$port/cgi-bin/tessarine
          return 0
        fi
        kill "$SERVER_PID" 2>/dev/null
        wait "$SERVER_PID" 2>/dev/null
        SERVER_PID=
        break
      fi
      sleep 0.1
    done
    if [[ -n $SERVER_PID ]]; then  # running but never answered
      TSQ_SERVER_ERROR="lighttpd did not start"
      return 1
    fi
  done
  TSQ_SERVER_ERROR="lighttpd did not start"
  return 1
}

tsq_server_logs() {
  cat "$WORK/logs/lighttpd-out.log" "$WORK/logs/lighttpd-error.log" 2>/dev/null
}
