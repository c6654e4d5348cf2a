#!/usr/bin/env python3
"""scripts/check_stage_rules.py on a small pack of its own: stage sources with only the lines the rules
read, and solver results as scripts/solve-pack.sh leaves them. The pack as written keeps every rule,
each figure on the edge of its floor; each case breaks one rule and must be named for it, first."""
import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "check_stage_rules.py")

THREE_TRICKS = ["trick 10 a pit", "trick 20 a falling block", "trick 30 a false goal"]
# stage: (source lines, {mode: (cleared, tightest window, fastest end frame)})
PACK = {
    "1-1": (THREE_TRICKS + ["enemy kuri 12 13 noeasy"], {"normal": (True, 8, 900), "easy": (True, 9, 900)}),
    "1-2": (THREE_TRICKS + ["enemy ringo 12 13 oneasy=1"], {"normal": (True, 9, 900), "easy": (True, 12, 900)}),
    "2-1": (THREE_TRICKS + ["enemy kuri 12 13 noeasy"], {"normal": (True, 6, 901), "easy": (True, 7, 901)}),
    "2-2": (THREE_TRICKS + ["enemy kuri 12 13 noeasy"], {"normal": (True, 6, 901), "easy": (True, 8, 901)}),
    # The epilogue: no tricks, and alone in its area.
    "6-1": (["enemy kuri 12 13"], {"normal": (True, 3, 600), "easy": (True, 3, 600)}),
}


def check(pack, missing=()):
    with tempfile.TemporaryDirectory() as tmp:
        maps, results = os.path.join(tmp, "maps"), os.path.join(tmp, "build", "solve-pack")
        os.makedirs(maps)
        os.makedirs(results)
        for stage, (lines, modes) in pack.items():
            with open(os.path.join(maps, stage + ".stage"), "w") as f:
                f.write("\n".join(["# " + stage, "property BGM bgm1.mp3"] + lines) + "\n")
            for mode, (cleared, window, fastest) in modes.items():
                name = stage + ("-easy" if mode == "easy" else "")
                if name in missing:
                    continue
                result = {"stage": stage, "easy": mode == "easy", "cleared": cleared}
                if cleared:
                    result.update(tightestWindow=window, fastestEndFrame=fastest, endFrame=fastest + 50)
                else:
                    result["message"] = "no clear found in 20 s"
                with open(os.path.join(results, name + ".json"), "w") as f:
                    json.dump(result, f)
        run = subprocess.run([sys.executable, SCRIPT, os.path.join(tmp, "build"), "--maps", maps],
                             capture_output=True, text=True)
        return run.returncode, run.stdout.splitlines()


def changed(stage, mode=None, figures=None, lines=None):
    pack = copy.deepcopy(PACK)
    if figures:
        pack[stage][1][mode] = figures
    if lines is not None:
        pack[stage] = (lines, pack[stage][1])
    return pack


class StageRulesTest(unittest.TestCase):
    def test_a_pack_on_every_floor_passes(self):
        code, out = check(PACK)
        self.assertEqual((code, out), (0, ["stage rules: every stage keeps them"]))

    def test_each_rule_broken_alone_is_named_with_its_figures(self):
        cases = [
            (changed("1-2", "normal", (False, 0, 0)), (), "1-2 (normal): no clear: no clear found in 20 s"),
            (PACK, ("2-2-easy",), "2-2 (easy): no clear: no result"),
            (changed("1-1", "normal", (True, 7, 900)),
             (), "1-1 (normal): tightest window 7 frames, under area 1's floor of 8"),
            (changed("2-1", "normal", (True, 5, 901)),
             (), "2-1 (normal): tightest window 5 frames, under area 2's floor of 6"),
            (changed("2-2", lines=THREE_TRICKS[:2] + ["enemy kuri 12 13 noeasy"]),
             (), "2-2: 2 tricks, fewer than 3"),
            (changed("1-2", lines=THREE_TRICKS + ["enemy ringo 12 13"]),
             (), "area 1 (easy): 1 stage that easy mode changes with a wider tightest window in easy mode (1-1), "
                 "fewer than 2"),
            # A plain apple is the same in both modes; a falling one sets off sooner in easy mode.
            (changed("1-2", lines=THREE_TRICKS + ["enemy fallringo 12 8"]), (), None),
            (changed("2-1", "easy", (True, 6, 901)),
             (), "area 2 (easy): 1 stage that easy mode changes with a wider tightest window in easy mode (2-2), "
                 "fewer than 2"),
            (changed("2-2", "normal", (True, 6, 899)),
             (), "area 2 (normal): average fastest clear 15.0 s, not longer than area 1's 15.0 s"),
        ]
        for pack, missing, breach in cases:
            with self.subTest(breach=breach):
                code, out = check(pack, missing)
                if breach is None:
                    self.assertEqual((code, out), (0, ["stage rules: every stage keeps them"]))
                    continue
                self.assertEqual(code, 1)
                # A stage without a clear also leaves its area short of easy stages.
                self.assertTrue(out[0].startswith(breach), out)
                if "no clear" not in breach:
                    self.assertEqual(out[1:], ["stage rules: 1 breach"])


if __name__ == "__main__":
    unittest.main()
