#!/usr/bin/env python3
"""How the view's encoding detection reads a corpus of Japanese text.

bench/detection.py [path/to/sjdump]

The corpus is made from Japanese text found on the machine (vim's Japanese
tutor, GnuPG's Japanese help: whichever is there), cut into pieces of 1 byte
to 100 KB and written in both encodings; half-width katakana alone, in pairs
and in records; and the same pieces with stray bytes put in. Each piece is
a file that the program reads with SJDUMP_VIEW=text; the encoding its file
line names is compared with the piece's own. A piece counts by the length of
its part beyond ASCII: below 8 bytes, or 8 and more.
"""
import os
import random
import subprocess
import sys
import tempfile

SOURCES = ["/usr/share/vim/vim90/tutor/tutor.ja.utf-8", "/usr/share/gnupg/help.ja.txt"]
KANA = [chr(c) for c in range(0xFF61, 0xFFA0)]  # the 63 half-width katakana


def japanese_text():
    text = ""
    for path in SOURCES:
        if os.path.exists(path):
            with open(path, encoding="utf-8", errors="ignore") as f:
                text += f.read()
    # Only what code page 932 has, so that each piece exists in both.
    return "".join(c for c in text if c.encode("cp932", errors="ignore").decode("cp932") == c)


def detected(sjdump, path):
    env = dict(os.environ, SJDUMP_VIEW="text", NO_COLOR="1")
    env.pop("SJDUMP_ENCODING", None)
    out = subprocess.run([sjdump, path], env=env, capture_output=True).stdout
    line = out.split(b"\r\n")[1].decode("utf-8", errors="replace")
    return "utf-8" if line.endswith("[UTF-8]") else "cp932"


def beyond_ascii(data):
    return sum(1 for b in data if b >= 0x80)


def stray(data, rng, count):
    data = bytearray(data)
    for _ in range(count):
        at = rng.randrange(len(data) + 1)
        data[at:at] = bytes([rng.choice([0x80, 0xA0, 0xFD, 0xFE, 0xFF, rng.randrange(0x80, 0x100)])])
    return bytes(data)


def main():
    sjdump = sys.argv[1] if len(sys.argv) > 1 else "build/default/sjdump"
    rng = random.Random(932)
    text = japanese_text()
    cases = []  # (category, bytes, encoding)
    for size in [1, 2, 3, 4, 6, 8, 12, 16, 24, 40, 100, 300, 1000, 10000, 100000]:
        for _ in range(40 if size < 1000 else 5):
            at = rng.randrange(max(1, len(text) - size))
            piece = text[at:at + size]
            cases.append(("text", piece.encode("utf-8")[:size * 3], "utf-8"))
            cases.append(("text", piece.encode("cp932"), "cp932"))
            for n in (1, 3):
                cases.append((f"text, {n} stray", stray(piece.encode("utf-8"), rng, n), "utf-8"))
                cases.append((f"text, {n} stray", stray(piece.encode("cp932"), rng, n), "cp932"))
    for k in KANA:
        for end in ("", "\r\n"):
            cases.append(("one half-width kana", (k + end).encode("cp932"), "cp932"))
    for a in KANA:
        for b in KANA:
            cases.append(("two half-width kana", (a + b).encode("cp932"), "cp932"))
    for _ in range(400):
        words = ["".join(rng.choice(KANA) for _ in range(rng.randrange(1, 9)))
                 for _ in range(rng.randrange(1, 5))]
        record = f"{rng.randrange(10000):04d}," + ",".join(words) + "\r\n"
        cases.append(("half-width kana records", record.encode("cp932"), "cp932"))
        cases.append(("half-width kana records (UTF-8)", record.encode("utf-8"), "utf-8"))
    # A piece cut inside its last character, as a file that ends there.
    for _ in range(200):
        at = rng.randrange(len(text) - 40)
        piece = text[at:at + rng.randrange(2, 40)].encode("utf-8")
        cases.append(("UTF-8 cut at the end", piece[:-1], "utf-8"))
    table = {}
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "piece.txt")
        for category, data, encoding in cases:
            if beyond_ascii(data) == 0:
                continue
            with open(path, "wb") as f:
                f.write(data)
            long = beyond_ascii(data) >= 8
            row = table.setdefault((category, encoding), [0, 0, 0, 0])
            row[0 if long else 2] += 1
            if detected(sjdump, path) != encoding:
                row[1 if long else 3] += 1
    print("| pieces | their encoding | 8 bytes or more beyond ASCII: misread / all | below 8: misread / all |")
    print("| --- | --- | --- | --- |")
    for (category, encoding), (n_long, bad_long, n_short, bad_short) in table.items():
        print(f"| {category} | {encoding} | {bad_long} / {n_long} | {bad_short} / {n_short} |")


if __name__ == "__main__":
    main()
