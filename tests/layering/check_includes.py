#!/usr/bin/env python3
"""Checks every #include line under src/ against the layers, and names each wrong arrow.

A layer may include its own folders and the layers below it; a game folder only the game
folders before it. Third-party headers appear only in the .cpp files of platform, backends and
desktop, or in a folder's private "*_internal.h" there; a header that includes one (itself or
through another) is reached only from inside its own folder, so that the library's include
directories can stay private to it. A quoted include never climbs out with "..", which would
get round the include roots.
"""

import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
# Headers of the libraries that only platform, backends and desktop may use.
THIRD_PARTY = re.compile(
    r"^(bt[A-Z]\w*\.h|Bullet\w*/|LinearMath/|sqlite3\.h|curl/|zip\.h|zipconf\.h|png\.h|pngconf\.h|"
    r"backends/imgui\w*\.h|jpeglib\.h|jerror\.h|SDL\w*\.h|SDL2/|GL/|GLES\w*/|EGL/|imgui\w*\.h|ft2build\.h|freetype/)")
THIRD_PARTY_LAYERS = {"platform", "backends", "desktop"}
# The window programs are the only app files that may include the desktop front end.
WINDOW_PROGRAMS = {"app/play_main.cpp", "app/play_script.cpp", "app/icon_main.cpp"}
# A header that shares a library's types between the .cpp files of its folder.
PRIVATE_HEADER = "_internal.h"


def allowed_folders(game_order):
    """Folder -> the folders its files may include."""
    game = list(game_order)
    allowed = {"platform": {"platform"}, "backends": {"platform", "backends"}}
    for index, folder in enumerate(game):
        allowed[folder] = {"platform", *game[: index + 1]}
    allowed["content"] = {"platform", *game, "content"}
    allowed["app"] = {"platform", *game, "backends", "content", "app"}
    allowed["desktop"] = {"platform", *game, "backends", "content", "desktop"}
    return allowed


def scope(rel):
    """Where a header with a third-party include may be reached from: its layer, or in
    platform its concept folder."""
    parts = rel.split("/")
    return "/".join(parts[:2]) if parts[0] == "platform" and len(parts) > 2 else parts[0]


def includes(path):
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1) == '"', match.group(2)


def check(src, game_order):
    allowed = allowed_folders(game_order)
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp") and p.is_file())
    problems = []
    internal = {}  # header with a third-party include -> where it may be reached from
    found = []
    for path in files:
        rel = path.relative_to(src).as_posix()
        folder = rel.split("/", 1)[0]
        if folder not in allowed:
            problems.append(f"src/{rel}: in no layer (add its folder to the layers)")
            continue
        for number, quoted, name in includes(path):
            found.append((rel, folder, number, quoted, name))
            if THIRD_PARTY.match(name) and path.suffix == ".h":
                internal[rel] = scope(rel)
    # A header that includes an internal header from where it may be reached is internal too.
    grew = True
    while grew:
        grew = False
        for rel, _, _, quoted, name in found:
            if (quoted and rel.endswith(".h") and rel not in internal
                    and internal.get(name) == scope(rel)):
                internal[rel] = scope(rel)
                grew = True
    for rel, folder, number, quoted, name in found:
        problem = wrong_include(rel, folder, quoted, name, allowed, internal)
        if problem:
            problems.append(f"src/{rel}:{number}: {problem}")
    return problems


def wrong_include(rel, folder, quoted, name, allowed, internal):
    """What is wrong with one include line of src/{rel}, or None."""
    target = name.split("/", 1)[0]
    if quoted and ".." in name.split("/"):
        return f'"{name}" climbs out of its folder; include it by layer path'
    if THIRD_PARTY.match(name):
        if folder not in THIRD_PARTY_LAYERS:
            return f"{folder} may not include the third-party header <{name}>"
        if rel.endswith(".h") and not rel.endswith(PRIVATE_HEADER):
            return (f"a {folder} header may not include the third-party header <{name}>; "
                    f"keep it in the .cpp files (or a folder's private *{PRIVATE_HEADER})")
    elif quoted and "/" in name and target in allowed:
        if not (target in allowed[folder] or (target == "desktop" and rel in WINDOW_PROGRAMS)):
            return f'{folder} may not include "{name}" ({target} is not below {folder})'
        if name in internal and internal[name] != scope(rel):
            return f'"{name}" includes a third-party header and is internal to {internal[name]}'
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("src", type=pathlib.Path)
    parser.add_argument("--game-order", required=True,
                        help="the game folders, lowest first, separated by ';' or ','")
    args = parser.parse_args()
    order = [f for f in re.split("[;,]", args.game_order) if f]
    problems = check(args.src, order)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} wrong include(s)")
        return 1
    print(f"includes follow the layers ({', '.join(order)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
