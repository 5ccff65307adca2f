#!/usr/bin/env python3
"""Start-up of the base and the new build side by side: the wall time of a
run that stops after its second frame, the first one of the main scene
(headless, and in a window when DISPLAY names an X server, e.g. Xvfb).

Warm figures: the files are in the page cache after the warm-up pair.

Cold figures (--cold): before every run, the files that run reads are
dropped from the page cache one by one with posix_fadvise(DONTNEED), since
the whole cache cannot be dropped on a shared machine. The list is taken once
per build from a warm run under strace (every file it opens: the executable,
each shared library, the libraries opened later such as Mesa's and FFmpeg's,
the content folder's files, the fonts, the X locale files, the picture cache)
plus the whole content folder. What this cannot evict, and so stays warm:
pages that another process maps (libc, libstdc++, libm and the other
libraries every running program shares; the X server's own files), dirty
pages not yet written back, the kernel's directory and inode caches, and the
X server's state (it keeps running between runs). The script checks each
round with mincore how much of the list is still resident and prints it, so
a cold figure says how cold it was.
    startup.py --base B --base-content C --new N [--rounds 10] [--cpu 9] [--cold]
Goals: warm <= 60 ms headless and <= 120 ms in a window; cold <= 200 ms."""
import ctypes
import ctypes.util
import mmap
import os
import shutil
import statistics
import subprocess

import sbs


def extra(p):
    p.add_argument("--cold", action="store_true", help="evict the files a run reads before every run")


args = sbs.arguments(__doc__, extra)
work = sbs.scratch()
modes = [("headless", ["--headless"])]
if os.environ.get("DISPLAY"):
    modes.append(("window", []))

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
libc.mincore.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_char_p]
libc.mmap.restype = ctypes.c_void_p
libc.mmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_long]
libc.munmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t]
PAGE = mmap.PAGESIZE


def resident(path):
    """(resident bytes, size) of a file in the page cache, by mincore."""
    try:
        size = os.path.getsize(path)
        fd = os.open(path, os.O_RDONLY)
    except OSError:
        return 0, 0
    try:
        if size == 0:
            return 0, 0
        p = libc.mmap(None, size, mmap.PROT_READ, mmap.MAP_SHARED, fd, 0)
        if p is None or p == ctypes.c_void_p(-1).value:
            return 0, size
        try:
            vec = ctypes.create_string_buffer((size + PAGE - 1) // PAGE)
            if libc.mincore(p, size, vec) != 0:
                return 0, size
        finally:
            libc.munmap(p, size)
        return sum(PAGE for b in vec.raw if b & 1), size
    finally:
        os.close(fd)


def evict(paths):
    for path in paths:
        try:
            fd = os.open(path, os.O_RDONLY)
        except OSError:
            continue
        try:
            os.fsync(fd)  # dirty pages cannot be dropped
        except OSError:
            pass
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        os.close(fd)


def files_read(exe, flags, content, data, env):
    """Every regular file a warm run opens, plus the content folder."""
    if not shutil.which("strace"):
        raise SystemExit("--cold needs strace to list the files a run opens")
    trace = os.path.join(work, "trace.txt")
    subprocess.run(["strace", "-f", "-qq", "-e", "trace=openat,open,execve", "-o", trace, exe] + flags +
                   ["--fixed-dt", "--frames", "2", "--data-dir", data] + content,
                   env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    found = {os.path.realpath(exe)}
    for line in open(trace, errors="replace"):
        if "ENOENT" in line or "= -1" in line or '"' not in line:
            continue
        path = line.split('"')[1]
        if not os.path.isabs(path):
            continue
        if os.path.isfile(path):
            found.add(os.path.realpath(path))
    # The run names its content folder in its log.
    log = open(os.path.join(data, "tollway.log"), errors="replace").read()
    folder = log.split("content folder '", 1)[1].split("'", 1)[0] if "content folder '" in log else None
    if not folder:
        raise SystemExit("the run's log names no content folder")
    for root, _, names in os.walk(folder):
        for n in names:
            found.add(os.path.realpath(os.path.join(root, n)))
    return sorted(found)


rows, notes = [], []
for mode, flags in modes:
    env = dict(sbs.ENV)
    if mode == "window":
        env.pop("SDL_VIDEODRIVER", None)
    times = {"base": [], "new": []}
    lists, left = {}, {"base": [], "new": []}
    for r in range(args.rounds + 1):
        for name, exe, content in sbs.builds(args):
            data = os.path.join(work, f"{mode}-{name}")
            os.makedirs(data, exist_ok=True)
            if args.cold:
                if name not in lists:
                    lists[name] = files_read(exe, flags, content, data, env)
                evict(lists[name])
                if r > 0:
                    left[name].append(sum(resident(p)[0] for p in lists[name]) / 2**20)
            wall, _, _ = sbs.run([exe] + flags + ["--fixed-dt", "--frames", "2", "--data-dir", data] + content,
                                 args.cpu, env=env)
            if r > 0:
                times[name].append(wall * 1000)
    kind = "cold" if args.cold else "warm"
    goal = "<= 200 ms" if args.cold else "<= 60 ms" if mode == "headless" else "<= 120 ms"
    rows.append((f"start-up ms {mode} {kind}", times["base"], times["new"], goal))
    if args.cold:
        for name in ("base", "new"):
            total = sum(resident(p)[1] for p in lists[name]) / 2**20
            notes.append(f"{mode} {name}: {len(lists[name])} files, {total:.1f} MiB; still resident after "
                         f"eviction (median) {statistics.median(left[name]):.1f} MiB")
sbs.table(rows)
for n in notes:
    print(n)
