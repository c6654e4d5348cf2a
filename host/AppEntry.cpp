#include "AppEntry.h"

#include "AppEnd.h"
#include "GameApplication.h"
#include "GameView.h"
#include "HostSetup.h"
#include "headless/Json.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture2D.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace {

// Created by the first renderer initialisation and kept until the process ends.
GameApplication* application = nullptr;
// The picture of the surface that zq_draw fills, made at the first draw after each renderer
// initialisation: it stands for the host's graphics context, so a lost context takes it along with
// every device texture it made.
std::unique_ptr<engine::SdlRenderer> surfacePicture;
engine::SurfacePtr drawnPixels;
std::string stateText;

std::string text(const char* s) { return s ? s : ""; }

void dropSurfacePicture() {
    drawnPixels.reset();
    surfacePicture.reset();
}

} // namespace

namespace appentry {

void releaseIfEnded() {
    static bool released = false;
    if (released || !engine::Director::getInstance().isEnded()) return;
    released = true;
    engine::AudioEngine::getInstance().end();
}

} // namespace appentry

extern "C" {

int zq_configure(const char* asset_dir, const char* writable_dir, const char* site_url,
                 const char* ad_server) {
    std::string error;
    if (!asset_dir || !*asset_dir || !writable_dir || !*writable_dir) {
        engine::log("zq_configure: the content pack and the writable directory are both needed");
        return 0;
    }
    if (!hostsetup::prepare(asset_dir, writable_dir, text(site_url), text(ad_server), error)) {
        engine::log("zq_configure: %s", error.c_str());
        return 0;
    }
    return 1;
}

void zq_renderer_init(int width, int height) {
    engine::Director& d = engine::Director::getInstance();
    if (d.getView()) {
        // The context was lost: the old picture goes with its device textures, every texture is made
        // again on its next use, and the settings the context held are set again. The running scene
        // goes on.
        dropSurfacePicture();
        if (width > 0 && height > 0) d.setFrameSize(width, height);
        engine::TextureCache::getInstance().reloadAllTextures();
        engine::NotificationCenter::getInstance().postNotification("event_come_to_foreground", nullptr);
        GameApplication::setGraphicsDefaults();
        return;
    }
    if (width <= 0 || height <= 0) {
        engine::log("zq_renderer_init: a surface of %d x %d pixels is empty; the game waits for one", width,
                    height);
        return;
    }
    d.createView(width, height);
    application = new GameApplication();
    application->run();
}

void zq_step(void) {
    engine::Director::getInstance().step();
    appentry::releaseIfEnded();
}

const unsigned char* zq_draw(int* width, int* height, int* pitch) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (pitch) *pitch = 0;
    engine::Director& d = engine::Director::getInstance();
    const engine::View* view = d.getView();
    if (!application || !view) return nullptr;
    if (!surfacePicture)
        surfacePicture = engine::SdlRenderer::createHeadless(view->frameWidth, view->frameHeight);
    if (!surfacePicture) return nullptr; // logged by the renderer
    d.drawScene(*surfacePicture);
    drawnPixels = surfacePicture->readPixels();
    if (!drawnPixels) return nullptr;
    if (width) *width = drawnPixels->w;
    if (height) *height = drawnPixels->h;
    if (pitch) *pitch = drawnPixels->pitch;
    return static_cast<const unsigned char*>(drawnPixels->pixels);
}

int zq_has_ended(void) { return engine::Director::getInstance().isEnded() ? 1 : 0; }

void zq_enter_background(void) {
    if (application) application->applicationDidEnterBackground();
}

void zq_enter_foreground(void) {
    if (application) application->applicationWillEnterForeground();
}

void zq_touch(int phase, int id, float x, float y) {
    engine::Director& d = engine::Director::getInstance();
    engine::Vec2 p = d.convertFrameToDesign(x, y);
    switch (phase) {
    case 0:
        d.queueTouchDown(id, p);
        break;
    case 1:
        d.queueTouchMove(id, p);
        break;
    case 2:
        d.queueTouchUp(id, p);
        break;
    default:
        d.queueTouchCancel(id, p);
        break;
    }
}

void zq_back_key(void) { engine::Director::getInstance().queueBackKey(); }

void zq_accelerometer(double x, double y, double z, double timestamp) {
    engine::Director::getInstance().queueAcceleration({x, y, z, timestamp});
}

void zq_set_log_sink(zq_log_sink sink, void* user) {
    if (!sink) {
        engine::setLogSink({});
        return;
    }
    engine::setLogSink([sink, user](const std::string& line) { sink(line.c_str(), user); });
}

const char* zq_state_json(void) {
    engine::Director& d = engine::Director::getInstance();
    const engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    stateText = "{\"frame\":" + std::to_string(d.getFrameCount()) +
                ",\"scene\":" + json::quote(gameview::sceneName());
    stateText += std::string(",\"background\":") + (d.isAnimating() ? "false" : "true");
    stateText += std::string(",\"ended\":") + (d.isEnded() ? "true" : "false");
    stateText +=
        ",\"music\":" + (audio.isBackgroundMusicPlaying() ? json::quote(audio.getCurrentMusic()) : "null");
    stateText += std::string(",\"musicPaused\":") + (audio.isBackgroundMusicPaused() ? "true" : "false");
    // The game state is made by the first screen that needs it, after zq_configure: never here.
    if (application) {
        std::string fields = gameview::dumpFields(false);
        if (!fields.empty()) fields.pop_back(); // each field ends in a comma
        stateText += "," + fields;
    }
    stateText += "}";
    return stateText.c_str();
}

} // extern "C"
