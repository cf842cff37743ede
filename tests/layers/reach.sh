#!/usr/bin/env bash
# Checks that touching a header of the journal's engines, its schema, its
# event log, or of printing's documents and printers rebuilds none of the
# screens' sources, and that the print queue reaches only those that
# include a header of printing themselves (the print dialog's glue): no
# header of the screens or of the service pulls it in.
set -euo pipefail
cd "$(dirname "$0")/../../src"
never="journal/JournalEngine.h journal/SqliteEngine.h journal/PostgresEngine.h
journal/JournalSchema.h journal/EventLog.h print/DocumentPrinter.h print/PaperDocument.h
print/ReceiptPrinter.h"
glue_only="print/PrintQueue.h"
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

# "reached HEADER..." fails for each HEADER that `seen` holds, saying how.
reached() {
    local how=$1 header
    shift
    for header in "$@"; do
        if [ -n "${seen[$header]:-}" ]; then
            echo "FAIL: $source reaches $header$how" >&2
            fail=1
        fi
    done
}

for source in screens/*.cpp images/*.cpp; do
    seen=()
    for included in $(includes "$source"); do
        [[ "$included" == print/* ]] || reach "$included"
    done
    reached " through a header of the screens or the service" $glue_only
    for included in $(includes "$source"); do reach "$included"; done
    reached "" $never
done
[ "$fail" -eq 0 ] && echo "no screen reaches the journal's engines or printing's documents and printers; the print queue only where a screen includes printing itself"
exit "$fail"
