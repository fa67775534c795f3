#!/usr/bin/env python3
"""Fails when a screen class has a public data member.

A screen class is a class that the scene file can create (it declares
`static void registerType(BehaviourRegistry&)`) or a base of one (any class
of these folders with a base class). Its scene bindings are private
`m_` members (registerType is its own member, so it binds them), and other
screens and tests reach it through its methods and what it shows.

Usage: scripts/check-screen-members.py [SOURCE_ROOT]   (default: this checkout)
Reads every header under src/game and src/platform/screens of SOURCE_ROOT and
prints FILE:LINE: CLASS: DECLARATION for each public data member.
"""

import os
import re
import sys

CLASS_RE = re.compile(r"^\s*(?:class|struct)\s+(\w+)\b[^;]*$")
ACCESS_RE = re.compile(r"^(public|protected|private)\s*:")
NOT_DATA_RE = re.compile(
    r"^(?:(?:using|friend|static|enum|struct|class|union|typedef|template|virtual|explicit|inline|"
    r"constexpr|consteval)\b|~|\[\[)"
)


def strip_comment(line):
    # Drops a // comment outside string literals (enough for declarations).
    out, quote = [], None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            out.append(c)
            if c == "\\" and i + 1 < len(line):
                out.append(line[i + 1])
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
            out.append(c)
        elif line.startswith("//", i):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


def is_data_member(statement):
    """Whether a declaration (ending in ';') at class level declares data."""
    text = statement.rstrip(";").strip()
    if not text or NOT_DATA_RE.match(text) or "operator" in text:
        return False
    # Drop a default initialiser (= ... or { ... }) at the top level.
    depth = 0
    for i, c in enumerate(text):
        if c in "<([":
            depth += 1
        elif c in ">)]":
            depth -= 1
        elif depth == 0 and c in "={":
            text = text[:i].strip()
            break
    # A function ends in its parameter list or a qualifier.
    if re.search(r"(\)|\bconst|\boverride|\bfinal|\bnoexcept|&)$", text):
        return False
    # A type and a name: at least two words.
    return bool(re.search(r"\w$", text)) and len(re.findall(r"[\w:]+", text)) >= 2


def public_members(path):
    """(line, class, declaration) of each public data member of a screen class in `path`."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    found = []
    i = 0
    while i < len(lines):
        m = CLASS_RE.match(strip_comment(lines[i]))
        if not m:
            i += 1
            continue
        name = m.group(1)
        derived = re.search(r"\b" + name + r"\b[^:]*:\s*(public|protected|private)?\s*[\w:]", strip_comment(lines[i]))
        access = "public" if lines[i].lstrip().startswith("struct") else "private"
        depth, started, pending, registered, members = 0, False, "", False, []
        j = i
        while j < len(lines):
            code = strip_comment(lines[j])
            if not started:
                if "{" in code:
                    started = True
                    depth = code.count("{") - code.count("}")
                elif ";" in code:
                    break  # a forward declaration
                j += 1
                continue
            stripped = code.strip()
            if depth == 1 and stripped:
                am = ACCESS_RE.match(stripped)
                if am:
                    access, pending = am.group(1), ""
                else:
                    pending = (pending + " " + stripped).strip()
                    if "registerType(" in pending:
                        registered = True
                    if pending.endswith(";"):
                        if access == "public" and is_data_member(pending):
                            members.append((j + 1, name, pending))
                        pending = ""
                    elif pending.endswith("{") or pending.endswith("}"):
                        pending = ""
            depth += code.count("{") - code.count("}")
            if depth <= 0:
                break
            j += 1
        if registered or derived:
            found.extend(members)
        i = j + 1
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folders = [os.path.join(root, "src", "game"), os.path.join(root, "src", "platform", "screens")]
    if not any(os.path.isdir(folder) for folder in folders):
        print(f"check-screen-members: no src/game or src/platform/screens in {root}", file=sys.stderr)
        return 2
    problems = 0
    for folder in folders:
        for directory, _, files in sorted(os.walk(folder)):
            for file in sorted(files):
                if not file.endswith(".h"):
                    continue
                path = os.path.join(directory, file)
                rel = os.path.relpath(path, os.path.join(root, "src"))
                for line, name, declaration in public_members(path):
                    print(
                        f"{rel}:{line}: {name}: public data member '{declaration}' "
                        "(a screen's bindings and state are private m_ members)"
                    )
                    problems += 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
