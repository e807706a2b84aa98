#!/usr/bin/env bash
# SQLite for the browser: the one-file amalgamation, made from Debian's source package with the
# machine's own tools (tclsh), then compiled with emcc as a static library.
#   sqlite-amalgamation.sh SOURCE_DIR BUILD_DIR PREFIX
set -euo pipefail
src=$1 build=$2 prefix=$3
mkdir -p "$build" "$prefix/lib" "$prefix/include"
cd "$build"
"$src/configure" --disable-tcl >/dev/null
make -j "$(nproc 2>/dev/null || echo 2)" sqlite3.c
# One thread in the browser; no loadable extensions.
emcc -O2 -DNDEBUG -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
  -c sqlite3.c -o sqlite3.o
emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
cp sqlite3.h sqlite3ext.h "$prefix/include/"
