#pragma once

// The entry points the phone's host application calls, as a plain C interface. All of them run
// on the thread that drives rendering, which is the engine's main thread.
#ifdef __cplusplus
extern "C" {
#endif

// The drawing surface exists (first call: the game starts) or its graphics context was
// re-created (later calls: graphics are rebuilt, the game goes on). Sizes in pixels.
void zq_renderer_init(int width, int height);
// One frame; the host calls it at 60 Hz.
void zq_step(void);
// The application goes to the background and comes back.
void zq_enter_background(void);
void zq_enter_foreground(void);
// Input in surface pixels (origin top left); phase 0 down, 1 move, 2 up, 3 cancel.
void zq_touch(int phase, int id, float x, float y);
void zq_back_key(void);
void zq_accelerometer(double x, double y, double z, double timestamp);

#ifdef __cplusplus
}
#endif
