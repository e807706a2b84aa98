// The platform's user agent, the text the Java side answers "fetchUserAgent" with.
package org.kolbaro.bridge;

public final class UserAgent {
    /** The version of the game, as the jar's manifest names it. */
    static final String VERSION_FALLBACK = "0";

    private UserAgent() {}

    /**
     * The "http.agent" property when it is set, else "Kolbaro/VERSION (OS; ARCH)". On a phone
     * the port answers with android.webkit.WebSettings.getDefaultUserAgent(context), the web view's
     * own text, instead.
     */
    public static String get() {
        String agent = System.getProperty("http.agent");
        if (agent != null && !agent.isEmpty()) return agent;
        String version = UserAgent.class.getPackage().getImplementationVersion();
        if (version == null || version.isEmpty()) version = VERSION_FALLBACK;
        return "Kolbaro/" + version + " (" + System.getProperty("os.name") + "; "
                + System.getProperty("os.arch") + ")";
    }
}
