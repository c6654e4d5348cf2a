"""What the stage sources (assets/maps/N-M.stage) say about a stage, for the scripts that write the
stage tables and check the stage rules: the objects it places in each mode and its tricks.

An object line is "enemy NAME COLUMN ROW [flag | key=value]..."; the game leaves out an object with
"noeasy" in easy mode and one with "oneasy" in normal mode. A trick line is "trick COLUMN WHAT...".
"""
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAPS = os.path.join(ROOT, "assets", "maps")


def _lines(stage, maps=MAPS):
    with open(os.path.join(maps, stage + ".stage")) as f:
        for line in f:
            words = line.split()
            if words:
                yield words


def objects_in(stage, easy, maps=MAPS):
    """How many objects the stage places in that mode."""
    count = 0
    for words in _lines(stage, maps):
        if words[0] != "enemy":
            continue
        flags = {w.split("=", 1)[0] for w in words[4:]}
        if ("noeasy" in flags and easy) or ("oneasy" in flags and not easy):
            continue
        count += 1
    return count


# Objects whose own rules are milder in easy mode (Classes/EnemyData): the falling traps that drop
# when the hero comes under them set off sooner, so they fall ahead of him; the mirror likewise; the
# penguin and alien generators send fewer; the shadow is slower; the fast spiked slime walks slower;
# the cat leaps at a hero further behind it; the easy lift is there in easy mode only.
EASY_RULE_OBJECTS = {
    "fallringo", "hari", "cloud", "tyuui", "tyupa", "blackfall", "fall_pira", "fallstone2", "mirror",
    "pengingen", "mpengen", "utyugen", "shadow", "harisura", "kuroneko", "easylift",
}


def easy_flagged(stage, maps=MAPS):
    """Whether easy mode changes the stage: an object is there in one mode only, or an object's own
    rules are milder in easy mode."""
    for words in _lines(stage, maps):
        if words[0] != "enemy" or len(words) < 2:
            continue
        if words[1] in EASY_RULE_OBJECTS or {w.split("=", 1)[0] for w in words[4:]} & {"noeasy", "oneasy"}:
            return True
    return False


def tricks_in(stage, maps=MAPS):
    """The stage's tricks as (column, what), in the order of the source."""
    return [(int(words[1]), " ".join(words[2:])) for words in _lines(stage, maps)
            if words[0] == "trick" and len(words) >= 3 and words[1].isdigit()]
