#pragma once

// Shared pieces of the tests of the command, descriptor, event and signal
// readers: a reader run on the content of one element (as the reader's
// caller hands it over), and the elements those readers read.

#include <functional>
#include <string>

#include "ber/ber_reader_support.h"

namespace bertest {

// The content octets of an encoded element and the length its header gives
// (mcBerIndefinite for the indefinite form, whose content then ends in 00 00).
struct Content {
    std::string octets;
    int32_t length;
};

inline Content contentOf(const Node& node, Rule rule = Rule::definite) {
    const Octets o = encode(node, rule);
    const uint8_t first = o[1];
    size_t header = 2;
    int32_t length = first;
    if (first == 0x80) {
        length = mcBerIndefinite;
    } else if (first > 0x80) {
        const int n = first & 0x7F;
        length = 0;
        for (int i = 0; i < n; ++i) length = (length << 8) | o[2 + i];
        header += static_cast<size_t>(n);
    }
    return {std::string(o.begin() + static_cast<long>(header), o.end()), length};
}

// A reader of one element's content: the context and the content length.
using ContentReader = std::function<int(mcTParseContext*, int32_t)>;

class BerDescriptorTest : public BerReaderTest {
protected:
    // Runs reader on the content of node in the given length rule.
    int readElement(const Node& node, const ContentReader& reader, Rule rule = Rule::definite,
                    int32_t variant = mcVariantDefault, std::function<void()> release = {}) {
        const Content c = contentOf(node, rule);
        return read(c.octets, [&](mcTParseContext* x) { return reader(x, c.length); }, variant, std::move(release));
    }
    // The message of the last failed run.
    std::string message() const { return mcreadertest::reportMessage(lastRun().report); }
};

// ---- elements -------------------------------------------------------------------

inline Octets twoOctets(uint16_t v) { return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }
// A PkgdName of package and item binary identifiers.
inline Node pkgdName(Tag tag, uint16_t package, uint16_t item) {
    Octets o = twoOctets(package);
    const Octets i = twoOctets(item);
    o.insert(o.end(), i.begin(), i.end());
    return prim(tag, o);
}
// A Value of octet strings.
inline Node value(Tag tag, std::initializer_list<std::string> texts) {
    std::vector<Node> parts;
    for (const std::string& t : texts) parts.push_back(text(universal(4), t));
    return seq(tag, parts);
}
// PropertyParm with a name, a value and an optional extraInfo.
inline Node propertyParm(uint16_t package, uint16_t item, std::initializer_list<std::string> texts,
                         std::vector<Node> extra = {}) {
    std::vector<Node> parts = {pkgdName(ctx(0), package, item), value(ctx(1), texts)};
    for (Node& n : extra) parts.push_back(std::move(n));
    return seq(universal(16), parts);
}
// An SDP property: number and one value element.
inline Node sdpProperty(uint16_t number, Octets content) {
    return seq(universal(16), {pkgdName(ctx(0), 0, number), seq(ctx(1), {prim(universal(4), std::move(content))})});
}
inline Node sdpText(uint16_t number, const std::string& s) { return sdpProperty(number, Octets(s.begin(), s.end())); }
// A local or remote descriptor of property groups.
inline Node localRemote(Tag tag, std::vector<std::vector<Node>> groups) {
    std::vector<Node> g;
    for (auto& group : groups) g.push_back(seq(universal(16), std::move(group)));
    return seq(tag, {seq(ctx(0), std::move(g))});
}

// Binary identifiers of the dictionary.
constexpr uint16_t kPkgAl = 0x0009, kPkgTdmc = 0x000D, kPkgRtp = 0x000C, kPkgNt = 0x000B, kPkgDd = 0x0006,
                   kPkgCg = 0x0007, kPkgG = 0x0001, kPkgTonegen = 0x0003;

}  // namespace bertest
