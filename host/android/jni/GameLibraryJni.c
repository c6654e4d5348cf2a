/* The JNI binding of the phone library for the Java side of the host application
   (zandelquest.host.GameLibrary). It uses the library's C interface only, so it lives in a library
   of its own, loaded after libzandelquest.

   Every entry point runs on the thread that drives rendering. The game calls back (commands, log
   lines) only from inside an entry point, so the binding remembers the Java environment of the call
   it is in and delivers the callbacks there. Text crosses as UTF-8 bytes, which Java decodes: JNI's
   own string functions use a modified UTF-8 that is not the game's. */
#include "AppEntry.h"
#include "HostCallbacks.h"

#include <jni.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static jclass libraryClass;
static jmethodID deliverCommand;
static jmethodID deliverLog;
/* The environment of the Java call the library is running in; null between calls. */
static JNIEnv* current;

/* Around the body of every native method: a command handled in Java may call back into the library,
   so the outer call's environment is put back on the way out. */
#define ENTER(env)                                                                                           \
    JNIEnv* const outerEnv = current;                                                                        \
    current = (env)
#define LEAVE() current = outerEnv

/* Java may be called when the library runs inside a Java call and no Java exception is pending: a
   host method that threw gets its exception back from the entry point, and nothing more is delivered
   in that call. */
static JNIEnv* callableEnv(void) {
    if (!current || (*current)->ExceptionCheck(current)) return NULL;
    return current;
}

static jbyteArray toBytes(JNIEnv* env, const char* text) {
    const jsize n = (jsize)strlen(text);
    jbyteArray bytes = (*env)->NewByteArray(env, n);
    if (bytes) (*env)->SetByteArrayRegion(env, bytes, 0, n, (const jbyte*)text);
    return bytes;
}

/* A NUL-terminated copy of the bytes (null for null); the caller frees it. */
static char* fromBytes(JNIEnv* env, jbyteArray bytes) {
    if (!bytes) return NULL;
    const jsize n = (*env)->GetArrayLength(env, bytes);
    char* text = malloc((size_t)n + 1);
    if (!text) return NULL;
    (*env)->GetByteArrayRegion(env, bytes, 0, n, (jbyte*)text);
    text[n] = '\0';
    return text;
}

static void commandSink(const char* title, const char* message, void* user) {
    (void)user;
    JNIEnv* env = callableEnv();
    if (!env) {
        fprintf(stderr, "zandelquest_jni: the command %s finds no Java host to take it\n", title);
        return;
    }
    jbyteArray t = toBytes(env, title);
    jbyteArray m = t ? toBytes(env, message) : NULL;
    if (t && m) (*env)->CallStaticVoidMethod(env, libraryClass, deliverCommand, t, m);
    (*env)->DeleteLocalRef(env, t);
    (*env)->DeleteLocalRef(env, m);
}

static void logSink(const char* line, void* user) {
    (void)user;
    JNIEnv* env = callableEnv();
    if (!env) {
        fprintf(stderr, "%s\n", line);
        return;
    }
    jbyteArray l = toBytes(env, line);
    if (l) (*env)->CallStaticVoidMethod(env, libraryClass, deliverLog, l);
    (*env)->DeleteLocalRef(env, l);
}

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    (void)reserved;
    JNIEnv* env = NULL;
    if ((*vm)->GetEnv(vm, (void**)&env, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    jclass found = (*env)->FindClass(env, "zandelquest/host/GameLibrary");
    if (!found) return JNI_ERR;
    libraryClass = (*env)->NewGlobalRef(env, found);
    deliverCommand = (*env)->GetStaticMethodID(env, found, "deliverCommand", "([B[B)V");
    deliverLog = (*env)->GetStaticMethodID(env, found, "deliverLog", "([B)V");
    (*env)->DeleteLocalRef(env, found);
    if (!libraryClass || !deliverCommand || !deliverLog) return JNI_ERR;
    return JNI_VERSION_1_6;
}

#define NATIVE(name) JNIEXPORT void JNICALL Java_zandelquest_host_GameLibrary_##name

JNIEXPORT jboolean JNICALL Java_zandelquest_host_GameLibrary_nativeConfigure(JNIEnv* env, jclass cls,
                                                                             jbyteArray assets,
                                                                             jbyteArray writable,
                                                                             jbyteArray siteUrl,
                                                                             jbyteArray adServer) {
    (void)cls;
    ENTER(env);
    char* a = fromBytes(env, assets);
    char* w = fromBytes(env, writable);
    char* s = fromBytes(env, siteUrl);
    char* d = fromBytes(env, adServer);
    const int ok = zq_configure(a, w, s, d);
    free(a);
    free(w);
    free(s);
    free(d);
    LEAVE();
    return ok ? JNI_TRUE : JNI_FALSE;
}

NATIVE(nativeSetHost)(JNIEnv* env, jclass cls, jboolean installed) {
    (void)cls;
    ENTER(env);
    zq_set_command_sink(installed ? commandSink : NULL, NULL);
    zq_set_log_sink(installed ? logSink : NULL, NULL);
    LEAVE();
}

NATIVE(rendererInit)(JNIEnv* env, jclass cls, jint width, jint height) {
    (void)cls;
    ENTER(env);
    zq_renderer_init(width, height);
    LEAVE();
}

NATIVE(step)(JNIEnv* env, jclass cls) {
    (void)cls;
    ENTER(env);
    zq_step();
    LEAVE();
}

JNIEXPORT jobject JNICALL Java_zandelquest_host_GameLibrary_nativeDraw(JNIEnv* env, jclass cls,
                                                                       jintArray size) {
    (void)cls;
    ENTER(env);
    int dims[3] = {0, 0, 0};
    const unsigned char* pixels = zq_draw(&dims[0], &dims[1], &dims[2]);
    jobject buffer = NULL;
    if (pixels) {
        const jint out[3] = {dims[0], dims[1], dims[2]};
        (*env)->SetIntArrayRegion(env, size, 0, 3, out);
        /* Read-only by contract: the host copies the pixels before the next draw. */
        buffer = (*env)->NewDirectByteBuffer(env, (void*)pixels, (jlong)dims[1] * dims[2]);
    }
    LEAVE();
    return buffer;
}

JNIEXPORT jboolean JNICALL Java_zandelquest_host_GameLibrary_hasEnded(JNIEnv* env, jclass cls) {
    (void)cls;
    ENTER(env);
    const int ended = zq_has_ended();
    LEAVE();
    return ended ? JNI_TRUE : JNI_FALSE;
}

NATIVE(enterBackground)(JNIEnv* env, jclass cls) {
    (void)cls;
    ENTER(env);
    zq_enter_background();
    LEAVE();
}

NATIVE(enterForeground)(JNIEnv* env, jclass cls) {
    (void)cls;
    ENTER(env);
    zq_enter_foreground();
    LEAVE();
}

NATIVE(touch)(JNIEnv* env, jclass cls, jint phase, jint id, jfloat x, jfloat y) {
    (void)cls;
    ENTER(env);
    zq_touch(phase, id, x, y);
    LEAVE();
}

NATIVE(backKey)(JNIEnv* env, jclass cls) {
    (void)cls;
    ENTER(env);
    zq_back_key();
    LEAVE();
}

NATIVE(accelerometer)(JNIEnv* env, jclass cls, jdouble x, jdouble y, jdouble z, jdouble timestamp) {
    (void)cls;
    ENTER(env);
    zq_accelerometer(x, y, z, timestamp);
    LEAVE();
}

NATIVE(reviewAnswer)(JNIEnv* env, jclass cls, jint answer) {
    (void)cls;
    ENTER(env);
    zq_review_answer(answer);
    LEAVE();
}

NATIVE(exitGame)(JNIEnv* env, jclass cls) {
    (void)cls;
    ENTER(env);
    zq_exit_game();
    LEAVE();
}

NATIVE(appInstalled)(JNIEnv* env, jclass cls, jint installed) {
    (void)cls;
    ENTER(env);
    zq_app_installed(installed);
    LEAVE();
}

NATIVE(rewardGranted)(JNIEnv* env, jclass cls) {
    (void)cls;
    ENTER(env);
    zq_reward_granted();
    LEAVE();
}

NATIVE(movieError)(JNIEnv* env, jclass cls) {
    (void)cls;
    ENTER(env);
    zq_movie_error();
    LEAVE();
}

JNIEXPORT jbyteArray JNICALL Java_zandelquest_host_GameLibrary_nativeStateJson(JNIEnv* env, jclass cls) {
    (void)cls;
    ENTER(env);
    jbyteArray state = toBytes(env, zq_state_json());
    LEAVE();
    return state;
}
