#!/usr/bin/env python3
"""`tollway simulate` of the base and the new build side by side on one
processor: the wall time of each run, the ratio new / base, and whether the
two timelines are the same byte for byte (they must be).
    simulate.py --base B --base-content C --new N [--hours 24] [--cpu 9] [--rounds 3]
Goal: 24 hours of game time at the default frame rate in at most 8.6 s on
one core, about 0.21 of the base's 41 s."""
import filecmp
import os

import sbs

args = sbs.arguments(__doc__, lambda p: (p.add_argument("--hours", default="24"), p.add_argument("--seed", default="1")))
cpu = args.cpu or "9"
work = sbs.scratch()
times = {"base": [], "new": []}
rss = {"base": [], "new": []}
same = True
for r in range(args.rounds + 1):
    for name, exe, content in sbs.builds(args):
        out = os.path.join(work, f"{name}.csv")
        wall, mib, _ = sbs.run([exe, "simulate", "--hours", args.hours, "--seed", args.seed, "--out", out] + content, cpu)
        if r > 0:
            times[name].append(wall)
            rss[name].append(mib)
    same = same and filecmp.cmp(os.path.join(work, "base.csv"), os.path.join(work, "new.csv"), shallow=False)
sbs.table([(f"simulate --hours {args.hours} wall s", times["base"], times["new"], "<= 0.21 (8.6 s of 41 s)"),
           ("simulate max RSS MiB", rss["base"], rss["new"], "")])
print("timelines identical:", "yes" if same else "NO")
raise SystemExit(0 if same else 1)
