#pragma once

// The in-memory form of a Megaco message and every record below it.
//
// The top of a message (header and up to ten transactions) is held inline in
// mcTMegacoMessage; everything below a transaction lives in records taken from
// the record pools (model/record_pools.h) and linked by pointer. All records
// are plain data; array members beyond their count are undefined.

#include <cstddef>
#include <cstdint>

#include "model/sdp_record.h"

// ---------------------------------------------------------------------------
// Capacities
// ---------------------------------------------------------------------------

constexpr int mcMaxTransactions = 10;
constexpr int mcMaxActions = 150;
constexpr int mcMaxActionReplies = 150;
constexpr int mcMaxAcks = 20;
constexpr int mcMaxCommands = 10;
constexpr int mcMaxCommandReplies = 100;
constexpr int mcMaxContextProperties = 10;
constexpr int mcMaxContextAuditItems = 10;
constexpr int mcMaxTopologyTriplets = 6;
constexpr int mcMaxContextAttributes = 3;
constexpr int mcMaxAmmParameters = 8;
constexpr int mcMaxServiceChangeParms = 9;
constexpr int mcMaxServiceChangeResultParms = 4;
constexpr int mcMaxAuditReturns = 100;
constexpr int mcMaxAuditTerminationIds = 500;
constexpr int mcMaxAuditItems = 10;
constexpr int mcMaxMediaParms = 4;
constexpr int mcMaxStreamParms = 3;
constexpr int mcMaxLocalControlParms = 16;
constexpr int mcMaxTerminationStateParms = 12;
constexpr int mcMaxModemTypes = 10;
constexpr int mcMaxModemParameters = 4;
constexpr int mcMaxMuxTerminationIds = 10;
constexpr int mcMaxStatistics = 20;
constexpr int mcMaxPackages = 100;
constexpr int mcMaxEvents = 16;  // events or event buffer in a command or embedded event
constexpr int mcMaxAuditEvents = 50;  // the same inside an audit return parameter
constexpr int mcMaxSignals = 1;  // signals descriptor in a command or embedded event
constexpr int mcMaxAuditSignals = 50;  // the same inside an audit return parameter
constexpr int mcMaxObservedEvents = 10;
constexpr int mcMaxEventParameters = 5;
constexpr int mcMaxSignalListSignals = 30;
constexpr int mcMaxSignalParameters = 20;
constexpr int mcMaxNotifyReasons = 4;
constexpr int mcMaxDigitMapTimers = 3;
constexpr int mcDigitMapNameSize = 32;  // 30 name characters, a NUL, and one spare
constexpr int mcDigitStringSize = 153;  // 152 characters and a NUL
constexpr int mcMaxParmIntegers = 4;
constexpr int mcParmTextSize = 40;  // 39 characters and a NUL
constexpr int mcLongStringSize = 256;
constexpr int mcMidTextSize = 64;
constexpr int mcReasonSize = 80;  // including the NUL
constexpr int mcProfileNameSize = 64;
constexpr int mcExtensionNameSize = 12;  // "X-" or "X+", up to six more, a NUL

// Room for an error description, its enclosing double quotes and the NUL:
// at most 407 characters are stored. The same bound holds in every record
// that embeds an error descriptor; longer descriptions are refused.
constexpr int mcErrorTextSize = 408;

// ---------------------------------------------------------------------------
// Kind codes
// ---------------------------------------------------------------------------

// mcTmId::addressKind
enum : uint32_t { mcMidIp4 = 0, mcMidDomainName = 1, mcMidMtpAddress = 2, mcMidDeviceName = 3 };

// mcTMegacoMessage::bodyKind
enum : uint32_t { mcBodyErrorDescriptor = 0, mcBodyTransactions = 1 };

// mcTtransaction::transactionType
enum : uint32_t {
    mcTransactionRequest = 0,
    mcTransactionReply = 1,
    mcTransactionPending = 2,
    mcTransactionResponseAck = 3,
};

// replyKind of a transaction reply and of an action reply
enum : uint32_t { mcReplyError = 0, mcReplyNormal = 1 };

// Special termination identifiers and context identifiers
constexpr uint32_t mcTermIdAll = 0xFFFFFFFFu;  // "*" as read from text
constexpr uint32_t mcTermIdChoose = 0xFFFFFFFEu;  // "$" as read from text
constexpr uint32_t mcTermIdAllNorm = 0x0FFFFFFFu;  // "*" normalised
constexpr uint32_t mcTermIdChooseNorm = 0x0FFFFFFEu;  // "$" normalised
constexpr uint32_t mcTermIdRoot = 0x40000000u;  // "ROOT"
constexpr uint32_t mcTermIdRejected = 0x0F0F0F0Fu;  // low 28 bits of a rejected name
constexpr uint32_t mcContextChoose = 0x0FFFFFFEu;
constexpr uint32_t mcContextAll = 0x0FFFFFFFu;
constexpr uint32_t mcContextNull = 0;
constexpr uint32_t mcRequestIdAll = 0x0FFFFFFFu;  // "*" as a request identifier

// Dictionary numbers
constexpr uint16_t mcDictWildcard = 0xFFFF;  // "*" as package or item
constexpr uint16_t mcDictUnknown = 0;  // a name the dictionary does not know

// mcTcontextProperty::propertyKind
enum : uint32_t {
    mcCtxPropTopology = 0,
    mcCtxPropPriority = 1,
    mcCtxPropEmergency = 2,
    mcCtxPropAttributes = 3,
};

// Context audit items
enum : uint32_t { mcCtxAuditTopology = 0, mcCtxAuditPriority = 1, mcCtxAuditEmergency = 2 };

// mcTtopologyTriplet::direction
enum : uint32_t { mcTopologyBothway = 0, mcTopologyIsolate = 1, mcTopologyOneway = 2 };

// mcTcommandRequest::commandKind
enum : uint32_t {
    mcCommandAmm = 0,
    mcCommandSubtract = 1,
    mcCommandAudit = 2,
    mcCommandNotify = 3,
    mcCommandServiceChange = 4,
};

// ammKind of requests (0 to 2) and replies (0 to 3)
enum : uint32_t { mcAmmAdd = 0, mcAmmMove = 1, mcAmmModify = 2, mcAmmSubtract = 3 };

// auditKind
enum : uint32_t { mcAuditValue = 0, mcAuditCapability = 1 };

// mcTcommandReplys::replyKind
enum : uint32_t {
    mcCmdReplyServiceChange = 0,
    mcCmdReplyAudit = 1,
    mcCmdReplyAmm = 2,
    mcCmdReplyNotify = 3,
};

// mcTauditReply::resultKind and contextResultKind
enum : uint32_t { mcAuditResultContext = 0, mcAuditResultTermination = 1 };
enum : uint32_t { mcAuditContextTermIds = 0, mcAuditContextError = 1 };

// mcTserviceChangeReply::resultKind
enum : uint32_t { mcScResultNone = 0, mcScResultError = 1, mcScResultParms = 2 };

// mcTammParameter::parameterKind
enum : uint32_t {
    mcAmmMedia = 0,
    mcAmmModem = 1,
    mcAmmMux = 2,
    mcAmmEvents = 3,
    mcAmmSignals = 4,
    mcAmmDigitMap = 5,
    mcAmmEventBuffer = 6,
    mcAmmAudit = 7,
};

// mcTauditReturnParameter::parameterKind
enum : uint32_t {
    mcArMedia = 0,
    mcArModem = 1,
    mcArMux = 2,
    mcArEvents = 3,
    mcArSignals = 4,
    mcArDigitMap = 5,
    mcArObservedEvents = 6,
    mcArEventBuffer = 7,
    mcArStatistics = 8,
    mcArPackages = 9,
    mcArError = 10,
    mcArAuditItem = 11,
    mcArSignalsText = 12,
    mcArEventsText = 13,
};

// Audit-item codes
enum : uint32_t {
    mcAuditItemMux = 0,
    mcAuditItemModem = 1,
    mcAuditItemMedia = 2,
    mcAuditItemSignals = 3,
    mcAuditItemEventBuffer = 4,
    mcAuditItemDigitMap = 5,
    mcAuditItemStatistics = 6,
    mcAuditItemEvents = 7,
    mcAuditItemObservedEvents = 8,
    mcAuditItemPackages = 9,
};

// mcTmediaParm::mediaParmKind
enum : uint32_t { mcMediaStreamParm = 0, mcMediaStream = 1, mcMediaTerminationState = 2 };

// mcTstreamParm::streamParmKind
enum : uint32_t { mcStreamLocal = 0, mcStreamRemote = 1, mcStreamLocalControl = 2 };

// mcTlocalControlParm::localParmKind
enum : uint32_t {
    mcLocalMode = 0,
    mcLocalProperty = 1,
    mcLocalReserveValue = 2,
    mcLocalReserveGroup = 3,
};

// Stream-mode codes (bit values)
enum : uint32_t {
    mcModeSendOnly = 1,
    mcModeRecvOnly = 2,
    mcModeSendRecv = 4,
    mcModeInactive = 32,
    mcModeLoopback = 64,
};

// mcTterminationStateParm::stateParmKind, serviceState, bufferControl
enum : uint32_t { mcStateProperty = 0, mcStateServiceState = 1, mcStateBufferControl = 2 };
enum : uint32_t { mcServiceTest = 0, mcServiceOutOfService = 1, mcServiceInService = 2 };
enum : uint32_t { mcBufferOff = 0, mcBufferLockstep = 1 };

// Modem types
enum : uint16_t {
    mcModemV32bis = 1,
    mcModemV22bis = 2,
    mcModemV18 = 3,
    mcModemV22 = 4,
    mcModemV32 = 5,
    mcModemV34 = 6,
    mcModemV90 = 7,
    mcModemV91 = 8,
    mcModemSynchIsdn = 9,  // "SN", synchronous ISDN: a code of this library's choosing
    mcModemExtension = 100,
};

// Mux types
enum : uint32_t {
    mcMuxH221 = 1,
    mcMuxH223 = 2,
    mcMuxH226 = 3,
    mcMuxV76 = 4,
    mcMuxExtension = 100,
};

// mcTstatisticsParm::valueKind
enum : uint32_t { mcStatNoValue = 0, mcStatSigned = 1, mcStatUnsigned = 2, mcStatFloat = 3 };

// scParmKind of service-change request parameters
enum : uint32_t {
    mcScMethod = 0,
    mcScReason = 1,
    mcScDelay = 2,
    mcScAddress = 3,
    mcScProfile = 4,
    mcScExtension = 5,
    mcScTimestamp = 6,
    mcScMgcId = 7,
    mcScVersion = 8,
};

// scParmKind of service-change result parameters
enum : uint32_t {
    mcScrAddress = 0,
    mcScrMgcId = 1,
    mcScrProfile = 2,
    mcScrVersion = 3,
    mcScrTimestamp = 4,
    mcScrMethod = 5,
    mcScrExtension = 6,
};

// Service-change methods
enum : uint32_t {
    mcMethodFailover = 0,
    mcMethodForced = 1,
    mcMethodGraceful = 2,
    mcMethodRestart = 3,
    mcMethodDisconnected = 4,
    mcMethodHandoff = 5,
    mcMethodExtension = 6,
};

// mcTeventParameter::eventParmKind
enum : uint32_t {
    mcEvParmEmbedSignals = 0,  // embedded signals, with or without events
    mcEvParmEmbedEvents = 1,  // embedded events only
    mcEvParmEmbedSignalsOnly = 2,  // embedded signals inside an embedded event
    mcEvParmKeepActive = 3,
    mcEvParmDigitMap = 4,
    mcEvParmStream = 5,
    mcEvParmOther = 6,
};

// mcTsignalsItem::signalsItemKind
enum : uint32_t { mcSignalsItemList = 0, mcSignalsItemSignal = 1 };

// mcTsigParameter::sigParmKind
enum : uint32_t {
    mcSigParmStream = 0,
    mcSigParmType = 1,
    mcSigParmDuration = 2,
    mcSigParmOther = 3,
    mcSigParmNotifyCompletion = 4,
    mcSigParmKeepActive = 5,
};

// Signal types as the text codec numbers them
enum : uint16_t { mcSignalTimeout = 0, mcSignalOnOff = 1, mcSignalBrief = 2 };

// Notify-completion reasons
enum : uint32_t {
    mcNotifyTimeout = 0,
    mcNotifyInterruptedByEvent = 1,
    mcNotifyInterruptedByNewSignals = 2,
    mcNotifyOtherReason = 3,
};

// mcTdigitMapTimer::timerKind
enum : uint32_t { mcTimerStart = 0, mcTimerShort = 1, mcTimerLong = 2 };

// mcTparmValue::relation
enum : uint32_t {
    mcRelEqual = 0,  // a single value, or alternatives in braces
    mcRelList = 1,  // list in square brackets
    mcRelRange = 2,  // range in square brackets
    mcRelGreater = 3,
    mcRelLess = 4,
    mcRelNotEqual = 5,
};

// mcTparmValue::valueType
enum : uint32_t {
    mcValueIntegers = 1,
    mcValueText = 2,
    mcValueOctets = 3,
    mcValueLongString = 4,
};

// ---------------------------------------------------------------------------
// Small inline records shared by many places
// ---------------------------------------------------------------------------

struct mcTterminationId {
    uint32_t id;  // top four bits: termination type; the rest: packed name fields
    uint8_t wildcard[4];  // per-byte wildcard information from the name translation
};
static_assert(sizeof(mcTterminationId) == 8, "a termination identifier is two 32-bit words");

struct mcTerrorDescriptor {
    uint32_t errorCode;
    char errorText[mcErrorTextSize];  // NUL-terminated; keeps the double quotes from text
};

struct mcTmId {
    uint32_t portPresent;
    uint16_t port;
    uint32_t addressKind;  // mcMidIp4 .. mcMidDeviceName
    union {
        uint32_t ip4;  // a.b.c.d as a*2^24 + b*2^16 + c*2^8 + d
        char text[mcMidTextSize];  // NUL-terminated name, MTP digits or device name
    };
};

struct mcTparmValueLongString {
    char text[mcLongStringSize];  // quoted text with its quotes, NUL-terminated
};

struct mcTparmIntegers {
    uint32_t count;
    int32_t values[mcMaxParmIntegers];
};

struct mcTparmValue {
    uint32_t relation;  // mcRelEqual .. mcRelNotEqual
    uint32_t valueType;  // mcValueIntegers .. mcValueLongString
    union {
        mcTparmIntegers integers;
        char text[mcParmTextSize];
        uint8_t octets[mcParmTextSize];
        mcTparmValueLongString* longString;
    };
};
static_assert(sizeof(mcTparmValue) == 48, "two words and 40 shared bytes");

struct mcTpropertyParm {
    uint16_t packageId;
    uint16_t itemId;
    mcTparmValue value;
};

// ---------------------------------------------------------------------------
// Events, signals and digit maps
// ---------------------------------------------------------------------------

struct mcTrequestedEvent;
struct mcTsignalList;
struct mcTsignalRequest;
struct mcTdigitMapDescriptor;

// Events descriptor; N is 16 in commands and embedded events, 50 inside an
// audit return parameter.
template <int N>
struct mcTeventsDescriptorOf {
    uint32_t requestId;  // mcRequestIdAll for "*"
    uint32_t count;
    mcTrequestedEvent* events[N];
};
using mcTeventsDescriptor = mcTeventsDescriptorOf<mcMaxEvents>;
using mcTauditEventsDescriptor = mcTeventsDescriptorOf<mcMaxAuditEvents>;

template <int N>
struct mcTeventBufferDescriptorOf {
    uint32_t count;
    mcTrequestedEvent* events[N];
};
using mcTeventBufferDescriptor = mcTeventBufferDescriptorOf<mcMaxEvents>;
using mcTauditEventBufferDescriptor = mcTeventBufferDescriptorOf<mcMaxAuditEvents>;

struct mcTsignalsItem {
    uint32_t signalsItemKind;  // mcSignalsItemList or mcSignalsItemSignal
    union {
        mcTsignalList* signalList;
        mcTsignalRequest* signal;
    };
};

// Signals descriptor; N is 1 in commands and embedded events, 50 inside an
// audit return parameter.
template <int N>
struct mcTsignalsDescriptorOf {
    uint32_t count;
    mcTsignalsItem items[N];
};
using mcTsignalsDescriptor = mcTsignalsDescriptorOf<mcMaxSignals>;
using mcTauditSignalsDescriptor = mcTsignalsDescriptorOf<mcMaxAuditSignals>;

struct mcTobservedEvent {
    uint32_t timestampDate;  // 0 when the event had no timestamp
    uint32_t timestampTime;
    mcTrequestedEvent* event;
};

struct mcTobservedEventsDescriptor {
    uint32_t requestId;
    uint32_t count;
    mcTobservedEvent items[mcMaxObservedEvents];
};

struct mcTeventParameter;

struct mcTrequestedEvent {  // pool 10
    uint16_t packageId;
    uint16_t eventId;
    uint16_t parameterCount;
    mcTeventParameter* parameters[mcMaxEventParameters];
};

struct mcTembeddedSignals {  // embedded signals, with or without embedded events
    mcTsignalsDescriptor signals;
    uint32_t hasEvents;
    mcTeventsDescriptor events;
};

struct mcTeventOtherParm {
    uint16_t parmId;  // the parameter's number in the event's dictionary entry
    mcTparmValue value;
};

struct mcTeventParameter {  // pool 13
    uint32_t eventParmKind;  // mcEvParmEmbedSignals .. mcEvParmOther
    union {
        mcTembeddedSignals embedSignals;  // kind 0
        mcTeventsDescriptor embedEvents;  // kind 1
        mcTsignalsDescriptor embedSignalsOnly;  // kind 2
        mcTdigitMapDescriptor* digitMap;  // kind 4
        uint16_t streamId;  // kind 5
        mcTeventOtherParm other;  // kind 6
    };
};

struct mcTsignalList {  // pool 11
    uint16_t signalListId;
    uint32_t count;
    mcTsignalRequest* signals[mcMaxSignalListSignals];
};

struct mcTsigParameter;

struct mcTsignalRequest {  // pool 12
    uint16_t packageId;
    uint16_t signalId;
    uint32_t parameterCount;
    mcTsigParameter* parameters[mcMaxSignalParameters];
};

struct mcTsigOtherParm {
    uint16_t parmId;
    mcTparmValue value;
};

struct mcTnotifyCompletion {
    uint32_t count;
    uint32_t reasons[mcMaxNotifyReasons];
};

struct mcTsigParameter {  // pool 14
    uint32_t sigParmKind;  // mcSigParmStream .. mcSigParmKeepActive
    union {
        uint16_t streamId;  // kind 0
        uint16_t signalType;  // kind 1
        uint16_t duration;  // kind 2
        mcTsigOtherParm other;  // kind 3
        mcTnotifyCompletion notifyCompletion;  // kind 4
    };
};

struct mcTdigitMapTimer {
    uint32_t timerKind;  // mcTimerStart, mcTimerShort, mcTimerLong
    uint32_t value;  // 0 to 99
};

struct mcTdigitMapValue {
    uint32_t timerCount;
    mcTdigitMapTimer timers[mcMaxDigitMapTimers];
    char digitString[mcDigitStringSize];  // the digit map text as written
};

struct mcTdigitMapDescriptor {  // pool 9
    uint32_t hasName;
    char name[mcDigitMapNameSize];
    uint32_t hasValue;
    mcTdigitMapValue value;
};

// ---------------------------------------------------------------------------
// Descriptors
// ---------------------------------------------------------------------------

struct mcTauditDescriptor {
    uint32_t count;
    uint32_t items[mcMaxAuditItems];  // audit-item codes in text order
};

struct mcTlocalControlParm {
    uint32_t localParmKind;  // mcLocalMode .. mcLocalReserveGroup
    union {
        uint32_t mode;  // stream-mode code
        mcTpropertyParm property;
        uint32_t reserve;  // 1 on, 0 off
    };
};

struct mcTlocalControlDescriptor {
    uint32_t count;
    mcTlocalControlParm items[mcMaxLocalControlParms];
};

struct mcTstreamParm {  // pool 0
    uint32_t streamParmKind;  // mcStreamLocal, mcStreamRemote, mcStreamLocalControl
    union {
        mcTsdpContent sdp;  // Local and Remote
        mcTlocalControlDescriptor localControl;
    };
};

struct mcTterminationStateParm {
    uint32_t stateParmKind;  // mcStateProperty .. mcStateBufferControl
    union {
        mcTpropertyParm property;
        uint32_t serviceState;
        uint32_t bufferControl;
    };
};

struct mcTterminationStateDescriptor {  // pool 8
    uint32_t count;
    mcTterminationStateParm items[mcMaxTerminationStateParms];
};

struct mcTstreamDescriptor {
    uint16_t streamId;
    uint32_t streamParmCount;
    mcTstreamParm* streamParms[mcMaxStreamParms];
};

struct mcTmediaParm {
    uint32_t mediaParmKind;  // mcMediaStreamParm, mcMediaStream, mcMediaTerminationState
    union {
        mcTstreamParm* streamParm;  // kind 0
        mcTstreamDescriptor stream;  // kind 1
        mcTterminationStateDescriptor* terminationState;  // kind 2
    };
};

struct mcTmediaDescriptor {
    uint32_t count;
    mcTmediaParm items[mcMaxMediaParms];
};

struct mcTmodemDescriptor {
    uint32_t modemTypeCount;
    uint16_t modemTypes[mcMaxModemTypes];
    uint32_t parameterCount;
    mcTpropertyParm parameters[mcMaxModemParameters];
};

struct mcTmuxDescriptor {
    uint32_t muxType;
    uint32_t terminationIdCount;
    mcTterminationId terminationIds[mcMaxMuxTerminationIds];
};

union mcTstatisticsValue {
    int32_t signedValue;
    uint32_t unsignedValue;
    float floatValue;
};

struct mcTstatisticsParm {
    uint16_t packageId;
    uint16_t itemId;
    uint32_t valueKind;  // mcStatNoValue .. mcStatFloat
    mcTstatisticsValue value;
};

struct mcTstatisticsDescriptor {
    uint32_t count;
    mcTstatisticsParm items[mcMaxStatistics];
};

struct mcTpackagesItem {
    uint16_t packageId;
    uint16_t version;
};

struct mcTpackagesDescriptor {
    uint32_t count;
    mcTpackagesItem items[mcMaxPackages];
};

// Variant contents shared by service-change parameters and result parameters.
struct mcTserviceChangeMethod {
    uint32_t method;  // mcMethodFailover .. mcMethodExtension
    char methodExtension[mcExtensionNameSize];  // for mcMethodExtension
};

struct mcTserviceChangeAddress {
    uint32_t portPresent;
    uint16_t port;
    uint32_t ip4;  // 0 when only a port or a non-IPv4 identity was given
};

struct mcTserviceChangeProfile {
    char name[mcProfileNameSize];
    int8_t version;
};

struct mcTserviceChangeExtension {
    char extensionName[mcExtensionNameSize];
    mcTparmValue value;
};

struct mcTserviceChangeTimestamp {
    uint32_t timestampDate;  // the 8 date digits as a number
    uint32_t timestampTime;  // the 8 time digits
};

struct mcTserviceChangeParm {
    uint32_t scParmKind;  // mcScMethod .. mcScVersion
    union {
        mcTserviceChangeMethod method;
        char reason[mcReasonSize];  // a quoted reason keeps its quotes
        uint32_t delay;
        mcTserviceChangeAddress address;
        mcTserviceChangeProfile profile;
        mcTserviceChangeExtension extension;
        mcTserviceChangeTimestamp timestamp;
        mcTmId mgcId;
        int8_t version;
    };
};

struct mcTserviceChangeResultParm {
    uint32_t scParmKind;  // mcScrAddress .. mcScrExtension
    union {
        mcTserviceChangeAddress address;
        mcTmId mgcId;
        mcTserviceChangeProfile profile;
        int8_t version;
        mcTserviceChangeTimestamp timestamp;
        mcTserviceChangeMethod method;
        mcTserviceChangeExtension extension;
    };
};

struct mcTserviceChangeParms {
    uint32_t count;
    mcTserviceChangeParm items[mcMaxServiceChangeParms];
};

struct mcTserviceChangeResultParms {
    uint32_t count;
    mcTserviceChangeResultParm items[mcMaxServiceChangeResultParms];
};

struct mcTammParameter {  // pool 7
    uint32_t parameterKind;  // mcAmmMedia .. mcAmmAudit
    union {
        mcTmediaDescriptor media;
        mcTmodemDescriptor modem;
        mcTmuxDescriptor mux;
        mcTeventsDescriptor events;
        mcTsignalsDescriptor signals;
        mcTdigitMapDescriptor* digitMap;
        mcTeventBufferDescriptor eventBuffer;
        mcTauditDescriptor audit;
    };
};

// Room of the raw text kinds (12, 13) of an audit return parameter. The text
// writer copies it as a NUL-terminated text; the binary encoder reads a 16-bit
// octet count followed by four-octet package-and-item names.
constexpr int mcRawTextSize = 256;

struct mcTauditReturnParameter {  // pool 1
    uint32_t parameterKind;  // mcArMedia .. mcArEventsText
    union {
        mcTmediaDescriptor media;
        mcTmodemDescriptor modem;
        mcTmuxDescriptor mux;
        mcTauditEventsDescriptor events;
        mcTauditSignalsDescriptor signals;
        mcTdigitMapDescriptor* digitMap;
        mcTobservedEventsDescriptor observedEvents;
        mcTauditEventBufferDescriptor eventBuffer;
        mcTstatisticsDescriptor statistics;
        mcTpackagesDescriptor packages;
        mcTerrorDescriptor errorDescriptor;
        uint32_t auditItem;
        char rawText[mcRawTextSize];
    };
};

// ---------------------------------------------------------------------------
// Actions, commands and replies
// ---------------------------------------------------------------------------

struct mcTtopologyTriplet {  // pool 15
    mcTterminationId from;
    mcTterminationId to;
    uint32_t direction;  // mcTopologyBothway .. mcTopologyOneway
};

struct mcTtopologyProperty {
    uint32_t tripletCount;
    mcTtopologyTriplet* triplets[mcMaxTopologyTriplets];
};

struct mcTcontextAttributes {
    uint32_t attributeCount;
    mcTpropertyParm attributes[mcMaxContextAttributes];
};

struct mcTcontextProperty {
    uint32_t propertyKind;  // mcCtxPropTopology .. mcCtxPropAttributes
    union {
        mcTtopologyProperty topology;
        uint16_t priority;
        mcTcontextAttributes attributes;
    };
};

struct mcTcontextProperties {  // pool 4
    uint32_t propertyCount;
    mcTcontextProperty properties[mcMaxContextProperties];
};

struct mcTcontextAudit {
    uint32_t count;
    uint32_t items[mcMaxContextAuditItems];  // mcCtxAuditTopology .. mcCtxAuditEmergency
};

struct mcTcontextRequest {
    mcTcontextProperties* properties;  // null when the request has none
    uint32_t hasContextAudit;
    mcTcontextAudit contextAudit;
};

struct mcTammRequest {
    uint32_t ammKind;  // mcAmmAdd, mcAmmMove, mcAmmModify
    mcTterminationId terminationId;
    uint32_t parameterCount;
    mcTammParameter* parameters[mcMaxAmmParameters];
};

struct mcTsubtractRequest {
    mcTterminationId terminationId;
    uint32_t hasAudit;
    mcTauditDescriptor audit;
};

struct mcTauditRequest {
    uint32_t auditKind;  // mcAuditValue or mcAuditCapability
    mcTterminationId terminationId;
    mcTauditDescriptor audit;  // count 0 when the command had no braces
};

struct mcTnotifyRequest {
    mcTterminationId terminationId;
    mcTobservedEventsDescriptor observedEvents;
    uint32_t hasError;
    mcTerrorDescriptor errorDescriptor;
};

struct mcTserviceChangeRequest {
    mcTterminationId terminationId;
    mcTserviceChangeParms parms;
};

struct mcTcommandRequest {  // pool 2
    uint32_t optional;  // "O-"
    uint32_t wildcardReturn;  // "W-"
    uint32_t commandKind;  // mcCommandAmm .. mcCommandServiceChange
    union {
        mcTammRequest amm;
        mcTsubtractRequest subtract;
        mcTauditRequest audit;
        mcTnotifyRequest notify;
        mcTserviceChangeRequest serviceChange;
    };
};

struct mcTauditReturnList {
    uint32_t count;
    mcTauditReturnParameter* items[mcMaxAuditReturns];
};

struct mcTammReply {
    uint32_t ammKind;  // mcAmmAdd .. mcAmmSubtract
    mcTterminationId terminationId;
    mcTauditReturnList auditReturn;
};

struct mcTauditTerminationIds {
    uint32_t terminationIdCount;
    mcTterminationId terminationIds[mcMaxAuditTerminationIds];
};

struct mcTauditContextResult {
    uint32_t contextResultKind;  // mcAuditContextTermIds or mcAuditContextError
    union {
        mcTauditTerminationIds termIds;
        mcTerrorDescriptor errorDescriptor;
    };
};

struct mcTauditTerminationResult {
    mcTterminationId terminationId;
    mcTauditReturnList auditReturn;
};

struct mcTauditReply {
    uint32_t auditKind;  // mcAuditValue or mcAuditCapability
    uint32_t resultKind;  // mcAuditResultContext or mcAuditResultTermination
    union {
        mcTauditContextResult contextResult;
        mcTauditTerminationResult terminationResult;
    };
};

struct mcTserviceChangeReply {
    mcTterminationId terminationId;
    uint32_t resultKind;  // mcScResultNone .. mcScResultParms
    union {
        mcTerrorDescriptor errorDescriptor;
        mcTserviceChangeResultParms resultParms;
    };
};

struct mcTnotifyReply {
    mcTterminationId terminationId;
    uint32_t hasError;
    mcTerrorDescriptor errorDescriptor;
};

struct mcTcommandReplys {  // pool 3
    uint32_t replyKind;  // mcCmdReplyServiceChange .. mcCmdReplyNotify
    union {
        mcTserviceChangeReply serviceChange;
        mcTauditReply audit;
        mcTammReply amm;
        mcTnotifyReply notify;
    };
};

struct mcTactionRequest {  // pool 5
    uint32_t contextId;
    uint32_t hasContextRequest;
    mcTcontextRequest contextRequest;
    uint32_t hasCommands;
    uint32_t commandCount;
    mcTcommandRequest* commands[mcMaxCommands];
};

struct mcTactionReplyBody {
    mcTcontextProperties* properties;  // null when absent
    uint32_t hasCommandReplies;
    uint32_t commandReplyCount;
    mcTcommandReplys* commandReplies[mcMaxCommandReplies];
};

struct mcTactionReply {  // pool 6
    uint32_t contextId;
    uint32_t replyKind;  // mcReplyNormal or mcReplyError
    union {
        mcTactionReplyBody normal;
        mcTerrorDescriptor errorDescriptor;
    };
};

// ---------------------------------------------------------------------------
// Transactions and the message
// ---------------------------------------------------------------------------

struct mcTtransactionAck {
    uint32_t firstId;
    uint32_t hasLast;  // 1 when the entry is a range
    uint32_t lastId;
};

struct mcTtransactionRequest {
    uint32_t transactionId;
    uint32_t actionCount;
    mcTactionRequest* actions[mcMaxActions];
};

struct mcTtransactionReplyActions {
    uint32_t actionReplyCount;
    mcTactionReply* actionReplies[mcMaxActionReplies];
};

struct mcTtransactionReply {
    uint32_t transactionId;
    uint32_t immAckRequired;
    uint32_t replyKind;  // mcReplyNormal: action replies; mcReplyError: error descriptor
    union {
        mcTtransactionReplyActions replies;
        mcTerrorDescriptor errorDescriptor;
    };
};

struct mcTtransactionPending {
    uint32_t transactionId;
};

struct mcTtransactionResponseAck {
    uint32_t ackCount;
    mcTtransactionAck acks[mcMaxAcks];
};

struct mcTtransaction {
    uint32_t transactionType;  // mcTransactionRequest .. mcTransactionResponseAck
    union {
        mcTtransactionRequest request;
        mcTtransactionReply reply;
        mcTtransactionPending pending;
        mcTtransactionResponseAck responseAck;
    };
};

struct mcTauthHeader {
    char spi[8];  // hex digits as text, no terminator
    char sequenceNumber[8];
    char authData[64];  // NUL-terminated when shorter than 64
    int32_t authDataLength;  // 24 to 64 digits
};

struct mcTMegacoMessage {
    int8_t version;
    mcTmId mId;
    uint32_t bodyKind;  // mcBodyTransactions or mcBodyErrorDescriptor
    uint32_t transactionCount;
    union {
        mcTtransaction transactions[mcMaxTransactions];
        mcTerrorDescriptor errorDescriptor;  // meaningful when bodyKind is 0
    };
    mcTauthHeader auth;  // absent when its first byte is 0
};

static_assert(offsetof(mcTMegacoMessage, errorDescriptor) ==
                  offsetof(mcTMegacoMessage, transactions),
              "the message-level error descriptor shares the transactions' storage");
static_assert(sizeof(mcTerrorDescriptor::errorText) == mcErrorTextSize);
static_assert(sizeof(mcTactionReply::errorDescriptor.errorText) == mcErrorTextSize);
static_assert(sizeof(mcTtransactionReply::errorDescriptor.errorText) == mcErrorTextSize);
