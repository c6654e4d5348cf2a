#!/usr/bin/env python3
"""Per-area figures of the pack's stages from the solver's results and the stage sources.

    scripts/area_figures.py RESULTS_DIR [--write docs/areas.md]

RESULTS_DIR holds STAGE.json and STAGE.txt (and the easy ones) as scripts/solve-pack.sh leaves them.
For every area, in normal and in easy mode: the stages the solver cleared, their average fastest
clear in seconds, the average and the least of their tightest windows, the average count of jumps in
the clears it kept, the average count of objects a stage places in that mode (assets/maps/N-M.stage,
"noeasy" and "oneasy" counted as the game counts them) and the average and the least count of tricks a
stage has (its "trick" lines). A stage without a clear is named, not counted.
"""
import glob
import json
import os
import re
import sys

from stage_sources import objects_in, tricks_in

FRAMES_PER_SECOND = 60


def jumps_in(clear):
    with open(clear) as f:
        return sum(1 for line in f if re.match(r"^\d+ press A$", line.strip()))


def main():
    results = sys.argv[1]
    write = sys.argv[sys.argv.index("--write") + 1] if "--write" in sys.argv else None
    areas = {}
    for path in sorted(glob.glob(os.path.join(results, "*.json"))):
        with open(path) as f:
            r = json.load(f)
        area = int(r["stage"].split("-")[0])
        mode = "easy" if r["easy"] else "normal"
        entry = areas.setdefault((area, mode), {"cleared": [], "missing": [], "objects": [], "tricks": []})
        entry["objects"].append(objects_in(r["stage"], r["easy"]))
        entry["tricks"].append(len(tricks_in(r["stage"])))
        if not r.get("cleared"):
            entry["missing"].append(r["stage"])
            continue
        clear = os.path.splitext(path)[0] + ".txt"
        entry["cleared"].append((r["stage"], r["fastestEndFrame"], r["tightestWindow"], jumps_in(clear)))
    lines = ["| Area | Mode | Cleared | Fastest clear (average) | Tightest window (average, least) | Jumps per clear | Objects per stage | Tricks per stage (average, least) | No clear found |",
             "| --- | --- | --- | --- | --- | --- | --- | --- | --- |"]
    for (area, mode), e in sorted(areas.items(), key=lambda kv: (kv[0][0], kv[0][1] == "easy")):
        c = e["cleared"]
        n = len(c)
        fastest = f"{sum(s[1] for s in c) / n / FRAMES_PER_SECOND:.1f} s" if n else ""
        windows = f"{sum(s[2] for s in c) / n:.1f}, {min(s[2] for s in c)}" if n else ""
        jumps = f"{sum(s[3] for s in c) / n:.1f}" if n else ""
        objects = f"{sum(e['objects']) / len(e['objects']):.1f}"
        tricks = f"{sum(e['tricks']) / len(e['tricks']):.1f}, {min(e['tricks'])}"
        lines.append(f"| {area} | {mode} | {n} of {n + len(e['missing'])} | {fastest} | {windows} | {jumps} | "
                     f"{objects} | {tricks} | {', '.join(e['missing'])} |")
    text = "\n".join(lines) + "\n"
    print(text, end="")
    if write:
        with open(write, "w") as f:
            f.write("# The areas as the solver finds them\n\n"
                    "Written by `scripts/area_figures.py` from the results of `scripts/solve-pack.sh`: per area\n"
                    "and mode, the stages the solver cleared within its budget, their average fastest clear, their\n"
                    "tightest windows, the jumps in the clears it kept, the objects a stage places and its tricks. The stages\n"
                    "one by one are in [stages.md](stages.md).\n\n")
            f.write(text)


if __name__ == "__main__":
    main()
