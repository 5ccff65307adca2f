#!/usr/bin/env python3
"""Writes a late-game save (six stations with ten lanes each, high upgrade
levels, tutorial done) into DATA_DIR/product.sav, for the frame and memory
figures. The game makes a fresh save first; this rewrites its JSON dump.
    late_save.py TOLLWAY DATA_DIR [--content-dir DIR]"""
import json
import os
import subprocess
import sys
import time

tollway, data, extra = sys.argv[1], sys.argv[2], sys.argv[3:]
os.makedirs(data, exist_ok=True)
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
save = os.path.join(data, "product.sav")
if not os.path.exists(save):
    subprocess.run([tollway, "--headless", "--fixed-dt", "--seconds", "1", "--data-dir", data] + extra,
                   env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
dump = json.loads(subprocess.run([tollway, "save", "dump", save], check=True,
                                 capture_output=True, text=True).stdout)
v = dump["value"]
# Quit just now: no offline earnings popup over the frames being timed.
v["lastApplicationQuitTime"] = int(time.time())
v["level"] = 40
v["coins"] = "1" + "0" * 30
v["pendingCoins"] = "0"
v["xp"] = "1000"
v["haveCompleteTutorial"] = True
v["haveCompleteMapScroll"] = True
v["GDPRConsent"] = True
v["unlockedFarms"] = list(range(6))
v["unlockedFarms#capacity"] = 8
v["selectedFarm"] = 5
for farm in v["Farms"][:6]:
    farm["unlockedLanes"] = list(range(10))
    farm["unlockedLanes#capacity"] = 16
    farm["upgrades"] = [12, 25, 15, 9, 25]
    farm["nextFarmShown"] = True
path = os.path.join(data, "late.json")
with open(path, "w") as f:
    json.dump(dump, f)
subprocess.run([tollway, "save", "write", path, save], check=True, stdout=subprocess.DEVNULL)
