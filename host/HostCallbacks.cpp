#include "HostCallbacks.h"

#include "GameManager.h"

#include "engine/Log.h"

extern "C" {

void zq_review_answer(int answer) { GameManager::sharedManager()->setReviewStatus(answer); }

void zq_exit_game(void) { GameManager::sharedManager()->exitGame(); }

void zq_app_installed(int installed) { GameManager::sharedManager()->returnInstallParam(installed); }

void zq_reward_granted(void) { engine::log("host: reward granted; the game offers none"); }

void zq_movie_error(void) { engine::log("host: movie error; the game shows no movie"); }

} // extern "C"
