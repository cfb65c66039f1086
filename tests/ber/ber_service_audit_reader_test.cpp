// Binary readers of service change and audit on their element's content:
// service change requests and replies with their parameters, audit
// descriptors, audit replies with termination audits, packages.

#include "ber/ber_reader_support.h"
#include <cstring>

#include "config/dictionary.h"

namespace {

using namespace bertest;

class BerServiceAuditReader : public BerReaderTest {
protected:
    // A service change request of one identifier and the given parameters.
    int readRequest(std::vector<Node> parms, int32_t variant = mcVariantDefault, bool indefinite = false) {
        const std::string octets =
            content({seq(ctx(0), {terminationId({0, 1, 0, 2})}), seq(ctx(1), std::move(parms))}, indefinite);
        return read(
            octets,
            [&](mcTParseContext* c) {
                return mcBerReadServiceChangeRequest(c, indefinite ? mcBerIndefinite : static_cast<int32_t>(octets.size()),
                                                     &request_);
            },
            variant);
    }
    int readReply(Node result) {
        const std::string octets = content({seq(ctx(0), {terminationId({0, 1, 0, 2})}), seq(ctx(1), {std::move(result)})});
        return read(octets, [&](mcTParseContext* c) {
            return mcBerReadServiceChangeReply(c, static_cast<int32_t>(octets.size()), &reply_);
        });
    }
    int readAuditDescriptor(const std::string& octets) {
        return read(octets, [&](mcTParseContext* c) {
            return mcBerReadAuditDescriptor(c, static_cast<int32_t>(octets.size()), &audit_);
        });
    }
    // An audit reply; the termination audit's records go back through the
    // release of the reply's return list.
    int readAuditReply(Node choice) {
        const std::string octets = content({std::move(choice)});
        return read(
            octets,
            [&](mcTParseContext* c) { return mcBerReadAuditReply(c, static_cast<int32_t>(octets.size()), &auditReply_); },
            mcVariantDefault, [this] {
                if (auditReply_.resultKind != mcAuditResultTermination) return;
                mcTauditReturnList& list = auditReply_.terminationResult.auditReturn;
                for (uint32_t i = 0; i < list.count; ++i) mcReleaseAuditReturnParameter(list.items[i]);
            });
    }
    const mcTserviceChangeParm& parm(int i) const { return request_.parms.items[i]; }

    mcTserviceChangeRequest request_{};
    mcTserviceChangeReply reply_{};
    mcTauditDescriptor audit_{};
    mcTauditReply auditReply_{};
};

// Four-octet PkgdName of a statistic.
Octets pkgdNameOf(const char* package, const char* item) {
    uint16_t pkg = 0, id = 0, binary = 0;
    mcFindPackageByName(package, static_cast<int>(std::strlen(package)), &pkg);
    mcFindItemByName(pkg, item, static_cast<int>(std::strlen(item)), 1, &id);
    mcItemBinaryId(pkg, id, 1, &binary);
    const uint16_t p = mcPackageBinaryId(pkg);
    return {uint8_t(p >> 8), uint8_t(p), uint8_t(binary >> 8), uint8_t(binary)};
}

Node reasonValue(Node element) { return seq(ctx(4), {std::move(element)}); }

TEST_F(BerServiceAuditReader, ServiceChangeParameters) {
    for (bool indefinite : {false, true}) {
        ASSERT_EQ(readRequest({integer(ctx(0), 3), seq(ctx(1), {seq(ctx(1), {prim(ctx(0), {10, 0, 0, 1}), integer(ctx(1), 2944)})}),
                               integer(ctx(2), 2), seq(ctx(3), {prim(ctx(0), {0x00, 0x07}), integer(ctx(1), 1)}),
                               reasonValue(text(universal(4), "901 Cold Boot")), integer(ctx(5), 300),
                               seq(ctx(6), {seq(ctx(2), {text(ctx(0), "mgc2")})})},
                              mcVariantDefault, indefinite),
                  1)
            << lastRun().report;
        EXPECT_EQ(request_.terminationId.id, 0x20000002u);
        ASSERT_EQ(request_.parms.count, 7u);
        EXPECT_EQ(parm(0).scParmKind, mcScMethod);
        EXPECT_EQ(parm(0).method.method, mcMethodRestart);
        EXPECT_EQ(parm(1).scParmKind, mcScAddress);
        EXPECT_EQ(parm(1).address.ip4, 0x0A000001u);
        EXPECT_EQ(parm(1).address.port, 2944);
        EXPECT_EQ(parm(1).address.portPresent, 1u);
        EXPECT_EQ(parm(2).scParmKind, mcScVersion);
        EXPECT_EQ(parm(2).version, 2);
        EXPECT_EQ(parm(3).scParmKind, mcScProfile);
        EXPECT_STREQ(parm(3).profile.name, "7");
        EXPECT_EQ(parm(3).profile.version, 1);
        EXPECT_EQ(parm(4).scParmKind, mcScReason);
        EXPECT_STREQ(parm(4).reason, "901 Cold Boot");
        EXPECT_EQ(parm(5).scParmKind, mcScDelay);
        EXPECT_EQ(parm(5).delay, 300u);
        EXPECT_EQ(parm(6).scParmKind, mcScMgcId);
        EXPECT_STREQ(parm(6).mgcId.text, "mgc2");
    }
}

// Records are reused uncleared: what a parameter's form leaves unused is
// cleared, not kept from the record's last use.
TEST_F(BerServiceAuditReader, NothingOfAnEarlierUseSurvives) {
    std::memset(&request_, 0xAB, sizeof request_);
    ASSERT_EQ(readRequest({seq(ctx(1), {seq(ctx(1), {prim(ctx(0), {10, 0, 0, 1})})}),
                           seq(ctx(6), {seq(ctx(0), {prim(ctx(0), {10, 0, 0, 2})})})}),
              1)
        << lastRun().report;
    EXPECT_EQ(parm(0).address.portPresent, 0u);
    EXPECT_EQ(parm(0).address.port, 0);
    EXPECT_EQ(parm(1).mgcId.portPresent, 0u);
    EXPECT_EQ(parm(1).mgcId.port, 0);
    EXPECT_EQ(parm(1).mgcId.ip4, 0x0A000002u);
}

TEST_F(BerServiceAuditReader, ServiceChangeAddresses) {
    const struct Case {
        const char* name;
        Node address;
        uint32_t portPresent;
        uint16_t port;
    } cases[] = {
        {"port", integer(ctx(0), 55), 1, 55},
        {"IPv6", seq(ctx(2), {prim(ctx(0), Octets(16, 1))}), 0, 0},
        {"domain name", seq(ctx(3), {text(ctx(0), "mg.example"), integer(ctx(1), 7)}), 0, 0},
        {"device name", text(ctx(4), "dev"), 0, 0},
        {"MTP address", prim(ctx(5), {1, 2}), 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(readRequest({seq(ctx(1), {c.address})}), 1) << c.name << lastRun().report;
        EXPECT_EQ(parm(0).address.ip4, 0u) << c.name;
        EXPECT_EQ(parm(0).address.portPresent, c.portPresent) << c.name;
        EXPECT_EQ(parm(0).address.port, c.port) << c.name;
    }
}

TEST_F(BerServiceAuditReader, ProfilesAndReasonsOfVariantTwo) {
    ASSERT_EQ(readRequest({seq(ctx(3), {text(ctx(0), "Prof_1/2.0")}),
                           reasonValue(prim(universal(4), encode(text(universal(22), "905 Term taken out of service"))))},
                          mcVariantTwo),
              1)
        << lastRun().report;
    EXPECT_STREQ(parm(0).profile.name, "Prof_1");
    EXPECT_EQ(parm(0).profile.version, 2);
    EXPECT_STREQ(parm(1).reason, "905 Term taken out of service");
    ASSERT_EQ(readRequest({reasonValue(prim(universal(4), encode(integer(universal(2), 901))))}, mcVariantTwo), 1);
    EXPECT_STREQ(parm(0).reason, "901");
    // Outside variant 2 the name is two octets read as a signed number.
    ASSERT_EQ(readRequest({seq(ctx(3), {prim(ctx(0), {0xFF, 0xFE}), integer(ctx(1), 1)})}), 1);
    EXPECT_STREQ(parm(0).profile.name, "-2");
}

// A reason's first octet string is the reason; a later one is passed over.
TEST_F(BerServiceAuditReader, ReasonOfSeveralElements) {
    ASSERT_EQ(readRequest({seq(ctx(4), {text(universal(4), "900"), text(ctx(0), "901")})}), 1);
    EXPECT_STREQ(parm(0).reason, "900");
}

TEST_F(BerServiceAuditReader, RefusedServiceChanges) {
    const struct Case {
        const char* name;
        std::vector<Node> parms;
        int32_t variant;
        const char* message;
    } cases[] = {
        {"order 0, 4, 1", {integer(ctx(0), 1), reasonValue(text(universal(4), "x")), seq(ctx(1), {integer(ctx(0), 1)})},
         0, "Illegal order of serviceChangeParm"},
        {"repeated tag", {integer(ctx(0), 1), integer(ctx(0), 1)}, 0, "Illegal order of serviceChangeParm"},
        {"tag 9", {integer(ctx(9), 1)}, 0, "Unknown ServiceChangeParameter"},
        {"universal class", {integer(universal(2), 1)}, 0, "Illegal serviceChangeParm Item "},
        {"method 6", {integer(ctx(0), 6)}, 0, mcBerMsgRange},
        {"address tag 6", {seq(ctx(1), {integer(ctx(6), 1)})}, 0, "Unexpecter serviceChangeAddress Item"},
        {"address of universal class", {seq(ctx(1), {integer(universal(2), 1)})}, 0, "Illegal ServiceChangeAddress form"},
        {"profile name of 3 octets", {seq(ctx(3), {prim(ctx(0), {1, 2, 3}), integer(ctx(1), 1)})}, 0, "Illegal profile name"},
        {"profile version 100", {seq(ctx(3), {prim(ctx(0), {0, 1}), integer(ctx(1), 100)})}, 0, mcBerMsgRange},
        {"profile text without a letter", {seq(ctx(3), {text(ctx(0), "1abc/1")})}, 2, "Illegal profile name"},
        {"profile text without a slash", {seq(ctx(3), {text(ctx(0), "abc")})}, 2, "unexpected input"},
        {"profile name of 64", {seq(ctx(3), {text(ctx(0), std::string(64, 'p') + "/1")})}, 2, "Profile name too long"},
        {"profile version of 31", {seq(ctx(3), {text(ctx(0), "p/1." + std::string(29, '0'))})}, 2,
         "Profile version is too long"},
        {"profile version 100 as text", {seq(ctx(3), {text(ctx(0), "p/100")})}, 2, mcBerMsgRange},
        {"profile version with a letter", {seq(ctx(3), {text(ctx(0), "p/1a")})}, 2, "Illegal profile version"},
        {"reason beyond the record", {reasonValue(text(universal(4), std::string(mcReasonSize, 'r')))}, 0,
         "Service change reason too long"},
        {"reason holding a NUL", {reasonValue(text(universal(4), std::string("90\01", 4)))}, 0,
         "Illegal ServiceChange reason form "},
        {"reason element of another tag", {reasonValue(text(universal(22), "x"))}, 0, "Illegal ServiceChange reason form "},
        {"reason element constructed", {reasonValue(seq(universal(4), {}))}, 0, "Illegal ServiceChange reason form "},
        {"inner reason of another type", {reasonValue(prim(universal(4), encode(boolean(universal(1), true))))}, 2,
         "Illegal ServiceChange reason form "},
        {"inner reason number beyond 999999", {reasonValue(prim(universal(4), encode(integer(universal(2), 1000000))))}, 2,
         mcBerMsgRange},
        // The compact variant's reason is the three digits of its code, as
        // its writer sends them.
        {"compact reason with its text", {reasonValue(text(universal(4), "901 Cold Boot"))}, mcVariantCompact,
         "Illegal ServiceChange reason"},
        {"compact reason of two digits", {reasonValue(text(universal(4), "90"))}, mcVariantCompact,
         "Illegal ServiceChange reason"},
        {"compact reason of letters", {reasonValue(text(universal(4), "abc"))}, mcVariantCompact,
         "Illegal ServiceChange reason"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readRequest(c.parms, c.variant), 0) << c.name;
        EXPECT_EQ(failure(), c.message) << c.name;
    }
    // The parameters are required.
    const std::string octets = content({seq(ctx(0), {terminationId({0, 1, 0, 2})})});
    EXPECT_EQ(read(octets, [&](mcTParseContext* c) {
                  return mcBerReadServiceChangeRequest(c, static_cast<int32_t>(octets.size()), &request_);
              }),
              0);
    // So is the one termination the request names.
    const std::string noTermination = content({seq(ctx(0), {}), seq(ctx(1), {integer(ctx(0), 1)})});
    EXPECT_EQ(read(noTermination, [&](mcTParseContext* c) {
                  return mcBerReadServiceChangeRequest(c, static_cast<int32_t>(noTermination.size()), &request_);
              }),
              0);
    EXPECT_EQ(failure(), "Empty TerminationIDList");
}

TEST_F(BerServiceAuditReader, CompactReasonCode) {
    ASSERT_EQ(readRequest({reasonValue(text(universal(4), "901"))}, mcVariantCompact), 1) << lastRun().report;
    EXPECT_STREQ(parm(0).reason, "901");
}

TEST_F(BerServiceAuditReader, ServiceChangeReplies) {
    ASSERT_EQ(readReply(seq(ctx(1), {seq(ctx(0), {seq(ctx(2), {text(ctx(0), "mgc")})}), integer(ctx(2), 1),
                                     seq(ctx(3), {prim(ctx(0), {0, 1}), integer(ctx(1), 1)})})),
              1)
        << lastRun().report;
    ASSERT_EQ(reply_.resultKind, mcScResultParms);
    ASSERT_EQ(reply_.resultParms.count, 3u);
    EXPECT_EQ(reply_.resultParms.items[0].scParmKind, mcScrMgcId);
    EXPECT_STREQ(reply_.resultParms.items[0].mgcId.text, "mgc");
    EXPECT_EQ(reply_.resultParms.items[1].scParmKind, mcScrVersion);
    EXPECT_EQ(reply_.resultParms.items[2].scParmKind, mcScrProfile);

    ASSERT_EQ(readReply(errorDescriptor(ctx(0), 502, "Not ready")), 1);
    EXPECT_EQ(reply_.resultKind, mcScResultError);
    EXPECT_EQ(reply_.errorDescriptor.errorCode, 502u);
    EXPECT_EQ(ctx_.errorDescriptorSeen, 1);

    EXPECT_EQ(readReply(seq(ctx(2), {})), 0);
    EXPECT_EQ(failure(), "Illegal ServiceChangeReply TAG");
    EXPECT_EQ(readReply(seq(ctx(1), {integer(ctx(5), 1)})), 0);
    EXPECT_EQ(failure(), "Unknown ServiceChangeReplyParameter");
    // Five result parameters, one more than the record holds.
    EXPECT_EQ(readReply(seq(ctx(1), {seq(ctx(0), {text(ctx(3), "a")}), seq(ctx(1), {integer(ctx(0), 1)}), integer(ctx(2), 1),
                                     seq(ctx(3), {prim(ctx(0), {0, 1}), integer(ctx(1), 1)}), seq(ctx(4), {})})),
              0);
    EXPECT_EQ(failure(), "To Many serviceChangeReplyParm parms");
}

TEST_F(BerServiceAuditReader, AuditTokens) {
    auto token = [](Octets bits) { return content({prim(ctx(0), std::move(bits))}); };
    const struct Case {
        const char* name;
        std::string octets;
        std::vector<uint32_t> items;
    } cases[] = {
        {"empty descriptor", "", {}},
        {"no data octet", token({0x00}), {}},
        {"mux and modem", token({0x06, 0xC0}), {mcAuditItemMux, mcAuditItemModem}},
        {"event buffer", token({0x06, 0x00, 0x40}), {mcAuditItemEventBuffer}},
        {"unused bits are not read", token({0x06, 0xFF}), {mcAuditItemMux, mcAuditItemModem}},
        {"all ten", token({0x06, 0xFF, 0xC0}),
         {mcAuditItemMux, mcAuditItemModem, mcAuditItemMedia, mcAuditItemEvents, mcAuditItemSignals,
          mcAuditItemDigitMap, mcAuditItemStatistics, mcAuditItemObservedEvents, mcAuditItemPackages,
          mcAuditItemEventBuffer}},
        {"bits after the tenth name nothing", token({0x00, 0x00, 0x3F, 0xFF}), {}},
    };
    for (const Case& c : cases) {
        audit_.count = 5;  // a count left from an earlier use
        ASSERT_EQ(readAuditDescriptor(c.octets), 1) << c.name << lastRun().report;
        EXPECT_EQ(std::vector<uint32_t>(audit_.items, audit_.items + audit_.count), c.items) << c.name;
    }
    EXPECT_EQ(readAuditDescriptor(token({0x08, 0x00})), 0);
    EXPECT_EQ(failure(), "Illegal AuditDesc Item form");
    EXPECT_EQ(readAuditDescriptor(content({prim(ctx(1), {0})})), 0);
    EXPECT_EQ(failure(), "Illegal AuditDesc TAG");
}

TEST_F(BerServiceAuditReader, ContextAuditResultKeepsFiveHundredIdentifiers) {
    std::vector<Node> ids;
    for (uint32_t i = 0; i < 600; ++i) ids.push_back(terminationId({0, 1, uint8_t(i >> 8), uint8_t(i)}));
    ASSERT_EQ(readAuditReply(seq(ctx(0), ids)), 1) << lastRun().report;
    EXPECT_EQ(auditReply_.resultKind, mcAuditResultContext);
    EXPECT_EQ(auditReply_.contextResult.contextResultKind, mcAuditContextTermIds);
    ASSERT_EQ(auditReply_.contextResult.termIds.terminationIdCount, 500u);
    EXPECT_EQ(auditReply_.contextResult.termIds.terminationIds[499].id, 0x20000000u + 499);
}

TEST_F(BerServiceAuditReader, TerminationAuditResults) {
    uint16_t rtp = 0;
    ASSERT_EQ(mcFindPackageByBinaryId(mcPackageBinaryId(1), &rtp), 1);
    const Octets knownPackage = {uint8_t(mcPackageBinaryId(1) >> 8), uint8_t(mcPackageBinaryId(1))};
    const Node returns = seq(ctx(1), {errorDescriptor(ctx(0), 431),
                                      seq(ctx(10), {seq(universal(16), {prim(ctx(0), knownPackage), integer(ctx(1), 2)}),
                                                    seq(ctx(0), {prim(ctx(0), {0x7F, 0x7E}), integer(ctx(1), 1)})}),
                                      seq(ctx(11), {prim(ctx(0), {0x06, 0x40})}),
                                      seq(ctx(11), {}),  // names no item: dropped
                                      seq(ctx(12), {integer(ctx(0), 1)}),  // unknown: passed over
                                      seq(ctx(11), {prim(ctx(0), {0x06, 0x00, 0x40})})});
    ASSERT_EQ(readAuditReply(seq(ctx(2), {seq(ctx(0), terminationId({0, 1, 0, 9}).children), returns})), 1)
        << lastRun().report;
    ASSERT_EQ(auditReply_.resultKind, mcAuditResultTermination);
    EXPECT_EQ(auditReply_.terminationResult.terminationId.id, 0x20000009u);
    const mcTauditReturnList& list = auditReply_.terminationResult.auditReturn;
    ASSERT_EQ(list.count, 4u);
    EXPECT_EQ(list.items[0]->parameterKind, mcArError);
    EXPECT_EQ(list.items[0]->errorDescriptor.errorCode, 431u);
    ASSERT_EQ(list.items[1]->parameterKind, mcArPackages);
    ASSERT_EQ(list.items[1]->packages.count, 2u);
    EXPECT_EQ(list.items[1]->packages.items[0].packageId, 1);
    EXPECT_EQ(list.items[1]->packages.items[0].version, 2);
    EXPECT_EQ(list.items[1]->packages.items[1].packageId, mcDictUnknown) << "a package not in the dictionary";
    EXPECT_EQ(list.items[2]->parameterKind, mcArAuditItem);
    EXPECT_EQ(list.items[2]->auditItem, mcAuditItemModem);
    EXPECT_EQ(list.items[3]->parameterKind, mcArAuditItem);
    EXPECT_EQ(list.items[3]->auditItem, mcAuditItemEventBuffer);
}

// Several items of one emptyDescriptors element become one return
// parameter each.
TEST_F(BerServiceAuditReader, EmptyDescriptorsOfSeveralItems) {
    ASSERT_EQ(readAuditReply(seq(ctx(2), {seq(ctx(0), terminationId({0, 1, 0, 9}).children),
                                          seq(ctx(1), {seq(ctx(11), {prim(ctx(0), {0x06, 0xE0, 0x00})})})})),
              1);
    const mcTauditReturnList& list = auditReply_.terminationResult.auditReturn;
    ASSERT_EQ(list.count, 3u);
    EXPECT_EQ(list.items[2]->auditItem, mcAuditItemMedia);
}

// The items of every emptyDescriptors element go back out as one token, so
// an item a second element names again is refused rather than lost.
TEST_F(BerServiceAuditReader, EmptyDescriptorsNamingAnItemAgainAreRefused) {
    const Node tid = seq(ctx(0), terminationId({0, 1, 0, 9}).children);
    const Node again = seq(ctx(1), {seq(ctx(11), {prim(ctx(0), {0x06, 0xC0})}),   // media, modem
                                    seq(ctx(11), {prim(ctx(0), {0x06, 0x40})})});  // modem again
    EXPECT_EQ(readAuditReply(seq(ctx(2), {tid, again})), 0);
    EXPECT_EQ(failure(), "Repeated audit item");
    EXPECT_EQ(auditReply_.terminationResult.auditReturn.count, 0u);
    const Node distinct = seq(ctx(1), {seq(ctx(11), {prim(ctx(0), {0x06, 0xC0})}),
                                       seq(ctx(11), {prim(ctx(0), {0x05, 0x20})})});
    ASSERT_EQ(readAuditReply(seq(ctx(2), {tid, distinct})), 1) << lastRun().report;
    EXPECT_EQ(auditReply_.terminationResult.auditReturn.count, 3u);
}

// When one return parameter fails, every record of the list goes back at
// once (the fixture checks the pools after the run's own release, which
// finds an empty list).
TEST_F(BerServiceAuditReader, FailedTerminationAuditGivesItsRecordsBack) {
    const Node returns = seq(ctx(1), {errorDescriptor(ctx(0), 431), seq(ctx(11), {prim(ctx(0), {0x06, 0xC0})}),
                                      seq(ctx(10), {seq(universal(16), {prim(ctx(0), {0, 1}), integer(ctx(1), 100)})})});
    EXPECT_EQ(readAuditReply(seq(ctx(2), {seq(ctx(0), terminationId({0, 1, 0, 9}).children), returns})), 0);
    EXPECT_EQ(failure(), mcBerMsgRange);
    EXPECT_EQ(auditReply_.terminationResult.auditReturn.count, 0u);
    // A digit map that cannot be read goes back with the list.
    const Node badDigitMap = seq(ctx(1), {errorDescriptor(ctx(0), 431), seq(ctx(7), {seq(ctx(1), {text(ctx(3), "#")})})});
    EXPECT_EQ(readAuditReply(seq(ctx(2), {seq(ctx(0), terminationId({0, 1, 0, 9}).children), badDigitMap})), 0);
    EXPECT_EQ(failure(), "Illegal DigitMap Character");
    EXPECT_EQ(auditReply_.terminationResult.auditReturn.count, 0u);
}

TEST_F(BerServiceAuditReader, RefusedAuditReplies) {
    std::vector<Node> manyPackages(101, seq(universal(16), {prim(ctx(0), {0, 1}), integer(ctx(1), 1)}));
    std::vector<Node> manyReturns(101, errorDescriptor(ctx(0), 1));
    const Node tid = seq(ctx(0), terminationId({0, 1, 0, 9}).children);
    const struct Case {
        const char* name;
        Node choice;
        const char* message;
    } cases[] = {
        {"tag 3", seq(ctx(3), {}), "Illegal auditReply TAG"},
        {"primitive", prim(ctx(0), {}), "Illegal AuditReply Item "},
        {"audit result without its list", seq(ctx(2), {tid}), mcBerMsgExceeded},
        {"audit result list of tag 2", seq(ctx(2), {tid, seq(ctx(2), {})}), "Illegal auditResult TAG"},
        {"return parameter primitive", seq(ctx(2), {tid, seq(ctx(1), {prim(ctx(0), {})})}), "Illegal EventBuffer form "},
        {"101st return parameter", seq(ctx(2), {tid, seq(ctx(1), manyReturns)}), "To Many audit return parameters"},
        {"101st package", seq(ctx(2), {tid, seq(ctx(1), {seq(ctx(10), manyPackages)})}), "Too much packages items"},
        {"package of another tag", seq(ctx(2), {tid, seq(ctx(1), {seq(ctx(10), {seq(ctx(1), {})})})}),
         "Illegal PackagesDesc TAG"},
        {"package name of 3 octets",
         seq(ctx(2), {tid, seq(ctx(1), {seq(ctx(10), {seq(ctx(0), {prim(ctx(0), {1, 2, 3}), integer(ctx(1), 1)})})})}),
         "Illegal PackagesItem Item "},
        {"package version tag 2",
         seq(ctx(2), {tid, seq(ctx(1), {seq(ctx(10), {seq(ctx(0), {prim(ctx(0), {1, 2}), integer(ctx(2), 1)})})})}),
         "Illegal packagesItem name TAG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readAuditReply(c.choice), 0) << c.name;
        EXPECT_EQ(failure(), c.message) << c.name;
    }
}

// rtp/ps as a PkgdName of the statistics table.
Octets statName() { return pkgdNameOf("rtp", "ps"); }

TEST_F(BerServiceAuditReader, Statistics) {
    uint16_t rtp = 0, ps = 0;
    ASSERT_EQ(mcFindPackageByName("rtp", 3, &rtp), 1);
    ASSERT_EQ(mcFindItemByName(rtp, "ps", 2, 1, &ps), 1);
    auto statistic = [](Node value) { return seq(universal(16), {prim(ctx(0), statName()), std::move(value)}); };
    const Node tid = seq(ctx(0), terminationId({0, 1, 0, 9}).children);
    auto statistics = [&](std::vector<Node> items) { return seq(ctx(2), {tid, seq(ctx(1), {seq(ctx(9), std::move(items))})}); };
    const struct Case {
        const char* name;
        Node statValue;
        int32_t variant;
        uint32_t valueKind;
        uint32_t value;
    } cases[] = {
        {"decimal text", seq(ctx(1), {text(universal(4), "1234")}), mcVariantDefault, mcStatUnsigned, 1234},
        {"binary integer", seq(ctx(1), {prim(universal(4), {0x04, 0xD2})}), mcVariantTwo, mcStatUnsigned, 1234},
        {"binary integer, compact", seq(ctx(1), {prim(universal(4), {0x00, 0xFF, 0xFF, 0xFF, 0xFF})}), mcVariantCompact,
         mcStatUnsigned, 0xFFFFFFFFu},
        {"indefinite value", withLength(seq(ctx(1), {text(universal(4), "7")}), Length::indefinite), mcVariantDefault,
         mcStatUnsigned, 7},
        {"empty value", seq(ctx(1), {}), mcVariantDefault, mcStatNoValue, 0},
    };
    for (const Case& c : cases) {
        const std::string octets = content({statistics({statistic(c.statValue)})});
        ASSERT_EQ(read(
                      octets,
                      [&](mcTParseContext* x) { return mcBerReadAuditReply(x, static_cast<int32_t>(octets.size()), &auditReply_); },
                      c.variant,
                      [this] {
                          mcTauditReturnList& list = auditReply_.terminationResult.auditReturn;
                          for (uint32_t i = 0; i < list.count; ++i) mcReleaseAuditReturnParameter(list.items[i]);
                      }),
                  1)
            << c.name << lastRun().report;
        const mcTstatisticsDescriptor& d = auditReply_.terminationResult.auditReturn.items[0]->statistics;
        ASSERT_EQ(d.count, 1u) << c.name;
        EXPECT_EQ(d.items[0].packageId, rtp) << c.name;
        EXPECT_EQ(d.items[0].itemId, ps) << c.name;
        EXPECT_EQ(d.items[0].valueKind, c.valueKind) << c.name;
        EXPECT_EQ(d.items[0].value.unsignedValue, c.value) << c.name;
    }
    // A statistic without a value.
    ASSERT_EQ(readAuditReply(statistics({seq(universal(16), {prim(ctx(0), statName())})})), 1) << lastRun().report;
    EXPECT_EQ(auditReply_.terminationResult.auditReturn.items[0]->statistics.items[0].valueKind, mcStatNoValue);

    std::vector<Node> tooMany(21, statistic(seq(ctx(1), {text(universal(4), "1")})));
    const struct Refused {
        const char* name;
        Node choice;
        const char* message;
    } refused[] = {
        {"two value elements", statistics({statistic(seq(ctx(1), {text(universal(4), "1"), text(universal(4), "2")}))}),
         "Illegal StatisticParm Value"},
        {"a value that is not digits", statistics({statistic(seq(ctx(1), {text(universal(4), "12a")}))}),
         "Illegal StatisticParm Value"},
        {"a value beyond 32 bits", statistics({statistic(seq(ctx(1), {text(universal(4), "4294967296")}))}), mcBerMsgRange},
        {"a value element of tag 22", statistics({statistic(seq(ctx(1), {text(universal(22), "1")}))}),
         "Illegal StatisticParm Value"},
        {"value of tag 2", statistics({statistic(seq(ctx(2), {}))}), "Illegal StatisticParm name TAG"},
        {"21st statistic", statistics(tooMany), "Too much statistics items"},
        {"statistic of another tag", statistics({seq(ctx(1), {})}), "Illegal Statistics Descriptor TAG"},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(readAuditReply(r.choice), 0) << r.name;
        EXPECT_EQ(failure(), r.message) << r.name;
    }
}

TEST_F(BerServiceAuditReader, ExhaustedAuditReturnPool) {
    const Node returns = seq(ctx(1), {errorDescriptor(ctx(0), 431)});
    const std::string octets = content({seq(ctx(2), {seq(ctx(0), terminationId({0, 1, 0, 9}).children), returns})});
    mcreadertest::ContextArgs args;
    args.config = &binary_;
    const mcreadertest::ReaderRun run = mcreadertest::readOnContext(
        octets, InputForm::octets,
        mcreadertest::withPoolExhausted(mcPoolOf<mcTauditReturnParameter>, [&](mcTParseContext* c) {
            return mcBerReadAuditReply(c, static_cast<int32_t>(octets.size()), &auditReply_);
        }),
        args);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(mcreadertest::reportMessage(run.report), "No more auditReturnParameter bufs");
}

}  // namespace
