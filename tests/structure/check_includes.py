#!/usr/bin/env python3
"""Checks that the source tree keeps its layers.

layers.txt (written by CMake) names each folder with the folders it may use, one a line:
"folder:dep,dep". A file under a folder may include headers of its own folder and of every folder
reachable through the DEPS; an #include "other/..." of any other listed folder is a violation
(it points up or across the order and would form a cycle).

usage: check_includes.py ROOT LAYERS_FILE
Prints every violation and ends with status 1 when there is one.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c")


def read_layers(path):
    layers = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or ":" not in line:
                continue
            folder, deps = line.split(":", 1)
            layers[folder] = [d for d in deps.split(",") if d]
    return layers


def reachable(layers, folder):
    seen, todo = set(), list(layers.get(folder, []))
    while todo:
        d = todo.pop()
        if d in seen:
            continue
        seen.add(d)
        todo.extend(layers.get(d, []))
    return seen


def violations(root, layers):
    found = []
    for folder in sorted(layers):
        allowed = reachable(layers, folder) | {folder}
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    top = target.split("/", 1)[0]
                    if "/" in target and top in layers and top not in allowed:
                        rel = os.path.relpath(path, root)
                        found.append("%s includes %s: %s may use only %s"
                                     % (rel, target, folder, ", ".join(sorted(allowed - {folder})) or "itself"))
    return found


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    root, layers_file = sys.argv[1], sys.argv[2]
    layers = read_layers(layers_file)
    if not layers:
        print("no layers in %s" % layers_file)
        return 1
    found = violations(root, layers)
    for v in found:
        print(v)
    print("%d folders checked, %d violations" % (len(layers), len(found)))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
