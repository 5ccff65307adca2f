#!/usr/bin/env bash
# Times the same work on the .NET (Mono) reference peer and in bench_peer, back
# to back for several rounds, and prints each figure's ratio (ours / peer)
# with its minimum, median and maximum over the rounds.
#   bench/compare_peer.sh [ROUNDS]        (default 3)
# Environment: BUILD_DIR (default build), PEER_DIR (default ../shared/peer
# beside the checkout), PEER_OUT (where the peer is built, default
# /tmp/tollway-peer).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-3}"
build="${BUILD_DIR:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
peer_dir="${PEER_DIR:-$root/../shared/peer}"
export PEER_OUT="${PEER_OUT:-/tmp/tollway-peer}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

[ -f "$peer_dir/build.sh" ] || { echo "no peer at $peer_dir (set PEER_DIR)" >&2; exit 2; }
echo "building the peer and bench_peer" >&2
# The first round's peer figures come from this run (it builds, then runs).
bash "$peer_dir/build.sh" --run > "$work/peer-1.jsonl"
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target bench_peer -j 8 >/dev/null

for ((r = 1; r <= rounds; r++)); do
    echo "round $r of $rounds" >&2
    [ "$r" -eq 1 ] || mono "$PEER_OUT/perf-peer.exe" > "$work/peer-$r.jsonl"
    "$build/bench/bench_peer" --benchmark_format=json > "$work/ours-$r.json" 2>/dev/null
done

python3 - "$work" "$rounds" <<'PY'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
goals = {"save_write_midgame": 0.05, "save_read_midgame": 0.05, "notation": 0.1, "farm_income_cached_running_totals": 0.1}
order, ratios, ours_ns, peer_ns = [], {}, {}, {}
for r in range(1, rounds + 1):
    peer = {}
    for line in open(f"{work}/peer-{r}.jsonl"):
        line = line.strip()
        if not line.startswith("{"):
            continue
        rec = json.loads(line)
        if "ns_per_op_median" in rec:
            peer[rec["name"]] = rec["ns_per_op_median"]
    for b in json.load(open(f"{work}/ours-{r}.json"))["benchmarks"]:
        name = b["name"].split("/")[0]
        # Our two readings of the cached income both stand against the peer's one.
        peer_name = "farm_income_cached" if name.startswith("farm_income_cached_") else name
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        ns = b["real_time"] * scale
        if peer_name not in peer:
            continue
        if name not in order:
            order.append(name)
        ratios.setdefault(name, []).append(ns / peer[peer_name])
        ours_ns.setdefault(name, []).append(ns)
        peer_ns.setdefault(name, []).append(peer[peer_name])
print(f"{'figure':<34}{'ours ns':>12}{'peer ns':>12}{'ratio min':>11}{'median':>9}{'max':>9}{'goal':>7}  met")
for name in order:
    rs = ratios[name]
    goal = goals.get(name)
    med = statistics.median(rs)
    met = "" if goal is None else ("yes" if med <= goal else "no")
    print(f"{name:<34}{statistics.median(ours_ns[name]):>12.1f}{statistics.median(peer_ns[name]):>12.1f}"
          f"{min(rs):>11.3f}{med:>9.3f}{max(rs):>9.3f}{'' if goal is None else f'{goal:.2f}':>7}  {met}")
print(f"({rounds} rounds; ratio = ours / peer per round, both as nanoseconds per operation)")
PY
