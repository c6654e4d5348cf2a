#pragma once

// How loud the pack's sounds are, for the synthesiser that sets their level and for the check that
// measures the built files. Loudness in LUFS as `Loudness` measures it, on the mono files.
namespace soundgen {

// Every tune (integrated loudness of its loop) lands within kMusicTolerance of kMusicTarget, so
// that no area is louder than the next and the world map matches them.
constexpr double kMusicTarget = -18.0;
constexpr double kMusicTolerance = 1.0;

// Effects (their loudest 100 ms) sit a little above the music, so that they are heard over it, and
// are checked within kEffectSpread of kEffectTarget. A source may move its effect by up to
// kEffectLevels dB ("level"), so that a menu tick stays quieter than a death; the rest of the
// spread is room for the encoder, as for the music.
constexpr double kEffectTarget = -12.0;
constexpr double kEffectSpread = 3.0;
constexpr double kEffectLevels = 2.0;

// No sample of a built file may go above this (dBFS): the decoder's own overshoot and the mixer's
// sum of music and effects need the room. The synthesiser leaves kCodecRoom more, for the MP3
// encoder's ripple.
constexpr double kPeakCeiling = -1.0;
constexpr double kCodecRoom = 0.5;

} // namespace soundgen
