#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/dictionary.h"
#include "support/dictionary_numbers.h"
#include "text/synth/synth.h"
#include "text/synth/writers.h"
#include "text/synth/synth_context_fixture.h"

using synthtest::blank;
using synthtest::quoted;
using synthtest::run;

namespace {

constexpr uint32_t kRoot = 0x40000000;

// The braces clear the other members, so only the id decides how the termination is written.
mcTterminationId term(uint32_t id) {
    mcTterminationId t{};
    t.id = id;
    return t;
}

using Write = std::function<int(mcTSynthContext*)>;

// The name goes into each message because many calls come from loops over tables, where the line
// number alone would not tell which row failed.
void expectText(const Write& write, const std::string& expected, const char* name) {
    auto out = run(write);
    EXPECT_EQ(out.ok, 1) << name << ": " << out.error;
    EXPECT_EQ(out.text, expected) << name;
    EXPECT_TRUE(out.terminated) << name;
}

// The directions used here are written as BW, OW and IS; the record holds the ids by value, so
// nothing needs to outlive the call.
mcTtopologyTriplet triplet(uint32_t from, uint32_t to, uint32_t direction) {
    return {term(from), term(to), direction};
}

// Copies the items into the fixed array, so the vector may be a temporary. The number of items
// must not exceed what that array holds.
mcTserviceChangeParms serviceParms(std::vector<mcTserviceChangeParm> items) {
    auto parms = blank<mcTserviceChangeParms>();
    parms.count = static_cast<uint32_t>(items.size());
    for (size_t i = 0; i < items.size(); ++i) parms.items[i] = items[i];
    return parms;
}

// Sets the kind alone; the test fills the member that goes with it. Used bare with mcScAddress, it
// is an address without content.
mcTserviceChangeParm scParm(uint32_t kind) {
    auto p = blank<mcTserviceChangeParm>();
    p.scParmKind = kind;
    return p;
}

// The returned function keeps a reference to parms. The argument must be a named object that is
// still alive when the function runs, which is why the tests store the result of serviceParms()
// first.
Write serviceChange(const mcTserviceChangeParms& parms) {
    return [&parms](mcTSynthContext* c) { return mcWriteServiceChangeDescriptor(c, &parms); };
}

}  // namespace

// ---- context properties and context audit -----------------------------------------------------

TEST(ReplyWriter, ContextProperties) {
    // The choose and all ids are written as "$" and "*", so the two triplets cover both wildcards,
    // one on each side. The property holds pointers to them, and they must outlive it.
    auto t1 = triplet(kRoot, mcTermIdChoose, mcTopologyBothway);
    auto t2 = triplet(mcTermIdAll, kRoot, mcTopologyOneway);
    auto props = blank<mcTcontextProperties>();
    props.propertyCount = 4;
    props.properties[0].propertyKind = mcCtxPropTopology;
    props.properties[0].topology.tripletCount = 2;
    props.properties[0].topology.triplets[0] = &t1;
    props.properties[0].topology.triplets[1] = &t2;
    props.properties[1].propertyKind = mcCtxPropPriority;
    props.properties[1].priority = 15;
    props.properties[2].propertyKind = mcCtxPropEmergency;
    props.properties[3].propertyKind = mcCtxPropAttributes;
    mcTcontextAttributes& attributes = props.properties[3].attributes;
    attributes.attributeCount = 2;
    attributes.attributes[0] = {pkTdmc, kTdmcGain, blank<mcTparmValue>()};
    attributes.attributes[0].value.valueType = mcValueIntegers;
    // The first number is the count and the inner braces hold the values: one integer, 5.
    attributes.attributes[0].value.integers = {1, {5}};
    // Copies package, property and value type together, so only the number has to be replaced to
    // get a second attribute.
    attributes.attributes[1] = attributes.attributes[0];
    attributes.attributes[1].value.integers = {1, {-2}};

    // Properties are joined by a bare comma, but inside the topology each comma has a space on
    // both sides. The two triplets run together as six fields, ROOT , $ , BW , * , ROOT , OW, with
    // nothing extra between them. The emergency property is its keyword alone.
    expectText([&](mcTSynthContext* c) { return mcWriteContextProperties(c, &props, nullptr); },
               "TP { ROOT , $ , BW , * , ROOT , OW},PR=15,EG,CT {\ntdmc/gain=5,tdmc/gain=-2}",
               "all kinds");

    auto one = blank<mcTcontextProperties>();
    one.propertyCount = 1;
    one.properties[0].propertyKind = mcCtxPropTopology;
    one.properties[0].topology.tripletCount = 1;
    // These raw numbers are written as "$" and "*", the same marks as the named ids above.
    auto isolate = triplet(0x0FFFFFFE, 0x0FFFFFFF, mcTopologyIsolate);
    one.properties[0].topology.triplets[0] = &isolate;
    expectText([&](mcTSynthContext* c) { return mcWriteContextProperties(c, &one, nullptr); },
               "TP { $ , * , IS}", "one triplet");
}

TEST(ReplyWriter, ContextRequestAndContextAudit) {
    auto props = blank<mcTcontextProperties>();
    props.propertyCount = 1;
    props.properties[0].propertyKind = mcCtxPropEmergency;

    auto request = blank<mcTcontextRequest>();
    request.contextAudit.count = 3;
    request.contextAudit.items[0] = mcCtxAuditTopology;
    request.contextAudit.items[1] = mcCtxAuditPriority;
    request.contextAudit.items[2] = mcCtxAuditEmergency;
    auto write = [&](mcTSynthContext* c) { return mcWriteContextRequest(c, &request, nullptr); };

    // Without properties the audit is written whatever hasContextAudit says.
    expectText(write, "CA{TP,PR,EG}", "audit only");
    // "CA{}" audits nothing, and the reader takes one item or more.
    request.contextAudit.count = 0;
    const auto empty = run(write);
    EXPECT_EQ(empty.ok, 0);
    EXPECT_EQ(empty.error, quoted("Illegal contextAudit item"));
    request.properties = &props;
    expectText(write, "EG", "properties without audit");
    request.hasContextAudit = 1;
    request.contextAudit.count = 1;
    expectText(write, "EG,CA{TP}", "properties and audit");
}

// ---- service change ----------------------------------------------------------------------------

TEST(ReplyWriter, ServiceChangeParameters) {
    std::vector<mcTserviceChangeParm> methods;
    // Walks all methods from the first to the last, so their numbers must be consecutive.
    for (uint32_t m = mcMethodFailover; m <= mcMethodExtension; ++m) {
        auto p = scParm(mcScMethod);
        p.method.method = m;
        // Every entry gets the extension text, yet only the last one writes it, as MT=X-flip. The
        // method number decides, not the presence of the text.
        std::strcpy(p.method.methodExtension, "X-flip");
        methods.push_back(p);
    }
    const auto allMethods = serviceParms(methods);
    expectText(serviceChange(allMethods), "SV{\nMT=FL,MT=FO,MT=GR,MT=RS,MT=DC,MT=HO,MT=X-flip}",
               "methods");

    auto reason = scParm(mcScReason);
    // The quotation marks belong to the stored text; the writer adds none.
    std::strcpy(reason.reason, "\"905 link down\"");
    auto delay = scParm(mcScDelay);
    // The largest 32-bit value. Written as a signed number it would come out as -1.
    delay.delay = 4294967295u;
    auto profile = scParm(mcScProfile);
    std::strcpy(profile.profile.name, "abc");
    profile.profile.version = 1;
    auto extension = scParm(mcScExtension);
    std::strcpy(extension.extension.extensionName, "X-abc");
    // The extension carries an ordinary parameter value, so its operator comes from the value
    // writer: the name X-abc, then "=on".
    extension.extension.value.valueType = mcValueText;
    std::strcpy(extension.extension.value.text, "on");
    auto timestamp = scParm(mcScTimestamp);
    // Written as date, "T" and time with no keyword in front, unlike the parameters around it.
    timestamp.timestamp = {20240101, 12000000};
    auto mgc = scParm(mcScMgcId);
    mgc.mgcId.addressKind = mcMidIp4;
    // The highest byte is the first part of the address: 0x0A000002 is 10.0.0.2.
    mgc.mgcId.ip4 = 0x0A000002;
    mgc.mgcId.portPresent = 1;
    mgc.mgcId.port = 2944;
    auto version = scParm(mcScVersion);
    version.version = 2;
    // The text follows the order of this list.
    const auto others = serviceParms(
        {reason, delay, profile, extension, timestamp, mgc, version});
    expectText(serviceChange(others),
               "SV{\nRE=\"905 link down\",DL=4294967295,PF=abc/1,X-abc=on,20240101T12000000,"
               "MG=[10.0.0.2]:2944,V=2}",
               "other parameters");

    // An address of 0 means that only a port is given, and it is then written without brackets or
    // colon. With an address, the port follows after a colon if portPresent is set.
    const struct {
        uint32_t ip4;
        uint32_t portPresent;
        const char* text;
    } addresses[] = {
        {0, 1, "AD = 2944"},
        {0x0A000001, 0, "AD = [10.0.0.1]"},
        {0x0A000001, 1, "AD = [10.0.0.1]:2944"},
    };
    for (const auto& a : addresses) {
        auto p = scParm(mcScAddress);
        // The record's order is flag, port, address, which differs from the order in the table.
        // The port number is filled in every row, so its absence from the second text is due to
        // the flag alone.
        p.address = {a.portPresent, 2944, a.ip4};
        const auto parms = serviceParms({p});
        expectText(serviceChange(parms), std::string("SV{\n") + a.text + "}", a.text);
    }
}

TEST(ReplyWriter, ServiceChangeReply) {
    // The result kind is left as blank() gives it, which means no result: the termination is
    // written without braces.
    auto reply = blank<mcTserviceChangeReply>();
    reply.terminationId = term(kRoot);
    auto write = [&](mcTSynthContext* c) { return mcWriteServiceChangeReply(c, &reply, nullptr); };
    expectText(write, "SC=ROOT", "no result");

    // The result kind selects the body. The same lambda writes the error form now and the
    // parameter form after the next change.
    reply.resultKind = mcScResultError;
    reply.errorDescriptor.errorCode = 501;
    std::strcpy(reply.errorDescriptor.errorText, "\"Not implemented\"");
    expectText(write, "SC=ROOT{\nER = 501{\"Not implemented\"}}", "error");

    reply.resultKind = mcScResultParms;
    reply.resultParms.count = 4;
    mcTserviceChangeResultParm* items = reply.resultParms.items;
    items[0].scParmKind = mcScrAddress;
    // Flag, port and address again: port 2945 without an address gives AD = 2945.
    items[0].address = {1, 2945, 0};
    items[1].scParmKind = mcScrMgcId;
    // A domain name is written from the text member as stored, angle brackets included. Since
    // portPresent is 0, no port follows.
    items[1].mgcId.addressKind = mcMidDomainName;
    std::strcpy(items[1].mgcId.text, "<mgc2>");
    items[1].mgcId.portPresent = 0;
    items[2].scParmKind = mcScrVersion;
    items[2].version = 1;
    items[3].scParmKind = mcScrMethod;
    items[3].method.method = mcMethodHandoff;
    expectText(write, "SC=ROOT{\nSV{\nAD = 2945,MG=<mgc2>,V=1,MT=HO}}", "result parameters");
}

// ---- audit replies and audit returns ---------------------------------------------------------

TEST(ReplyWriter, AuditReplies) {
    auto reply = blank<mcTauditReply>();
    auto write = [&](mcTSynthContext* c) { return mcWriteAuditReply(c, &reply, nullptr); };
    // Neither auditKind nor contextResultKind is set, and the defaults give an AV reply with a
    // list of termination ids.
    reply.resultKind = mcAuditResultContext;
    reply.contextResult.termIds.terminationIdCount = 2;
    reply.contextResult.termIds.terminationIds[0] = term(kRoot);
    reply.contextResult.termIds.terminationIds[1] = term(mcTermIdAll);
    expectText(write, "AV=C{\nROOT,*}", "context result");

    // Two independent choices change here: auditKind turns AV into AC, and contextResultKind
    // replaces the id list with an error descriptor.
    reply.auditKind = mcAuditCapability;
    reply.contextResult.contextResultKind = mcAuditContextError;
    reply.contextResult.errorDescriptor.errorCode = 411;
    reply.contextResult.errorDescriptor.errorText[0] = '\0';
    expectText(write, "AC=C{\nER = 411{}}", "context error");

    auto media = blank<mcTauditReturnParameter>();
    media.parameterKind = mcArMedia;
    auto packages = blank<mcTauditReturnParameter>();
    packages.parameterKind = mcArPackages;
    // Clears what the context steps left, including the capability kind, so the text starts with
    // AV again. The lambda refers to the variable and sees the new contents.
    reply = blank<mcTauditReply>();
    reply.resultKind = mcAuditResultTermination;
    reply.terminationResult.terminationId = term(kRoot);
    expectText(write, "AV=ROOT", "termination without returns");
    // The returns are held by pointer, and the braces appear only once there is at least one of
    // them.
    reply.terminationResult.auditReturn.count = 2;
    reply.terminationResult.auditReturn.items[0] = &media;
    reply.terminationResult.auditReturn.items[1] = &packages;
    expectText(write, "AV=ROOT{\nM,PG}", "termination with returns");
}

TEST(ReplyWriter, AuditReturnParameterOfEachKind) {
    auto digitMap = blank<mcTdigitMapDescriptor>();
    digitMap.hasName = 1;
    std::strcpy(digitMap.name, "dialplan0");

    auto parm = blank<mcTauditReturnParameter>();
    auto write = [&](mcTSynthContext* c) { return mcWriteAuditReturnParameter(c, &parm, nullptr); };
    const struct {
        uint32_t kind;
        const char* text;
    } cases[] = {
        {mcArMedia, "M"},        {mcArEvents, "E"},          {mcArSignals, "SG{\n}"},
        {mcArDigitMap, "DM=dialplan0"}, {mcArObservedEvents, "OE"}, {mcArEventBuffer, "EB"},
        {mcArStatistics, "SA"},  {mcArPackages, "PG"},       {mcArError, "ER = 402{}"},
        {mcArAuditItem, "OE"},   {mcArSignalsText, "SG{\ntonegen/*}"},
        {mcArEventsText, "E=*{\nal/of}"},
    };
    for (const auto& c : cases) {
        // Starts every round from an empty record, so that nothing filled in for one kind can show
        // up in the text of another.
        parm = blank<mcTauditReturnParameter>();
        parm.parameterKind = c.kind;
        // The digit map is reached through a pointer that has to be set; without it the writer
        // refuses the record, as the last test checks.
        if (c.kind == mcArDigitMap) parm.digitMap = &digitMap;
        if (c.kind == mcArError) parm.errorDescriptor.errorCode = 402;
        if (c.kind == mcArAuditItem) parm.auditItem = mcAuditItemObservedEvents;
        if (c.kind == mcArSignalsText) std::strcpy(parm.rawText, "tonegen/*");
        if (c.kind == mcArEventsText) std::strcpy(parm.rawText, "al/of");
        expectText(write, c.text, c.text);
    }
    // Modem and mux contents are their writer's; here only the dispatch counts.
    for (uint32_t kind : {mcArModem, mcArMux}) {
        parm = blank<mcTauditReturnParameter>();
        parm.parameterKind = kind;
        if (kind == mcArMux) {
            parm.mux.muxType = mcMuxH221;
        } else {
            parm.modem.modemTypeCount = 1;
            parm.modem.modemTypes[0] = mcModemV18;
        }
        auto out = run(write);
        EXPECT_EQ(out.ok, 1) << kind << out.error;
        // The first two letters are enough to tell which of the two writers was reached.
        EXPECT_EQ(out.text.substr(0, 2), kind == mcArModem ? "MD" : "MX") << kind;
    }
}

// ---- failures ------------------------------------------------------------------------------------

TEST(ReplyWriter, IllegalValuesFailWithTheirMessage) {
    auto badDirection = triplet(kRoot, mcTermIdAll, 3);
    auto props = [](uint32_t kind, uint32_t triplets, mcTtopologyTriplet* t) {
        auto p = blank<mcTcontextProperties>();
        p.propertyCount = 1;
        p.properties[0].propertyKind = kind;
        p.properties[0].topology.tripletCount = triplets;
        // The loop stops at the array's capacity while tripletCount keeps the number asked for.
        // That way 7 can be claimed without writing past the array.
        for (uint32_t i = 0; i < triplets && i < mcMaxTopologyTriplets; ++i)
            p.properties[0].topology.triplets[i] = t;
        return p;
    };
    const auto badKind = props(4, 0, nullptr);
    const auto badTriplet = props(mcCtxPropTopology, 1, &badDirection);
    const auto noTriplets = props(mcCtxPropTopology, 0, nullptr);
    const auto tooManyTriplets = props(mcCtxPropTopology, 7, &badDirection);

    auto audit = blank<mcTcontextAudit>();
    audit.count = 2;
    // A valid item comes first, so the partial text "CA{TP," shows that items are written as they
    // are checked.
    audit.items[0] = mcCtxAuditTopology;
    audit.items[1] = 5;

    auto method = scParm(mcScMethod);
    method.method.method = 7;
    // Neither an address nor a port is set, and the writer has no form for that.
    auto noAddress = scParm(mcScAddress);
    const auto badMethod = serviceParms({method});
    const auto emptyAddress = serviceParms({noAddress});
    const auto badParm = serviceParms({scParm(9)});

    auto scReply = blank<mcTserviceChangeReply>();
    scReply.terminationId = term(kRoot);
    scReply.resultKind = 3;
    // The copy is taken for its termination id; its result kind is then made valid so that the
    // writer gets as far as the illegal parameter inside.
    auto scResult = scReply;
    scResult.resultKind = mcScResultParms;
    scResult.resultParms.count = 1;
    scResult.resultParms.items[0].scParmKind = 7;

    auto auditReply = blank<mcTauditReply>();
    auditReply.resultKind = 2;
    // The outer result kind keeps its default, the context result, so the writer goes on to the
    // inner kind and refuses that one.
    auto contextReply = blank<mcTauditReply>();
    contextReply.contextResult.contextResultKind = 2;
    auto tooManyIds = blank<mcTauditReply>();
    // No id is filled in. The count alone must stop the writer before it reads the list.
    tooManyIds.contextResult.termIds.terminationIdCount = mcMaxAuditTerminationIds + 1;

    auto badReturn = blank<mcTauditReturnParameter>();
    badReturn.parameterKind = 14;
    auto noDigitMap = blank<mcTauditReturnParameter>();
    noDigitMap.parameterKind = mcArDigitMap;

    // Each of these helpers binds a record by reference to the writer that takes its type. The
    // records are named locals of this test, so they live as long as the table that uses them.
    auto properties = [](const mcTcontextProperties& p) -> Write {
        return [&p](mcTSynthContext* c) { return mcWriteContextProperties(c, &p, nullptr); };
    };
    auto scReplyWrite = [](const mcTserviceChangeReply& r) -> Write {
        return [&r](mcTSynthContext* c) { return mcWriteServiceChangeReply(c, &r, nullptr); };
    };
    auto auditWrite = [](const mcTauditReply& r) -> Write {
        return [&r](mcTSynthContext* c) { return mcWriteAuditReply(c, &r, nullptr); };
    };
    auto returnWrite = [](const mcTauditReturnParameter& r) -> Write {
        return [&r](mcTSynthContext* c) { return mcWriteAuditReturnParameter(c, &r, nullptr); };
    };
    // The text column pins down where each check sits. An unknown audit result kind stops after
    // "AV", before the "=", while too many ids stop after "AV=C". The triplet count is checked
    // after "TP { " has been placed, and a bad direction only after both ids and their commas.
    const struct {
        Write write;
        const char* message;
        const char* text;  // placed before the failure
    } cases[] = {
        {properties(badKind), "Illegal contextProperty", ""},
        {properties(badTriplet), "Illegal topology direction", "TP { ROOT , * , "},
        {properties(noTriplets), "Empty topology descriptor", "TP { "},
        {properties(tooManyTriplets), "Too many topology triplets", "TP { "},
        {[&](mcTSynthContext* c) { return mcWriteContextAudit(c, &audit); },
         "Illegal contextAudit item", "CA{TP,"},
        {serviceChange(badMethod), "Illegal serviceChange method", "SV{\nMT="},
        {serviceChange(emptyAddress), "Illegal serviceChange address", "SV{\n"},
        {serviceChange(badParm), "Illegal serviceChange parm", "SV{\n"},
        {scReplyWrite(scReply), "Illegal serviceChangeReply type", "SC=ROOT"},
        {scReplyWrite(scResult), "Illegal serviceChangeReplyParm", "SC=ROOT{\nSV{\n"},
        {auditWrite(auditReply), "Illegal auditReply type", "AV"},
        {auditWrite(contextReply), "Illegal terminationAudit type", "AV=C"},
        {auditWrite(tooManyIds), "Too many termination IDs", "AV=C"},
        {returnWrite(badReturn), "Illegal audit return parameter", ""},
        {returnWrite(noDigitMap), "Missing record", ""},
    };
    for (const auto& c : cases) {
        auto out = run(c.write);
        EXPECT_EQ(out.ok, 0) << c.message;
        EXPECT_EQ(out.error, quoted(c.message));
        EXPECT_EQ(out.code, 1) << c.message;
        EXPECT_EQ(out.text, c.text) << c.message;
    }
}

// Service change texts that would not read back as themselves: a reason,
// profile or extension name holding a line break, brace or quote ends its
// parameter early; a version outside one or two digits has no text form.
TEST(ReplyWriter, RefusesServiceChangeTextsOutsideTheirProductions) {
    struct Case {
        const char* name;
        mcTserviceChangeParm parm;
        const char* message;
    };
    const auto reason = [](const char* text) {
        auto p = scParm(mcScReason);
        std::strcpy(p.reason, text);
        return p;
    };
    const auto profile = [](const char* name, int8_t version) {
        auto p = scParm(mcScProfile);
        std::strcpy(p.profile.name, name);
        p.profile.version = version;
        return p;
    };
    const auto extension = [](const char* name) {
        auto p = scParm(mcScExtension);
        std::strcpy(p.extension.extensionName, name);
        p.extension.value.valueType = mcValueText;
        std::strcpy(p.extension.value.text, "on");
        return p;
    };
    const auto method = [](const char* name) {
        auto p = scParm(mcScMethod);
        p.method.method = mcMethodExtension;
        std::strcpy(p.method.methodExtension, name);
        return p;
    };
    const auto version = [](int8_t v) {
        auto p = scParm(mcScVersion);
        p.version = v;
        return p;
    };
    const Case cases[] = {
        {"reason with a brace", reason("901}T=666{"), "Illegal reason"},
        {"quoted reason not closed", reason("\"901 cold boot"), "Illegal reason"},
        {"quoted reason with a line break", reason("\"901\ncold\""), "Illegal reason"},
        {"empty reason", reason(""), "Illegal reason"},
        {"profile name with a blank", profile("Res GW", 1), "Illegal profile"},
        {"profile name beginning with a digit", profile("1ResGW", 1), "Illegal profile"},
        {"negative profile version", profile("ResGW", -116), "Illegal profile"},
        {"extension name without X-", extension("abc"), "Illegal ExtensionParameter"},
        {"extension name with a brace", extension("X-a}b"), "Illegal ExtensionParameter"},
        {"method extension with a line break", method("X-a\nb"), "Illegal serviceChange method"},
        {"negative version", version(-96), "Illegal version"},
        {"version of three digits", version(100), "Illegal version"},
    };
    for (const Case& c : cases) {
        const auto parms = serviceParms({c.parm});
        auto out = run(serviceChange(parms));
        EXPECT_EQ(out.ok, 0) << c.name << ": " << out.text;
        EXPECT_EQ(out.error, quoted(c.message)) << c.name;
    }
    const struct {
        const char* name;
        mcTserviceChangeParm parm;
        const char* text;
    } written[] = {
        {"quoted reason with blanks", reason("\"901 cold boot\""), "RE=\"901 cold boot\""},
        {"reason of safe characters", reason("901"), "RE=901"},
        {"profile name with an underscore", profile("Res_GW9", 0), "PF=Res_GW9/0"},
        {"extension name X+", extension("X+abc1"), "X+abc1=on"},
        {"version 99", version(99), "V=99"},
    };
    for (const auto& w : written) {
        const auto parms = serviceParms({w.parm});
        expectText(serviceChange(parms), std::string("SV{\n") + w.text + "}", w.name);
    }
}

// The raw signals or events text of an audit return stands between braces
// of its own: one that closes them would let the rest read as more of the
// message.
TEST(ReplyWriter, RefusesRawTextThatClosesItsDescriptor) {
    auto parm = blank<mcTauditReturnParameter>();
    auto write = [&](mcTSynthContext* c) { return mcWriteAuditReturnParameter(c, &parm, nullptr); };
    const char* const refused[] = {"al/of}}T=666{", "al/of{", "\"al/of", "al/of\x01"};
    for (const char* text : refused) {
        parm = blank<mcTauditReturnParameter>();
        parm.parameterKind = mcArEventsText;
        std::strcpy(parm.rawText, text);
        auto out = run(write);
        EXPECT_EQ(out.ok, 0) << text;
        EXPECT_EQ(out.error, quoted("Illegal audit return parameter")) << text;
    }
    parm = blank<mcTauditReturnParameter>();
    parm.parameterKind = mcArSignalsText;
    std::strcpy(parm.rawText, "tonegen/pt{tonegen/tl=\"}\"},\n al/ri");
    expectText(write, "SG{\ntonegen/pt{tonegen/tl=\"}\"},\n al/ri}", "balanced text");
}

// Empty lists the reader takes one entry or more in.
TEST(ReplyWriter, RefusesEmptyListsTheReaderNeedsAnEntryIn) {
    auto attributes = blank<mcTcontextProperties>();
    attributes.propertyCount = 1;
    attributes.properties[0].propertyKind = mcCtxPropAttributes;
    auto out = run([&](mcTSynthContext* c) { return mcWriteContextProperties(c, &attributes, nullptr); });
    EXPECT_EQ(out.ok, 0);
    EXPECT_EQ(out.error, quoted("Empty context attributes"));
}
