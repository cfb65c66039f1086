/*
 * Converts message records to JSON text and back, and compares two JSON trees. Writing goes from
 * messageToJsonText through Writer, whose readable overloads supply the names beside coded fields,
 * to dump for the final escaping. Reading goes from messageFromJsonText to parseBounded, where
 * ParseGuard watches the parser's events, and then through Reader into the record. Both directions
 * carry bytes as code points of the same number. Failures travel as JsonError and become a
 * returned string in messageFromJsonText.
 */
#include "tools/record_json.h"

#include <vector>

#include "config/dictionary.h"
#include "config/termination_id.h"
#include "config/utils.h"

namespace mcjson {

// Bytes from 0x80 up need two UTF-8 bytes: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. The
// length is explicit, so zero bytes are carried too.
std::string bytesToJsonString(const char* bytes, size_t length) {
    std::string utf8;
    utf8.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            utf8 += static_cast<char>(b);
        } else {
            utf8 += static_cast<char>(0xC0 | (b >> 6));
            utf8 += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return utf8;
}

// Undoes bytesToJsonString. The lead bytes 0xC2 and 0xC3 cover exactly U+0080 to U+00FF; 0xC3 0xA9
// gives 0xC0 | 0x29 = 0xE9. The second byte is not checked, because the JSON parser has already
// refused ill-formed UTF-8.
std::string jsonStringToBytes(const std::string& utf8, const std::string& path) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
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

// --- Readable forms -----------------------------------------------------------

namespace {

// A null name means that the dictionary has none, and the number stands in for it.
Json nameOrNumber(const char* name, uint64_t value) { return name ? Json(name) : Json(value); }

Json dotted(uint64_t address) {
    char text[16];
    iptostr(static_cast<uint32_t>(address), text);
    return text;
}

}  // namespace

Json Writer::readable(const mcschema::Codes& form, uint64_t value) const {
    // The first entry with the code wins; a code without an entry is shown as its number.
    for (size_t i = 0; i < form.count; ++i)
        if (form.names[i].code == value) return form.names[i].name;
    return value;
}

Json Writer::readable(mcschema::PackageName, uint64_t value) const {
    // The wildcard is compared at full width, before the value is narrowed to 16 bits for the
    // lookup.
    if (value == mcDictAll) return "*";
    return nameOrNumber(mcPackageName(static_cast<uint16_t>(value)), value);
}

Json Writer::readable(const mcschema::ItemName& form, uint64_t value) const {
    if (value == mcDictAll) return "*";
    return nameOrNumber(mcItemName(form.packageId, static_cast<uint16_t>(value), form.kind), value);
}

Json Writer::readable(mcschema::ParmName, uint64_t value) const {
    if (value == mcDictAll) return "*";
    // A parameter number has a name only within its event or signal. The description sets that
    // through owner(), and Writer::element restores the previous owner after each record.
    if (owner_.kind < 0) return value;
    return nameOrNumber(mcParmName(owner_.packageId, owner_.itemId, static_cast<uint16_t>(value), owner_.kind), value);
}

// As the text writer names a termination: ROOT and the whole-identifier
// wildcards by their tokens, a name the translation rejected as UNDEFINED,
// any other through the configuration's templates.
Json Writer::readable(const mcschema::TerminationName& form, uint64_t value) const {
    // The identifier is split into the tag in its upper bits and the value below it. The tests
    // that follow depend on their order: ROOT by tag alone, then the wildcards for untagged
    // identifiers, then the rejected name under any tag.
    const uint32_t tag = form.termId.id >> mcTermIdTagShift;
    const uint32_t last = form.termId.id & mcTermIdValueMask;
    const bool untagged = tag == 0 || tag == 0xF;
    if (tag == mcTermIdRoot >> mcTermIdTagShift) return "ROOT";
    if (untagged && last == mcTermIdChooseUntagged) return "$";
    if (untagged && last == mcTermIdAllUntagged) return "*";
    if (last == mcTermIdNotTranslated) return "UNDEFINED";
    const ksTParseUtilData* config = options_.config;
    char name[mcTermIdTextSize];
    // The null test must come first, since the later ones use config. A binary configuration, a
    // failed translation or an empty name leaves the plain number.
    if (config == nullptr || config->isBinary != 0 || !mcTermIdRecordToText(name, sizeof name, &form.termId, config) ||
        name[0] == '\0')
        return value;
    return bytesToJsonString(name, strnlen(name, sizeof name));
}

Json Writer::readable(mcschema::Ip4Address, uint64_t value) const { return dotted(value); }

Json Writer::readable(mcschema::SdpAddress, uint64_t value) const {
    // Unlike the Ip4Address form, which writes each value dotted, this one reserves 0 and the
    // choose value for tokens.
    if (value == 0) return "-";
    if (value == mcSdpChooseAddress) return "$";
    return dotted(value);
}

Json Writer::readable(mcschema::ContextName, uint64_t value) const {
    switch (value) {
    case mcContextChoose: return "$";
    case mcContextAll: return "*";
    case mcContextNull: return "-";
    default: return value;
    }
}

Json Writer::readable(mcschema::SignalTypeName, uint64_t value) const {
    // The two encodings number signal types differently, so the table follows the configuration;
    // without one, the text table applies.
    const bool binary = options_.config != nullptr && options_.config->isBinary != 0;
    return readable(binary ? mcschema::codes(mcschema::kBinarySignalTypes) : mcschema::codes(mcschema::kSignalTypes), value);
}

// --- Messages ---------------------------------------------------------------

std::string messageToJsonText(const mcTMegacoMessage& message, const WriteOptions& options, int indent) {
    return dump(toJson(message, options), indent);
}

namespace {

// Follows the parser's events and refuses, with the path where it happens, a
// key repeated in one object (the parser would keep the last and never look
// at the first) and nesting deeper than kMaxNestingDepth (before the deeper
// level is built).
class ParseGuard {
public:
    // Returns true throughout, because false would make the parser silently drop the value;
    // refusals are thrown instead.
    bool step(Json::parse_event_t event, const Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start:
            // Tested before the level is added: with 64 levels open, the 65th opening is refused.
            if (levels_.size() >= static_cast<size_t>(kMaxNestingDepth))
                throw JsonError(path() + ": " + nestedTooDeep());
            levels_.emplace_back();
            levels_.back().object = event == Json::parse_event_t::object_start;
            break;
        case Json::parse_event_t::key: {
            Level& level = levels_.back();
            // The set owns the key text and keeps its entries in place as others are added, so key
            // can point at one. For a repeated key, insert returns the existing entry, and the
            // path in the error still names it.
            const auto inserted = level.keys.insert(parsed.get_ref<const std::string&>());
            level.key = &*inserted.first;
            if (!inserted.second) throw JsonError(path() + ": repeated key");
            break;
        }
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            // The closed level goes first, so that valueDone counts the finished object or array
            // as one entry of the array around it.
            levels_.pop_back();
            valueDone();
            break;
        case Json::parse_event_t::value: valueDone(); break;
        }
        return true;
    }

private:
    struct Level {
        bool object = false;
        std::set<std::string> keys;  // of an object, so far
        const std::string* key = nullptr;  // of an object: the current one
        size_t index = 0;  // of an array: the current entry
    };

    void valueDone() {
        // Moves to the next entry only in arrays; in an object, the next key event moves the path
        // on.
        if (!levels_.empty() && !levels_.back().object) ++levels_.back().index;
    }

    // While b is read in {"a":[5,{"b":1}]} this gives $.a[1].b. An object whose first key has not
    // come yet adds nothing.
    std::string path() const {
        std::string p = "$";
        for (const Level& level : levels_) {
            if (!level.object) p += "[" + std::to_string(level.index) + "]";
            else if (level.key) p += "." + *level.key;
        }
        return p;
    }

    std::vector<Level> levels_;
};

}  // namespace

Json parseBounded(const std::string& text) {
    // Checked before parsing, because the parsed tree takes far more memory than the text.
    if (text.size() > kMaxInputBytes)
        throw JsonError("$: longer than the limit of " + std::to_string(kMaxInputBytes) + " bytes");
    ParseGuard guard;
    // A JsonError thrown by the guard passes through the parser to the caller. The parser's own
    // depth argument is ignored, as the guard counts levels itself.
    return Json::parse(text, [&guard](int, Json::parse_event_t event, Json& parsed) { return guard.step(event, parsed); });
}

std::string messageFromJsonText(const std::string& text, mcTMegacoMessage* message) {
    // Cleared before parsing, so the caller can pass the message to FreeMessage even when the text
    // is refused.
    std::memset(message, 0, sizeof *message);
    Json doc;
    try {
        doc = parseBounded(text);
    } catch (const JsonError& e) {
        return e.what();
    } catch (const Json::exception& e) {
        // Syntax errors, and numbers too large for any JSON number type.
        return std::string("not valid JSON: ") + e.what();
    }
    try {
        // Records taken before a failure stay linked in the message for the caller to return.
        Reader reader(doc, "$");
        reader.element(doc, *message, "$");
    } catch (const JsonError& e) {
        return e.what();
    }
    return "";
}

std::string firstDifference(const Json& a, const Json& b, const std::string& path) {
    const std::string here = path.empty() ? "$" : path;
    // Signed, unsigned and floating numbers are distinct JSON types, so two numbers pass this test
    // and are compared by value at the end.
    if (a.type() != b.type() && !(a.is_number() && b.is_number())) return here + ": " + a.dump() + " != " + b.dump();
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end()) return here + "." + it.key() + ": only in the first";
            std::string d = firstDifference(it.value(), *other, here + "." + it.key());
            if (!d.empty()) return d;
        }
        // Shared keys were compared above, so only keys missing from the first remain. The order
        // of keys does not count as a difference.
        for (auto it = b.begin(); it != b.end(); ++it)
            if (a.find(it.key()) == a.end()) return here + "." + it.key() + ": only in the second";
        return "";
    }
    if (a.is_array()) {
        // Equal sizes are settled first, so the index into b below stays in range.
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
