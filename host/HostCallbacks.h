#pragma once

// The game's commands to the phone's host application and the callbacks through which the host
// answers them, as a plain C interface. All of it runs on the engine's main thread.
#ifdef __cplusplus
extern "C" {
#endif

// Receives every command the game sends: share ("screenShot", message "<picture path>@<text>"),
// "review", "goStore", "jumpUrl" (message: the address), "checkApp" (message: the application
// identifier), "showMissInters" and "MyAdInVisible". Both strings are NUL-terminated UTF-8 and
// valid only during the call; the host copies what it keeps. The sink is called from inside the
// entry point that caused the command (mostly zq_step) and must return without waiting on the
// player: a dialog is shown later and answered through the callbacks below. "checkApp" is the
// exception: the sink calls zq_app_installed before it returns. Null restores the default, which
// logs each command and answers none. `user` is handed back unchanged.
typedef void (*zq_command_sink)(const char* title, const char* message, void* user);
void zq_set_command_sink(zq_command_sink sink, void* user);

// The outcome of the "review" prompt: 0 or 1 ends the prompt for good; anything else puts it off
// until the next start.
void zq_review_answer(int answer);
// The player chose to leave the game in a host dialog; zq_has_ended says 1 from now on.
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
