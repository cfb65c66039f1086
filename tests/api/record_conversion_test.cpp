// mcConvertRecord: each encoding-dependent field in its text and binary
// forms, converted both ways; the values that have no form in the target
// encoding, refused with the record left as it was; and the call flow
// through both encodings and back to the same text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/megaco_codec.h"
#include "support/dictionary_numbers.h"
#include "ber/ber_writer_support.h"
#include "support/reader_fixture.h"
#include "tools/record_json.h"

namespace {

// A message with room for one record of each kind a case fills, outside the
// pools. Every field starts cleared, so two records built alike compare
// equal.
struct Built {
    // The root of the record. Transactions lie inside it, but actions, commands and parameters are
    // reached through pointers, which the builders below aim at the other members of the same
    // Built. A member that no builder has linked stays out of the message even when it is filled.
    mcTMegacoMessage message;
    mcTactionRequest action;
    mcTcommandRequest command;
    mcTammParameter amm;
    mcTsignalRequest signal;
    mcTsigParameter sigParm;
    mcTrequestedEvent event;
    mcTeventParameter eventParm;
    mcTparmValueLongString longString;
    mcTactionReply actionReply;
    mcTcommandReplys reply;
    mcTauditReturnParameter auditReturn;
};

// Tells a Fill which encoding's form to write. The tests map it to mcEncodingText or
// mcEncodingBinary when they call mcConvertRecord.
enum Form { kText, kBinary };

// Copies the characters without a terminator and without a length check, so the field must be
// large enough and already cleared: the zero after the text comes from the memset of the whole
// Built. A plain literal turns into a std::string that ends at its first zero octet, so octets
// with zeros inside need an explicit length.
void copyText(char* field, const std::string& text) { std::memcpy(field, text.data(), text.size()); }

// The message's one request transaction with one action and one command.
mcTcommandRequest* commandOf(Built& b, uint32_t kind) {
    // Sets just the kinds, counts and pointers that lead to the command. The rest must already be
    // zero, so a Built is cleared before a builder runs on it.
    b.message.bodyKind = mcBodyTransactions;
    b.message.transactionCount = 1;
    b.message.transactions[0].transactionType = mcTransactionRequest;
    b.message.transactions[0].request.actionCount = 1;
    b.message.transactions[0].request.actions[0] = &b.action;
    // The presence flag and the count are separate fields and are set together, so that the record
    // is consistent by either one.
    b.action.hasCommands = 1;
    b.action.commandCount = 1;
    b.action.commands[0] = &b.command;
    b.command.commandKind = kind;
    return &b.command;
}

// Adds one Modify parameter of the given kind below commandOf's command and returns it for the
// caller to fill. The signal and event builders start from here, so one call links the whole chain
// from the message down.
mcTammParameter* ammOf(Built& b, uint32_t kind) {
    mcTcommandRequest* c = commandOf(b, mcCommandAmm);
    c->amm.ammKind = mcAmmModify;
    c->amm.parameterCount = 1;
    c->amm.parameters[0] = &b.amm;
    b.amm.parameterKind = kind;
    return &b.amm;
}

// A signals descriptor of one signal with one parameter of kind.
mcTsigParameter* sigParmOf(Built& b, uint32_t kind) {
    // The chain grows from the outside in: ammOf links the parameter, then the signals descriptor
    // points at b.signal, and that one at b.sigParm. The caller gets the innermost record and sets
    // its value there.
    mcTammParameter* amm = ammOf(b, mcAmmSignals);
    amm->signals.count = 1;
    amm->signals.items[0].signalsItemKind = mcSignalsItemSignal;
    amm->signals.items[0].signal = &b.signal;
    b.signal.parameterCount = 1;
    b.signal.parameters[0] = &b.sigParm;
    b.sigParm.sigParmKind = kind;
    return &b.sigParm;
}

// An events descriptor of one event with one parameter of kind.
mcTeventParameter* eventParmOf(Built& b, uint16_t package, uint16_t event, uint32_t kind) {
    // The package and event numbers are arguments because the parameter's meaning hangs on them;
    // the caller adds the parameter's own number through the returned record.
    mcTammParameter* amm = ammOf(b, mcAmmEvents);
    amm->events.requestId = 1;
    amm->events.count = 1;
    amm->events.events[0] = &b.event;
    b.event.packageId = package;
    b.event.eventId = event;
    b.event.parameterCount = 1;
    b.event.parameters[0] = &b.eventParm;
    b.eventParm.eventParmKind = kind;
    return &b.eventParm;
}

// Makes a service change command with one parameter of the given kind. These items lie inside the
// command itself, so no separate member of Built is linked, unlike the AMM parameters.
mcTserviceChangeParm* scParmOf(Built& b, uint32_t kind) {
    mcTcommandRequest* c = commandOf(b, mcCommandServiceChange);
    c->serviceChange.parms.count = 1;
    c->serviceChange.parms.items[0].scParmKind = kind;
    return &c->serviceChange.parms.items[0];
}

// The message's one reply transaction with one action reply, one command
// reply of kind, and (for an AMM reply) one audit return parameter.
mcTcommandReplys* replyOf(Built& b, uint32_t kind) {
    b.message.bodyKind = mcBodyTransactions;
    b.message.transactionCount = 1;
    b.message.transactions[0].transactionType = mcTransactionReply;
    b.message.transactions[0].reply.replyKind = mcReplyNormal;
    b.message.transactions[0].reply.replies.actionReplyCount = 1;
    b.message.transactions[0].reply.replies.actionReplies[0] = &b.actionReply;
    b.actionReply.replyKind = mcReplyNormal;
    b.actionReply.normal.hasCommandReplies = 1;
    b.actionReply.normal.commandReplyCount = 1;
    b.actionReply.normal.commandReplies[0] = &b.reply;
    b.reply.replyKind = kind;
    // The audit return is linked for AMM replies alone. Callers that ask for a notify or service
    // change reply fill that part through the returned pointer instead.
    if (kind == mcCmdReplyAmm) {
        b.reply.amm.auditReturn.count = 1;
        b.reply.amm.auditReturn.items[0] = &b.auditReturn;
    }
    return &b.reply;
}

using Fill = void (*)(Built&, Form);

// One value in its two forms.
struct FieldCase {
    // Printed with each failed check, as the one table serves a single looping test.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It runs twice
    // per direction, once for the source and once for the expected record, and must write nothing
    // but the form it is asked for.
    Fill fill;
    // Handed to mcConvertRecord unchanged. It matters for the profile name, which is a word in the
    // binary form of variant 2 but not of the other variants.
    int32_t variant;
};

// A row whose value is the same in both encodings leaves its Form argument unnamed. It still has
// to pass both directions, which shows that the conversion leaves such a value alone.
const FieldCase kFieldCases[] = {
    {"authentication header: hex digits and octets",
     [](Built& b, Form f) {
         // The length counts characters of the form in use: 32 hex digits in text become 16 octets
         // in binary. The length therefore has to change together with the data.
         mcTauthHeader& a = b.message.auth;
         if (f == kText) {
             copyText(a.spi, "1234ABCD");
             copyText(a.sequenceNumber, "00000007");
             copyText(a.authData, "00112233445566778899AABBCCDDEEFF");
             a.authDataLength = 32;
         } else {
             copyText(a.spi, "\x12\x34\xAB\xCD");
             // The length 4 is needed because the first three octets are zero; without it the
             // string would be empty. The authentication data below begins with a zero octet and
             // gives its length for the same reason.
             copyText(a.sequenceNumber, std::string("\0\0\0\x07", 4));
             copyText(a.authData, std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16));
             a.authDataLength = 16;
         }
     },
     mcVariantDefault},
    {"mId domain name: with and without angle brackets",
     [](Built& b, Form f) {
         // The port is set alike in both forms, so the row also shows that removing or adding the
         // brackets leaves it in place.
         b.message.mId.addressKind = mcMidDomainName;
         b.message.mId.portPresent = 1;
         b.message.mId.port = 2944;
         copyText(b.message.mId.text, f == kText ? "<mgc.example.net>" : "mgc.example.net");
     },
     mcVariantDefault},
    {"mId MTP address: hex digits and octets",
     [](Built& b, Form f) {
         // Two digits make one octet: "12AB34CD" is stored as the four octets 12, AB, 34 and CD.
         b.message.mId.addressKind = mcMidMtpAddress;
         copyText(b.message.mId.text, f == kText ? "12AB34CD" : "\x12\xAB\x34\xCD");
     },
     mcVariantDefault},
    {"mId device name: the same in both",
     [](Built& b, Form) {
         b.message.mId.addressKind = mcMidDeviceName;
         copyText(b.message.mId.text, "gw1/line_3@example.net");
     },
     mcVariantDefault},
    {"message error text: quoted and bare",
     [](Built& b, Form f) {
         // The quotation marks belong to the stored text of a text record. The semicolon and
         // braces inside them pass through unchanged.
         b.message.bodyKind = mcBodyErrorDescriptor;
         b.message.errorDescriptor.errorCode = 400;
         copyText(b.message.errorDescriptor.errorText, f == kText ? "\"Syntax error; {here}\"" : "Syntax error; {here}");
     },
     mcVariantDefault},
    {"empty error text stays empty",
     [](Built& b, Form) {
         // errorText stays cleared on purpose of the row: an empty text must not come back as a
         // pair of quotation marks.
         b.message.bodyKind = mcBodyErrorDescriptor;
         b.message.errorDescriptor.errorCode = 500;
     },
     mcVariantDefault},
    {"error text of a notify reply inside a reply transaction",
     [](Built& b, Form f) {
         mcTcommandReplys* r = replyOf(b, mcCmdReplyNotify);
         r->notify.hasError = 1;
         r->notify.errorDescriptor.errorCode = 431;
         copyText(r->notify.errorDescriptor.errorText, f == kText ? "\"No such event\"" : "No such event");
     },
     mcVariantDefault},
    {"error text of an audit return parameter",
     [](Built& b, Form f) {
         // The returned reply is not needed here, because the call has already linked
         // b.auditReturn, which is filled directly.
         replyOf(b, mcCmdReplyAmm);
         b.auditReturn.parameterKind = mcArError;
         b.auditReturn.errorDescriptor.errorCode = 501;
         copyText(b.auditReturn.errorDescriptor.errorText, f == kText ? "\"Not implemented\"" : "Not implemented");
     },
     mcVariantDefault},
    {"service change reason: quoted and bare",
     [](Built& b, Form f) {
         copyText(scParmOf(b, mcScReason)->reason, f == kText ? "\"901 Cold Boot\"" : "901 Cold Boot");
     },
     mcVariantDefault},
    {"service change MGC identifier: a domain name",
     [](Built& b, Form f) {
         mcTserviceChangeParm* p = scParmOf(b, mcScMgcId);
         p->mgcId.addressKind = mcMidDomainName;
         copyText(p->mgcId.text, f == kText ? "<backup.example.net>" : "backup.example.net");
     },
     mcVariantDefault},
    {"service change address: a port alone, the same in both",
     [](Built& b, Form) {
         // The address text and kind stay cleared; the port is enough to make the parameter
         // convertible. The refusal table holds the counterpart without a port.
         mcTserviceChangeParm* p = scParmOf(b, mcScAddress);
         p->address.portPresent = 1;
         p->address.port = 55555;
     },
     mcVariantDefault},
    {"service change profile in variant 2: a word in both",
     [](Built& b, Form) {
         mcTserviceChangeParm* p = scParmOf(b, mcScProfile);
         copyText(p->profile.name, "ResGW");
         p->profile.version = 1;
     },
     mcVariantTwo},
    {"service change profile of letters, digits and \"_\" in variant 2",
     [](Built& b, Form) {
         mcTserviceChangeParm* p = scParmOf(b, mcScProfile);
         copyText(p->profile.name, "Prof_1");
         p->profile.version = 2;
     },
     mcVariantTwo},
    {"signal type timeout: 0 in text, 2 in binary",
     [](Built& b, Form f) { sigParmOf(b, mcSigParmType)->signalType = f == kText ? 0 : 2; }, mcVariantDefault},
    {"signal type brief: 2 in text, 0 in binary",
     [](Built& b, Form f) { sigParmOf(b, mcSigParmType)->signalType = f == kText ? 2 : 0; }, mcVariantDefault},
    {"signal type on/off: 1 in both",
     [](Built& b, Form) { sigParmOf(b, mcSigParmType)->signalType = 1; }, mcVariantDefault},
    {"signal parameter text value: quoted when it holds a blank",
     [](Built& b, Form f) {
         mcTsigParameter* p = sigParmOf(b, mcSigParmOther);
         p->other.value.valueType = mcValueText;
         copyText(p->other.value.text, f == kText ? "\"two words\"" : "two words");
     },
     mcVariantDefault},
    {"signal parameter text value: quoted when it looks like a number",
     [](Built& b, Form f) {
         mcTsigParameter* p = sigParmOf(b, mcSigParmOther);
         p->other.value.valueType = mcValueText;
         copyText(p->other.value.text, f == kText ? "\"-12\"" : "-12");
     },
     mcVariantDefault},
    {"signal parameter text value: bare when safe",
     [](Built& b, Form) {
         mcTsigParameter* p = sigParmOf(b, mcSigParmOther);
         p->other.value.valueType = mcValueText;
         copyText(p->other.value.text, "ON");
     },
     mcVariantDefault},
    {"signal parameter long string: quoted and bare",
     [](Built& b, Form f) {
         // A long string lives in its own record, so value.longString has to point at b.longString
         // as well as the text being filled.
         mcTsigParameter* p = sigParmOf(b, mcSigParmOther);
         p->other.value.valueType = mcValueLongString;
         p->other.value.longString = &b.longString;
         copyText(b.longString.text, f == kText ? "\"http://example.net/a b\"" : "http://example.net/a b");
     },
     mcVariantDefault},
    {"signal parameter long string of the most characters the text reader takes",
     [](Built& b, Form f) {
         mcTsigParameter* p = sigParmOf(b, mcSigParmOther);
         p->other.value.valueType = mcValueLongString;
         p->other.value.longString = &b.longString;
         // This is the upper edge: 253 characters in binary become 255 in text with the two marks.
         // One character more, 254, is refused in kRefusals.
         const std::string inside(253, 'a');
         copyText(b.longString.text, f == kText ? "\"" + inside + "\"" : inside);
     },
     mcVariantDefault},
    {"modem types in the two numberings",
     [](Built& b, Form f) {
         mcTmodemDescriptor& m = ammOf(b, mcAmmModem)->modem;
         // The position in this list is the binary number and the entry is the text record's
         // constant, so the order must not change. For example mcModemV34 stands at index 5 and is
         // 5 in binary.
         const std::vector<uint16_t> text = {mcModemV18, mcModemV22,  mcModemV22bis, mcModemV32,      mcModemV32bis,
                                             mcModemV34, mcModemV90,  mcModemV91,    mcModemSynchIsdn};
         for (size_t i = 0; i < text.size(); ++i) m.modemTypes[i] = f == kText ? text[i] : static_cast<uint16_t>(i);
         m.modemTypeCount = static_cast<uint32_t>(text.size());
     },
     mcVariantDefault},
    {"mux type H.221: 1 in text, 0 in binary",
     [](Built& b, Form f) { ammOf(b, mcAmmMux)->mux.muxType = f == kText ? uint32_t{mcMuxH221} : 0u; }, mcVariantDefault},
    {"mux type V.76 in an audit return: 4 in text, 3 in binary",
     [](Built& b, Form f) {
         replyOf(b, mcCmdReplyAmm);
         b.auditReturn.parameterKind = mcArMux;
         b.auditReturn.mux.muxType = f == kText ? uint32_t{mcMuxV76} : 3u;
     },
     mcVariantDefault},
    {"digit map name: a number in both",
     [](Built& b, Form) {
         // Static because the record keeps just a pointer to the map, which is read after this
         // function has returned. It is cleared on each call, since the same object serves again.
         static mcTdigitMapDescriptor map;
         std::memset(&map, 0, sizeof map);
         map.hasName = 1;
         copyText(map.name, "42");
         ammOf(b, mcAmmDigitMap)->digitMap = &map;
     },
     mcVariantDefault},
};

// Renders a whole message as one string, so that the refusal test can compare its content before
// and after and print both when they differ.
std::string json(const mcTMegacoMessage& m) { return mcjson::dump(mcjson::toJson(m)); }

// Fills one record in the starting form and another in the target form, converts the first in
// place and expects it to equal the second. The expected value thus comes from the table and not
// from a conversion back.
TEST(RecordConversion, EachFieldConvertsToTheOtherFormAndBack) {
    // Both records are reused for all rows and directions, which is why each round starts by
    // clearing them; a leftover character after a shorter text would otherwise show up as a
    // difference.
    static Built source, expected;
    char error[128];
    for (const FieldCase& c : kFieldCases) {
        // Each direction starts from a freshly filled record, so a fault in converting to binary
        // cannot hide or cause one in converting to text.
        for (const auto& [from, to] : {std::pair{kText, kBinary}, std::pair{kBinary, kText}}) {
            std::memset(&source, 0, sizeof source);
            std::memset(&expected, 0, sizeof expected);
            c.fill(source, from);
            c.fill(expected, to);
            // A successful conversion must leave the error text alone, so a marker is put there
            // and looked for afterwards.
            std::strcpy(error, "untouched");
            const int32_t fromEncoding = from == kText ? mcEncodingText : mcEncodingBinary;
            const int32_t toEncoding = to == kText ? mcEncodingText : mcEncodingBinary;
            EXPECT_EQ(mcConvertRecord(&source.message, fromEncoding, toEncoding, c.variant, error), 1)
                << c.name << ": " << error;
            EXPECT_STREQ(error, "untouched") << c.name;
            // The records are compared by content, with an empty string for no difference. Their
            // bytes do differ even when the content is equal, because each message points at the
            // members of its own Built.
            EXPECT_EQ(mcjson::recordDifference(source.message, expected.message), "")
                << c.name << (to == kBinary ? ", to binary" : ", to text");
        }
    }
}

// Forms the text reader stores that have one binary form: converted there
// and back they come out in the one text form.
struct OneWayCase {
    // The three functions below give the record at its three stages: as first stored, after the
    // conversion to binary, and after the conversion back. Two forms would not do, because the
    // first and the last text differ.
    const char* name;
    void (*text)(Built&);
    void (*binary)(Built&);
    void (*textAgain)(Built&);
};

const OneWayCase kOneWayCases[] = {
    {"lower-case hex digits come back upper-case",
     [](Built& b) {
         // A, B and the other letters have one octet value in either case, so the binary form
         // cannot keep the case, and the digits written back are capitals.
         copyText(b.message.auth.spi, "abcdef01");
         copyText(b.message.auth.sequenceNumber, "0000000a");
         copyText(b.message.auth.authData, "0123456789abcdef01234567");
         b.message.auth.authDataLength = 24;
     },
     [](Built& b) {
         copyText(b.message.auth.spi, "\xAB\xCD\xEF\x01");
         copyText(b.message.auth.sequenceNumber, std::string("\0\0\0\x0A", 4));
         // Twelve octets from 24 digits. None of them is zero, so the plain literal is copied
         // whole, unlike the sequence number above it.
         copyText(b.message.auth.authData, "\x01\x23\x45\x67\x89\xAB\xCD\xEF\x01\x23\x45\x67");
         b.message.auth.authDataLength = 12;
     },
     [](Built& b) {
         copyText(b.message.auth.spi, "ABCDEF01");
         copyText(b.message.auth.sequenceNumber, "0000000A");
         copyText(b.message.auth.authData, "0123456789ABCDEF01234567");
         b.message.auth.authDataLength = 24;
     }},
    {"an SPI of fewer than eight digits is the same number",
     [](Built& b) {
         // The digits are filled with zeros on the left up to eight before they are paired:
         // "1F2E3D4" reads as 01 F2 E3 D4, and the sequence number "1" as 00 00 00 01. Padding on
         // the right would give a different number.
         copyText(b.message.auth.spi, "1F2E3D4");
         copyText(b.message.auth.sequenceNumber, "1");
         copyText(b.message.auth.authData, "000000000000000000000000");
         b.message.auth.authDataLength = 24;
     },
     [](Built& b) {
         copyText(b.message.auth.spi, "\x01\xF2\xE3\xD4");
         copyText(b.message.auth.sequenceNumber, std::string("\0\0\0\x01", 4));
         // The data itself is twelve zero octets, which the cleared field already holds. The
         // length alone tells them from missing data.
         b.message.auth.authDataLength = 12;
     },
     [](Built& b) {
         copyText(b.message.auth.spi, "01F2E3D4");
         copyText(b.message.auth.sequenceNumber, "00000001");
         copyText(b.message.auth.authData, "000000000000000000000000");
         b.message.auth.authDataLength = 24;
     }},
    {"an odd count of MTP digits takes a leading zero",
     [](Built& b) {
         b.message.mId.addressKind = mcMidMtpAddress;
         // Five digits cannot be paired, so a zero goes in front: "1A2B3" becomes 01 A2 B3. The
         // added digit stays when the address returns to text, giving six digits.
         copyText(b.message.mId.text, "1A2B3");
     },
     [](Built& b) {
         b.message.mId.addressKind = mcMidMtpAddress;
         copyText(b.message.mId.text, "\x01\xA2\xB3");
     },
     [](Built& b) {
         b.message.mId.addressKind = mcMidMtpAddress;
         copyText(b.message.mId.text, "01A2B3");
     }},
    {"a bare reason comes back quoted",
     [](Built& b) { copyText(scParmOf(b, mcScReason)->reason, "901"); },
     [](Built& b) { copyText(scParmOf(b, mcScReason)->reason, "901"); },
     [](Built& b) { copyText(scParmOf(b, mcScReason)->reason, "\"901\""); }},
    {"a bare reason too long for its marks comes back bare",
     [](Built& b) { copyText(scParmOf(b, mcScReason)->reason, std::string(79, 'R')); },
     [](Built& b) { copyText(scParmOf(b, mcScReason)->reason, std::string(79, 'R')); },
     [](Built& b) { copyText(scParmOf(b, mcScReason)->reason, std::string(79, 'R')); }},
    {"digits of a string value too long for their marks come back bare",
     [](Built& b) {
         // A text of digits would normally get quotation marks, but 39 digits and two marks make
         // 41 characters. The value is kept bare instead of being refused; 38 blanks, which cannot
         // stand bare, are refused in kRefusals.
         mcTeventParameter* p = eventParmOf(b, pkDd, kDdCe, mcEvParmOther);
         p->other.parmId = kDdCeDs;
         p->other.value.valueType = mcValueText;
         copyText(p->other.value.text, std::string(39, '9'));
     },
     [](Built& b) {
         mcTeventParameter* p = eventParmOf(b, pkDd, kDdCe, mcEvParmOther);
         p->other.parmId = kDdCeDs;
         p->other.value.valueType = mcValueText;
         copyText(p->other.value.text, std::string(39, '9'));
     },
     [](Built& b) {
         mcTeventParameter* p = eventParmOf(b, pkDd, kDdCe, mcEvParmOther);
         p->other.parmId = kDdCeDs;
         p->other.value.valueType = mcValueText;
         copyText(p->other.value.text, std::string(39, '9'));
     }},
    {"a quoted safe value comes back bare",
     [](Built& b) {
         // The binary form does not tell whether the value had marks. On the way back they are
         // added just where the value needs them, and "ON" does not.
         mcTsigParameter* p = sigParmOf(b, mcSigParmOther);
         p->other.value.valueType = mcValueText;
         copyText(p->other.value.text, "\"ON\"");
     },
     [](Built& b) {
         mcTsigParameter* p = sigParmOf(b, mcSigParmOther);
         p->other.value.valueType = mcValueText;
         copyText(p->other.value.text, "ON");
     },
     [](Built& b) {
         mcTsigParameter* p = sigParmOf(b, mcSigParmOther);
         p->other.value.valueType = mcValueText;
         copyText(p->other.value.text, "ON");
     }},
};

// One record goes through both conversions in a row, so the second works on the first one's
// result. It is compared after each step, which shows in which direction a difference arose.
TEST(RecordConversion, TextFormsWithOneBinaryFormComeBackInOneTextForm) {
    static Built record, expected;
    char error[128] = "";
    for (const OneWayCase& c : kOneWayCases) {
        std::memset(&record, 0, sizeof record);
        c.text(record);
        // An assertion and not an expectation, because the comparison and the second conversion
        // mean nothing if this fails. It ends the test, so later rows are not run.
        ASSERT_EQ(mcConvertRecord(&record.message, mcEncodingText, mcEncodingBinary, 0, error), 1) << c.name << error;
        std::memset(&expected, 0, sizeof expected);
        c.binary(expected);
        EXPECT_EQ(mcjson::recordDifference(record.message, expected.message), "") << c.name << ", to binary";
        ASSERT_EQ(mcConvertRecord(&record.message, mcEncodingBinary, mcEncodingText, 0, error), 1) << c.name << error;
        // Cleared again because the record still holds the binary form, and copyText would leave
        // any characters beyond the new text standing.
        std::memset(&expected, 0, sizeof expected);
        c.textAgain(expected);
        EXPECT_EQ(mcjson::recordDifference(record.message, expected.message), "") << c.name << ", to text";
    }
}

// Values without a form in the target encoding. Each record also holds a
// domain-name mId, which a partial conversion would have changed.
struct RefusalCase {
    const char* name;
    // The encoding the record is filled for; the conversion goes to the other one.
    Form from;
    int32_t variant;
    void (*fill)(Built&);
    // The complete error text expected, with the quotation marks that are part of it.
    const char* report;
};

// n copies of one character, for values at or just beyond a length limit. The default letter needs
// no quotation, so with it the length is the sole reason for a refusal.
std::string longText(size_t n, char c = 'a') { return std::string(n, c); }

// Each row breaks one rule and keeps the fields around it legal, so that its report can be traced
// to that rule. Rows for one kind of value come in both directions where each has its own limit.
const RefusalCase kRefusals[] = {
    {"an SPI whose first octet is zero", kText, 0,
     [](Built& b) {
         // The digits pair up as 00 00 12 34. The sequence number and the 24 data digits are well
         // formed, so the zero first octet is what the report is about.
         copyText(b.message.auth.spi, "00001234");
         copyText(b.message.auth.sequenceNumber, "00000001");
         copyText(b.message.auth.authData, longText(24, '0'));
         b.message.auth.authDataLength = 24;
     },
     "\"Illegal SecurityParm\""},
    {"an SPI that is not hex digits", kText, 0,
     [](Built& b) {
         // Seven good digits and then a G, so that a check which stopped before the last character
         // would let it through.
         copyText(b.message.auth.spi, "1234567G");
         copyText(b.message.auth.sequenceNumber, "00000001");
         copyText(b.message.auth.authData, longText(24, '0'));
         b.message.auth.authDataLength = 24;
     },
     "\"Illegal SecurityParm\""},
    {"an odd count of authentication data digits", kText, 0,
     [](Built& b) {
         copyText(b.message.auth.spi, "10000000");
         copyText(b.message.auth.sequenceNumber, "00000001");
         copyText(b.message.auth.authData, longText(25, '0'));
         // The length agrees with the 25 characters stored; the odd count alone makes the value
         // illegal.
         b.message.auth.authDataLength = 25;
     },
     "\"Illegal AuthData\""},
    {"binary authentication data of 33 octets", kBinary, 0,
     [](Built& b) {
         // The literal ends at its first zero, so one octet is copied and the other three are the
         // zeros of the cleared field. The result is still 10 00 00 00.
         copyText(b.message.auth.spi, "\x10\0\0\0");
         // In text 33 octets would take 66 digits. The octets themselves stay zero, since the
         // length decides.
         b.message.auth.authDataLength = 33;
     },
     "\"Illegal AuthData\""},
    {"an MTP address that is not hex digits", kText, 0,
     [](Built& b) {
         // Illegal addresses are put into a service change parameter, because the message's own
         // mId is taken: the test fills it with a legal domain name that must come through
         // unchanged.
         mcTserviceChangeParm* p = scParmOf(b, mcScMgcId);
         p->mgcId.addressKind = mcMidMtpAddress;
         copyText(p->mgcId.text, "12G4");
     },
     "\"Illegal MTP address\""},
    {"an MTP address with a zero octet", kText, 0,
     [](Built& b) {
         mcTserviceChangeParm* p = scParmOf(b, mcScMgcId);
         p->mgcId.addressKind = mcMidMtpAddress;
         // The digits are valid and even in number, but the first pair is the octet 00.
         copyText(p->mgcId.text, "0012");
     },
     "\"Illegal MTP address\""},
    {"a domain name without its brackets in a text record", kText, 0,
     [](Built& b) {
         mcTserviceChangeParm* p = scParmOf(b, mcScMgcId);
         p->mgcId.addressKind = mcMidDomainName;
         copyText(p->mgcId.text, "no.brackets");
     },
     "\"Illegal domain name\""},
    {"a binary domain name with a character text does not take", kBinary, 0,
     [](Built& b) {
         mcTserviceChangeParm* p = scParmOf(b, mcScMgcId);
         p->mgcId.addressKind = mcMidDomainName;
         copyText(p->mgcId.text, "under_score.net");
     },
     "\"Illegal domain name\""},
    {"a binary domain name of 62 characters", kBinary, 0,
     [](Built& b) {
         mcTserviceChangeParm* p = scParmOf(b, mcScMgcId);
         p->mgcId.addressKind = mcMidDomainName;
         // With the two angle brackets the text form would have 64 characters.
         copyText(p->mgcId.text, longText(62));
     },
     "\"Illegal domain name\""},
    {"a binary device name with a blank", kBinary, 0,
     [](Built& b) {
         mcTserviceChangeParm* p = scParmOf(b, mcScMgcId);
         p->mgcId.addressKind = mcMidDeviceName;
         copyText(p->mgcId.text, "gw 1");
     },
     "\"Illegal DeviceName\""},
    {"a binary device name of 64 octets", kBinary, 0,
     [](Built& b) {
         mcTserviceChangeParm* p = scParmOf(b, mcScMgcId);
         p->mgcId.addressKind = mcMidDeviceName;
         copyText(p->mgcId.text, longText(64));
     },
     "\"Illegal DeviceName\""},
    {"a binary error text holding a quotation mark", kBinary, 0,
     [](Built& b) {
         mcTcommandReplys* r = replyOf(b, mcCmdReplyNotify);
         r->notify.hasError = 1;
         // The text form puts the whole text between quotation marks, so a mark inside it would
         // end it early.
         copyText(r->notify.errorDescriptor.errorText, "say \"no\"");
     },
     "\"Illegal Error description\""},
    {"a binary error text of 406 characters", kBinary, 0,
     [](Built& b) {
         b.message.bodyKind = mcBodyErrorDescriptor;
         copyText(b.message.errorDescriptor.errorText, longText(406));
     },
     "\"Illegal Error description\""},
    {"a binary reason of 78 characters not all safe", kBinary, 0,
     [](Built& b) { copyText(scParmOf(b, mcScReason)->reason, longText(77) + " "); }, "\"Illegal ServiceChange reason\""},
    {"a binary reason with a line feed", kBinary, 0,
     [](Built& b) { copyText(scParmOf(b, mcScReason)->reason, "a\nb"); }, "\"Illegal ServiceChange reason\""},
    {"a binary text value too long to quote", kBinary, 0,
     [](Built& b) {
         mcTsigParameter* p = sigParmOf(b, mcSigParmOther);
         p->other.value.valueType = mcValueText;
         // Blanks need quotation marks, and 38 characters with two marks make 40. Compare the 39
         // digits in kOneWayCases, which can fall back to the bare form.
         copyText(p->other.value.text, longText(38, ' '));
     },
     "\"Illegal parameter value\""},
    {"a binary long string of 254 characters (the text reader takes 253)", kBinary, 0,
     [](Built& b) {
         mcTsigParameter* p = sigParmOf(b, mcSigParmOther);
         p->other.value.valueType = mcValueLongString;
         p->other.value.longString = &b.longString;
         // One character above the 253 that kFieldCases converts both ways, so the two rows fix
         // the limit from both sides.
         copyText(b.longString.text, longText(254));
     },
     "\"Illegal parameter value\""},
    {"a signal type above brief", kText, 0, [](Built& b) { sigParmOf(b, mcSigParmType)->signalType = 3; },
     "\"Illegal signal type\""},
    {"a modem extension type", kText, 0,
     [](Built& b) {
         mcTmodemDescriptor& m = ammOf(b, mcAmmModem)->modem;
         // The legal type comes first, so the illegal one is met after an entry that could already
         // have been renumbered. The record must still come out unchanged.
         m.modemTypes[0] = mcModemV34;
         m.modemTypes[1] = mcModemExtension;
         m.modemTypeCount = 2;
     },
     "\"Illegal modem type\""},
    {"a binary modem type above synchISDN", kBinary, 0,
     [](Built& b) {
         mcTmodemDescriptor& m = ammOf(b, mcAmmModem)->modem;
         // The list in kFieldCases ends with synchISDN at index 8, so 9 is the first number
         // without a text type.
         m.modemTypes[0] = 9;
         m.modemTypeCount = 1;
     },
     "\"Illegal modem type\""},
    {"a mux extension type", kText, 0, [](Built& b) { ammOf(b, mcAmmMux)->mux.muxType = mcMuxExtension; },
     "\"Illegal mux type\""},
    {"a binary mux type above V.76", kBinary, 0, [](Built& b) { ammOf(b, mcAmmMux)->mux.muxType = 4; },
     "\"Illegal mux type\""},
    {"a digit map name that is a word", kText, 0,
     [](Built& b) {
         // Static for the same reason as in kFieldCases: the record keeps a pointer to it after
         // the function returns. There the name "42" converts, while this word does not.
         static mcTdigitMapDescriptor map;
         std::memset(&map, 0, sizeof map);
         map.hasName = 1;
         copyText(map.name, "Dialplan0");
         ammOf(b, mcAmmDigitMap)->digitMap = &map;
     },
     "\"Illegal DigitMap Name\""},
    {"a profile name that is a word, outside variant 2", kText, mcVariantDefault,
     [](Built& b) { copyText(scParmOf(b, mcScProfile)->profile.name, "ResGW"); }, "\"Illegal profile name\""},
    {"a profile name that is a word, compact variant", kText, mcVariantCompact,
     [](Built& b) { copyText(scParmOf(b, mcScProfile)->profile.name, "ResGW"); }, "\"Illegal profile name\""},
    {"a binary profile name that is a number", kBinary, mcVariantDefault,
     [](Built& b) { copyText(scParmOf(b, mcScProfile)->profile.name, "7"); }, "\"Illegal profile name\""},
    {"a profile name that is a number, to variant 2", kText, mcVariantTwo,
     [](Built& b) { copyText(scParmOf(b, mcScProfile)->profile.name, "7"); }, "\"Illegal profile name\""},
    {"a service change address without an address or a port", kText, 0,
     [](Built& b) { scParmOf(b, mcScAddress)->address.portPresent = 0; }, "\"Illegal serviceChange address\""},
    {"a binary service change result address read from a domain name", kBinary, 0,
     [](Built& b) {
         mcTcommandReplys* r = replyOf(b, mcCmdReplyServiceChange);
         r->serviceChange.resultKind = mcScResultParms;
         r->serviceChange.resultParms.count = 1;
         // Apart from its kind the item stays cleared, so it has neither a port nor an address
         // text to convert.
         r->serviceChange.resultParms.items[0].scParmKind = mcScrAddress;
     },
     "\"Illegal serviceChange address\""},
    {"a raw signals audit return", kText, 0,
     [](Built& b) {
         replyOf(b, mcCmdReplyAmm);
         b.auditReturn.parameterKind = mcArSignalsText;
         copyText(b.auditReturn.rawText, "cg/rt");
     },
     "\"Illegal audit return parameter\""},
    {"a raw events audit return", kBinary, 0,
     [](Built& b) {
         // The raw text stays empty here, while the signals row fills it, and both are refused
         // with the same report: the kind decides, not the content.
         replyOf(b, mcCmdReplyAmm);
         b.auditReturn.parameterKind = mcArEventsText;
     },
     "\"Illegal audit return parameter\""},
};

// Takes a snapshot of each record, tries the conversion and checks three things: the result 0, the
// exact report and an unchanged record. Expectations are used throughout, so one failing row does
// not keep the others from running.
TEST(RecordConversion, ValuesWithoutATargetFormAreRefusedAndTheRecordIsUnchanged) {
    static Built record;
    char error[128];
    for (const RefusalCase& c : kRefusals) {
        std::memset(&record, 0, sizeof record);
        record.message.mId.addressKind = mcMidDomainName;
        copyText(record.message.mId.text, c.from == kText ? "<mg.example.net>" : "mg.example.net");
        c.fill(record);
        const std::string before = json(record.message);
        // A copy of the whole Built, including its pointers, which still aim into record. Equal
        // bytes afterwards therefore mean that neither a value nor a link has changed, also in the
        // parts reached by pointer inside the Built.
        const Built copy = record;
        std::strcpy(error, "stale");
        const int32_t from = c.from == kText ? mcEncodingText : mcEncodingBinary;
        // 1 - from names the other encoding, which relies on the two encoding numbers being 0 and
        // 1. The report must have replaced "stale".
        EXPECT_EQ(mcConvertRecord(&record.message, from, 1 - from, c.variant, error), 0) << c.name;
        EXPECT_STREQ(error, c.report) << c.name;
        EXPECT_EQ(json(record.message), before) << c.name;
        EXPECT_EQ(std::memcmp(&copy, &record, sizeof copy), 0) << c.name;
    }
}

TEST(RecordConversion, ArgumentsOutsideTheEncodingsAreRefused) {
    static Built record;
    std::memset(&record, 0, sizeof record);
    record.message.mId.addressKind = mcMidDomainName;
    // A name in its text form, brackets included, so a conversion begun in spite of a bad argument
    // would show in the final comparison.
    copyText(record.message.mId.text, "<mg.example.net>");
    const Built copy = record;
    char error[128];
    // The message is part of each row because one of them passes none at all.
    const struct {
        mcTMegacoMessage* message;
        int32_t from, to;
        const char* report;
    } cases[] = {
        {&record.message, mcEncodingText, 2, "\"Illegal encoding\""},
        {&record.message, -1, mcEncodingBinary, "\"Illegal encoding\""},
        {nullptr, mcEncodingText, mcEncodingBinary, "\"Missing record\""},
    };
    for (const auto& c : cases) {
        std::strcpy(error, "stale");
        EXPECT_EQ(mcConvertRecord(c.message, c.from, c.to, 0, error), 0) << c.report;
        EXPECT_STREQ(error, c.report);
    }
    // Without an error buffer the refusal is told by the result alone, and nothing may be written
    // through the null pointer.
    EXPECT_EQ(mcConvertRecord(&record.message, mcEncodingText, 7, 0, nullptr), 0);
    // The same encoding on both sides is no conversion.
    EXPECT_EQ(mcConvertRecord(&record.message, mcEncodingText, mcEncodingText, 0, error), 1);
    // The name still has its text brackets, though the record is called binary here. The call
    // succeeds all the same, so equal encodings are accepted without judging the values.
    EXPECT_EQ(mcConvertRecord(&record.message, mcEncodingBinary, mcEncodingBinary, 0, error), 1);
    // One comparison at the end covers all the calls above, the refused ones as well as the two
    // that convert nothing.
    EXPECT_EQ(std::memcmp(&copy, &record, sizeof copy), 0);
}

// ---- the call flow through both encodings ---------------------------------------------

ksTParseUtilData& textConfig() {
    // One object shared by reading and writing, filled again on each call of textConfig.
    static ksTParseUtilData config;
    mcParseUtilsInit(0, 0);
    mcParseUtilsInitABNFData(&config, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*",
                             "tlt/tltpool0/t100\?\?\?\?/*");
    return config;
}

std::string readFile(const std::filesystem::path& path) {
    // Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives
    // an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int readText(mcTMegacoMessage* message, const std::string& text) {
    // Clearing the record also drops its pointers, so a message read earlier has to go through
    // mcCPools::FreeMessage before the same record is used again. readBinary has the same rule.
    std::memset(static_cast<void*>(message), 0, sizeof *message);
    int seen = 0;
    return mcreadertest::readMessageInto(message, mcreadertest::ExactInput(text, mcreadertest::InputForm::text),
                                         [&](mcTMegacoMessage* m, char* input, int32_t, char* errorText) {
                                             return mcParser(m, input, errorText, &textConfig(), &seen, ksSDPNetIN);
                                         })
        .result;
}

// Works like readText, but passes the length and the variant on to the parser and hands the error
// text back. The report pointer must not be null, as it is written on success too.
int readBinary(mcTMegacoMessage* message, const bertest::Octets& octets, int32_t variant, std::string* report) {
    std::memset(static_cast<void*>(message), 0, sizeof *message);
    // Built from the iterator range, so zero octets within the message are kept and the length is
    // the true one.
    const std::string bytes(octets.begin(), octets.end());
    const mcreadertest::ReaderRun run = mcreadertest::readMessageInto(
        message, mcreadertest::ExactInput(bytes, mcreadertest::InputForm::octets),
        [&](mcTMegacoMessage* m, char* input, int32_t length, char* errorText) {
            int32_t seen = 0;
            return mcASN1Parser(m, input, length, variant, errorText, bertest::binaryConfig(), &seen, ksSDPNetIN);
        });
    *report = run.report;
    return run.result;
}

std::string synth(const mcTMegacoMessage& message) {
    // The buffer is reused by the next call, which is harmless because the result is returned as a
    // string of its own.
    static char out[mcSynthLimit + 1];
    char error[128] = "";
    const int32_t n = MegacoSynth(&message, out, &textConfig(), error, 0);
    // The count takes in one character more than the text, so n - 1 are returned. A refusal
    // becomes a readable string, which then shows up in the failed comparison in place of the
    // text.
    return n > 0 ? std::string(out, static_cast<size_t>(n - 1)) : "refused: " + std::string(error);
}

// The examples the conversion refuses, by variant: their profile name is a
// word, which the binary profile carries only in variant 2.
struct FlowRefusal {
    // The bare file name without a directory, as the flow test compares it with path().filename().
    const char* file;
    int32_t variant;
};
// Two files by two variants make four rows, which the final count of the flow test subtracts. A
// row added or removed here changes that sum.
const FlowRefusal kFlowRefusals[] = {
    {"01-mg1-servicechange-9998.txt", mcVariantDefault},
    {"01-mg1-servicechange-9998.txt", mcVariantCompact},
    {"02-mgc-servicechange-reply-9998.txt", mcVariantDefault},
    {"02-mgc-servicechange-reply-9998.txt", mcVariantCompact},
};

// True when both the file and the variant match one row, so the same file still has to convert in
// variant 2.
bool refusedInFlow(const std::string& file, int32_t variant) {
    return std::any_of(std::begin(kFlowRefusals), std::end(kFlowRefusals),
                       [&](const FlowRefusal& r) { return file == r.file && variant == r.variant; });
}

// Takes each example through text record, conversion, octets, a second record and conversion back,
// and compares the written text at both ends. The first writing of the record is the yardstick,
// not the file itself, so differences in layout between the file and the writer do not count.
TEST(RecordConversion, CallFlowToBinaryAndBackGivesTheSameText) {
    // Comes before the first read, since the messages read below are given back through
    // mcCPools::FreeMessage.
    mcCPools::Init(100, 1);
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(MEGACODEC_EXAMPLES_DIR))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    // A directory iterator has no fixed order; sorting makes the runs and their failure messages
    // come in the same sequence everywhere.
    std::sort(files.begin(), files.end());
    // Guards the arithmetic at the end: another example file changes this number and perhaps the
    // expected count of round trips.
    ASSERT_EQ(files.size(), 14u);
    static mcTMegacoMessage text, binary;
    int roundTrips = 0;
    // Each file is read again for every variant, because the conversion changes the record in
    // place and leaves no text form for the next one.
    for (const int32_t variant : {mcVariantDefault, mcVariantTwo, mcVariantCompact}) {
        for (const auto& file : files) {
            const std::string name = file.filename().string();
            const std::string label = name + ", variant " + std::to_string(variant);
            if (!readText(&text, readFile(file))) {  // the printed slips of 03, 07 and 11
                // A failed read may have left records hanging on the message, so it is freed here
                // too before the next read clears it.
                mcCPools::FreeMessage(&text);
                continue;
            }
            // Has to be written before the conversion, after which the same record holds the
            // binary forms.
            const std::string expected = synth(text);
            char error[128] = "";
            const int32_t converted = mcConvertRecord(&text, mcEncodingText, mcEncodingBinary, variant, error);
            if (refusedInFlow(name, variant)) {
                EXPECT_EQ(converted, 0) << label;
                EXPECT_STREQ(error, "\"Illegal profile name\"") << label;
                mcCPools::FreeMessage(&text);
                continue;
            }
            ASSERT_EQ(converted, 1) << label << ": " << error;
            // Encodes the converted record under the variant it was converted for; readBinary and
            // the conversion back get the same one.
            const bertest::Encoded octets = bertest::encode(text, variant);
            ASSERT_GT(octets.result, 0) << label << ": " << octets.error;
            std::string report;
            // Read into a second record, so that the text compared below comes from the octets
            // alone and not from anything left in the first.
            ASSERT_EQ(readBinary(&binary, octets.octets, variant, &report), 1) << label << ": " << report;
            ASSERT_EQ(mcConvertRecord(&binary, mcEncodingBinary, mcEncodingText, variant, error), 1) << label << error;
            EXPECT_EQ(synth(binary), expected) << label;
            ++roundTrips;
            mcCPools::FreeMessage(&text);
            mcCPools::FreeMessage(&binary);
        }
    }
    // Of 14 files three do not read, which leaves 11; three variants make 33, less the four
    // refusals is 29. The count catches a file that is skipped unexpectedly, since a failed read
    // by itself is not reported.
    EXPECT_EQ(roundTrips, 3 * 11 - 4);
}

}  // namespace
