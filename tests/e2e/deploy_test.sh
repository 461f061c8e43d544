#!/usr/bin/env bash
# Tries one web server snippet of the deployment guide as printed: the
# snippet is taken from the guide, its installation paths are moved into a
# temporary root laid out like an installation, and the real server (with
# fcgiwrap for nginx) serves the engine on a free loopback port. Run as
# root, the server and the CGI run as www-data, as on an installed system.
#
#   deploy_test.sh lighttpd|nginx|apache BIN_DIR MANUAL_DIR GUIDE.md
set -uo pipefail

KIND=$1
BIN=$2
MANUAL=$3
GUIDE=$4

WORK=$(mktemp -d)
chmod 0755 "$WORK"  # the CGI's user must reach the installation inside
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

failures=0
fail() { echo "FAIL ($KIND): $*" >&2; failures=$((failures + 1)); }
logs() { tail -n 30 "$WORK"/logs/* 2>/dev/null >&2; }

USER_NAME=$(id -un)
AS_USER=()
if ((EUID == 0)) && getent passwd www-data >/dev/null; then
  USER_NAME=www-data
  AS_USER=(setpriv --reuid=www-data --regid=www-data --clear-groups)
fi

# --- An installation below $WORK, as the guide's layout table has it -------
mkdir -p "$WORK"/{usr/lib/cgi-bin,usr/lib/tessarine,usr/share/doc/tessarine,var/lib/tessarine/templates,var/log/tessarine,run,logs,docroot}
install -m 0755 "$BIN/tessarine" "$WORK/usr/lib/cgi-bin/tessarine"
install -m 0755 "$BIN/tsqhost" "$WORK/usr/lib/tessarine/tsqhost"
# A test Action App, which the engine runs through its library host.
install -m 0644 "$BIN/../lib/libtsqtest_echo_app.so" "$WORK/usr/lib/tessarine/echo_app.so"
cp -r "$MANUAL" "$WORK/usr/share/doc/tessarine/manual"
STORE=$WORK/var/lib/tessarine/registry.db
reg() { "$BIN/tsqreg" --store "$STORE" "$@" >/dev/null || fail "tsqreg $*"; }
reg init
for setting in "AbsolutePath=$WORK/var/lib/tessarine/templates" "LogDir=$WORK/var/log/tessarine" \
               DefaultType=text/html; do
  reg set 'SOFTWARE\Tessarine\Config' "${setting%%=*}" "${setting#*=}"
done
cat >"$WORK/var/lib/tessarine/templates/index.tsq" <<'TSQ'
Hello [[GETDATA:name:HTMLESCAPE]] at [[GETDATA::TESSARINEPATH]] as [[GETDATA::USERNAME]].
TSQ
reg set 'SOFTWARE\Tessarine\Action Apps\Installed' ECHO Echo
reg set 'SOFTWARE\Tessarine\Action Apps\Echo' App "$WORK/usr/lib/tessarine/echo_app.so"
echo '<[[ACTION:ECHO:1 hi]]>' >"$WORK/var/lib/tessarine/templates/app.tsq"
echo "$WORK" >"$WORK/docroot/whoami.txt"
if ((${#AS_USER[@]})); then
  chown -R www-data:www-data "$WORK/var/lib/tessarine" "$WORK/var/log/tessarine"
  chmod 0750 "$WORK/var/lib/tessarine" "$WORK/var/log/tessarine"
  # The server writes its own logs after giving up root.
  chown www-data:www-data "$WORK/run" "$WORK/logs"
fi

# --- The snippet, with its paths moved into $WORK ----------------------------
SNIPPET=$(awk -v start="\`\`\`$KIND-snippet" '$0 == start {on = 1; next} /^```$/ {on = 0} on' "$GUIDE" |
  sed -E "s#(^|[ \"':=>])(/usr/|/var/|/run/)#\\1$WORK\\2#g")
[[ -n $SNIPPET ]] || { echo "FAIL ($KIND): no $KIND-snippet block in $GUIDE" >&2; exit 1; }

# --- The server ---------------------------------------------------------------
write_config() {  # PORT
  local port=$1
  case $KIND in
    lighttpd)
      cat >"$WORK/server.conf" <<CONF
server.modules = ("mod_indexfile", "mod_access")
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$WORK/docroot"
server.errorlog = "$WORK/logs/lighttpd-error.log"
index-file.names = ("index.html")
mimetype.assign = (".html" => "text/html", ".css" => "text/css", ".txt" => "text/plain")
$( ((${#AS_USER[@]})) && printf 'server.username = "www-data"\nserver.groupname = "www-data"\n')
$SNIPPET
CONF
      ;;
    nginx)
      cp /etc/nginx/fastcgi_params "$WORK/fastcgi_params"
      cat >"$WORK/server.conf" <<CONF
daemon off;
pid $WORK/run/nginx.pid;
error_log $WORK/logs/nginx-error.log;
$( ((${#AS_USER[@]})) && echo 'user www-data www-data;')
events { worker_connections 64; }
http {
  access_log off;
  types { text/html html; text/css css; text/plain txt; }
  client_body_temp_path $WORK/run/body;
  fastcgi_temp_path $WORK/run/fastcgi;
  proxy_temp_path $WORK/run/proxy;
  uwsgi_temp_path $WORK/run/uwsgi;
  scgi_temp_path $WORK/run/scgi;
  server {
    listen 127.0.0.1:$port;
    root $WORK/docroot;
$SNIPPET
  }
}
CONF
      ;;
    apache)
      local modules=/usr/lib/apache2/modules
      cat >"$WORK/server.conf" <<CONF
ServerRoot $WORK
DefaultRuntimeDir $WORK/run
PidFile $WORK/run/apache.pid
Listen 127.0.0.1:$port
ServerName 127.0.0.1
LoadModule mpm_prefork_module $modules/mod_mpm_prefork.so
LoadModule authz_core_module $modules/mod_authz_core.so
LoadModule alias_module $modules/mod_alias.so
LoadModule env_module $modules/mod_env.so
LoadModule cgi_module $modules/mod_cgi.so
LoadModule mime_module $modules/mod_mime.so
LoadModule dir_module $modules/mod_dir.so
TypesConfig /etc/mime.types
DirectoryIndex index.html
StartServers 1
MinSpareServers 1
MaxSpareServers 2
ErrorLog $WORK/logs/apache-error.log
LogLevel warn
$( ((${#AS_USER[@]})) && printf 'User www-data\nGroup www-data\n')
DocumentRoot $WORK/docroot
<Directory $WORK/docroot>
    Require all granted
</Directory>
$SNIPPET
CONF
      ;;
    *) echo "unknown server $KIND" >&2; exit 2 ;;
  esac
}

start_helpers() {  # what the server needs beside it: fcgiwrap for nginx
  [[ $KIND == nginx ]] || return 0
  local socket=$WORK/run/fcgiwrap.socket attempt
  "${AS_USER[@]}" /usr/sbin/fcgiwrap -s "unix:$socket" </dev/null >>"$WORK/logs/fcgiwrap.log" 2>&1 &
  PIDS+=($!)
  for ((attempt = 0; attempt < 100; attempt++)); do
    [[ -S $socket ]] && return 0
    sleep 0.1
  done
  fail "fcgiwrap did not create its socket"
  return 1
}

start_server() {  # PORT; 0 when the server on PORT is ours
  local port=$1 pid attempt
  local command
  write_config "$port"
  case $KIND in
    lighttpd) command=("$(command -v lighttpd || echo /usr/sbin/lighttpd)" -D -f "$WORK/server.conf") ;;
    nginx) command=(/usr/sbin/nginx -p "$WORK/" -c "$WORK/server.conf" -e "$WORK/logs/nginx-error.log") ;;
    apache) command=(/usr/sbin/apache2 -f "$WORK/server.conf" -DFOREGROUND) ;;
  esac
  # Started directly, so that $! is the server itself and cleanup stops it;
  # in a session of its own, because Apache stopping signals its whole
  # process group, which would otherwise hold this script and its caller.
  setsid "${command[@]}" </dev/null >>"$WORK/logs/server-out.log" 2>&1 &
  pid=$!
  for ((attempt = 0; attempt < 100; attempt++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" 2>/dev/null
      return 1
    fi
    # Ours when it serves this run's token (another test may hold the port).
    if [[ $(curl -s --max-time 2 "http://127.0.0.1:$port/whoami.txt") == "$WORK" ]]; then
      PIDS+=("$pid")
      return 0
    fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 1
}

start_helpers || { logs; exit 1; }
PORT=
for ((try = 0; try < 20; try++)); do
  candidate=$((20000 + (RANDOM % 20000)))
  (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null && continue
  if start_server "$candidate"; then PORT=$candidate; break; fi
done
[[ -n $PORT ]] || { echo "FAIL ($KIND): the server did not start" >&2; logs; exit 1; }
BASE=http://127.0.0.1:$PORT

# --- What a visitor and an administrator see ----------------------------------
page=$(curl -s --max-time 20 "$BASE/cgi-bin/tessarine?template=index.tsq&name=%3Cb%3EAnn%3C%2Fb%3E")
[[ $page == *"Hello &lt;b&gt;Ann&lt;/b&gt; at /cgi-bin/tessarine as $USER_NAME."* ]] ||
  fail "GET page: ${page:0:300}"

page=$(curl -s --max-time 20 --data 'template=index.tsq&name=Bob' "$BASE/cgi-bin/tessarine")
[[ $page == *"Hello Bob at"* ]] || fail "POST page: ${page:0:300}"

headers=$(curl -s --max-time 20 -D - -o /dev/null "$BASE/cgi-bin/tessarine?template=index.tsq&name=x")
grep -qi '^content-type: text/html' <<<"$headers" || fail "content type: $headers"

# The library host is found in the installation and runs the app; it is not
# offered as a program itself.
page=$(curl -s --max-time 20 "$BASE/cgi-bin/tessarine?template=app.tsq")
[[ $page == *"<got 1 hi [none]>"* ]] || fail "Action App page: ${page:0:300}"
status=$(curl -s --max-time 20 -o /dev/null -w '%{http_code}' "$BASE/cgi-bin/tsqhost")
[[ $status == 404 || $status == 403 ]] || fail "the library host answered as a CGI: $status"

# A missing template is logged in the log folder by the CGI's user.
curl -s --max-time 20 -o /dev/null "$BASE/cgi-bin/tessarine?template=missing.tsq"
log=$WORK/var/log/tessarine/error_log.tsq
if [[ ! -s $log ]]; then
  fail "no error log written in the log folder"
elif ((${#AS_USER[@]})) && [[ $(stat -c %U "$log") != www-data ]]; then
  fail "error log owned by $(stat -c %U "$log")"
fi

# HELP links to the manual, and the snippet serves it there.
help=$(curl -s --max-time 20 "$BASE/cgi-bin/tessarine?HELP")
[[ $help == *'<a href="/tessarine/manual/">'* ]] || fail "HELP page: ${help:0:300}"
manual=$(curl -s --max-time 20 "$BASE/tessarine/manual/")
[[ $manual == *"<title>Tessarine manual</title>"* ]] || fail "manual index: ${manual:0:300}"
manual=$(curl -s --max-time 20 "$BASE/tessarine/manual/functions.html")
[[ $manual == *'id="fn-HTMLESCAPE"'* ]] || fail "manual functions page: ${manual:0:300}"

((failures == 0)) || { logs; exit 1; }
echo "$KIND snippet serves the engine and the manual on port $PORT"
