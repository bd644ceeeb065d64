#!/usr/bin/env python3
"""Speed and memory of sjdump, measured side by side with peers.

Makes (and later removes) a test file of BENCH_MIB MiB (default 32) in
bench/work: mixed line lengths, CR LF and LF line ends, ASCII and Shift-JIS
text. Then, with every output piped to a reader that discards it:

  1. sjdump against xxd on that file;
  2. sjdump against cat of a file holding exactly sjdump's output for it
     (the cost of moving the output alone: the floor);
  3. peak RSS of sjdump for a 1 KiB and a 1 GiB input (sparse).

Runs alternate (A, B, A, B, ...) and each figure is the median of the
per-pair ratios, so that a slow moment of the machine hits both sides.
Usage: bench/bench.py [path/to/sjdump]
"""

import os
import random
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.path.join(HERE, "work")
PAIRS = int(os.environ.get("BENCH_PAIRS", "11"))
SIZE_MIB = int(os.environ.get("BENCH_MIB", "32"))


def make_text(path, size):
    rng = random.Random(932)
    ascii_words = ["the", "quick", "brown", "fox", "sjdump", "0123456789", "A", "line"]
    sjis_words = [w.encode("cp932") for w in ["日本語", "テキスト", "表示", "データ", "漢字かな", "ｶﾀｶﾅ"]]
    with open(path, "wb") as f:
        written = 0
        while written < size:
            parts = []
            for _ in range(rng.choice([0, 1, 2, 3, 5, 8, 13, 30])):
                if rng.random() < 0.4:
                    parts.append(rng.choice(sjis_words))
                else:
                    parts.append(rng.choice(ascii_words).encode())
            line = b" ".join(parts) + (b"\r\n" if rng.random() < 0.5 else b"\n")
            f.write(line)
            written += len(line)


def timed(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, shell=True, check=True)
    return time.perf_counter() - start


def paired(name_a, cmd_a, name_b, cmd_b):
    timed(cmd_a)
    timed(cmd_b)  # warm-up: page cache, binaries
    a_times, b_times, ratios = [], [], []
    for _ in range(PAIRS):
        a = timed(cmd_a)
        b = timed(cmd_b)
        a_times.append(a)
        b_times.append(b)
        ratios.append(a / b)
    print(f"  {name_a:>22}: median {statistics.median(a_times) * 1000:8.1f} ms")
    print(f"  {name_b:>22}: median {statistics.median(b_times) * 1000:8.1f} ms")
    print(f"  {'ratio':>22}: median {statistics.median(ratios):8.3f} over {PAIRS} pairs")
    return statistics.median(ratios)


def peak_rss_kib(sjdump, path):
    """Peak RSS of sjdump alone (not of the shell or the reader)."""
    report = os.path.join(WORK, "time.txt")
    subprocess.run(f"/usr/bin/time -v -o '{report}' '{sjdump}' '{path}' | cat >/dev/null",
                   shell=True, check=True)
    with open(report) as f:
        text = f.read()
    os.remove(report)
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1))


def main():
    sjdump = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/default/sjdump")
    os.makedirs(WORK, exist_ok=True)
    text = os.path.join(WORK, "text.txt")
    floor = os.path.join(WORK, "sjdump-output.txt")
    small = os.path.join(WORK, "small.txt")
    sparse = os.path.join(WORK, "sparse-1g.bin")
    try:
        make_text(text, SIZE_MIB << 20)
        subprocess.run(f"'{sjdump}' '{text}' > '{floor}'", shell=True, check=True)
        print(f"input {os.path.getsize(text) >> 20} MiB, output {os.path.getsize(floor) >> 20} MiB")

        print("sjdump against xxd (target: ratio <= 0.15)")
        paired("sjdump", f"'{sjdump}' '{text}' | cat >/dev/null",
               "xxd", f"xxd '{text}' | cat >/dev/null")
        print("the floor against xxd (how much of xxd's time the output alone takes)")
        paired("cat (floor)", f"cat '{floor}' | cat >/dev/null",
               "xxd", f"xxd '{text}' | cat >/dev/null")
        print("sjdump against cat of its own output (target: ratio <= 1.5)")
        paired("sjdump", f"'{sjdump}' '{text}' | cat >/dev/null",
               "cat (floor)", f"cat '{floor}' | cat >/dev/null")

        make_text(small, 1024)
        with open(sparse, "wb") as f:
            f.truncate(1 << 30)
        print("peak RSS of sjdump, whole process (target: <= 4096 KiB, same for both)")
        for name, path in (("1 KiB", small), ("1 GiB sparse", sparse)):
            print(f"  {name:>22}: {peak_rss_kib(sjdump, path)} KiB")
    finally:
        for path in (text, floor, small, sparse):
            if os.path.exists(path):
                os.remove(path)


if __name__ == "__main__":
    main()
