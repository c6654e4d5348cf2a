#!/usr/bin/env python3
"""Writes the input that plays the whole game from the splash screen to the final opponent's defeat.

It strings together the recorded clearing input of every stage (tests/fixtures/inputs/N-M-clear.txt)
with the touches of the menus between them. A stage's own recording starts the moment the stage
does; from the stage select or a warp the stage comes in under a one-second fade, during which the
stage already runs but takes no touch. So each recording is played again here after an idle
delay: first checked alone (the stage must still clear when the hero waits that long), then in the
whole game, where the stage's first frame is read from the runner's dump.

    scripts/record_full_game.py BUILD_DIR OUTPUT.txt
"""
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INPUTS = os.path.join(ROOT, "tests", "fixtures", "inputs")
# Area 1 comes from the recorded flow through it (tests/fixtures/inputs/flow-clear-area1.txt), which
# ends holding A on the stage select until area 2 is entered.
AREA1_FLOW = "flow-clear-area1.txt"
AREA1_FINGER = 22  # the finger that flow holds on A
AREAS = [(2, 6), (3, 6), (4, 6), (5, 9)]
FADE_FRAMES = 60  # the fade into a stage; touches count from the frame after it
# Frames played after a recording's last input: the final opponent's stage carries the hero up for
# a long while before it ends.
TAIL_FRAMES = 900


def read_input(path):
    events = []
    with open(path, encoding="utf-8-sig") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            frame, rest = line.split(None, 1)
            events.append((int(frame), rest))
    return events


def run(build, events, frames, stage=None, workdir=None):
    with tempfile.TemporaryDirectory(dir=workdir) as d:
        inp = os.path.join(d, "in.txt")
        with open(inp, "w") as f:
            for frame, rest in sorted(events, key=lambda e: e[0]):
                f.write(f"{frame} {rest}\n")
        dump = os.path.join(d, "dump.jsonl")
        cmd = [os.path.join(build, "zandelquest"), "play", "--headless", "--frames", str(frames),
               "--input", inp, "--dump", dump]
        if stage:
            cmd += ["--stage", stage]
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(dump) as f:
            return [json.loads(line) for line in f]


def outcome(records, stage, after=0):
    """The scene that follows `stage` once it ends, and the frame; None while it has not ended."""
    playing = False
    for r in records[after:]:
        if r["scene"] == "GameSceneLayer" and r["nowArea"] == stage:
            playing = True
        elif playing and r["scene"] != "GameSceneLayer":
            return r["scene"], r["frame"]
        elif playing and r["scene"] == "GameSceneLayer" and r["nowArea"] != stage:
            return "WarpSceneLayer", r["frame"]
    return None


def first_frame(records, pred, after=0):
    for r in records[after:]:
        if pred(r):
            return r["frame"]
    return None


def main():
    build, output = sys.argv[1], sys.argv[2]
    events = read_input(os.path.join(INPUTS, AREA1_FLOW))
    records = run(build, events, max(f for f, _ in events) + 1500)
    entered = first_frame(records, lambda r: r["scene"] == "AreaStartSceneLayer" and r["nowArea"] == "2-1")
    if entered is None:
        sys.exit(f"{AREA1_FLOW} does not reach area 2")
    events.append((entered + 1, f"touch up {AREA1_FINGER} 525 35"))
    notes = [f"# area 1 as in {AREA1_FLOW}; area 2 entered at frame {entered}"]
    for area, count in AREAS:
        for number in range(1, count + 1):
            stage = f"{area}-{number}"
            own_path = os.path.join(INPUTS, f"{stage}-clear.txt")
            if not os.path.exists(own_path):
                write(output, notes, events)
                sys.exit(f"{stage}: no recording {own_path}; the input so far is in {output}")
            own = read_input(own_path)
            horizon = max(f for f, _ in events) + 4000
            records = run(build, events, horizon)
            entry = first_frame(records, lambda r: r["scene"] == "GameSceneLayer" and r["nowArea"] == stage)
            if entry is None:
                sys.exit(f"{stage}: the whole game never reaches it")
            placed = None
            # A recording that already waits out the fade (its first input after frame 60, as on
            # stages that run from their first frame) is played as it is.
            first_delay = 0 if min(f for f, _ in own) > FADE_FRAMES else FADE_FRAMES
            for delay in range(first_delay, first_delay + 400):
                shifted = [(f + delay, rest) for f, rest in own]
                alone = run(build, shifted, max(f for f, _ in shifted) + TAIL_FRAMES, stage=stage)
                end = outcome(alone, stage)
                if not end or end[0] not in ("WarpSceneLayer", "ClearSceneLayer"):
                    continue
                candidate = events + [(entry + f, rest) for f, rest in shifted]
                whole = run(build, candidate, max(f for f, _ in candidate) + TAIL_FRAMES)
                end = outcome(whole, stage, entry - 1)
                if end and end[0] in ("WarpSceneLayer", "ClearSceneLayer"):
                    placed = candidate
                    notes.append(f"# {stage} from frame {entry}, its own recording {delay} frames later")
                    break
            if not placed:
                sys.exit(f"{stage}: no delay lets its recording clear it in the whole game")
            events = placed
            print(notes[-1], flush=True)
        if area == 5:
            break
        # Back on the stage select, whose hero walks on to the new area by itself: A held enters it.
        records = run(build, events, max(f for f, _ in events) + 1500)
        last = max(f for f, _ in events)
        shown = first_frame(records, lambda r: r["scene"] == "SteselSceneLayer" and r["frame"] > last)
        nxt = f"{area + 1}-1"
        for wait in range(200, 400, 5):
            candidate = events + [(shown + wait, "touch down 3 525 35"), (shown + wait + 50, "touch up 3 525 35")]
            whole = run(build, candidate, shown + wait + 600)
            if first_frame(whole, lambda r: r["nowArea"] == nxt and r["scene"] == "AreaStartSceneLayer"):
                events = candidate
                notes.append(f"# area {area + 1} entered from the stage select at frame {shown + wait}")
                print(notes[-1], flush=True)
                break
        else:
            sys.exit(f"area {area + 1}: the stage select never enters it")
    write(output, notes, events)


def write(output, notes, events):
    with open(output, "w") as f:
        f.write("# The whole game from the splash screen to the final opponent's defeat: the title's START,\n"
                "# area 1 as the flow test plays it, every later stage's own clearing recording after the fade that\n"
                "# brings the stage in, and A on the stage select after each area's clear.\n"
                "# Written by scripts/record_full_game.py.\n")
        for n in notes:
            f.write(n + "\n")
        for frame, rest in sorted(events, key=lambda e: e[0]):
            f.write(f"{frame} {rest}\n")


if __name__ == "__main__":
    main()
