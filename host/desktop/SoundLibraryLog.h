#pragma once

// The system's sound library (ALSA, which SDL loads when it opens the sound device) prints its
// complaints straight to the terminal, a screenful on a machine without a sound card. They go to
// the game's log instead, before the device is opened. Nothing happens where ALSA is not there.
void routeSoundLibraryLogToGameLog();
