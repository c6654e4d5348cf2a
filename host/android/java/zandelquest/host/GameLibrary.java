package zandelquest.host;

import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;

/**
 * The game library as the Java side of the host application sees it: the C entry points of
 * libzandelquest through the binding in libzandelquest_jni. Every method is called on the thread
 * that drives rendering, and the host's callbacks come on that thread from inside these calls.
 *
 * <p>A host's life with the library: {@link #setHost}, {@link #configure}, then
 * {@link #rendererInit} once the surface exists (and again after a lost graphics context); per
 * frame the input, {@link #step}, {@link #draw} and {@link #hasEnded}; {@link #enterBackground} and
 * {@link #enterForeground} around the activity's pause. Once {@link #hasEnded} is true the host
 * closes its activity and ends its process.
 */
public final class GameLibrary {
    /** The host's side of the game's commands and debug log. */
    public interface Host {
        /**
         * One command of the game ("screenShot", "review", "goStore", "jumpUrl", "checkApp",
         * "showMissInters", "MyAdInVisible"). It must return without waiting on the player; answers
         * come later through {@link #reviewAnswer}, {@link #exitGame}, ... except for "checkApp",
         * which is answered with {@link #appInstalled} before this returns. An exception thrown here
         * comes back out of the library call that sent the command.
         */
        void command(String title, String message);

        /** One line of the game's debug log. */
        default void log(String line) {
            System.err.println(line);
        }
    }

    /** The pixels of one drawn frame: R, G, B, A bytes, rows of {@code pitch} bytes from the top. */
    public static final class Picture {
        public final int width;
        public final int height;
        public final int pitch;
        /** Valid until the next {@link #draw} or {@link #rendererInit}; copy what is kept. */
        public final ByteBuffer pixels;

        Picture(int width, int height, int pitch, ByteBuffer pixels) {
            this.width = width;
            this.height = height;
            this.pitch = pitch;
            this.pixels = pixels;
        }
    }

    private static Host host;

    static {
        System.loadLibrary("zandelquest");
        System.loadLibrary("zandelquest_jni");
    }

    private GameLibrary() {}

    /** Installs the host that takes the commands and the log (null: logged on standard error). */
    public static void setHost(Host newHost) {
        host = newHost;
        nativeSetHost(newHost != null);
    }

    /**
     * The content pack, the directory the game keeps its files in, and the maker's web site and the
     * house-ad server (null or empty keeps the stored address). Once, before the first
     * {@link #rendererInit}. False when a directory cannot be used (the reason is logged).
     */
    public static boolean configure(String assets, String writable, String siteUrl, String adServer) {
        return nativeConfigure(bytes(assets), bytes(writable), bytes(siteUrl), bytes(adServer));
    }

    /** Draws the running scene; null before the game has started. */
    public static Picture draw() {
        int[] size = new int[3];
        ByteBuffer pixels = nativeDraw(size);
        return pixels == null ? null : new Picture(size[0], size[1], size[2], pixels);
    }

    /** The game's state as one line of JSON (see host/AppEntry.h). */
    public static String stateJson() {
        return new String(nativeStateJson(), StandardCharsets.UTF_8);
    }

    public static native void rendererInit(int width, int height);

    public static native void step();

    public static native boolean hasEnded();

    public static native void enterBackground();

    public static native void enterForeground();

    /** Phase 0 down, 1 move, 2 up, 3 cancel; surface pixels, origin top left. */
    public static native void touch(int phase, int id, float x, float y);

    public static native void backKey();

    public static native void accelerometer(double x, double y, double z, double timestamp);

    public static native void reviewAnswer(int answer);

    public static native void exitGame();

    public static native void appInstalled(int installed);

    public static native void rewardGranted();

    public static native void movieError();

    // --- called by the binding
    private static void deliverCommand(byte[] title, byte[] message) {
        Host h = host;
        if (h != null) h.command(text(title), text(message));
    }

    private static void deliverLog(byte[] line) {
        Host h = host;
        if (h != null) {
            h.log(text(line));
        } else {
            System.err.println(text(line));
        }
    }

    private static String text(byte[] bytes) {
        return new String(bytes, StandardCharsets.UTF_8);
    }

    private static byte[] bytes(String text) {
        return text == null ? null : text.getBytes(StandardCharsets.UTF_8);
    }

    private static native boolean nativeConfigure(byte[] assets, byte[] writable, byte[] siteUrl,
                                                  byte[] adServer);

    private static native void nativeSetHost(boolean installed);

    private static native ByteBuffer nativeDraw(int[] size);

    private static native byte[] nativeStateJson();
}
