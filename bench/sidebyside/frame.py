#!/usr/bin/env python3
"""Headless frames of the base and the new build side by side on a late-game
save (six stations of ten lanes, made by late_save.py), at 540x960 and
1080x1920: the mean frame time of --stats over 12 s of fixed frames, the
render phase alone, the largest resident memory at 540x960, and whether the
last frames are the same pixel for pixel (they must be).
    frame.py --base B --base-content C --new N [--rounds 5] [--cpu 9]
Goals: frame <= 0.6 ms at 540x960 and <= 2 ms at 1080x1920; max RSS at
540x960 <= 64 MB."""
import os
import subprocess
import sys

import sbs

args = sbs.arguments(__doc__, lambda p: p.add_argument("--seconds", default="12"))
here = os.path.dirname(os.path.abspath(__file__))
work = sbs.scratch()
save = os.path.join(work, "late")


def late_save():
    # Made again for every pair: the save's quit time is "just now".
    subprocess.run([sys.executable, os.path.join(here, "late_save.py"), args.base, save] +
                   ["--content-dir", args.base_content], check=True)


rows, identical = [], True
for size in ("540x960", "1080x1920"):
    frame = {"base": [], "new": []}
    render = {"base": [], "new": []}
    rss = {"base": [], "new": []}
    for r in range(args.rounds + 1):
        shots = []
        late_save()
        for name, exe, content in sbs.builds(args):
            data = sbs.fresh_copy(save, os.path.join(work, f"d-{name}"))
            shot = os.path.join(work, f"{name}-{size}.png")
            wall, mib, out = sbs.run([exe, "--headless", "--fixed-dt", "--seconds", args.seconds, "--stats", "--size",
                                      size, "--data-dir", data, "--screenshot", shot] + content, args.cpu)
            f, rd = sbs.frame_ms(out)
            shots.append(shot)
            if r > 0:
                frame[name].append(f)
                render[name].append(rd)
                rss[name].append(mib)
        same = subprocess.run([sys.executable, os.path.join(here, "pngdiff.py")] + shots).returncode == 0
        identical = identical and same
    goal = "<= 0.6 ms" if size == "540x960" else "<= 2 ms"
    rows.append((f"frame ms {size}", frame["base"], frame["new"], goal))
    rows.append((f"render ms {size}", render["base"], render["new"], ""))
    rows.append((f"max RSS MiB {size}", rss["base"], rss["new"], "<= 64 MB" if size == "540x960" else ""))
sbs.table(rows)
print("screenshots identical:", "yes" if identical else "NO")
raise SystemExit(0 if identical else 1)
