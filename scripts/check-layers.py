#!/usr/bin/env python3
"""Checks that the source tree keeps its layers.

  scripts/check-layers.py [--graph FILE.dot]

Folders: every quoted include in src/ names a folder of a strictly lower layer than the
including file's folder (or the same folder). The layers, top down:

  app > mpris > the windows (player, filepicker, recorder, scope)
      > the shared widget kit (ui) and the classes (capture, dsp, wavout) > platform

Folders of one layer include none of each other: what two windows share lives in ui/. The one
exception is a window's installer (its Install*.cpp / Install*.h), which installs the window
into the player window and so reaches player/PlayerWindow.h. Inside platform/, core is lowest
and sim (the simulated backends) is highest; no subsystem includes sim, which tests and
benchmarks alone link.

Targets (with --graph, the file `cmake --graphviz=FILE.dot` writes): the link graph has no
cycle; a target defined in src/ links only targets of its own folder or of a lower layer (an
installer's target, made of Install* files, also links the player window's); dsp reaches no Qt
library, and the WAV writer and the compression manager reach no Qt Widgets.

Prints every fault and exits 1 when there is one.
"""
import argparse
import os
import re
import sys
from collections import defaultdict

LAYERS = {
    "app": 70,
    "mpris": 60,
    "player": 50, "filepicker": 50, "recorder": 50, "scope": 50,
    "ui": 30, "capture": 30, "dsp": 30, "wavout": 30,
    "platform/sim": 4,
    "platform/wavein": 3, "platform/mixer": 3,
    "platform/files": 2, "platform/windows": 2, "platform/pulse": 2, "platform/drawing": 2,
    "platform/media": 2, "platform/acm": 2,
    "platform/core": 1,
}

WINDOWS = {"player", "filepicker", "recorder", "scope"}
INSTALLED_INTO = "player/PlayerWindow.h"

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(relpath):
    parts = relpath.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0] if len(parts) > 1 else None


def check_includes(src):
    faults = []
    for dirpath, _, names in os.walk(src):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src)
            here = folder_of(rel)
            if here not in LAYERS:
                faults.append(f"{rel}: folder {here} has no layer in scripts/check-layers.py")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                there = folder_of(target)
                if there is None or there == here:
                    continue
                if (here in WINDOWS and name.startswith("Install") and
                        target == INSTALLED_INTO):
                    continue
                if there not in LAYERS:
                    faults.append(f"{rel}: includes {target} from a folder with no layer")
                elif there == "platform/sim":
                    faults.append(f"{rel}: includes the test-only {target}")
                elif LAYERS[there] >= LAYERS[here]:
                    faults.append(f"{rel}: includes {target}, which is not below {here}/")
    return faults


TARGET = re.compile(r'add_(?:library|executable)\(\s*([\w-]+)([^)]*)\)')


def src_targets(src):
    """Each target defined under src/: its folder, and whether it is a window's installer."""
    targets = {}
    for dirpath, _, names in os.walk(src):
        if "CMakeLists.txt" not in names:
            continue
        here = os.path.relpath(dirpath, src)
        with open(os.path.join(dirpath, "CMakeLists.txt")) as f:
            text = re.sub(r"#.*", "", f.read())
        for name, rest in TARGET.findall(text):
            sources = [w for w in rest.split() if w.endswith((".cpp", ".h"))]
            installer = bool(sources) and all(w.startswith("Install") for w in sources)
            targets[name] = (here, installer)
    return targets


def read_graph(path):
    label = {}
    edges = defaultdict(set)
    node = re.compile(r'^\s*"([^"]+)"\s*\[\s*label\s*=\s*"([^"]+)"')
    edge = re.compile(r'^\s*"([^"]+)"\s*->\s*"([^"]+)"')
    with open(path) as f:
        for line in f:
            m = edge.match(line)
            if m:
                edges[m.group(1)].add(m.group(2))
                continue
            m = node.match(line)
            if m:
                label[m.group(1)] = m.group(2).replace("\\n", "\n").split("\n")[0]
    return {label.get(a, a): {label.get(b, b) for b in bs} for a, bs in edges.items()}, set(
        label.values())


def find_cycle(graph):
    state = {}
    stack = []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for m in sorted(graph.get(n, ())):
            if state.get(m) == 1:
                return stack[stack.index(m):] + [m]
            if m not in state:
                found = visit(m)
                if found:
                    return found
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(graph):
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None


def reaches(graph, start):
    seen, todo = set(), [start]
    while todo:
        n = todo.pop()
        for m in graph.get(n, ()):
            if m not in seen:
                seen.add(m)
                todo.append(m)
    return seen


def check_graph(path, src):
    graph, nodes = read_graph(path)
    faults = []
    owners = src_targets(src)
    for a, links in sorted(graph.items()):
        if a not in owners:
            continue
        here, installer = owners[a]
        for b in sorted(links):
            if b not in owners:
                continue
            there = owners[b][0]
            if there == here or (installer and b == "player"):
                continue
            if here not in LAYERS or there not in LAYERS:
                faults.append(f"target {a} ({here}/) links {b} ({there}/): a folder with no layer")
            elif LAYERS[there] >= LAYERS[here]:
                faults.append(f"target {a} ({here}/) links {b} ({there}/), which is not below")
    cycle = find_cycle(graph)
    if cycle:
        faults.append("target cycle: " + " -> ".join(cycle))
    rules = [("dsp", lambda t: t.startswith("Qt6::"), "a Qt library"),
             ("wavout", lambda t: t == "Qt6::Widgets", "Qt Widgets"),
             ("platform_acm", lambda t: t == "Qt6::Widgets", "Qt Widgets")]
    for target, bad, what in rules:
        if target not in nodes:
            faults.append(f"target {target} is not in {path}")
            continue
        hit = sorted(t for t in reaches(graph, target) if bad(t))
        if hit:
            faults.append(f"target {target} reaches {what}: {', '.join(hit)}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--graph", help="the link graph written by cmake --graphviz")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = check_includes(os.path.join(root, "src"))
    if args.graph:
        faults += check_graph(args.graph, os.path.join(root, "src"))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
