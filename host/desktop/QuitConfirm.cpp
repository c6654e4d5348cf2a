/*
 * A press at 1000 asks, a second up to and including 3000 confirms, and one at 3001 asks afresh.
 */
#include "desktop/QuitConfirm.h"

bool QuitConfirm::press(uint64_t nowMillis) {
    if (isAsking(nowMillis)) {
        asked_ = false;
        return true;
    }
    asked_ = true;
    askedAt_ = nowMillis;
    return false;
}

bool QuitConfirm::isAsking(uint64_t nowMillis) const {
    return asked_ && nowMillis - askedAt_ <= kConfirmMillis;
}
