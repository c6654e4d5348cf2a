#pragma once

// The entry points the phone's host application calls, as a plain C interface. All of them run
// on the thread that drives rendering, which is the engine's main thread. The shared library
// (libzandelquest.so) exports these, the host callbacks of HostCallbacks.h and nothing else.
//
// A host's life with the library:
//   zq_set_log_sink, zq_set_command_sink   optional, before anything else
//   zq_configure                           once, before the first zq_renderer_init
//   zq_renderer_init                       when the surface exists, and again after a lost context
//   per frame: input (zq_touch ...), zq_step, zq_draw, then zq_has_ended
//   zq_enter_background / zq_enter_foreground around the pause of the host's activity
// Once zq_has_ended says 1, the host closes its activity and ends its process: the game does not
// start again in the same process.
#ifdef __cplusplus
extern "C" {
#endif

// Where the content pack is read from and where the game keeps its settings store and its files
// (the screenshot, the house advertisement's list and picture), and the two server addresses the
// game keeps in its settings: the maker's web site and the house-ad server. A null or empty
// address leaves the stored one. 1 on success; 0 with a log line when the content pack is not a
// directory or the writable directory cannot be made.
int zq_configure(const char* asset_dir, const char* writable_dir, const char* site_url,
                 const char* ad_server);

// The drawing surface exists (first call: the game starts) or its graphics context was
// re-created (later calls: graphics are rebuilt and the director's default graphics settings are
// restored; the game goes on where it was). Sizes in pixels; a first call with an empty size is
// logged and starts nothing.
void zq_renderer_init(int width, int height);
// One frame of 1/60 s; the host calls it at 60 Hz. Does nothing in the background or once the
// application has ended.
void zq_step(void);
// Draws the running scene into the library's picture of the surface and returns its pixels:
// width x height pixels of 4 bytes in the order R, G, B, A, rows of `pitch` bytes from the top.
// The host copies them onto its surface. The pixels stay valid until the next zq_draw or
// zq_renderer_init. Null (and zeros) before the game has started.
const unsigned char* zq_draw(int* width, int* height, int* pitch);
// 1 once the application has ended (the back key on a screen that leaves the game, or
// zq_exit_game), else 0. The host reads it after every frame and after zq_exit_game. From the end
// on no frame runs and no sound plays.
int zq_has_ended(void);

// The application goes to the background (frames stop, the music pauses) and comes back.
void zq_enter_background(void);
void zq_enter_foreground(void);
// Input in surface pixels (origin top left); phase 0 down, 1 move, 2 up, 3 cancel. Input is taken
// in by the next frame.
void zq_touch(int phase, int id, float x, float y);
void zq_back_key(void);
void zq_accelerometer(double x, double y, double z, double timestamp);

// Receives every line of the game's debug log (a host forwards them to the system log). Null
// restores the default, standard error. `user` is handed back unchanged.
typedef void (*zq_log_sink)(const char* line, void* user);
void zq_set_log_sink(zq_log_sink sink, void* user);

// The game's state as one line of JSON, for the host's bug reports and tests, with the members
// "frame" (frames run so far), "scene" (the class name of the running screen's layer; the incoming
// one's while the screen changes), "background", "ended", "music" (the track playing, or null),
// "musicPaused" and, once the game has started, "nowArea", "deathCount", "hero" (null outside a
// stage), "mapX" and "objects". The text stays valid until the next call.
const char* zq_state_json(void);

#ifdef __cplusplus
}
#endif
