#!/usr/bin/env python3
"""Whether two coloured views of one file differ only in that some hex cells
that are plain in the first are red in the second (cyan for C2, the lead
of a C1 control), and only the last one to three cells of a full line (a
character that the line's end cut): the
same lines, the same cells, the same filler and text column. Exit status 0
if so, 1 otherwise.
Usage: bench/cells_turned_red.py OLD_OUTPUT NEW_OUTPUT"""
import re, sys

CELL = re.compile(rb" (\x1b\[3[16]m)?([0-9A-F]{2})(\x1b\[39m)?")

def cells(line):
    """The line's cells as (colour, hex) and the rest of the line."""
    found, at = [], 0
    while len(found) < 12:
        m = CELL.match(line, at)
        # A cell is followed by a space (the next cell or the filler).
        if not m or m.end() >= len(line) or line[m.end():m.end() + 1] != b" ":
            break
        found.append((m.group(1) or b"", m.group(2)))
        at = m.end()
    return found, line[at:]

old, new = (open(p, "rb").read().split(b"\r\n") for p in sys.argv[1:3])
if len(old) != len(new):
    sys.exit("different line counts")
turned = 0
for a, b in zip(old, new):
    if a == b:
        continue
    ca, ra = cells(a)
    cb, rb = cells(b)
    if ra != rb or len(ca) != len(cb):
        sys.exit("a line differs beyond its cells:\n%r\n%r" % (a, b))
    changed = []
    for k, ((colour_a, hex_a), (colour_b, hex_b)) in enumerate(zip(ca, cb)):
        if hex_a != hex_b:
            sys.exit("a cell's digits differ")
        if colour_a != colour_b:
            control = hex_b == b"C2" and colour_b == b"\x1b[36m"
            if colour_a != b"" or (colour_b != b"\x1b[31m" and not control):
                sys.exit("a cell changed colour other than plain to red (or cyan, C2)")
            changed.append(k)
    if len(ca) != 12 or changed[0] < 9 or changed != list(range(changed[0], 12)):
        sys.exit("cells other than the last of a full line changed: %r" % changed)
    turned += len(changed)
print("cells turned red:", turned)
