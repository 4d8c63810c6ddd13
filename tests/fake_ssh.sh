#!/usr/bin/env bash
# An ssh stand-in for testing remote sweeps on this machine: each host is a folder of its own
# under FAKE_SSH_ROOT, where the command runs as it would in the host's login folder. A host
# named down* refuses every connection; one named drop<N>* serves N connections, then refuses;
# one named lossy* runs every command and then reports a lost connection, as if it dropped
# just after the output came back.
#
#   fake_ssh.sh [ssh options] HOST [--] COMMAND...
set -uo pipefail
while [ $# -gt 0 ]; do
    case $1 in
        -l | -p | -o | -S | -i | -F | -J) shift 2 ;;
        --) shift; break ;;
        -*) shift ;;
        *) break ;;
    esac
done
host=$1
shift
[ "${1:-}" = -- ] && shift
refuse() {
    echo "ssh: connect to host $host port 22: Connection refused" >&2
    exit 255
}
case $host in
    down*) refuse ;;
    drop*)
        limit=${host#drop}
        limit=${limit%%[!0-9]*}
        count=$(flock "$FAKE_SSH_ROOT/.count-$host" bash -c \
            'f=$1; n=$(( $(cat "$f" 2>/dev/null || echo 0) + 1 )); echo $n >"$f"; echo $n' _ \
            "$FAKE_SSH_ROOT/.count-$host")
        [ "$count" -le "$limit" ] || refuse
        ;;
esac
mkdir -p "$FAKE_SSH_ROOT/$host"
cd "$FAKE_SSH_ROOT/$host" || exit 255
# What sshd sets for a login: Parallel's remote side runs its jobs through $SHELL.
export HOME=$PWD SHELL=/bin/bash
case $host in
    lossy*) bash -c "$*"; exit 255 ;;
    *) exec bash -c "$*" ;;
esac
