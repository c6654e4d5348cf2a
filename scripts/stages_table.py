#!/usr/bin/env python3
"""The table of the pack's stages from the solver's JSON (`zandelquest solve --json`).

    scripts/stages_table.py RESULTS_DIR [--replay-with BUILD_DIR] [--write docs/stages.md]

RESULTS_DIR holds STAGE.json and STAGE-easy.json (and the clears STAGE.txt, STAGE-easy.txt, the
fastest ones in fastest/), as scripts/solve-pack.sh leaves them. Prints the table; with
--replay-with, plays every clear (the fastest too) through that build's headless runner and checks
it ends in the frame the solver found; with --write, writes
the table as the page docs/stages.md (the normal mode's route pictures are linked from
docs/routes/STAGE.png when there), with each stage's tricks (its source's "trick" lines) below it.
Exits with 1 when a stage has no clear or a clear does not replay.
"""
import glob
import json
import os
import subprocess
import sys
import tempfile

from stage_sources import objects_in, tricks_in


def load(results):
    rows = []
    for path in sorted(glob.glob(os.path.join(results, "*.json"))):
        with open(path) as f:
            rows.append((os.path.splitext(path)[0], json.load(f)))
    # Normal mode before easy mode, stage by stage.
    rows.sort(key=lambda r: (r[1]["stage"], r[1]["easy"]))
    return rows


def ended_frame(dump):
    """The first frame in which the stage ended, as the replay table counts it."""
    for line in dump.splitlines():
        r = json.loads(line)
        hero = r.get("hero")
        if (hero and hero.get("state") == 1) or r.get("scene") != "GameSceneLayer":
            return r["frame"]
    return 0


def replays(build, result, clear, end_frame):
    """The frame in which the clear ends when the headless runner plays it."""
    with tempfile.TemporaryDirectory() as tmp:
        dump = os.path.join(tmp, "dump.jsonl")
        cmd = [os.path.join(build, "zandelquest"), "play", "--headless", "--stage", result["stage"],
               "--input", clear, "--frames", str(end_frame + 5), "--dump", dump]
        if result["easy"]:
            cmd.append("--easy")
        subprocess.run(cmd, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not os.path.exists(dump):
            return 0
        with open(dump) as f:
            return ended_frame(f.read())


def fastest_clear(base):
    """Where scripts/solve-pack.sh keeps the fastest clear of a result."""
    return os.path.join(os.path.dirname(base), "fastest", os.path.basename(base) + ".txt")


def table(rows, replayed, routes):
    lines = ["| Stage | Mode | Cleared | Ends | End frame | Tightest window | Fastest clear | Objects | Tricks | "
             "Seconds | Route |",
             "| --- | --- | --- | --- | ---: | ---: | ---: | ---: | ---: | ---: | --- |"]
    for base, r in rows:
        mode = "easy" if r["easy"] else "normal"
        picture = os.path.join(routes, r["stage"] + ".png") if routes and not r["easy"] else ""
        route = f"[picture](routes/{r['stage']}.png)" if picture and os.path.exists(picture) else ""
        counts = f"{objects_in(r['stage'], r['easy'])} | {len(tricks_in(r['stage']))}"
        if r["cleared"]:
            check, fast = replayed.get(base, (None, None))
            note = "" if check is None or check == r["endFrame"] else f" (replays to {check}!)"
            fast_note = "" if fast is None or fast == r["fastestEndFrame"] else f" (replays to {fast}!)"
            lines.append(f"| {r['stage']} | {mode} | yes | {r['ending']} | {r['endFrame']}{note} | "
                         f"{r['tightestWindow']} | {r['fastestEndFrame']}{fast_note} | {counts} | "
                         f"{r['seconds']:.1f} | {route} |")
        else:
            lines.append(f"| {r['stage']} | {mode} | **no** | | | | | {counts} | {r['seconds']:.1f} | |")
    return "\n".join(lines) + "\n"


def trick_list(rows):
    """The tricks of each stage, as its source names them."""
    lines = []
    for stage in sorted({r["stage"] for _, r in rows}):
        tricks = tricks_in(stage)
        lines.append(f"- **{stage}**" + ("" if tricks else ": none"))
        lines += [f"  - column {column}: {what}" for column, what in tricks]
    return "\n".join(lines) + "\n"


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    results = args[0]
    build = args[args.index("--replay-with") + 1] if "--replay-with" in args else None
    write = args[args.index("--write") + 1] if "--write" in args else None
    rows = load(results)
    if not rows:
        print(f"no solver results in {results}", file=sys.stderr)
        return 1
    replayed = {}
    if build:
        for base, r in rows:
            if r["cleared"]:
                fastest = fastest_clear(base)
                replayed[base] = (replays(build, r, base + ".txt", r["endFrame"]),
                                  replays(build, r, fastest, r["fastestEndFrame"])
                                  if os.path.exists(fastest) else None)
    routes = os.path.join(os.path.dirname(write), "routes") if write else None
    text = table(rows, replayed, routes)
    print(text, end="")
    failed = [r["stage"] + (" (easy)" if r["easy"] else "") for _, r in rows if not r["cleared"]]
    wrong = [r["stage"] + (" (easy)" if r["easy"] else "") for b, r in rows
             if b in replayed and (replayed[b][0] != r["endFrame"] or
                                   replayed[b][1] not in (None, r["fastestEndFrame"]))]
    for _, r in rows:
        if not r["cleared"]:
            print(f"{r['stage']}{' (easy)' if r['easy'] else ''}: {r.get('message', '')}")
    if write:
        with open(write, "w") as f:
            f.write("# The stages as the solver finds them\n\n"
                    "Written by `scripts/stages_table.py` from the JSON of `zandelquest solve` "
                    "(`scripts/solve-pack.sh` solves the whole pack). *Tightest window*: how many "
                    "frames the least forgiving press, release, touch or tilt of the most forgiving "
                    "clear found may move, alone, with the stage still won. *Fastest clear*: the "
                    "earliest ending of any clear the search came across, played as soon as it still "
                    "clears. *Objects*: those the stage places in that mode. *Tricks*: the traps, false "
                    "ground and late surprises its source notes (listed below the table).\n\n")
            f.write(text)
            f.write("\n## Tricks\n\n")
            f.write(trick_list(rows))
    if failed:
        print("no clear: " + ", ".join(failed))
    if wrong:
        print("clears that do not replay to their ending frame: " + ", ".join(wrong))
    return 1 if failed or wrong else 0


if __name__ == "__main__":
    sys.exit(main())
