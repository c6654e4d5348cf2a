#!/usr/bin/env python3
"""Turns a stage's recorded input into the pad touches of a flow input (tests/fixtures/inputs/flow-*.txt).

Each press and release of R, L and A becomes a touch down or up at that button's place on the pad,
one finger per button, moved so that the recording's first event lands on the given flow frame.
The lines are printed, ready to be put in place of the stage's old ones.

    scripts/flow_touches.py INPUT.txt FIRST_FRAME [--fingers R,A,L]

FIRST_FRAME is the flow frame of the first touch after the stage has come in (the frame after its
fade or wipe); --fingers picks the finger numbers for R, A and L (default 10,11,12).
"""
import argparse
import sys

# The pad's buttons in design points, as the flow inputs' own comments give them.
PLACES = {"L": (37, 35), "R": (112, 35), "A": (525, 35)}


def read_events(path):
    events = []
    with open(path, encoding="utf-8-sig") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            if len(words) != 3 or words[1] not in ("press", "release") or words[2] not in PLACES:
                sys.exit(f"{path}:{number}: not a press or release of R, L or A: {line}")
            events.append((int(words[0]), words[1], words[2]))
    if not events:
        sys.exit(f"{path}: no events")
    return events


def main():
    parser = argparse.ArgumentParser(description="pad touches of a flow input from a stage's recording")
    parser.add_argument("input")
    parser.add_argument("first_frame", type=int)
    parser.add_argument("--fingers", default="10,11,12", help="finger numbers for R, A and L")
    args = parser.parse_args()
    fingers = dict(zip("RAL", (int(n) for n in args.fingers.split(","))))
    if len(fingers) != 3:
        sys.exit("--fingers takes three numbers: R,A,L")
    events = read_events(args.input)
    shift = args.first_frame - events[0][0]
    for frame, kind, button in events:
        x, y = PLACES[button]
        print(f"{frame + shift} touch {'down' if kind == 'press' else 'up'} {fingers[button]} {x} {y}")


if __name__ == "__main__":
    main()
