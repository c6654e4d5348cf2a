#pragma once

// The store-review prompt, counted down in GameManager::reviewStatus: a positive status counts down
// one call at a time, 0 or less asks the host, and the host's answer ends the prompt (1000) or puts
// it off until the next start (999). Static operations only.
class ReviewView {
public:
    // The argument is not used. Every change of the status is saved at once.
    static void showReviewAlert(int unused);
};
