// The Java side of the message bridge. The game hands each message to receiveFromNative as one
// envelope text; the Java side answers through the native entry sendToNative, from any thread.
// Handlers are kept by message name (the last registered for a name wins); a handler's
// exception is not caught here: it reaches the native caller, which logs and clears it.
package org.kolbaro.bridge;

import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

public final class Bridge {
    /** What the Java side does with one message of the game. */
    public interface Handler {
        void handle(Envelope message);
    }

    private static final Map<String, Handler> handlers = new ConcurrentHashMap<>();

    static {
        register("fetchUserAgent",
                message -> send("setUserAgent", Map.of("user-agent", UserAgent.get())));
        register("connectGApiClient", message -> log("Bridge: connectGApiClient accepted"));
    }

    private Bridge() {}

    /** Called by the game (through JNI) with one envelope; a bad one is logged and dropped. */
    public static void receiveFromNative(String envelope) {
        Envelope message = Envelope.read(envelope);
        if (message == null) return;
        Handler handler = handlers.get(message.name);
        if (handler == null) {
            log("Bridge: no handler for \"" + message.name + "\"; dropped");
            return;
        }
        handler.handle(message);
    }

    /** Sends a message to the game; params may be null (no "calling_method_params"). */
    public static void send(String name, Map<String, ?> params) {
        @SuppressWarnings("unchecked")
        Map<String, Object> members = (Map<String, Object>) params;
        sendToNative(new Envelope(name, members).write());
    }

    /** Replaces the handler of that name. */
    public static void register(String name, Handler handler) {
        handlers.put(name, handler);
    }

    /** The handler of that name, or null. */
    public static Handler handlerFor(String name) {
        return handlers.get(name);
    }

    /**
     * The native entry: the game copies the envelope, checks it and queues it for its main thread.
     * Any thread may call it.
     */
    public static native void sendToNative(String envelope);

    /** One line in the game's log (the engine's log; on a phone the Android log). */
    public static native void log(String line);
}
