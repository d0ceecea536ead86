#!/usr/bin/env python3
"""Checks that the source tree keeps its layers.

layers.txt (written by CMake) names each folder with the folders it may use, one a line:
"folder:dep,dep". A file under a folder may include headers of its own folder and of every folder
reachable through the DEPS; an #include "other/..." of any other listed folder is a violation
(it points up or across the order and would form a cycle). A listed folder may hold listed folders
of its own (platform/gdi in platform): a file or an include belongs to the deepest one.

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


def layer_of(path, layers):
    """The layer a path (a file's, or an include's) belongs to: the longest layer folder holding it."""
    best = None
    for folder in layers:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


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
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                # A folder inside a layer may be a layer of its own (platform/core in platform).
                if layer_of(rel, layers) != folder:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    layer = layer_of(target, layers)
                    if layer is not None and layer not in allowed:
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
