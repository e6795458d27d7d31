#!/usr/bin/env python3
"""Checks that every folder includes only the folders its layer may use.

Layers, lowest first: engine <- framework <- scripting <- the subsystems <- shell <- programs.
A subsystem may use another only where it builds on it (table below). The libraries' declared
links in CMake follow the same table, so the check and the build agree.

Exit status: 0 every include is allowed, 1 a folder includes one it may not (each is listed),
2 bad usage.
"""
import os
import re
import sys

# folder -> folders it may include (besides itself). Programs and tests may include anything.
ENGINE = {"engine"}
CORE = ENGINE | {"framework"}
HOST = CORE | {"scripting"}
ALLOWED = {
    "engine": set(),
    "framework": ENGINE,
    "scripting": CORE,
    "net": HOST,
    "resources": HOST,
    "audio": HOST | {"resources"},
    "panels": HOST | {"resources", "audio", "net"},
    "platform": HOST | {"net"},
    "characters": HOST | {"resources"},
    "actions": HOST,
    "battle": HOST | {"resources", "characters", "actions"},
    "map": HOST,
    "ui": HOST | {"resources", "panels"},
    "update": HOST | {"net", "resources"},
}
SUBSYSTEMS = set(ALLOWED) - {"engine", "framework", "scripting"}
ALLOWED["shell"] = HOST | SUBSYSTEMS
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.M)
DEPS = re.compile(r"quendra_library\(\s*([a-z_]+)(.*?)\)", re.S)


def declared_links(root, folder):
    """The shell libraries a folder's CMakeLists.txt links, or None without one."""
    path = os.path.join(root, folder, "CMakeLists.txt")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        m = DEPS.search(f.read())
    return set(re.findall(r"\bquendra_([a-z_]+)", m.group(2))) if m else set()


def main(argv):
    if len(argv) > 1 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        print("\nusage: scripts/check-layers.py [SOURCE_ROOT]")
        return 0
    if len(argv) > 2:
        print("usage: scripts/check-layers.py [SOURCE_ROOT]", file=sys.stderr)
        return 2
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folders = {f for f in os.listdir(root) if os.path.isdir(os.path.join(root, f))}
    bad = []
    for folder, allowed in sorted(ALLOWED.items()):
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            continue
        used = set()
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith((".h", ".hpp", ".cpp", ".c")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for m in INCLUDE.finditer(text):
                    target = m.group(1)
                    if target == folder or target not in folders:
                        continue
                    used.add(target)
                    if target in allowed:
                        continue
                    line = text.count("\n", 0, m.start()) + 1
                    bad.append(f"{os.path.relpath(path, root)}:{line}: {folder} may not include {target}/")
        links = declared_links(root, folder)
        if links is not None:
            for lib in sorted(links - allowed):
                bad.append(f"{folder}/CMakeLists.txt: {folder} may not link quendra_{lib}")
            for lib in sorted((used & allowed) - links):
                bad.append(f"{folder}/CMakeLists.txt: {folder} includes {lib}/ but does not link quendra_{lib}")
    # A folder with sources but no layer is a new subsystem nobody placed yet.
    for folder in sorted(folders - set(ALLOWED)):
        if os.path.exists(os.path.join(root, folder, "CMakeLists.txt")) and folder not in (
                "app", "tools", "tests", "bench", "fuzz", "build", "cmake"):
            bad.append(f"{folder}/: a library folder without a layer in scripts/check-layers.py")
    for b in bad:
        print(b)
    if bad:
        print(f"{len(bad)} include(s) break the layers", file=sys.stderr)
        return 1
    print("layers: every include is allowed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
