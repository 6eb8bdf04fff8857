#!/usr/bin/env bash
# Runs bench_lookup's and bench_window's real-nslookup figures inside the
# private DNS of the tests (needs root for the namespaces; says so and skips
# otherwise):
#   bench/lookup_bench.sh [BUILD_DIR]      (default: build-bench)
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build-bench}" && pwd) || exit 1
for bench in bench_lookup bench_window; do
    bash "$top/tests/checking/with_private_dns.sh" --isolate "$build/bench/$bench" real
    status=$?
    if [ $status -eq 77 ]; then
        echo "real nslookup + dnsmasq: skipped (see above)"
        exit 0
    fi
    [ $status -eq 0 ] || exit $status
done
