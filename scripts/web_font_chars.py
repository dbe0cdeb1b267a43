#!/usr/bin/env python3
"""Prints every character the game can show: printable ASCII and every other character that appears
in the game's sources and content, the text tables of every language (content/text/*.json) among
them. The browser build's font keeps only these (the whole font is some 5 MB).
Usage: web_font_chars.py REPO_ROOT"""
import pathlib
import sys

root = pathlib.Path(sys.argv[1])
chars = {chr(c) for c in range(0x20, 0x7F)}
chars.update("…，。：！？、“”‘’（）《》·—～ ")
for folder, patterns in (("src", ("*.cpp", "*.h")), ("content", ("*.json", "*.txt"))):
    for pattern in patterns:
        for path in (root / folder).rglob(pattern):
            chars.update(c for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7F)
sys.stdout.write("".join(sorted(chars)))
