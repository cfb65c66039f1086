/*
 * Converts message records to JSON text and back, and finds the first difference between two JSON
 * values. Writing builds a JSON tree with toJson and passes it to dump, which serialises it and
 * evens out the escapes. Reading parses the text into a tree, from which a Reader fills the
 * record; its JsonError exceptions end in messageFromJsonText, which returns their text. The two
 * byte conversions are inverses, so field bytes above 0x7F survive a round trip.
 */
#include "tools/record_json.h"

namespace mcjson {

std::string bytesToJsonString(const char* bytes, size_t length) {
    std::string utf8;
    utf8.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            utf8 += static_cast<char>(b);
        } else {
            // Two UTF-8 bytes carry the upper half of the byte range: 0xE9 becomes 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | (b >> 6));
            utf8 += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return utf8;
}

std::string jsonStringToBytes(const std::string& utf8, const std::string& path) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
            // Lead bytes 0xC2 and 0xC3 cover exactly U+0080 to U+00FF. For 0xC3 0xA9 this gives (3
            // << 6) | 0x29 = 0xE9, and ++i steps over the second byte.
            bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            Reader::fail(path, "characters above \\u00ff cannot be stored as bytes");
        }
    }
    return bytes;
}

std::string dump(const Json& value, int indent) {
    // The library's serialiser already escapes code points above 0x7F (as
    // \u00XX for our byte strings) and control characters, but writes some
    // of those as \n, \t and the like, and leaves DEL raw. Rewrite them so
    // that every byte outside printable ASCII reads as \u00XX.
    const std::string raw = value.dump(indent, ' ', true);
    std::string out;
    out.reserve(raw.size());
    static const char hex[] = "0123456789abcdef";
    auto unicode = [&](unsigned char b) {
        out += "\\u00";
        out += hex[b >> 4];
        out += hex[b & 15];
    };
    for (size_t i = 0; i < raw.size(); ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if (c == 0x7F) {
            unicode(c);
        } else if (c == '\\' && i + 1 < raw.size()) {
            // Taking both characters of an escape together keeps an escaped backslash followed by
            // the letter n from being read as a line feed escape.
            const char e = raw[++i];
            switch (e) {
            case 'b': unicode('\b'); break;
            case 'f': unicode('\f'); break;
            case 'n': unicode('\n'); break;
            case 'r': unicode('\r'); break;
            case 't': unicode('\t'); break;
            default:
                out += '\\';
                out += e;
            }
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string messageToJsonText(const mcTMegacoMessage& message, int indent) { return dump(toJson(message), indent); }

std::string messageFromJsonText(const std::string& text, mcTMegacoMessage* message) {
    // Cleared before parsing, so the caller's FreeMessage finds no stale pointers even when the
    // text is not JSON.
    std::memset(message, 0, sizeof *message);
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        // Syntax errors, and numbers too large for any JSON number type.
        return std::string("not valid JSON: ") + e.what();
    }
    try {
        Reader reader(doc, "$");
        reader.element(doc, *message, "$");
    } catch (const JsonError& e) {
        return e.what();
    }
    return "";
}

std::string firstDifference(const Json& a, const Json& b, const std::string& path) {
    const std::string here = path.empty() ? "$" : path;
    // Number types may differ for equal values: toJson stores signed fields as signed, while the
    // parser makes non-negative integers unsigned. Numbers therefore go on to the value comparison
    // at the end.
    if (a.type() != b.type() && !(a.is_number() && b.is_number())) return here + ": " + a.dump() + " != " + b.dump();
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end()) return here + "." + it.key() + ": only in the first";
            std::string d = firstDifference(it.value(), *other, here + "." + it.key());
            if (!d.empty()) return d;
        }
        // The first loop looked up only the keys of a, so keys that b alone holds are found here.
        // Key order does not count as a difference.
        for (auto it = b.begin(); it != b.end(); ++it)
            if (a.find(it.key()) == a.end()) return here + "." + it.key() + ": only in the second";
        return "";
    }
    if (a.is_array()) {
        if (a.size() != b.size())
            return here + ": " + std::to_string(a.size()) + " entries != " + std::to_string(b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            std::string d = firstDifference(a[i], b[i], here + "[" + std::to_string(i) + "]");
            if (!d.empty()) return d;
        }
        return "";
    }
    return a == b ? "" : here + ": " + dump(a) + " != " + dump(b);
}

}  // namespace mcjson
