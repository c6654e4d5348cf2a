/*
 * Plays sound effects and one music track through SDL_mixer, and logs each request with its frame
 * number whether or not it can be heard. The device is opened on first need by ensureDevice();
 * without it the calls still keep their log and music state but make no sound. Effects are loaded
 * once and cached by name until end(), which frees everything and lets a later call open the
 * device again.
 */
#include "engine/AudioEngine.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <iterator>

namespace engine {

namespace {
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
// Small enough that an effect starts within a frame or two of its call.
constexpr int kChunkSamples = 1024;
// Effects that can sound at once; the oldest gives way when more start.
constexpr int kMixChannels = 16;
} // namespace

const char* audioEventKindName(AudioEventKind kind) {
    switch (kind) {
    case AudioEventKind::Preload:
        return "preload";
    case AudioEventKind::Effect:
        return "effect";
    case AudioEventKind::Music:
        return "music";
    case AudioEventKind::Stop:
        return "stop";
    case AudioEventKind::Pause:
        return "pause";
    case AudioEventKind::Resume:
        return "resume";
    case AudioEventKind::StopEffects:
        return "stopEffects";
    }
    return "?";
}

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

// SDL may already be shut down by the host at process exit; the sounds go with the process.
AudioEngine::~AudioEngine() = default;

void AudioEngine::record(AudioEventKind kind, const std::string& name) {
    uint64_t frame = Director::getInstance().getFrameCount();
    // A frame clock that went back was reset: the old entries belong to another run.
    if (!log_.empty() && log_.back().frame > frame) log_.clear();
    // The oldest entry makes room, so the log holds at most kLogCapacity requests.
    if (log_.size() >= kLogCapacity) log_.pop_front();
    log_.push_back({frame, kind, name});
}

// Asking this may open the device, since the answer comes from trying.
bool AudioEngine::isSilent() { return !ensureDevice(); }

// The device is tried once and the outcome kept until end(), so a failure is neither retried nor
// logged on every sound. The headless test comes first and leaves that one try unused.
bool AudioEngine::ensureDevice() {
    if (headless_ && !deviceOpen_) return false;
    if (deviceTried_) return deviceOpen_;
    deviceTried_ = true;
    // The host may have started SDL audio already. Only a subsystem started here is marked as ours
    // and shut down again by this class.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("AudioEngine: cannot start audio (%s); playing silently", SDL_GetError());
            return false;
        }
        audioSubsystemOurs_ = true;
    }
    // Decoders that are missing only make those files fail to load.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kChannels, kChunkSamples) != 0) {
        log("AudioEngine: cannot open the audio device (%s); playing silently", Mix_GetError());
        Mix_Quit();
        if (audioSubsystemOurs_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystemOurs_ = false;
        return false;
    }
    Mix_AllocateChannels(kMixChannels);
    deviceOpen_ = true;
    return true;
}

std::string AudioEngine::resolve(const std::string& name) const {
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) log("AudioEngine: %s: file not found", name.c_str());
    return path;
}

// Finds or creates the cache entry for a name. A missing or undecodable file is remembered as
// failed, so it is looked up and logged once. If only the device is absent, the entry stays
// unfailed and a later call can still load the chunk.
AudioEngine::Effect& AudioEngine::effect(const std::string& name) {
    auto it = effects_.find(name);
    if (it == effects_.end()) {
        it = effects_.emplace(name, Effect{}).first;
        it->second.path = resolve(name);
        it->second.failed = it->second.path.empty();
    }
    Effect& e = it->second;
    if (!e.chunk && !e.failed && ensureDevice()) {
        e.chunk = Mix_LoadWAV(e.path.c_str());
        if (!e.chunk) {
            log("AudioEngine: %s: cannot be decoded (%s)", e.path.c_str(), Mix_GetError());
            e.failed = true;
        }
    }
    return e;
}

void AudioEngine::preloadEffect(const std::string& name) {
    record(AudioEventKind::Preload, name);
    effect(name);
}

unsigned AudioEngine::playEffect(const std::string& name) {
    record(AudioEventKind::Effect, name);
    Effect& e = effect(name);
    if (e.chunk) {
        // Channel -1 asks for the first free one, and 0 means no extra loops, so the effect sounds
        // once.
        int channel = Mix_PlayChannel(-1, e.chunk, 0);
        if (channel < 0) {
            // Every channel busy: the longest-playing effect gives way.
            int oldest = Mix_GroupOldest(-1);
            if (oldest >= 0) Mix_HaltChannel(oldest);
            Mix_PlayChannel(-1, e.chunk, 0);
        }
    }
    // The id is a running count, not a mixer channel, and is handed out even when nothing could be
    // played.
    return nextEffectId_++;
}

void AudioEngine::stopAllEffects() {
    record(AudioEventKind::StopEffects, "");
    if (deviceOpen_) Mix_HaltChannel(-1);
}

void AudioEngine::freeMusic() {
    if (!track_) return;
    // The track is halted before its memory is released.
    Mix_HaltMusic();
    Mix_FreeMusic(track_);
    track_ = nullptr;
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    record(AudioEventKind::Music, name);
    freeMusic();
    // The name is kept even if the file cannot be loaded, so that later pause, resume and stop
    // entries in the log carry it.
    music_ = name;
    paused_ = false;
    std::string path = resolve(name);
    if (path.empty() || !ensureDevice()) return;
    track_ = Mix_LoadMUS(path.c_str());
    if (!track_) {
        log("AudioEngine: %s: cannot be decoded (%s)", path.c_str(), Mix_GetError());
        return;
    }
    // For music, -1 loops without end and 1 plays the track once.
    if (Mix_PlayMusic(track_, loop ? -1 : 1) != 0) {
        log("AudioEngine: %s: cannot be played (%s)", path.c_str(), Mix_GetError());
    }
}

void AudioEngine::stopBackgroundMusic() {
    // Logged before the name is cleared, so that the entry says which music was stopped.
    record(AudioEventKind::Stop, music_);
    freeMusic();
    music_.clear();
    paused_ = false;
}

void AudioEngine::pauseBackgroundMusic() {
    record(AudioEventKind::Pause, music_);
    if (music_.empty()) return;
    paused_ = true;
    if (track_) Mix_PauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    record(AudioEventKind::Resume, music_);
    // Resuming has an effect only after a pause; otherwise the request is just logged.
    if (music_.empty() || !paused_) return;
    paused_ = false;
    if (track_) Mix_ResumeMusic();
}

std::vector<std::string> AudioEngine::effectsStartedInFrame(uint64_t frame) const {
    std::vector<std::string> names;
    // The log is in frame order: walk back from the newest entry to the first of that frame.
    auto it = log_.end();
    while (it != log_.begin() && std::prev(it)->frame >= frame)
        --it;
    // With entries from frames 3, 5, 5 and 6 and a request for 5, the walk back stops at the first
    // 5, and this loop reads both before ending at 6. Names come out in the order they were
    // requested.
    for (; it != log_.end() && it->frame == frame; ++it) {
        if (it->kind == AudioEventKind::Effect) names.push_back(it->name);
    }
    return names;
}

void AudioEngine::end() {
    if (deviceOpen_) {
        Mix_HaltChannel(-1);
        freeMusic();
        // The chunks are freed while the mixer is still open, and before the map that holds their
        // pointers is cleared.
        for (auto& [name, e] : effects_) {
            if (e.chunk) Mix_FreeChunk(e.chunk);
        }
        Mix_CloseAudio();
        Mix_Quit();
        if (audioSubsystemOurs_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    effects_.clear();
    track_ = nullptr;
    music_.clear();
    paused_ = false;
    // Clearing this allows ensureDevice() a fresh try after end().
    deviceTried_ = false;
    deviceOpen_ = false;
    audioSubsystemOurs_ = false;
}

} // namespace engine
