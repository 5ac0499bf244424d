#!/usr/bin/env bash
# Lists every include of ours that points the wrong way through the README's
# layout table, which lists the layers bottom first: a file may include only
# files of its own layer or of a layer listed before it. Each source file
# belongs to the row whose folder (or file) is the longest prefix of its
# path, so a sub-folder with a row of its own is a layer of its own, and
# one without is a layer below its folder inside the same row: it may
# include its own files, its sub-folders' and the layers listed before the
# row, never a file of a folder above it. Folders of one row that lie side
# by side may include each other's files one way only: includes that go
# round in a circle, over any number of folders, are listed. A tests/
# folder counts as the folder it is in. An include is read as the compiler
# reads it: beside the including file first ("fake_port.h",
# "../x.h"), else from the root. Prints nothing and exits 0 when every
# include points the right way.
#
# Usage: check_layers.sh [ROOT]  (ROOT, the tree holding README.md, is
# this script's own tree when not given)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

rows=$(sed -n 's/^| `\([^`]*\)` |.*/\1/p' README.md)

sources=$(find . -path ./build -prune -o -path ./.git -prune -o \
       \( -name '*.cpp' -o -name '*.h' \) -print |
  sed 's|^\./||' |
  grep -Ev '^(fuzz|bench|build)/' || true)

printf '%s\n' "$sources" |
  { xargs grep -H '^#include "' || true; } |
  sed 's/:#include "\([^"]*\)".*/ \1/' |
  awk -v rows="$rows" '
    BEGIN {
      n = split(rows, r, "\n")
      for (i = 1; i <= n; i++) rank[r[i]] = i
    }
    # The first input is the list of our sources.
    FNR == NR { known[$0] = 1; next }
    # The path with its "." and ".." steps taken.
    function normal(path,   parts, kept, n, i, k, out) {
      n = split(path, parts, "/")
      k = 0
      for (i = 1; i <= n; i++) {
        if (parts[i] == "." || parts[i] == "") continue
        if (parts[i] == ".." && k > 0 && kept[k] != "..") { k--; continue }
        kept[++k] = parts[i]
      }
      out = ""
      for (i = 1; i <= k; i++) out = out (i > 1 ? "/" : "") kept[i]
      return out
    }
    # What an include names: the file beside the includer when there is
    # one, else the path from the root.
    function resolved(includer, name,   dir, beside) {
      dir = includer
      if (!sub(/\/[^\/]*$/, "", dir)) dir = "."
      beside = normal(dir "/" name)
      return (beside in known) ? beside : normal(name)
    }
    # The folder of a file, a tests/ folder counted as the folder it is in.
    function folder(path,   dir) {
      dir = path
      sub(/\/[^\/]*$/, "", dir)
      sub(/\/tests$/, "", dir)
      return dir
    }
    function layer(path,   best, key) {
      best = ""
      for (key in rank) {
        if (index(path, key) == 1 && length(key) > length(best)) best = key
      }
      return best
    }
    {
      $2 = resolved($1, $2)
      from = layer($1); to = layer($2)
      if (from == "" || to == "") next
      if (rank[to] > rank[from]) {
        printf "%s includes %s, of %s, a layer listed after %s\n", $1, $2, to, from
        bad++
      } else if (to == from && index(folder($1), folder($2) "/") == 1) {
        printf "%s includes %s, of %s/, a folder above its own\n", $1, $2, folder($2)
        bad++
      } else if (to == from && folder($1) != folder($2) && index(folder($2), folder($1) "/") != 1) {
        # Two folders of one row, neither inside the other: kept to see
        # whether their includes go round in a circle.
        a = folder($1); b = folder($2)
        if (!((a, b) in reach)) example[a, b] = $1 " includes " $2
        reach[a, b] = 1
        folders[a] = 1; folders[b] = 1
      }
    }
    END {
      # Every folder each one reaches through such includes, however many
      # steps away; a folder that reaches one that reaches it back is in a
      # circle, named by each include of the circle that starts at it.
      for (k in folders) for (i in folders) if ((i, k) in reach) for (j in folders)
        if ((k, j) in reach) reach[i, j] = 1
      for (pair in example) {
        split(pair, ends, SUBSEP)
        if ((ends[2], ends[1]) in reach) {
          printf "%s, while %s/ reaches %s/ back: the folders go round in a circle\n", example[pair], ends[2], ends[1]
          bad++
        }
      }
      exit bad > 0
    }
  ' <(printf '%s\n' "$sources") -
