#pragma once

// The callbacks through which the phone's host application answers the game's commands, as a plain
// C interface. Each stores one value in the game state (or ends the game) and returns; none takes a
// lock. The host calls them on the engine's main thread; zq_app_installed must come while the
// "checkApp" command is still being handled.
#ifdef __cplusplus
extern "C" {
#endif

// The outcome of the "review" prompt: 0 or 1 ends the prompt for good; anything else puts it off
// until the next start.
void zq_review_answer(int answer);
// The player chose to leave the game in a host dialog.
void zq_exit_game(void);
// The answer to "checkApp": 1 installed, 0 not installed.
void zq_app_installed(int installed);
// Rewarded-movie reports of the host's advertisement networks. The game offers no reward, so both
// are accepted and change nothing.
void zq_reward_granted(void);
void zq_movie_error(void);

#ifdef __cplusplus
}
#endif
