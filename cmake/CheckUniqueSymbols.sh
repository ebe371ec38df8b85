#!/bin/sh
# CheckUniqueSymbols.sh <program> <archive>...
#
# Fails when two object files of the archives a program links define the same global
# name. A linker takes a member out of a static archive only for a name still undefined,
# so of two libraries defining one function it silently keeps whichever it reaches
# first, and the other library's callers run the wrong code. This check looks at every
# member, linked or not, and refuses the link instead.
#
# Counted are the definitions the linker keeps one of: code, data, read-only data,
# zero-filled data, small data, common blocks and indirect functions. Weak definitions
# (inline functions, template instances, vtables) are meant to be merged and are left to
# the compiler, which sees two classes or inline functions of one name as soon as their
# headers meet in one translation unit.
set -eu

program=$1
shift

# nm -A prints "<archive>:<member>:<value> <type> <name>" for each defined global name.
duplicates=$(nm -A --defined-only --extern-only "$@" | awk '
    NF == 3 && $2 ~ /^[TDRBGSCi]$/ {
        where = $1
        sub(/:[0-9a-fA-F]*$/, "", where)
        if (($3 in first) && first[$3] != where)
            print $3 "\t" first[$3] "\t" where
        else if (!($3 in first))
            first[$3] = where
    }')

[ -z "$duplicates" ] && exit 0

echo "$program: a name is defined in more than one place of the libraries it links:" >&2
printf '%s\n' "$duplicates" | while IFS='	' read -r name one other; do
    echo "  $(echo "$name" | c++filt)" >&2
    echo "    in $one" >&2
    echo "    and $other" >&2
done
exit 1
