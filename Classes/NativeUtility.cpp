/*
 * Passes requests to the host through engine message boxes and writes the picture that a share
 * request names, so saveScreenShot has to run before tweetWithScreenShot for the share to show the
 * current scene.
 */
#include "NativeUtility.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/RenderTexture.h"
#include "engine/Texture2D.h"

void NativeUtility::saveScreenShot() {
    if (!engine::RenderTexture::saveRunningScene(kScreenShotFile)) {
        engine::log("NativeUtility: the screenshot %s could not be saved", kScreenShotFile);
        return;
    }
    // The miss screen must show this capture, not one loaded earlier under the same name.
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    // The same file can be cached under its bare name or its full path, so both keys are dropped;
    // a failed save returns earlier and leaves them.
    cache.removeTextureForKey(kScreenShotFile);
    cache.removeTextureForKey(engine::FileUtils::getInstance().getWritablePath() + kScreenShotFile);
}

void NativeUtility::showIntersMiss() { engine::messageBox("", kShowMissIntersCommand); }

void NativeUtility::tweetWithScreenShot(const std::string& text) {
    std::string message = engine::FileUtils::getInstance().getWritablePath() + kScreenShotFile;
    message += kShareSeparator;
    message += text;
    engine::messageBox(message, kScreenShotCommand);
}

void NativeUtility::jumpURL(const std::string& url) { engine::messageBox(url, kJumpUrlCommand); }

void NativeUtility::adInVisible() { engine::messageBox("", kAdInVisibleCommand); }
