#!/usr/bin/env bash
# The layer check on a small tree of its own: silent on a tree whose
# includes all point the right way, and failing, with the include named, on
# each kind of fault added to it alone. Prints what failed; exits 0 when
# every case holds.
set -uo pipefail
check="$(cd "$(dirname "$0")/.." && pwd)/check_layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two layers, low/ before high/, and mid/ between them with two folders of
# its own side by side.
make_tree() {
  local root=$1
  mkdir -p "$root"/{low/tests,low/inner,mid/a,mid/b,high/tests}
  cat >"$root/README.md" <<'EOF'
| folder | what it holds |
|---|---|
| `low/` | the bottom layer |
| `mid/` | the middle layer |
| `high/` | the top layer |
EOF
  printf '#pragma once\n' >"$root/low/low.h"
  printf '#pragma once\n' >"$root/low/inner/inner.h"
  printf '#include "low/low.h"\n#include "low/inner/inner.h"\n' >"$root/low/low.cpp"
  printf '#pragma once\n' >"$root/low/tests/fake_low.h"
  # A relative include of a file beside it, and one of its own folder.
  printf '#include "fake_low.h"\n#include "../low.h"\n' >"$root/low/tests/low_test.cpp"
  printf '#pragma once\n#include "low/low.h"\n' >"$root/mid/a/a.h"
  printf '#pragma once\n#include "mid/a/a.h"\n' >"$root/mid/b/b.h"
  printf '#pragma once\n#include "mid/b/b.h"\n' >"$root/high/high.h"
  printf '#pragma once\n' >"$root/high/tests/fake_high.h"
  printf '#include "fake_high.h"\n#include "high/high.h"\n' >"$root/high/tests/high_test.cpp"
}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

make_tree "$work/clean"
if ! out=$(bash "$check" "$work/clean" 2>&1) || [ -n "$out" ]; then
  fail "a tree without a fault is not passed silently: $out"
fi

# Each case: a name, the file given one more include, that include, and a
# piece of the line the check must print.
cases=(
  "upward include|low/low.cpp|high/high.h|low/low.cpp includes high/high.h, of high/, a layer listed after low/"
  "sibling circle|mid/a/a.h|mid/b/b.h|the folders go round in a circle"
  "relative include upward|low/tests/low_test.cpp|../../high/tests/fake_high.h|low/tests/low_test.cpp includes high/tests/fake_high.h, of high/"
  "relative include of the folder above|low/inner/inner.h|../low.h|low/inner/inner.h includes low/low.h, of low/, a folder above its own"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name file include expected <<<"$entry"
  tree="$work/${name// /_}"
  make_tree "$tree"
  printf '#include "%s"\n' "$include" >>"$tree/$file"
  if out=$(bash "$check" "$tree" 2>&1); then
    fail "$name: the check passed: $out"
  elif [[ "$out" != *"$expected"* ]]; then
    fail "$name: the check said \"$out\", not \"$expected\""
  fi
done

# A name that is a file beside the includer is that file, not the one of
# the same name from the root: low/tests/high/high.h is not high/high.h.
tree="$work/beside_first"
make_tree "$tree"
mkdir -p "$tree/low/tests/high"
printf '#pragma once\n' >"$tree/low/tests/high/high.h"
printf '#include "high/high.h"\n' >>"$tree/low/tests/low_test.cpp"
if ! out=$(bash "$check" "$tree" 2>&1) || [ -n "$out" ]; then
  fail "an include beside the includer is read from the root: $out"
fi

[ "$failures" -eq 0 ] && echo "check_layers: every case holds"
exit $((failures > 0))
