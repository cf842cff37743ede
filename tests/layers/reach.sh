#!/usr/bin/env bash
# Checks that the screens' sources reach the journal's engines, its schema,
# its event log and printing's heavy headers only where a source includes
# a header of printing itself (the print dialog's glue): no header of the
# screens or of the service pulls one in, so that touching one rebuilds
# none of the other screens.
set -euo pipefail
cd "$(dirname "$0")/../../src"
heavy="journal/JournalEngine.h journal/SqliteEngine.h journal/PostgresEngine.h
journal/JournalSchema.h journal/EventLog.h print/PrintQueue.h print/DocumentPrinter.h
print/PaperDocument.h print/ReceiptPrinter.h"
fail=0
declare -A seen

includes() { sed -n 's/^#include "\([^"]*\)".*/\1/p' "$1"; }

# Every project header that `header` reaches, itself among them.
reach() {
    [ -e "$1" ] && [ -z "${seen[$1]:-}" ] || return 0
    seen[$1]=1
    local included
    for included in $(includes "$1"); do reach "$included"; done
}

for source in screens/*.cpp images/*.cpp; do
    seen=()
    for included in $(includes "$source"); do
        [[ "$included" == print/* ]] || reach "$included"
    done
    for header in $heavy; do
        if [ -n "${seen[$header]:-}" ]; then
            echo "FAIL: $source reaches $header through a header of the screens or the service" >&2
            fail=1
        fi
    done
done
[ "$fail" -eq 0 ] && echo "the screens reach the journal's engines and printing's heavy headers only where they include printing"
exit "$fail"
