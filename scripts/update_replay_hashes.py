#!/usr/bin/env python3
"""Rewrites the hashes of the replay table (tests/fixtures/replays/*.txt) from a run of the replays.

Only for a change that is meant to change what the replays end in (a new hash format, a new
field in the dump): a row whose outcome frame differs from the run is left alone and reported,
since that is a change of play, not of the record.

    scripts/update_replay_hashes.py BUILD_DIR
"""
import glob
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    build = sys.argv[1]
    run = subprocess.run([os.path.join(build, "host_tests"), "--gtest_filter=Table/Replay.*"],
                         capture_output=True, text=True)
    seen = {}
    for m in re.finditer(r"^replay (\S+) (\S+)((?: \S+)*): outcome frame (-?\d+), final hash (\d+)$", run.stdout,
                         re.M):
        seen[(m.group(1), m.group(2), m.group(3).strip())] = (int(m.group(4)), m.group(5))
    changed = 0
    for table in sorted(glob.glob(os.path.join(ROOT, "tests", "fixtures", "replays", "*.txt"))):
        lines = open(table).read().split("\n")
        for i, line in enumerate(lines):
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split()
            key = (fields[0], fields[1], " ".join(fields[5:]))
            if key not in seen:
                print(f"{os.path.basename(table)}: {key[0]} {key[1]} was not replayed")
                continue
            outcome, digest = seen[key]
            if fields[3] != "-" and int(fields[3]) != outcome:
                print(f"{os.path.basename(table)}: {key[0]} {key[1]} ends in frame {outcome}, not {fields[3]}: left alone")
                continue
            if fields[4] != digest:
                fields[4] = digest
                lines[i] = " ".join(fields)
                changed += 1
        open(table, "w").write("\n".join(lines))
    print(f"{changed} rows rewritten")


if __name__ == "__main__":
    main()
