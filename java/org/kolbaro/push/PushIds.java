// The push service's stand-in on the Java side: it makes the device's ids once per installation
// (a version-4 UUID as the user id, 64 hex digits as the registration id), keeps them in
// "PushIds.properties" in the directory the game names, and reports them on a thread of its own,
// as the service would. An unreadable file is moved aside (kept) and a new pair is made.
package org.kolbaro.push;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.security.SecureRandom;
import java.util.Properties;
import java.util.UUID;

import org.kolbaro.bridge.Bridge;

public final class PushIds {
    static final String FILE = "PushIds.properties";
    private static final Object fileLock = new Object();

    private PushIds() {}

    /** Reports the ids of that directory later, on another thread, through idsAvailable. */
    public static void requestIds(String directory, long request) {
        Thread reporter = new Thread(() -> {
            String[] ids = loadOrCreate(Paths.get(directory));
            idsAvailable(request, ids[0], ids[1]);
        }, "PushIds");
        reporter.setDaemon(true);
        reporter.start();
    }

    static String[] loadOrCreate(Path directory) {
        synchronized (fileLock) {
            Path file = directory.resolve(FILE);
            if (Files.exists(file)) {
                String[] stored = read(file);
                if (stored != null) return stored;
                keepAside(file);
            }
            String[] made = {UUID.randomUUID().toString(), newRegistrationId()};
            write(file, made);
            return made;
        }
    }

    private static String[] read(Path file) {
        Properties properties = new Properties();
        try (InputStream in = Files.newInputStream(file)) {
            properties.load(in);
        } catch (IOException | IllegalArgumentException e) {
            return null;
        }
        String user = properties.getProperty("userId", "");
        String registration = properties.getProperty("registrationId", "");
        if (user.isEmpty() || registration.isEmpty()) return null;
        return new String[] {user, registration};
    }

    private static void keepAside(Path file) {
        for (int n = 1;; ++n) {
            Path aside = file.resolveSibling(FILE + ".unreadable-" + n);
            if (Files.exists(aside)) continue;
            try {
                Files.move(file, aside, StandardCopyOption.ATOMIC_MOVE);
                Bridge.log("PushIds: " + FILE + " is unreadable; kept as " + aside.getFileName()
                        + ", making new ids");
            } catch (IOException e) {
                Bridge.log("PushIds: " + FILE + " is unreadable and cannot be moved aside; "
                        + "making new ids");
            }
            return;
        }
    }

    private static void write(Path file, String[] ids) {
        Properties properties = new Properties();
        properties.setProperty("userId", ids[0]);
        properties.setProperty("registrationId", ids[1]);
        Path partial = file.resolveSibling(FILE + ".partial");
        try {
            try (OutputStream out = Files.newOutputStream(partial)) {
                properties.store(out, "push ids of this installation");
            }
            Files.move(partial, file, StandardCopyOption.REPLACE_EXISTING,
                    StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            Bridge.log("PushIds: cannot write " + FILE + "; the ids last for this run only");
        }
    }

    private static String newRegistrationId() {
        byte[] bytes = new byte[32];
        new SecureRandom().nextBytes(bytes);
        StringBuilder hex = new StringBuilder();
        for (byte b : bytes) {
            hex.append(Character.forDigit((b >> 4) & 15, 16));
            hex.append(Character.forDigit(b & 15, 16));
        }
        return hex.toString();
    }

    /** The native side: hands the ids of that request to the plug-in's handler. */
    static native void idsAvailable(long request, String userId, String registrationId);
}
