// One bridge message: its name ("calling_method_name") and its parameters
// ("calling_method_params", a JSON object, or none). Both directions use the same envelope.
package org.kolbaro.bridge;

import java.util.LinkedHashMap;
import java.util.Map;

public final class Envelope {
    static final String NAME_KEY = "calling_method_name";
    static final String PARAMS_KEY = "calling_method_params";

    public final String name;
    /** Null when the message came without parameters, or with parameters that are no object. */
    public final Map<String, Object> params;

    public Envelope(String name, Map<String, Object> params) {
        this.name = name;
        this.params = params;
    }

    /** The envelope of a text, or null (with the reason in the log) when it is not one. */
    @SuppressWarnings("unchecked")
    public static Envelope read(String text) {
        Object json;
        try {
            json = Json.parse(text);
        } catch (Json.ParseError e) {
            Bridge.log("Bridge: message from the game is not JSON (" + e.getMessage()
                    + "); dropped");
            return null;
        }
        if (!(json instanceof Map)) {
            Bridge.log("Bridge: message from the game is not a JSON object; dropped");
            return null;
        }
        Map<String, Object> object = (Map<String, Object>) json;
        Object name = object.get(NAME_KEY);
        if (!(name instanceof String)) {
            Bridge.log("Bridge: message from the game has no \"" + NAME_KEY + "\"; dropped");
            return null;
        }
        Object params = object.get(PARAMS_KEY);
        return new Envelope(
                (String) name, params instanceof Map ? (Map<String, Object>) params : null);
    }

    /** Compact ASCII JSON; without parameters the member is left out. */
    public String write() {
        Map<String, Object> object = new LinkedHashMap<>();
        object.put(NAME_KEY, name);
        if (params != null) object.put(PARAMS_KEY, params);
        return Json.write(object);
    }
}
