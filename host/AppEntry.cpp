#include "AppEntry.h"

#include "GameApplication.h"

#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Texture2D.h"

namespace {
// Created by the first renderer initialisation and kept until the process ends.
GameApplication* application = nullptr;
} // namespace

extern "C" {

void zq_renderer_init(int width, int height) {
    engine::Director& d = engine::Director::getInstance();
    if (d.getView()) {
        // The context was lost: every device texture is made again; the running scene goes on.
        engine::TextureCache::getInstance().reloadAllTextures();
        engine::NotificationCenter::getInstance().postNotification("event_come_to_foreground", nullptr);
        return;
    }
    d.createView(width, height);
    application = new GameApplication();
    application->run();
}

void zq_step(void) { engine::Director::getInstance().step(); }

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

} // extern "C"
