// Our output read by an independent decoder: Wireshark's dissectors, run as
// a black box through tshark.
//
// Every call-flow example our parser reads, and the corrected copies of the
// text suite, is written again by our text writer and by our binary encoder
// in variants 0 and 2. Each output is put
// into a capture of one UDP datagram (text2pcap; port 2944 for text, where
// the "megaco" dissector reads it, 2945 for the binary encoding, read by the
// "h248" dissector). tshark must dissect it without a malformed-packet or
// expert error or warning report, and the fields it shows must be the
// record's: transaction identifiers, context identifiers, command and reply
// kinds and, for the binary encoding, the descriptor count of every Add,
// Move and Modify. Each dissector finding the encoding makes by design is
// pinned in kFindings (and described in docs/interop.md). Without tshark and
// text2pcap every test skips.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "interop/peer_support.h"

namespace {

using namespace peertest;

constexpr const char* kNotInstalled = "tshark or text2pcap not installed: apt-get install -y tshark";

bool tsharkPresent() {
    static const bool present = [] {
        std::string out;
        return runCommand("tshark --version 2>/dev/null", &out) && runCommand("text2pcap -v 2>/dev/null", &out);
    }();
    return present;
}

enum class Form { text, variant0, variant2 };

struct FormInfo {
    Form form;
    const char* name;
    int port;
    int32_t variant;
};

const FormInfo kForms[] = {
    {Form::text, "text", 2944, 0},
    {Form::variant0, "variant 0", 2945, mcVariantDefault},
    {Form::variant2, "variant 2", 2945, mcVariantTwo},
};

// A report of the dissector that our encoding causes by design, for one
// message in one form: the dissection stops with a malformed-packet report
// right after `before` in its verbose output. Fields before that point are
// still checked, as a prefix of the record's.
struct Finding {
    const char* stem;
    Form form;
    const char* before;
    const char* why;
};

const Finding kFindings[] = {
    {"12-mg1-add-reply-10003", Form::variant0, "SDP_V (Protocol Version)",
     "variant 0 puts an SDP line's text straight into the property value's octet string; the dissector reads the "
     "value of an SDP property as an encapsulated IA5String element, the form variant 2 writes"},
    {"13-mgc-add-50003", Form::variant0, "SDP_V (Protocol Version)", "as for 12"},
    {"14-mg2-add-reply-50003", Form::variant0, "SDP_V (Protocol Version)", "as for 12"},
    {"11-no-trailing-comma", Form::variant0, "SDP_V (Protocol Version)", "as for 12"},
    {"03-fmtp-by-number", Form::variant0, "Gain Control (gain)",
     "the dissector reads the value of tdmc/gain as an encapsulated INTEGER element; variant 0 writes the "
     "decimal text \"2\""},
    {"03-fmtp-by-number", Form::variant2, "Gain Control (gain)",
     "as in variant 0; variant 2 writes the integer's content octet (02) without the INTEGER element around it"},
};

// The messages our binary encoder refuses (its tests pin why): a name of
// the binary encoding is two octets, so a profile name in variant 0 must be
// a number, and a digit-map name cannot be written.
struct Refusal {
    const char* stem;
    Form form;
    const char* message;
};

const Refusal kRefusals[] = {
    {"01-mg1-servicechange-9998", Form::variant0, "Illegal profile name"},
    {"02-mgc-servicechange-reply-9998", Form::variant0, "Illegal profile name"},
    {"01-with-reason", Form::variant0, "Illegal profile name"},
    {"07-dtmf-letters", Form::variant0, "Illegal DigitMap Name"},
    {"07-dtmf-letters", Form::variant2, "Illegal DigitMap Name"},
};

const Refusal* refusalFor(const std::string& stem, Form form) {
    for (const Refusal& r : kRefusals)
        if (stem == r.stem && form == r.form) return &r;
    return nullptr;
}

const Finding* findingFor(const std::string& stem, Form form) {
    for (const Finding& f : kFindings)
        if (stem == f.stem && form == f.form) return &f;
    return nullptr;
}

// The fields compared, in the order of the message.
struct Fields {
    std::vector<std::string> transactionIds, contextIds, commands, replies, descriptorCounts;
};

// The binary dissector's numbers for commands and replies are the positions
// of the alternatives of Command and CommandReply in the ASN.1 module.
std::string commandNumber(const mcTcommandRequest& c) {
    switch (c.commandKind) {
    case mcCommandAmm: return std::to_string(c.amm.ammKind);  // addReq 0, moveReq 1, modReq 2
    case mcCommandSubtract: return "3";
    case mcCommandAudit: return c.audit.auditKind == mcAuditCapability ? "4" : "5";
    case mcCommandNotify: return "6";
    case mcCommandServiceChange: return "7";
    }
    return "?";
}

std::string replyNumber(const mcTcommandReplys& r) {
    switch (r.replyKind) {
    case mcCmdReplyAmm: return std::to_string(r.amm.ammKind);  // add 0, move 1, mod 2, subtract 3
    case mcCmdReplyAudit: return r.audit.auditKind == mcAuditCapability ? "4" : "5";
    case mcCmdReplyNotify: return "6";
    case mcCmdReplyServiceChange: return "7";
    }
    return "?";
}

// The text dissector shows a command by the token the writer wrote: the
// long form for Add, Move and Modify, else the short one.
std::string commandToken(const mcTcommandRequest& c) {
    static const char* amm[] = {"Add", "Move", "Modify"};
    switch (c.commandKind) {
    case mcCommandAmm: return c.amm.ammKind < 3 ? amm[c.amm.ammKind] : "?";
    case mcCommandSubtract: return "S";
    case mcCommandAudit: return c.audit.auditKind == mcAuditCapability ? "AC" : "AV";
    case mcCommandNotify: return "N";
    case mcCommandServiceChange: return "SC";
    }
    return "?";
}

std::string replyToken(const mcTcommandReplys& r) {
    static const char* amm[] = {"A", "MV", "MF", "S"};
    switch (r.replyKind) {
    case mcCmdReplyAmm: return r.amm.ammKind < 4 ? amm[r.amm.ammKind] : "?";
    case mcCmdReplyAudit: return r.audit.auditKind == mcAuditCapability ? "AC" : "AV";
    case mcCmdReplyNotify: return "N";
    case mcCmdReplyServiceChange: return "SC";
    }
    return "?";
}

// A context identifier as the dissectors show it: the record holds CHOOSE
// and ALL as 0x0FFFFFFE and 0x0FFFFFFF, the protocol as 0xFFFFFFFE and
// 0xFFFFFFFF; the binary dissector shows it in hexadecimal, the text one in
// decimal.
std::string contextShown(uint32_t id, bool text) {
    if (id == mcContextChoose || id == mcContextAll) id |= 0xF0000000u;
    if (text) return std::to_string(id);
    char s[16];
    std::snprintf(s, sizeof s, "0x%08x", id);
    return s;
}

// What the record says the dissector of a form must show.
Fields expectedFields(const mcTMegacoMessage& m, Form form) {
    Fields f;
    const bool text = form == Form::text;
    for (uint32_t t = 0; t < m.transactionCount; ++t) {
        const mcTtransaction& tr = m.transactions[t];
        if (tr.transactionType == mcTransactionRequest) {
            f.transactionIds.push_back(std::to_string(tr.request.transactionId));
            for (uint32_t a = 0; a < tr.request.actionCount; ++a) {
                const mcTactionRequest& action = *tr.request.actions[a];
                f.contextIds.push_back(contextShown(action.contextId, text));
                for (uint32_t c = 0; c < action.commandCount; ++c) {
                    const mcTcommandRequest& cmd = *action.commands[c];
                    f.commands.push_back(text ? commandToken(cmd) : commandNumber(cmd));
                    if (cmd.commandKind == mcCommandAmm) f.descriptorCounts.push_back(std::to_string(cmd.amm.parameterCount));
                }
            }
        } else if (tr.transactionType == mcTransactionReply) {
            f.transactionIds.push_back(std::to_string(tr.reply.transactionId));
            if (tr.reply.replyKind != mcReplyNormal) continue;
            for (uint32_t a = 0; a < tr.reply.replies.actionReplyCount; ++a) {
                const mcTactionReply& action = *tr.reply.replies.actionReplies[a];
                f.contextIds.push_back(contextShown(action.contextId, text));
                if (action.replyKind != mcReplyNormal) continue;
                for (uint32_t c = 0; c < action.normal.commandReplyCount; ++c)
                    (text ? f.commands : f.replies)
                        .push_back(text ? replyToken(*action.normal.commandReplies[c])
                                        : replyNumber(*action.normal.commandReplies[c]));
            }
        } else if (tr.transactionType == mcTransactionPending) {
            f.transactionIds.push_back(std::to_string(tr.pending.transactionId));
        }
    }
    if (text) {
        f.descriptorCounts.clear();
        f.contextIds.erase(std::unique(f.contextIds.begin(), f.contextIds.end()), f.contextIds.end());
    }
    return f;
}

std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(s);
    while (std::getline(in, item, ','))
        if (!item.empty()) items.push_back(item);
    return items;
}

// The dissection of one capture.
struct Dissection {
    bool ran = false;
    std::string verbose;  // tshark -V
    Fields fields;
};

Dissection dissect(const std::string& bytes, const FormInfo& form, const fs::path& dir, const std::string& stem) {
    Dissection d;
    const fs::path dump = dir / (stem + ".hex"), capture = dir / (stem + ".pcap");
    std::string hex = "000000";
    static const char digits[] = "0123456789abcdef";
    for (unsigned char c : bytes) {
        hex += ' ';
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    writeFile(dump, hex + "\n");
    std::string out;
    const std::string port = std::to_string(form.port);
    if (!runCommand("text2pcap -q -u " + port + "," + port + " " + quoted(dump) + " " + quoted(capture) + " 2>&1", &out))
        return d;
    if (!runCommand("tshark -n -r " + quoted(capture) + " -V 2>/dev/null", &d.verbose)) return d;
    const bool text = form.form == Form::text;
    const std::vector<std::string> names =
        text ? std::vector<std::string>{"megaco.transid", "megaco.context", "megaco.command"}
             : std::vector<std::string>{"h248.transactionRequest.transactionId", "h248.transactionreply.transactionId",
                                        "h248.transactionpending.transactionId", "h248.contextId", "h248.command",
                                        "h248.CommandReply", "h248.descriptors"};
    std::string command = "tshark -n -r " + quoted(capture) + " -T fields -E separator=/t -E aggregator=, -E occurrence=a";
    for (const std::string& n : names) command += " -e " + n;
    std::string line;
    if (!runCommand(command + " 2>/dev/null", &line)) return d;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::vector<std::string> columns;
    std::istringstream in(line);
    std::string column;
    while (std::getline(in, column, '\t')) columns.push_back(column);
    columns.resize(names.size());
    if (text) {
        d.fields.transactionIds = splitList(columns[0]);
        // The text dissector may repeat a context for each of its commands;
        // repeats are compared as one on both sides.
        d.fields.contextIds = splitList(columns[1]);
        auto& ids = d.fields.contextIds;
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        d.fields.commands = splitList(columns[2]);
    } else {
        // Requests, replies and pendings come in message order within each
        // field; the corpus has one transaction per message.
        for (int i = 0; i < 3; ++i)
            for (const std::string& id : splitList(columns[static_cast<size_t>(i)])) d.fields.transactionIds.push_back(id);
        d.fields.contextIds = splitList(columns[3]);
        d.fields.commands = splitList(columns[4]);
        d.fields.replies = splitList(columns[5]);
        d.fields.descriptorCounts = splitList(columns[6]);
    }
    d.ran = true;
    return d;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : ",") + x;
    return s;
}

bool isPrefix(const std::vector<std::string>& shown, const std::vector<std::string>& expected) {
    return shown.size() <= expected.size() && std::equal(shown.begin(), shown.end(), expected.begin());
}

void expectFields(const Fields& shown, const Fields& expected, bool prefixOnly, const std::string& label) {
    const std::pair<const char*, std::pair<const std::vector<std::string>*, const std::vector<std::string>*>> lists[] = {
        {"transaction ids", {&shown.transactionIds, &expected.transactionIds}},
        {"context ids", {&shown.contextIds, &expected.contextIds}},
        {"commands", {&shown.commands, &expected.commands}},
        {"command replies", {&shown.replies, &expected.replies}},
        {"descriptor counts", {&shown.descriptorCounts, &expected.descriptorCounts}},
    };
    for (const auto& [what, pair] : lists) {
        if (prefixOnly)
            EXPECT_TRUE(isPrefix(*pair.first, *pair.second))
                << label << ", " << what << ": shown " << joined(*pair.first) << ", record " << joined(*pair.second);
        else
            EXPECT_EQ(joined(*pair.first), joined(*pair.second)) << label << ", " << what;
    }
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(TsharkInterop, DissectsOurTextAndBinaryOutputAsTheRecordSays) {
    if (!tsharkPresent()) GTEST_SKIP() << kNotInstalled;
    mcCPools::Init(100, 1);
    const ScratchDir dir("tshark");
    static Read read;
    int dissected = 0, clean = 0;
    std::vector<std::pair<std::string, std::string>> messages;  // name, text
    for (const fs::path& file : examples()) messages.emplace_back(file.stem().string(), readFile(file));
    for (const Correction& c : kCorrections) messages.emplace_back(c.name, correctedText(c));
    for (const auto& [stem, given] : messages) {
        readText(read, given);
        if (read.ok) {
            for (const FormInfo& form : kForms) {
                const std::string label = stem + ", " + form.name;
                const Written w = form.form == Form::text ? writeText(read.message) : writeBinary(read.message, form.variant);
                const Refusal* refusal = refusalFor(stem, form.form);
                if (refusal != nullptr) {
                    EXPECT_TRUE(w.octets.empty()) << label << ": our encoder now writes it";
                    EXPECT_NE(w.error.find(refusal->message), std::string::npos) << label << ": " << w.error;
                    continue;
                }
                ASSERT_FALSE(w.octets.empty()) << label << ": " << w.error;
                const Dissection d = dissect(w.octets, form, dir.path(), stem + "-" + std::to_string(form.port) + "-" +
                                                                             std::to_string(form.variant));
                ASSERT_TRUE(d.ran) << label << ": text2pcap or tshark failed";
                ++dissected;
                const std::string dissector = form.form == Form::text ? "MEGACO" : "H.248 MEGACO";
                EXPECT_NE(d.verbose.find("\n" + dissector + "\n"), std::string::npos)
                    << label << ": not dissected as " << dissector << "\n" << d.verbose;
                const Finding* finding = findingFor(stem, form.form);
                const size_t malformed = d.verbose.find("[Malformed Packet");
                if (finding != nullptr) {
                    ASSERT_NE(malformed, std::string::npos) << label << ": the pinned finding is gone: " << finding->why;
                    const size_t lastItem = d.verbose.rfind(finding->before, malformed);
                    EXPECT_NE(lastItem, std::string::npos) << label << ": malformed elsewhere\n" << d.verbose;
                    EXPECT_EQ(d.verbose.find(finding->before), lastItem) << label << ": malformed after a later item";
                    // One malformed item, and no other error than the one it raises.
                    EXPECT_EQ(count(d.verbose, "[Malformed Packet: "), 1u) << label;
                    EXPECT_EQ(count(d.verbose, "Expert Info (Error"), 1u) << label;
                    EXPECT_EQ(count(d.verbose, "Expert Info (Error/Malformed)"), 1u) << label;
                } else {
                    EXPECT_EQ(malformed, std::string::npos) << label << "\n" << d.verbose;
                    EXPECT_EQ(d.verbose.find("Expert Info (Error"), std::string::npos) << label << "\n" << d.verbose;
                    EXPECT_EQ(d.verbose.find("Expert Info (Warning"), std::string::npos) << label << "\n" << d.verbose;
                    ++clean;
                }
                expectFields(d.fields, expectedFields(read.message, form.form), finding != nullptr, label);
            }
        }
        mcCPools::FreeMessage(&read.message);
    }
    // Eleven examples and the four corrected copies are read (03, 07 and 11
    // as printed are refused); kRefusals are not written.
    EXPECT_EQ(dissected, 45 - 5);
    EXPECT_EQ(clean, 45 - 5 - static_cast<int>(std::size(kFindings)));
}

// The dissector is sensitive to what the binary encoding carries: a record
// field changed in our output shows in its fields, so the comparison above
// cannot pass on a dissection that ignores the octets.
TEST(TsharkInterop, FieldsFollowTheOctets) {
    if (!tsharkPresent()) GTEST_SKIP() << kNotInstalled;
    mcCPools::Init(100, 1);
    const ScratchDir dir("tshark-fields");
    static Read read;
    readText(read, readFile(fs::path(MEGACODEC_EXAMPLES_DIR) / "09-mg1-notify-digits-10002.txt"));
    ASSERT_EQ(read.ok, 1) << read.report;
    read.message.transactions[0].request.transactionId = 4000000000u;
    read.message.transactions[0].request.actions[0]->contextId = 77;
    const Written w = writeBinary(read.message, mcVariantTwo);
    ASSERT_FALSE(w.octets.empty()) << w.error;
    const Dissection d = dissect(w.octets, kForms[2], dir.path(), "changed");
    ASSERT_TRUE(d.ran);
    EXPECT_EQ(joined(d.fields.transactionIds), "4000000000");
    EXPECT_EQ(joined(d.fields.contextIds), "0x0000004d");
    EXPECT_EQ(joined(d.fields.commands), "6");
    mcCPools::FreeMessage(&read.message);
}

}  // namespace
