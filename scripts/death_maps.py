#!/usr/bin/env python3
"""Draws the death map of every stage of the pack into docs/deaths/, from the replay table and the
solver's near misses.

Each stage's recorded runs (tests/fixtures/replays/*.txt, normal mode) and its near misses (the
tries that died nearest the clear, from `zandelquest solve STAGE --tries N --near-misses DIR`: a
budget of tries, so the same on any machine) are played again by
`zandelquest deaths STAGE --from INPUT...`; the runs that die leave their marks. Run it again after
the stages, their recordings or the solver change; it rewrites every picture and the index.

    scripts/death_maps.py BUILD_DIR [OUT_DIR] [--tries N] [--jobs N]
"""
import argparse
import concurrent.futures
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Each stage's solve: as many tries as CI gives it.
DEFAULT_TRIES = 20000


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


def near_misses(binary, stage, tries, out_dir):
    """The near-miss input files of one stage, solved with a budget of `tries`."""
    command = [binary, "solve", stage, "--tries", str(tries), "--quiet", "--near-misses", out_dir]
    done = subprocess.run(command, capture_output=True, text=True)
    # Exit 1 is a stage without a clear: its deaths are still near misses, nearest its end.
    if done.returncode not in (0, 1):
        sys.exit(f"{stage}: the solve failed: {done.stderr.strip()}")
    return sorted(glob.glob(os.path.join(out_dir, glob.escape(stage) + "-near-*.txt")),
                  key=lambda f: int(re.search(r"-near-(\d+)\.txt$", f).group(1)))


def deaths(binary, stage, inputs, picture, facts, store):
    """Draws `picture` from `inputs` (or bare, from the empty `store`); the deaths by cause."""
    command = [binary, "deaths", stage, "--out", picture, "--json", facts]
    command += ["--from"] + inputs if inputs else ["--save-dir", store]
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{stage}: {done.stderr.strip()}")
    with open(facts) as f:
        return json.load(f)["byCause"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("out_dir", nargs="?", default=os.path.join(ROOT, "docs", "deaths"))
    parser.add_argument("--tries", type=int, default=DEFAULT_TRIES, help="each stage's solve budget")
    parser.add_argument("--jobs", type=int, default=4, help="stages solved at once")
    args = parser.parse_args()
    binary = os.path.join(args.build, "zandelquest")
    maps = os.path.join(args.build, "assets", "map-2x")
    stages = sorted((os.path.splitext(f)[0] for f in os.listdir(maps)
                     if re.fullmatch(r"\d+-\d+\.tmx", f)), key=stage_key)
    runs = recorded_runs()
    os.makedirs(args.out_dir, exist_ok=True)
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        near_dir = os.path.join(tmp, "near")
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            solved = {stage: pool.submit(near_misses, binary, stage, args.tries, near_dir) for stage in stages}
            for stage in stages:
                recorded, near = runs.get(stage, []), solved[stage].result()
                print(f"{stage}: {len(recorded)} recorded runs, {len(near)} near misses", flush=True)
                facts = os.path.join(tmp, stage + ".json")
                # The recorded runs alone first, to count the deaths that came from them.
                from_recorded = deaths(binary, stage, recorded, os.path.join(tmp, stage + ".png"), facts,
                                       tmp) if recorded else {}
                by_cause = deaths(binary, stage, recorded + near, os.path.join(args.out_dir, stage + ".png"),
                                  facts, tmp)
                total = sum(c["count"] for c in by_cause.values())
                recorded_deaths = sum(c["count"] for c in from_recorded.values())
                causes = ", ".join(f"{label} {c['count']}" for label, c in by_cause.items()) or "none"
                rows.append(f"| {stage} | {total} | {recorded_deaths} | {total - recorded_deaths} | {causes} | "
                            f"[{stage}.png]({stage}.png) |")
    with open(os.path.join(args.out_dir, "README.md"), "w") as index:
        index.write("# Death maps\n\n"
                    "Each stage of the pack, whole, with a mark where runs die: the replay table's recorded\n"
                    "runs (`tests/fixtures/replays/`, normal mode), whose trap runs die at the stage's main\n"
                    "trap, and the solver's near misses, the tries of its search that died nearest the\n"
                    f"clear, spread over the stage, late ones first (at most 20 a stage, {args.tries} tries).\n"
                    "Made by `scripts/death_maps.py BUILD_DIR`, which solves each stage with\n"
                    f"`zandelquest solve STAGE --tries {args.tries} --near-misses DIR` and plays both again with\n"
                    "`zandelquest deaths STAGE --from INPUT...`.\n\n"
                    "| Stage | Deaths | Recorded runs | Near misses | By cause | Map |\n"
                    "| --- | --- | --- | --- | --- | --- |\n")
        index.write("\n".join(rows) + "\n")

if __name__ == "__main__":
    main()
