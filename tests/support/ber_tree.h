#pragma once

// Test-only builder of BER octets from element trees, so that a fixture
// shows which elements it is about instead of a long hex blob.
//
//   using namespace bertree;
//   const Octets octets = encode(seq(ctx(1), {integer(ctx(0), 1), text(ctx(1), "abc")}));
//
// A node is a primitive (its content octets) or a constructed element (its
// children). Lengths are computed; the length rule chooses the form of each
// length, and a node may force its own (indefinite, or a long form with a
// given number of length octets) to reach the edge cases of a reader.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace bertree {

using Octets = std::vector<uint8_t>;

// Identifier of an element: class (0 universal, 1 application, 2 context,
// 3 private) and tag number (0 to 30).
struct Tag {
    int cls;
    int number;
};
inline Tag universal(int n) { return {0, n}; }
inline Tag application(int n) { return {1, n}; }
inline Tag ctx(int n) { return {2, n}; }

// How a node's length octets are written.
enum class Length {
    byRule,      // as the encode rule says
    indefinite,  // 0x80 and end-of-contents (constructed only, in valid BER)
    long1,       // 0x81 and one octet
    long2,       // 0x82 and two octets
    long3,       // 0x83 and three octets
    long4,       // 0x84 and four octets
};

struct Node {
    Tag tag;
    bool constructed;
    Octets content;             // primitive
    std::vector<Node> children;  // constructed
    Length length = Length::byRule;
};

// The length rules of a whole tree.
enum class Rule {
    definite,    // shortest definite form everywhere
    indefinite,  // every constructed element indefinite, primitives shortest definite
    writer,      // what the encoder writes outside the compact variant: a
                 // constructed element is definite (short form) when its
                 // content is at most 127 octets and every child is definite,
                 // else indefinite; a primitive above 127 octets takes 0x82
    compact,     // what the encoder writes in the compact variant: short
                 // form up to 127 octets, else 0x82 and two octets
};

inline Node prim(Tag tag, Octets content) { return {tag, false, std::move(content), {}}; }
inline Node seq(Tag tag, std::vector<Node> children) { return {tag, true, {}, std::move(children)}; }
inline Node text(Tag tag, const std::string& s) { return prim(tag, Octets(s.begin(), s.end())); }
inline Node boolean(Tag tag, bool value) { return prim(tag, {static_cast<uint8_t>(value ? 1 : 0)}); }
// The node with its length form forced.
inline Node withLength(Node node, Length length) {
    node.length = length;
    return node;
}

// Minimal unsigned integer content: a leading 0x00 when the top bit of the
// first octet is set (128 is 00 80).
inline Octets unsignedContent(uint32_t value) {
    int width = value > 0xFFFFFF ? 4 : value > 0xFFFF ? 3 : value > 0xFF ? 2 : 1;
    Octets out;
    if ((value >> (8 * (width - 1))) & 0x80) out.push_back(0);
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return out;
}
inline Node integer(Tag tag, uint32_t value) { return prim(tag, unsignedContent(value)); }

namespace detail {

inline void putLength(Octets& out, size_t n, int octets) {
    out.push_back(static_cast<uint8_t>(0x80 | octets));
    for (int i = octets - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
}

// Appends the node; returns whether it was written with a definite length.
inline bool put(Octets& out, const Node& node, Rule rule) {
    Octets content;
    bool childrenDefinite = true;
    if (node.constructed) {
        for (const Node& child : node.children) childrenDefinite = put(content, child, rule) && childrenDefinite;
    } else {
        content = node.content;
    }
    out.push_back(static_cast<uint8_t>(node.tag.cls * 64 + (node.constructed ? 32 : 0) + node.tag.number));
    const size_t n = content.size();
    Length form = node.length;
    if (form == Length::byRule) {
        switch (rule) {
        case Rule::definite:
            form = n < 128 ? Length::byRule : n < 256 ? Length::long1 : n < 65536 ? Length::long2 : Length::long3;
            break;
        case Rule::indefinite:
            form = node.constructed ? Length::indefinite
                   : n < 128        ? Length::byRule
                   : n < 256        ? Length::long1
                                    : Length::long2;
            break;
        case Rule::writer:
            form = n < 128 && childrenDefinite ? Length::byRule
                   : node.constructed          ? Length::indefinite
                                               : Length::long2;
            break;
        case Rule::compact: form = n < 128 ? Length::byRule : Length::long2; break;
        }
    }
    switch (form) {
    case Length::byRule: out.push_back(static_cast<uint8_t>(n)); break;
    case Length::indefinite: out.push_back(0x80); break;
    case Length::long1: putLength(out, n, 1); break;
    case Length::long2: putLength(out, n, 2); break;
    case Length::long3: putLength(out, n, 3); break;
    case Length::long4: putLength(out, n, 4); break;
    }
    out.insert(out.end(), content.begin(), content.end());
    if (form == Length::indefinite) {
        out.push_back(0);
        out.push_back(0);
    }
    return form != Length::indefinite;
}

}  // namespace detail

inline Octets encode(const Node& node, Rule rule = Rule::definite) {
    Octets out;
    detail::put(out, node, rule);
    return out;
}

// Several elements one after the other.
inline Octets encodeAll(std::initializer_list<Node> nodes, Rule rule = Rule::definite) {
    Octets out;
    for (const Node& node : nodes) detail::put(out, node, rule);
    return out;
}

}  // namespace bertree
