#!/usr/bin/env python3
"""Whole-process comparisons: Quorvex against the plain tools that do the same I/O.

Makes its own data in a temporary directory, runs each case several times
side by side with its baseline, and prints the medians, their ratio and the
peak memory of each. Usage: bench/compare.py [--quick] [--build DIR]
"""
import argparse
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def timed(command, cwd, env=None, stdin=None):
    """Seconds one run of `command` takes, output discarded."""
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, env=env, stdin=stdin or subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start


def peak_kib(command, cwd, env=None):
    """Peak resident memory of one run, from GNU time."""
    if not os.path.exists("/usr/bin/time"):
        return None
    result = subprocess.run(["/usr/bin/time", "-v"] + command, cwd=cwd, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, check=False)
    for line in result.stderr.splitlines():
        if "Maximum resident set size" in line:
            return int(line.split(":")[1])
    return None


def compare(name, ours, baseline, cwd, runs, env=None, prepare=None):
    """Runs both commands alternately and returns a result row."""
    ours_times, base_times = [], []
    for _ in range(runs):
        if prepare:
            prepare()
        ours_times.append(timed(ours, cwd, env))
        base_times.append(timed(baseline, cwd, env))
    if prepare:
        prepare()
    row = {
        "case": name,
        "ours": statistics.median(ours_times),
        "base": statistics.median(base_times),
        "ours_kib": peak_kib(ours, cwd, env),
        "base_kib": peak_kib(baseline, cwd, env),
    }
    row["ratio"] = row["ours"] / row["base"] if row["base"] > 0 else float("inf")
    return row


def ines_image(index):
    """A header-and-footer image: what the listing reads of any image."""
    header = b"NES\x1a" + bytes([index % 64 + 1, index % 9, (index % 16) << 4, 0]) + bytes(8)
    title = ("IMAGE %06d" % index).encode().ljust(128, b" ")
    return header + title


def make_listing_dir(base, count):
    directory = os.path.join(base, "listing-%d" % count)
    os.makedirs(directory)
    shutil.copy(DATA_FILE, directory)
    for i in range(count):
        with open(os.path.join(directory, "G%06d.NES" % i), "wb") as out:
            out.write(ines_image(i))
    return directory


def make_tree(base, directories, files):
    """A drive of `directories` directories holding `files` files, no match."""
    root = os.path.join(base, "drive")
    os.makedirs(root)
    made = [root]
    rng = random.Random(7)
    for i in range(directories - 1):
        parent = made[rng.randrange(len(made))] if len(made) > 10 else root
        path = os.path.join(parent, "d%05d" % i)
        os.mkdir(path)
        made.append(path)
    for i in range(files):
        open(os.path.join(made[i % len(made)], "f%06d.dat" % i), "wb").close()
    return root


def make_patch(base, target_size, records):
    """A 16 MiB target and a patch of plain and run-length records."""
    rng = random.Random(11)
    target = os.path.join(base, "TARGET.BIN")
    with open(target, "wb") as out:
        out.write(bytes(target_size))
    parts = [b"PATCH"]
    for i in range(records):
        offset = rng.randrange(target_size - 600)
        if offset == 0x454F46:
            offset += 1
        if i % 4 == 3:
            parts.append(struct.pack(">I", offset)[1:] + b"\x00\x00" +
                         struct.pack(">H", rng.randrange(1, 512)) + bytes([rng.randrange(256)]))
        else:
            size = rng.randrange(1, 64)
            parts.append(struct.pack(">I", offset)[1:] + struct.pack(">H", size) +
                         bytes(rng.randrange(256) for _ in range(size)))
    parts.append(b"EOF")
    patch = os.path.join(base, "FIX.IPS")
    with open(patch, "wb") as out:
        out.write(b"".join(parts))
    return target, patch


def in_terminal(command, cwd, env_extra):
    """The same command run in a real terminal (tmux, 80 x 25); seconds."""
    if shutil.which("tmux") is None:
        return None
    socket = os.path.join(cwd, "bench.sock")
    stamp = os.path.join(cwd, "bench.time")
    env = " ".join("%s=%s" % (k, v) for k, v in env_extra.items())
    script = ("start=$(date +%%s.%%N); env %s %s >/dev/tty 2>&1 </dev/null; end=$(date +%%s.%%N); "
              "echo \"$start $end\" > %s; sleep 30" % (env, " ".join(command), stamp))
    subprocess.run(["tmux", "-S", socket, "-f", "/dev/null", "new-session", "-d", "-x", "80",
                    "-y", "25", "bash", "-c", script], check=True)
    try:
        deadline = time.time() + 600
        while time.time() < deadline and not os.path.exists(stamp):
            time.sleep(0.05)
        time.sleep(0.05)
        with open(stamp) as f:
            start, end = map(float, f.read().split())
        return end - start
    finally:
        subprocess.run(["tmux", "-S", socket, "kill-server"], check=False)
        for path in (socket, stamp):
            if os.path.exists(path):
                os.remove(path)


def main():
    global DATA_FILE
    parser = argparse.ArgumentParser()
    parser.add_argument("--quick", action="store_true", help="smaller data, fewer runs")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    args = parser.parse_args()
    quorvex = os.path.join(args.build, "quorvex")
    DATA_FILE = os.path.join(args.build, "Quorvex.dat")
    runs = 3 if args.quick else 5
    rows = []
    goals = []
    with tempfile.TemporaryDirectory(prefix="quorvex-bench-") as base:
        # Listing: the same reads as tail over the images' last 128 bytes.
        sizes = [1024, 8192] if args.quick else [1024, 8192, 65536]
        listing_rows = {}
        for count in sizes:
            directory = make_listing_dir(base, count)
            names = sorted(n for n in os.listdir(directory) if n.endswith(".NES"))
            row = compare("listing %d images" % count, [quorvex, "l"],
                          ["tail", "-q", "-c", "128"] + names, directory, runs)
            rows.append(row)
            listing_rows[count] = row
            goals.append(("listing %d: at most 1.5 x tail" % count, row["ratio"] <= 1.5))
        small, large = listing_rows[sizes[0]], listing_rows[sizes[-1]]
        if small["ours_kib"] and large["ours_kib"]:
            per_image = (large["ours_kib"] - small["ours_kib"]) * 1024 / (sizes[-1] - sizes[0])
            goals.append(("listing memory: %.0f bytes per image (at most 1024)" % per_image,
                          per_image <= 1024))

        # Executable search over a whole drive, piped and in a terminal.
        dirs, files = (2000, 20000) if args.quick else (20000, 200000)
        drive = make_tree(base, dirs, files)
        work = os.path.join(base, "search-work")
        os.makedirs(work)
        env = dict(os.environ, QUORVEX_DRIVE_C=drive)
        row = compare("search %d dirs, %d files (piped)" % (dirs, files),
                      [quorvex, "z", "NOTHING.NES"], ["find", drive, "-iname", "pkzip.exe"],
                      work, runs, env=env)
        rows.append(row)
        goals.append(("search piped: at most 1.5 x find", row["ratio"] <= 1.5))
        ours_t = [in_terminal([quorvex, "z", "NOTHING.NES"], work, {"QUORVEX_DRIVE_C": drive})
                  for _ in range(runs)]
        base_t = [in_terminal(["find", drive, "-iname", "pkzip.exe"], work, {}) for _ in range(runs)]
        if None not in ours_t and None not in base_t:
            row = {"case": "search (in a terminal)", "ours": statistics.median(ours_t),
                   "base": statistics.median(base_t), "ours_kib": None, "base_kib": None}
            row["ratio"] = row["ours"] / row["base"]
            rows.append(row)
            goals.append(("search in a terminal: at most 1.5 x find", row["ratio"] <= 1.5))

        # IPS apply on a 16 MiB target against a copy of the same target.
        target_size = 16 * 1024 * 1024
        target, patch = make_patch(base, target_size, 20000 if args.quick else 100000)
        copy = os.path.join(base, "COPY.BIN")
        shutil.copy(DATA_FILE, base)
        row = compare("IPS apply, 16 MiB target", [quorvex, "p", "TARGET.BIN", "FIX.IPS"],
                      ["cp", "TARGET.BIN", copy], base, runs)
        rows.append(row)
        goals.append(("IPS: at most 2 x cp", row["ratio"] <= 2.0))
        if row["ours_kib"]:
            limit = (target_size + os.path.getsize(patch)) / 1024 + 1024
            goals.append(("IPS memory: %d KiB (at most %d)" % (row["ours_kib"], limit),
                          row["ours_kib"] <= limit))

        # Start-up: the usage screen, piped.
        usage = os.path.join(base, "usage")
        os.makedirs(usage)
        shutil.copy(DATA_FILE, usage)
        row = compare("usage screen (start-up)", [quorvex], ["/bin/true"], usage, runs * 4)
        rows.append(row)
        goals.append(("start-up: at most 3 x /bin/true", row["ratio"] <= 3.0))

    print("Machine: %d cores; medians of %d runs" % (os.cpu_count(), runs))
    print("%-38s %10s %10s %7s %10s %10s" % ("case", "quorvex s", "baseline s", "ratio",
                                             "quorvex KiB", "base KiB"))
    for row in rows:
        print("%-38s %10.4f %10.4f %7.2f %10s %10s" % (
            row["case"], row["ours"], row["base"], row["ratio"],
            row["ours_kib"] or "-", row["base_kib"] or "-"))
    print()
    for text, ok in goals:
        print("%-4s %s" % ("ok" if ok else "MISS", text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
