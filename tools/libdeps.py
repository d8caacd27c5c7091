#!/usr/bin/env python3
"""Lists the project's libraries and what each one depends on, and finds cycles.

    tools/libdeps.py BUILD_DIR

BUILD_DIR is a configured build folder of this source tree; it is configured again with a
CMake file-API query so that each library's sources and direct link libraries are known.
Two tables are printed: "library -> libraries it links" (target_link_libraries, direct) and
"library -> libraries it includes from" (each quoted #include of its sources, matched to the
library whose sources hold the file). Exits 1 when either graph has a cycle or a library
includes from one it does not link, directly or through others.
"""
import json
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def read_codemodel(build):
    query = os.path.join(build, ".cmake", "api", "v1", "query", "codemodel-v2")
    os.makedirs(os.path.dirname(query), exist_ok=True)
    open(query, "w").close()
    subprocess.run(["cmake", build], check=True, stdout=subprocess.DEVNULL)
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    index = sorted(f for f in os.listdir(reply) if f.startswith("index-"))[-1]
    with open(os.path.join(reply, index)) as f:
        model_file = json.load(f)["reply"]["codemodel-v2"]["jsonFile"]
    with open(os.path.join(reply, model_file)) as f:
        model = json.load(f)
    source_root = model["paths"]["source"]
    targets = {}
    for entry in model["configurations"][0]["targets"]:
        with open(os.path.join(reply, entry["jsonFile"])) as f:
            targets[entry["id"]] = json.load(f)
    return source_root, targets


def libraries(targets):
    """name -> set of its source paths, relative to the tree."""
    libs = {}
    for t in targets.values():
        if t["type"] not in ("STATIC_LIBRARY", "SHARED_LIBRARY", "INTERFACE_LIBRARY"):
            continue
        sources = {s["path"] for s in t.get("sources", []) if not s.get("isGenerated")
                   and not os.path.isabs(s["path"])}
        sources.discard("cmake/empty.cpp")
        libs[t["name"]] = sources
    return libs


def direct_links(build, libs):
    """The link graph from CMake's own graph output: only direct target_link_libraries.
    Adds the interface libraries, which the file API leaves out, to libs."""
    out = os.path.join(build, "libdeps-graph", "deps.dot")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subprocess.run(["cmake", "--graphviz=" + out, build], check=True, stdout=subprocess.DEVNULL)
    nodes, edges = {}, {}
    node = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)",\s*shape\s*=\s*(\w+)', re.M)
    edge = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"', re.M)
    with open(out) as f:
        text = f.read()
    for n, label, shape in node.findall(text):
        nodes[n] = label
        if shape == "pentagon" and label.startswith("zrv_"):
            libs.setdefault(label, set())  # an interface library: no sources of its own
    for a, b in edge.findall(text):
        if nodes[a] in libs and nodes[b] in libs:
            edges.setdefault(nodes[a], set()).add(nodes[b])
    return {name: edges.get(name, set()) for name in libs}


def include_graph(root, libs):
    owner = {}
    for name, sources in libs.items():
        for s in sources:
            owner.setdefault(s, name)
    graph = {}
    for name, sources in libs.items():
        uses = set()
        for s in sources:
            path = os.path.join(root, s)
            if not os.path.isfile(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            folder = os.path.dirname(s)
            for inc in INCLUDE.findall(text):
                target = owner.get(inc) or owner.get(os.path.normpath(os.path.join(folder, inc)))
                if target and target != name:
                    uses.add(target)
        graph[name] = uses
    return graph


def cycles(graph):
    """Each strongly connected set of more than one library."""
    index, low, stack, on, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in graph.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def closure(graph, start):
    seen, todo = set(), list(graph.get(start, ()))
    while todo:
        v = todo.pop()
        if v not in seen:
            seen.add(v)
            todo.extend(graph.get(v, ()))
    return seen


def table(title, graph):
    print(title)
    width = max(len(n) for n in graph)
    for name in sorted(graph):
        print(f"  {name:<{width}} -> {' '.join(sorted(graph[name])) or '-'}")
    print()


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    root, targets = read_codemodel(build)
    libs = libraries(targets)
    links = direct_links(build, libs)
    includes = include_graph(root, libs)
    table("library -> libraries it links", links)
    table("library -> libraries it includes from", includes)
    bad = False
    for title, graph in (("link", links), ("include", includes)):
        for part in cycles(graph):
            print(f"{title} cycle: {' '.join(part)}")
            bad = True
    for name in sorted(includes):
        missing = includes[name] - closure(links, name) - {name}
        if missing:
            print(f"{name} includes from libraries it does not link: {' '.join(sorted(missing))}")
            bad = True
    if not bad:
        print("no cycle")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
