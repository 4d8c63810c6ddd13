#!/usr/bin/env bash
# A sweep over SSH hosts, on this machine: tests/fake_ssh.sh stands in for ssh and runs each
# host in a folder of its own, so the game really travels to the hosts as a bundle and the rows
# really come back over the connection. One host refuses every connection, one drops out after
# a few, one loses every connection just as its job ends; the CSV must still hold every seed
# once, with the same rows as the matches played here, and the reachable hosts' folders must end
# empty.
# Then a sweep on this machine alone with a frame cap that cuts every match, and one whose only
# host is down, which must name every seed as failed and end with status 1.
#
#   tests/sweep_check.sh EXE
set -euo pipefail
exe=$1
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export FAKE_SSH_ROOT=$work/hosts SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
mkdir -p "$FAKE_SSH_ROOT"
fail() {
    echo "FAIL: $*"
    exit 1
}
seeds=8
printf '2/alpha\n1/down1\n1/drop5\n1/lossy\n' >"$work/hosts.txt"
bash "$root/scripts/bot-sweep.sh" -n $seeds -f 3 -w 10 -a 5 -x "$exe" -r 4 -H "$work/hosts.txt" \
    -s "$root/tests/fake_ssh.sh" -o "$work/remote.csv" || fail "the remote sweep ended with status $?"

# Every seed once, finished, played by a host that stayed.
[ "$(head -1 "$work/remote.csv")" = "seed,result,wave,kills,score,level,frames,wall_seconds,ambient,host" ] ||
    fail "header: $(head -1 "$work/remote.csv")"
[ "$(tail -n +2 "$work/remote.csv" | cut -d, -f1 | tr '\n' ' ')" = "3 4 5 6 7 8 9 10 " ] ||
    fail "seeds: $(tail -n +2 "$work/remote.csv" | cut -d, -f1 | tr '\n' ' ')"
awk -F, 'NR > 1 && !($2 ~ /^(victory|dead)$/ && $9 == $1 + 5 && $10 ~ /^(alpha|drop5)$/) { bad = 1; print }
    END { exit bad }' "$work/remote.csv" || fail "rows above: unfinished, wrong ambient seed or wrong host"
# The hosts played what this machine plays.
for seed in 3 10; do
    here=$(VONTREL_AMBIENT_SEED=$((seed + 5)) "$exe" --bot --headless --seed $seed --wave 10 |
        awk '/^frames=/ { for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
             printf "%s,%s,%s,%s", v["result"], v["wave"], v["kills"], v["score"] }')
    there=$(awk -F, -v s=$seed '$1 == s { printf "%s,%s,%s,%s", $2, $3, $4, $5 }' "$work/remote.csv")
    [ "$here" = "$there" ] || fail "seed $seed: here $here, from the hosts $there"
done
for host in alpha lossy; do [ -d "$FAKE_SSH_ROOT/$host" ] || fail "nothing reached $host"; done
# Cleaned up wherever a connection still goes (a host that dropped out keeps its bundle).
left=$(find "$FAKE_SSH_ROOT/alpha" "$FAKE_SSH_ROOT/lossy" -mindepth 1 | head -5)
[ -z "$left" ] || fail "left on the hosts: $left"
grep -q '<svg' "${work}/remote.html" || fail "no report"
echo "ok   remote sweep: $seeds seeds, each once, from $(tail -n +2 "$work/remote.csv" | cut -d, -f10 | sort | uniq -c | tr -s ' \n' ' ')"

# This machine alone, every match cut at a frame cap below its length: kept, as still running.
bash "$root/scripts/bot-sweep.sh" -n 3 -w 9 -F 1500 -x "$exe" -j 2 -o "$work/local.csv" >"$work/local.out" ||
    fail "the local sweep ended with status $?"
[ "$(tail -n +2 "$work/local.csv" | cut -d, -f1,2,7,10 | tr '\n' ' ')" = "1,running,1500,: 2,running,1500,: 3,running,1500,: " ] ||
    fail "local rows: $(cat "$work/local.csv")"
grep -q "cut short *3 " "$work/local.out" || fail "the cut matches went untold: $(cat "$work/local.out")"
echo "ok   local sweep, cut at the frame cap"

# No host at all: every seed failed, named, and status 1.
printf '1/down2\n' >"$work/down.txt"
status=0
bash "$root/scripts/bot-sweep.sh" -n 2 -w 9 -x "$exe" -r 1 -H "$work/down.txt" \
    -s "$root/tests/fake_ssh.sh" -o "$work/down.csv" >"$work/down.out" 2>&1 || status=$?
[ $status -eq 1 ] || fail "a sweep with no host ended with status $status"
[ "$(tail -n +2 "$work/down.csv" | cut -d, -f1,2 | tr '\n' ' ')" = "1,failed 2,failed " ] ||
    fail "rows with no host: $(cat "$work/down.csv")"
grep -q "no host finished the seeds 1 2" "$work/down.out" || fail "the failed seeds went unnamed"
echo "ok   no host: both seeds marked failed, status 1"
