#!/usr/bin/env python3
"""Start-up of the base and the new build side by side: the wall time of a
run that stops after its second frame, the first one of the main scene
(headless, and in a window when DISPLAY names an X server, e.g. Xvfb). Warm
figures: the files are in the page cache after the warm-up pair. A cold
figure needs the page cache dropped, which this script does not do on a
shared machine.
    startup.py --base B --base-content C --new N [--rounds 10] [--cpu 9]
Goals: warm <= 60 ms headless and <= 120 ms in a window."""
import os

import sbs

args = sbs.arguments(__doc__)
work = sbs.scratch()
modes = [("headless", ["--headless"])]
if os.environ.get("DISPLAY"):
    modes.append(("window", []))
rows = []
for mode, flags in modes:
    env = dict(sbs.ENV)
    if mode == "window":
        env.pop("SDL_VIDEODRIVER", None)
    times = {"base": [], "new": []}
    for r in range(args.rounds + 1):
        for name, exe, content in sbs.builds(args):
            data = os.path.join(work, f"{mode}-{name}")
            os.makedirs(data, exist_ok=True)
            wall, _, _ = sbs.run([exe] + flags + ["--fixed-dt", "--frames", "2", "--data-dir", data] + content,
                                 args.cpu, env=env)
            if r > 0:
                times[name].append(wall * 1000)
    rows.append((f"start-up ms {mode} warm", times["base"], times["new"],
                 "<= 60 ms" if mode == "headless" else "<= 120 ms"))
sbs.table(rows)
