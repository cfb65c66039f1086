#pragma once

// JSON form of the message records, driven by the record description in
// record_schema.h: keys are the record field names; a union contributes the
// fields of its selected variant to the object holding its kind field;
// arrays hold exactly the counted entries; pointers are followed (null is
// null); character fields are strings in which every byte outside printable
// ASCII is a \u00XX escape; octet strings are hex strings.

#include <nlohmann/json.hpp>

#include <cstring>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "model/record_pools.h"
#include "tools/record_schema.h"

namespace mcjson {

using Json = nlohmann::ordered_json;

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

template <typename T> constexpr bool isNumber = std::is_arithmetic_v<T>;

// Writes a record into a JSON object.
class Writer {
public:
    explicit Writer(Json& out) : cur_(&out) {}

    template <typename T> void field(const char* key, T& x) { (*cur_)[key] = number(x); }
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
        const size_t n = static_cast<size_t>(count) < N ? static_cast<size_t>(count) : N;
        for (size_t i = 0; i < n; ++i) arr.push_back(element(items[i]));
        (*cur_)[key] = std::move(arr);
    }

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
            cur_ = &obj;
            mcschema::describe(*this, x);
            cur_ = saved;
            return obj;
        }
    }

private:
    template <typename T> static Json number(T x) {
        if constexpr (std::is_floating_point_v<T>) return static_cast<double>(x);
        else if constexpr (std::is_signed_v<T>) return static_cast<int64_t>(x);
        else return static_cast<uint64_t>(x);
    }
    Json* cur_;
};

// Fills a record from a JSON object. Records behind pointers are taken from
// the pools, cleared, and linked before their contents are read, so that
// mcCPools::FreeMessage returns them even when reading fails part way.
class Reader {
public:
    Reader(const Json& in, std::string path) : cur_(&in), path_(std::move(path)) {}

    template <typename T> void field(const char* key, T& x) { x = number<T>(take(key), at(key)); }
    template <size_t N> void text(const char* key, char (&x)[N]) { store(key, x, N - 1); }
    template <size_t N> void chars(const char* key, char (&x)[N]) { store(key, x, N); }
    template <size_t N> void octets(const char* key, uint8_t (&x)[N]) {
        const Json& v = take(key);
        if (!v.is_string()) fail(at(key), "expected a hex string");
        const std::string& hex = v.get_ref<const std::string&>();
        if (hex.size() % 2 != 0 || hex.size() / 2 > N - 1) fail(at(key), "expected at most " + std::to_string(N - 1) + " octets in hex");
        std::memset(x, 0, N);
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            const int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) fail(at(key), "expected hex digits");
            x[i] = static_cast<uint8_t>(hi * 16 + lo);
            if (x[i] == 0) fail(at(key), "an octet string ends at its first 00 octet");
        }
    }
    template <typename T, size_t N> void fixed(const char* key, T (&x)[N]) { element(take(key), x, at(key)); }
    template <typename T> void object(const char* key, T& x) { element(take(key), x, at(key)); }
    template <typename F> void nested(const char* key, F&& describeInside) {
        const Json& v = take(key);
        if (!v.is_object()) fail(at(key), "expected an object");
        Scope scope(*this, v, at(key));
        describeInside();
        scope.finish();
    }
    template <typename T> void pointer(const char* key, T*& p) { element(take(key), p, at(key)); }
    void longString(const char* key, mcTparmValueLongString*& p) {
        const Json& v = take(key);
        p = nullptr;
        if (v.is_null()) return;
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
        const uint64_t declared = number<uint64_t>(take(countKey), at(countKey));
        const Json& arr = take(key);
        if (!arr.is_array()) fail(at(key), "expected an array");
        if (declared > N) fail(at(countKey), "more than the " + std::to_string(N) + " entries the record holds");
        if (arr.size() != declared) fail(at(key), "expected exactly " + std::to_string(declared) + " entries (" + countKey + ")");
        count = 0;
        for (size_t i = 0; i < arr.size(); ++i) {
            if constexpr (std::is_pointer_v<T>) items[i] = nullptr;
            count = static_cast<C>(i + 1);
            element(arr[i], items[i], at(key) + "[" + std::to_string(i) + "]");
        }
    }

    // Checks that the object held no key that the description did not read.
    void finish() {
        for (auto it = cur_->begin(); it != cur_->end(); ++it)
            if (!seen_.count(it.key())) fail(at(it.key().c_str()), "unknown key");
    }

    template <typename T> void element(const Json& v, T& x, const std::string& path) {
        if constexpr (isNumber<T>) {
            x = number<T>(v, path);
        } else if constexpr (std::is_array_v<T>) {
            constexpr size_t n = std::extent_v<T>;
            if (!v.is_array() || v.size() != n) fail(path, "expected an array of " + std::to_string(n) + " numbers");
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

    const Json& take(const char* key) {
        auto it = cur_->find(key);
        if (it == cur_->end()) fail(at(key), "missing key");
        seen_.insert(key);
        return *it;
    }

    template <size_t N> void store(const char* key, char (&x)[N], size_t room) {
        const Json& v = take(key);
        if (!v.is_string()) fail(at(key), "expected a string");
        const std::string bytes = jsonStringToBytes(v.get_ref<const std::string&>(), at(key));
        if (bytes.size() > room) fail(at(key), "longer than " + std::to_string(room) + " characters");
        if (bytes.find('\0') != std::string::npos) fail(at(key), "a NUL byte would end the field");
        std::memset(x, 0, N);
        std::memcpy(x, bytes.data(), bytes.size());
    }

    template <typename T> static T number(const Json& v, const std::string& path) {
        if constexpr (std::is_floating_point_v<T>) {
            if (!v.is_number()) fail(path, "expected a number");
            return static_cast<T>(v.get<double>());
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
    // its flag 0 could never be returned, so the list must be empty; checked
    // on the JSON, before any of its records is taken.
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
            if (v.value("eventParmKind", Json()) == mcEvParmEmbedSignals && flagIsZero(v, "hasEvents") &&
                v.contains("events") && v["events"].is_object() &&
                holdsEntries(v["events"], "events"))
                fail(path + ".events.events", "must be empty when hasEvents is 0");
        }
    }
    static bool flagIsZero(const Json& v, const char* key) {
        return v.contains(key) && v[key].is_number_integer() && v[key].get<int64_t>() == 0;
    }
    static bool holdsEntries(const Json& v, const char* key) {
        return v.contains(key) && v[key].is_array() && !v[key].empty();
    }

    const Json* cur_;
    std::string path_;
    std::set<std::string> seen_;
    bool inSignalParameter_ = false;
};

// Any record as JSON.
template <typename T> Json toJson(const T& record) {
    Json out;
    Writer w(out);
    return w.element(const_cast<T&>(record));
}

// The message as JSON text (one line, or indented when indent >= 0).
std::string messageToJsonText(const mcTMegacoMessage& message, int indent = -1);

// Parses JSON text into *message, which is cleared first. Returns "" on
// success, otherwise the JSON path and the problem. In both cases the caller
// returns the pooled records with mcCPools::FreeMessage.
std::string messageFromJsonText(const std::string& text, mcTMegacoMessage* message);

// "" when both records are equal field by field; otherwise the path of the
// first difference and the two values.
std::string firstDifference(const Json& a, const Json& b, const std::string& path = "");
template <typename T> std::string recordDifference(const T& a, const T& b) { return firstDifference(toJson(a), toJson(b)); }

}  // namespace mcjson
