// Interoperation with an independent implementation: the Erlang/OTP megaco
// application's text codecs, driven as a black box by peer_codec.escript.
//
// Both directions over the RFC 3015 call-flow examples, and over corrected
// copies of the four examples whose printed text has a slip:
//   - the peer decodes a message and encodes it again in its pretty and its
//     compact form; our parser reads both, and the records equal the ones it
//     reads from the message itself;
//   - our writer writes the message it read; the peer decodes that text, and
//     the result equals the peer's decode of the message itself.
// Every difference allowed is listed in kDocumented with its reason (and in
// docs/interop.md); any other difference fails.
//
// Without escript or the megaco application every test skips. The script can
// be replaced through the environment variable MEGACODEC_PEER_CODEC.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "api/megaco_codec.h"
#include "interop/peer_support.h"
#include "support/reader_fixture.h"
#include "tools/record_json.h"

namespace fs = std::filesystem;

namespace {

using peertest::kCorrections;

constexpr const char* kNotInstalled = "Erlang megaco not installed: apt-get install -y erlang-base erlang-megaco";

// ---------------------------------------------------------------------------
// The messages.

// A corpus message, or a corrected copy of one (the text `from` replaced by
// `to`), with what each side is expected to make of it.
struct Case {
    const char* name;  // label, and file name of the copy given to the peer
    const char* file;  // the corpus file
    const char* from;  // text to replace, or nullptr
    const char* to;
    const char* peerRefusal;  // part of the peer's reason, or nullptr when it decodes
    const char* ourRefusal;  // part of our parser's report, or nullptr when it reads
};

const Case kCases[] = {
    {"01", "01-mg1-servicechange-9998.txt", nullptr, nullptr, "missing_required_serviceChangeParm", nullptr},
    {"02", "02-mgc-servicechange-reply-9998.txt", nullptr, nullptr, nullptr, nullptr},
    {"03", "03-mgc-modify-idle-9999.txt", nullptr, nullptr, "bad_prop_name", "Illegal PayloadNum value"},
    {"04", "04-mg1-modify-reply-9999.txt", nullptr, nullptr, nullptr, nullptr},
    {"05", "05-mg1-notify-offhook-10000.txt", nullptr, nullptr, nullptr, nullptr},
    {"06", "06-mgc-notify-reply-10000.txt", nullptr, nullptr, nullptr, nullptr},
    {"07", "07-mgc-modify-digitmap-10001.txt", nullptr, nullptr, nullptr, "Illegal DigitMap Character"},
    {"08", "08-mg1-modify-reply-10001.txt", nullptr, nullptr, nullptr, nullptr},
    {"09", "09-mg1-notify-digits-10002.txt", nullptr, nullptr, nullptr, nullptr},
    {"10", "10-mgc-notify-reply-10002.txt", nullptr, nullptr, nullptr, nullptr},
    {"11", "11-mgc-add-10003.txt", nullptr, nullptr, "syntax error before", "Missing SLASH in PckgName"},
    {"12", "12-mg1-add-reply-10003.txt", nullptr, nullptr, nullptr, nullptr},
    {"13", "13-mgc-add-50003.txt", nullptr, nullptr, nullptr, nullptr},
    {"14", "14-mg2-add-reply-50003.txt", nullptr, nullptr, nullptr, nullptr},
    // The slips corrected (peertest::kCorrections).
    {kCorrections[0].name, kCorrections[0].file, kCorrections[0].from, kCorrections[0].to, nullptr, nullptr},
    {kCorrections[1].name, kCorrections[1].file, kCorrections[1].from, kCorrections[1].to, nullptr, nullptr},
    {kCorrections[2].name, kCorrections[2].file, kCorrections[2].from, kCorrections[2].to, nullptr, nullptr},
    {kCorrections[3].name, kCorrections[3].file, kCorrections[3].from, kCorrections[3].to, nullptr, nullptr},
};

// ---------------------------------------------------------------------------
// Differences.

// One difference between a reference and another reading of the same
// message: a path and the value on each side (nullopt where absent).
struct Difference {
    std::string path;
    std::optional<std::string> reference, other;
};

std::string show(const Difference& d) {
    return d.path + ": " + d.reference.value_or("(absent)") + " -> " + d.other.value_or("(absent)");
}

enum class Direction {
    OursReadsPeer,  // our records: from the message, and from the peer's re-encoding
    PeerReadsOurs,  // the peer's terms: from the message, and from our writer's text
    // The peer's terms: from our writer's text (names and termination
    // identifiers in their binary form, kBinaryNames), and from our binary
    // encoding in variant 0 or 2.
    PeerReadsOurBinary0,
    PeerReadsOurBinary2,
};

enum class Shape {
    CaseOnly,  // present on both sides, equal ignoring ASCII case
    Missing,  // only in the reference; `reference` matches the value
    Changed,  // on both sides; `reference` and `other` match the values
    Added,  // only in the other; `other` matches the value
};

constexpr const char* kSignalTypeReason =
    "our record holds a signal type in the numbering of the encoding it was read from (text: 0 timeOut, 1 onOff, 2 "
    "brief; binary: 0 brief, 1 onOff, 2 timeOut), and each writer writes the number as it stands; al/ri read from "
    "text with its default type TO is written as brief in the binary encoding";
constexpr const char* kQuotedValueReason =
    "our record keeps a quoted parameter value with its double quotes (ds=\"916135551212\"); the text writer writes "
    "it back quoted, the binary writer puts the same characters, quotes included, into the octet string";
constexpr const char* kValueCaseReason =
    "the peer's text decoder gives an unquoted property value in lower case (tdmc/ec=G165 as g165, as in "
    "names-lower-case); its binary decoder keeps the octets as we write them";
constexpr const char* kReasonReason =
    "variant 2 writes the service change reason as an IA5String element (tag 22) inside the Value's octet "
    "string, variant 0 as the text itself; the peer keeps the octet string as it is ([22,3,\"901\"])";
constexpr const char* kProfileReason =
    "variant 2 writes the service change profile as one text, name \"/\" version; the peer's binary codec holds it "
    "so, while its text codec gives a name in lower case and a separate version";

// A documented difference: where it is allowed and why it exists.
struct Documented {
    const char* id;
    Direction direction;
    const char* path;  // regular expression searched in the path
    Shape shape;
    const char* reference;  // regular expressions matching whole values
    const char* other;
    std::vector<const char*> cases;  // the cases in which it may occur
    const char* reason;
    // For a change: whether the two values still carry the same content,
    // beyond matching the patterns; null when the patterns say it all.
    bool (*sameContent)(const std::string& reference, const std::string& other) = nullptr;
};

// The octets of a value the peer's script prints: a quoted text (escapes
// \" and \\) or a list of integers. Empty optional for anything else.
std::optional<std::vector<int>> octetsOf(const std::string& v) {
    std::vector<int> octets;
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
        for (size_t i = 1; i + 1 < v.size(); ++i) {
            if (v[i] == '\\' && i + 2 < v.size()) ++i;
            octets.push_back(static_cast<unsigned char>(v[i]));
        }
        return octets;
    }
    if (v.size() >= 2 && v.front() == '[' && v.back() == ']') {
        std::istringstream in(v.substr(1, v.size() - 2));
        std::string item;
        while (std::getline(in, item, ',')) {
            if (item.empty() || !std::all_of(item.begin(), item.end(), ::isdigit)) return std::nullopt;
            octets.push_back(std::stoi(item));
        }
        return octets;
    }
    return std::nullopt;
}

// A property leaf "NAME [VALUE] asn1_NOVALUE": its name and its one value.
bool propertyParts(const std::string& leaf, std::string* name, std::string* value) {
    static const std::regex form(R"(^(\[[0-9,]+\]) \[(.*)\] asn1_NOVALUE$)");
    std::smatch m;
    if (!std::regex_match(leaf, m, form)) return false;
    *name = m[1];
    *value = m[2];
    return true;
}

// The decimal text of the reference and the binary integer of the other.
bool sameInteger(const std::string& reference, const std::string& other) {
    std::string name1, name2, text, octets;
    if (!propertyParts(reference, &name1, &text) || !propertyParts(other, &name2, &octets) || name1 != name2)
        return false;
    const auto digits = octetsOf(text), value = octetsOf(octets);
    if (!digits || !value || value->empty() || value->size() > 4) return false;
    unsigned long n = 0;
    for (const int o : *value) n = n << 8 | static_cast<unsigned>(o);
    return std::string(digits->begin(), digits->end()) == std::to_string(n);
}

// The text of the reference and an IA5String element of the same text in
// the other.
bool sameIa5Text(const std::string& reference, const std::string& other) {
    std::string name1, name2, text, element;
    if (!propertyParts(reference, &name1, &text) || !propertyParts(other, &name2, &element) || name1 != name2)
        return false;
    const auto chars = octetsOf(text), octets = octetsOf(element);
    return chars && octets && octets->size() == chars->size() + 2 && (*octets)[0] == 22 &&
           (*octets)[1] == static_cast<int>(chars->size()) && std::equal(chars->begin(), chars->end(), octets->begin() + 2);
}

const Documented kDocumented[] = {
    {"names-lower-case", Direction::OursReadsPeer, R"(\.(name|text)$)", Shape::CaseOnly, "", "",
     {"02", "01-with-reason", "03-fmtp-by-number", "07-dtmf-letters"},
     "the peer writes names and unquoted values in lower case (Profile=ResGW/1 becomes resgw/1, "
     "DigitMap=Dialplan0 dialplan0, tdmc/ec=G165 g165); the protocol's names are case-insensitive, and our "
     "record keeps a profile name, a digit-map name and a property value as they were written"},
    {"service-change-order", Direction::OursReadsPeer, R"(\.parms\.items \(order of kinds\)$)", Shape::Changed, ".*",
     ".*", {"01-with-reason"},
     "the peer writes service-change parameters in an order of its own (method, address, profile, reason); our "
     "record keeps them in the order of the text, which the protocol leaves free"},
    {"reason-quoted", Direction::OursReadsPeer, R"(\.reason$)", Shape::Changed, R"("901")", R"("\\"901\\"")",
     {"01-with-reason"},
     "the peer writes a reason as a quoted string (Reason=\"901\"); our record keeps a quoted reason with its "
     "quotes, so Reason=901 and Reason=\"901\" are different texts in it"},
    {"signal-defaults", Direction::PeerReadsOurs, R"(/signal\.1/Signal\.[34]$)", Shape::Changed, "asn1_NOVALUE",
     "timeOut|onOff|brief|[0-9]+", {"07-dtmf-letters", "13"},
     "our parser gives a signal of the package dictionary its default type and duration (al/ri: TO, 6000 ms; "
     "cg/dt: TO, 18000 ms) and our writer writes them, so the peer sees an explicit type and duration"},
    {"choose-typed-by-media", Direction::PeerReadsOurs, R"(/megaco_term_id\.2/\[1\]$)", Shape::Changed, R"("\$")",
     R"("b\$")", {"11-no-trailing-comma", "13"},
     "an Add of \"$\" whose Local SDP names network type IN gets the termination type of the second name "
     "template (B*), which our writer writes as B$: choose a termination of that kind"},
    {"sdp-attribute-not-kept", Direction::PeerReadsOurs, R"(LocalRemoteDescriptor\.1/\[[0-9]+\]/PropertyParm$)",
     Shape::Missing, R"re("a" \["(recvonly|fmtp:0 VAD=X-NNVAD)"\] asn1_NOVALUE)re", "",
     {"12", "03-fmtp-by-number"},
     "our SDP record keeps the attributes it models (ptime, rtpmap, the fmtp of the codecs it knows, ...); "
     "a=recvonly and an fmtp line for PCMU are read and not kept, so our writer does not write them"},
    // The binary encoding, variants 0 and 2 (the same meaning as our text).
    {"signal-type-numbering", Direction::PeerReadsOurBinary0, R"(/Signal\.3$)", Shape::Changed, "timeOut", "brief",
     {"13"}, kSignalTypeReason},
    {"signal-type-numbering", Direction::PeerReadsOurBinary2, R"(/Signal\.3$)", Shape::Changed, "timeOut", "brief",
     {"13"}, kSignalTypeReason},
    {"quoted-text-value", Direction::PeerReadsOurBinary0, R"(/EventParameter\.2/\[1\]$)", Shape::Changed,
     R"("[0-9]+")", R"("\\"[0-9]+\\"")", {"09"}, kQuotedValueReason},
    {"quoted-text-value", Direction::PeerReadsOurBinary2, R"(/EventParameter\.2/\[1\]$)", Shape::Changed,
     R"("[0-9]+")", R"("\\"[0-9]+\\"")", {"09"}, kQuotedValueReason},
    {"value-case", Direction::PeerReadsOurBinary0, R"(/PropertyParm$)", Shape::CaseOnly, "", "",
     {"03-fmtp-by-number"}, kValueCaseReason},
    {"value-case", Direction::PeerReadsOurBinary2, R"(/PropertyParm$)", Shape::CaseOnly, "", "",
     {"03-fmtp-by-number"}, kValueCaseReason},
    {"integer-value-octets", Direction::PeerReadsOurBinary2, R"(LocalControlDescriptor\.4/PropertyParm$)",
     Shape::Changed, R"re((\[[0-9,]+\]) \["[0-9]+"\] asn1_NOVALUE)re",
     R"re(\[[0-9,]+\] \[("[^"]*"|\[[0-9,]+\])\] asn1_NOVALUE)re", {"13", "03-fmtp-by-number", "11-no-trailing-comma"},
     "variant 2 writes an integer property value (nt/jit=40, tdmc/gain=2) as the octets of a binary integer (0x28, "
     "shown as \"(\"; 0x02), variant 0 as its decimal text",
     sameInteger},
    {"sdp-value-ia5string", Direction::PeerReadsOurBinary2, R"(LocalRemoteDescriptor\.1/\[[0-9]+\]/PropertyParm$)",
     Shape::Changed, R"re(\[0,0,176,[0-9]+\] \["[^"]*"\] asn1_NOVALUE)re",
     R"re(\[0,0,176,[0-9]+\] \[\[22,[0-9,]+\]\] asn1_NOVALUE)re",
     {"12", "13", "14", "03-fmtp-by-number", "11-no-trailing-comma"},
     "variant 2 puts the text of an SDP line into an IA5String element (tag 22) inside the property value's octet "
     "string, variant 0 puts the text itself there; the peer keeps the octet string as it is",
     sameIa5Text},
    {"profile-one-text", Direction::PeerReadsOurBinary2, R"(/ServiceChangeProfile\.1$)", Shape::Changed,
     R"("resgw")", R"("ResGW/1")", {"02", "01-with-reason"}, kProfileReason},
    {"profile-one-text", Direction::PeerReadsOurBinary2, R"(/ServiceChangeProfile\.2$)", Shape::Missing, "1", "",
     {"02", "01-with-reason"}, kProfileReason},
    {"reason-ia5string", Direction::PeerReadsOurBinary2, R"(/ServiceChangeParm\.5/\[1\]$)", Shape::Missing,
     R"("901")", "", {"01-with-reason"}, kReasonReason},
    {"reason-ia5string", Direction::PeerReadsOurBinary2, R"(/ServiceChangeParm\.5/\[1\]/\[[0-9]+\]$)",
     Shape::Added, "", "[0-9]+", {"01-with-reason"}, kReasonReason},
};

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool explains(const Documented& doc, const Difference& d) {
    if (!std::regex_search(d.path, std::regex(doc.path))) return false;
    switch (doc.shape) {
    case Shape::CaseOnly:
        return d.reference && d.other && equalIgnoringCase(*d.reference, *d.other);
    case Shape::Missing:
        return d.reference && !d.other && std::regex_match(*d.reference, std::regex(doc.reference));
    case Shape::Changed:
        return d.reference && d.other && std::regex_match(*d.reference, std::regex(doc.reference)) &&
               std::regex_match(*d.other, std::regex(doc.other)) &&
               (doc.sameContent == nullptr || doc.sameContent(*d.reference, *d.other));
    case Shape::Added:
        return !d.reference && d.other && std::regex_match(*d.other, std::regex(doc.other));
    }
    return false;
}

// Checks every difference against the documented ones for this case and
// direction: an unexplained difference fails the test. Returns the ids of
// the documented differences seen, for the summary.
std::vector<std::string> checkDifferences(const std::vector<Difference>& diffs, const Case& c, Direction direction,
                                          const std::string& what) {
    std::vector<std::string> seen;
    for (const Difference& d : diffs) {
        const Documented* why = nullptr;
        for (const Documented& doc : kDocumented) {
            if (doc.direction != direction) continue;
            if (std::find_if(doc.cases.begin(), doc.cases.end(), [&](const char* n) { return c.name == std::string(n); }) ==
                doc.cases.end())
                continue;
            if (explains(doc, d)) {
                why = &doc;
                break;
            }
        }
        if (!why) {
            ADD_FAILURE() << c.name << ", " << what << ": unexplained difference " << show(d);
            continue;
        }
        if (std::find(seen.begin(), seen.end(), why->id) == seen.end()) seen.push_back(why->id);
    }
    return seen;
}

// Every leaf where two JSON forms of our records differ.
void jsonDifferences(const mcjson::Json& a, const mcjson::Json& b, const std::string& path,
                     std::vector<Difference>& out) {
    if (a.is_object() && b.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end()) out.push_back({path + "." + it.key(), mcjson::dump(it.value()), std::nullopt});
            else jsonDifferences(it.value(), *other, path + "." + it.key(), out);
        }
        for (auto it = b.begin(); it != b.end(); ++it)
            if (a.find(it.key()) == a.end()) out.push_back({path + "." + it.key(), std::nullopt, mcjson::dump(it.value())});
        return;
    }
    if (a.is_array() && b.is_array()) {
        const size_t n = std::max(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const std::string p = path + "[" + std::to_string(i) + "]";
            if (i >= a.size()) out.push_back({p, std::nullopt, mcjson::dump(b[i])});
            else if (i >= b.size()) out.push_back({p, mcjson::dump(a[i]), std::nullopt});
            else jsonDifferences(a[i], b[i], p, out);
        }
        return;
    }
    if (a != b) out.push_back({path, mcjson::dump(a), mcjson::dump(b)});
}

// Puts the parameters of every service change in the order of their kinds,
// in both records; where the orders differed, that is one difference, at the
// path of the parameter list, with the kinds in order as the values.
void orderServiceChangeParameters(mcjson::Json& a, mcjson::Json& b, const std::string& path,
                                  std::vector<Difference>& out) {
    auto kinds = [](const mcjson::Json& items) {
        std::string s;
        for (const auto& item : items) s += (s.empty() ? "" : ",") + item["scParmKind"].dump();
        return s;
    };
    auto isParameterList = [](const mcjson::Json& v) {
        return v.is_array() && !v.empty() &&
               std::all_of(v.begin(), v.end(), [](const mcjson::Json& e) { return e.is_object() && e.contains("scParmKind"); });
    };
    if (a.is_object() && b.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end()) continue;
            const std::string p = path + "." + it.key();
            if (isParameterList(it.value()) && isParameterList(*other) && it.value().size() == other->size()) {
                const std::string before = kinds(it.value()), after = kinds(*other);
                auto byKind = [](const mcjson::Json& x, const mcjson::Json& y) { return x["scParmKind"] < y["scParmKind"]; };
                std::stable_sort(it.value().begin(), it.value().end(), byKind);
                std::stable_sort(other->begin(), other->end(), byKind);
                if (before != after) out.push_back({p + " (order of kinds)", before, after});
            } else {
                orderServiceChangeParameters(it.value(), *other, p, out);
            }
        }
    } else if (a.is_array() && b.is_array()) {
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            orderServiceChangeParameters(a[i], b[i], path + "[" + std::to_string(i) + "]", out);
    }
}

// The differences between two of the peer's canonical decodes ("path =
// value" lines in message order): the lines of a longest common subsequence
// agree; a removed and an added line with the same path are one change.
std::vector<Difference> leafDifferences(const std::vector<std::string>& ref, const std::vector<std::string>& other) {
    const size_t n = ref.size(), m = other.size();
    std::vector<std::vector<unsigned>> lcs(n + 1, std::vector<unsigned>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            lcs[i][j] = ref[i] == other[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::vector<std::string> removed, added;
    for (size_t i = 0, j = 0; i < n || j < m;) {
        if (i < n && j < m && ref[i] == other[j]) ++i, ++j;
        else if (j == m || (i < n && lcs[i + 1][j] >= lcs[i][j + 1])) removed.push_back(ref[i++]);
        else added.push_back(other[j++]);
    }
    auto split = [](const std::string& line) {
        const size_t eq = line.find(" = ");
        return eq == std::string::npos ? std::make_pair(line, std::string()) : std::make_pair(line.substr(0, eq), line.substr(eq + 3));
    };
    std::vector<Difference> diffs;
    std::vector<bool> paired(added.size(), false);
    for (const std::string& r : removed) {
        auto [path, value] = split(r);
        Difference d{path, value, std::nullopt};
        for (size_t k = 0; k < added.size(); ++k) {
            if (paired[k]) continue;
            auto [p2, v2] = split(added[k]);
            if (p2 == path) {
                d.other = v2;
                paired[k] = true;
                break;
            }
        }
        diffs.push_back(d);
    }
    for (size_t k = 0; k < added.size(); ++k) {
        if (paired[k]) continue;
        auto [p2, v2] = split(added[k]);
        diffs.push_back({p2, std::nullopt, v2});
    }
    return diffs;
}

std::string listed(const std::vector<Difference>& diffs) {
    std::string s;
    for (const Difference& d : diffs) s += show(d) + "\n";
    return s;
}

// ---------------------------------------------------------------------------
// The peer.

struct ProcessResult {
    int status = -1;
    std::string out, err;
};

std::string drain(int fd) {
    std::string data;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) data.append(buf, static_cast<size_t>(n));
    close(fd);
    return data;
}

// Runs escript with the script and arguments; standard error is kept apart
// from the output (in a file, so neither pipe can fill while the other is read).
ProcessResult runEscript(const std::string& script, const std::vector<std::string>& args, const fs::path& errFile) {
    int out[2];
    if (pipe(out)) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        std::vector<std::string> copy{"escript", script};
        copy.insert(copy.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("escript", argv.data());
        _exit(127);
    }
    close(out[1]);
    ProcessResult r;
    r.out = drain(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
}

// One decode by the peer: its canonical leaf lines, or its reason.
struct PeerDecode {
    bool ok = false;
    std::string reason;
    std::vector<std::string> leaves;
};

// "== FILE" blocks of `peer_codec.escript decode`, by base name of FILE.
std::map<std::string, PeerDecode> parseDecodeOutput(const std::string& out) {
    std::map<std::string, PeerDecode> result;
    std::istringstream in(out);
    std::string line;
    PeerDecode* cur = nullptr;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            cur = &result[fs::path(line.substr(3)).filename().string()];
        } else if (!cur) {
            continue;
        } else if (line == "ok" && cur->leaves.empty() && !cur->ok) {
            cur->ok = true;
        } else if (line.rfind("error ", 0) == 0 && !cur->ok) {
            cur->reason = line.substr(6);
        } else {
            cur->leaves.push_back(line);
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// Our side.

struct OurRead {
    bool ok = false;
    std::string error;
    mcjson::Json json;  // the record, when ok
    std::string written;  // our writer's text of the record ("" when writing failed)
    std::string writeError;
};

ksTParseUtilData& config() {
    static ksTParseUtilData c{};
    return c;
}

OurRead readAndWrite(const std::string& text) {
    OurRead r;
    auto msg = std::make_unique<mcTMegacoMessage>();
    std::memset(msg.get(), 0, sizeof *msg);
    int seen = 0;
    const mcreadertest::ReaderRun run = mcreadertest::readMessageInto(
        msg.get(), text, mcreadertest::InputForm::text, [&](mcTMegacoMessage* m, char* input, int32_t, char* err) {
            return mcParser(m, input, err, &config(), &seen, ksSDPNetIN);
        });
    r.ok = run.result == 1;
    r.error = run.report;
    if (r.ok) {
        r.json = mcjson::toJson(*msg, mcjson::WriteOptions{nullptr, true});
        std::vector<char> out(mcSynthLimit + 1);
        char werr[64] = {};
        const int32_t n = MegacoSynth(msg.get(), out.data(), &config(), werr, 0);
        if (n > 0) r.written.assign(out.data(), static_cast<size_t>(n - 1));
        else r.writeError = werr;
    }
    mcCPools::FreeMessage(msg.get());
    return r;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// ---------------------------------------------------------------------------
// Everything both sides make of every case, computed once.

struct CaseResults {
    std::string text;  // the message as given to both sides
    PeerDecode peerPretty, peerCompact;  // the peer's decodes of text
    std::optional<std::string> peerAsPretty, peerAsCompact;  // its re-encodings
    OurRead ours;  // our read of text, and our writer's text
    PeerDecode peerOfOursPretty, peerOfOursCompact;  // the peer's decodes of our text
};

class InteropTest : public ::testing::Test {
protected:
    static fs::path script() {
        if (const char* s = std::getenv("MEGACODEC_PEER_CODEC")) return s;
        return fs::path(__FILE__).parent_path() / "peer_codec.escript";
    }

    // Whether the peer answers: the script exists, escript runs it, and the
    // megaco application loads.
    static bool peerPresent() {
        static const bool present = [] {
            if (!fs::exists(script())) return false;
            const ProcessResult r = runEscript(script().string(), {"info"}, dir() / "info.err");
            return r.status == 0 && r.out.rfind("megaco ", 0) == 0;
        }();
        return present;
    }

    static fs::path dir() {
        static const fs::path d = [] {
            std::string templ = (fs::temp_directory_path() / "megacodec-interop-XXXXXX").string();
            const char* made = mkdtemp(templ.data());
            return made ? fs::path(made) : fs::temp_directory_path();
        }();
        return d;
    }

    static void SetUpTestSuite() {
        mcParseUtilsInit(0, 0);
        mcParseUtilsInitABNFData(&config(), "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*",
                                 "tlt/tltpool0/t100\?\?\?\?/*");
        mcCPools::Init(100, 1);
    }

    static void TearDownTestSuite() {
        if (dir() != fs::temp_directory_path()) fs::remove_all(dir());
    }

    void SetUp() override {
        if (!peerPresent()) GTEST_SKIP() << kNotInstalled;
    }

    static std::map<std::string, PeerDecode> peerDecode(const std::string& codec, const std::vector<fs::path>& files) {
        std::vector<std::string> args{"decode", codec};
        for (const fs::path& f : files) args.push_back(f.string());
        const ProcessResult r = runEscript(script().string(), args, dir() / "decode.err");
        EXPECT_EQ(r.status, 0) << "peer decode " << codec << ": " << r.err;
        return parseDecodeOutput(r.out);
    }

    static void peerEncode(const std::string& encoder, const fs::path& outDir, const std::vector<fs::path>& files) {
        fs::create_directories(outDir);
        std::vector<std::string> args{"encode", "pretty", encoder, outDir.string()};
        for (const fs::path& f : files) args.push_back(f.string());
        const ProcessResult r = runEscript(script().string(), args, dir() / "encode.err");
        EXPECT_EQ(r.status, 0) << "peer encode " << encoder << ": " << r.err;
    }

    static const std::vector<CaseResults>& results() {
        static const std::vector<CaseResults> all = [] {
            std::vector<CaseResults> rs(std::size(kCases));
            const fs::path given = dir() / "given", ours = dir() / "ours";
            fs::create_directories(given);
            fs::create_directories(ours);
            std::vector<fs::path> givenFiles, ourFiles;
            for (size_t i = 0; i < rs.size(); ++i) {
                const Case& c = kCases[i];
                std::string text = readFile(fs::path(MEGACODEC_EXAMPLES_DIR) / c.file);
                if (c.from) {
                    const size_t at = text.find(c.from);
                    EXPECT_NE(at, std::string::npos) << c.name << ": the text to correct is not in " << c.file;
                    if (at != std::string::npos) text.replace(at, std::strlen(c.from), c.to);
                }
                rs[i].text = text;
                givenFiles.push_back(given / (std::string(c.name) + ".txt"));
                writeFile(givenFiles.back(), text);
                rs[i].ours = readAndWrite(text);
                if (rs[i].ours.written.empty()) continue;
                ourFiles.push_back(ours / (std::string(c.name) + ".txt"));
                writeFile(ourFiles.back(), rs[i].ours.written);
            }
            auto pretty = peerDecode("pretty", givenFiles), compact = peerDecode("compact", givenFiles);
            peerEncode("pretty", dir() / "as-pretty", givenFiles);
            peerEncode("compact", dir() / "as-compact", givenFiles);
            auto oursPretty = peerDecode("pretty", ourFiles), oursCompact = peerDecode("compact", ourFiles);
            for (size_t i = 0; i < rs.size(); ++i) {
                const std::string base = std::string(kCases[i].name) + ".txt";
                rs[i].peerPretty = pretty[base];
                rs[i].peerCompact = compact[base];
                for (auto [sub, slot] : {std::pair{"as-pretty", &rs[i].peerAsPretty}, {"as-compact", &rs[i].peerAsCompact}})
                    if (fs::exists(dir() / sub / base)) *slot = readFile(dir() / sub / base);
                rs[i].peerOfOursPretty = oursPretty[base];
                rs[i].peerOfOursCompact = oursCompact[base];
            }
            return rs;
        }();
        return all;
    }

    static void summary(const char* what, const Case& c, const std::string& verdict) {
        std::printf("[ interop  ] %-28s %-21s %s\n", what, c.name, verdict.c_str());
    }
};

// Prints the reason of each documented difference seen, once.
void printReasons(const std::vector<std::string>& ids) {
    for (const std::string& id : ids)
        for (const Documented& doc : kDocumented)
            if (id == doc.id) {
                std::printf("[ interop  ] %s: %s\n", doc.id, doc.reason);
                break;
            }
}

void addIds(std::vector<std::string>& all, const std::vector<std::string>& ids) {
    for (const std::string& id : ids)
        if (std::find(all.begin(), all.end(), id) == all.end()) all.push_back(id);
}

std::string joinIds(const std::vector<std::string>& ids) {
    if (ids.empty()) return "agrees";
    std::string s = "agrees except:";
    for (const std::string& id : ids) s += " " + id;
    return s;
}

// Which side reads which message: the peer's pretty and compact decoders give
// the same term, and each side refuses exactly the messages listed, for the
// reason listed.
TEST_F(InteropTest, EachSideReadsOrRefusesEachMessageAsListed) {
    const auto& rs = results();
    for (size_t i = 0; i < rs.size(); ++i) {
        const Case& c = kCases[i];
        const CaseResults& r = rs[i];
        EXPECT_EQ(r.peerPretty.ok, r.peerCompact.ok) << c.name;
        EXPECT_EQ(r.peerPretty.reason, r.peerCompact.reason) << c.name;
        EXPECT_EQ(listed(leafDifferences(r.peerPretty.leaves, r.peerCompact.leaves)), "")
            << c.name << ": the peer's two decoders disagree";
        if (c.peerRefusal) {
            EXPECT_FALSE(r.peerPretty.ok) << c.name << ": the peer now decodes it";
            EXPECT_NE(r.peerPretty.reason.find(c.peerRefusal), std::string::npos) << c.name << ": " << r.peerPretty.reason;
        } else {
            EXPECT_TRUE(r.peerPretty.ok) << c.name << ": the peer refuses it: " << r.peerPretty.reason;
        }
        if (c.ourRefusal) {
            EXPECT_FALSE(r.ours.ok) << c.name << ": our parser now reads it";
            EXPECT_NE(r.ours.error.find(c.ourRefusal), std::string::npos) << c.name << ": " << r.ours.error;
        } else {
            EXPECT_TRUE(r.ours.ok) << c.name << ": " << r.ours.error;
            EXPECT_TRUE(r.ours.writeError.empty()) << c.name << ": our writer fails: " << r.ours.writeError;
        }
        summary("peer reads / ours reads", c,
                std::string(r.peerPretty.ok ? "yes" : "no (" + r.peerPretty.reason + ")") + " / " +
                    (r.ours.ok ? "yes" : "no (" + r.ours.error + ")"));
    }
}

// The peer's pretty and compact encodings of every message it decodes, read
// by our parser: the same records as from the message itself; where our
// parser refuses the message, it refuses the re-encoding with the same report
// (the construct it refuses survives the peer's re-encoding).
TEST_F(InteropTest, OurParserReadsThePeersPrettyAndCompactEncodings) {
    const auto& rs = results();
    std::vector<std::string> allSeen;
    for (size_t i = 0; i < rs.size(); ++i) {
        const Case& c = kCases[i];
        const CaseResults& r = rs[i];
        if (!r.peerPretty.ok) {
            EXPECT_FALSE(r.peerAsPretty || r.peerAsCompact) << c.name << ": encoded what it could not decode";
            continue;
        }
        std::vector<std::string> seen;
        for (auto [form, text] : {std::pair{"pretty", &r.peerAsPretty}, {"compact", &r.peerAsCompact}}) {
            SCOPED_TRACE(std::string(c.name) + ", the peer's " + form + " text");
            ASSERT_TRUE(text->has_value()) << "the peer did not encode it";
            const OurRead again = readAndWrite(**text);
            if (!r.ours.ok) {
                EXPECT_FALSE(again.ok) << **text;
                const std::string message = r.ours.error.substr(r.ours.error.find(' ', r.ours.error.find(" C:") + 1));
                EXPECT_NE(again.error.find(message), std::string::npos) << again.error << " vs " << r.ours.error;
                continue;
            }
            ASSERT_TRUE(again.ok) << again.error << "\n" << **text;
            std::vector<Difference> diffs;
            if (!mcjson::firstDifference(r.ours.json, again.json).empty()) {
                mcjson::Json reference = r.ours.json, other = again.json;
                orderServiceChangeParameters(reference, other, "", diffs);
                jsonDifferences(reference, other, "", diffs);
            }
            addIds(seen, checkDifferences(diffs, c, Direction::OursReadsPeer, std::string("our read of the peer's ") + form));
        }
        summary("ours reads peer's encodings", c, r.ours.ok ? joinIds(seen) : "both refused: " + r.ours.error);
        addIds(allSeen, seen);
    }
    printReasons(allSeen);
}

// Our writer's text of every message our parser reads, decoded by the peer's
// pretty and compact decoders: the same term as the peer's decode of the
// message itself; where the peer refuses the message, it refuses our text for
// the same reason.
TEST_F(InteropTest, ThePeerReadsOurWritingAsItReadsTheMessage) {
    const auto& rs = results();
    std::vector<std::string> allSeen;
    for (size_t i = 0; i < rs.size(); ++i) {
        const Case& c = kCases[i];
        const CaseResults& r = rs[i];
        if (!r.ours.ok || r.ours.written.empty()) continue;
        SCOPED_TRACE(std::string(c.name) + ", our text:\n" + r.ours.written);
        EXPECT_EQ(r.peerOfOursPretty.ok, r.peerOfOursCompact.ok);
        EXPECT_EQ(listed(leafDifferences(r.peerOfOursPretty.leaves, r.peerOfOursCompact.leaves)), "")
            << "the peer's two decoders disagree";
        if (!r.peerPretty.ok) {
            EXPECT_FALSE(r.peerOfOursPretty.ok);
            EXPECT_EQ(r.peerOfOursPretty.reason, r.peerPretty.reason);
            summary("peer reads our writing", c, "both refused: " + r.peerPretty.reason);
            continue;
        }
        ASSERT_TRUE(r.peerOfOursPretty.ok) << "the peer refuses our text: " << r.peerOfOursPretty.reason;
        const std::vector<std::string> seen = checkDifferences(
            leafDifferences(r.peerPretty.leaves, r.peerOfOursPretty.leaves), c, Direction::PeerReadsOurs,
            "the peer's read of our text");
        summary("peer reads our writing", c, joinIds(seen));
        addIds(allSeen, seen);
    }
    printReasons(allSeen);
}

// ---------------------------------------------------------------------------
// The binary encoding.

// The binary numbers of the call flow's names (package and item, or a
// parameter's item alone, two octets each, from the packages of H.248.1
// Annexes C and E; Wireshark's dissector names them the same way).
struct BinaryName {
    const char* text;  // as the peer's text decoder gives it
    const char* octets;  // as its binary decoder gives it
};

const BinaryName kBinaryNames[] = {
    {"al/of", "[0,9,0,5]"}, {"al/ri", "[0,9,0,2]"}, {"dd/ce", "[0,6,0,4]"}, {"nt/jit", "[0,11,0,7]"},
    {"tdmc/ec", "[0,13,0,8]"}, {"tdmc/gain", "[0,13,0,10]"},
    {"ds", "[0,1]"},  // the digit string of dd/ce
    {"v", "[0,0,176,1]"}, {"c", "[0,0,176,8]"}, {"m", "[0,0,176,15]"}, {"a", "[0,0,176,12]"},  // SDP lines
};

const char* binaryName(const std::string& quotedText) {
    for (const BinaryName& n : kBinaryNames)
        if (quotedText == "\"" + std::string(n.text) + "\"") return n.octets;
    return nullptr;
}

std::string bits(unsigned value, int width) {
    std::string s;
    for (int b = width - 1; b >= 0; --b) s += (value >> b & 1) ? '1' : '0';
    return s;
}

// The levels the peer's binary decoder gives a termination name of the call
// flow, with the peer's layout of 8, 8 and 16 bits over our binary layout
// (group A: a zero octet, an 8-bit field, a 16-bit field; group B: the top
// bit, then a 16-bit field). A* names have one field, the last one. The peer
// marks a wildcard by "$" or "*" after the bit above its position: for B$,
// choose in the 16-bit field, after the second level. Empty for a name this
// list does not cover.
std::vector<std::string> binaryLevels(const std::string& quotedName) {
    const std::string name = quotedName.size() >= 2 ? quotedName.substr(1, quotedName.size() - 2) : "";
    if (name == "b$") return {"\"10000000\"", "\"00000000$\"", "\"0000000000000000\""};
    if (name.size() > 1 && name[0] == 'a' && std::all_of(name.begin() + 1, name.end(), ::isdigit))
        return {"\"00000000\"", "\"00000000\"", "\"" + bits(static_cast<unsigned>(std::stoul(name.substr(1))), 16) + "\""};
    return {};
}

// The peer's text decode of a message with every name of kBinaryNames and
// every termination name in the form its binary decoder gives them, so that
// the two decodes of the same meaning print the same lines.
std::vector<std::string> inBinaryForm(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        const size_t eq = line.find(" = ");
        if (eq == std::string::npos) {
            out.push_back(line);
            continue;
        }
        const std::string path = line.substr(0, eq), value = line.substr(eq + 3);
        auto endsWith = [&](const std::string& tail) {
            return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (endsWith("/megaco_term_id.2/[1]")) {
            const std::vector<std::string> levels = binaryLevels(value);
            if (!levels.empty()) {
                const std::string base = path.substr(0, path.size() - 3);
                for (size_t i = 0; i < levels.size(); ++i) out.push_back(base + "[" + std::to_string(i + 1) + "] = " + levels[i]);
                continue;
            }
        }
        if (endsWith("/Signal.1") || endsWith("/ObservedEvent.1") || endsWith("/RequestedEvent.1") ||
            endsWith("/EventParameter.1")) {
            if (const char* octets = binaryName(value)) {
                std::string list(octets + 1, std::strlen(octets) - 2), item;
                std::istringstream in(list);
                for (int i = 1; std::getline(in, item, ','); ++i)
                    out.push_back(path + "/[" + std::to_string(i) + "] = " + item);
                continue;
            }
        }
        if (endsWith("/PropertyParm")) {
            const size_t blank = value.find(' ');
            if (const char* octets = binaryName(value.substr(0, blank))) {
                out.push_back(path + " = " + octets + value.substr(blank));
                continue;
            }
        }
        out.push_back(line);
    }
    return out;
}

// The messages of the call flow that our parser reads, each written by our
// text writer and our binary encoder in variants 0 and 2, and decoded by the
// peer's pretty text decoder and its binary decoder.
struct BinaryResults {
    std::string stem;  // the case's name
    const Case* c;
    std::string ourText;
    std::string ourBinary[2];  // variant 0, variant 2; "" when our encoder refused
    std::string encodeError[2];
    PeerDecode peerOfText, peerOfBinary[2];
};

constexpr int32_t kBinaryVariants[2] = {mcVariantDefault, mcVariantTwo};

// The messages our binary encoder refuses, with its report: a name of the
// binary encoding is two octets (Name ::= OCTET STRING (SIZE(2))), so a
// profile name in variant 0 must be a number (variant 2 writes the profile
// as one text) and a digit-map name cannot be written at all.
struct EncoderRefusal {
    const char* name;
    int variants;  // bit 0: variant 0, bit 1: variant 2
    const char* message;
};

const EncoderRefusal kEncoderRefusals[] = {
    {"01", 1, "Illegal profile name"},
    {"02", 1, "Illegal profile name"},
    {"01-with-reason", 1, "Illegal profile name"},
    {"07-dtmf-letters", 3, "Illegal DigitMap Name"},
};

const EncoderRefusal* encoderRefusal(const std::string& name, int v) {
    for (const EncoderRefusal& r : kEncoderRefusals)
        if (name == r.name && (r.variants >> v & 1)) return &r;
    return nullptr;
}

class InteropBinaryTest : public InteropTest {
protected:
    static const std::vector<BinaryResults>& binaryResults() {
        static const std::vector<BinaryResults> all = [] {
            std::vector<BinaryResults> rs;
            const fs::path text = dir() / "bin-text", bin[2] = {dir() / "bin-v0", dir() / "bin-v2"};
            for (const fs::path& d : {text, bin[0], bin[1]}) fs::create_directories(d);
            std::vector<fs::path> textFiles, binFiles[2];
            static peertest::Read read;
            for (const Case& c : kCases) {
                std::string given = readFile(fs::path(MEGACODEC_EXAMPLES_DIR) / c.file);
                if (c.from) given.replace(given.find(c.from), std::strlen(c.from), c.to);
                peertest::readText(read, given);
                if (read.ok) {
                    BinaryResults r;
                    r.stem = c.name;
                    r.c = &c;
                    r.ourText = peertest::writeText(read.message).octets;
                    textFiles.push_back(text / (r.stem + ".txt"));
                    writeFile(textFiles.back(), r.ourText);
                    for (int v = 0; v < 2; ++v) {
                        const peertest::Written w = peertest::writeBinary(read.message, kBinaryVariants[v]);
                        r.ourBinary[v] = w.octets;
                        r.encodeError[v] = w.error;
                        if (w.octets.empty()) continue;
                        binFiles[v].push_back(bin[v] / (r.stem + ".ber"));
                        writeFile(binFiles[v].back(), w.octets);
                    }
                    rs.push_back(r);
                }
                mcCPools::FreeMessage(&read.message);
            }
            auto ofText = peerDecode("pretty", textFiles);
            std::map<std::string, PeerDecode> ofBinary[2] = {peerDecode("ber", binFiles[0]), peerDecode("ber", binFiles[1])};
            for (BinaryResults& r : rs) {
                r.peerOfText = ofText[r.stem + ".txt"];
                for (int v = 0; v < 2; ++v) r.peerOfBinary[v] = ofBinary[v][r.stem + ".ber"];
            }
            return rs;
        }();
        return all;
    }

    static void summary(const char* what, const std::string& stem, const std::string& verdict) {
        std::printf("[ interop  ] %-28s %-21s %s\n", what, stem.c_str(), verdict.c_str());
    }
};

// The peer's binary decoder reads our binary encoding of every message (in
// variants 0 and 2) with the meaning its text decoder gives our text of the
// same record; each difference is a documented dialect difference of the
// binary encoding. The messages our encoder or the peer refuse are pinned.
TEST_F(InteropBinaryTest, ThePeerReadsOurBinaryEncodingAsOurText) {
    const auto& rs = binaryResults();
    ASSERT_EQ(rs.size(), 15u);
    std::vector<std::string> allSeen;
    for (const BinaryResults& r : rs) {
        const Case* c = r.c;
        for (int v = 0; v < 2; ++v) {
            const std::string label = r.stem + ", variant " + std::to_string(kBinaryVariants[v]);
            const char* form = v == 0 ? "peer reads our variant 0" : "peer reads our variant 2";
            const EncoderRefusal* refusal = encoderRefusal(r.stem, v);
            if (refusal != nullptr) {
                EXPECT_TRUE(r.ourBinary[v].empty()) << label << ": our encoder now writes it";
                EXPECT_NE(r.encodeError[v].find(refusal->message), std::string::npos) << label << ": " << r.encodeError[v];
                summary(form, r.stem, std::string("our encoder refuses: ") + refusal->message);
                continue;
            }
            ASSERT_FALSE(r.ourBinary[v].empty()) << label << ": our encoder refuses: " << r.encodeError[v];
            const PeerDecode& peer = r.peerOfBinary[v];
            if (!r.peerOfText.ok) {
                // 01 has no service change reason, which the peer requires in
                // both encodings.
                EXPECT_FALSE(peer.ok) << label;
                EXPECT_NE(peer.reason.find("dec_ServiceChangeParm"), std::string::npos) << label << ": " << peer.reason;
                summary(form, r.stem, "both refused: no service change reason");
                continue;
            }
            ASSERT_TRUE(peer.ok) << label << ": the peer refuses our octets: " << peer.reason;
            const std::vector<std::string> seen =
                checkDifferences(leafDifferences(inBinaryForm(r.peerOfText.leaves), peer.leaves), *c,
                                 v == 0 ? Direction::PeerReadsOurBinary0 : Direction::PeerReadsOurBinary2,
                                 "the peer's read of our " + label);
            summary(form, r.stem, joinIds(seen));
            addIds(allSeen, seen);
        }
    }
    printReasons(allSeen);
}

// The content checks of two documented binary differences: an equal value in
// another form passes, any other value does not.
TEST(InteropBinaryForm, ContentChecksCompareTheValues) {
    struct Case {
        bool (*check)(const std::string&, const std::string&);
        const char* reference;
        const char* other;
        bool same;
    };
    const Case cases[] = {
        {sameInteger, R"([0,11,0,7] ["40"] asn1_NOVALUE)", R"([0,11,0,7] ["("] asn1_NOVALUE)", true},
        {sameInteger, R"([0,13,0,10] ["2"] asn1_NOVALUE)", R"([0,13,0,10] [[2]] asn1_NOVALUE)", true},
        {sameInteger, R"([0,11,0,7] ["300"] asn1_NOVALUE)", R"([0,11,0,7] [[1,44]] asn1_NOVALUE)", true},
        {sameInteger, R"([0,11,0,7] ["41"] asn1_NOVALUE)", R"([0,11,0,7] ["("] asn1_NOVALUE)", false},
        {sameInteger, R"([0,11,0,7] ["40"] asn1_NOVALUE)", R"([0,11,0,8] ["("] asn1_NOVALUE)", false},
        {sameIa5Text, R"([0,0,176,1] ["0"] asn1_NOVALUE)", R"([0,0,176,1] [[22,1,48]] asn1_NOVALUE)", true},
        {sameIa5Text, R"([0,0,176,1] ["0"] asn1_NOVALUE)", R"([0,0,176,1] [[22,1,49]] asn1_NOVALUE)", false},
        {sameIa5Text, R"([0,0,176,1] ["0"] asn1_NOVALUE)", R"([0,0,176,1] [[22,2,48,48]] asn1_NOVALUE)", false},
        {sameIa5Text, R"([0,0,176,1] ["0"] asn1_NOVALUE)", R"([0,0,176,1] [[4,1,48]] asn1_NOVALUE)", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.check(c.reference, c.other), c.same) << c.reference << " / " << c.other;
}

// The translation to the binary form is not a blanket: a name it does not
// know, or a changed value, still shows as a difference.
TEST(InteropBinaryForm, TranslatesOnlyTheListedNames) {
    const std::vector<std::string> text = {
        "x/Signal.1 = \"al/ri\"", "x/megaco_term_id.2/[1] = \"a5555\"", "x/ObservedEvent.1 = \"zz/qq\"",
        "x/PropertyParm = \"v\" [\"0\"] asn1_NOVALUE"};
    const std::vector<std::string> expected = {
        "x/Signal.1/[1] = 0", "x/Signal.1/[2] = 9", "x/Signal.1/[3] = 0", "x/Signal.1/[4] = 2",
        "x/megaco_term_id.2/[1] = \"00000000\"", "x/megaco_term_id.2/[2] = \"00000000\"",
        "x/megaco_term_id.2/[3] = \"0001010110110011\"", "x/ObservedEvent.1 = \"zz/qq\"",
        "x/PropertyParm = [0,0,176,1] [\"0\"] asn1_NOVALUE"};
    EXPECT_EQ(inBinaryForm(text), expected);
}

}  // namespace
