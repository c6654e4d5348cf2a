#!/usr/bin/env python3
"""Draws the death map of every stage of the pack into docs/deaths/, from the replay table.

Each stage's recorded runs (tests/fixtures/replays/*.txt, normal mode) are played again by
`zandelquest deaths STAGE --from INPUT...`; the runs that die at a trap leave their marks. Run it
again after the stages or their recordings change; it rewrites every picture and the index.

    scripts/death_maps.py BUILD_DIR [OUT_DIR]
"""
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def stage_key(stage):
    area, _, number = stage.partition("-")
    return (int(area), int(number)) if area.isdigit() and number.isdigit() else (999, 0)


def recorded_runs():
    """The input files of each stage's rows in the replay table, in normal mode."""
    runs = {}
    for table in sorted(glob.glob(os.path.join(ROOT, "tests", "fixtures", "replays", "*.txt"))):
        for line in open(table):
            fields = line.split()
            if not fields or fields[0].startswith("#") or fields[0] == "-" or len(fields) < 5:
                continue
            if "--easy" in fields[5:]:
                continue
            inputs = runs.setdefault(fields[0], [])
            path = os.path.join(ROOT, "tests", "fixtures", "inputs", fields[1])
            if path not in inputs:
                inputs.append(path)
    return runs


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build = sys.argv[1]
    out_dir = sys.argv[2] if len(sys.argv) == 3 else os.path.join(ROOT, "docs", "deaths")
    binary = os.path.join(build, "zandelquest")
    maps = os.path.join(build, "assets", "map-2x")
    stages = sorted((os.path.splitext(f)[0] for f in os.listdir(maps)
                     if re.fullmatch(r"\d+-\d+\.tmx", f)), key=stage_key)
    runs = recorded_runs()
    os.makedirs(out_dir, exist_ok=True)
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for stage in stages:
            inputs = runs.get(stage, [])
            picture = os.path.join(out_dir, stage + ".png")
            facts = os.path.join(tmp, stage + ".json")
            command = [binary, "deaths", stage, "--out", picture, "--json", facts]
            # Without recordings the map is drawn bare, from an empty store.
            command += ["--from"] + inputs if inputs else ["--save-dir", tmp]
            print(f"{stage}: {len(inputs)} recorded runs", flush=True)
            done = subprocess.run(command, capture_output=True, text=True)
            if done.returncode != 0:
                sys.exit(f"{stage}: {done.stderr.strip()}")
            with open(facts) as f:
                by_cause = json.load(f)["byCause"]
            causes = ", ".join(f"{label} {c['count']}" for label, c in by_cause.items()) or "none"
            rows.append(f"| {stage} | {sum(c['count'] for c in by_cause.values())} | {causes} | "
                        f"[{stage}.png]({stage}.png) |")
    with open(os.path.join(out_dir, "README.md"), "w") as index:
        index.write("# Death maps\n\n"
                    "Each stage of the pack, whole, with a mark where the replay table's recorded runs die\n"
                    "(`tests/fixtures/replays/`, normal mode): its trap runs die at the stage's main trap.\n"
                    "Made by `scripts/death_maps.py BUILD_DIR`, which plays them again with\n"
                    "`zandelquest deaths STAGE --from INPUT...`.\n\n"
                    "| Stage | Deaths | By cause | Map |\n| --- | --- | --- | --- |\n")
        index.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
