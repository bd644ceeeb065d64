#!/usr/bin/env python3
"""Writes a corpus of inputs for bench/compare_outputs.sh into DIR: every
cut of a 2-, 3- and 4-byte character at the 12-byte edge followed by each
kind of byte, CR / Ctrl-Z / LF mixes, random bytes, and, when the machine
has them, real Japanese text in both encodings (manual pages and message
catalogues, converted with iconv).
Usage: bench/make_corpus.py DIR"""
import glob, gzip, os, random, subprocess, sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
n = 0

def put(data):
    global n
    with open(os.path.join(out, "c%05d" % n), "wb") as f:
        f.write(data)
    n += 1

chars = [b"\x93\xfa", b"\x82\xa0", b"\x81", b"\x81\xfd", b"\xe6\x97\xa5", b"\xf0\x9f\x98\x80",
         b"\xc3\xa9", b"\xe2\x80\x8b", b"\xef\xbb\xbf", b"\xc2\x85", b"\xf0\x9f", b"\xe6\x97"]
afters = [b"", b"\n", b"A", b"AB\n", b"\x96\x7b", b"\x98\x41\x42\n", b"\xfd\x42\n", b"\x97\xa5",
          b"\x80\x80\x80", b"\x1a", b"\r\n", b"\x0d\x41"]
for ch in chars:
    for before in range(9, 13):
        for after in afters:
            for tail in (b"", b"xyz\n"):
                put(b"A" * before + ch + after + tail)
                put(b"\xe3\x81\x82" * (before // 3) + b"A" * (before % 3) + ch + after + tail)
rng = random.Random(1)
alphabet = [b"\r", b"\n", b"\x1a", b"A", b"\x82", b"\xa0", b"\xe3", b"\x81", b"\x9f", b"\xff", b"\t"]
for _ in range(300):
    put(b"".join(rng.choice(alphabet) for _ in range(rng.randrange(1, 80))))
for _ in range(300):
    put(bytes(rng.randrange(256) for _ in range(rng.randrange(1, 400))))
real = []
for path in glob.glob("/usr/share/man/ja/**/*.gz", recursive=True)[:400]:
    try:
        real.append(gzip.open(path).read())
    except OSError:
        pass
for path in glob.glob("/usr/share/locale/ja/LC_MESSAGES/*.mo")[:200]:
    real.append(open(path, "rb").read())
for data in real:
    put(data)
    conv = subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP932", "-c"], input=data,
                          capture_output=True).stdout
    put(conv)
    # CR LF and a cut at a random place, for more edges
    put(conv.replace(b"\n", b"\r\n")[: rng.randrange(1, len(conv) + 2)])
print(n, "files in", out)
