#!/usr/bin/env bash
# Plays many seeded auto-player matches headless with GNU Parallel, on this machine or over SSH
# hosts, and tells how far the auto-player gets: a CSV with one row per seed, a summary table
# and an HTML report with plots.
#
#   scripts/bot-sweep.sh [-n SEEDS] [-f FIRST-SEED] [-j JOBS] [-o CSV] [-p HTML] [-w WAVE]
#                        [-x EXE] [-a AMBIENT-OFFSET] [-F FRAMES] [-H HOSTS-FILE] [-s SSH]
#                        [-r RETRIES] [-t TIER] [-e] [-D]
#
# Without -x the game is built in Release into build-sweep/. Match S uses seed S for the
# auto-player and S + AMBIENT-OFFSET (default 0) as VONTREL_AMBIENT_SEED, so any row plays
# again exactly: VONTREL_AMBIENT_SEED=S vontrel --bot --headless --seed S. A match still going
# after -F frames (default 108000, half an hour of play; the longest ordinary ones take some
# 35000) is cut there and kept with the result "running".
# -H takes a GNU Parallel --sshloginfile (one "JOBS/[user@]host" a line, ":" for this machine);
# the executable, the pictures and the fonts go to each host once, into its login folder, and
# are removed at the end. -s replaces ssh (as Parallel's --ssh). A seed that fails (a host gone,
# a crash) is played again elsewhere, up to -r times (default 3); a seed that failed every time
# gets a "failed" row and the sweep ends with status 1. -D plays the drawn `--fast` path
# instead of the headless one. -t plays danger tier TIER (default 0); -e takes every victory on
# into endless waves. -p names the report (default: the CSV's name with .html).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/release-build.sh"
source "$root/scripts/lib/usage.sh"
seeds=50 first=1 jobs=$(nproc) csv=bot-sweep.csv html="" wave=1 exe="" offset=0 cap=108000 hosts=""
ssh=ssh
retries=3 drawn="" tier=0 endless=0
while getopts "n:f:j:o:p:w:x:a:F:H:s:r:t:eDh" opt; do
    case $opt in
        n) seeds=$OPTARG ;;
        f) first=$OPTARG ;;
        j) jobs=$OPTARG ;;
        o) csv=$OPTARG ;;
        p) html=$OPTARG ;;
        w) wave=$OPTARG ;;
        x) exe=$OPTARG ;;
        a) offset=$OPTARG ;;
        F) cap=$OPTARG ;;
        H) hosts=$OPTARG ;;
        s) ssh=$OPTARG ;;
        r) retries=$OPTARG ;;
        D) drawn=--drawn ;;
        t) tier=$OPTARG ;;
        e) endless=1 ;;
        h) usage_of "$0"; exit 0 ;;
        *) usage_of "$0" >&2; exit 2 ;;
    esac
done
for n in "$seeds" "$first" "$jobs" "$wave" "$offset" "$cap" "$retries" "$tier"; do
    [[ $n =~ ^[0-9]+$ ]] || { echo "bot-sweep: not a whole number: $n" >&2; exit 2; }
done
[ "$seeds" -gt 0 ] && [ "$cap" -gt 0 ] || { echo "bot-sweep: -n and -F must be at least 1" >&2; exit 2; }
command -v parallel >/dev/null || { echo "bot-sweep: needs GNU Parallel (scripts/deps.sh)" >&2; exit 2; }
if [ -n "$hosts" ]; then
    [ -r "$hosts" ] || { echo "bot-sweep: cannot read hosts file $hosts" >&2; exit 2; }
    hosts=$(readlink -f "$hosts")  # Parallel runs from a folder of its own
fi
[ -n "$html" ] || html="${csv%.csv}.html"
[ -n "$exe" ] || exe=$(release_build "$root/build-sweep")
exe=$(readlink -f "$exe")
[ -x "$exe" ] || { echo "bot-sweep: no executable at $exe" >&2; exit 2; }
assets="$(dirname "$(dirname "$exe")")/assets"
[ -d "$assets" ] || assets="$root/assets"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
last=$((first + seeds - 1))
seq "$first" "$last" >"$work/seeds"

parallel_args=(--will-cite --retries "$retries" --arg-file "$work/seeds")
if [ -z "$hosts" ]; then
    job="bash $(printf %q "$root/scripts/lib/sweep-one.sh") $(printf %q "$exe") {} \$(({} + $offset)) $wave $cap $tier $endless $drawn"
    parallel_args+=(-j "$jobs")
else
    # One bundle for every host, named by its contents: what a host unpacks is what was sent.
    mkdir -p "$work/bundle/bin" "$work/bundle/assets"
    cp "$exe" "$work/bundle/bin/vontrel"
    cp -rL "$assets/images" "$assets/fonts" "$work/bundle/assets/"  # no sound device plays
    cp "$root/scripts/lib/sweep-one.sh" "$work/bundle/"
    tar -C "$work/bundle" --sort=name --mtime=@0 --owner=0 --group=0 -cf "$work/bundle.tar" .
    name=vontrel-sweep-$(sha1sum "$work/bundle.tar" | cut -c1-12)
    mv "$work/bundle.tar" "$work/$name.tar"
    # The first job on a host unpacks the bundle; jobs running beside it wait for the rename.
    unpack="[ -d $name ] || { t=\$(mktemp -d $name.XXXXXX) && tar -xf $name.tar -C \$t && { mv -T \$t $name 2>/dev/null || rm -rf \$t; }; }"
    job="$unpack; bash $name/sweep-one.sh $name/bin/vontrel {} \$(({} + $offset)) $wave $cap $tier $endless $drawn"
    parallel_args+=(--sshloginfile "$hosts" --ssh "$ssh" --basefile "$name.tar")
fi

# Rows are appended as matches end, from whichever host played them.
echo "seed,result,wave,kills,score,level,frames,wall_seconds,ambient,host" >"$csv"
start=$(date +%s.%N)
status=0
(cd "$work" && parallel "${parallel_args[@]}" "$job") >>"$csv" || status=$?
end=$(date +%s.%N)
if [ -n "$hosts" ]; then
    (cd "$work" && parallel --will-cite --nonall --sshloginfile "$hosts" \
        --ssh "$ssh" "rm -rf $name $name.tar $name.*") >/dev/null 2>&1 || true
fi

# One row per seed, in order: a seed played twice (its first host dropped after the row came
# back) keeps its first row; a seed no host finished is marked failed.
received=$(($(wc -l <"$csv") - 1))
awk -F, -v first="$first" -v last="$last" '
    NR == 1 { print; next }
    $1 ~ /^[0-9]+$/ && NF == 10 && !($1 in row) { row[$1] = $0 }
    END {
        for (s = first; s <= last; ++s) print (s in row) ? row[s] : s ",failed,,,,,,,,"
    }' "$csv" >"$work/rows.csv"
mv "$work/rows.csv" "$csv"
failed=$(awk -F, '$2 == "failed" { printf "%s ", $1 }' "$csv")
[ -z "$failed" ] || echo "bot-sweep: no host finished the seeds $failed(parallel status $status)" >&2

# The summary: outcomes, the wave reached, the score and the speed.
awk -F, -v received="$received" -v elapsed="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" '
    NR == 1 || $2 == "failed" { next }
    {
        n++; result[$2]++; waves[n] = $3; scores[n] = $5; frames += $7; wall += $8
        reached[$3]++; by_host[$10]++
    }
    function median(a, k,   i, j, t) {
        for (i = 2; i <= k; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
        return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
    }
    END {
        if (n == 0) { print "no match was played"; exit 1 }
        printf "%-22s %s\n", "matches", n
        printf "%-22s %d (%.0f %%)\n", "victories", result["victory"], 100 * result["victory"] / n
        printf "%-22s %d\n", "deaths", result["dead"]
        if (result["running"]) printf "%-22s %d (still going at the frame cap)\n", "cut short", result["running"]
        for (i = 1; i <= n; i++) w[i] = waves[i]
        m = median(w, n)
        printf "%-22s %s (lowest %s, highest %s, middle half %s to %s)\n", "wave reached, median", m, w[1], w[n], w[int((n + 3) / 4)], w[int((3 * n + 3) / 4)]
        printf "%-22s", "matches ending at wave"
        for (i = 1; i <= 10; i++) if (reached[i]) printf " %d:%d", i, reached[i]
        printf "\n"
        printf "%-22s %s\n", "score, median", median(scores, n)
        printf "%-22s %d rows received, %d kept;", "rows", received, n
        for (h in by_host) printf " %s played %d", h, by_host[h]
        printf "\n"
        printf "%-22s %.1f s, %.1f matches/min; %.1f s of one process per match, %.0f frames/s per process\n", "time", elapsed, 60 * n / elapsed, wall / n, frames / wall
    }' "$csv"
/usr/bin/python3 "$root/scripts/lib/balance.py" report "$csv" -o "$html"
echo "rows: $csv  report: $html"
[ -z "$failed" ]
