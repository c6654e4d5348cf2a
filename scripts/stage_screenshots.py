#!/usr/bin/env python3
"""Draws the screenshots of docs/: one stage of each area and the way home, each from its recorded
clearing run (tests/fixtures/inputs/STAGE-clear.txt) at the frame given below, through the headless
runner, so a stage that changes is shown again as it now plays.

    scripts/stage_screenshots.py BUILD_DIR [--out DIR]   (default docs)
"""
import argparse
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INPUTS = os.path.join(ROOT, "tests", "fixtures", "inputs")
# Stage, its recording, and the share of the run (of the frame its stage ends) at which it is shown.
SHOTS = [
    ("1-1", "1-1-warp.txt", 0.45),
    ("2-3", "2-3-clear.txt", 0.45),
    ("3-6", "3-6-clear.txt", 0.55),
    ("4-6", "4-6-clear.txt", 0.55),
    ("5-5", "5-5-clear.txt", 0.45),
    ("5-9", "5-9-clear.txt", 0.60),
    ("6-1", "6-1-clear.txt", 0.80),
]


def ending_frame(build, stage, inp, workdir):
    """The first frame in which the stage has ended, read from the runner's dump."""
    dump = os.path.join(workdir, "dump.jsonl")
    subprocess.run([os.path.join(build, "zandelquest"), "play", "--headless", "--stage", stage,
                    "--input", inp, "--frames", "4000", "--dump", dump],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(dump) as f:
        for n, line in enumerate(f, 1):
            if '"scene":"GameSceneLayer"' not in line:
                return n
    sys.exit(f"{stage}: {os.path.basename(inp)} does not end the stage within 4000 frames")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build")
    ap.add_argument("--out", default=os.path.join(ROOT, "docs"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as d:
        for stage, name, share in SHOTS:
            inp = os.path.join(INPUTS, name)
            frame = max(1, int(ending_frame(args.build, stage, inp, d) * share))
            png = os.path.join(args.out, f"stage-{stage}.png")
            subprocess.run([os.path.join(args.build, "zandelquest"), "play", "--headless", "--stage", stage,
                            "--input", inp, "--frames", str(frame), "--screenshot-at", f"{frame}:{png}"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            print(f"{png}: {stage} at frame {frame}")


if __name__ == "__main__":
    main()
