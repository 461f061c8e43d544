# shellcheck shell=bash
# Debian packages the project needs, and a function that installs the ones
# that are missing. Sourced by scripts/test and scripts/demo.
#
# Each entry is PACKAGE or PACKAGE:COMMAND. An entry with a command counts as
# present when that command is found (it may come from elsewhere than the
# package); one without counts as present when dpkg has the package installed.
# Add new needs here, e.g. "unixodbc-dev".
TSQ_PACKAGES=(
  cmake:cmake
  ninja-build:ninja
  g++:g++
  lld:ld.lld
  libsqlite3-dev
  tcl:tclsh
  dpkg-dev:dpkg-source
  libcrypt-dev
  unixodbc-dev
  libgtest-dev
  libbenchmark-dev
  lighttpd:lighttpd
  curl:curl
  cmark:cmark
  libwxgtk3.2-dev
  unixodbc-dev
)

# The demo's catalogue: the ODBC driver manager, the SQLite driver, and the
# sqlite3 program that makes the catalogue file.
TSQ_DEMO_PACKAGES=(
  unixodbc
  libsqliteodbc
  sqlite3:sqlite3
)

# Only the tests need these: a real browser for the pages; the web servers
# the deployment guide's snippets are tried in; the ODBC driver manager with
# the SQLite and PostgreSQL drivers, and a PostgreSQL server that the
# database tests start themselves; a virtual X server, a font and a screen
# grabber for tsqadmin's test; a real fax server for the fax app; clang with
# its sanitizer and libFuzzer runtimes for the sanitizer build and the fuzzers.
TSQ_TEST_PACKAGES=(
  chromium:chromium
  clang:clang++
  libclang-rt-14-dev
  nginx:nginx
  fcgiwrap:fcgiwrap
  apache2:apache2
  unixodbc
  libsqliteodbc
  odbc-postgresql
  postgresql
  sqlite3:sqlite3
  xvfb:Xvfb
  xauth:xauth
  fonts-dejavu-core
  imagemagick:import
  hylafax-server:hfaxd
)

# Only bench/run needs these (what the engine is measured against).
TSQ_BENCH_PACKAGES=(
  php-cgi:php-cgi
  valgrind:valgrind
)

# shellcheck source=scripts/lib/sqlite.sh
source "$(dirname "${BASH_SOURCE[0]}")/sqlite.sh"

# True when the entry's command is found, or its package is installed.
tsq_package_present() {
  local entry=$1 package=${1%%:*} command=
  [[ $entry == *:* ]] && command=${entry#*:}
  if [[ -n $command ]]; then
    # lighttpd and other daemons live in sbin, which a non-root PATH may lack.
    command -v "$command" >/dev/null 2>&1 && return 0
    [[ -x /usr/sbin/$command || -x /sbin/$command ]] && return 0
  fi
  [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) == "install ok installed" ]]
}

# Installs the missing entries of TSQ_PACKAGES, and of the lists named as
# arguments (e.g. TSQ_TEST_PACKAGES), with apt-get, without asking anything
# (it must work with no standard input). Does nothing when all are present.
# Fails when something is missing and apt-get cannot be run.
tsq_install_missing() {
  local entry list missing=() wanted=("${TSQ_PACKAGES[@]}")
  for list in "$@"; do
    local -n extra=$list
    wanted+=("${extra[@]}")
  done
  for entry in "${wanted[@]}"; do
    tsq_package_present "$entry" || missing+=("${entry%%:*}")
  done
  ((${#missing[@]} == 0)) && return 0

  echo "Installing missing packages: ${missing[*]}" >&2
  local -a sudo=()
  if ((EUID != 0)); then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo -n)
    else
      echo "error: not root and no sudo; install these first: ${missing[*]}" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  # Another install running on the machine holds dpkg's lock: wait for it.
  local -a lock=(-o DPkg::Lock::Timeout=900)
  "${sudo[@]}" apt-get "${lock[@]}" update -q </dev/null || return 1
  # The tests start their own servers on free ports. Services the packages
  # would start (nginx and Apache both on port 80, where the second fails
  # and breaks the installation) are held back with the standard
  # policy-rc.d, only while installing and only when none is in place.
  local policy=/usr/sbin/policy-rc.d placed=0 status=0
  if [[ ! -e $policy ]]; then
    printf '#!/bin/sh\n# Placed by scripts/lib/packages.sh while installing.\nexit 101\n' |
      "${sudo[@]}" tee "$policy" >/dev/null && "${sudo[@]}" chmod 0755 "$policy" && placed=1
  fi
  "${sudo[@]}" apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}" </dev/null ||
    status=$?
  ((placed)) && "${sudo[@]}" rm -f "$policy"
  return "$status"
}

# Configures and builds the project into build/ (the caller is at the root):
# everything, or only the targets named as arguments. SQLite is compiled
# from Debian's source when that can be had (scripts/lib/sqlite.sh), else
# the system's library is linked.
tsq_build() {
  local -a sqlite=(-DTSQ_SQLITE_SOURCE_DIR=)
  if tsq_sqlite_source build/sqlite; then
    sqlite=(-DTSQ_SQLITE_SOURCE_DIR="$PWD/build/sqlite")
  else
    echo "warning: SQLite's source could not be prepared; linking the system's library" >&2
  fi
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${sqlite[@]}" || return 1
  if (($# > 0)); then
    cmake --build build --target "$@"
  else
    cmake --build build
  fi
}

# Configures and builds the sanitizer tree build-asan/ with clang: the whole
# project and its tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the libFuzzer targets.
tsq_build_sanitized() {
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTSQ_SANITIZE=ON -DTSQ_LIBFUZZER=ON -DTSQ_BUILD_BENCH=OFF || return 1
  cmake --build build-asan
}
