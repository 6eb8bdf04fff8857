#!/usr/bin/env bash
# Runs a command with the system's resolver pointed at our own dnsmasq on
# 127.0.0.1, inside a private network and mount namespace, so that the real
# nslookup can be tested without any network:
#
#   unshare --net --mount bash with_private_dns.sh COMMAND [ARG...]
#
# or let the script enter the namespaces itself; where that is not permitted
# it says why and exits 77, the code CTest counts as skipped:
#
#   bash with_private_dns.sh --isolate COMMAND [ARG...]
#
# The zone: mx-ok.test has an MX record (mail.mx-ok.test, preference 10),
# a-only.test only an A record (127.0.0.5), and no other name under test.
# exists. Names outside test. are refused. The command sees
# QUILLON_PRIVATE_DNS=127.0.0.1 and exits with its own status.
set -uo pipefail

skip=77
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
script="$here/$(basename "${BASH_SOURCE[0]}")"
export PATH="$PATH:/usr/sbin:/sbin"

if [ "${1:-}" = --isolate ]; then
    shift
    for tool in unshare mount ip dnsmasq nslookup; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool is not installed (scripts/deps.sh installs it)"
            exit $skip
        fi
    done
    # Only root can make them (a user namespace would not do: dnsmasq needs
    # to set its groups, which is denied there).
    if ! refusal=$(unshare --net --mount true 2>&1); then
        echo "SKIPPED: no private network and mount namespace can be made here" \
            "(running as $(id -un); unshare says: ${refusal%%$'\n'*})"
        exit $skip
    fi
    QUILLON_DNS_OUTER_NET=$(readlink /proc/self/ns/net)
    QUILLON_DNS_OUTER_MNT=$(readlink /proc/self/ns/mnt)
    export QUILLON_DNS_OUTER_NET QUILLON_DNS_OUTER_MNT
    exec unshare --net --mount bash "$script" "$@"
fi

if [ $# -eq 0 ]; then
    echo "usage: unshare --net --mount bash $0 COMMAND [ARG...]" >&2
    exit 2
fi

# Never touch the machine's own resolver or port 53: go on only when both
# namespaces are shown to differ from those of whoever started us (known
# from --isolate, or read from our parent), and the network namespace is a
# fresh one, holding nothing but its loopback interface.
outer_net=${QUILLON_DNS_OUTER_NET:-$(readlink "/proc/$PPID/ns/net" 2>/dev/null)}
outer_mnt=${QUILLON_DNS_OUTER_MNT:-$(readlink "/proc/$PPID/ns/mnt" 2>/dev/null)}
unset QUILLON_DNS_OUTER_NET QUILLON_DNS_OUTER_MNT
if [ -z "$outer_net" ] || [ -z "$outer_mnt" ] ||
    [ "$(readlink /proc/self/ns/net)" = "$outer_net" ] ||
    [ "$(readlink /proc/self/ns/mnt)" = "$outer_mnt" ] ||
    [ "$(ip -o link show | grep -vc ': lo:')" != 0 ]; then
    echo "with_private_dns.sh: not inside a private network and mount namespace;" \
        "run it through unshare --net --mount, or with --isolate" >&2
    exit 2
fi

work=$(mktemp -d)
# dnsmasq runs as a daemon, a child of init: once it has exited it counts as
# gone, even while it waits for init to reap it.
stop_dnsmasq() {
    local pid state
    pid=$(cat "$work/dnsmasq.pid" 2>/dev/null) || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        state=$(cut -d ' ' -f 3 "/proc/$pid/stat" 2>/dev/null)
        [ -z "$state" ] || [ "$state" = Z ] && return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
}
trap 'stop_dnsmasq; rm -rf "$work"' EXIT

fail() {
    echo "with_private_dns.sh: $*" >&2
    [ -s "$work/dnsmasq.log" ] && sed 's/^/  dnsmasq: /' "$work/dnsmasq.log" >&2
    exit 1
}

ip link set lo up || fail "cannot bring up the loopback interface"
printf 'nameserver 127.0.0.1\noptions timeout:2 attempts:1\n' >"$work/resolv.conf"
mount --bind "$work/resolv.conf" /etc/resolv.conf || fail "cannot bind-mount /etc/resolv.conf"

# dnsmasq stays root, as the user it would switch to may not exist.
dnsmasq --no-resolv --no-hosts --listen-address=127.0.0.1 --bind-interfaces --port=53 \
    --local=/test/ --mx-host=mx-ok.test,mail.mx-ok.test,10 \
    --host-record=a-only.test,127.0.0.5 --user=root \
    --pid-file="$work/dnsmasq.pid" --log-facility="$work/dnsmasq.log" ||
    fail "dnsmasq did not start"

export QUILLON_PRIVATE_DNS=127.0.0.1
"$@"
status=$?
[ $status -eq 0 ] || [ ! -s "$work/dnsmasq.log" ] || sed 's/^/  dnsmasq: /' "$work/dnsmasq.log" >&2
exit $status
