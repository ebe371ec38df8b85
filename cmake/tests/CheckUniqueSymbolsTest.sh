#!/bin/sh
# CheckUniqueSymbolsTest.sh <CheckUniqueSymbols.sh> <c++ compiler>
#
# The duplicate-name check over a program's archives: a function or a variable defined in
# two archives refuses the link and names both places; names defined once, and inline
# functions every archive carries a merged copy of, pass.
set -eu

check=$1
cxx=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > inline.h <<'END'
inline int Merged(int x) { return x * 3; }
END
cat > one.cpp <<'END'
#include "inline.h"
int OnlyInOne() { return Merged(1); }
END
cat > two.cpp <<'END'
#include "inline.h"
int OnlyInTwo() { return Merged(2); }
END
cat > function.cpp <<'END'
int OnlyInOne() { return 4; }
END
cat > variable.cpp <<'END'
int tableSize = 16;
END
cat > variable2.cpp <<'END'
int tableSize = 32;
END
for name in one two function variable variable2; do
    "$cxx" -c "$name.cpp" -o "$name.o"
    ar rcs "lib$name.a" "$name.o"
done

failed=0
passes() { # <what> <archive>...
    what=$1
    shift
    if ! sh "$check" program "$@" 2> out.txt; then
        echo "refused, though $what:" >&2
        cat out.txt >&2
        failed=1
    fi
}
refuses() { # <what> <name> <archive> <archive>
    if sh "$check" program "$3" "$4" 2> out.txt; then
        echo "passed, though $1" >&2
        failed=1
    elif ! grep -q "$2" out.txt || ! grep -q "$3" out.txt || ! grep -q "$4" out.txt; then
        echo "the refusal of $1 does not name $2 in $3 and $4:" >&2
        cat out.txt >&2
        failed=1
    fi
}

passes "each name is defined once and the inline function is merged" libone.a libtwo.a libvariable.a
refuses "a function is defined in two archives" "OnlyInOne()" libone.a libfunction.a
refuses "a variable is defined in two archives" "tableSize" libvariable.a libvariable2.a
exit $failed
