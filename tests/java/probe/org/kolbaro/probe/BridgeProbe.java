// The JVM tests' hands on the Java side: records the messages the game sends, echoes, throws,
// and sends from Java threads of its own. Installed over the bridge's handlers for each test.
package org.kolbaro.probe;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CountDownLatch;

import org.kolbaro.bridge.Bridge;
import org.kolbaro.bridge.Envelope;

public final class BridgeProbe {
    private static final List<String> received = new ArrayList<>();
    private static Bridge.Handler fetchUserAgent;

    private BridgeProbe() {}

    /** Records "fetchUserAgent" and lets the Java side's own handler answer it. */
    public static synchronized void install() {
        received.clear();
        if (fetchUserAgent == null) fetchUserAgent = Bridge.handlerFor("fetchUserAgent");
        Bridge.register("fetchUserAgent", message -> {
            record(message.name);
            fetchUserAgent.handle(message);
        });
        Bridge.register("echo", message -> {
            record(message.name);
            Bridge.send("echoed", message.params);
        });
        Bridge.register("explode", message -> {
            record(message.name);
            throw new IllegalStateException("probe handler failed");
        });
    }

    public static synchronized String[] received() {
        return received.toArray(new String[0]);
    }

    private static synchronized void record(String name) {
        received.add(name);
    }

    /** The envelope the Java side writes for one text parameter. */
    public static String writeEnvelope(String name, String key, String value) {
        Map<String, Object> params = new LinkedHashMap<>();
        params.put(key, value);
        return new Envelope(name, params).write();
    }

    /** Hands an envelope text to the native entry from a new Java thread, and waits for it. */
    public static void sendRawFromThread(String envelope) throws InterruptedException {
        Thread sender = new Thread(() -> Bridge.sendToNative(envelope), "probe-sender");
        sender.start();
        sender.join();
    }

    /**
     * Sends "m" with {"thread": t, "seq": i} for i = 0 .. each-1 from each of `threads` Java
     * threads, all let go at once; returns when all are done.
     */
    public static void sendFromThreads(int threads, int each) throws InterruptedException {
        CountDownLatch go = new CountDownLatch(1);
        List<Thread> senders = new ArrayList<>();
        for (int t = 0; t < threads; ++t) {
            final String thread = Integer.toString(t);
            Thread sender = new Thread(() -> {
                try {
                    go.await();
                } catch (InterruptedException e) {
                    return;
                }
                for (int i = 0; i < each; ++i) {
                    Map<String, Object> params = new LinkedHashMap<>();
                    params.put("thread", thread);
                    params.put("seq", Integer.toString(i));
                    Bridge.send("m", params);
                }
            }, "probe-" + t);
            sender.start();
            senders.add(sender);
        }
        go.countDown();
        for (Thread sender : senders) sender.join();
    }
}
