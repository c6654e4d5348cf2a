#pragma once

// zandelquest stats [--save-dir DIR] [--json]: the kept attempts of every stage, counted.
int runStatsCommand(int argc, char** argv, int first);
