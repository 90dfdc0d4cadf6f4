#!/usr/bin/env python3
"""Peak memory of BPS and UPS patches whose target is large.

A patch is held in memory, and so is a view of its source; the result is made
piece by piece into the temporary beside the file. This script makes its own
patches in a temporary directory, runs `quorvex p` on each once under GNU
time and prints, per case, the peak resident memory, the source's size, what
the run said, and whether the peak stays under 64 MiB beyond the source.

Usage: bench/patch_memory.py [--build DIR] [--megabytes N]
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

from compare import bps_number as number  # the BPS/UPS number, seven bits a byte

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIMIT_KIB = 64 * 1024


def trailer(body, source_crc, target_crc):
    body += struct.pack("<II", source_crc, target_crc)
    return body + struct.pack("<I", zlib.crc32(body))


def repeated_crc(byte, count, crc=0):
    """The CRC32 of `count` bytes of value `byte`, after `crc`."""
    chunk = bytes([byte]) * (1 << 20)
    while count > 0:
        piece = chunk[:min(count, len(chunk))]
        crc = zlib.crc32(piece, crc)
        count -= len(piece)
    return crc


def bps_repeat(source, size):
    """A valid BPS patch: one TargetRead byte, then one TargetCopy that repeats
    it to `size` bytes (a patch of some 30 bytes for hundreds of MiB)."""
    body = b"BPS1" + number(len(source)) + number(size) + number(0)
    body += number(((1 - 1) << 2) | 1) + b"A"
    body += number(((size - 1 - 1) << 2) | 3) + number(0)
    return trailer(body, zlib.crc32(source), repeated_crc(0x41, size))


def ups_grow(source, size):
    """A valid UPS patch: the source, then zeros to `size` bytes, the last one
    changed to 0x41."""
    body = b"UPS1" + number(len(source)) + number(size)
    body += number(size - 1) + b"\x41\x00"
    zeros = size - len(source) - 1
    target_crc = zlib.crc32(b"\x41", crc_zeros(zlib.crc32(source), zeros))
    return trailer(body, zlib.crc32(source), target_crc)


def crc_zeros(crc, count):
    return repeated_crc(0, count, crc)


def ups_declaring(source, size, source_crc):
    """A UPS patch that declares a target of `size` bytes and no hunk."""
    body = b"UPS1" + number(len(source)) + number(size)
    return trailer(body, source_crc, 0)


def peak(command, cwd):
    result = subprocess.run(["/usr/bin/time", "-v"] + command, cwd=cwd, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    kib = None
    for line in result.stderr.decode("utf-8", "replace").splitlines():
        if "Maximum resident set size" in line:
            kib = int(line.split(":")[1])
    shown = [l.strip() for l in result.stdout.decode("cp437", "replace").splitlines() if l.strip()]
    return kib, result.returncode, shown


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--megabytes", type=int, default=400, help="the valid patches' result size")
    args = parser.parse_args()
    binary = os.path.join(args.build, "quorvex")
    data_file = os.path.join(args.build, "Quorvex.dat")
    if not os.path.exists("/usr/bin/time"):
        sys.exit("GNU time (/usr/bin/time) is needed for the peak memory")
    size = args.megabytes << 20
    gib = 1 << 30
    source = bytes(range(256)) * 160 + bytes(16)  # 40976 bytes
    cases = [
        ("UPS, 1 GiB target, not this source", ups_declaring(source, gib, 0x12345678), "refused"),
        ("UPS, 1 GiB + 1 target", ups_declaring(source, gib + 1, zlib.crc32(source)), "refused"),
        ("BPS, 1 GiB + 1 target", trailer(b"BPS1" + number(len(source)) + number(gib + 1) + number(0),
                                          zlib.crc32(source), 0), "refused"),
        ("BPS, %d MiB result of a 35-byte patch" % args.megabytes, bps_repeat(source, size), "patched"),
        ("UPS, %d MiB result" % args.megabytes, ups_grow(source, size), "patched"),
    ]
    base = tempfile.mkdtemp(prefix="quorvex-patch-memory-")
    try:
        print("%-40s %8s %10s %10s %6s  %s" % ("case", "patch", "source", "peak KiB", "<64MiB", "last line"))
        for name, patch, outcome in cases:
            work = os.path.join(base, "run")
            os.makedirs(work)
            shutil.copy(data_file, work)
            with open(os.path.join(work, "GAME.BIN"), "wb") as out:
                out.write(source)
            with open(os.path.join(work, "FIX.PAT"), "wb") as out:
                out.write(patch)
            kib, code, shown = peak([binary, "p", "GAME.BIN", "FIX.PAT"], work)
            result_size = os.path.getsize(os.path.join(work, "GAME.BIN"))
            holds = kib is not None and kib - len(source) // 1024 < LIMIT_KIB
            print("%-40s %8d %10d %10s %6s  %s (%s; file now %d bytes)" %
                  (name, len(patch), len(source), kib, "yes" if holds else "NO",
                   shown[-1] if shown else "", outcome, result_size))
            shutil.rmtree(work)
    finally:
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    main()
