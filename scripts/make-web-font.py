#!/usr/bin/python3
"""Writes the web build's font: IPA Gothic cut down to the characters the game
can show (every character of the data set and the page, ASCII, kana, CJK marks,
full-width forms and the kanji of JIS level 1), as WOFF2. Characters a player
types that it lacks are drawn with the phone's own font.

usage: make-web-font.py FONT OUTPUT.woff2 FOLDER...
"""
import pathlib
import sys

from fontTools import subset


def jis_level1():
    out = set()
    for lead in range(0x88, 0x99):
        for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
            code = (lead << 8) | trail
            if code < 0x889F or code > 0x9872:
                continue
            try:
                out.add(bytes([lead, trail]).decode("shift_jis"))
            except UnicodeDecodeError:
                pass
    return out


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    font, output, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for lo, hi in ((0x3000, 0x30FF), (0xFF00, 0xFFEF), (0x2010, 0x2027), (0x2190, 0x21FF), (0x25A0, 0x25FF),
                   (0x2600, 0x266F)):
        chars.update(chr(c) for c in range(lo, hi + 1))
    chars |= jis_level1()
    for folder in folders:
        for path in pathlib.Path(folder).rglob("*"):
            if path.is_file() and path.suffix in (".txt", ".tsv", ".json", ".scenario", ".html", ".js", ".toml", ".md"):
                chars.update(path.read_text(encoding="utf-8", errors="ignore"))
    chars = {c for c in chars if c.isprintable()}
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    loaded = subset.load_font(font, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="".join(sorted(chars)))
    subsetter.subset(loaded)
    subset.save_font(loaded, output, options)
    print(f"{output}: {len(chars)} characters")


if __name__ == "__main__":
    main()
