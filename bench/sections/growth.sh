# shellcheck shell=bash
# Sections F and G of bench/run: how the cost grows with the input.
#  F  100 GETDATA macros whose variable is first in the query, and the same
#     with the variable 8 KB into the query.
#  G  time per macro at 1k, 10k and 100k macros; time per nesting level at
#     depths 1 to 64; peak memory for templates of 1, 10 and 100 MB.
# Sourced by bench/run, which provides WORK, ENGINE, SPAWN, REG and the
# helpers.

GROWTH_RUNS=${BENCH_GROWTH_RUNS:-21}
MEMORY_RUNS=${BENCH_MEMORY_RUNS:-3}
COUNTS=(1000 10000 100000)
COUNT_BASE=100
NEST_BASE_LINES=10
DEPTHS=(1 4 16 64)
NEST_REPEATS=2000
SIZES_MB=(1 10 100)

# The macro of the count pages, and what it writes (a=2 in the query).
COUNT_MACRO='<li>[[EVAL:MATH:[[GETDATA:a]]+1]]</li>'
COUNT_TEXT='<li>3</li>'

growth_prepare() {
  local n d i macro pad
  # F: the same 100 macros, the same query length; only the place differs.
  pad=$(head -c 8000 /dev/zero | tr '\0' 'x')
  for ((i = 0; i < 100; i++)); do printf '[[GETDATA:v]] '; done >"$WORK/templates/getdata.tsq"
  cgi_env "template=getdata.tsq&v=7&pad=$pad" "$REG" >"$WORK/getdata-first.env"
  cgi_env "template=getdata.tsq&pad=$pad&v=7" "$REG" >"$WORK/getdata-late.env"
  [[ $(run_cgi "$WORK/getdata-late.env" "$ENGINE" | tail -c 4) == "7 7 " ]] ||
    die "the GETDATA page did not find its variable"

  # G: counts. The 100-macro page is the fixed cost: a request with the same
  # kind of macros, whose code has been reached once.
  for n in "$COUNT_BASE" "${COUNTS[@]}"; do
    awk -v n="$n" -v m="$COUNT_MACRO" 'BEGIN { for (i = 0; i < n; i++) print m }' \
      >"$WORK/templates/count$n.tsq"
    cgi_env "template=count$n.tsq&a=2" "$REG" >"$WORK/count$n.env"
  done
  local got
  got=$(run_cgi "$WORK/count1000.env" "$ENGINE" | grep -cx -- "$COUNT_TEXT")
  [[ $got == 1000 ]] || die "the 1k-macro page wrote $got expanded lines, not 1000"

  # G: nesting. Depth d is d EVAL MATH macros, each inside the one before.
  for d in "${DEPTHS[@]}"; do
    macro=1
    for ((i = 0; i < d; i++)); do macro="[[EVAL:MATH:$macro+1]]"; done
    for ((i = 0; i < NEST_REPEATS; i++)); do echo "$macro"; done >"$WORK/templates/nest$d.tsq"
    cgi_env "template=nest$d.tsq" "$REG" >"$WORK/nest$d.env"
  done
  # The fixed cost of the nesting pages: a few macros one deep.
  for ((i = 0; i < NEST_BASE_LINES; i++)); do echo "[[EVAL:MATH:1+1]]"; done \
    >"$WORK/templates/nestbase.tsq"
  cgi_env "template=nestbase.tsq" "$REG" >"$WORK/nestbase.env"
  got=$(run_cgi "$WORK/nest64.env" "$ENGINE" | tail -n 1)
  [[ $got == 65 ]] || die "the nested page gave '$got', not 65"

  # G: memory. Lines of HTML-like text with one macro each.
  for n in "${SIZES_MB[@]}"; do
    awk -v mb="$n" 'BEGIN {
      line = "<li class=\"row\">plain catalogue text [[BR]] lorem ipsum dolor sit amet consectetur</li>"
      lines = int(mb * 1048576 / (length(line) + 1))
      for (i = 0; i < lines; i++) print line }' >"$WORK/templates/size$n.tsq"
    cgi_env "template=size$n.tsq" "$REG" >"$WORK/size$n.env"
  done
}

growth_measure() {
  echo "Timing GETDATA with its variable first and 8 KB into the query: $SMALL_RUNS runs" \
    "each, interleaved ..." >&2
  "$SPAWN" --tsv --runs "$SMALL_RUNS" --warmup "$SMALL_WARMUP" \
    --cmd first --env-file "$WORK/getdata-first.env" -- "$ENGINE" \
    --cmd late --env-file "$WORK/getdata-late.env" -- "$ENGINE" >"$WORK/f.tsv"

  local -a specs=(--cmd nestbase --env-file "$WORK/nestbase.env" -- "$ENGINE")
  local n d
  for n in "$COUNT_BASE" "${COUNTS[@]}"; do specs+=(--cmd "count$n" --env-file "$WORK/count$n.env" -- "$ENGINE"); done
  for d in "${DEPTHS[@]}"; do specs+=(--cmd "nest$d" --env-file "$WORK/nest$d.env" -- "$ENGINE"); done
  echo "Timing pages of 1k to 100k macros and of nesting depths 1 to 64: $GROWTH_RUNS runs" \
    "each, interleaved ..." >&2
  "$SPAWN" --tsv --runs "$GROWTH_RUNS" --warmup 1 "${specs[@]}" >"$WORK/g.tsv"

  # Instructions: the same for every run whatever the machine does, so the
  # growth goals are judged on them (one run of each page under callgrind).
  if command -v valgrind >/dev/null 2>&1; then
    echo "Counting instructions of the growth pages under callgrind (one run each) ..." >&2
    local page
    for page in "count$COUNT_BASE" "${COUNTS[@]/#/count}" nestbase "${DEPTHS[@]/#/nest}"; do
      INSTRUCTIONS[$page]=$(instructions "$WORK/$page.env")
    done
  fi

  specs=()
  for n in "${SIZES_MB[@]}"; do specs+=(--cmd "size$n" --env-file "$WORK/size$n.env" -- "$ENGINE"); done
  echo "Peak memory for templates of 1 to 100 MB: $MEMORY_RUNS runs each, interleaved ..." >&2
  "$SPAWN" --tsv --runs "$MEMORY_RUNS" --warmup 0 "${specs[@]}" >"$WORK/m.tsv"
}

declare -A INSTRUCTIONS

# instructions ENVFILE [PROGRAM]: what PROGRAM (the engine) executes for that
# request, counted by callgrind; empty when it cannot be had.
instructions() {
  local -a vars
  mapfile -t vars < <(grep -v -e '^#' -e '^$' "$1")
  env -i "${vars[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null "${2:-$ENGINE}" \
    </dev/null 2>&1 >/dev/null | awk '/Collected :/ { print $NF }'
}

# spread VALUES...: the largest over the smallest; "n/a" when one is not
# above zero (the fixed cost's noise was larger than the growth).
spread() {
  printf '%s\n' "$@" | sort -g |
    awk 'NR == 1 { lo = $1 } { hi = $1 } END { if (lo > 0) printf "%.2f", hi / lo; else print "n/a" }'
}
# A spread that could not be had misses its goal.
spread_verdict() { if [[ $1 == n/a ]]; then echo MISSED; else verdict "$1" '<=' 1.5; fi; }

growth_report() {
  local F=$WORK/f.tsv G=$WORK/g.tsv M=$WORK/m.tsv
  echo "F. 100 GETDATA macros, the variable first in the query or 8 KB into it" \
    "(same query length), $SMALL_RUNS runs each, interleaved"
  header
  program_rows "$F" first "variable first"
  program_rows "$F" late "variable 8 KB in"
  local ratio result
  # CPU time: the figure is about work done, which the machine's load
  # hardly changes.
  ratio=$(calc "$(field "$F" late cpu_median_us) / $(field "$F" first cpu_median_us)")
  result=$(verdict "$ratio" '<=' 1.1)
  printf '  %-30s %11s   goal <= 1.10 x   %s\n' "8 KB in / first (CPU, median)" "$(fmt '%.2f x' "$ratio")" "$result"
  goal_row "F  GETDATA, variable 8 KB in / first" "$(fmt '%.2f x' "$ratio")" "<= 1.1 x" "$result"
  echo

  local base n d t per
  # CPU time (user + system) rather than wall time: it is what the engine
  # spends. Its 10th percentile: other work on the machine only ever adds
  # to it (cache misses, migrations), never takes away. Each series
  # takes off the time of a small page of its own kind of macros (start-up,
  # and the first use of each macro's code) as the fixed cost.
  base=$(field "$G" "count$COUNT_BASE" cpu_p10_us)
  echo "G. How the cost grows; $GROWTH_RUNS runs each, interleaved; CPU time (10th percentile)"
  echo "  macros ($COUNT_MACRO, each two macros deep);" \
    "fixed cost: the same page with $COUNT_BASE macros, $(ms "$base")"
  local -a perMacro=() perLevel=() instrMacro=() instrLevel=()
  local counted=no i0 ip
  [[ -n ${INSTRUCTIONS[count$COUNT_BASE]:-} && -n ${INSTRUCTIONS[nestbase]:-} ]] && counted=yes
  i0=${INSTRUCTIONS[count$COUNT_BASE]:-0}
  for n in "${COUNTS[@]}"; do
    t=$(field "$G" "count$n" cpu_p10_us)
    per=$(calc "($t - $base) / ($n - $COUNT_BASE)")
    perMacro+=("$per")
    ip=n/a
    if [[ $counted == yes ]]; then
      ip=$(calc "(${INSTRUCTIONS[count$n]:-0} - $i0) / ($n - $COUNT_BASE)")
      instrMacro+=("$ip")
      ip=$(fmt '%.0f' "$ip")
    fi
    printf '  %-30s %11s  %8s us  %8s instructions per macro   max RSS %s KiB\n' "$n macros" \
      "$(ms "$t")" "$(fmt '%.2f' "$per")" "$ip" "$(field "$G" "count$n" maxrss_max_kib)"
  done
  base=$(field "$G" nestbase cpu_p10_us)
  i0=${INSTRUCTIONS[nestbase]:-0}
  echo "  nesting ($NEST_REPEATS macros of EVAL MATH d deep);" \
    "fixed cost: $NEST_BASE_LINES of them one deep, $(ms "$base")"
  for d in "${DEPTHS[@]}"; do
    t=$(field "$G" "nest$d" cpu_p10_us)
    per=$(calc "($t - $base) / ($NEST_REPEATS * $d - $NEST_BASE_LINES)")
    perLevel+=("$per")
    ip=n/a
    if [[ $counted == yes ]]; then
      ip=$(calc "(${INSTRUCTIONS[nest$d]:-0} - $i0) / ($NEST_REPEATS * $d - $NEST_BASE_LINES)")
      instrLevel+=("$ip")
      ip=$(fmt '%.0f' "$ip")
    fi
    printf '  %-30s %11s  %8s us  %8s instructions per level\n' "depth $d" "$(ms "$t")" \
      "$(fmt '%.2f' "$per")" "$ip"
  done
  # The goals are judged on instructions when they could be counted: CPU
  # time on a shared machine moves by more than the growth being judged.
  local what=time
  if [[ $counted == yes ]]; then
    what=instructions
    perMacro=("${instrMacro[@]}")
    perLevel=("${instrLevel[@]}")
  fi
  local macroSpread levelSpread
  macroSpread=$(spread "${perMacro[@]}")
  levelSpread=$(spread "${perLevel[@]}")
  result=$(spread_verdict "$macroSpread")
  printf '  %-30s %11s   goal <= 1.50 x   %s\n' "per macro ($what), max / min" "$macroSpread x" "$result"
  goal_row "G  $what per macro, 1k..100k (spread)" "$macroSpread x" "<= 1.5 x" "$result"
  result=$(spread_verdict "$levelSpread")
  printf '  %-30s %11s   goal <= 1.50 x   %s\n' "per level ($what), max / min" "$levelSpread x" "$result"
  goal_row "G  $what per level, 1..64 (spread)" "$levelSpread x" "<= 1.5 x" "$result"

  echo "  peak memory, templates of ${SIZES_MB[*]} MB ($MEMORY_RUNS runs each)"
  for n in "${SIZES_MB[@]}"; do
    printf '  %-30s %11s  max RSS %s KiB\n' "$n MB" "$(ms "$(field "$M" "size$n" cpu_median_us)")" \
      "$(field "$M" "size$n" maxrss_max_kib)"
  done
  local first=${SIZES_MB[0]} last=${SIZES_MB[-1]} growth
  growth=$(($(field "$M" "size$last" maxrss_max_kib) - $(field "$M" "size$first" maxrss_max_kib)))
  result=$(verdict "$growth" '<=' 2048)
  printf '  %-30s %11s   goal <= +2048 KiB   %s\n' "peak RSS ${last} MB - ${first} MB" "$growth KiB" "$result"
  goal_row "G  peak RSS, ${last} MB page - ${first} MB page" "$growth KiB" "<= 2048 KiB" "$result"
  echo
}
