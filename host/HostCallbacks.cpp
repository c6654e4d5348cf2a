/*
 * Carries commands from the engine's message box hook to the host's C function, and the host's
 * answers back to GameManager.
 */
#include "HostCallbacks.h"

#include "AppEnd.h"
#include "GameManager.h"

#include "engine/Log.h"
#include "engine/MessageBox.h"

extern "C" {

void zq_set_command_sink(zq_command_sink sink, void* user) {
    if (!sink) {
        engine::setMessageBoxHandler({});
        return;
    }
    // The engine passes the message first, the sink takes the title first.
    engine::setMessageBoxHandler([sink, user](const std::string& message, const std::string& title) {
        sink(title.c_str(), message.c_str(), user);
    });
}

void zq_review_answer(int answer) { GameManager::sharedManager()->setReviewStatus(answer); }

void zq_exit_game(void) {
    GameManager::sharedManager()->exitGame();
    // Must follow exitGame, since it does nothing before the director has ended.
    appentry::releaseIfEnded();
}

void zq_app_installed(int installed) { GameManager::sharedManager()->returnInstallParam(installed); }

void zq_reward_granted(void) { engine::log("host: reward granted; the game offers none"); }

void zq_movie_error(void) { engine::log("host: movie error; the game shows no movie"); }

} // extern "C"
