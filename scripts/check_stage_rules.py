#!/usr/bin/env python3
"""The rules every stage of the pack keeps, checked on the solver's results and the stage sources.

    scripts/check_stage_rules.py BUILD_DIR [--maps DIR]

Reads BUILD_DIR/solve-pack/STAGE.json and STAGE-easy.json, as scripts/solve-pack.sh leaves them, for
every stage source N-M.stage in assets/maps (or DIR), and fails naming the stage, the mode, the rule
and the figures when:
- a stage has no clear in a mode (or no result);
- its tightest window is under its area's floor (8 frames in area 1, 6 in area 2, 3 in the others),
  in either mode;
- it has fewer than three tricks (its "trick" lines), but for the epilogue, the way home after the
  final opponent, which is the ending and not a stage of traps;
- an area has fewer than two stages that easy mode changes (objects there in one mode only, with
  "noeasy" or "oneasy", or objects whose own rules are milder in easy mode) with a tightest window
  wider in easy mode than in normal mode (the epilogue's area is its one stage);
- an area's average fastest clear in normal mode is not longer than the area's before it (areas 1 to
  5, the areas of traps).
Exits with 1 when a rule fails, 2 on bad usage.
"""
import glob
import json
import os
import re
import sys

from stage_sources import MAPS, easy_flagged, tricks_in

FRAMES_PER_SECOND = 60
# The least tightest window a stage of an area may have, in frames; areas not named take the last.
WINDOW_FLOORS = {1: 8, 2: 6}
WINDOW_FLOOR_ELSEWHERE = 3
LEAST_TRICKS = 3
LEAST_EASY_STAGES = 2
# The way home after the final opponent, and its area.
EPILOGUE = "6-1"
LAST_AREA_OF_TRAPS = 5


def counted(n, what):
    return f"{n} {what}" + ("" if n == 1 else "s")


def area_of(stage):
    return int(stage.split("-")[0])


def stages_in(maps):
    names = [os.path.basename(p)[:-len(".stage")] for p in glob.glob(os.path.join(maps, "*.stage"))]
    return sorted((n for n in names if re.fullmatch(r"\d+-\d+", n)),
                  key=lambda n: tuple(int(p) for p in n.split("-")))


def load(results, stage, easy):
    path = os.path.join(results, stage + ("-easy" if easy else "") + ".json")
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        return {"cleared": False, "message": f"no result ({os.path.basename(path)}: {getattr(e, 'strerror', None) or e})"}


def breaches(results, maps):
    out = []
    stages = stages_in(maps)
    solved = {(s, easy): load(results, s, easy) for s in stages for easy in (False, True)}
    for stage in stages:
        area = area_of(stage)
        for easy in (False, True):
            mode = "easy" if easy else "normal"
            r = solved[(stage, easy)]
            if not r.get("cleared"):
                out.append(f"{stage} ({mode}): no clear: {r.get('message', '')}")
                continue
            floor = WINDOW_FLOORS.get(area, WINDOW_FLOOR_ELSEWHERE)
            if r["tightestWindow"] < floor:
                out.append(f"{stage} ({mode}): tightest window {counted(r['tightestWindow'], 'frame')}, under area "
                           f"{area}'s floor of {floor}")
        tricks = len(tricks_in(stage, maps))
        if stage != EPILOGUE and tricks < LEAST_TRICKS:
            out.append(f"{stage}: {counted(tricks, 'trick')}, fewer than {LEAST_TRICKS}")
    areas = sorted({area_of(s) for s in stages})
    for area in areas:
        if area > LAST_AREA_OF_TRAPS:
            continue
        wider = []
        for stage in (s for s in stages if area_of(s) == area):
            normal, easy = solved[(stage, False)], solved[(stage, True)]
            if (easy_flagged(stage, maps) and normal.get("cleared") and easy.get("cleared")
                    and easy["tightestWindow"] > normal["tightestWindow"]):
                wider.append(stage)
        if len(wider) < LEAST_EASY_STAGES:
            out.append(f"area {area} (easy): {counted(len(wider), 'stage')} that easy mode changes with a wider tightest window "
                       f"in easy mode ({', '.join(wider) or 'none'}), fewer than {LEAST_EASY_STAGES}")
    averages = {}
    for area in areas:
        clears = [solved[(s, False)]["fastestEndFrame"] for s in stages
                  if area_of(s) == area and solved[(s, False)].get("cleared")]
        if clears:
            averages[area] = sum(clears) / len(clears) / FRAMES_PER_SECOND
    for area in areas:
        if area <= 1 or area > LAST_AREA_OF_TRAPS or area not in averages or area - 1 not in averages:
            continue
        if averages[area] <= averages[area - 1]:
            out.append(f"area {area} (normal): average fastest clear {averages[area]:.1f} s, not longer than "
                       f"area {area - 1}'s {averages[area - 1]:.1f} s")
    return out


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("-"):
        print(__doc__, file=sys.stderr)
        return 2
    maps = args[args.index("--maps") + 1] if "--maps" in args else MAPS
    results = os.path.join(args[0], "solve-pack")
    if not os.path.isdir(results):
        print(f"check_stage_rules: no solver results in {results} (run scripts/solve-pack.sh first)",
              file=sys.stderr)
        return 2
    found = breaches(results, maps)
    for line in found:
        print(line)
    print(f"stage rules: {len(found)} {'breach' if len(found) == 1 else 'breaches'}" if found
          else "stage rules: every stage keeps them")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
