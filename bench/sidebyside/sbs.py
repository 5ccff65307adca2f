"""Side by side timing of two builds of the game: the base (a checkout built
apart, e.g. the main branch before a change) and the new one, run in turn
(base, new, base, new, ...) so both meet the same machine, with the ratio
new / base taken pair by pair. Used by the scripts beside it."""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import tempfile
import time

ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")


def arguments(description, extra=None):
    p = argparse.ArgumentParser(description=description)
    p.add_argument("--base", required=True, help="the base build's tollway executable")
    p.add_argument("--base-content", required=True, help="the base checkout's content folder")
    p.add_argument("--new", required=True, help="the new build's tollway executable")
    p.add_argument("--new-content", help="the new checkout's content folder (default: the one it was built with)")
    p.add_argument("--rounds", type=int, default=5, help="pairs of counted runs (one more pair warms up)")
    p.add_argument("--cpu", help="pin every run to this processor (taskset)")
    if extra:
        extra(p)
    return p.parse_args()


def builds(args):
    """(name, executable, content-dir options) for base and new."""
    new_content = ["--content-dir", args.new_content] if args.new_content else []
    return [("base", args.base, ["--content-dir", args.base_content]), ("new", args.new, new_content)]


def run(cmd, cpu=None, env=None, cwd=None):
    """Runs one command; returns (wall seconds, max RSS in MiB, stdout+stderr)."""
    if cpu is not None:
        cmd = ["taskset", "-c", str(cpu)] + cmd
    start = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env or ENV, cwd=cwd)
    out = p.stdout.read()
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - start
    p.stdout.close()
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"failed ({os.waitstatus_to_exitcode(status)}): {' '.join(cmd)}\n{out.decode()[-2000:]}")
    return wall, usage.ru_maxrss / 1024.0, out.decode(errors="replace")


def spread(values):
    return min(values), statistics.median(values), max(values)


def table(rows):
    """rows: (figure, base values, new values, goal text). Ratios pair by pair."""
    print(f"{'figure':<34}{'base med':>10}{'new med':>10}{'ratio min':>11}{'median':>9}{'max':>9}  goal")
    for name, base, new, goal in rows:
        ratios = [n / b for b, n in zip(base, new) if b > 0]
        lo, med, hi = spread(ratios)
        print(f"{name:<34}{statistics.median(base):>10.4g}{statistics.median(new):>10.4g}"
              f"{lo:>11.3f}{med:>9.3f}{hi:>9.3f}  {goal}")


def scratch():
    d = tempfile.mkdtemp(prefix="tollway-sbs-")
    return d


def fresh_copy(src, dst):
    shutil.rmtree(dst, ignore_errors=True)
    shutil.copytree(src, dst)
    return dst


STATS = re.compile(r"stats: \d+ frames in [\d.]+ s: [\d.]+ fps, frame ([\d.]+) ms \(.*Render ([\d.]+)\)")


def frame_ms(output):
    """The last --stats line: (whole frame ms, render ms)."""
    found = STATS.findall(output)
    if not found:
        raise SystemExit("no stats line in the output")
    frame, render = found[-1]
    return float(frame), float(render)
