# shellcheck shell=bash
# Section E of bench/run: requests per second through lighttpd (mod_cgi) of
# the small page, of the same page with one update of a global variable
# ([[SET:VAR:n+=1=bench]]), and, for comparison, of the same page reading
# that variable ([[GETDATA::VAR=n=bench]]: the store opened, nothing
# written), with 8 and 32 clients at once. Sourced by
# bench/run, which provides WORK, ENGINE, HELPERS, REG, TSQREG and the
# helpers.

THROUGHPUT_SECONDS=${BENCH_HTTP_SECONDS:-2}
THROUGHPUT_ROUNDS=${BENCH_HTTP_ROUNDS:-3}
THROUGHPUT_CLIENTS=(8 32)
LIGHTTPD_PID=

throughput_stop() {
  if [[ -n $LIGHTTPD_PID ]]; then
    kill "$LIGHTTPD_PID" 2>/dev/null || true
    wait "$LIGHTTPD_PID" 2>/dev/null || true
    LIGHTTPD_PID=
  fi
}

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Starts lighttpd on the first free port from 18480 on; sets HTTP_PORT.
throughput_start() {
  local lighttpd port attempt
  lighttpd=$(command -v lighttpd || echo /usr/sbin/lighttpd)
  [[ -x $lighttpd ]] || die "lighttpd is missing"
  mkdir -p "$WORK/docroot"
  echo "$WORK" >"$WORK/docroot/whoami.txt"
  for ((port = 18480; port < 18580; port++)); do
    port_in_use "$port" && continue
    cat >"$WORK/lighttpd.conf" <<EOF
server.modules = ("mod_alias", "mod_setenv", "mod_cgi")
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$WORK/docroot"
server.errorlog = "$WORK/log/lighttpd-error.log"
alias.url = ("/cgi-bin/tessarine" => "$ENGINE")
\$HTTP["url"] =~ "^/cgi-bin/" { cgi.assign = ("" => "") }
setenv.add-environment = ("TESSARINE_REGISTRY" => "$REG")
EOF
    "$lighttpd" -D -f "$WORK/lighttpd.conf" </dev/null >>"$WORK/log/lighttpd-out.log" 2>&1 &
    LIGHTTPD_PID=$!
    for ((attempt = 0; attempt < 50; attempt++)); do
      kill -0 "$LIGHTTPD_PID" 2>/dev/null || break
      if port_in_use "$port"; then
        if [[ $(curl -s --max-time 5 "http://127.0.0.1:$port/whoami.txt") == "$WORK" ]]; then
          HTTP_PORT=$port
          return 0
        fi
        break
      fi
      sleep 0.1
    done
    throughput_stop
  done
  die "lighttpd did not start"
}

throughput_prepare() {
  { printf '%s' '[[SET:VAR:n+=1=bench]]'; cat "$WORK/templates/small.tsq"; } \
    >"$WORK/templates/incr.tsq"
  { printf '%s' '[[GETDATA::VAR=n=bench]]'; cat "$WORK/templates/small.tsq"; } \
    >"$WORK/templates/readvar.tsq"
  throughput_start
  local base="http://127.0.0.1:$HTTP_PORT/cgi-bin/tessarine" page
  page=$(curl -s --max-time 10 "$base?template=incr.tsq" | head -n 1)
  [[ $page == "<!DOCTYPE html>" ]] || die "the update page through lighttpd gave: $page"
  THROUGHPUT_COUNTED=1
  THROUGHPUT_FAILED=0
}

throughput_measure() {
  local clients
  for clients in "${THROUGHPUT_CLIENTS[@]}"; do
    echo "Requests per second through lighttpd, $clients clients, $THROUGHPUT_ROUNDS rounds" \
      "of ${THROUGHPUT_SECONDS}s per page, interleaved ..." >&2
    "$HELPERS/http_load" --port "$HTTP_PORT" --clients "$clients" \
      --seconds "$THROUGHPUT_SECONDS" --rounds "$THROUGHPUT_ROUNDS" \
      "/cgi-bin/tessarine?template=small.tsq" "/cgi-bin/tessarine?template=incr.tsq" \
      "/cgi-bin/tessarine?template=readvar.tsq" >"$WORK/e$clients.tsv"
    THROUGHPUT_COUNTED=$((THROUGHPUT_COUNTED + $(awk -F'\t' '/incr/ { print $6 }' "$WORK/e$clients.tsv")))
    THROUGHPUT_FAILED=$((THROUGHPUT_FAILED + $(awk -F'\t' '/incr/ { print $5 }' "$WORK/e$clients.tsv")))
  done
  throughput_stop
  THROUGHPUT_STORED=$("$TSQREG" --store "$REG" get 'SOFTWARE\Tessarine\Variable\Global\bench' n)
  THROUGHPUT_WAL=$(stat -c %s "$REG-wal" 2>/dev/null || echo 0)
}

throughput_report() {
  local clients f read incr readvar ratio result
  echo "E. Global variable updates through lighttpd: the small page, the same page with" \
    "[[SET:VAR:n+=1=bench]], and with [[GETDATA::VAR=n=bench]];" \
    "${THROUGHPUT_ROUNDS} rounds of ${THROUGHPUT_SECONDS}s each, interleaved"
  printf '  %-30s %11s %11s %11s %8s\n' "page, clients" "req/s med" low high failed
  for clients in "${THROUGHPUT_CLIENTS[@]}"; do
    f=$WORK/e$clients.tsv
    awk -F'\t' -v c="$clients" '{
      name = ($1 ~ /incr/) ? "update page" : ($1 ~ /readvar/) ? "variable-reading page" : "read-only page"
      printf "  %-30s %11.1f %11.1f %11.1f %8d\n", name ", " c, $2, $3, $4, $5 }' "$f"
    read=$(awk -F'\t' '/small/ { print $2 }' "$f")
    incr=$(awk -F'\t' '/incr/ { print $2 }' "$f")
    ratio=$(calc "$incr / $read")
    result=$(verdict "$ratio" '>=' 0.8)
    printf '  %-30s %11s   goal >= 0.80 x   %s\n' "update / read-only, $clients" \
      "$(fmt '%.2f x' "$ratio")" "$result"
    goal_row "E  update / read-only page, $clients clients" "$(fmt '%.2f x' "$ratio")" \
      ">= 0.8 x" "$result"
    # The same store work but the write: what the update itself costs.
    readvar=$(awk -F'\t' '/readvar/ { print $2 }' "$f")
    printf '  %-30s %11s   (for comparison: the store opened, nothing written)\n' \
      "update / variable read, $clients" "$(fmt '%.2f x' "$(calc "$incr / $readvar")")"
  done
  # A request that failed on its way back may still have counted.
  result=MISSED
  if [[ $THROUGHPUT_STORED =~ ^[0-9]+$ ]] && ((THROUGHPUT_STORED >= THROUGHPUT_COUNTED &&
      THROUGHPUT_STORED <= THROUGHPUT_COUNTED + THROUGHPUT_FAILED)); then
    result=met
  fi
  printf '  %-30s %s stored, %s answered   %s\n' "no lost update" "$THROUGHPUT_STORED" \
    "$THROUGHPUT_COUNTED" "$result"
  goal_row "E  no lost update (stored = answered)" "$THROUGHPUT_STORED" "$THROUGHPUT_COUNTED" "$result"
  printf '  %-30s %s KiB (checkpointed and cut past 16 pages)\n' "-wal file after the run" \
    "$((THROUGHPUT_WAL / 1024))"
  echo
}
