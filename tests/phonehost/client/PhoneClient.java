import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import zandelquest.host.GameLibrary;

/**
 * A phone host in Java, through the JNI binding: it gives the game a 1920 x 1080 surface and plays
 * from the splash through the title, the stage select and a death in stage 1-1 to the miss screen and
 * back, taking the game's commands and answering them as the phone's host does. It checks what the
 * host sees on the way and fails with the first thing that is not so.
 *
 * <p>Usage: java PhoneClient ASSETS WRITABLE AD_SERVER. The driver (PhoneClientTest.cpp) serves the
 * house advertisement and prepares the save: three areas cleared, the hero on area 1, and the review
 * prompt due. Exit code 0 when every check held.
 */
public final class PhoneClient {
    static final int WIDTH = 1920;
    static final int HEIGHT = 1080;
    static final float DESIGN_WIDTH = 568;
    static final float DESIGN_HEIGHT = 320;

    /** A place the player touches, in design points (y up). */
    record Place(String name, float x, float y) {}

    static final Place START = new Place("START", 284, 96);
    static final Place PAD_RIGHT = new Place("pad R", 112, 35);
    static final Place PAD_JUMP = new Place("pad A", 525, 35);
    static final Place SHARE = new Place("SHARE", 341, 112);
    static final Place GIVE_UP = new Place("GIVE UP", 426, 112);

    record Command(String title, String message, long frame) {}

    static final List<Command> commands = new ArrayList<>();
    static boolean reviewPending;

    static final class Failure extends RuntimeException {
        Failure(String what) {
            super(what + "\nstate: " + GameLibrary.stateJson());
        }
    }

    // --- the state line
    static String state() {
        return GameLibrary.stateJson();
    }

    static String text(String key) {
        Matcher m = Pattern.compile("\"" + key + "\":\"([^\"]*)\"").matcher(state());
        return m.find() ? m.group(1) : "";
    }

    static long number(String key) {
        Matcher m = Pattern.compile("\"" + key + "\":(-?\\d+)").matcher(state());
        return m.find() ? Long.parseLong(m.group(1)) : -1;
    }

    static boolean isTrue(String key) {
        return state().contains("\"" + key + "\":true");
    }

    static long frame() {
        return number("frame");
    }

    static boolean inScene(String scene) {
        return text("scene").equals(scene);
    }

    static long count(String title) {
        return commands.stream().filter(c -> c.title.equals(title)).count();
    }

    static Command last(String title) {
        for (int i = commands.size() - 1; i >= 0; --i)
            if (commands.get(i).title.equals(title)) return commands.get(i);
        return null;
    }

    // --- driving
    /** One frame; paced at the phone's 60 Hz while the house advertisement talks to its server. */
    static void step(boolean paced) throws InterruptedException {
        GameLibrary.step();
        if (reviewPending) {
            reviewPending = false;
            GameLibrary.reviewAnswer(1); // the player rated the game
        }
        if (paced) Thread.sleep(16);
    }

    static void steps(int n) throws InterruptedException {
        for (int i = 0; i < n; ++i)
            step(false);
    }

    static void touch(int phase, int id, Place p) {
        float scale = Math.min(WIDTH / DESIGN_WIDTH, HEIGHT / DESIGN_HEIGHT);
        float x = (WIDTH - DESIGN_WIDTH * scale) / 2 + p.x * scale;
        float y = (HEIGHT - DESIGN_HEIGHT * scale) / 2 + (DESIGN_HEIGHT - p.y) * scale;
        GameLibrary.touch(phase, id, x, y);
    }

    static void tap(Place p, boolean paced) throws InterruptedException {
        touch(0, 1, p);
        step(paced);
        touch(2, 1, p);
        step(paced);
    }

    static void waitForScene(String scene, int limit) throws InterruptedException {
        for (int i = 0; i < limit && !inScene(scene); ++i)
            step(false);
        if (!inScene(scene)) throw new Failure(scene + " did not come within " + limit + " frames");
    }

    /** Taps until the screen is {@code scene}: a touch is lost while screens change, under a window
     *  that takes every touch, or before the button shows. */
    static void tapUntilScene(Place p, String scene, int settle, boolean paced) throws InterruptedException {
        for (int tries = 0; tries < 40 && !inScene(scene); ++tries) {
            tap(p, paced);
            for (int i = 0; i < settle && !inScene(scene); ++i)
                step(paced);
        }
        if (!inScene(scene)) throw new Failure("tapping " + p.name + " did not lead to " + scene);
    }

    static byte[] drawCopy() {
        GameLibrary.Picture picture = GameLibrary.draw();
        if (picture == null) throw new Failure("nothing was drawn");
        if (picture.width != WIDTH || picture.height != HEIGHT || picture.pitch < WIDTH * 4)
            throw new Failure("a picture of " + picture.width + " x " + picture.height + " pixels");
        byte[] copy = new byte[picture.pitch * picture.height];
        ByteBuffer pixels = picture.pixels.duplicate();
        if (pixels.capacity() != copy.length) throw new Failure("the pixel buffer has " + pixels.capacity() + " bytes");
        pixels.get(copy);
        return copy;
    }

    static boolean isBlack(byte[] pixels) {
        for (int i = 0; i < pixels.length; i += 4)
            if ((pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0) return false;
        return true;
    }

    static boolean isJpeg(String path) throws IOException {
        try (InputStream in = Files.newInputStream(Paths.get(path))) {
            byte[] head = in.readNBytes(3);
            return head.length == 3 && (head[0] & 0xFF) == 0xFF && (head[1] & 0xFF) == 0xD8 && (head[2] & 0xFF) == 0xFF;
        }
    }

    static void check(boolean holds, String what) {
        if (!holds) throw new Failure(what);
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: java PhoneClient ASSETS WRITABLE AD_SERVER");
            System.exit(2);
        }
        String writable = args[1];
        GameLibrary.setHost(new GameLibrary.Host() {
            @Override
            public void command(String title, String message) {
                System.out.println("command " + title + ": " + message);
                commands.add(new Command(title, message, frame()));
                // None of the maker's other apps is installed here; the answer comes before returning.
                if (title.equals("checkApp")) GameLibrary.appInstalled(0);
                // The review dialog is shown and answered later, as a real one is.
                if (title.equals("review")) reviewPending = true;
            }

            @Override
            public void log(String line) {
                System.err.println("log: " + line);
            }
        });
        check(GameLibrary.configure(args[0], writable, null, args[2]), "the library refused the directories");

        GameLibrary.rendererInit(WIDTH, HEIGHT);
        waitForScene("TitleSceneLayer", 300);
        check(!isBlack(drawCopy()), "the title is drawn all black");

        // The house advertisement asks whether the app it offers is installed and goes on with the
        // answer; its window takes every touch until it has gone.
        for (int i = 0; i < 600 && count("checkApp") == 0; ++i)
            step(true);
        check(count("checkApp") == 1, count("checkApp") + " \"checkApp\" commands on the title");
        tapUntilScene(START, "SteselSceneLayer", 5, true);
        System.out.println("stage select at frame " + frame());

        // This player is due for the review prompt: it comes as the stage select is made, and the
        // answer given a frame later ends it for good.
        check(count("review") == 1, count("review") + " \"review\" commands on entering the stage select");
        tapUntilScene(PAD_JUMP, "AreaStartSceneLayer", 45, false);
        check(text("nowArea").equals("1-1"), "entered " + text("nowArea") + ", not 1-1");

        // Stage 1-1: from the end of its fade in, walk right, jump the step and fall into the pit.
        waitForScene("GameSceneLayer", 300);
        long stage = frame();
        while (frame() < stage + 60)
            step(false);
        touch(0, 2, PAD_RIGHT);
        while (frame() < stage + 154)
            step(false);
        touch(0, 3, PAD_JUMP);
        steps(20);
        touch(2, 3, PAD_JUMP);
        for (int i = 0; i < 300 && number("deathCount") == 0; ++i)
            step(false);
        touch(2, 2, PAD_RIGHT);
        check(number("deathCount") == 1, "the hero did not die in the pit");
        waitForScene("resultSceneLayer", 120);
        System.out.println("miss screen at frame " + frame());

        // The miss screen shares the picture of the death with the player's text.
        for (int tries = 0; tries < 40 && count("screenShot") == 0; ++tries) {
            tap(SHARE, false);
            steps(10);
        }
        Command share = last("screenShot");
        check(share != null, "SHARE sent no \"screenShot\" command");
        int at = share.message.indexOf("screenshot.jpg@");
        check(at >= 0 && share.message.startsWith(writable),
              "the share message is not \"<writable dir>.../screenshot.jpg@<text>\": " + share.message);
        String picture = share.message.substring(0, at + "screenshot.jpg".length());
        check(isJpeg(picture), "the shared picture " + picture + " is not a JPEG");
        check(share.message.length() > at + "screenshot.jpg@".length(), "the share text is empty");

        // Giving up leaves the miss screen: its banner is hidden once, as the change begins. The
        // review was answered, so the stage select does not ask again.
        check(count("MyAdInVisible") == 0, "the banner was hidden before the miss screen began to leave");
        tapUntilScene(GIVE_UP, "SteselSceneLayer", 45, false);
        check(count("MyAdInVisible") == 1, count("MyAdInVisible") + " \"MyAdInVisible\" commands on leaving the miss screen");
        check(last("MyAdInVisible").frame == frame(), "the banner was hidden in frame " + last("MyAdInVisible").frame
                                                          + ", the stage select came in frame " + frame());
        check(count("review") == 1, "the answered review prompt came again");
        steps(130);

        // The background: no frame runs and the music pauses, until the game comes back.
        check(text("music").equals("stagesel.mp3"), "the stage select's music is not playing");
        long before = frame();
        GameLibrary.enterBackground();
        steps(30);
        check(frame() == before, (frame() - before) + " frames ran in the background");
        check(isTrue("musicPaused") && isTrue("background"), "the music did not pause in the background");
        GameLibrary.enterForeground();
        step(false);
        check(frame() == before + 1 && text("music").equals("stagesel.mp3"), "the game did not come back");

        // A lost graphics context: the game goes on where it was and draws the same picture again.
        byte[] lost = drawCopy();
        GameLibrary.rendererInit(WIDTH, HEIGHT);
        check(frame() == before + 1 && inScene("SteselSceneLayer"), "the game started over on the new context");
        byte[] again = drawCopy();
        check(Arrays.equals(lost, again), "the new context draws another picture");
        check(!isBlack(again), "the stage select is drawn all black");

        // The back key on the stage select ends the application.
        GameLibrary.backKey();
        step(false);
        check(GameLibrary.hasEnded() && isTrue("ended"), "the back key did not end the application");
        long end = frame();
        steps(5);
        check(frame() == end, "frames ran after the end");

        System.out.println("the Java host played through; " + commands.size() + " commands");
    }
}
