#include "AdSwitchLayer.h"

#include "NativeUtility.h"

void AdSwitchLayer::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    NativeUtility::adInVisible();
}
