// The binary encoder's output read, and written again, by an independent
// implementation: the Erlang/OTP megaco BER codec, driven as a black box by
// peer_codec.escript.
//
// Each call-flow example our encoder writes (variants 0 and 2, whose
// encoding is the standard one) is decoded by the peer and encoded again by
// it (with definite lengths throughout); our reader reads the peer's octets
// into a record equal to the one we wrote. The peer does this twice: with
// the termination identifiers kept as octets (codec "ber-native"), and
// translated to its termination-name records and back with a layout of 8, 8
// and 16 bits (codec "ber"). The examples the peer refuses are pinned with
// the reason. Without
// escript or the megaco application the test skips. What the peer makes of
// our octets is compared with our text in interop_test.cpp.

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "interop/peer_support.h"
#include "tools/record_json.h"

namespace {

using namespace peertest;

fs::path script() { return fs::path(__FILE__).parent_path() / "peer_codec.escript"; }

bool runScript(const std::string& arguments, std::string* out) {
    return runCommand("escript " + quoted(script().string()) + " " + arguments + " 2>/dev/null", out);
}

bool peerPresent() {
    static const bool present = [] {
        std::string out;
        return runScript("info", &out) && out.rfind("megaco ", 0) == 0;
    }();
    return present;
}

// The error descriptor of a notify request or reply means something only
// with hasError set; otherwise it holds whatever the pooled record held
// before (a record of another command kind shares its bytes). The record
// comparison shows the descriptor either way, so an unset one is cleared on
// both sides first.
void clearUnsetNotifyErrors(mcTMegacoMessage& m) {
    for (uint32_t t = 0; t < m.transactionCount; ++t) {
        mcTtransaction& tr = m.transactions[t];
        if (tr.transactionType == mcTransactionRequest) {
            for (uint32_t a = 0; a < tr.request.actionCount; ++a)
                for (uint32_t c = 0; c < tr.request.actions[a]->commandCount; ++c) {
                    mcTcommandRequest& cmd = *tr.request.actions[a]->commands[c];
                    if (cmd.commandKind == mcCommandNotify && !cmd.notify.hasError) cmd.notify.errorDescriptor = {};
                }
        } else if (tr.transactionType == mcTransactionReply && tr.reply.replyKind == mcReplyNormal) {
            for (uint32_t a = 0; a < tr.reply.replies.actionReplyCount; ++a) {
                mcTactionReply& action = *tr.reply.replies.actionReplies[a];
                if (action.replyKind != mcReplyNormal) continue;
                for (uint32_t c = 0; c < action.normal.commandReplyCount; ++c) {
                    mcTcommandReplys& reply = *action.normal.commandReplies[c];
                    if (reply.replyKind == mcCmdReplyNotify && !reply.notify.hasError) reply.notify.errorDescriptor = {};
                }
            }
        }
    }
}

TEST(BerPeer, PeerReadsWhatWeWriteAndWeReadItsEncodingBack) {
    if (!peerPresent()) GTEST_SKIP() << "Erlang megaco not installed: apt-get install -y erlang-base erlang-megaco";
    mcCPools::Init(100, 1);
    const ScratchDir dir("ber-peer");
    fs::create_directories(dir.path() / "ours");
    fs::create_directories(dir.path() / "peer");

    std::map<std::string, std::string> messages;  // by name: the examples and the corrected copies
    for (const fs::path& file : examples()) messages[file.stem().string()] = readFile(file);
    for (const Correction& c : kCorrections) messages[c.name] = correctedText(c);
    static Read text, binary, ourRead;
    for (const char* codec : {"ber-native", "ber"})
    for (const int32_t variant : {mcVariantDefault, mcVariantTwo}) {
        std::vector<std::string> written;
        std::string arguments =
            std::string("encode ") + codec + " " + codec + " " + quoted((dir.path() / "peer").string());
        for (const auto& [name, given] : messages) {
            readText(text, given);
            if (text.ok) {
                const Written w = writeBinary(text.message, variant);
                if (!w.octets.empty()) {
                    const fs::path out = dir.path() / "ours" / (name + ".ber");
                    writeFile(out, w.octets);
                    written.push_back(name);
                    arguments += " " + quoted(out.string());
                }
            }
            mcCPools::FreeMessage(&text.message);
        }
        ASSERT_GE(written.size(), 11u);
        std::string out;
        ASSERT_TRUE(runScript(arguments, &out)) << out;
        for (const std::string& stem : written) {
            const std::string label = stem + ", variant " + std::to_string(variant) + ", " + codec;
            const size_t at = out.find("/" + stem + ".ber ");
            ASSERT_NE(at, std::string::npos) << label << "\n" << out;
            const std::string verdict = out.substr(at + stem.size() + 6, out.find('\n', at) - at - stem.size() - 6);
            if (stem == "01-mg1-servicechange-9998") {
                // The printed example's service change has no reason, which the
                // module requires; the peer says so.
                EXPECT_EQ(verdict.rfind("error", 0), 0u) << label << ": " << verdict;
                EXPECT_NE(verdict.find("dec_ServiceChangeParm"), std::string::npos) << label << ": " << verdict;
                continue;
            }
            if ((stem == "13-mgc-add-50003" || stem == "11-no-trailing-comma") && std::string(codec) == "ber") {
                // Both Add a B$. The peer's identifier translation gives B$
                // (choose in the last field) as the levels "10000000", "00000000$",
                // "0000000000000000", which its own encoding refuses.
                EXPECT_NE(verdict.find("to_many_bits_in_level"), std::string::npos) << label << ": " << verdict;
                continue;
            }
            ASSERT_EQ(verdict, "ok") << label;
            // Our record, and the record of the peer's encoding of it.
            readText(text, messages[stem]);
            readBinary(ourRead, writeBinary(text.message, variant).octets, variant);
            readBinary(binary, readFile(dir.path() / "peer" / (stem + ".ber")), variant);
            EXPECT_TRUE(binary.ok) << label << ": " << binary.report;
            clearUnsetNotifyErrors(ourRead.message);
            clearUnsetNotifyErrors(binary.message);
            EXPECT_EQ(mcjson::recordDifference(ourRead.message, binary.message), "") << label;
            mcCPools::FreeMessage(&text.message);
            mcCPools::FreeMessage(&ourRead.message);
            mcCPools::FreeMessage(&binary.message);
        }
    }
}

}  // namespace
