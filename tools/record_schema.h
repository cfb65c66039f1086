/*
 * Walks message records field by field for a visitor, so one description serves writing, reading
 * and comparing them. A visitor starts at some record, usually the whole message, and describe()
 * hands it the fields in a fixed order; object(), list() and pointer() then lead it to the records
 * below, each with its own describe() overload. Records are passed by mutable reference, and kind
 * fields are handed over before the switch or if that tests them, so a visitor that fills a record
 * in steers the rest of its own walk. Coded fields also carry a small form value, whose type says
 * how the number reads and whose members hold whatever context that needs.
 */
#pragma once

// One description of every message record, in field order. A visitor walks a
// record through it; the JSON writer, the JSON reader and record comparison
// are visitors, so the three can never disagree about a field.
//
// A visitor V provides:
//   field(key, x)                   an integer or floating-point field
//   field(key, x, form)             a coded integer field and how it reads (below)
//   text(key, char[N])              a NUL-terminated character field
//   chars(key, char[N])             N characters, NUL-terminated only when shorter
//   octets(key, uint8_t[N])         an octet string ending at its first 0 octet
//   fixed(key, T[N])                an array of N numbers without a count
//   object(key, record)             a nested record, described by describe()
//   nested(key, describeInside)     an object of fields that describeInside() declares
//   pointer(key, T*)                a pooled record or null
//   longString(key, pointer)        a long-string buffer or null
//   list(key, countKey, count, T[N])
//                                   the first count entries of an array, with
//                                   the count itself under countKey
//   list(key, countKey, count, T[N], form)
//                                   the same for an array of codes
//   owner(packageId, itemId, kind)  the event or signal whose parameters the
//                                   rest of the current record holds
// Union members are selected by the kind field in front of them; a selected
// variant that is a struct contributes its fields to the enclosing object.

#include <cstddef>
#include <cstdint>

#include "config/dictionary.h"
#include "model/megaco_message.h"
#include "model/record_pools.h"

namespace mcschema {

// --- Readable forms of coded fields ------------------------------------------
//
// The form given with a coded field says how its number reads:
//   Codes            a kind code, named by its table
//   PackageName      a package index, named by the dictionary
//   ItemName         an item number of the package beside it, of one kind
//   ParmName         a parameter number of the event or signal owner() named
//   TerminationName  a termination identifier, named through the templates
//   Ip4Address       an IPv4 address, dotted
//   SdpAddress       a connection address: "-" for none, "$", else dotted
//   ContextName      a context identifier: "$", "*" and "-" for its special values
//   SignalTypeName   a signal type, in the numbering of the encoding the
//                    configuration is for
// A number that has no name reads as the number itself.

struct CodeName {
    // Table entries are brace-initialised, so a constant that is negative or wider than 32 bits is
    // rejected as a narrowing conversion when the table is compiled, instead of wrapping to
    // another code.
    uint32_t code;
    const char* name;
};
// A view of a name table that does not own it. The tables below have static storage, so a view of
// them stays valid for the whole run; a view of a local array would dangle once that array is
// gone.
struct Codes {
    const CodeName* names;
    size_t count;
};
// Takes the table by reference to an array, so N is deduced and the count cannot drift from the
// entries: codes(kAmmKinds) has a count of 3, and a fourth entry would make it 4 with no other
// edit. A plain pointer does not compile here.
template <size_t N> constexpr Codes codes(const CodeName (&names)[N]) { return {names, N}; }

// An empty type whose only job is to select the visitor's overload; the package index in the field
// is enough to find the name.
struct PackageName {};
// An item number means nothing without its package, so the form carries a copy of the package
// index, taken when the field() call is made. The record's packageId therefore has to be visited
// before the item; in the other order a reader would look the item up under a package it has not
// read yet.
struct ItemName {
    uint16_t packageId;
    int32_t kind;  // mcItemEvent, mcItemStatistic, mcItemSignal or mcItemProperty
};
// Holds no context because a parameter record does not contain any: the package and item belong to
// the record around it, which announces them through owner() before its parameter list.
struct ParmName {};
struct TerminationName {
    // A reference to the termination being visited, not a copy, because the name depends on the
    // whole record and not on the identifier alone. It is meant to be used during the field() call
    // and not kept after it.
    const mcTterminationId& termId;
};
struct Ip4Address {};
struct SdpAddress {};
struct ContextName {};
// Chosen in place of a fixed table because the same number reads differently in the two encodings;
// see the two signal type tables below.
struct SignalTypeName {};

// Name tables of the kind codes, by field.
inline constexpr CodeName kNetworkTypes[] = {
    {mcSdpNetNone, "none"}, {mcSdpNetChoose, "choose"}, {mcSdpNetIN, "IN"},       {mcSdpNetATM, "ATM"},
    {mcSdpNetTN, "TN"},     {mcSdpNetTDM, "TDM"},       {mcSdpNetLOCAL, "LOCAL"},
};
// "none" and "NULL" are separate address types with separate codes, so neither name can stand in
// for the other. Within any of these tables a name has to stay unique, or a reader could not turn
// it back into one code.
inline constexpr CodeName kAddressTypes[] = {
    {mcSdpAddrNone, "none"}, {mcSdpAddrChoose, "choose"}, {mcSdpAddrIP4, "IP4"},   {mcSdpAddrIP6, "IP6"},
    {mcSdpAddrNSAP, "NSAP"}, {mcSdpAddrE164, "E164"},     {mcSdpAddrGWID, "GWID"}, {mcSdpAddrNULL, "NULL"},
    {mcSdpAddrGRP, "GRP"},   {mcSdpAddrEPN, "EPN"},
};
// Shared by two fields, the mediaType of a media line and the cdscKind of a T.38 attribute, so a
// renamed entry changes how both read.
inline constexpr CodeName kMediaTypes[] = {
    {mcSdpMediaAudio, "audio"},     {mcSdpMediaVideo, "video"}, {mcSdpMediaData, "data"},
    {mcSdpMediaApplication, "application"}, {mcSdpMediaControl, "control"}, {mcSdpMediaNone, "none"},
    {mcSdpMediaImage, "image"},
};
inline constexpr CodeName kProtocols[] = {
    {mcSdpProtoRtpAvp, "RTP/AVP"},   {mcSdpProtoUdp, "UDP"},     {mcSdpProtoAal2Itu, "AAL2/ITU"},
    {mcSdpProtoUdptlT38, "udptl t38"}, {mcSdpProtoOther, "other"},
};
// Codecs by their SDP encoding name; where several codec numbers share one
// name, the fmtp value that tells them apart follows it.
inline constexpr CodeName kCodecs[] = {
    {mcCodecUnknown, "unknown"},
    {mcCodecPCMA, "PCMA"},
    {mcCodecPCMU, "PCMU"},
    {mcCodecG726_16, "G726-16"},
    {mcCodecG726_24, "G726-24"},
    {mcCodecG726_32, "G726-32"},
    {mcCodecG726_40, "G726-40"},
    {mcCodecG727_16, "X-G727-16"},
    {mcCodecG727_24_16, "X-G727-24-16"},
    {mcCodecG727_24, "X-G727-24"},
    {mcCodecG727_32_16, "X-G727-32-16"},
    {mcCodecG727_32_24, "X-G727-32-24"},
    {mcCodecG727_32, "X-G727-32"},
    {mcCodecG727_40_16, "X-G727-40-16"},
    {mcCodecG727_40_24, "X-G727-40-24"},
    {mcCodecG727_40_32, "X-G727-40-32"},
    {mcCodecG723_53, "G723 bitrate=5.3"},
    {mcCodecG723_63, "G723 bitrate=6.3"},
    {mcCodecG729, "G729"},
    {mcCodecG728, "G728"},
    {mcCodecGSM, "GSM"},
    {mcCodecXCCD, "X-CCD"},
    {mcCodecBriskvox0 + 0, "X-BRISKVOX mode-set=0"},
    {mcCodecBriskvox0 + 1, "X-BRISKVOX mode-set=1"},
    {mcCodecBriskvox0 + 2, "X-BRISKVOX mode-set=2"},
    {mcCodecBriskvox0 + 3, "X-BRISKVOX mode-set=3"},
    {mcCodecBriskvox0 + 4, "X-BRISKVOX mode-set=4"},
    {mcCodecBriskvox0 + 5, "X-BRISKVOX mode-set=5"},
    {mcCodecBriskvox0 + 6, "X-BRISKVOX mode-set=6"},
    {mcCodecEVRC, "EVRC"},
    {mcCodecEVRCTFO, "X-EVRC-TFO"},
    {mcCodecQCELP8, "X-QCELP-8"},
    {mcCodecQCELP8TFO, "X-QCELP-8-TFO"},
    {mcCodecQCELP, "QCELP"},
    {mcCodecQCELPTFO, "X-QCELP-TFO"},
    {mcCodecG729E, "G729E"},
    {mcCodecAMR0 + 0, "AMR mode-set=0"},
    {mcCodecAMR0 + 1, "AMR mode-set=1"},
    {mcCodecAMR0 + 2, "AMR mode-set=2"},
    {mcCodecAMR0 + 3, "AMR mode-set=3"},
    {mcCodecAMR0 + 4, "AMR mode-set=4"},
    {mcCodecAMR0 + 5, "AMR mode-set=5"},
    {mcCodecAMR0 + 6, "AMR mode-set=6"},
    {mcCodecAMR0 + 7, "AMR mode-set=7"},
    {mcCodecGSMEFR, "GSM-EFR"},
    {mcCodecTelephoneEvent, "telephone-event"},
    {mcCodecRED, "RED"},
    {mcCodecModemRelay, "X-MODEM-RELAY"},
    {mcCodecCN, "CN"},
    {mcCodecImageT38, "image/t38"},
    {mcCodecNotRecognised, "notRecognised"},
};
// Three states, not a flag: 2 keeps an option that was not given apart from an explicit "no",
// which is 0.
inline constexpr CodeName kFmtpOptions[] = {{0, "no"}, {1, "yes"}, {2, "notGiven"}};
inline constexpr CodeName kSdpAttributes[] = {
    {mcSdpAttrSilenceSupp, "silenceSupp"}, {mcSdpAttrChanToUse, "chanToUse"},
    {mcSdpAttrMaxConfUsers, "maxconfusers"}, {mcSdpAttrConfUserType, "confusertype"},
    {mcSdpAttrPtime, "ptime"},             {mcSdpAttrMaxPtime, "maxptime"},
    {mcSdpAttrSqn, "sqn"},
};
// Numbered independently of the session attributes above. "sqn" appears in both tables under
// different constants, so a code from one must not be looked up in the other.
inline constexpr CodeName kT38Attributes[] = {
    {mcSdpT38Cdsc, "cdsc"},
    {mcSdpT38Sqn, "sqn"},
    {mcSdpT38FaxUdpEC, "T38FaxUdpEC"},
    {mcSdpT38FaxMaxBuffer, "T38FaxMaxBuffer"},
    {mcSdpT38FaxMaxDatagram, "T38FaxMaxDatagram"},
};
inline constexpr CodeName kMidKinds[] = {
    {mcMidIp4, "ip4"}, {mcMidDomainName, "domainName"}, {mcMidMtpAddress, "mtpAddress"}, {mcMidDeviceName, "deviceName"},
};
inline constexpr CodeName kRelations[] = {
    {mcRelEqual, "equal"}, {mcRelList, "list"}, {mcRelRange, "range"},
    {mcRelGreater, "greater"}, {mcRelLess, "less"}, {mcRelNotEqual, "notEqual"},
};
// These four types match the four cases in describe() for mcTparmValue. A new type needs both an
// entry here and a case there; with the entry alone, the type would be named but its value would
// not be visited.
inline constexpr CodeName kValueTypes[] = {
    {mcValueIntegers, "integers"}, {mcValueText, "text"}, {mcValueOctets, "octets"}, {mcValueLongString, "longString"},
};
inline constexpr CodeName kSignalsItemKinds[] = {{mcSignalsItemList, "list"}, {mcSignalsItemSignal, "signal"}};
inline constexpr CodeName kEventParmKinds[] = {
    {mcEvParmEmbedSignals, "embedSignals"}, {mcEvParmEmbedEvents, "embedEvents"},
    {mcEvParmEmbedSignalsOnly, "embedSignalsOnly"}, {mcEvParmKeepActive, "keepActive"},
    {mcEvParmDigitMap, "digitMap"}, {mcEvParmStream, "stream"}, {mcEvParmOther, "other"},
};
inline constexpr CodeName kSigParmKinds[] = {
    {mcSigParmStream, "stream"}, {mcSigParmType, "type"}, {mcSigParmDuration, "duration"},
    {mcSigParmOther, "other"},   {mcSigParmNotifyCompletion, "notifyCompletion"}, {mcSigParmKeepActive, "keepActive"},
};
// Signal types as the text encoding numbers them, and as the binary one does.
inline constexpr CodeName kSignalTypes[] = {{mcSignalTimeout, "timeout"}, {mcSignalOnOff, "onOff"}, {mcSignalBrief, "brief"}};
// The order is reversed from what the names might suggest: 0 reads "brief" and 2 reads "timeout".
// These are literal numbers because they belong to the binary encoding and not to the mcSignal
// constants used in the table above.
inline constexpr CodeName kBinarySignalTypes[] = {{0, "brief"}, {1, "onOff"}, {2, "timeout"}};
inline constexpr CodeName kNotifyReasons[] = {
    {mcNotifyTimeout, "timeout"}, {mcNotifyInterruptedByEvent, "interruptedByEvent"},
    {mcNotifyInterruptedByNewSignals, "interruptedByNewSignals"}, {mcNotifyOtherReason, "otherReason"},
};
inline constexpr CodeName kTimerKinds[] = {{mcTimerStart, "start"}, {mcTimerShort, "short"}, {mcTimerLong, "long"}};
// Used for the list of items in an audit descriptor and for the single auditItem of an audit
// return parameter, so the same words appear in requests and in replies.
inline constexpr CodeName kAuditItems[] = {
    {mcAuditItemMux, "mux"},           {mcAuditItemModem, "modem"},           {mcAuditItemMedia, "media"},
    {mcAuditItemSignals, "signals"},   {mcAuditItemEventBuffer, "eventBuffer"}, {mcAuditItemDigitMap, "digitMap"},
    {mcAuditItemStatistics, "statistics"}, {mcAuditItemEvents, "events"}, {mcAuditItemObservedEvents, "observedEvents"},
    {mcAuditItemPackages, "packages"},
};
inline constexpr CodeName kLocalParmKinds[] = {
    {mcLocalMode, "mode"}, {mcLocalProperty, "property"}, {mcLocalReserveValue, "reserveValue"}, {mcLocalReserveGroup, "reserveGroup"},
};
inline constexpr CodeName kStreamModes[] = {
    {mcModeSendOnly, "sendOnly"}, {mcModeRecvOnly, "recvOnly"}, {mcModeSendRecv, "sendRecv"},
    {mcModeInactive, "inactive"}, {mcModeLoopback, "loopback"},
};
inline constexpr CodeName kStreamParmKinds[] = {{mcStreamLocal, "local"}, {mcStreamRemote, "remote"}, {mcStreamLocalControl, "localControl"}};
inline constexpr CodeName kStateParmKinds[] = {
    {mcStateProperty, "property"}, {mcStateServiceState, "serviceState"}, {mcStateBufferControl, "bufferControl"},
};
inline constexpr CodeName kServiceStates[] = {{mcServiceTest, "test"}, {mcServiceOutOfService, "outOfService"}, {mcServiceInService, "inService"}};
inline constexpr CodeName kBufferControls[] = {{mcBufferOff, "off"}, {mcBufferLockstep, "lockstep"}};
inline constexpr CodeName kMediaParmKinds[] = {
    {mcMediaStreamParm, "streamParm"}, {mcMediaStream, "stream"}, {mcMediaTerminationState, "terminationState"},
};
inline constexpr CodeName kModemTypes[] = {
    {mcModemV32bis, "V32bis"}, {mcModemV22bis, "V22bis"}, {mcModemV18, "V18"}, {mcModemV22, "V22"},
    {mcModemV32, "V32"},       {mcModemV34, "V34"},       {mcModemV90, "V90"}, {mcModemV91, "V91"},
    {mcModemSynchIsdn, "synchISDN"}, {mcModemExtension, "extension"},
};
inline constexpr CodeName kMuxTypes[] = {
    {mcMuxH221, "H221"}, {mcMuxH223, "H223"}, {mcMuxH226, "H226"}, {mcMuxV76, "V76"}, {mcMuxExtension, "extension"},
};
inline constexpr CodeName kStatisticValueKinds[] = {
    {mcStatNoValue, "none"}, {mcStatSigned, "signed"}, {mcStatUnsigned, "unsigned"}, {mcStatFloat, "float"},
};
inline constexpr CodeName kServiceChangeMethods[] = {
    {mcMethodFailover, "failover"}, {mcMethodForced, "forced"},           {mcMethodGraceful, "graceful"},
    {mcMethodRestart, "restart"},   {mcMethodDisconnected, "disconnected"}, {mcMethodHandoff, "handoff"},
    {mcMethodExtension, "extension"},
};
inline constexpr CodeName kServiceChangeParmKinds[] = {
    {mcScMethod, "method"},     {mcScReason, "reason"},       {mcScDelay, "delay"},
    {mcScAddress, "address"},   {mcScProfile, "profile"},     {mcScExtension, "extension"},
    {mcScTimestamp, "timestamp"}, {mcScMgcId, "mgcId"},       {mcScVersion, "version"},
};
// A result has its own set of constants, with no reason or delay among them. Names such as
// "method" and "version" are shared with the request table, but the codes behind them are separate
// constants, so the two tables are not interchangeable.
inline constexpr CodeName kServiceChangeResultParmKinds[] = {
    {mcScrAddress, "address"},     {mcScrMgcId, "mgcId"},   {mcScrProfile, "profile"}, {mcScrVersion, "version"},
    {mcScrTimestamp, "timestamp"}, {mcScrMethod, "method"}, {mcScrExtension, "extension"},
};
inline constexpr CodeName kAmmParameterKinds[] = {
    {mcAmmMedia, "media"},   {mcAmmModem, "modem"},       {mcAmmMux, "mux"},
    {mcAmmEvents, "events"}, {mcAmmSignals, "signals"},   {mcAmmDigitMap, "digitMap"},
    {mcAmmEventBuffer, "eventBuffer"}, {mcAmmAudit, "audit"},
};
inline constexpr CodeName kAuditReturnKinds[] = {
    {mcArMedia, "media"},         {mcArModem, "modem"},             {mcArMux, "mux"},
    {mcArEvents, "events"},       {mcArSignals, "signals"},         {mcArDigitMap, "digitMap"},
    {mcArObservedEvents, "observedEvents"}, {mcArEventBuffer, "eventBuffer"}, {mcArStatistics, "statistics"},
    {mcArPackages, "packages"},   {mcArError, "error"},             {mcArAuditItem, "auditItem"},
    {mcArSignalsText, "signalsText"}, {mcArEventsText, "eventsText"},
};
inline constexpr CodeName kDirections[] = {{mcTopologyBothway, "bothway"}, {mcTopologyIsolate, "isolate"}, {mcTopologyOneway, "oneway"}};
inline constexpr CodeName kContextPropertyKinds[] = {
    {mcCtxPropTopology, "topology"}, {mcCtxPropPriority, "priority"}, {mcCtxPropEmergency, "emergency"}, {mcCtxPropAttributes, "attributes"},
};
inline constexpr CodeName kContextAuditItems[] = {{mcCtxAuditTopology, "topology"}, {mcCtxAuditPriority, "priority"}, {mcCtxAuditEmergency, "emergency"}};
inline constexpr CodeName kCommandKinds[] = {
    {mcCommandAmm, "addMoveModify"}, {mcCommandSubtract, "subtract"}, {mcCommandAudit, "audit"},
    {mcCommandNotify, "notify"},     {mcCommandServiceChange, "serviceChange"},
};
inline constexpr CodeName kAmmKinds[] = {{mcAmmAdd, "add"}, {mcAmmMove, "move"}, {mcAmmModify, "modify"}};
// Has "subtract" where the request table has not: a request carries subtract as a command kind of
// its own, while the reply to it shares the add, move and modify form and needs ammKind to tell it
// apart.
inline constexpr CodeName kAmmReplyKinds[] = {{mcAmmAdd, "add"}, {mcAmmMove, "move"}, {mcAmmModify, "modify"}, {mcAmmSubtract, "subtract"}};
inline constexpr CodeName kAuditKinds[] = {{mcAuditValue, "value"}, {mcAuditCapability, "capability"}};
inline constexpr CodeName kCommandReplyKinds[] = {
    {mcCmdReplyServiceChange, "serviceChange"}, {mcCmdReplyAudit, "audit"},
    {mcCmdReplyAmm, "addMoveModifySubtract"},   {mcCmdReplyNotify, "notify"},
};
inline constexpr CodeName kServiceChangeResultKinds[] = {{mcScResultNone, "none"}, {mcScResultError, "error"}, {mcScResultParms, "parms"}};
inline constexpr CodeName kAuditResultKinds[] = {{mcAuditResultContext, "context"}, {mcAuditResultTermination, "termination"}};
inline constexpr CodeName kAuditContextResultKinds[] = {{mcAuditContextTermIds, "terminationIds"}, {mcAuditContextError, "error"}};
inline constexpr CodeName kReplyKinds[] = {{mcReplyError, "error"}, {mcReplyNormal, "normal"}};
inline constexpr CodeName kTransactionTypes[] = {
    {mcTransactionRequest, "request"}, {mcTransactionReply, "reply"},
    {mcTransactionPending, "pending"}, {mcTransactionResponseAck, "responseAck"},
};
inline constexpr CodeName kBodyKinds[] = {{mcBodyErrorDescriptor, "errorDescriptor"}, {mcBodyTransactions, "transactions"}};

// --- SDP -------------------------------------------------------------------

template <class V> void describe(V& v, mcTsdpConnection& r) {
    v.field("networkType", r.networkType, codes(kNetworkTypes));
    v.field("addressType", r.addressType, codes(kAddressTypes));
    // The address is a single coded number whatever addressType says; the form, and not the type
    // field, decides that it reads as "-", "$" or dotted.
    v.field("address", r.address, SdpAddress{});
}

template <class V> void describe(V& v, mcTsdpPayload& r) {
    // Codecs with modes take consecutive codes from a base, one for each mode: mcCodecBriskvox0 +
    // 3 reads "X-BRISKVOX mode-set=3". That family covers modes 0 to 6 and AMR covers 0 to 7, so
    // the codes up to base + 6 and base + 7 belong to them.
    v.field("codec", r.codec, codes(kCodecs));
    v.field("payloadType", r.payloadType);
    v.field("fmtpOption", r.fmtpOption, codes(kFmtpOptions));
    v.field("payloadFlags", r.payloadFlags);
}

template <class V> void describe(V& v, mcTsdpAttribute& r) {
    v.field("attrType", r.attrType, codes(kSdpAttributes));
    v.field("attrValue", r.attrValue);
}

template <class V> void describe(V& v, mcTsdpT38Attribute& r) {
    v.field("attrType", r.attrType, codes(kT38Attributes));
    v.field("attrValue", r.attrValue);
    // Visited for every attrType, as is reserved below. The record has no variants, so even an
    // attribute of type sqn shows both fields to the writer, the reader and the comparison.
    v.field("cdscKind", r.cdscKind, codes(kMediaTypes));
    v.field("reserved", r.reserved);
}

// The port or ATM circuit of the media line is chosen by the session's
// connection network type.
template <class V> void describeMedia(V& v, mcTsdpMedia& r, mcTsdpNetType networkType) {
    v.field("mediaType", r.mediaType, codes(kMediaTypes));
    v.field("protocol", r.protocol, codes(kProtocols));
    // Just one side is visited. With ATM the object has vpi, vci, cid and atmFlags and no port;
    // with any other network type, "none" and "choose" included, it has a port and no circuit
    // fields.
    if (networkType == mcSdpNetATM) {
        v.field("vpi", r.atm.vpi);
        v.field("vci", r.atm.vci);
        v.field("cid", r.atm.cid);
        v.field("atmFlags", r.atm.atmFlags);
    } else {
        v.field("port", r.port);
    }
    // The array goes to the visitor with its bound, next to the count. The count says how many
    // entries are in use and the bound how many fit, which a reader needs to know before it fills
    // the array.
    v.list("payloads", "payloadCount", r.payloadCount, r.payloads);
}

template <class V> void describe(V& v, mcTsdpSession& r) {
    v.field("presence", r.presence);
    v.field("sdpVersion", r.sdpVersion);
    v.object("connection", r.connection);
    // The media record cannot describe itself, because its shape depends on the network type held
    // by the connection beside it. The closure reads that type when the visitor runs it, so the
    // connection has to come first: a reader that has just stored ATM there goes on to expect vpi
    // and vci here. Moving this line above the connection would make it choose by a stale value.
    v.nested("media", [&] { describeMedia(v, r.media, r.connection.networkType); });
    v.field("anyRate", r.anyRate);
    v.list("attributes", "attributeCount", r.attributeCount, r.attributes);
    v.list("rtcpSuites", "rtcpSuiteCount", r.rtcpSuiteCount, r.rtcpSuites);
    v.list("rtpSuites", "rtpSuiteCount", r.rtpSuiteCount, r.rtpSuites);
    v.field("cryptoFlags", r.cryptoFlags);
    v.field("secretEncoding", r.secretEncoding);
    v.text("secret", r.secret);
    v.list("t38Attributes", "t38AttributeCount", r.t38AttributeCount, r.t38Attributes);
    v.field("imagePort", r.imagePort);
    v.list("imagePayloads", "imagePayloadCount", r.imagePayloadCount, r.imagePayloads);
    v.field("imageAnyRate", r.imageAnyRate);
    v.field("sessionId", r.sessionId);
    v.field("sessionVersion", r.sessionVersion);
}

template <class V> void describe(V& v, mcTsdpContent& r) {
    // The entry into the SDP part: each session is an element described by the overload above,
    // which goes on to its connection, media line, attributes and payloads.
    v.list("sessions", "sessionCount", r.sessionCount, r.sessions);
}

// --- Shared small records --------------------------------------------------

template <class V> void describe(V& v, mcTterminationId& r) {
    // The form is given the whole record, but at this point only the identifier is being visited;
    // wildcard follows on the next line. A visitor that fills the record in therefore still sees
    // the earlier contents of wildcard during this call.
    v.field("id", r.id, TerminationName{r});
    v.fixed("wildcard", r.wildcard);
}

template <class V> void describe(V& v, mcTerrorDescriptor& r) {
    v.field("errorCode", r.errorCode);
    v.text("errorText", r.errorText);
}

template <class V> void describe(V& v, mcTmId& r) {
    v.field("portPresent", r.portPresent);
    // Visited even when portPresent is 0. Presence flags in these records are ordinary fields and
    // do not hide what they refer to, so the value behind a cleared flag still reaches the writer
    // and the comparison, and should hold something defined.
    v.field("port", r.port);
    v.field("addressKind", r.addressKind, codes(kMidKinds));
    // The address is numeric for one kind only. Domain names, MTP addresses, device names and any
    // kind without a name all go through text, so unlike most of the switches below there is no
    // kind that leaves the address out.
    if (r.addressKind == mcMidIp4)
        v.field("ip4", r.ip4, Ip4Address{});
    else
        v.text("text", r.text);
}

template <class V> void describe(V& v, mcTparmValue& r) {
    v.field("relation", r.relation, codes(kRelations));
    v.field("valueType", r.valueType, codes(kValueTypes));
    // Selects by the valueType visited just above, never by relation. An integer value with a
    // count of 2 gives "values" and "count" whether its relation is "list" or "range"; what the
    // two numbers mean is left to relation. An unknown valueType gives the two leading fields and
    // no value.
    switch (r.valueType) {
    case mcValueIntegers: v.list("values", "count", r.integers.count, r.integers.values); break;
    case mcValueText: v.text("text", r.text); break;
    case mcValueOctets: v.octets("octets", r.octets); break;
    case mcValueLongString: v.longString("longString", r.longString); break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTpropertyParm& r) {
    v.field("packageId", r.packageId, PackageName{});
    // Builds the form from r.packageId after the line above has visited it, so a reader looks the
    // property up in the package it has just read. The event, signal and statistics records keep
    // the same order for the same reason.
    v.field("itemId", r.itemId, ItemName{r.packageId, mcItemProperty});
    v.object("value", r.value);
}

// --- Events, signals, digit maps -------------------------------------------

template <class V, int N> void describe(V& v, mcTeventsDescriptorOf<N>& r) {
    v.field("requestId", r.requestId);
    v.list("events", "count", r.count, r.events);
}

// The capacity N is part of the type and is deduced, so descriptors of different sizes share one
// description and the same keys. An event buffer differs from the events descriptor above in
// having no requestId.
template <class V, int N> void describe(V& v, mcTeventBufferDescriptorOf<N>& r) {
    v.list("events", "count", r.count, r.events);
}

template <class V> void describe(V& v, mcTsignalsItem& r) {
    v.field("signalsItemKind", r.signalsItemKind, codes(kSignalsItemKinds));
    // Both variants use the key "signal", so only signalsItemKind tells a signal list from a
    // single signal. The pointer's type differs between the branches, and that is how the visitor
    // learns which record it points to. With any other kind no pointer is visited.
    if (r.signalsItemKind == mcSignalsItemList)
        v.pointer("signal", r.signalList);
    else if (r.signalsItemKind == mcSignalsItemSignal)
        v.pointer("signal", r.signal);
}

template <class V, int N> void describe(V& v, mcTsignalsDescriptorOf<N>& r) {
    v.list("items", "count", r.count, r.items);
}

template <class V> void describe(V& v, mcTobservedEvent& r) {
    v.field("timestampDate", r.timestampDate);
    v.field("timestampTime", r.timestampTime);
    v.pointer("event", r.event);
}

template <class V> void describe(V& v, mcTobservedEventsDescriptor& r) {
    v.field("requestId", r.requestId);
    v.list("items", "count", r.count, r.items);
}

template <class V> void describe(V& v, mcTrequestedEvent& r) {
    v.field("packageId", r.packageId, PackageName{});
    v.field("eventId", r.eventId, ItemName{r.packageId, mcItemEvent});
    // Has to stand between the item and its parameters: the parameters name themselves through
    // ParmName, which relies on this call. An event's parameters can embed signals, whose requests
    // call owner() in turn, so the setting must last for this record only. When the walk comes
    // back to the event's next parameter, the event has to be the owner again.
    v.owner(r.packageId, r.eventId, mcItemEvent);
    v.list("parameters", "parameterCount", r.parameterCount, r.parameters);
}

template <class V> void describe(V& v, mcTeventParameter& r) {
    v.field("eventParmKind", r.eventParmKind, codes(kEventParmKinds));
    switch (r.eventParmKind) {
    // Signals and events are visited as separate objects here, since both belong to one variant.
    // The events object is visited whether or not hasEvents is set.
    case mcEvParmEmbedSignals:
        v.object("signals", r.embedSignals.signals);
        v.field("hasEvents", r.embedSignals.hasEvents);
        v.object("events", r.embedSignals.events);
        break;
    // Calling describe() directly, and not v.object(), puts the fields beside the kind: this
    // parameter reads as eventParmKind, requestId, events and count in one object. The variant's
    // keys must therefore differ from those already used by the enclosing record.
    case mcEvParmEmbedEvents: describe(v, r.embedEvents); break;
    case mcEvParmEmbedSignalsOnly: describe(v, r.embedSignalsOnly); break;
    case mcEvParmDigitMap: v.pointer("digitMap", r.digitMap); break;
    case mcEvParmStream: v.field("streamId", r.streamId); break;
    case mcEvParmOther:
        // The number is looked up among the parameters of the event last given to owner(), not in
        // any table here.
        v.field("parmId", r.other.parmId, ParmName{});
        v.object("value", r.other.value);
        break;
    // keepActive ends here as well: it has a name in the table but carries no value, so the kind
    // is all there is to visit. An unnamed kind is treated the same way.
    default: break;
    }
}

template <class V> void describe(V& v, mcTsignalList& r) {
    v.field("signalListId", r.signalListId);
    v.list("signals", "count", r.count, r.signals);
}

template <class V> void describe(V& v, mcTsignalRequest& r) {
    v.field("packageId", r.packageId, PackageName{});
    v.field("signalId", r.signalId, ItemName{r.packageId, mcItemSignal});
    // Names the kind as well as the two numbers, because events and signals of one package are
    // numbered by kind; without mcItemSignal the parameters could be looked up under an event with
    // the same number.
    v.owner(r.packageId, r.signalId, mcItemSignal);
    v.list("parameters", "parameterCount", r.parameterCount, r.parameters);
}

template <class V> void describe(V& v, mcTsigParameter& r) {
    v.field("sigParmKind", r.sigParmKind, codes(kSigParmKinds));
    switch (r.sigParmKind) {
    case mcSigParmStream: v.field("streamId", r.streamId); break;
    // The form leaves the choice of numbering to the visitor: a 0 reads "brief" when the
    // configuration is for the binary encoding.
    case mcSigParmType: v.field("signalType", r.signalType, SignalTypeName{}); break;
    case mcSigParmDuration: v.field("duration", r.duration); break;
    case mcSigParmOther:
        v.field("parmId", r.other.parmId, ParmName{});
        v.object("value", r.other.value);
        break;
    case mcSigParmNotifyCompletion:
        // The reasons are bare codes and not records, so the list takes a form that applies to
        // each entry; without it they would appear as numbers.
        v.list("reasons", "count", r.notifyCompletion.count, r.notifyCompletion.reasons, codes(kNotifyReasons));
        break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTdigitMapTimer& r) {
    v.field("timerKind", r.timerKind, codes(kTimerKinds));
    v.field("value", r.value);
}

template <class V> void describe(V& v, mcTdigitMapValue& r) {
    v.list("timers", "timerCount", r.timerCount, r.timers);
    v.text("digitString", r.digitString);
}

template <class V> void describe(V& v, mcTdigitMapDescriptor& r) {
    v.field("hasName", r.hasName);
    v.text("name", r.name);
    // Neither hasName nor hasValue gates what follows: name and value are visited in all cases, so
    // a map that is only named still shows a value object, with its timers and digitString.
    v.field("hasValue", r.hasValue);
    v.object("value", r.value);
}

// --- Descriptors -----------------------------------------------------------

template <class V> void describe(V& v, mcTauditDescriptor& r) {
    v.list("items", "count", r.count, r.items, codes(kAuditItems));
}

template <class V> void describe(V& v, mcTlocalControlParm& r) {
    v.field("localParmKind", r.localParmKind, codes(kLocalParmKinds));
    switch (r.localParmKind) {
    case mcLocalMode: v.field("mode", r.mode, codes(kStreamModes)); break;
    case mcLocalProperty: v.object("property", r.property); break;
    // Both reserve kinds share one field, and localParmKind alone says whether it applies to
    // values or to groups.
    case mcLocalReserveValue:
    case mcLocalReserveGroup: v.field("reserve", r.reserve); break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTstreamParm& r) {
    v.field("streamParmKind", r.streamParmKind, codes(kStreamParmKinds));
    // Local and remote descriptions share the same member and are told apart by the kind only. The
    // SDP content joins the enclosing object, so a local stream reads as streamParmKind, sessions
    // and sessionCount.
    if (r.streamParmKind == mcStreamLocal || r.streamParmKind == mcStreamRemote)
        describe(v, r.sdp);
    else if (r.streamParmKind == mcStreamLocalControl)
        v.list("items", "count", r.localControl.count, r.localControl.items);
}

template <class V> void describe(V& v, mcTterminationStateParm& r) {
    v.field("stateParmKind", r.stateParmKind, codes(kStateParmKinds));
    switch (r.stateParmKind) {
    case mcStateProperty: v.object("property", r.property); break;
    case mcStateServiceState: v.field("serviceState", r.serviceState, codes(kServiceStates)); break;
    case mcStateBufferControl: v.field("bufferControl", r.bufferControl, codes(kBufferControls)); break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTterminationStateDescriptor& r) {
    v.list("items", "count", r.count, r.items);
}

template <class V> void describe(V& v, mcTmediaParm& r) {
    v.field("mediaParmKind", r.mediaParmKind, codes(kMediaParmKinds));
    switch (r.mediaParmKind) {
    // A stream parameter given without a stream number. It is a pooled record reached by pointer
    // and may be null, whereas the stream variant below holds its number and its parameters in
    // place.
    case mcMediaStreamParm: v.pointer("streamParm", r.streamParm); break;
    case mcMediaStream:
        v.field("streamId", r.stream.streamId);
        v.list("streamParms", "streamParmCount", r.stream.streamParmCount, r.stream.streamParms);
        break;
    case mcMediaTerminationState: v.pointer("terminationState", r.terminationState); break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTmediaDescriptor& r) {
    v.list("items", "count", r.count, r.items);
}

template <class V> void describe(V& v, mcTmodemDescriptor& r) {
    v.list("modemTypes", "modemTypeCount", r.modemTypeCount, r.modemTypes, codes(kModemTypes));
    v.list("parameters", "parameterCount", r.parameterCount, r.parameters);
}

template <class V> void describe(V& v, mcTmuxDescriptor& r) {
    v.field("muxType", r.muxType, codes(kMuxTypes));
    v.list("terminationIds", "terminationIdCount", r.terminationIdCount, r.terminationIds);
}

template <class V> void describe(V& v, mcTstatisticsParm& r) {
    v.field("packageId", r.packageId, PackageName{});
    v.field("itemId", r.itemId, ItemName{r.packageId, mcItemStatistic});
    v.field("valueKind", r.valueKind, codes(kStatisticValueKinds));
    // All three cases use the key "value" but pass members of different types, so the C++ type
    // selects how the number is handled. A 5 in the JSON could be any of them, which is why
    // valueKind has to be read first. With "none" no value is visited.
    switch (r.valueKind) {
    case mcStatSigned: v.field("value", r.value.signedValue); break;
    case mcStatUnsigned: v.field("value", r.value.unsignedValue); break;
    case mcStatFloat: v.field("value", r.value.floatValue); break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTstatisticsDescriptor& r) {
    v.list("items", "count", r.count, r.items);
}

template <class V> void describe(V& v, mcTpackagesItem& r) {
    v.field("packageId", r.packageId, PackageName{});
    v.field("version", r.version);
}

template <class V> void describe(V& v, mcTpackagesDescriptor& r) {
    v.list("items", "count", r.count, r.items);
}

template <class V> void describe(V& v, mcTserviceChangeMethod& r) {
    v.field("method", r.method, codes(kServiceChangeMethods));
    // Visited for every method and not only for "extension", so it needs a terminated string even
    // when the method has a name of its own.
    v.text("methodExtension", r.methodExtension);
}

template <class V> void describe(V& v, mcTserviceChangeAddress& r) {
    v.field("portPresent", r.portPresent);
    v.field("port", r.port);
    v.field("ip4", r.ip4, Ip4Address{});
}

template <class V> void describe(V& v, mcTserviceChangeProfile& r) {
    v.text("name", r.name);
    v.field("version", r.version);
}

template <class V> void describe(V& v, mcTserviceChangeExtension& r) {
    v.text("extensionName", r.extensionName);
    v.object("value", r.value);
}

template <class V> void describe(V& v, mcTserviceChangeTimestamp& r) {
    v.field("timestampDate", r.timestampDate);
    v.field("timestampTime", r.timestampTime);
}

template <class V> void describe(V& v, mcTserviceChangeParm& r) {
    v.field("scParmKind", r.scParmKind, codes(kServiceChangeParmKinds));
    // Struct variants are flattened and plain ones visited in place. A method parameter reads as
    // scParmKind, method and methodExtension; a delay reads as scParmKind and delay. The mgcId
    // variant brings in the fields of mcTmId, portPresent through to the address.
    switch (r.scParmKind) {
    case mcScMethod: describe(v, r.method); break;
    case mcScReason: v.text("reason", r.reason); break;
    case mcScDelay: v.field("delay", r.delay); break;
    case mcScAddress: describe(v, r.address); break;
    case mcScProfile: describe(v, r.profile); break;
    case mcScExtension: describe(v, r.extension); break;
    case mcScTimestamp: describe(v, r.timestamp); break;
    case mcScMgcId: describe(v, r.mgcId); break;
    case mcScVersion: v.field("version", r.version); break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTserviceChangeResultParm& r) {
    v.field("scParmKind", r.scParmKind, codes(kServiceChangeResultParmKinds));
    // Tests the mcScr constants and not the mcSc ones used above. The variants themselves reuse
    // the same overloads, so an address or profile has the same shape in a request and in its
    // result.
    switch (r.scParmKind) {
    case mcScrAddress: describe(v, r.address); break;
    case mcScrMgcId: describe(v, r.mgcId); break;
    case mcScrProfile: describe(v, r.profile); break;
    case mcScrVersion: v.field("version", r.version); break;
    case mcScrTimestamp: describe(v, r.timestamp); break;
    case mcScrMethod: describe(v, r.method); break;
    case mcScrExtension: describe(v, r.extension); break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTammParameter& r) {
    v.field("parameterKind", r.parameterKind, codes(kAmmParameterKinds));
    switch (r.parameterKind) {
    // These direct calls are resolved by ordinary lookup among the overloads declared earlier in
    // the header. A variant's overload should stay above the record that flattens it; one placed
    // below would be found only if argument-dependent lookup happened to reach this namespace.
    case mcAmmMedia: describe(v, r.media); break;
    case mcAmmModem: describe(v, r.modem); break;
    case mcAmmMux: describe(v, r.mux); break;
    case mcAmmEvents: describe(v, r.events); break;
    case mcAmmSignals: describe(v, r.signals); break;
    case mcAmmDigitMap: v.pointer("digitMap", r.digitMap); break;
    case mcAmmEventBuffer: describe(v, r.eventBuffer); break;
    case mcAmmAudit: describe(v, r.audit); break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTauditReturnParameter& r) {
    v.field("parameterKind", r.parameterKind, codes(kAuditReturnKinds));
    switch (r.parameterKind) {
    case mcArMedia: describe(v, r.media); break;
    case mcArModem: describe(v, r.modem); break;
    case mcArMux: describe(v, r.mux); break;
    case mcArEvents: describe(v, r.events); break;
    case mcArSignals: describe(v, r.signals); break;
    case mcArDigitMap: v.pointer("digitMap", r.digitMap); break;
    case mcArObservedEvents: describe(v, r.observedEvents); break;
    case mcArEventBuffer: describe(v, r.eventBuffer); break;
    case mcArStatistics: describe(v, r.statistics); break;
    case mcArPackages: describe(v, r.packages); break;
    case mcArError: describe(v, r.errorDescriptor); break;
    case mcArAuditItem: v.field("auditItem", r.auditItem, codes(kAuditItems)); break;
    // Signals and events that are kept as raw text share one member, and parameterKind says which
    // of the two the text belongs to.
    case mcArSignalsText:
    case mcArEventsText: v.text("rawText", r.rawText); break;
    default: break;
    }
}

// --- Actions, commands, replies ---------------------------------------------

template <class V> void describe(V& v, mcTtopologyTriplet& r) {
    // Kept as nested objects because both ends are terminations with the same keys: flattened into
    // the triplet, the id and wildcard of "from" and "to" would collide.
    v.object("from", r.from);
    v.object("to", r.to);
    v.field("direction", r.direction, codes(kDirections));
}

template <class V> void describe(V& v, mcTcontextProperty& r) {
    v.field("propertyKind", r.propertyKind, codes(kContextPropertyKinds));
    // An emergency property has no case: its presence in the list is the whole information, so
    // only propertyKind is visited.
    switch (r.propertyKind) {
    case mcCtxPropTopology: v.list("triplets", "tripletCount", r.topology.tripletCount, r.topology.triplets); break;
    case mcCtxPropPriority: v.field("priority", r.priority); break;
    case mcCtxPropAttributes:
        v.list("attributes", "attributeCount", r.attributes.attributeCount, r.attributes.attributes);
        break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTcontextProperties& r) {
    v.list("properties", "propertyCount", r.propertyCount, r.properties);
}

template <class V> void describe(V& v, mcTcontextAudit& r) {
    v.list("items", "count", r.count, r.items, codes(kContextAuditItems));
}

template <class V> void describe(V& v, mcTcontextRequest& r) {
    // Pooled, so it may be null when the request sets no properties. The context audit below is
    // held in place and has a flag for its presence instead.
    v.pointer("properties", r.properties);
    v.field("hasContextAudit", r.hasContextAudit);
    v.object("contextAudit", r.contextAudit);
}

template <class V> void describe(V& v, mcTcommandRequest& r) {
    v.field("optional", r.optional);
    v.field("wildcardReturn", r.wildcardReturn);
    v.field("commandKind", r.commandKind, codes(kCommandKinds));
    // The two flags and the kind are common to all commands; the rest depends on the kind. Each
    // case starts with a terminationId, preceded only by ammKind or auditKind where the command
    // has variants of its own.
    switch (r.commandKind) {
    case mcCommandAmm:
        v.field("ammKind", r.amm.ammKind, codes(kAmmKinds));
        v.object("terminationId", r.amm.terminationId);
        v.list("parameters", "parameterCount", r.amm.parameterCount, r.amm.parameters);
        break;
    case mcCommandSubtract:
        v.object("terminationId", r.subtract.terminationId);
        v.field("hasAudit", r.subtract.hasAudit);
        v.object("audit", r.subtract.audit);
        break;
    case mcCommandAudit:
        v.field("auditKind", r.audit.auditKind, codes(kAuditKinds));
        v.object("terminationId", r.audit.terminationId);
        v.object("audit", r.audit.audit);
        break;
    case mcCommandNotify:
        v.object("terminationId", r.notify.terminationId);
        v.object("observedEvents", r.notify.observedEvents);
        v.field("hasError", r.notify.hasError);
        v.object("errorDescriptor", r.notify.errorDescriptor);
        break;
    case mcCommandServiceChange:
        v.object("terminationId", r.serviceChange.terminationId);
        // The parameter list has no describe() of its own, so its object is opened here. It keeps
        // "items" and "count" under "parms" and not directly in the command.
        v.nested("parms", [&] { v.list("items", "count", r.serviceChange.parms.count, r.serviceChange.parms.items); });
        break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTauditReturnList& r) {
    v.list("items", "count", r.count, r.items);
}

template <class V> void describe(V& v, mcTcommandReplys& r) {
    v.field("replyKind", r.replyKind, codes(kCommandReplyKinds));
    switch (r.replyKind) {
    case mcCmdReplyServiceChange:
        v.object("terminationId", r.serviceChange.terminationId);
        v.field("resultKind", r.serviceChange.resultKind, codes(kServiceChangeResultKinds));
        // An error adds errorCode and errorText beside resultKind, and parms adds items and count.
        // With "none" there is nothing after resultKind.
        if (r.serviceChange.resultKind == mcScResultError)
            describe(v, r.serviceChange.errorDescriptor);
        else if (r.serviceChange.resultKind == mcScResultParms)
            v.list("items", "count", r.serviceChange.resultParms.count, r.serviceChange.resultParms.items);
        break;
    case mcCmdReplyAudit:
        v.field("auditKind", r.audit.auditKind, codes(kAuditKinds));
        v.field("resultKind", r.audit.resultKind, codes(kAuditResultKinds));
        if (r.audit.resultKind == mcAuditResultContext) {
            // A reference is needed here and not a copy: a reader stores through it, and values
            // written to a copy would never reach the message.
            mcTauditContextResult& c = r.audit.contextResult;
            v.field("contextResultKind", c.contextResultKind, codes(kAuditContextResultKinds));
            if (c.contextResultKind == mcAuditContextTermIds)
                v.list("terminationIds", "terminationIdCount", c.termIds.terminationIdCount, c.termIds.terminationIds);
            else if (c.contextResultKind == mcAuditContextError)
                describe(v, c.errorDescriptor);
        } else if (r.audit.resultKind == mcAuditResultTermination) {
            // A termination result keeps its termination and its returned parameters as two
            // objects, the same shape that the add, move, modify and subtract reply uses below.
            v.object("terminationId", r.audit.terminationResult.terminationId);
            v.object("auditReturn", r.audit.terminationResult.auditReturn);
        }
        break;
    case mcCmdReplyAmm:
        // Uses the reply table, so the code for subtract gets its name; with the request table it
        // would read as a bare number.
        v.field("ammKind", r.amm.ammKind, codes(kAmmReplyKinds));
        v.object("terminationId", r.amm.terminationId);
        v.object("auditReturn", r.amm.auditReturn);
        break;
    case mcCmdReplyNotify:
        v.object("terminationId", r.notify.terminationId);
        v.field("hasError", r.notify.hasError);
        v.object("errorDescriptor", r.notify.errorDescriptor);
        break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTactionRequest& r) {
    v.field("contextId", r.contextId, ContextName{});
    v.field("hasContextRequest", r.hasContextRequest);
    v.object("contextRequest", r.contextRequest);
    v.field("hasCommands", r.hasCommands);
    // Visited whatever hasCommands says, so the flag and commandCount are two separate fields and
    // whoever fills in a request has to keep them consistent.
    v.list("commands", "commandCount", r.commandCount, r.commands);
}

template <class V> void describe(V& v, mcTactionReply& r) {
    v.field("contextId", r.contextId, ContextName{});
    v.field("replyKind", r.replyKind, codes(kReplyKinds));
    // A normal reply has properties and command replies; an error has errorCode and errorText in
    // the same object. Any other kind leaves just contextId and replyKind.
    if (r.replyKind == mcReplyNormal) {
        v.pointer("properties", r.normal.properties);
        v.field("hasCommandReplies", r.normal.hasCommandReplies);
        v.list("commandReplies", "commandReplyCount", r.normal.commandReplyCount, r.normal.commandReplies);
    } else if (r.replyKind == mcReplyError) {
        describe(v, r.errorDescriptor);
    }
}

// --- Transactions and the message ------------------------------------------

template <class V> void describe(V& v, mcTtransactionAck& r) {
    v.field("firstId", r.firstId);
    v.field("hasLast", r.hasLast);
    // Visited even when hasLast is 0 and the acknowledgement covers firstId alone, so it needs a
    // defined value in that case too.
    v.field("lastId", r.lastId);
}

template <class V> void describe(V& v, mcTtransaction& r) {
    v.field("transactionType", r.transactionType, codes(kTransactionTypes));
    // Requests, replies and pending notices each hold their own transactionId, which is visited
    // under the same key. A response acknowledgement has no such field: its identifiers are in the
    // acks list.
    switch (r.transactionType) {
    case mcTransactionRequest:
        v.field("transactionId", r.request.transactionId);
        v.list("actions", "actionCount", r.request.actionCount, r.request.actions);
        break;
    case mcTransactionReply:
        v.field("transactionId", r.reply.transactionId);
        v.field("immAckRequired", r.reply.immAckRequired);
        v.field("replyKind", r.reply.replyKind, codes(kReplyKinds));
        // The outcome of the transaction as a whole. It is separate from the replyKind of each
        // action inside it, so a normal transaction reply can still hold an action reply that is
        // an error.
        if (r.reply.replyKind == mcReplyNormal)
            v.list("actionReplies", "actionReplyCount", r.reply.replies.actionReplyCount, r.reply.replies.actionReplies);
        else if (r.reply.replyKind == mcReplyError)
            describe(v, r.reply.errorDescriptor);
        break;
    case mcTransactionPending: v.field("transactionId", r.pending.transactionId); break;
    case mcTransactionResponseAck: v.list("acks", "ackCount", r.responseAck.ackCount, r.responseAck.acks); break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTauthHeader& r) {
    // These three fields may fill their arrays completely and then have no terminating NUL, so
    // they are visited with chars(); text() would search past the end for one.
    v.chars("spi", r.spi);
    v.chars("sequenceNumber", r.sequenceNumber);
    v.chars("authData", r.authData);
    v.field("authDataLength", r.authDataLength);
}

template <class V> void describe(V& v, mcTMegacoMessage& r) {
    v.field("version", r.version);
    v.object("mId", r.mId);
    v.field("bodyKind", r.bodyKind, codes(kBodyKinds));
    // Only an error descriptor is singled out, and everything else is taken as transactions. A
    // bodyKind without a name therefore still has its transaction list visited, unlike the unknown
    // kinds that the switches above leave empty.
    if (r.bodyKind == mcBodyErrorDescriptor) {
        describe(v, r.errorDescriptor);
    } else {
        v.list("transactions", "transactionCount", r.transactionCount, r.transactions);
    }
    // Visited last and for both kinds of body. The message has no flag that says whether
    // authentication is present, so the auth object is part of every walk and its fields need
    // defined contents.
    v.object("auth", r.auth);
}

}  // namespace mcschema
