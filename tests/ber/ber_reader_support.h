#pragma once

// Shared pieces of the binary reader tests: the reader fixture with the
// binary configuration (group A: 8 then 16 bits), octets from element trees
// as the fixture's input, and the elements of a message.

#include <string>

#include "ber/ber_parser.h"
#include "ber/ber_readers.h"
#include "codec/variant.h"
#include "support/ber_tree.h"
#include "support/reader_fixture.h"

namespace bertest {

using namespace bertree;
using mcreadertest::InputForm;

inline std::string bytes(const Octets& octets) { return std::string(octets.begin(), octets.end()); }

// The content of a constructed element: its children one after the other,
// then 00 00 when read as indefinite.
inline std::string content(std::initializer_list<Node> children, bool indefinite = false) {
    Octets out = encodeAll(children);
    if (indefinite) out.insert(out.end(), {0, 0});
    return bytes(out);
}

// ---- elements of a message --------------------------------------------------

inline Node ip4MId(uint32_t address, int port = -1) {
    std::vector<Node> parts = {prim(ctx(0), {uint8_t(address >> 24), uint8_t(address >> 16),
                                             uint8_t(address >> 8), uint8_t(address)})};
    if (port >= 0) parts.push_back(integer(ctx(1), static_cast<uint32_t>(port)));
    return seq(ctx(1), {seq(ctx(0), parts)});
}
inline Node errorDescriptor(Tag tag, uint32_t code, const std::string& text = "") {
    std::vector<Node> parts = {integer(ctx(0), code)};
    if (!text.empty()) parts.push_back(bertree::text(ctx(1), text));
    return seq(tag, parts);
}
// TerminationID with the identifier octets and, when given, wildcard fields.
inline Node terminationId(Octets id, std::vector<uint8_t> wildcards = {}) {
    std::vector<Node> parts;
    if (!wildcards.empty()) {
        std::vector<Node> fields;
        for (uint8_t w : wildcards) fields.push_back(prim(universal(4), {w}));
        parts.push_back(seq(ctx(0), fields));
    }
    parts.push_back(prim(ctx(1), std::move(id)));
    return seq(universal(16), parts);
}
inline Node terminationIdList(Tag tag, std::vector<Node> ids) { return seq(tag, std::move(ids)); }

// A transaction request holding actions.
inline Node transactionRequest(uint32_t id, std::vector<Node> actions) {
    return seq(ctx(0), {integer(ctx(0), id), seq(ctx(1), std::move(actions))});
}
inline Node action(uint32_t contextId, std::vector<Node> rest = {}) {
    std::vector<Node> parts = {integer(ctx(0), contextId)};
    for (Node& n : rest) parts.push_back(std::move(n));
    return seq(universal(16), parts);
}
// MegacoMessage with version 1, an IPv4 sender and the given transactions.
inline Node message(std::vector<Node> transactions, Node mid = ip4MId(0x0A000001, 2944)) {
    return seq(universal(16),
               {seq(ctx(1), {integer(ctx(0), 1), std::move(mid), seq(ctx(2), {seq(ctx(1), std::move(transactions))})})});
}
inline Node messageWithBody(Node body) {
    return seq(universal(16), {seq(ctx(1), {integer(ctx(0), 1), ip4MId(0x0A000001), seq(ctx(2), {std::move(body)})})});
}

// ---- fixture --------------------------------------------------------------------

class BerReaderTest : public mcreadertest::ReaderFixture {
protected:
    static void SetUpTestSuite() {
        mcreadertest::ReaderFixture::SetUpTestSuite();
        ASSERT_EQ(mcParseUtilsInitASN1Data(&binary_, 16, 8), 0);
    }

    // Reads octets with mcASN1Parser into record(); errorDescriptorSeen_ gets
    // what the entry stored.
    int parse(const Octets& octets, int32_t variant = mcVariantDefault) {
        return runEntry(bytes(octets), InputForm::octets,
                        [this, variant](mcTMegacoMessage* m, char* in, int32_t n, char* err) {
                            errorDescriptorSeen_ = -1;
                            return mcASN1Parser(m, in, n, variant, err, &binary_, &errorDescriptorSeen_, ksSDPNetIN);
                        });
    }
    int parse(const Node& node, Rule rule = Rule::definite, int32_t variant = mcVariantDefault) {
        return parse(encode(node, rule), variant);
    }
    // The message of the last failed run.
    std::string failure() const { return mcreadertest::reportMessage(lastRun().report); }

    // Runs a reader of content octets (definite, or indefinite with 00 00
    // appended when length is mcBerIndefinite).
    template <class Read>
    int read(const std::string& octets, Read&& reader, int32_t variant = mcVariantDefault,
             std::function<void()> release = {}) {
        mcreadertest::ContextArgs args;
        args.config = &binary_;
        args.variant = variant;
        return runReader(octets, InputForm::octets, reader, args, {}, std::move(release));
    }

    static inline ksTParseUtilData binary_{};
    int32_t errorDescriptorSeen_ = -1;
};

}  // namespace bertest
