#!/usr/bin/python3
"""How the view's encoding detection reads real text, side by side with the usual detectors.

/usr/bin/python3 bench/detection.py [path/to/sjdump]

Debian's Python, for Debian's detectors: uchardet, nkf, python3-chardet and
python3-charset-normalizer (the tools of this benchmark, not of the program).
The corpus is made, with a fixed seed, from Debian-packaged text found on the
machine: the Japanese manual pages (manpages-ja, manpages-ja-dev), the Japanese
message catalogs under /usr/share/locale/ja, shared-mime-info's Japanese
descriptions, the catalogs of ten Latin-script languages for the accented
letters, and the English manual pages for ASCII. Japanese text loses the few
characters that code page 932 lacks (about one in 10,000), so that each piece
is written both as UTF-8 and as Shift-JIS (Python's cp932). A piece is a file
of 1 byte to 100 KB (the ASCII heads make a few longer); each is read by
sjdump (SJDUMP_VIEW=text, the file line's [UTF-8] or [Shift-JIS]) and by each
detector, and each answer is mapped to Shift-JIS, UTF-8 or other (ANSWERS).

Every piece has bytes beyond ASCII: a file of ASCII alone reads the same in
both encodings, so every answer would be right for it, and it measures
nothing. For a piece with bytes beyond ASCII, "ASCII" is a wrong answer.

DETECTION_KEEP=dir keeps the pieces there, with index.tsv (file, bucket, the
right answer, each tool's answer).
"""
import bisect
import glob
import gzip
import math
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import unicodedata
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor

try:
    import chardet
    import charset_normalizer
except ImportError:
    sys.exit("bench/detection.py: needs python3-chardet and python3-charset-normalizer "
             "(apt-get install uchardet nkf python3-chardet python3-charset-normalizer), "
             "run with /usr/bin/python3")

SEED = 932
SJIS = "Shift-JIS"
UTF8 = "UTF-8"
OTHER = "other"
TOOLS = ["sjdump", "uchardet", "nkf --guess", "chardet 5", "charset_normalizer 3"]

# Each detector's names for the two encodings, upper case, with everything but letters and
# digits taken out. Code page 932 is Shift-JIS with Microsoft's extensions, and the names of
# Shift_JIS X 0213 are the same encoding where the pieces are concerned (cp932 writes them);
# UTF-8 with a byte order mark is UTF-8. Any other name (ASCII, EUC-JP, WINDOWS-1252, unknown,
# BINARY, no answer) is other.
ANSWERS = {
    SJIS: {"SHIFTJIS", "SJIS", "CP932", "WINDOWS31J", "MS932", "MSKANJI", "CSSHIFTJIS", "XSJIS",
           "SHIFTJIS2004", "SHIFTJISX0213"},
    UTF8: {"UTF8", "UTF8SIG"},
}

BUCKETS = [
    "clean text",
    "1 stray byte",
    "3 stray bytes",
    "ASCII first (heads of 1 KiB, 64 KiB, 1 MiB)",
    "ASCII head of 65,534 or 65,535 bytes",
    "half-width katakana only",
    "short records (names, addresses, CSV)",
    "UTF-8 with only 2-byte Latin letters",
    "UTF-8 cut at the end",
    "Japanese with emoji (UTF-8)",
    "CR LF text",
]

LATIN_LANGUAGES = ["es", "de", "fr", "pt", "it", "ca", "pl", "nl", "sv", "da"]
KANA = [chr(c) for c in range(0xFF61, 0xFFA0)]  # the 63 half-width katakana
MAX_SIZE = 100_000
SHORT = 8  # bytes beyond ASCII, below which a piece is short


def answer_class(name):
    key = re.sub(r"[^A-Z0-9]", "", (name or "").upper())
    for encoding, names in ANSWERS.items():
        if key in names:
            return encoding
    return OTHER


def mo_messages(path):
    """The (msgid, msgstr) pairs of a compiled catalog; what is not UTF-8 is left out."""
    with open(path, "rb") as f:
        data = f.read()
    order = "<" if data[:4] == b"\xde\x12\x04\x95" else ">"
    count, originals, translations = struct.unpack(order + "3I", data[8:20])
    pairs = []
    for i in range(count):
        olen, ooff = struct.unpack(order + "2I", data[originals + 8 * i:originals + 8 * i + 8])
        tlen, toff = struct.unpack(order + "2I", data[translations + 8 * i:translations + 8 * i + 8])
        if olen == 0:
            continue  # the header
        for translation in data[toff:toff + tlen].split(b"\0"):
            try:
                pairs.append((data[ooff:ooff + olen].split(b"\0")[0].decode("utf-8"),
                              translation.decode("utf-8")))
            except UnicodeDecodeError:
                pass
    return pairs


def without_controls(text):
    """Text as a file holds it: LF line ends, no controls but tab and LF (no Ctrl-Z, which ends
    a text file on Windows)."""
    text = text.replace("\r\n", "\n")
    return text.translate({ord(c): None for c in set(text) if c < " " and c not in "\t\n"})


def cleaned(text):
    """Japanese text as a file holds it, with only the characters that code page 932 has."""
    text = without_controls(text)
    dropped = {}
    for c in set(text):
        if c >= "\x80":
            try:
                c.encode("cp932")
            except UnicodeEncodeError:
                dropped[ord(c)] = None
    return text.translate(dropped)


def japanese_sources():
    man = []
    for path in sorted(glob.glob("/usr/share/man/ja/man*/*.gz")):
        try:
            man.append(gzip.open(path).read().decode("utf-8"))
        except (OSError, UnicodeDecodeError):
            pass
    catalogs = ["\n".join(m for _, m in mo_messages(p)) + "\n"
                for p in sorted(glob.glob("/usr/share/locale/ja/LC_MESSAGES/*.mo"))]
    mime = []
    xml_lang = "{http://www.w3.org/XML/1998/namespace}lang"
    tree = ET.parse("/usr/share/mime/packages/freedesktop.org.xml")
    for element in tree.iter():
        if element.get(xml_lang) == "ja" and element.text:
            mime.append(element.text)
    streams = [cleaned("".join(man)), cleaned("".join(catalogs)), cleaned("\n".join(mime) + "\n")]
    if min(len(s) for s in streams) < 10_000:
        sys.exit("bench/detection.py: needs manpages-ja, manpages-ja-dev, shared-mime-info and "
                 "Japanese message catalogs under /usr/share/locale/ja")
    return streams


def ascii_text():
    """Lines of the English manual pages that are printable ASCII, a few MiB of them."""
    lines = []
    total = 0
    for path in sorted(glob.glob("/usr/share/man/man1/*.gz")):
        try:
            text = gzip.open(path).read().decode("ascii", errors="replace")
        except OSError:
            continue
        for line in text.split("\n"):
            if all(" " <= c < "\x7f" or c == "\t" for c in line):
                lines.append(line + "\n")
                total += len(line) + 1
        if total > 3 << 20:
            return "".join(lines)
    sys.exit("bench/detection.py: needs 3 MiB of English manual pages under /usr/share/man/man1")


def latin_letter(c):
    return "\u00c0" <= c < "\u0250" and unicodedata.category(c).startswith("L")


def latin_catalogs():
    """Each catalog as the text of its messages whose only characters beyond ASCII are Latin
    letters of two bytes in UTF-8."""
    texts = []
    for language in LATIN_LANGUAGES:
        for path in sorted(glob.glob(f"/usr/share/locale/{language}/LC_MESSAGES/*.mo")):
            messages = [without_controls(m) for _, m in mo_messages(path)
                        if all(c < "\x80" or latin_letter(c) for c in m)]
            texts.append("\n".join(messages) + "\n")
    return texts


def beyond_ascii(data):
    return any(b >= 0x80 for b in data)


def log_size(rng, low, high):
    return int(round(math.exp(rng.uniform(math.log(low), math.log(high)))))


def prefix_of_size(text, size):
    """The shortest prefix of text that is at least size bytes in UTF-8 (all of it if shorter)."""
    ends = []
    total = 0
    for c in text[:size]:
        total += len(c.encode("utf-8"))
        ends.append(total)
    return text[:bisect.bisect_left(ends, size) + 1]


def pick(rng, streams):
    # Manual pages, catalogs, descriptions 5 : 4 : 1, not by their sizes (21 M, 1 M and 30 K
    # characters), or the short lines of the catalogs and the descriptions would be lost.
    return rng.choices(streams, weights=[5, 4, 1])[0]


def cut(rng, streams, size, start_at=None):
    """A piece of one of the Japanese streams with some text beyond ASCII; start_at, if given,
    is a pattern the piece starts with."""
    for _ in range(1000):
        stream = pick(rng, streams)
        at = rng.randrange(max(1, len(stream) - size))
        if start_at is not None:
            found = start_at.search(stream, at)
            if found is None:
                continue
            at = found.start()
        piece = prefix_of_size(stream[at:at + size], size)
        if any(c >= "\x80" for c in piece):
            return piece
    raise RuntimeError("no piece with text beyond ASCII")


def whole_lines(rng, streams, size):
    """Whole lines of a Japanese stream, at least size bytes and one line end, some text beyond
    ASCII."""
    while True:
        stream = pick(rng, streams)
        at = stream.rfind("\n", 0, rng.randrange(max(1, len(stream) - size))) + 1
        end = stream.find("\n", at + len(prefix_of_size(stream[at:at + size], size)) - 1)
        piece = stream[at:end + 1]
        if end >= 0 and any(c >= "\x80" for c in piece):
            return piece


def stray(data, rng, count):
    data = bytearray(data)
    for _ in range(count):
        at = rng.randrange(len(data) + 1)
        data[at:at] = bytes([rng.choice([0x80, 0xA0, 0xFD, 0xFE, 0xFF, rng.randrange(0x80, 0x100)])])
    return bytes(data)


def half_width_map():
    """Full-width katakana -> the half-width characters that Windows and old systems write."""
    table = {}
    for k in KANA:
        for mark in ("", "\uff9e", "\uff9f"):
            full = unicodedata.normalize("NFKC", k + mark)
            if len(full) == 1 and full not in table:
                table[full] = k + mark
    return table


def to_half_width(word, table):
    if all(c in table for c in word):
        return "".join(table[c] for c in word)
    return None


def both(bucket, text):
    return [(bucket, text.encode("utf-8"), UTF8), (bucket, text.encode("cp932"), SJIS)]


def corpus():
    rng = random.Random(SEED)
    streams = japanese_sources()
    ascii_stream = ascii_text()
    pieces = []  # (bucket, bytes, the right answer)

    clean = []
    for _ in range(330):
        clean += both(BUCKETS[0], cut(rng, streams, log_size(rng, 1, MAX_SIZE)))
    pieces += clean
    for count, bucket in ((1, BUCKETS[1]), (3, BUCKETS[2])):
        pieces += [(bucket, stray(data, rng, count), right) for _, data, right in clean]

    def ascii_head(size):
        at = rng.randrange(len(ascii_stream) - size)
        return ascii_stream[at:at + size - 1] + "\n"

    for head in (1 << 10, 1 << 16, 1 << 20):
        for _ in range(8):
            pieces += both(BUCKETS[3], ascii_head(head) + cut(rng, streams, log_size(rng, 10, 10_000)))
    japanese = re.compile("[\u3041-\u30fc\u4e00-\u9fff]")  # two bytes in cp932, three in UTF-8
    for head in (65_534, 65_535):
        for _ in range(8):
            text = cut(rng, streams, log_size(rng, 10, 10_000), start_at=japanese)
            pieces += both(BUCKETS[4], ascii_head(head) + text)

    table = half_width_map()
    every_text = "".join(streams)
    words = sorted({h for w in re.findall("[\u30a1-\u30fc]{2,}", every_text)
                    for h in [to_half_width(w, table)] if h})
    ascii_words = sorted(set(re.findall(r"[A-Za-z0-9_.-]{2,12}", ascii_stream[:200_000])))
    for k in KANA:
        for end in ("", "\r\n"):
            pieces += both(BUCKETS[5], k + end)
    for _ in range(120):
        pieces += both(BUCKETS[5], rng.choice(words) + rng.choice(["", "\n", "\r\n"]))
    for _ in range(120):
        items = [rng.choice(words if rng.random() < 0.5 else ascii_words)
                 for _ in range(rng.randrange(2, 6))]
        if not any(i[0] >= "\x80" for i in items):
            items[0] = rng.choice(words)
        pieces += both(BUCKETS[5], " ".join(items) + rng.choice(["\n", "\r\n"]))
    for _ in range(120):
        end = rng.choice(["\n", "\r\n"])
        pieces += both(BUCKETS[5], "".join(rng.choice(words) + end for _ in range(rng.randrange(2, 11))))

    def catalog(name):
        return sorted({cleaned(m) for _, m in mo_messages(f"/usr/share/locale/ja/LC_MESSAGES/{name}.mo")
                       if m and "\n" not in m})

    countries, places = catalog("iso_3166-1"), catalog("iso_3166-2")
    for _ in range(300):
        end = rng.choice(["\n", "\r\n"])
        lines = []
        for _ in range(rng.randrange(1, 4)):
            name = rng.choice(countries)
            if rng.random() < 0.35:
                name = to_half_width(name, table) or name
            place = f"{rng.choice(places)}{rng.randrange(1, 10)}-{rng.randrange(1, 30)}"
            fields = [f"{rng.randrange(10000):04d}", name, place, str(rng.randrange(100, 100_000))]
            form = rng.randrange(3)
            if form == 0:
                lines.append(",".join(fields))
            elif form == 1:
                lines.append(",".join(f'"{f}"' for f in fields))
            else:
                lines.append("\t".join(fields))
        pieces += both(BUCKETS[6], end.join(lines) + end)

    latin = latin_catalogs()
    long_catalogs = [t for t in latin if len(t.encode("utf-8")) >= 4000 and beyond_ascii(t.encode("utf-8"))]
    for text in rng.sample(long_catalogs, 100):
        data = text.encode("utf-8")
        if len(data) > MAX_SIZE:
            data = data[:data.rfind(b"\n", 0, MAX_SIZE) + 1]
        pieces.append((BUCKETS[7], data, UTF8))
    messages = sorted({m for t in latin for m in t.split("\n") if 0 < len(m) < 200 and beyond_ascii(m.encode())})
    for m in rng.sample(messages, 100):
        pieces.append((BUCKETS[7], (m + rng.choice(["", "\n"])).encode("utf-8"), UTF8))
    latin_words = sorted({w for t in latin for w in re.findall(r"\w+", t) if any(c >= "\x80" for c in w)})
    for w in rng.sample(latin_words, 106):
        pieces.append((BUCKETS[7], (w + rng.choice(["", "\n", "\r\n"])).encode("utf-8"), UTF8))

    cut_pieces = 0
    while cut_pieces < 226:
        data = cut(rng, streams, log_size(rng, 2, MAX_SIZE)).encode("utf-8")
        last = max(i for i, b in enumerate(data) if b >= 0xC0)  # the last character beyond ASCII
        length = 2 if data[last] < 0xE0 else 3 if data[last] < 0xF0 else 4
        data = data[:last + rng.randrange(1, length)]
        # Only with a whole character beyond ASCII before the cut one: a cut character alone
        # (E3 81) is as much a character of code page 932, and either answer would do.
        if beyond_ascii(data[:last]):
            pieces.append((BUCKETS[8], data, UTF8))
            cut_pieces += 1

    emoji = [chr(c) for r in ((0x1F300, 0x1F650), (0x1F680, 0x1F700), (0x1F900, 0x1FA00), (0x2600, 0x27C0))
             for c in range(*r) if unicodedata.category(chr(c)) == "So"]
    for _ in range(226):
        text = cut(rng, streams, log_size(rng, 2, MAX_SIZE))
        for _ in range(rng.randrange(1, 4)):
            at = rng.randrange(len(text) + 1)
            text = text[:at] + rng.choice(emoji) + text[at:]
        pieces.append((BUCKETS[9], text.encode("utf-8"), UTF8))

    for _ in range(121):
        pieces += both(BUCKETS[10], whole_lines(rng, streams, log_size(rng, 2, MAX_SIZE)).replace("\n", "\r\n"))

    assert all(beyond_ascii(data) for _, data, _ in pieces)
    return pieces


def sjdump_answer(sjdump, path):
    env = dict(os.environ, SJDUMP_VIEW="text", NO_COLOR="1")
    env.pop("SJDUMP_ENCODING", None)
    out = subprocess.run([sjdump, path], env=env, capture_output=True, check=False).stdout
    line = out.split(b"\r\n")[1].decode("utf-8", errors="replace")
    return line[line.rfind("[") + 1:-1] if line.endswith("]") else line


def batched(command, names, cwd):
    """The answer of a tool that takes many files and prints `name: answer` for each."""
    answers = {}
    for start in range(0, len(names), 500):
        chunk = names[start:start + 500]
        out = subprocess.run(command + chunk, cwd=cwd, capture_output=True, check=False).stdout
        for line in out.decode("utf-8", errors="replace").splitlines():
            name, _, answer = line.partition(": ")
            answers[name] = answer.split(" ")[0]  # nkf adds the line ends: "Shift_JIS (CRLF)"
    return [answers.get(n, "") for n in names]


def python_answers(data):
    best = charset_normalizer.from_bytes(data).best()
    return chardet.detect(data)["encoding"], best.encoding if best else None


def hex_start(data):
    first = next(i for i, b in enumerate(data) if b >= 0x80)
    text = " ".join(f"{b:02X}" for b in data[:16]) + (" ..." if len(data) > 16 else "")
    if first >= 16:
        text += f"; at {first:,}: " + " ".join(f"{b:02X}" for b in data[first:first + 8])
    return text


def external_answers(sjdump, names, where):
    return {"sjdump": [sjdump_answer(sjdump, os.path.join(where, n)) for n in names],
            "uchardet": batched(["uchardet"], names, where),
            "nkf --guess": batched(["nkf", "--guess"], names, where)}


def table(title, pieces, wrong, selected, by_encoding=False):
    """Prints the wrong answers per bucket (and per encoding) of the selected pieces; returns
    the rows where sjdump is wrong more often than the best of the others, with that one."""
    print(f"\n{title}\n")
    print("| bucket | " + " | ".join(TOOLS) + " |")
    print("|---" * (len(TOOLS) + 1) + "|")
    worse = []
    for bucket in BUCKETS:
        for encoding in (UTF8, SJIS) if by_encoding else (None,):
            rows = [i for i in selected if pieces[i][0] == bucket and encoding in (None, pieces[i][2])]
            if not rows:
                continue
            label = f"{bucket}, {encoding}" if encoding else bucket
            counts = {t: sum(wrong[t][i] for i in rows) for t in TOOLS}
            print(f"| {label} | " + " | ".join(f"{counts[t]:,}/{len(rows):,}" for t in TOOLS) + " |")
            best = min(TOOLS[1:], key=lambda t: counts[t])
            if counts["sjdump"] > counts[best]:
                worse.append((label, best, rows))
    print("| all | " + " | ".join(f"{sum(wrong[t][i] for i in selected):,}/{len(selected):,}"
                                    for t in TOOLS) + " |")
    return worse


def main():
    sjdump = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/default/sjdump")
    pieces = corpus()
    keep = os.environ.get("DETECTION_KEEP")
    with tempfile.TemporaryDirectory() as tmp:
        where = keep or tmp
        os.makedirs(where, exist_ok=True)
        names = [f"piece{i:05d}.txt" for i in range(len(pieces))]
        for name, (_, data, _) in zip(names, pieces):
            with open(os.path.join(where, name), "wb") as f:
                f.write(data)
        # The programs run in a thread while the Python detectors run here: each tool still
        # reads each piece alone, and the run takes half the time on two cores.
        with ThreadPoolExecutor(max_workers=1) as pool:
            external = pool.submit(external_answers, sjdump, names, where)
            python = [python_answers(data) for _, data, _ in pieces]
            raw = external.result()
        raw["chardet 5"] = [a for a, _ in python]
        raw["charset_normalizer 3"] = [b for _, b in python]
        if keep:
            with open(os.path.join(keep, "index.tsv"), "w", encoding="utf-8") as f:
                f.write("\t".join(["file", "bucket", "right"] + TOOLS) + "\n")
                for i, (bucket, _, right) in enumerate(pieces):
                    f.write("\t".join([names[i], bucket, right] + [str(raw[t][i]) for t in TOOLS]) + "\n")

    wrong = {t: [answer_class(a) != right for a, (_, _, right) in zip(raw[t], pieces)] for t in TOOLS}
    print(f"sjdump {sjdump}; uchardet {installed('uchardet')}, nkf {installed('nkf')}, "
          f"chardet {chardet.__version__}, charset_normalizer {charset_normalizer.__version__}; "
          f"{len(pieces):,} pieces, seed {SEED}")
    everything = range(len(pieces))
    worse = table("Wrong answers, per bucket:", pieces, wrong, everything)
    short = [i for i in everything if sum(b >= 0x80 for b in pieces[i][1]) < SHORT]
    worse += table(f"The pieces with fewer than {SHORT} bytes beyond ASCII, per encoding:",
                   pieces, wrong, short, by_encoding=True)
    for bucket, best, rows in worse:
        failing = [i for i in rows if wrong["sjdump"][i]]
        failing.sort(key=lambda i: wrong[best][i])  # first those that the best one reads right
        print(f"\nsjdump wrong ({len(failing)} of {len(rows)}), {bucket}; the best other, {best}, "
              f"wrong in {sum(wrong[best][i] for i in rows)}:")
        for i in failing[:5]:
            _, data, right = pieces[i]
            print(f"- {names[i]}, {len(data):,} bytes, {right} (sjdump {raw['sjdump'][i]}, "
                  f"{best} {raw[best][i]}): {hex_start(data)}")


def installed(package):
    out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True, check=False)
    return out.stdout.decode() or "?"


if __name__ == "__main__":
    main()
