#pragma once

// zq_stagecheck PACK_DIR --solve [--easy] [--seconds N] [MAP.tmx | STAGE ...]: whether each map
// (every stage of the pack without any) can be won, and how exact it asks the player to be. Prints
// one table per stage; exit code 0 when every one was cleared, 1 when one was not, 2 when one
// could not be played (an unknown stage, a map the game refuses).
int runSolveMode(int argc, char** argv);
// Whether the arguments ask for the solve mode.
bool asksForSolve(int argc, char** argv);
