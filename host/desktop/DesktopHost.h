#pragma once

#include "desktop/DesktopOptions.h"

// Plays the game in a window at 60 frames per second; the process exit code.
int runDesktop(const DesktopOptions& options);
