#pragma once

// JSON form of the message records, driven by the record description in
// record_schema.h: keys are the record field names; a union contributes the
// fields of its selected variant to the object holding its kind field;
// arrays hold exactly the counted entries; pointers are followed (null is
// null); character fields are strings in which every byte outside printable
// ASCII is a \u00XX escape; octet strings are hex strings. Beside each coded
// field, under its key with a leading "_", stands its readable form (a name,
// or the number itself when it has none); the reader ignores those keys.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "config/parse_utils.h"
#include "model/record_pools.h"
#include "tools/record_schema.h"

namespace mcjson {

using Json = nlohmann::ordered_json;

// Bounds of the JSON text that messageFromJsonText reads, far above what
// messages need: the JSON form of a message that fills the text writer's
// 6000 characters takes up to about 400 kilobytes, and records nest twenty
// to thirty levels deep. Parsed, JSON takes up to about 25 times its length
// in memory.
constexpr size_t kMaxInputBytes = size_t{4} << 20;
constexpr int kMaxNestingDepth = 64;
// The refusal of nesting past kMaxNestingDepth, after the path.
inline std::string nestedTooDeep() {
    return "nested deeper than the limit of " + std::to_string(kMaxNestingDepth) + " levels";
}

// A failure while reading JSON: where it happened and why.
struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bytes as a JSON string value: each byte becomes the code point of the same
// number, so bytes 0x80-0xFF survive as \u0080-\u00FF.
std::string bytesToJsonString(const char* bytes, size_t length);
// The reverse; throws JsonError (with path) for a code point above 0xFF.
std::string jsonStringToBytes(const std::string& utf8, const std::string& path);
// Serialises with every byte outside printable ASCII in strings as \u00XX.
std::string dump(const Json& value, int indent = -1);

// How the writer spells a record.
struct WriteOptions {
    // The configuration the record was read with or is written for: its
    // templates name the termination identifiers, and its encoding decides
    // the numbering of signal types. Null names only ROOT, "*", "$" and
    // UNDEFINED, and reads signal types in the text encoding's numbering.
    const ksTParseUtilData* config = nullptr;
    // Leaves out the readable "_" companions.
    bool plain = false;
};

template <typename T> constexpr bool isNumber = std::is_arithmetic_v<T>;

// Writes a record into a JSON object.
class Writer {
public:
    explicit Writer(Json& out, const WriteOptions& options = {}) : cur_(&out), options_(options) {}

    template <typename T> void field(const char* key, T& x) { (*cur_)[key] = number(x); }
    template <typename T, typename Form> void field(const char* key, T& x, const Form& form) {
        field(key, x);
        if (!options_.plain) (*cur_)[companionKey(key)] = readable(form, static_cast<uint64_t>(x));
    }
    template <size_t N> void text(const char* key, char (&x)[N]) { (*cur_)[key] = bytesToJsonString(x, strnlen(x, N - 1)); }
    template <size_t N> void chars(const char* key, char (&x)[N]) { (*cur_)[key] = bytesToJsonString(x, strnlen(x, N)); }
    template <size_t N> void octets(const char* key, uint8_t (&x)[N]) {
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        for (size_t i = 0; i < N - 1 && x[i] != 0; ++i) {
            hex += digits[x[i] >> 4];
            hex += digits[x[i] & 15];
        }
        (*cur_)[key] = hex;
    }
    template <typename T, size_t N> void fixed(const char* key, T (&x)[N]) { (*cur_)[key] = element(x); }
    template <typename T> void object(const char* key, T& x) { (*cur_)[key] = element(x); }
    template <typename F> void nested(const char* key, F&& describeInside) {
        Json inner = Json::object();
        Json* saved = cur_;
        cur_ = &inner;
        describeInside();
        cur_ = saved;
        (*cur_)[key] = std::move(inner);
    }
    template <typename T> void pointer(const char* key, T*& p) { (*cur_)[key] = p ? element(*p) : Json(nullptr); }
    void longString(const char* key, mcTparmValueLongString*& p) {
        (*cur_)[key] = p ? Json(bytesToJsonString(p->text, strnlen(p->text, sizeof p->text - 1))) : Json(nullptr);
    }
    template <typename C, typename T, size_t N> void list(const char* key, const char* countKey, C& count, T (&items)[N]) {
        (*cur_)[countKey] = number(count);
        Json arr = Json::array();
        for (size_t i = 0; i < counted(count, N); ++i) arr.push_back(element(items[i]));
        (*cur_)[key] = std::move(arr);
    }
    template <typename C, typename T, size_t N, typename Form>
    void list(const char* key, const char* countKey, C& count, T (&items)[N], const Form& form) {
        list(key, countKey, count, items);
        if (options_.plain) return;
        Json names = Json::array();
        for (size_t i = 0; i < counted(count, N); ++i) names.push_back(readable(form, static_cast<uint64_t>(items[i])));
        (*cur_)[companionKey(key)] = std::move(names);
    }
    void owner(uint16_t packageId, uint16_t itemId, int32_t kind) { owner_ = {packageId, itemId, kind}; }

    template <typename T> Json element(T& x) {
        if constexpr (isNumber<T>) {
            return number(x);
        } else if constexpr (std::is_array_v<T>) {
            Json arr = Json::array();
            for (auto& e : x) arr.push_back(element(e));
            return arr;
        } else if constexpr (std::is_pointer_v<T>) {
            return x ? element(*x) : Json(nullptr);
        } else {
            Json obj = Json::object();
            Json* saved = cur_;
            const Owner savedOwner = owner_;
            cur_ = &obj;
            mcschema::describe(*this, x);
            cur_ = saved;
            owner_ = savedOwner;
            return obj;
        }
    }

private:
    // The event or signal whose parameters the current record holds; kind -1
    // while there is none.
    struct Owner {
        uint16_t packageId = 0;
        uint16_t itemId = 0;
        int32_t kind = -1;
    };

    template <typename T> static Json number(T x) {
        if constexpr (std::is_floating_point_v<T>) return static_cast<double>(x);
        else if constexpr (std::is_signed_v<T>) return static_cast<int64_t>(x);
        else return static_cast<uint64_t>(x);
    }
    template <typename C> static size_t counted(C count, size_t capacity) {
        return static_cast<size_t>(count) < capacity ? static_cast<size_t>(count) : capacity;
    }
    static std::string companionKey(const char* key) { return std::string("_") + key; }

    // The readable form of a coded value, by its form.
    Json readable(const mcschema::Codes& form, uint64_t value) const;
    Json readable(mcschema::PackageName, uint64_t value) const;
    Json readable(const mcschema::ItemName& form, uint64_t value) const;
    Json readable(mcschema::ParmName, uint64_t value) const;
    Json readable(const mcschema::TerminationName& form, uint64_t value) const;
    Json readable(mcschema::Ip4Address, uint64_t value) const;
    Json readable(mcschema::SdpAddress, uint64_t value) const;
    Json readable(mcschema::ContextName, uint64_t value) const;
    Json readable(mcschema::SignalTypeName, uint64_t value) const;

    Json* cur_;
    WriteOptions options_;
    Owner owner_;
};

// Fills a record from a JSON object. Records behind pointers are taken from
// the pools, cleared, and linked before their contents are read, so that
// mcCPools::FreeMessage returns them even when reading fails part way. A
// missing key reads as 0, an empty text or array, an all-zero record or
// null; a count whose key is missing is the length of its array. Keys that
// begin with "_" are not read.
class Reader {
public:
    Reader(const Json& in, std::string path) : cur_(&in), path_(std::move(path)) {}

    template <typename T> void field(const char* key, T& x) {
        const Json* v = take(key);
        x = v ? number<T>(*v, at(key)) : T{};
    }
    template <typename T, typename Form> void field(const char* key, T& x, const Form&) { field(key, x); }
    template <size_t N> void text(const char* key, char (&x)[N]) { store(key, x, N - 1); }
    template <size_t N> void chars(const char* key, char (&x)[N]) { store(key, x, N); }
    template <size_t N> void octets(const char* key, uint8_t (&x)[N]) {
        std::memset(x, 0, N);
        const Json* found = take(key);
        if (!found) return;
        const Json& v = *found;
        if (!v.is_string()) fail(at(key), "expected a hex string");
        const std::string& hex = v.get_ref<const std::string&>();
        if (hex.size() % 2 != 0 || hex.size() / 2 > N - 1) fail(at(key), "expected at most " + std::to_string(N - 1) + " octets in hex");
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            const int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) fail(at(key), "expected hex digits");
            x[i] = static_cast<uint8_t>(hi * 16 + lo);
            if (x[i] == 0) fail(at(key), "an octet string ends at its first 00 octet");
        }
    }
    template <typename T, size_t N> void fixed(const char* key, T (&x)[N]) {
        const Json* v = take(key);
        if (v) element(*v, x, at(key));
        else std::memset(x, 0, sizeof x);
    }
    template <typename T> void object(const char* key, T& x) { element(orEmptyObject(take(key)), x, at(key)); }
    template <typename F> void nested(const char* key, F&& describeInside) {
        const Json& v = orEmptyObject(take(key));
        if (!v.is_object()) fail(at(key), "expected an object");
        const Deeper deeper(*this, at(key));
        Scope scope(*this, v, at(key));
        describeInside();
        scope.finish();
    }
    template <typename T> void pointer(const char* key, T*& p) {
        const Json* v = take(key);
        p = nullptr;
        if (v) element(*v, p, at(key));
    }
    void longString(const char* key, mcTparmValueLongString*& p) {
        p = nullptr;
        const Json* found = take(key);
        if (!found || found->is_null()) return;
        const Json& v = *found;
        if (!v.is_string()) fail(at(key), "expected a string or null");
        // mcCPools::FreeMessage returns long strings of signal parameters only.
        if (!inSignalParameter_) fail(at(key), "only a signal parameter holds a long string");
        const std::string bytes = jsonStringToBytes(v.get_ref<const std::string&>(), at(key));
        if (bytes.size() > sizeof p->text - 1) fail(at(key), "longer than " + std::to_string(sizeof p->text - 1) + " characters");
        p = mcTakeRecord<mcTparmValueLongString>(1);
        if (!p) fail(at(key), "no free record in the mcTparmValueLongString pool");
        std::memcpy(p->text, bytes.data(), bytes.size());
    }
    template <typename C, typename T, size_t N> void list(const char* key, const char* countKey, C& count, T (&items)[N]) {
        const Json* countValue = take(countKey);
        const Json* found = take(key);
        static const Json emptyArray = Json::array();
        const Json& arr = found ? *found : emptyArray;
        if (!arr.is_array()) fail(at(key), "expected an array");
        const uint64_t declared = countValue ? number<uint64_t>(*countValue, at(countKey)) : arr.size();
        if (declared > N) fail(at(countKey), "more than the " + std::to_string(N) + " entries the record holds");
        if (arr.size() != declared) fail(at(key), "expected exactly " + std::to_string(declared) + " entries (" + countKey + ")");
        const Deeper deeper(*this, at(key));
        count = 0;
        for (size_t i = 0; i < arr.size(); ++i) {
            if constexpr (std::is_pointer_v<T>) items[i] = nullptr;
            count = static_cast<C>(i + 1);
            element(arr[i], items[i], at(key) + "[" + std::to_string(i) + "]");
        }
    }
    template <typename C, typename T, size_t N, typename Form>
    void list(const char* key, const char* countKey, C& count, T (&items)[N], const Form&) {
        list(key, countKey, count, items);
    }
    void owner(uint16_t, uint16_t, int32_t) {}

    // Checks that the object held no key that the description did not read,
    // other than the readable companions.
    void finish() {
        for (auto it = cur_->begin(); it != cur_->end(); ++it)
            if (it.key().rfind('_', 0) != 0 && !seen_.count(it.key())) fail(at(it.key().c_str()), "unknown key");
    }

    template <typename T> void element(const Json& v, T& x, const std::string& path) {
        if constexpr (isNumber<T>) {
            x = number<T>(v, path);
        } else if constexpr (std::is_array_v<T>) {
            constexpr size_t n = std::extent_v<T>;
            if (!v.is_array() || v.size() != n) fail(path, "expected an array of " + std::to_string(n) + " numbers");
            const Deeper deeper(*this, path);
            for (size_t i = 0; i < n; ++i) element(v[i], x[i], path + "[" + std::to_string(i) + "]");
        } else if constexpr (std::is_pointer_v<T>) {
            using R = std::remove_pointer_t<T>;
            x = nullptr;
            if (v.is_null()) return;
            if (!v.is_object()) fail(path, "expected an object or null");
            x = mcTakeRecord<R>(1);
            if (!x) fail(path, "no free record in its pool");
            element(v, *x, path);
        } else {
            if (!v.is_object()) fail(path, "expected an object");
            checkReachable(v, x, path);
            const Deeper deeper(*this, path);
            Scope scope(*this, v, path);
            const bool outerSignalParameter = inSignalParameter_;
            // A signal parameter's value is the one place for a long string.
            if constexpr (!std::is_same_v<T, mcTparmValue>) inSignalParameter_ = std::is_same_v<T, mcTsigParameter>;
            mcschema::describe(*this, x);
            inSignalParameter_ = outerSignalParameter;
            scope.finish();
        }
    }

    [[noreturn]] static void fail(const std::string& path, const std::string& why) { throw JsonError(path + ": " + why); }

private:
    // One more level of objects and arrays in the JSON that the writer makes
    // of the record, for the lifetime of the scope. Missing keys read as
    // records that the writer spells out, so a record can nest deeper than
    // the text it was read from; refused past kMaxNestingDepth, so that the
    // writer's JSON of every record read reads back.
    struct Deeper {
        Deeper(Reader& r, const std::string& path) : r_(r) {
            if (++r_.depth_ > kMaxNestingDepth) fail(path, nestedTooDeep());
        }
        ~Deeper() { --r_.depth_; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;
        Reader& r_;
    };

    // Switches the reader to a nested object for the lifetime of the scope.
    struct Scope {
        Scope(Reader& r, const Json& obj, const std::string& path)
            : r_(r), cur_(r.cur_), path_(std::move(r.path_)), seen_(std::move(r.seen_)) {
            r.cur_ = &obj;
            r.path_ = path;
            r.seen_.clear();
        }
        void finish() { r_.finish(); }
        ~Scope() {
            r_.cur_ = cur_;
            r_.path_ = std::move(path_);
            r_.seen_ = std::move(seen_);
        }
        Reader& r_;
        const Json* cur_;
        std::string path_;
        std::set<std::string> seen_;
    };

    std::string at(const char* key) const { return path_.empty() ? std::string(key) : path_ + "." + key; }
    std::string at(const std::string& key) const { return at(key.c_str()); }

    // The value under key, or null when the object has no such key.
    const Json* take(const char* key) {
        auto it = cur_->find(key);
        if (it == cur_->end()) return nullptr;
        seen_.insert(key);
        return &*it;
    }
    static const Json& orEmptyObject(const Json* v) {
        static const Json emptyObject = Json::object();
        return v ? *v : emptyObject;
    }

    template <size_t N> void store(const char* key, char (&x)[N], size_t room) {
        std::memset(x, 0, N);
        const Json* found = take(key);
        if (!found) return;
        const Json& v = *found;
        if (!v.is_string()) fail(at(key), "expected a string");
        const std::string bytes = jsonStringToBytes(v.get_ref<const std::string&>(), at(key));
        if (bytes.size() > room) fail(at(key), "longer than " + std::to_string(room) + " characters");
        if (bytes.find('\0') != std::string::npos) fail(at(key), "a NUL byte would end the field");
        std::memcpy(x, bytes.data(), bytes.size());
    }

    template <typename T> static T number(const Json& v, const std::string& path) {
        if constexpr (std::is_floating_point_v<T>) {
            if (!v.is_number()) fail(path, "expected a number");
            // A value beyond the field's range would become infinite, which
            // JSON cannot write back.
            const double d = v.get<double>();
            if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max()))) fail(path, "out of range");
            return static_cast<T>(d);
        } else {
            if (!v.is_number_integer()) fail(path, "expected an integer");
            if (v.is_number_unsigned()) {
                const uint64_t u = v.get<uint64_t>();
                if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) fail(path, "out of range");
                return static_cast<T>(u);
            }
            const int64_t s = v.get<int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (s < 0 || static_cast<uint64_t>(s) > static_cast<uint64_t>(std::numeric_limits<T>::max())) fail(path, "out of range");
            } else {
                if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max()) fail(path, "out of range");
            }
            return static_cast<T>(s);
        }
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // mcCPools::FreeMessage follows a few lists only when a flag in front of
    // them is set. Records that such a list would take from the pools with
    // its flag 0 (or missing) could never be returned, so the list must be
    // empty; checked on the JSON, before any of its records is taken.
    template <typename T> static void checkReachable(const Json& v, const T&, const std::string& path) {
        if constexpr (std::is_same_v<T, mcTactionRequest>) {
            if (flagIsZero(v, "hasContextRequest") && v.contains("contextRequest") && v["contextRequest"].is_object() &&
                v["contextRequest"].contains("properties") && !v["contextRequest"]["properties"].is_null())
                fail(path + ".contextRequest.properties", "must be null when hasContextRequest is 0");
            if (flagIsZero(v, "hasCommands") && holdsEntries(v, "commands"))
                fail(path + ".commands", "must be empty when hasCommands is 0");
        } else if constexpr (std::is_same_v<T, mcTactionReply>) {
            if (flagIsZero(v, "hasCommandReplies") && holdsEntries(v, "commandReplies"))
                fail(path + ".commandReplies", "must be empty when hasCommandReplies is 0");
        } else if constexpr (std::is_same_v<T, mcTeventParameter>) {
            if (readsAs(v, "eventParmKind", mcEvParmEmbedSignals) && flagIsZero(v, "hasEvents") &&
                v.contains("events") && v["events"].is_object() &&
                holdsEntries(v["events"], "events"))
                fail(path + ".events.events", "must be empty when hasEvents is 0");
        }
    }
    // Whether the integer under key, 0 when the key is missing, is value.
    static bool readsAs(const Json& v, const char* key, int64_t value) {
        if (!v.contains(key)) return value == 0;
        return v[key].is_number_integer() && v[key].get<int64_t>() == value;
    }
    static bool flagIsZero(const Json& v, const char* key) { return readsAs(v, key, 0); }
    static bool holdsEntries(const Json& v, const char* key) {
        return v.contains(key) && v[key].is_array() && !v[key].empty();
    }

    const Json* cur_;
    std::string path_;
    std::set<std::string> seen_;
    bool inSignalParameter_ = false;
    int depth_ = 0;
};

// Any record as JSON.
template <typename T> Json toJson(const T& record, const WriteOptions& options = {}) {
    Json out;
    Writer w(out, options);
    return w.element(const_cast<T&>(record));
}

// The message as JSON text (one line, or indented when indent >= 0).
std::string messageToJsonText(const mcTMegacoMessage& message, const WriteOptions& options = {}, int indent = -1);

// Parses JSON text into *message, which is cleared first. Returns "" on
// success, otherwise the JSON path and the problem. Text longer than
// kMaxInputBytes, nested deeper than kMaxNestingDepth or with a key repeated
// in one object is refused before any record is filled. In both cases the
// caller returns the pooled records with mcCPools::FreeMessage.
std::string messageFromJsonText(const std::string& text, mcTMegacoMessage* message);

// Parses JSON text as messageFromJsonText does before it reads the record:
// throws JsonError for text over the bounds or a repeated key, and the
// library's exception for text that is no JSON.
Json parseBounded(const std::string& text);

// "" when both records are equal field by field; otherwise the path of the
// first difference and the two values.
std::string firstDifference(const Json& a, const Json& b, const std::string& path = "");
template <typename T> std::string recordDifference(const T& a, const T& b) {
    const WriteOptions plain{nullptr, true};
    return firstDifference(toJson(a, plain), toJson(b, plain));
}

}  // namespace mcjson
