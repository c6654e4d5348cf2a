/*
 * Turns the host's answer to a message box into a return value, passed through the shared
 * GameManager::installParam.
 */
#include "NativeUtilitySub.h"

#include "GameManager.h"
#include "NativeUtility.h"

#include "engine/Log.h"
#include "engine/MessageBox.h"

bool NativeUtilitySub::checkInstalled(const std::string& id, bool* answered) {
    GameManager* gm = GameManager::sharedManager();
    // Reset first, or the answer to an earlier check could pass for this one.
    gm->installParam = kNoAnswer;
    engine::messageBox(id, NativeUtility::kCheckAppCommand);
    const int answer = gm->installParam;
    const bool valid = answer == kInstalled || answer == kNotInstalled;
    if (answered) *answered = valid;
    if (!valid) {
        engine::logAssertFailed(kBrokenAnswerMessage);
        return true;
    }
    return answer == kInstalled;
}
