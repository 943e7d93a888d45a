#!/bin/sh
# Usage: odr_link_selftest.sh <c++ compiler> "<compile flags>" "<link flags>"
# The link of the one-definition check (MV_ODR_CHECK), on small units of
# its own: a row type of one name with two layouts (as two dialogs once
# had, each with a vector of its rows) must fail the link and name the
# type; the same type in both units must pass.  CMake hands the flags over
# as lists: their ";" become blanks here.
set -u
cxx="$1"
compile="$(echo "$2" | tr ';' ' ')"
link="$(echo "$3" | tr ';' ' ')"
dir="$(mktemp -d)" || exit 1
trap 'rm -rf "$dir"' EXIT

unit() { # name, the fields of its row type
  printf '%s\n' '#include <string>' '#include <vector>' \
    "struct TBildListInfo { $2 };" \
    "int Rows$1() { std::vector<TBildListInfo> rows(3); return int(rows.size()); }" > "$dir/$1.cpp"
}

check() { # the result expected, then the fields of the two row types
  unit a "$2"
  unit b "$3"
  printf '%s\n' 'int Rowsa();' 'int Rowsb();' 'int main() { return Rowsa() + Rowsb() == 6 ? 0 : 1; }' > "$dir/main.cpp"
  for u in a b main; do
    # shellcheck disable=SC2086
    "$cxx" -std=c++20 $compile -c "$dir/$u.cpp" -o "$dir/$u.o" || { echo "cannot compile $u.cpp"; exit 1; }
  done
  # shellcheck disable=SC2086
  if "$cxx" $link "$dir/main.o" "$dir/a.o" "$dir/b.o" -o "$dir/program" > "$dir/log" 2>&1; then
    result=passes
  else
    result=fails
  fi
  if [ "$result" != "$1" ]; then
    echo "the link $result, but should have been one that $1:"
    cat "$dir/log"
    exit 1
  fi
  if [ "$1" = fails ] && ! grep -q "TBildListInfo.*One Definition Rule" "$dir/log"; then
    echo "the failed link does not name the type:"
    cat "$dir/log"
    exit 1
  fi
}

check fails "std::string Name; int Value;" "int Picture; double Scale;"
check passes "std::string Name; int Value;" "std::string Name; int Value;"
echo "one-definition link: two layouts of one type fail it, one layout passes"
