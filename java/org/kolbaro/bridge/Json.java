// Reading and writing the JSON of bridge envelopes with the JDK alone. Objects become
// LinkedHashMap<String, Object> (members in text order), arrays ArrayList<Object>, strings String,
// booleans Boolean, numbers Json.Number (their literal text), null Json.NULL. Written text is
// compact and ASCII only: every character outside printable ASCII is a \\u escape (a character
// beyond the first plane as its two surrogates).
package org.kolbaro.bridge;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

public final class Json {
    /** Deeper nesting than this is refused: no envelope of ours goes past two levels. */
    static final int MAX_DEPTH = 32;
    private static final char[] HEX = "0123456789ABCDEF".toCharArray();
    // The one-letter escapes after a backslash, and what each stands for.
    private static final String ESCAPED = "\"\\/bfnrt";
    private static final String UNESCAPED = "\"\\/\b\f\n\r\t";

    /** Thrown for text that is not one JSON value. */
    public static final class ParseError extends Exception {
        private static final long serialVersionUID = 1L;

        ParseError(String what, int at) {
            super(what + " at " + at);
        }
    }

    /** A number, kept as the literal text it was written with. */
    public static final class Number {
        public final String literal;

        Number(String literal) {
            this.literal = literal;
        }

        @Override
        public String toString() {
            return literal;
        }
    }

    /** The JSON null. */
    public static final Object NULL = new Object() {
        @Override
        public String toString() {
            return "null";
        }
    };

    private final String text;
    private int at;

    private Json(String text) {
        this.text = text;
    }

    /** The one value of the text; whitespace around it is allowed, anything else is an error. */
    public static Object parse(String text) throws ParseError {
        if (text == null) throw new ParseError("no text", 0);
        Json reader = new Json(text);
        reader.skipSpace();
        Object value = reader.readValue(0);
        reader.skipSpace();
        if (reader.at != text.length()) throw new ParseError("text after the value", reader.at);
        return value;
    }

    /**
     * Compact ASCII JSON of maps, lists, texts, booleans, Json.Number and NULL (Java null too); any
     * other object is written as the text of its toString.
     */
    public static String write(Object value) {
        StringBuilder out = new StringBuilder();
        writeValue(out, value);
        return out.toString();
    }

    private Object readValue(int depth) throws ParseError {
        if (at >= text.length()) throw new ParseError("missing value", at);
        char c = text.charAt(at);
        if (c == '{' || c == '[') {
            if (depth >= MAX_DEPTH) throw new ParseError("nesting too deep", at);
            return c == '{' ? readObject(depth) : readArray(depth);
        }
        if (c == '"') return readString();
        if (text.startsWith("true", at)) return word("true", Boolean.TRUE);
        if (text.startsWith("false", at)) return word("false", Boolean.FALSE);
        if (text.startsWith("null", at)) return word("null", NULL);
        return new Number(readNumber());
    }

    private Object word(String w, Object value) {
        at += w.length();
        return value;
    }

    private Map<String, Object> readObject(int depth) throws ParseError {
        Map<String, Object> object = new LinkedHashMap<>();
        ++at;
        skipSpace();
        if (peek() == '}') {
            ++at;
            return object;
        }
        while (true) {
            skipSpace();
            if (peek() != '"') throw new ParseError("expected a member name", at);
            String name = readString();
            skipSpace();
            expect(':');
            skipSpace();
            object.put(name, readValue(depth + 1));
            skipSpace();
            if (peek() == ',') {
                ++at;
                continue;
            }
            expect('}');
            return object;
        }
    }

    private List<Object> readArray(int depth) throws ParseError {
        List<Object> array = new ArrayList<>();
        ++at;
        skipSpace();
        if (peek() == ']') {
            ++at;
            return array;
        }
        while (true) {
            skipSpace();
            array.add(readValue(depth + 1));
            skipSpace();
            if (peek() == ',') {
                ++at;
                continue;
            }
            expect(']');
            return array;
        }
    }

    private String readString() throws ParseError {
        expect('"');
        StringBuilder out = new StringBuilder();
        while (true) {
            if (at >= text.length()) throw new ParseError("unterminated string", at);
            char c = text.charAt(at++);
            if (c == '"') return out.toString();
            if (c < 0x20) throw new ParseError("control character in a string", at - 1);
            if (c != '\\') {
                out.append(c);
                continue;
            }
            if (at >= text.length()) throw new ParseError("unterminated escape", at);
            char e = text.charAt(at++);
            int simple = ESCAPED.indexOf(e);
            if (simple >= 0) {
                out.append(UNESCAPED.charAt(simple));
            } else if (e == 'u') {
                out.append(readHex4());
            } else {
                throw new ParseError("bad escape", at - 1);
            }
        }
    }

    private char readHex4() throws ParseError {
        if (at + 4 > text.length()) throw new ParseError("short \\u escape", at);
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            int digit = Character.digit(text.charAt(at++), 16);
            if (digit < 0) throw new ParseError("bad \\u escape", at - 1);
            value = value * 16 + digit;
        }
        return (char) value;
    }

    private String readNumber() throws ParseError {
        int start = at;
        if (peek() == '-') ++at;
        if (!digits()) throw new ParseError("unexpected character", start);
        if (peek() == '.') {
            ++at;
            if (!digits()) throw new ParseError("bad number", at);
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at;
            if (peek() == '+' || peek() == '-') ++at;
            if (!digits()) throw new ParseError("bad number", at);
        }
        return text.substring(start, at);
    }

    private boolean digits() {
        int start = at;
        while (at < text.length() && text.charAt(at) >= '0' && text.charAt(at) <= '9') ++at;
        return at > start;
    }

    private char peek() {
        return at < text.length() ? text.charAt(at) : '\0';
    }

    private void expect(char c) throws ParseError {
        if (peek() != c) throw new ParseError("expected '" + c + "'", at);
        ++at;
    }

    private void skipSpace() {
        while (at < text.length()) {
            char c = text.charAt(at);
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++at;
        }
    }

    private static void writeValue(StringBuilder out, Object value) {
        if (value instanceof Map) {
            out.append('{');
            boolean first = true;
            for (Map.Entry<?, ?> member : ((Map<?, ?>) value).entrySet()) {
                if (!first) out.append(',');
                first = false;
                writeString(out, String.valueOf(member.getKey()));
                out.append(':');
                writeValue(out, member.getValue());
            }
            out.append('}');
        } else if (value instanceof List) {
            out.append('[');
            boolean first = true;
            for (Object item : (List<?>) value) {
                if (!first) out.append(',');
                first = false;
                writeValue(out, item);
            }
            out.append(']');
        } else if (value == null || value == NULL) {
            out.append("null");
        } else if (value instanceof Boolean || value instanceof Number) {
            out.append(value.toString());
        } else {
            writeString(out, value.toString());
        }
    }

    private static void writeString(StringBuilder out, String s) {
        out.append('"');
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            if (c == '"' || c == '\\') {
                out.append('\\').append(c);
            } else if (c == '\n') {
                out.append("\\n");
            } else if (c == '\r') {
                out.append("\\r");
            } else if (c == '\t') {
                out.append("\\t");
            } else if (c < 0x20 || c > 0x7e) {
                out.append("\\u");
                for (int shift = 12; shift >= 0; shift -= 4) out.append(HEX[(c >> shift) & 15]);
            } else {
                out.append(c);
            }
        }
        out.append('"');
    }
}
