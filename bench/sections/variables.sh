# shellcheck shell=bash
# Section D of bench/run: per-request variables in a WHILE loop of 10,000
# rounds, against php-cgi running the same loop. Sourced by bench/run, which
# provides WORK, ENGINE, SPAWN, REG, TSQREG and the helpers.

LOOP_ROUNDS=10000
LOOP_RUNS=${BENCH_LOOP_RUNS:-9}

# Both pages print "s=<sum of 2i> i=<rounds>"; the run checks that they agree.
variables_prepare() {
  printf '%s' "[[SET:VAR:i=0]][[SET:VAR:s=0]][[EVAL:WHILE:[[GETDATA::VAR=i]]<$LOOP_ROUNDS:[[SET:VAR:i+=1]][[SET:VAR:s+=[[EVAL:MATH:[[GETDATA::VAR=i]]*2]]]]]]s=[[GETDATA::VAR=s]] i=[[GETDATA::VAR=i]]" \
    >"$WORK/templates/loop.tsq"
  cat >"$WORK/loop.php" <<EOF
<?php
\$i = 0; \$s = 0;
while (\$i < $LOOP_ROUNDS) { \$i += 1; \$s = \$s + \$i * 2; }
echo "s=\$s i=\$i";
EOF
  cgi_env template=loop.tsq "$REG" >"$WORK/loop.env"
  # php-cgi as a web server starts it: it refuses to run without
  # REDIRECT_STATUS (cgi.force_redirect) and takes the script from
  # SCRIPT_FILENAME.
  {
    grep -v -e '^SCRIPT_FILENAME=' -e '^QUERY_STRING=' -e '^REQUEST_URI=' "$WORK/loop.env"
    echo "SCRIPT_FILENAME=$WORK/loop.php"
    echo "REDIRECT_STATUS=200"
    echo "QUERY_STRING="
    echo "REQUEST_URI=/loop.php"
  } >"$WORK/php.env"
  PHP_CGI=$(command -v php-cgi || true)
  [[ -n $PHP_CGI ]] || die "php-cgi is missing (bench/run installs it)"
  local want="s=$((LOOP_ROUNDS * (LOOP_ROUNDS + 1))) i=$LOOP_ROUNDS" got
  got=$(run_cgi "$WORK/loop.env" "$ENGINE" | tail -n 1)
  [[ $got == "$want" ]] || die "the loop page gave '$got', not '$want'"
  got=$(run_cgi "$WORK/php.env" "$PHP_CGI" | tail -n 1)
  [[ $got == "$want" ]] || die "php-cgi's loop gave '$got', not '$want'"
  # Nothing of the request's variables may stay in the store.
  local left
  left=$("$TSQREG" --store "$REG" keys 'SOFTWARE\Tessarine\Variable')
  [[ $left == Global ]] || die "variables left in the store after the loop: $left"
}

variables_measure() {
  echo "Timing the variable loop against php-cgi: $LOOP_RUNS runs each, interleaved ..." >&2
  "$SPAWN" --tsv --runs "$LOOP_RUNS" --warmup 1 \
    --cmd tessarine --env-file "$WORK/loop.env" -- "$ENGINE" \
    --cmd php-cgi --env-file "$WORK/php.env" -- "$PHP_CGI" >"$WORK/d.tsv"
}

variables_report() {
  local D=$WORK/d.tsv
  echo "D. Variables: a WHILE loop of $LOOP_ROUNDS rounds, each a SET += and an EVAL MATH" \
    "on per-request variables; $LOOP_RUNS runs each, interleaved"
  header
  program_rows "$D" tessarine "tessarine"
  program_rows "$D" php-cgi "php-cgi, the same loop"
  D_RATIO=$(calc "$(field "$D" tessarine wall_median_us) / $(field "$D" php-cgi wall_median_us)")
  D_VERDICT=$(verdict "$D_RATIO" '<=' 1.5)
  printf '  %-30s %11s   goal <= 1.50 x   %s\n' "tessarine / php-cgi (median)" \
    "$(fmt '%.2f x' "$D_RATIO")" "$D_VERDICT"
  goal_row "D  variable loop, tessarine / php-cgi" "$(fmt '%.2f x' "$D_RATIO")" "<= 1.5 x" "$D_VERDICT"
  echo
}
