// Message header, sender identity, authentication header, transactions and
// error descriptors.

#include "text/parser/parser_test_support.h"

namespace {

// Runs whole messages through mcParser and checks the header, sender identity, authentication
// header, transactions and error descriptors that come out. In most tests parse() fills the
// fixture's record, and msg() and tr() then read the fields, while expectFailure() demands one
// exact report of line, column, text and offending character. Each parse first releases the
// message before it, so values must be read before the next parse in the same test. Expected
// columns count from 1 and are often built from the lengths of the pieces, so editing an input
// string means recomputing them.
class MessageReader : public ParserTest {};

// Exactly 24 hex digits, the shortest authentication data accepted; the malformed cases drop one
// digit to get 23. Mixed case shows that both cases are taken.
const std::string kAuthData24 = "0123456789abcdefABCDEF01";

TEST_F(MessageReader, HeaderFormsAndVersion) {
    struct Case {
        const char* header;
        int8_t version;
    };
    // Only the number before the first dot becomes the version, so 1.0 reads as 1 and 099.999 as
    // 99, leading zero included. Each header carries its own trailing blank or newline, because
    // the identity must be separated from the version.
    const Case cases[] = {
        {"MEGACO/1 ", 1},
        {"megaco/2 ", 2},
        {"!/1 ", 1},
        {"MEGACO/1.0 ", 1},
        {"MEGACO/ ", 0},  // an empty version reads as 0
        {"MEGACO/99 ", 99},  // the largest a version's two digits hold
        {"MEGACO/099.999 ", 99},
        {"MEGACO/1.2.3.4.5.6.7.8.9.0.1.2.3.4.5 ", 1},  // 30 characters of digits and dots
        {"MEGACO/1 ; a comment\n", 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(parse(std::string(c.header) + "[1.2.3.4] T=1{C=-{}}"), 1) << c.header << error_;
        EXPECT_EQ(msg().version, c.version) << c.header;
        EXPECT_EQ(msg().bodyKind, mcBodyTransactions);
        EXPECT_EQ(msg().transactionCount, 1u);
    }
}

// Dotted addresses read part by part, the usual form and the forms with
// leading zeros, empty or long parts that take the character-by-character
// path, give the same value for the same numbers.
TEST_F(MessageReader, DottedAddressValues) {
    // Each dot shifts the value so far left by 8 bits and an empty part counts as 0. So [1..2]
    // gives 1, then 0x0100, then 0x010002, and the trailing dot of [1.2.] turns 0x0102 into
    // 0x010200.
    const struct Case {
        const char* address;
        uint32_t ip4;
    } cases[] = {
        {"[1.2.3.4]", 0x01020304u},       {"[0001.2.3.004]", 0x01020304u}, {"[255.255.255.255]", 0xFFFFFFFFu},
        {"[10.0.0.1]", 0x0A000001u},      {"[010.0.0.1]", 0x0A000001u},    {"[1.2]", 0x0102u},
        {"[1..2]", 0x010002u},            {"[.1]", 0x01u},                 {"[1.2.]", 0x010200u},
        {"[9.99.199.255]", 0x0963C7FFu},  {"[0.0.0.0]", 0u},
    };
    for (const Case& c : cases) {
        // Every address is followed by the largest port, so a wrong end of the address would also
        // show up as a wrong port.
        ASSERT_EQ(parse(std::string("MEGACO/1 ") + c.address + ":65535 T=1{C=-{}}"), 1) << c.address << error_;
        EXPECT_EQ(msg().mId.addressKind, mcMidIp4) << c.address;
        EXPECT_EQ(msg().mId.ip4, c.ip4) << c.address;
        EXPECT_EQ(msg().mId.port, 65535) << c.address;
    }
}

// An identity without a port leaves no port of an earlier message in a
// reused record, in the header and after MgcIdToTry alike.
TEST_F(MessageReader, IdentityWithoutPortClearsThePort) {
    static mcTMegacoMessage message;
    for (const char* text : {"MEGACO/1 <mg1.net> T=1{C=-{}}",
                             "MEGACO/1 [1.2.3.4]:5 P=1{C=1{SC=ROOT{SV{MG=<mgc2.net>}}}}"}) {
        // The fill stands in for an earlier message: a port the parser does not write would read
        // as 0xA5A5 and fail the check for 0.
        std::memset(&message, 0xA5, sizeof message);
        // The fill also puts garbage in the count, which must not claim transactions that the
        // record does not hold.
        message.transactionCount = 0;
        const auto run = mcreadertest::readMessageInto(&message, text, mcreadertest::InputForm::text,
                                                       mcParserEntry(&config_, &seen_));
        ASSERT_EQ(run.result, 1) << text << ": " << run.report;
        // The first text tests the identity in the header. The second has port 5 there and tests
        // the one after MG= instead, so the header's port must not leak into it.
        if (message.transactions[0].transactionType == mcTransactionRequest) {
            EXPECT_EQ(message.mId.port, 0) << text;
        } else {
            // The reply holds one action, one command and one result parameter, hence index 0 at
            // each level.
            const mcTactionReply* reply = message.transactions[0].reply.replies.actionReplies[0];
            const mcTserviceChangeResultParm& mg = reply->normal.commandReplies[0]->serviceChange.resultParms.items[0];
            EXPECT_EQ(mg.mgcId.port, 0) << text;
        }
        // This record belongs to the test, not to the fixture, so the pool records it points to
        // must be returned before the next memset overwrites the pointers.
        mcCPools::FreeMessage(&message);
    }
}

TEST_F(MessageReader, SenderIdentities) {
    ASSERT_EQ(parse("MEGACO/1 [10.0.0.1]:2944 T=1{C=-{}}"), 1) << error_;
    EXPECT_EQ(msg().mId.addressKind, mcMidIp4);
    EXPECT_EQ(msg().mId.ip4, (10u << 24) + 1);
    EXPECT_EQ(msg().mId.portPresent, 1u);
    EXPECT_EQ(msg().mId.port, 2944);

    ASSERT_EQ(parse("MEGACO/1 [1.2] T=1{C=-{}}"), 1) << error_;  // fewer parts, as read
    // Two parts fill only the low bytes, giving 258; the address is not padded on the right to
    // 1.2.0.0.
    EXPECT_EQ(msg().mId.ip4, (1u << 8) + 2);
    EXPECT_EQ(msg().mId.portPresent, 0u);

    // The value 65535 would fit, but leading zeros count as digits here and there are eight of
    // them.
    ASSERT_EQ(parse("MEGACO/1 [1.2.3.4]:00065535 T=1{C=-{}}"), 0);  // five digits at most
    ASSERT_EQ(parse("MEGACO/1 [1.2.3.4]:00000 T=1{C=-{}}"), 1) << error_;
    // An explicit port of 0 differs from no port only in portPresent, so code that needs the
    // difference must test that flag and not the value.
    EXPECT_EQ(msg().mId.portPresent, 1u);
    EXPECT_EQ(msg().mId.port, 0);

    ASSERT_EQ(parse("MEGACO/1 <mgc.example-1.net>: T=1{C=-{}}"), 1) << error_;
    EXPECT_EQ(msg().mId.addressKind, mcMidDomainName);
    EXPECT_STREQ(msg().mId.text, "<mgc.example-1.net>");
    // A colon with no digits after it still counts as a port, with the value 0.
    EXPECT_EQ(msg().mId.portPresent, 1u);
    EXPECT_EQ(msg().mId.port, 0);

    ASSERT_EQ(parse("MEGACO/1 mtp {12aB} T=1{C=-{}}"), 1) << error_;
    EXPECT_EQ(msg().mId.addressKind, mcMidMtpAddress);
    // Only the digits between the braces are kept, in the case they were written; a domain name,
    // by contrast, keeps its angle brackets.
    EXPECT_STREQ(msg().mId.text, "12aB");

    // The newline ends the device name, since the name itself may hold dots, slashes, wildcards
    // and one @.
    ASSERT_EQ(parse("MEGACO/1 *gw_1/$@host-2.*.net\nT=1{C=-{}}"), 1) << error_;
    EXPECT_EQ(msg().mId.addressKind, mcMidDeviceName);
    EXPECT_STREQ(msg().mId.text, "*gw_1/$@host-2.*.net");
}

TEST_F(MessageReader, NameLengthLimits) {
    // With its two brackets the stored text is 63 characters long. The name starts at column 11,
    // so its 62nd character, the one refused, stands at 11 + 61 = 72.
    const std::string domain61 = "a" + std::string(60, 'b');
    ASSERT_EQ(parse("MEGACO/1 <" + domain61 + "> T=1{C=-{}}"), 1) << error_;
    EXPECT_EQ(std::string(msg().mId.text), "<" + domain61 + ">");
    expectFailure("MEGACO/1 <" + domain61 + "c> T=1{C=-{}}",
                  parseReport(1, 72, "Domain name is too long", 'c'));

    // 63 characters fit, from column 10 to column 72, and the 64th is refused at column 73.
    const std::string device63 = "d" + std::string(62, 'e');
    ASSERT_EQ(parse("MEGACO/1 " + device63 + " T=1{C=-{}}"), 1) << error_;
    EXPECT_EQ(std::string(msg().mId.text), device63);
    expectFailure("MEGACO/1 " + device63 + "f T=1{C=-{}}",
                  parseReport(1, 73, "Device name is more than 64 characters", 'f'));
}

TEST_F(MessageReader, MalformedSenderIdentities) {
    struct Case {
        const char* mid;
        int column;  // of the reported character, the identity starting at column 10
        const char* message;
        char ch;
    };
    // The column depends on when the error is noticed. A sixth port digit is reported where it
    // stands, at 25, but a five-digit value above 65535 is reported at its first digit, at 20. In
    // 256 the last digit is blamed, as 25 * 10 + 6 is the first value past 255. Unsupported IPv6
    // and addresses without a dot point back to the opening bracket.
    const Case cases[] = {
        {"<-a>", 11, "Unexpecter char in domain name", '-'},
        {"<ab ", 13, "Missing > in Domain name", ' '},
        {"[1.2.3.x]", 17, "Illegal character in Domain Address", 'x'},
        {"[1.2.3.a]", 17, "Illegal IP Address", 'a'},
        {"[1.2.3.256]", 19, "IP Address element > 255", '6'},
        {"[1.2.3.4.5]", 18, "Too many parts in IP Address", '.'},
        {"[1.2.3.4]:123456", 25, "Illegal Port number", '6'},
        // The record holds a 16-bit port and an IPv4 address only.
        {"[1.2.3.4]:65536", 20, "Illegal Port number", '6'},
        {"[1.2.3.4]:99999", 20, "Illegal Port number", '9'},
        {"<mgc>:70000", 16, "Illegal Port number", '7'},
        {"[2001:db8::1]:2944", 10, "IPv6 address is not supported", '['},
        {"[::1]", 10, "IPv6 address is not supported", '['},
        {"[::ffff:1.2.3.4]", 10, "IPv6 address is not supported", '['},
        {"[]", 10, "Illegal IP Address", '['},
        {"[1234]", 10, "Illegal IP Address", '['},
        {"MTP[1]", 13, "Missing LBRKT in MTP", '['},
        {"MTP{123456789}", 22, "MTP Addr longer than 8", '9'},
        {"1gw", 10, "DeviceName should start with * or ALPHA", '1'},
        {"*1", 11, "DeviceName should have ALPHA after *", '1'},
        {"gw#1", 12, "Illegal DeviceName", '#'},
        {"gw\t1", 12, "Illegal DeviceName", '\t'},
        {"gw@-x", 13, "Illegal DomainName in DeviceName", '-'},
        {"gw@a@b", 14, "Illegal DomainName in DeviceName", '@'},
    };
    for (const Case& c : cases)
        expectFailure(std::string("MEGACO/1 ") + c.mid + " T=1{C=-{}}",
                      parseReport(1, c.column, c.message, c.ch));
}

TEST_F(MessageReader, MalformedHeaders) {
    expectFailure("", parseReport(1, 1, "Unexpected EOF", '\0'));
    expectFailure("  ; only a comment\n", parseReport(2, 1, "Unexpected EOF", '\0'));
    expectFailure("XEGACO/1 [1.2.3.4] T=1{C=-{}}", parseReport(1, 1, "Unexpected character: ", 'X'));
    // A wrong keyword that starts with the right letter is reported at its start, not at the
    // letter that differs, and with a message that lacks the colon of the case above.
    expectFailure("MEGACA/1 [1.2.3.4] T=1{C=-{}}", parseReport(1, 1, "Unexpected character", 'M'));
    expectFailure("MEGACO /1 [1.2.3.4] T=1{C=-{}}", parseReport(1, 7, "Missing SLASH after MEGACO", ' '));
    expectFailure("MEGACO/1[1.2.3.4] T=1{C=-{}}", parseReport(1, 9, "No seperator found", '['));
    expectFailure("MEGACO/1 [1.2.3.4]T=1{C=-{}}", parseReport(1, 19, "No seperator found", 'T'));
    expectFailure("MEGACO/1 [1.2.3.4]", parseReport(1, 19, "Unexpected EOF", '\0'));
    // The version text starts at column 8 and may take 30 characters, so the 31st, at 8 + 30 = 38,
    // is the one refused.
    expectFailure("MEGACO/1.2.3.4.5.6.7.8.9.0.1.2.3.4.5.6 [1.2.3.4] T=1{C=-{}}",
                  parseReport(1, 38, "Profile version is too long", '6'));
    // An error after a comment line is reported on the next line.
    expectFailure("MEGACO/1 ; comment\n[1.2.3.4] Q=1{}", parseReport(2, 11, "Unknown token", 'Q'));
}

TEST_F(MessageReader, MissingArgumentsAreReported) {
    char errorText[mcParseErrorTextSize] = {};
    int seen = -1;
    // Missing input is reported like empty input, and the flag is written even on failure: it goes
    // from -1 to 0.
    EXPECT_EQ(mcParser(&msg(), nullptr, errorText, &config_, &seen, ksSDPNetIN), 0);
    EXPECT_EQ(std::string(errorText), parseReport(1, 1, "Unexpected EOF", '\0'));
    EXPECT_EQ(seen, 0);
    char text[] = "MEGACO/1 [1.2.3.4] T=1{C=-{}}";
    // The flag pointer may be null. A missing record is still reported through the error text,
    // which quotes the first input character.
    EXPECT_EQ(mcParser(nullptr, text, errorText, &config_, nullptr, ksSDPNetIN), 0);
    EXPECT_EQ(std::string(errorText), parseReport(1, 1, "No message record", 'M'));
}

TEST_F(MessageReader, AuthenticationHeader) {
    // 24 + 10 = 34 digits, a length between the two limits. The 0x prefix is neither stored nor
    // counted.
    const std::string data = kAuthData24 + "0123456789";
    ASSERT_EQ(parse("AU=0x1a2B:0x00ff:0x" + data + " MEGACO/1 [1.2.3.4] T=1{C=-{}}"), 1) << error_;
    // Only as many characters as were sent are compared, so the check does not rely on a
    // terminator after them.
    EXPECT_EQ(std::string(msg().auth.spi, 4), "1a2B");
    EXPECT_EQ(std::string(msg().auth.sequenceNumber, 4), "00ff");
    EXPECT_STREQ(msg().auth.authData, data.c_str());
    EXPECT_EQ(msg().auth.authDataLength, 34);

    // 64 digits is the longest data accepted. This parse also covers the long keyword, blanks
    // around the equals sign and eight-digit fields.
    const std::string data64(64, 'f');
    ASSERT_EQ(parse("Authentication = 0x12345678:0x9abcdef0:0x" + data64 + "\nMEGACO/1 [1.2.3.4] T=1{C=-{}}"), 1)
        << error_;
    EXPECT_EQ(std::string(msg().auth.spi, 8), "12345678");
    EXPECT_EQ(std::string(msg().auth.authData, 64), data64);
    EXPECT_EQ(msg().auth.authDataLength, 64);

    const std::string tail = " MEGACO/1 [1.2.3.4] T=1{C=-{}}";
    expectFailure("AX=0x1:0x2:0x" + kAuthData24 + tail, parseReport(1, 1, "Unexpected input: ", 'A'));
    expectFailure("AU=1:0x2:0x" + kAuthData24 + tail, parseReport(1, 4, "Unexpected input", '1'));
    expectFailure("AU=0x1:2:0x" + kAuthData24 + tail, parseReport(1, 8, "Unexpected character", '2'));
    expectFailure("AU=0x1:0x2:" + kAuthData24 + tail, parseReport(1, 12, "Unexpected character", '0'));
    // The first field takes at most eight digits, at columns 6 to 13, so the ninth is met where
    // the colon must be.
    expectFailure("AU=0x123456789:0x2:0x" + kAuthData24 + tail,
                  parseReport(1, 14, "Missing COLON in authentication", '9'));
    // Blanks are allowed around the equals sign but not between a value and its colon.
    expectFailure("AU=0x1 :0x2:0x" + kAuthData24 + tail,
                  parseReport(1, 7, "Missing COLON in authentication", ' '));
    // 23 digits fill columns 14 to 36, and the shortage is noticed at the blank that follows them.
    expectFailure("AU=0x1:0x2:0x" + kAuthData24.substr(1) + tail,
                  parseReport(1, 37, "AuthData smaller than 24", ' '));
    // The 65th digit is left unread and the header keyword is missing there.
    expectFailure("AU=0x1:0x2:0x" + data64 + "a" + tail, parseReport(1, 78, "Unexpected character: ", 'a'));
}

TEST_F(MessageReader, TransactionKinds) {
    // Long and short keywords alternate, with blanks and a trailing comment between and after the
    // transactions. The order matters, because the checks below address each transaction by its
    // index.
    const std::string body =
        "Transaction=1{C=-{}} T=2{C=-{}}"
        " Reply=3{C=-{N=A1}} P=4{IA, C=-{N=A1}} P=5{ImmAckRequired,C=-{N=A1}}"
        " Pending=6{} PN = 7 { }"
        " TransactionResponseAck{1, 10-12} K{ 5 - 5 }"
        " ; trailing comment";
    ASSERT_EQ(parse(std::string(kHeader) + body), 1) << error_;
    ASSERT_EQ(msg().transactionCount, 9u);
    const uint32_t types[] = {mcTransactionRequest, mcTransactionRequest, mcTransactionReply,
                              mcTransactionReply,   mcTransactionReply,   mcTransactionPending,
                              mcTransactionPending, mcTransactionResponseAck, mcTransactionResponseAck};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(tr(i).transactionType, types[i]) << i;
    EXPECT_EQ(tr(1).request.transactionId, 2u);
    EXPECT_EQ(tr(1).request.actionCount, 1u);
    EXPECT_EQ(tr(2).reply.immAckRequired, 0u);
    EXPECT_EQ(tr(3).reply.immAckRequired, 1u);
    EXPECT_EQ(tr(4).reply.immAckRequired, 1u);
    EXPECT_EQ(tr(4).reply.replyKind, mcReplyNormal);
    EXPECT_EQ(tr(4).reply.replies.actionReplyCount, 1u);
    EXPECT_EQ(tr(6).pending.transactionId, 7u);
    const mcTtransactionResponseAck& k = tr(7).responseAck;
    ASSERT_EQ(k.ackCount, 2u);
    EXPECT_EQ(k.acks[0].firstId, 1u);
    // A single id has hasLast 0, and lastId has meaning only when hasLast is 1.
    EXPECT_EQ(k.acks[0].hasLast, 0u);
    EXPECT_EQ(k.acks[1].firstId, 10u);
    EXPECT_EQ(k.acks[1].hasLast, 1u);
    EXPECT_EQ(k.acks[1].lastId, 12u);
    // A range whose ends are equal is valid; only a last id below the first is refused.
    EXPECT_EQ(tr(8).responseAck.acks[0].lastId, 5u);
}

TEST_F(MessageReader, TransactionIdsTakeTheirWholeRange) {
    // 4294967295 is the largest 32-bit value. Leading zeros do not count against a transaction id,
    // unlike in a port.
    ASSERT_EQ(parse(std::string(kHeader) + "T=0{C=-{}} T=4294967295{C=-{}} P=0004294967295{ER=400{}}"), 1) << error_;
    EXPECT_EQ(tr(0).request.transactionId, 0u);
    EXPECT_EQ(tr(1).request.transactionId, 4294967295u);
    EXPECT_EQ(tr(2).reply.transactionId, 4294967295u);
}

// A number beyond the field that holds it is refused where it starts, never
// stored wrapped; a "." ends a number, and what follows it fails.
TEST_F(MessageReader, NumbersBeyondTheirFieldsAreRefused) {
    struct Case {
        const char* text;  // a whole message
        int line, column;
        const char* message;
        char ch;
    };
    // Each value is one that would wrap if stored unchecked: 257 would become 1 in eight bits, and
    // 4294967296 would become 0 in 32 bits. The report points to the first digit of the number, so
    // the second number of an acknowledged range is blamed at column 5.
    const Case cases[] = {
        {"MEGACO/100 [1.2.3.4] T=1{C=-{}}", 1, 8, "Number out of range", '1'},
        {"MEGACO/128 [1.2.3.4] T=1{C=-{}}", 1, 8, "Number out of range", '1'},
        {"MEGACO/257 [1.2.3.4] T=1{C=-{}}", 1, 8, "Number out of range", '2'},  // would be 1
        {"MEGACO/99999999999.1 [1.2.3.4] T=1{C=-{}}", 1, 8, "Number out of range", '9'},
        {"MEGACO/1 [1.2.3.4]\nT=4294967296{C=-{}}", 2, 3, "Number out of range", '4'},
        {"MEGACO/1 [1.2.3.4]\nT=99999999999999999999999{C=-{}}", 2, 3, "Number out of range", '9'},
        {"MEGACO/1 [1.2.3.4]\nP=4294967296{C=-{}}", 2, 3, "Number out of range", '4'},
        {"MEGACO/1 [1.2.3.4]\nPN=4294967296{}", 2, 4, "Number out of range", '4'},
        {"MEGACO/1 [1.2.3.4]\nK{4294967296}", 2, 3, "Number out of range", '4'},
        {"MEGACO/1 [1.2.3.4]\nK{1-4294967296}", 2, 5, "Number out of range", '4'},
        {"MEGACO/1 [1.2.3.4]\nT=1.5{C=-{}}", 2, 4, "unexpected input", '.'},  // would be 15
        {"MEGACO/1 [1.2.3.4]\nK{1.5}", 2, 4, "unexpected input", '.'},
    };
    for (const Case& c : cases) expectFailure(c.text, parseReport(c.line, c.column, c.message, c.ch));
}

TEST_F(MessageReader, MalformedTransactions) {
    struct Case {
        const char* body;  // on line 2
        int column;
        const char* message;
        char ch;
    };
    // An unknown keyword is reported at its first letter, and a missing piece at the character
    // found in its place. The range 5-3 is blamed at the closing brace, column 6, since both ends
    // are read before they are compared.
    const Case cases[] = {
        {"TRANSACTIONS=1{C=-{}}", 1, "Unknown token", 'T'},
        {"=1{C=-{}}", 1, "Unknown token", '='},
        {"T={C=-{}}", 3, "Non-digit value", '{'},
        {"T=1 C=-{}}", 5, "unexpected input", 'C'},
        {"T=1{C=-{}} junk", 12, "Unknown token", 'j'},
        {"T=1{C=-{}", 10, "Unexpected EOF", '\0'},
        {"T=1{C=-{}}}", 11, "Unknown token", '}'},
        {"P=1{I, C=-{}}", 5, "Unknown token", 'I'},
        {"P=1{IA C=-{}}", 8, "unexpected input", 'C'},
        {"P=1{}", 5, "Unexpected input", '}'},
        {"PN=1{C=-{}}", 6, "unexpected input", 'C'},
        {"PN=x{}", 4, "Non-digit value", 'x'},
        {"K{x}", 3, "Illegal transactionId in ack", 'x'},
        {"K{5-3}", 6, "Illegal range", '}'},
        {"K{5-}", 5, "Non-digit value", '}'},
        {"K{5 6}", 5, "unexpected input", '6'},
    };
    for (const Case& c : cases)
        expectFailure(std::string(kHeader) + c.body, parseReport(2, c.column, c.message, c.ch));
}

TEST_F(MessageReader, CountLimits) {
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += "PN=1{} ";
    ASSERT_EQ(parse(std::string(kHeader) + ten), 1) << error_;
    EXPECT_EQ(msg().transactionCount, 10u);
    // Ten pieces of 7 characters fill columns 1 to 70, so the eleventh transaction starts at 71.
    expectFailure(std::string(kHeader) + ten + "PN=1{}", parseReport(2, 71, "To Many transactions", 'P'));

    std::string acks = "K{";
    for (int i = 0; i < 20; ++i) acks += std::to_string(i + 1) + ",";
    // The opening takes 2 characters, nine one-digit ids 18 and eleven two-digit ids 33, so the
    // 21st id starts at column 54.
    expectFailure(std::string(kHeader) + acks + "21}", parseReport(2, 54, "Too much transaction Ids", '2'));

    std::string actions;
    for (int i = 0; i < 150; ++i) actions += "C=1{},";
    // The last comma is dropped so that the list is valid by itself; the failing case puts one
    // back before its extra action.
    actions.pop_back();
    ASSERT_EQ(parse(std::string(kHeader) + "T=1{" + actions + "}"), 1) << error_;
    EXPECT_EQ(tr().request.actionCount, 150u);
    // The opening takes 4 characters, the 150 actions 899 and the new comma 1, which puts the
    // extra action at column 905.
    expectFailure(std::string(kHeader) + "T=1{" + actions + ",C=1{}}",
                  parseReport(2, 905, "To Many actions", 'C'));
}

TEST_F(MessageReader, ExhaustedPoolsAreReported) {
    // The action pool holds 200 records: the 201st action finds none, and
    // every record taken is returned afterwards.
    std::string actions;
    // 100 actions for each transaction stay below the limit of 150, so the pool runs out and not
    // the count.
    for (int i = 0; i < 100; ++i) actions += "C=1{},";
    actions.pop_back();
    const std::string t = "T=1{" + actions + "}\n";
    expectFailure(std::string(kHeader) + t + t + "T=3{C=1{}}",
                  parseReport(4, 5, "Failed allocating ActionRequest", 'C'));
    // The third transaction is already counted when its first action fails, so a failed parse
    // leaves a partly filled record.
    EXPECT_EQ(msg().transactionCount, 3u);

    // The action-reply pool (100 records) runs out before the 150 a reply
    // may hold.
    std::string replies;
    // The trailing comma stays here because one more action reply follows. The list is 1000
    // characters long and starts at column 5, so the failure is at column 1005.
    for (int i = 0; i < 100; ++i) replies += "C=1{N=A1},";
    expectFailure(std::string(kHeader) + "P=1{" + replies + "C=1{N=A1}}",
                  parseReport(2, 5 + static_cast<int>(replies.size()), "No available action replies", 'C'));
    // Unlike the transaction above, the action reply that got no record is not counted.
    EXPECT_EQ(tr().reply.replies.actionReplyCount, 100u);
}

TEST_F(MessageReader, ErrorDescriptors) {
    ASSERT_EQ(parse(std::string(kHeader) + "ERROR=504{ \"Command \\ timed out\" }"), 1) << error_;
    EXPECT_EQ(msg().bodyKind, mcBodyErrorDescriptor);
    EXPECT_EQ(msg().errorDescriptor.errorCode, 504u);
    // The quotes are part of the stored text, the blanks outside them are not, and the backslash
    // is an ordinary character.
    EXPECT_STREQ(msg().errorDescriptor.errorText, "\"Command \\ timed out\"");
    EXPECT_EQ(seen_, 1);

    ASSERT_EQ(parse(std::string(kHeader) + "er=12{}"), 1) << error_;
    EXPECT_EQ(msg().errorDescriptor.errorCode, 12u);
    EXPECT_STREQ(msg().errorDescriptor.errorText, "");
    // No description was given here and the flag ends at 0; in the two neighbouring parses, which
    // have one, it ends at 1.
    EXPECT_EQ(seen_, 0);

    // The code may be left out before the brace and then reads as 0.
    ASSERT_EQ(parse(std::string(kHeader) + "P=9{ER={\"x\"}}"), 1) << error_;
    EXPECT_EQ(tr().reply.replyKind, mcReplyError);
    EXPECT_EQ(tr().reply.errorDescriptor.errorCode, 0u);
    EXPECT_STREQ(tr().reply.errorDescriptor.errorText, "\"x\"");
    EXPECT_EQ(seen_, 1);

    // A description that fills the record exactly is kept; one more
    // character is refused rather than cut.
    const std::string fits(mcErrorTextSize - 3, 'x');
    ASSERT_EQ(parse(std::string(kHeader) + "ER=1{\"" + fits + "\"}"), 1) << error_;
    EXPECT_EQ(std::string(msg().errorDescriptor.errorText), "\"" + fits + "\"");
    // The description's first character is at column 7, after the five characters up to the brace
    // and the opening quote.
    expectFailure(std::string(kHeader) + "ER=1{\"" + fits + "y\"}",
                  parseReport(2, 7 + static_cast<int>(fits.size()), "Error description too long", 'y'));

    struct Case {
        const char* body;
        int column;
        const char* message;
        char ch;
    };
    // A code has at most four digits, so the fifth is refused at column 8. In the unclosed
    // description the brace is taken as text, and the error comes only at the end of the input,
    // column 10.
    const Case cases[] = {
        {"EX=1{}", 1, "Unknown token", 'E'},
        {"ER=12345{}", 8, "Illegal ErrorCode", '5'},
        {"ER=1{x}", 6, "Illegal Error description", 'x'},
        {"ER=1{\"a\tb\"}", 8, "Illegal Error description", '\t'},
        {"ER=1{\"ab}", 10, "Illegal Error description", '\0'},
        {"ER=1{\"ab\" x}", 11, "unexpected input", 'x'},
    };
    for (const Case& c : cases)
        expectFailure(std::string(kHeader) + c.body, parseReport(2, c.column, c.message, c.ch));
}

}  // namespace
