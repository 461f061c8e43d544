# shellcheck shell=bash
# Counting of an end-to-end script's checks: pass NAME, fail NAME REASON, and
# finish, which prints the closing "N passed, N failed" line and exits 0 only
# when nothing failed.
passed=0
failed=0
pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }
finish() {
  echo "$passed passed, $failed failed"
  ((failed == 0))
  exit
}
