/* A phone host written in plain C: it loads the game library, gives it a 1920 x 1080 surface and
   plays from the splash through the title, the stage select and a death in stage 1-1 to the miss
   screen and back, taking the game's commands and answering them as a phone's host does. It checks
   what the host sees on the way and fails with the first thing that is not so.

   Usage: phone_client ASSETS WRITABLE AD_SERVER
   The driver (PhoneClientTest.cpp) serves the house advertisement and prepares the save: three
   areas cleared, the hero on area 1, and the review prompt due. Exit code 0 when every check held. */
#define _POSIX_C_SOURCE 200809L

#include "AppEntry.h"
#include "HostCallbacks.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kWidth = 1920, kHeight = 1080 };

/* The design area the game lays itself out in, and the places the player touches (design points,
   y up). */
static const float kDesignWidth = 568, kDesignHeight = 320;
typedef struct {
    const char* name;
    float x, y;
} Place;
static const Place kStart = {"START", 284, 96};
static const Place kPadRight = {"pad R", 112, 35};
static const Place kPadJump = {"pad A", 525, 35};
static const Place kShare = {"SHARE", 341, 112};
static const Place kGiveUp = {"GIVE UP", 426, 112};

/* --- what the host received */
typedef struct {
    char title[32];
    char message[1024];
    unsigned long long frame; /* the frame count when it came */
} Command;
static Command commands[64];
static int commandCount;
static int reviewPending;
static const char* writableDir;

static void fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    fprintf(stdout, "FAIL: ");
    vfprintf(stdout, format, args);
    fprintf(stdout, "\nstate: %s\n", zq_state_json());
    va_end(args);
    fflush(stdout);
    exit(1);
}

/* --- the state line */
static const char* member(const char* key) {
    static char needle[64];
    snprintf(needle, sizeof needle, "\"%s\":", key);
    const char* at = strstr(zq_state_json(), needle);
    return at ? at + strlen(needle) : NULL;
}

/* A string member without its quotes ("" for null or missing). */
static const char* textOf(const char* key) {
    static char value[128];
    const char* at = member(key);
    value[0] = '\0';
    if (at && *at == '"') {
        const char* end = strchr(at + 1, '"');
        size_t n = end ? (size_t)(end - at - 1) : 0;
        if (n >= sizeof value) n = sizeof value - 1;
        memcpy(value, at + 1, n);
        value[n] = '\0';
    }
    return value;
}

static long long numberOf(const char* key) {
    const char* at = member(key);
    return at ? strtoll(at, NULL, 10) : -1;
}

static int isTrue(const char* key) {
    const char* at = member(key);
    return at && strncmp(at, "true", 4) == 0;
}

static unsigned long long frame(void) { return (unsigned long long)numberOf("frame"); }
static int inScene(const char* name) { return strcmp(textOf("scene"), name) == 0; }

static int countOf(const char* title) {
    int n = 0;
    for (int i = 0; i < commandCount; ++i)
        if (strcmp(commands[i].title, title) == 0) ++n;
    return n;
}

static const Command* lastOf(const char* title) {
    for (int i = commandCount - 1; i >= 0; --i)
        if (strcmp(commands[i].title, title) == 0) return &commands[i];
    return NULL;
}

/* --- the host's side of the game */
static void onCommand(const char* title, const char* message, void* user) {
    (void)user;
    printf("command %s: %s\n", title, message);
    if (commandCount < (int)(sizeof commands / sizeof commands[0])) {
        Command* c = &commands[commandCount++];
        snprintf(c->title, sizeof c->title, "%s", title);
        snprintf(c->message, sizeof c->message, "%s", message);
        c->frame = frame();
    }
    /* None of the maker's other apps is installed here; the answer must come before returning. */
    if (strcmp(title, "checkApp") == 0) zq_app_installed(0);
    /* The review dialog is shown and answered later, as a real one is. */
    if (strcmp(title, "review") == 0) reviewPending = 1;
}

static void onLog(const char* line, void* user) {
    (void)user;
    fprintf(stderr, "log: %s\n", line);
}

/* --- driving */
static void sleepMs(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

/* One frame. While `paced` the host runs at the phone's 60 Hz, so that the house advertisement's
   exchange with its server finishes within the frames it is given; otherwise as fast as it can. */
static void step(int paced) {
    zq_step();
    if (reviewPending) {
        reviewPending = 0;
        zq_review_answer(1); /* the player rated the game */
    }
    if (paced) sleepMs(16);
}

static void steps(int n) {
    for (int i = 0; i < n; ++i)
        step(0);
}

/* The same show-all fit as the game's: the design area centred on the surface. */
static void touchAt(int phase, int id, const Place* p) {
    float scale =
        kWidth / kDesignWidth < kHeight / kDesignHeight ? kWidth / kDesignWidth : kHeight / kDesignHeight;
    float x = (kWidth - kDesignWidth * scale) / 2 + p->x * scale;
    float y = (kHeight - kDesignHeight * scale) / 2 + (kDesignHeight - p->y) * scale;
    zq_touch(phase, id, x, y);
}

static void tap(const Place* p, int paced) {
    touchAt(0, 1, p);
    step(paced);
    touchAt(2, 1, p);
    step(paced);
}

static void waitForScene(const char* scene, int limit) {
    for (int i = 0; i < limit && !inScene(scene); ++i)
        step(0);
    if (!inScene(scene)) fail("%s did not come within %d frames", scene, limit);
}

/* Taps until the screen is `scene`: a touch is lost while a screen changes, under a window that
   takes every touch, or before the button shows. Each tap gets `settle` frames to act. */
static void tapUntilScene(const Place* p, const char* scene, int settle, int paced) {
    for (int tries = 0; tries < 40 && !inScene(scene); ++tries) {
        tap(p, paced);
        for (int i = 0; i < settle && !inScene(scene); ++i)
            step(paced);
    }
    if (!inScene(scene)) fail("tapping %s did not lead to %s", p->name, scene);
}

/* The pixels of one frame, copied. */
static unsigned char* drawCopy(size_t* size) {
    int w = 0, h = 0, pitch = 0;
    const unsigned char* pixels = zq_draw(&w, &h, &pitch);
    if (!pixels) fail("nothing was drawn");
    if (w != kWidth || h != kHeight || pitch < w * 4)
        fail("a picture of %d x %d pixels (pitch %d)", w, h, pitch);
    *size = (size_t)pitch * (size_t)h;
    unsigned char* copy = malloc(*size);
    if (!copy) fail("out of memory");
    memcpy(copy, pixels, *size);
    return copy;
}

static int isBlack(const unsigned char* pixels, size_t size) {
    for (size_t i = 0; i < size; i += 4)
        if (pixels[i] | pixels[i + 1] | pixels[i + 2]) return 0;
    return 1;
}

static int isJpeg(const char* path) {
    FILE* f = fopen(path, "rb");
    unsigned char head[3] = {0, 0, 0};
    size_t n = f ? fread(head, 1, 3, f) : 0;
    if (f) fclose(f);
    return n == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: phone_client ASSETS WRITABLE AD_SERVER\n");
        return 2;
    }
    setvbuf(stdout, NULL, _IOLBF, 0);
    writableDir = argv[2];
    zq_set_log_sink(onLog, NULL);
    zq_set_command_sink(onCommand, NULL);
    if (!zq_configure(argv[1], argv[2], NULL, argv[3])) fail("the library refused the directories");

    zq_renderer_init(kWidth, kHeight);
    waitForScene("TitleSceneLayer", 300);
    size_t size = 0;
    unsigned char* title = drawCopy(&size);
    if (isBlack(title, size)) fail("the title is drawn all black");
    free(title);

    /* The house advertisement asks whether the app it offers is installed, and goes on with the
       answer; its window takes every touch until it has gone. */
    for (int i = 0; i < 600 && countOf("checkApp") == 0; ++i)
        step(1);
    if (countOf("checkApp") != 1) fail("%d \"checkApp\" commands on the title", countOf("checkApp"));
    tapUntilScene(&kStart, "SteselSceneLayer", 5, 1);
    printf("stage select at frame %llu\n", frame());

    /* This player is due for the review prompt: it comes as the stage select is made, and the
       answer given a frame later ends it for good. */
    if (countOf("review") != 1)
        fail("%d \"review\" commands on entering the stage select", countOf("review"));
    tapUntilScene(&kPadJump, "AreaStartSceneLayer", 45, 0);
    if (strcmp(textOf("nowArea"), "1-1") != 0) fail("entered %s, not 1-1", textOf("nowArea"));

    /* Stage 1-1: from the end of its fade in, walk right, jump the step and fall into the pit. */
    waitForScene("GameSceneLayer", 300);
    const unsigned long long stage = frame();
    while (frame() < stage + 60)
        step(0);
    touchAt(0, 2, &kPadRight);
    while (frame() < stage + 154)
        step(0);
    touchAt(0, 3, &kPadJump);
    steps(20);
    touchAt(2, 3, &kPadJump);
    for (int i = 0; i < 300 && numberOf("deathCount") == 0; ++i)
        step(0);
    touchAt(2, 2, &kPadRight);
    if (numberOf("deathCount") != 1) fail("the hero did not die in the pit");
    waitForScene("resultSceneLayer", 120);
    printf("miss screen at frame %llu\n", frame());

    /* The miss screen shares the picture of the death with the player's text. */
    for (int tries = 0; tries < 40 && countOf("screenShot") == 0; ++tries) {
        tap(&kShare, 0);
        steps(10);
    }
    const Command* share = lastOf("screenShot");
    if (!share) fail("SHARE sent no \"screenShot\" command");
    const char* at = strstr(share->message, "screenshot.jpg@");
    if (!at || strncmp(share->message, writableDir, strlen(writableDir)) != 0)
        fail("the share message is not \"<writable dir>.../screenshot.jpg@<text>\": %s", share->message);
    char picture[1024];
    snprintf(picture, sizeof picture, "%.*s", (int)(at - share->message + strlen("screenshot.jpg")),
             share->message);
    if (!isJpeg(picture)) fail("the shared picture %s is not a JPEG", picture);
    if (at[strlen("screenshot.jpg@")] == '\0') fail("the share text is empty");

    /* Giving up leaves the miss screen: its banner is hidden once, as the change begins. The review
       was answered, so the stage select does not ask again. */
    if (countOf("MyAdInVisible") != 0) fail("the banner was hidden before the miss screen began to leave");
    tapUntilScene(&kGiveUp, "SteselSceneLayer", 45, 0);
    if (countOf("MyAdInVisible") != 1)
        fail("%d \"MyAdInVisible\" commands on leaving the miss screen", countOf("MyAdInVisible"));
    if (lastOf("MyAdInVisible")->frame != frame())
        fail("the banner was hidden in frame %llu, the stage select came in frame %llu",
             lastOf("MyAdInVisible")->frame, frame());
    if (countOf("review") != 1) fail("the answered review prompt came again");
    steps(130);

    /* The background: no frame runs and the music pauses, until the game comes back. */
    if (strcmp(textOf("music"), "stagesel.mp3") != 0) fail("the stage select's music is not playing");
    const unsigned long long before = frame();
    zq_enter_background();
    steps(30);
    if (frame() != before) fail("%llu frames ran in the background", frame() - before);
    if (!isTrue("musicPaused") || !isTrue("background")) fail("the music did not pause in the background");
    zq_enter_foreground();
    step(0);
    if (frame() != before + 1 || strcmp(textOf("music"), "stagesel.mp3") != 0)
        fail("the game did not come back");

    /* A lost graphics context: the game goes on where it was and draws the same picture again. */
    unsigned char* lost = drawCopy(&size);
    zq_renderer_init(kWidth, kHeight);
    if (frame() != before + 1 || !inScene("SteselSceneLayer"))
        fail("the game started over on the new context");
    size_t againSize = 0;
    unsigned char* again = drawCopy(&againSize);
    if (againSize != size || memcmp(lost, again, size) != 0) fail("the new context draws another picture");
    if (isBlack(again, againSize)) fail("the stage select is drawn all black");
    free(lost);
    free(again);

    /* The back key on the stage select ends the application. */
    zq_back_key();
    step(0);
    if (!zq_has_ended() || !isTrue("ended")) fail("the back key did not end the application");
    const unsigned long long end = frame();
    steps(5);
    if (frame() != end) fail("frames ran after the end");

    printf("the C host played through; %d commands\n", commandCount);
    return 0;
}
