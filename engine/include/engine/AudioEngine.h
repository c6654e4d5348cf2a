#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

enum class AudioEventKind { Preload, Effect, Music, Stop, Pause, Resume, StopEffects };

// "preload", "effect", "music", "stop", "pause", "resume", "stopEffects".
const char* audioEventKindName(AudioEventKind kind);

// One call made to the audio engine, in the frame it was made (Director::getFrameCount()).
// "stop", "pause" and "resume" name the music they acted on (empty when there was none).
struct AudioEvent {
    uint64_t frame = 0;
    AudioEventKind kind = AudioEventKind::Effect;
    std::string name;
    bool operator==(const AudioEvent& o) const = default;
};

// Sound effects and one background music track on SDL_mixer. Names resolve through FileUtils.
//
// Silent mode (setHeadless(true), or an audio device that cannot be opened) plays nothing but keeps
// the same logical state, so a run with and without a device gives the same results. Every call is
// recorded in a log that tests and the headless runner read. Main thread only.
class AudioEngine {
public:
    // Oldest entries are dropped past this, so a long session does not grow the log without end.
    static constexpr std::size_t kLogCapacity = 4096;

    static AudioEngine& getInstance();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Headless: never opens an audio device. Takes effect for the device on the next call after
    // end() when a device is already open.
    void setHeadless(bool headless) { headless_ = headless; }
    bool isHeadless() const { return headless_; }
    // True when nothing is heard: headless, or the device could not be opened.
    bool isSilent();

    void preloadEffect(const std::string& name);
    // Plays the effect once; the id is unique for this process. A missing file still gets an id.
    unsigned playEffect(const std::string& name);
    void stopAllEffects();

    // Replaces any music. A track played without loop counts as playing until stopped or replaced,
    // with or without a device.
    void playBackgroundMusic(const std::string& name, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Started, not paused and not stopped.
    bool isBackgroundMusicPlaying() const { return !music_.empty() && !paused_; }
    bool isBackgroundMusicPaused() const { return !music_.empty() && paused_; }
    // The track started last and not stopped (also while paused); empty when none.
    const std::string& getCurrentMusic() const { return music_; }

    const std::deque<AudioEvent>& getLog() const { return log_; }
    // The log starts again when the frame clock goes back (Director::reset()).
    // Names of the effects started in `frame`, in call order.
    std::vector<std::string> effectsStartedInFrame(uint64_t frame) const;
    void clearLog() { log_.clear(); }

    // Stops all sound, frees every loaded sound and closes the device; the next call starts afresh.
    // The log is kept.
    void end();

private:
    struct Effect {
        std::string path; // empty when the file was not found
        Mix_Chunk* chunk = nullptr;
        bool failed = false;
    };

    AudioEngine() = default;
    ~AudioEngine();
    void record(AudioEventKind kind, const std::string& name);
    bool ensureDevice();
    Effect& effect(const std::string& name);
    std::string resolve(const std::string& name) const;
    void freeMusic();

    bool headless_ = false;
    bool deviceTried_ = false;
    bool deviceOpen_ = false;
    bool audioSubsystemOurs_ = false;
    std::map<std::string, Effect> effects_;
    Mix_Music* track_ = nullptr;
    std::string music_;
    bool paused_ = false;
    unsigned nextEffectId_ = 1;
    std::deque<AudioEvent> log_;
};

} // namespace engine
