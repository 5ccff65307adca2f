#!/usr/bin/env python3
"""Compares the pixels of PNG files pairwise (8-bit RGB/RGBA, as the game
writes them): pngdiff.py A.png B.png [A2.png B2.png ...]. Prints the number of
differing pixels per pair; exit 1 when any pair differs."""
import struct
import sys
import zlib


def pixels(path):
    data = open(path, "rb").read()
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            bpp = {2: 3, 6: 4}[ctype]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, bpp, b"".join(rows)


bad = 0
args = sys.argv[1:]
for a, b in zip(args[::2], args[1::2]):
    wa, ha, pa, xa = pixels(a)
    wb, hb, pb, xb = pixels(b)
    if (wa, ha, pa) != (wb, hb, pb):
        print(f"{a} {b}: sizes differ")
        bad += 1
        continue
    diff = sum(1 for i in range(0, len(xa), pa) if xa[i:i + pa] != xb[i:i + pa])
    print(f"{a} {b}: {diff} of {wa * ha} pixels differ")
    bad += diff > 0
sys.exit(1 if bad else 0)
