#pragma once

// zandelquest deaths STAGE [--save-dir DIR | --from INPUT...] [--easy] [--assets DIR] --out FILE.png
//                    [--json FILE]: the whole stage with a mark at every death of its kept attempts
// (or of the input files, each played by the headless runner), and a legend of deaths by cause.
int runDeathsCommand(int argc, char** argv, int first);
