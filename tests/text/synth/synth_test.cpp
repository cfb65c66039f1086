/*
 * Checks the text that MegacoSynth writes for a message record, character for character, together
 * with its return value and error text. Most tests take a zeroed record from newMessage, set the
 * fields under test and pass it to synth, which calls MegacoSynth on a guarded Buffer and gathers
 * the outcome. Tests of the placing functions work on a bare context instead, mostly through run.
 * The return convention is the same throughout: a success gives the text length plus one, a
 * failure gives 0 and leaves a message in double quotes. The size tests depend on exact character
 * counts, so a change of spacing in the written text shifts their numbers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "text/synth/synth.h"
#include "text/synth/writers.h"
#include "text/synth/synth_context_fixture.h"

using synthtest::blank;
using synthtest::Buffer;
using synthtest::quoted;
using synthtest::run;

namespace {

// The double quotes belong to the reported text. With them it is 41 characters, so it exactly
// fills a 42 byte error buffer including the NUL.
const std::string kSizeError = quoted("Response exceeded maximum transport PDU");

std::unique_ptr<mcTMegacoMessage> newMessage() {
    auto message = std::make_unique<mcTMegacoMessage>();
    // Clears padding bytes as well as members, so that whole records can be copied and compared
    // bytewise.
    std::memset(static_cast<void*>(message.get()), 0, sizeof *message);
    message->version = 1;
    message->mId.addressKind = mcMidIp4;
    message->mId.ip4 = 0x0A000001;
    message->bodyKind = mcBodyTransactions;
    return message;
}

// One pending transaction, the shortest body.
void withPendingTransaction(mcTMegacoMessage& message) {
    // Overwrites the count and slot 0. The resulting body is "PN = 1{}", which the header tests
    // append to their expected text.
    message.transactionCount = 1;
    message.transactions[0].transactionType = mcTransactionPending;
    message.transactions[0].pending.transactionId = 1;
}

// On success result is text.size() + 1, on failure 0. The text is filled in both cases, so a test
// can see how far a refused message got.
struct SynthResult {
    int32_t result;
    std::string text;
    std::string error;
};

// The caller supplies the buffer because append mode needs text in it beforehand; with appendBody
// left at 0 its previous content does not matter.
SynthResult synth(const mcTMegacoMessage& message, Buffer& out, int32_t appendBody = 0) {
    char error[64];
    // Starts the error buffer with a non-empty text, so an empty error after a success proves that
    // MegacoSynth cleared it.
    std::strcpy(error, "stale");
    int32_t result = MegacoSynth(&message, out.bytes, synthtest::textConfig(), error, appendBody);
    EXPECT_TRUE(out.guardIntact()) << "a byte was stored past the output buffer";
    // The length is bounded by the whole array because a fresh Buffer holds no NUL. If the
    // terminator were missing, the text would run on into the filler bytes and fail the comparison
    // instead of reading outside the array.
    return {result, std::string(out.bytes, strnlen(out.bytes, sizeof out.bytes)), error};
}

}  // namespace

// ---- the placing step ---------------------------------------------------------------------

TEST(SynthPlace, LimitIsExactAndACrossingPieceStoresNothing) {
    // 5995 characters stand; 5 more reach the limit, one more is refused.
    auto filled = run(
        [](mcTSynthContext* ctx) {
            // The context starts with 5995 counted characters, so these five bring the length to
            // exactly 6000, which is still allowed.
            if (!mcPlace(ctx, "abcde", 5)) return 0;
            EXPECT_EQ(ctx->length, mcSynthLimit);
            int refused = mcPlaceChar(ctx, 'f');
            // This position is index 6000, the byte kept for the NUL. It lies before the guard
            // bytes, so guardIntact would not notice a character stored here and the byte has to
            // be checked directly.
            EXPECT_EQ(*ctx->writePos, synthtest::kGuardByte);
            return refused;
        },
        5995);
    EXPECT_EQ(filled.ok, 0);
    EXPECT_EQ(filled.text, "abcde");
    EXPECT_EQ(filled.code, 534);
    EXPECT_EQ(filled.error, kSizeError);

    // A piece that would cross the limit is refused whole.
    auto crossing = run(
        [](mcTSynthContext* ctx) {
            // 5995 + 10 is 6005. Five of the characters would still fit, but none may be stored or
            // counted, so the text stays empty and all ten target bytes keep their filler.
            int refused = mcPlace(ctx, "0123456789", 10);
            for (int i = 0; i < 10; ++i) EXPECT_EQ(ctx->writePos[i], synthtest::kGuardByte);
            return refused;
        },
        5995);
    EXPECT_EQ(crossing.ok, 0);
    EXPECT_EQ(crossing.text, "");
    EXPECT_EQ(crossing.code, 534);
}

TEST(SynthPlace, NumbersAndBoundedTextsArePlacedWhole) {
    // INT32_MIN is the signed edge case, since its magnitude does not fit in an int32_t. The
    // bounded texts cover both ways to stop: "abcd" has no NUL and ends at the given size of 4,
    // while "xy\0z" ends at its NUL after two characters.
    auto out = run([](mcTSynthContext* ctx) {
        const char unterminated[4] = {'a', 'b', 'c', 'd'};
        return mcPlaceSigned(ctx, INT32_MIN) && mcPlaceChar(ctx, ' ') &&
               mcPlaceUnsigned(ctx, 4294967295u) && mcPlaceChar(ctx, ' ') &&
               mcPlaceHex(ctx, 0xBEEF) && mcPlaceChar(ctx, ' ') &&
               mcPlaceBounded(ctx, unterminated, 4) && mcPlaceBounded(ctx, "xy\0z", 4) &&
               mcEndElement(ctx);
    });
    EXPECT_EQ(out.ok, 1);
    EXPECT_EQ(out.text, "-2147483648 4294967295 beef abcdxy");
    EXPECT_TRUE(out.terminated);
}

TEST(SynthPlace, FailureMessagesFitAFortyTwoByteBuffer) {
    // The last eight bytes are a margin behind the 42 that the failure functions may use; the loop
    // at the end checks that they still hold '#'.
    char error[42 + 8];
    std::memset(error, '#', sizeof error);
    mcTSynthContext ctx;
    char out[8];
    // Neither failure function needs a text configuration, so none is passed.
    mcSynthInit(&ctx, out, 0, error, nullptr, 0);

    EXPECT_EQ(mcSynthFailSize(&ctx), 0);
    EXPECT_EQ(std::string(error), kSizeError);
    EXPECT_EQ(std::strlen(error), 41u);
    EXPECT_EQ(ctx.errorCode, 534);

    // A second failure replaces both the message and the code: 534 becomes 1. The longer text is
    // cut to 41 characters, leaving the 42nd byte for the NUL.
    EXPECT_EQ(mcSynthFail(&ctx, "A message far longer than any the writers ever report"), 0);
    EXPECT_EQ(std::strlen(error), 41u);
    EXPECT_EQ(ctx.errorCode, 1);
    for (size_t i = 42; i < sizeof error; ++i) EXPECT_EQ(error[i], '#');
}

// ---- header ---------------------------------------------------------------------------------

TEST(Synth, HeaderLineForEachIdentifierKind) {
    // The kind decides whether ip4 or text is used. The line field holds the expected header line
    // without the line breaks around it.
    struct Case {
        uint32_t kind;
        uint32_t ip4;
        const char* text;
        uint32_t portPresent;
        uint16_t port;
        const char* line;
    };
    // The address is written from its highest byte down, so 0xC0A80164 becomes 192.168.1.100.
    // portPresent alone decides about the port: 2944 is dropped when the flag is 0, while port 0
    // is written when it is 1. The MTP and device name rows set the flag too, yet expect no port.
    const Case cases[] = {
        {mcMidIp4, 0x0A000001, "", 1, 2944, "MEGACO/1 [10.0.0.1]:2944"},
        {mcMidIp4, 0x0A000001, "", 0, 2944, "MEGACO/1 [10.0.0.1]"},
        {mcMidIp4, 0xC0A80164, "", 1, 0, "MEGACO/1 [192.168.1.100]:0"},
        {mcMidDomainName, 0, "<mgc.example.net>", 1, 55555, "MEGACO/1 <mgc.example.net>:55555"},
        {mcMidDomainName, 0, "<mgc>", 0, 7, "MEGACO/1 <mgc>"},
        {mcMidMtpAddress, 0, "12AB", 1, 9, "MEGACO/1 MTP{12AB}"},
        {mcMidDeviceName, 0, "gw/device7", 1, 9, "MEGACO/1 gw/device7"},
    };
    for (const Case& c : cases) {
        auto message = newMessage();
        message->mId.addressKind = c.kind;
        if (c.kind == mcMidIp4)
            message->mId.ip4 = c.ip4;
        else
            std::strcpy(message->mId.text, c.text);
        message->mId.portPresent = c.portPresent;
        message->mId.port = c.port;
        withPendingTransaction(*message);
        Buffer out;
        auto result = synth(*message, out);
        // Without an authentication header the text begins with a line break. For "<mgc>" that
        // makes 1 + 14 + 1 + 8 = 24 characters, so the result must be 25.
        const std::string expected = std::string("\n") + c.line + "\nPN = 1{}";
        EXPECT_EQ(result.text, expected) << c.line;
        EXPECT_EQ(result.result, static_cast<int32_t>(expected.size()) + 1) << c.line;
        EXPECT_EQ(result.error, "") << c.line;
    }
}

TEST(Synth, UnknownIdentifierKindFailsAfterTheVersion) {
    auto message = newMessage();
    message->mId.addressKind = 4;
    Buffer out;
    auto result = synth(*message, out);
    EXPECT_EQ(result.result, 0);
    EXPECT_EQ(result.error, quoted("Illegal mId"));
    // The version is placed before the identifier kind is examined, so a refused message leaves a
    // terminated beginning in the buffer. Callers have to go by the result, not by the presence of
    // text.
    EXPECT_EQ(result.text, "\nMEGACO/1 ");
}

TEST(Synth, AuthenticationHeaderPrecedesTheHeaderLine) {
    auto message = newMessage();
    // The spi and the sequence number are eight characters each and are copied without a NUL, so
    // the writer has to take them by width.
    std::memcpy(message->auth.spi, "0123ABCD", 8);
    std::memcpy(message->auth.sequenceNumber, "00000001", 8);
    const std::string full(64, 'f');
    std::memcpy(message->auth.authData, full.data(), 64);
    withPendingTransaction(*message);
    Buffer out;
    auto whole = synth(*message, out);
    // With authentication the text starts directly with "AU="; the line break that otherwise opens
    // the message now separates the two headers.
    EXPECT_EQ(whole.text, "AU=0x0123ABCD:0x00000001:0x" + full + "\nMEGACO/1 [10.0.0.1]\nPN = 1{}");
    EXPECT_EQ(whole.result, static_cast<int32_t>(whole.text.size()) + 1);

    // The old 64 characters must be cleared first. Otherwise the 24 new digits would be followed
    // by leftover 'f' characters and the data would not end at 24.
    std::memset(message->auth.authData, 0, 64);
    std::memcpy(message->auth.authData, "0123456789abcdef01234567", 24);
    Buffer shortOut;
    EXPECT_EQ(synth(*message, shortOut).text,
              "AU=0x0123ABCD:0x00000001:0x0123456789abcdef01234567\nMEGACO/1 [10.0.0.1]\nPN = 1{}");

    // A NUL among the eight spi characters would cut the text short.
    message->auth.spi[3] = '\0';
    Buffer refusedOut;
    auto refused = synth(*message, refusedOut);
    EXPECT_EQ(refused.result, 0);
    EXPECT_EQ(refused.error, quoted("Illegal authentication header"));
}

// Header fields that would not read back as themselves: a text outside its
// production would end the field early and let the rest read as more of
// the message (a device name holding a line break and "T=666{...}" reads
// as a second transaction).
TEST(Synth, RefusesHeaderFieldsOutsideTheirProductions) {
    // The change function is applied to a message that is otherwise valid, so the expected refusal
    // comes from that change. In the first table message is the error without its quotes; in the
    // second it is the complete expected output.
    struct Case {
        const char* name;
        void (*change)(mcTMegacoMessage&);
        const char* message;
    };
    const Case cases[] = {
        {"device name with a transaction", [](mcTMegacoMessage& m) {
             m.mId.addressKind = mcMidDeviceName;
             std::strcpy(m.mId.text, "mg1\nT=666{C=-{N=ROOT{OE=1{}}}}");
         }, "Illegal mId"},
        {"device name with a brace", [](mcTMegacoMessage& m) {
             m.mId.addressKind = mcMidDeviceName;
             std::strcpy(m.mId.text, "mg}1");
         }, "Illegal mId"},
        {"device name read as an MTP address", [](mcTMegacoMessage& m) {
             m.mId.addressKind = mcMidDeviceName;
             // Consists of a few letters and a digit, as acceptable names do. It is refused for
             // how it starts, and the lower case spelling counts as well.
             std::strcpy(m.mId.text, "mtp1");
         }, "Illegal mId"},
        {"empty device name", [](mcTMegacoMessage& m) {
             m.mId.addressKind = mcMidDeviceName;
             m.mId.text[0] = '\0';
         }, "Illegal mId"},
        {"device name filling its field", [](mcTMegacoMessage& m) {
             m.mId.addressKind = mcMidDeviceName;
             // Leaves no NUL inside the field, so the name has no end that could be found within
             // its bounds.
             std::memset(m.mId.text, 'd', sizeof m.mId.text);
         }, "Illegal mId"},
        {"domain name without its bracket", [](mcTMegacoMessage& m) {
             m.mId.addressKind = mcMidDomainName;
             std::strcpy(m.mId.text, "<mgc.example.net");
         }, "Illegal mId"},
        {"domain name with a blank", [](mcTMegacoMessage& m) {
             m.mId.addressKind = mcMidDomainName;
             std::strcpy(m.mId.text, "<mgc example>");
         }, "Illegal mId"},
        {"MTP address with a brace", [](mcTMegacoMessage& m) {
             m.mId.addressKind = mcMidMtpAddress;
             std::strcpy(m.mId.text, "12}");
         }, "Illegal mId"},
        {"MTP address of nine digits", [](mcTMegacoMessage& m) {
             m.mId.addressKind = mcMidMtpAddress;
             std::strcpy(m.mId.text, "123456789");
         }, "Illegal mId"},
        {"version 0", [](mcTMegacoMessage& m) { m.version = 0; }, "Illegal version"},
        {"version 100", [](mcTMegacoMessage& m) { m.version = 100; }, "Illegal version"},
        {"negative version", [](mcTMegacoMessage& m) { m.version = -14; }, "Illegal version"},
        {"no transaction", [](mcTMegacoMessage& m) { m.transactionCount = 0; }, "Missing transaction"},
        {"spi not hexadecimal", [](mcTMegacoMessage& m) {
             // The bad digit is the last of the eight, so a check that stops early would miss it.
             // The other two authentication fields are valid, which pins the refusal on the spi.
             std::memcpy(m.auth.spi, "0123ABCG", 8);
             std::memcpy(m.auth.sequenceNumber, "00000001", 8);
             std::strcpy(m.auth.authData, "0123456789abcdef01234567");
         }, "Illegal authentication header"},
        {"authentication data with a line break", [](mcTMegacoMessage& m) {
             std::memcpy(m.auth.spi, "0123ABCD", 8);
             std::memcpy(m.auth.sequenceNumber, "00000001", 8);
             // The first 24 characters would be valid data on their own, so the check must cover
             // the text up to its NUL and not stop at an accepted length.
             std::strcpy(m.auth.authData, "0123456789abcdef01234567\nT=1{}");
         }, "Illegal authentication header"},
        {"authentication data of 23 digits", [](mcTMegacoMessage& m) {
             std::memcpy(m.auth.spi, "0123ABCD", 8);
             std::memcpy(m.auth.sequenceNumber, "00000001", 8);
             // One digit fewer than the 24 that the authentication test above accepts.
             std::strcpy(m.auth.authData, "0123456789abcdef0123456");
         }, "Illegal authentication header"},
        {"error text without its closing quote", [](mcTMegacoMessage& m) {
             m.bodyKind = mcBodyErrorDescriptor;
             // The record stores the error text with its quotes. Without the closing one, a reader
             // would take the brace and what follows as part of the quoted string.
             std::strcpy(m.errorDescriptor.errorText, "\"Bad}T=1{");
         }, "Illegal Error description"},
        {"error text with a quote inside", [](mcTMegacoMessage& m) {
             m.bodyKind = mcBodyErrorDescriptor;
             std::strcpy(m.errorDescriptor.errorText, "\"a\"b\"");
         }, "Illegal Error description"},
        {"error text without quotes", [](mcTMegacoMessage& m) {
             m.bodyKind = mcBodyErrorDescriptor;
             std::strcpy(m.errorDescriptor.errorText, "Bad");
         }, "Illegal Error description"},
    };
    for (const Case& c : cases) {
        auto message = newMessage();
        // Comes before the change, so that the "no transaction" case can set the count back to 0.
        // The error descriptor cases switch the body kind, and the pending transaction is then
        // left unwritten.
        withPendingTransaction(*message);
        c.change(*message);
        Buffer out;
        const auto result = synth(*message, out);
        EXPECT_EQ(result.result, 0) << c.name << ": " << result.text;
        EXPECT_EQ(result.error, quoted(c.message)) << c.name;
    }

    // The forms they may take.
    const Case written[] = {
        {"device name with a domain", [](mcTMegacoMessage& m) {
             m.mId.addressKind = mcMidDeviceName;
             std::strcpy(m.mId.text, "*gw_1/a$@*.example-1.net");
         }, "\nMEGACO/1 *gw_1/a$@*.example-1.net\nPN = 1{}"},
        {"empty MTP address", [](mcTMegacoMessage& m) {
             m.mId.addressKind = mcMidMtpAddress;
             m.mId.text[0] = '\0';
         }, "\nMEGACO/1 MTP{}\nPN = 1{}"},
        {"version 99", [](mcTMegacoMessage& m) { m.version = 99; }, "\nMEGACO/99 [10.0.0.1]\nPN = 1{}"},
        {"empty error text", [](mcTMegacoMessage& m) {
             m.bodyKind = mcBodyErrorDescriptor;
             m.errorDescriptor.errorCode = 400;
         }, "\nMEGACO/1 [10.0.0.1]\nER = 400{}"},
        {"error text of printable characters", [](mcTMegacoMessage& m) {
             m.bodyKind = mcBodyErrorDescriptor;
             m.errorDescriptor.errorCode = 400;
             // Braces, blanks and semicolons are allowed between the quotes, where they cannot end
             // the descriptor.
             std::strcpy(m.errorDescriptor.errorText, "\"{Bad} ;x\"");
         }, "\nMEGACO/1 [10.0.0.1]\nER = 400{\"{Bad} ;x\"}"},
    };
    for (const Case& c : written) {
        auto message = newMessage();
        withPendingTransaction(*message);
        c.change(*message);
        Buffer out;
        const auto result = synth(*message, out);
        EXPECT_EQ(result.text, c.message) << c.name << ": " << result.error;
    }
}

// ---- size limit over a whole message ------------------------------------------------------------

namespace {

// "\nMEGACO/1 " + a domain name of nameLength + "\n", then three requests of
// 150 empty actions and one of 144: 5971 + nameLength characters.
std::unique_ptr<mcTMegacoMessage> sizedMessage(int nameLength, mcTactionRequest* action) {
    // The message stores the action pointer 594 times and does not own it, so the action must
    // outlive the returned message. nameLength must be at least 2 to hold both brackets, and the
    // name with its NUL must fit the text field.
    auto message = newMessage();
    message->mId.addressKind = mcMidDomainName;
    std::string name(static_cast<size_t>(nameLength), 'n');
    name.front() = '<';
    name.back() = '>';
    std::strcpy(message->mId.text, name.c_str());
    message->transactionCount = 4;
    for (int t = 0; t < 4; ++t) {
        mcTtransactionRequest& request = message->transactions[t].request;
        message->transactions[t].transactionType = mcTransactionRequest;
        request.transactionId = 1;
        // An empty action "\nC = 1 {\n}" takes 10 characters, and "T=1{" with its closing brace
        // takes 5 per request. That is 594 * 10 + 4 * 5 = 5960, plus 11 for the header around the
        // name. The sum holds only while the transaction and context ids have one digit.
        request.actionCount = t < 3 ? 150 : 144;
        for (uint32_t a = 0; a < request.actionCount; ++a) request.actions[a] = action;
    }
    return message;
}

}  // namespace

TEST(Synth, SixThousandCharactersPassAndOneMoreFails) {
    auto action = blank<mcTactionRequest>();
    action.contextId = 1;

    Buffer out;
    // 5971 + 29 gives exactly 6000 characters. The NUL then takes the last byte of the output
    // area, and the result counts it.
    auto exact = synth(*sizedMessage(29, &action), out);
    EXPECT_EQ(exact.result, 6001);
    EXPECT_EQ(exact.text.size(), 6000u);
    EXPECT_EQ(exact.error, "");

    Buffer overOut;
    // One more character in the name makes 6001, which must fail although the excess comes from
    // the header and not from the body.
    auto over = synth(*sizedMessage(30, &action), overOut);
    EXPECT_EQ(over.result, 0);
    EXPECT_EQ(over.error, kSizeError);
}

TEST(Synth, AppendModeCountsTheTextAlreadyThere) {
    auto message = newMessage();
    message->bodyKind = mcBodyErrorDescriptor;
    message->errorDescriptor.errorCode = 400;  // "ER = 400{}": 10 characters

    Buffer small;
    std::strcpy(small.bytes, "abc");
    // Append mode writes the body without a header, starting at the NUL of the existing text. The
    // result covers the earlier text too: 3 + 10 + 1 = 14.
    auto appended = synth(*message, small, 1);
    EXPECT_EQ(appended.text, "abcER = 400{}");
    EXPECT_EQ(appended.result, 14);

    Buffer full;
    std::memset(full.bytes, 'x', 5990);
    // The NUL marks where appending starts; the rest of the buffer is filler without one. 5990 +
    // 10 reaches the limit of 6000 exactly.
    full.bytes[5990] = '\0';
    auto exact = synth(*message, full, 1);
    EXPECT_EQ(exact.result, 6001);

    // "ER = 4000{}" has 11 characters, so 5990 + 11 is 6001 and the same prefix no longer leaves
    // enough room.
    message->errorDescriptor.errorCode = 4000;  // one character more
    Buffer over;
    std::memset(over.bytes, 'x', 5990);
    over.bytes[5990] = '\0';
    auto refused = synth(*message, over, 1);
    EXPECT_EQ(refused.result, 0);
    EXPECT_EQ(refused.error, kSizeError);

    // Earlier text already past the limit is refused without being read further.
    static char tooLong[mcSynthLimit + 10];
    // Holds 6009 characters and a NUL, nine more than the limit. MegacoSynth is called directly
    // here because this array is not a Buffer.
    std::memset(tooLong, 'x', sizeof tooLong - 1);
    tooLong[sizeof tooLong - 1] = '\0';
    char error[64];
    EXPECT_EQ(MegacoSynth(message.get(), tooLong, synthtest::textConfig(), error, 1), 0);
    EXPECT_EQ(std::string(error), kSizeError);
}

TEST(Synth, RecordIsOnlyReadAndErrorTextIsClearedOnSuccess) {
    auto message = newMessage();
    auto action = blank<mcTactionRequest>();
    action.contextId = 5;
    auto reply = blank<mcTactionReply>();
    reply.contextId = 6;
    reply.replyKind = mcReplyNormal;
    message->transactionCount = 3;
    message->transactions[0].transactionType = mcTransactionRequest;
    message->transactions[0].request.transactionId = 1;
    message->transactions[0].request.actionCount = 1;
    message->transactions[0].request.actions[0] = &action;
    message->transactions[1].transactionType = mcTransactionReply;
    message->transactions[1].reply.transactionId = 2;
    message->transactions[1].reply.replyKind = mcReplyNormal;
    message->transactions[1].reply.replies.actionReplyCount = 1;
    message->transactions[1].reply.replies.actionReplies[0] = &reply;
    message->transactions[2].transactionType = mcTransactionPending;
    message->transactions[2].pending.transactionId = 3;

    // Takes a bytewise copy, padding included, so that memcmp can compare whole records. It sees
    // the action and the reply as mere addresses; a change inside those would have to show in the
    // second text.
    auto before = std::make_unique<mcTMegacoMessage>();
    std::memcpy(static_cast<void*>(before.get()), message.get(), sizeof *message);
    Buffer first;
    auto once = synth(*message, first);
    Buffer second;
    auto twice = synth(*message, second);
    // Requests write "C = 5 {" with blanks while replies write "C=6{" without, and nothing stands
    // between transactions. The character counts in the size tests rest on the request form.
    EXPECT_EQ(once.text,
              "\nMEGACO/1 [10.0.0.1]\nT=1{\nC = 5 {\n}}P=2{\nC=6{\n}}PN = 3{}");
    EXPECT_EQ(once.error, "");
    EXPECT_EQ(twice.text, once.text);
    EXPECT_EQ(std::memcmp(before.get(), message.get(), sizeof *message), 0);
}

// A null message is reported as "Missing record". For a null output buffer just the result of 0 is
// checked. Both refusals must come before the configuration is used, as it is null too.
TEST(Synth, MissingMessageOrBufferIsRefused) {
    char error[64];
    char out[16];
    EXPECT_EQ(MegacoSynth(nullptr, out, nullptr, error, 0), 0);
    EXPECT_EQ(std::string(error), quoted("Missing record"));
    auto message = newMessage();
    EXPECT_EQ(MegacoSynth(message.get(), nullptr, nullptr, error, 0), 0);
}
