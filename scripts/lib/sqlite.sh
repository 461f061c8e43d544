# shellcheck shell=bash
# The SQLite the programs are built with. Debian's libsqlite3 is one large
# object with every extension switched on; a request that updates a variable
# spends much of its time faulting in and initialising parts of it that the
# store never uses. The build compiles SQLite itself instead, from the source
# of the very Debian package that is installed (Debian's patches included),
# with only what the store needs (platform/CMakeLists.txt). Sourced by
# scripts/lib/packages.sh.

# tsq_sqlite_source DIR: leaves sqlite3.c and sqlite3.h in DIR, made from the
# source of the installed libsqlite3-dev's package, fetched with apt-get from
# the machine's own Debian archive (apt checks it against the signed index).
# Does nothing when DIR already holds them for that version. Returns non-zero
# when they cannot be made (no archive, no tclsh); the build then links the
# system's library.
tsq_sqlite_source() {
  local dir=$1 version work status=0
  version=$(dpkg-query -W -f='${source:Version}' libsqlite3-dev 2>/dev/null) || return 1
  [[ -n $version ]] || return 1
  if [[ -s $dir/sqlite3.c && -s $dir/sqlite3.h && $(cat "$dir/VERSION" 2>/dev/null) == "$version" ]]; then
    return 0
  fi
  command -v tclsh >/dev/null && command -v dpkg-source >/dev/null || return 1
  echo "Preparing SQLite $version from Debian's source ..." >&2
  work=$(mktemp -d "${TMPDIR:-/tmp}/tsq-sqlite.XXXXXX") || return 1
  _tsq_sqlite_make "$work" "$version" "$dir" || status=$?
  rm -rf "$work"
  return "$status"
}

# The machine's apt sources as source-package sources, in a private list:
# nothing of the system's apt state is touched.
_tsq_sqlite_apt_sources() {
  local parts=$1 file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$parts/$(basename "$file")"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    sed -nE 's/^deb([[:space:]])/deb-src\1/p' "$file"
  done >"$parts/binary-archives.list"
}

_tsq_sqlite_make() {
  local work=$1 version=$2 dir=$3 tree
  mkdir -p "$work/parts" "$work/lists/partial" "$work/src" || return 1
  _tsq_sqlite_apt_sources "$work/parts"
  local -a apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/parts"
                -o "Dir::State::Lists=$work/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
                -o APT::Sandbox::User=root)
  "${apt[@]}" update </dev/null >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; return 1; }
  # The installed version first; a newer one of the same archive if that
  # one has left it.
  (cd "$work/src" && { "${apt[@]}" source "sqlite3=$version" || "${apt[@]}" source sqlite3; }) \
    </dev/null >>"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; return 1; }
  tree=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'sqlite3-*' | head -n 1)
  [[ -n $tree && -f $tree/tool/mksqlite3c.tcl ]] || { echo "no SQLite source tree" >&2; return 1; }
  mkdir -p "$tree/bld"
  (cd "$tree/bld" && ../configure >/dev/null && make sqlite3.c >/dev/null) >"$work/make.log" 2>&1 ||
    { tail -n 20 "$work/make.log" >&2; return 1; }
  mkdir -p "$dir" || return 1
  cp "$tree/bld/sqlite3.c" "$tree/bld/sqlite3.h" "$dir/" || return 1
  printf '%s\n' "$version" >"$dir/VERSION"
}
