#!/usr/bin/env python3
"""Speed and memory of sjdump, measured side by side with peers.

Makes (and later removes) a test file of BENCH_MIB MiB (default 32) in
bench/work: lines of 0 to about 200 bytes, CR LF and LF line ends, ASCII and
Shift-JIS text. Then:

  1. through a pipe, with the producer pinned to CPU 0 and the reader
     (cat >/dev/null) to CPU 1: sjdump against the floor (cat of a file that
     holds exactly sjdump's output) and against xxd;
  2. CPU time (user + sys) of the producer alone, pinned to CPU 0, output to
     /dev/null: sjdump against xxd and against the reference build;
  3. a 1 KiB file, as at a console: CPU time and wall time of BENCH_SMALL_RUNS
     runs (default 200) against xxd's, and peak RSS against xxd's; and CPU
     time for a file with a Japanese name, which sjdump converts;
  4. the view (SJDUMP_VIEW=text), as `SJDUMP_VIEW=text sjdump f | less`
     gives it: the producer's CPU time into the pinned pipe, against the
     bytes run's;
  5. peak RSS of sjdump for a 1 KiB and a 1 GiB (sparse) input.

Rounds alternate A, B (BENCH_ROUNDS rounds, default 15, after one warm-up of
each); a ratio is the median of the per-round ratios, given with their
lowest and highest. The reference is an earlier build of sjdump to compare
with (BENCH_REFERENCE, default bench/work/reference/sjdump, which
bench/build_reference.sh makes); it is left out when missing.

Usage: bench/bench.py [path/to/sjdump]
"""

import os
import random
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.path.join(HERE, "work")
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "15"))
SIZE_MIB = int(os.environ.get("BENCH_MIB", "32"))
SMALL_RUNS = int(os.environ.get("BENCH_SMALL_RUNS", "200"))
REFERENCE = os.environ.get("BENCH_REFERENCE", os.path.join(WORK, "reference", "sjdump"))
PRODUCER_CPU, READER_CPU = 0, 1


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


def piped(argv):
    """Wall time of argv, pinned, through a pipe to a pinned reader."""
    words = " ".join(f"'{w}'" for w in argv)
    cmd = f"taskset -c {PRODUCER_CPU} {words} | taskset -c {READER_CPU} cat >/dev/null"
    start = time.perf_counter()
    subprocess.run(cmd, shell=True, check=True)
    return time.perf_counter() - start


def alone(argv, runs=1):
    """(CPU seconds, wall seconds) of runs of argv, output to /dev/null: the
    process's own figures, not a shell's. It runs where this script is
    pinned, on the producer's CPU."""
    cpu = 0
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        for _ in range(runs):
            p = subprocess.Popen(argv, stdout=null)
            _, status, usage = os.wait4(p.pid, 0)
            if os.waitstatus_to_exitcode(status) != 0:
                raise RuntimeError(f"{argv} failed")
            cpu += usage.ru_utime + usage.ru_stime
    return cpu, time.perf_counter() - start


def piped_cpu(argv, view=None):
    """CPU seconds (user + sys) of argv alone, on the producer's CPU, writing
    into a pipe that a pinned cat reads; SJDUMP_VIEW set to view, or unset."""
    env = {k: v for k, v in os.environ.items() if k != "SJDUMP_VIEW"}
    if view is not None:
        env["SJDUMP_VIEW"] = view
    reader = subprocess.Popen(["taskset", "-c", str(READER_CPU), "cat"], stdin=subprocess.PIPE,
                              stdout=subprocess.DEVNULL)
    p = subprocess.Popen(argv, stdout=reader.stdin, env=env)
    reader.stdin.close()
    _, status, usage = os.wait4(p.pid, 0)
    reader.wait()
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{argv} failed")
    return usage.ru_utime + usage.ru_stime


def peak_rss_kib(argv):
    """Peak RSS of argv alone, from /usr/bin/time: a child of this script
    would count the script's own memory, which it shares until exec."""
    report = os.path.join(WORK, "time.txt")
    with open(os.devnull, "wb") as null:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + argv, stdout=null, check=True)
    with open(report) as f:
        rss = int(f.read().split()[-1])
    os.remove(report)
    return rss


def compare(title, name_a, measure_a, name_b, measure_b, unit="ms", scale=1000):
    """Alternates a and b; prints the medians and the median ratio."""
    measure_a()
    measure_b()  # warm-up: page cache, binaries
    a_values, b_values, ratios = [], [], []
    for _ in range(ROUNDS):
        a = measure_a()
        b = measure_b()
        a_values.append(a)
        b_values.append(b)
        ratios.append(a / b)
    ratio = statistics.median(ratios)
    print(f"{title}")
    print(f"  {name_a:>24}: median {statistics.median(a_values) * scale:9.2f} {unit}")
    print(f"  {name_b:>24}: median {statistics.median(b_values) * scale:9.2f} {unit}")
    print(f"  {'ratio':>24}: median {ratio:9.3f}  (rounds {min(ratios):.3f} to "
          f"{max(ratios):.3f}, {ROUNDS} rounds)")
    return ratio


def main():
    os.sched_setaffinity(0, {PRODUCER_CPU})
    sjdump = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/default/sjdump")
    os.makedirs(WORK, exist_ok=True)
    text = os.path.join(WORK, "text.txt")
    floor = os.path.join(WORK, "sjdump-output.txt")
    small = os.path.join(WORK, "small.txt")
    small_ja = os.path.join(WORK, "小さい日本語のファイル.txt")  # a name to convert
    sparse = os.path.join(WORK, "sparse-1g.bin")
    try:
        make_text(text, SIZE_MIB << 20)
        make_text(small, 1024)
        make_text(small_ja, 1024)
        with open(sparse, "wb") as f:
            f.truncate(1 << 30)
        subprocess.run(f"'{sjdump}' '{text}' > '{floor}'", shell=True, check=True)
        print(f"input {os.path.getsize(text) >> 20} MiB, output {os.path.getsize(floor) >> 20} MiB;"
              f" producer on CPU {PRODUCER_CPU}, reader on CPU {READER_CPU}")

        print("\n== large file through the pinned pipe (wall time)")
        compare("sjdump against the floor (target <= 1.10)",
                "sjdump", lambda: piped([sjdump, text]),
                "cat (floor)", lambda: piped(["cat", floor]))
        compare("sjdump against xxd (target <= 0.16)",
                "sjdump", lambda: piped([sjdump, text]),
                "xxd", lambda: piped(["xxd", text]))

        print("\n== large file, CPU time of the producer alone (user + sys)")
        compare("sjdump against xxd",
                "sjdump", lambda: alone([sjdump, text])[0],
                "xxd", lambda: alone(["xxd", text])[0])
        if os.path.exists(REFERENCE):
            compare(f"sjdump against the reference {REFERENCE} (target <= 0.75)",
                    "sjdump", lambda: alone([sjdump, text])[0],
                    "reference", lambda: alone([REFERENCE, text])[0])
        else:
            print(f"(no reference at {REFERENCE}: bench/build_reference.sh makes one)")

        print("\n== the view (SJDUMP_VIEW=text) into the pinned pipe, CPU time of the producer")
        compare("the view against the bytes (target <= 2.0)",
                "view", lambda: piped_cpu([sjdump, text], "text"),
                "bytes", lambda: piped_cpu([sjdump, text]))

        print(f"\n== 1 KiB file, {SMALL_RUNS} runs a round")
        compare("CPU time against xxd (target <= 1.0)",
                "sjdump", lambda: alone([sjdump, small], SMALL_RUNS)[0],
                "xxd", lambda: alone(["xxd", small], SMALL_RUNS)[0])
        compare("wall time against xxd",
                "sjdump", lambda: alone([sjdump, small], SMALL_RUNS)[1],
                "xxd", lambda: alone(["xxd", small], SMALL_RUNS)[1])
        compare("CPU time, the file named in Japanese, against xxd",
                "sjdump", lambda: alone([sjdump, small_ja], SMALL_RUNS)[0],
                "xxd", lambda: alone(["xxd", small_ja], SMALL_RUNS)[0])

        print("\n== peak RSS (target: <= xxd's on 1 KiB; <= 4096 KiB, the same for 1 GiB)")
        for name, argv in (("sjdump, 1 KiB", [sjdump, small]),
                           ("xxd, 1 KiB", ["xxd", small]),
                           ("sjdump, 1 KiB, Japanese name", [sjdump, small_ja]),
                           ("sjdump, 1 GiB sparse", [sjdump, sparse])):
            print(f"  {name:>24}: {peak_rss_kib(argv)} KiB")
    finally:
        for path in (text, floor, small, small_ja, sparse):
            if os.path.exists(path):
                os.remove(path)


if __name__ == "__main__":
    main()
