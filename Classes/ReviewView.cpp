#include "ReviewView.h"

#include "GameManager.h"
#include "NativeUtility.h"

#include "engine/MessageBox.h"

void ReviewView::showReviewAlert(int unused) {
    (void)unused;
    GameManager* gm = GameManager::sharedManager();
    if (gm->reviewStatus == GameManager::kReviewAsked || gm->reviewStatus == GameManager::kReviewAnswered)
        return;
    if (gm->reviewStatus <= 0) {
        // Asked again on every call until the host answers; the status stays.
        engine::messageBox("", NativeUtility::kReviewCommand);
        return;
    }
    --gm->reviewStatus;
    gm->saveGameData();
}
