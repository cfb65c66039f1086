#pragma once

// The keywords of the text encoding, each spelled once: the readers match
// their long and short forms, the writers place the short form (the long
// one where a keyword has no short form; "MEGACO" and "Add", "Move",
// "Modify" from their long forms) from the same constant. A keyword that
// stands for one value of the record wherever it is read carries that code;
// other tables give the keywords codes of their own. Tables that both read
// and write a coded value are here, listed with the codes of the record.

#include <cstdint>

#include "codec/output.h"
#include "codec/scanner.h"
#include "model/megaco_message.h"

// ---- message, transactions, actions ---------------------------------------

inline constexpr mcTKeyword mcKwMegaco{"MEGACO", "!"};
inline constexpr mcTKeyword mcKwAuthentication{"AUTHENTICATION", "AU"};
inline constexpr mcTKeyword mcKwMtp{"MTP"};
inline constexpr mcTKeyword mcKwError{"ERROR", "ER"};
inline constexpr mcTKeyword mcKwTransaction{"TRANSACTION", "T", mcTransactionRequest};
inline constexpr mcTKeyword mcKwReply{"REPLY", "P", mcTransactionReply};
inline constexpr mcTKeyword mcKwPending{"PENDING", "PN", mcTransactionPending};
inline constexpr mcTKeyword mcKwResponseAck{"TRANSACTIONRESPONSEACK", "K", mcTransactionResponseAck};
inline constexpr mcTKeyword mcKwImmAckRequired{"IMMACKREQUIRED", "IA"};
inline constexpr mcTKeyword mcKwContext{"CONTEXT", "C"};
inline constexpr mcTKeyword mcKwContextAttr{"CONTEXTATTR", "CT"};
inline constexpr mcTKeyword mcKwContextAudit{"CONTEXTAUDIT", "CA"};
inline constexpr mcTKeyword mcKwEmergency{"EMERGENCY", "EG"};
inline constexpr mcTKeyword mcKwPriority{"PRIORITY", "PR"};
inline constexpr mcTKeyword mcKwTopology{"TOPOLOGY", "TP"};

// ---- commands and command replies ------------------------------------------

inline constexpr mcTKeyword mcKwAdd{"ADD", "A", mcAmmAdd};
inline constexpr mcTKeyword mcKwMove{"MOVE", "MV", mcAmmMove};
inline constexpr mcTKeyword mcKwModify{"MODIFY", "MF", mcAmmModify};
inline constexpr mcTKeyword mcKwSubtract{"SUBTRACT", "S", mcAmmSubtract};
inline constexpr mcTKeyword mcKwAuditValue{"AUDITVALUE", "AV", mcAuditValue};
inline constexpr mcTKeyword mcKwAuditCapability{"AUDITCAPABILITY", "AC", mcAuditCapability};
inline constexpr mcTKeyword mcKwNotify{"NOTIFY", "N"};
inline constexpr mcTKeyword mcKwServiceChange{"SERVICECHANGE", "SC"};
inline constexpr mcTKeyword mcKwOptional{"O-"};
inline constexpr mcTKeyword mcKwWildcardReturn{"W-"};
inline constexpr mcTKeyword mcKwRoot{"ROOT"};

// The audit command kinds of requests and replies, in code order.
inline constexpr mcTKeyword mcKwAuditKinds[] = {mcKwAuditValue, mcKwAuditCapability};

// ---- descriptors -----------------------------------------------------------

inline constexpr mcTKeyword mcKwMedia{"MEDIA", "M"};
inline constexpr mcTKeyword mcKwModem{"MODEM", "MD"};
inline constexpr mcTKeyword mcKwMux{"MUX", "MX"};
inline constexpr mcTKeyword mcKwStream{"STREAM", "ST"};
inline constexpr mcTKeyword mcKwLocal{"LOCAL", "L"};
inline constexpr mcTKeyword mcKwRemote{"REMOTE", "R"};
inline constexpr mcTKeyword mcKwLocalControl{"LOCALCONTROL", "O"};
inline constexpr mcTKeyword mcKwMode{"MODE", "MO"};
inline constexpr mcTKeyword mcKwReservedGroup{"RESERVEDGROUP", "RG", mcLocalReserveGroup};
inline constexpr mcTKeyword mcKwReservedValue{"RESERVEDVALUE", "RV", mcLocalReserveValue};
inline constexpr mcTKeyword mcKwOn{"ON", 1};
inline constexpr mcTKeyword mcKwOff{"OFF", 0};
inline constexpr mcTKeyword mcKwTerminationState{"TERMINATIONSTATE", "TS"};
inline constexpr mcTKeyword mcKwBuffer{"BUFFER", "BF"};
inline constexpr mcTKeyword mcKwServiceStates{"SERVICESTATES", "SI"};
inline constexpr mcTKeyword mcKwLockStep{"LOCKSTEP", "SP", mcBufferLockstep};
inline constexpr mcTKeyword mcKwTest{"TEST", "TE", mcServiceTest};
inline constexpr mcTKeyword mcKwOutOfService{"OUTOFSERVICE", "OS", mcServiceOutOfService};
inline constexpr mcTKeyword mcKwInService{"INSERVICE", "IV", mcServiceInService};
inline constexpr mcTKeyword mcKwSynchIsdn{"SYNCHISDN", "SN", mcModemSynchIsdn};
inline constexpr mcTKeyword mcKwAudit{"AUDIT", "AT"};
inline constexpr mcTKeyword mcKwPackages{"PACKAGES", "PG"};
inline constexpr mcTKeyword mcKwStatistics{"STATISTICS", "SA"};

// Stream modes, the usual first: both the reader and the writer search
// the table from the front.
inline constexpr mcTKeyword mcKwStreamModes[] = {
    {"SENDRECEIVE", "SR", mcModeSendRecv},    {"RECEIVEONLY", "RC", mcModeRecvOnly},
    {"SENDONLY", "SO", mcModeSendOnly},       {"INACTIVE", "IN", mcModeInactive},
    {"LOOPBACK", "LB", mcModeLoopback},
};

// Mux types; they have one form.
inline constexpr mcTKeyword mcKwMuxTypes[] = {
    {"H221", mcMuxH221},
    {"H223", mcMuxH223},
    {"H226", mcMuxH226},
    {"V76", mcMuxV76},
};

// ---- events, signals, digit maps -------------------------------------------

inline constexpr mcTKeyword mcKwEvents{"EVENTS", "E"};
inline constexpr mcTKeyword mcKwEventBuffer{"EVENTBUFFER", "EB"};
inline constexpr mcTKeyword mcKwObservedEvents{"OBSERVEDEVENTS", "OE"};
inline constexpr mcTKeyword mcKwSignals{"SIGNALS", "SG"};
inline constexpr mcTKeyword mcKwSignalList{"SIGNALLIST", "SL"};
inline constexpr mcTKeyword mcKwDigitMap{"DIGITMAP", "DM"};
inline constexpr mcTKeyword mcKwEmbed{"EMBED", "EM"};
inline constexpr mcTKeyword mcKwKeepAlive{"KEEPALIVE", "KA"};
inline constexpr mcTKeyword mcKwKeepActive{"KEEPACTIVE", "KA"};
inline constexpr mcTKeyword mcKwSignalType{"SIGNALTYPE", "SY"};
inline constexpr mcTKeyword mcKwDuration{"DURATION", "DR"};
inline constexpr mcTKeyword mcKwNotifyCompletion{"NOTIFYCOMPLETION", "NC"};
inline constexpr mcTKeyword mcKwTimeOut{"TIMEOUT", "TO"};

// Signal types and notify-completion reasons, in code order.
inline constexpr mcTKeyword mcKwSignalTypes[] = {
    {mcKwTimeOut, mcSignalTimeout},
    {"ONOFF", "OO", mcSignalOnOff},
    {"BRIEF", "BR", mcSignalBrief},
};
inline constexpr mcTKeyword mcKwNotifyReasons[] = {
    {mcKwTimeOut, mcNotifyTimeout},
    {"INTBYEVENT", "IBE", mcNotifyInterruptedByEvent},
    {"INTBYSIGDESCR", "IBS", mcNotifyInterruptedByNewSignals},
    {"OTHERREASON", "OR", mcNotifyOtherReason},
};

// The timers of a digit-map value, in code order; each is followed by ":".
inline constexpr mcTKeyword mcKwTimerStart{"T", mcTimerStart};
inline constexpr mcTKeyword mcKwTimerShort{"S", mcTimerShort};
inline constexpr mcTKeyword mcKwTimerLong{"L", mcTimerLong};
inline constexpr mcTKeyword mcKwDigitMapTimers[] = {mcKwTimerStart, mcKwTimerShort, mcKwTimerLong};

// ---- service change and topology -------------------------------------------

inline constexpr mcTKeyword mcKwServices{"SERVICES", "SV"};
inline constexpr mcTKeyword mcKwMethod{"METHOD", "MT"};
inline constexpr mcTKeyword mcKwReason{"REASON", "RE"};
inline constexpr mcTKeyword mcKwDelay{"DELAY", "DL"};
inline constexpr mcTKeyword mcKwServiceChangeAddress{"SERVICECHANGEADDRESS", "AD"};
inline constexpr mcTKeyword mcKwProfile{"PROFILE", "PF"};
inline constexpr mcTKeyword mcKwVersion{"VERSION", "V"};
inline constexpr mcTKeyword mcKwMgcIdToTry{"MGCIDTOTRY", "MG"};

// Service-change methods and topology directions, in code order.
inline constexpr mcTKeyword mcKwMethods[] = {
    {"FAILOVER", "FL", mcMethodFailover},       {"FORCED", "FO", mcMethodForced},
    {"GRACEFUL", "GR", mcMethodGraceful},       {"RESTART", "RS", mcMethodRestart},
    {"DISCONNECTED", "DC", mcMethodDisconnected}, {"HANDOFF", "HO", mcMethodHandoff},
};
inline constexpr mcTKeyword mcKwTopologyDirections[] = {
    {"BOTHWAY", "BW", mcTopologyBothway},
    {"ISOLATE", "IS", mcTopologyIsolate},
    {"ONEWAY", "OW", mcTopologyOneway},
};

// ---- table checks ---------------------------------------------------------

// True when each entry's code is its index, so a writer may index the table
// by a record's code.
template <int N>
constexpr bool mcKeywordsInCodeOrder(const mcTKeyword (&table)[N]) {
    for (int i = 0; i < N; ++i)
        if (table[i].code != static_cast<uint32_t>(i)) return false;
    return true;
}

// True when no long form of the table begins another long form, nor a
// short form another short form: then at most one form of each kind
// matches a text, and the order of the table decides nothing but speed.
template <int N>
constexpr bool mcKeywordsPrefixFree(const mcTKeyword (&table)[N]) {
    const auto begins = [](const char* form, int length, const char* longer, int longerLength) {
        if (form == nullptr || longer == nullptr || length > longerLength) return false;
        for (int i = 0; i < length; ++i)
            if (form[i] != longer[i]) return false;
        return true;
    };
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            if (i != j && (begins(table[i].longForm, table[i].longLength, table[j].longForm, table[j].longLength) ||
                           begins(table[i].shortForm, table[i].shortLength, table[j].shortForm,
                                  table[j].shortLength)))
                return false;
    return true;
}

static_assert(mcKeywordsInCodeOrder(mcKwAuditKinds) && mcKeywordsPrefixFree(mcKwAuditKinds));
static_assert(mcKeywordsInCodeOrder(mcKwSignalTypes) && mcKeywordsPrefixFree(mcKwSignalTypes));
static_assert(mcKeywordsInCodeOrder(mcKwNotifyReasons) && mcKeywordsPrefixFree(mcKwNotifyReasons));
static_assert(mcKeywordsInCodeOrder(mcKwDigitMapTimers) && mcKeywordsPrefixFree(mcKwDigitMapTimers));
static_assert(mcKeywordsInCodeOrder(mcKwMethods) && mcKeywordsPrefixFree(mcKwMethods));
static_assert(mcKeywordsInCodeOrder(mcKwTopologyDirections) && mcKeywordsPrefixFree(mcKwTopologyDirections));
static_assert(mcKeywordsPrefixFree(mcKwStreamModes) && mcKeywordsPrefixFree(mcKwMuxTypes));

// The entry of table with the given code, or null.
template <int N>
const mcTKeyword* mcKeywordOfCode(const mcTKeyword (&table)[N], uint32_t code) {
    for (const mcTKeyword& k : table)
        if (k.code == code) return &k;
    return nullptr;
}

// The entry of a table in code order for code, or null when code is past it.
template <int N>
const mcTKeyword* mcKeywordAtCode(const mcTKeyword (&table)[N], uint32_t code) {
    return code < static_cast<uint32_t>(N) ? &table[code] : nullptr;
}

// ---- what the writers place ------------------------------------------------

// The form a writer places: the short form, or the long one of a keyword
// without a short form.
constexpr mcTSynthToken mcWrittenToken(const mcTKeyword& keyword) {
    return keyword.shortLength > 0 ? mcTSynthToken(keyword.shortForm, keyword.shortLength)
                                   : mcTSynthToken(keyword.longForm, keyword.longLength);
}

// A fixed text as a template argument: mcWrittenText<mcKwSignals, "{\n">.
template <int N>
struct mcTFixedText {
    char text[N];
    static constexpr int length = N - 1;
    consteval mcTFixedText(const char (&characters)[N]) : text{} {
        for (int i = 0; i < N; ++i) text[i] = characters[i];
    }
};

template <int N>
struct mcTJoinedText {
    char text[N];
};

// Before, the first n characters of form (with every letter after the
// first in lower case when named is set), after, and the NUL.
template <int N, int B, int A>
consteval mcTJoinedText<N> mcJoinText(const mcTFixedText<B>& before, const char* form, int n, bool named,
                                      const mcTFixedText<A>& after) {
    mcTJoinedText<N> joined{};
    int at = 0;
    for (int i = 0; i < B - 1; ++i) joined.text[at++] = before.text[i];
    for (int i = 0; i < n; ++i) {
        const char c = form[i];
        joined.text[at++] = named && i > 0 && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (int i = 0; i < A; ++i) joined.text[at++] = after.text[i];
    return joined;
}

template <const mcTKeyword& K, mcTFixedText After, mcTFixedText Before>
inline constexpr auto mcWrittenTextOf = mcJoinText<Before.length + mcWrittenToken(K).length + After.length + 1>(
    Before, mcWrittenToken(K).text, mcWrittenToken(K).length, false, After);
template <const mcTKeyword& K, mcTFixedText After>
inline constexpr auto mcLongTextOf =
    mcJoinText<K.longLength + After.length + 1>(mcTFixedText(""), K.longForm, K.longLength, false, After);
template <const mcTKeyword& K, mcTFixedText After>
inline constexpr auto mcNamedTextOf =
    mcJoinText<K.longLength + After.length + 1>(mcTFixedText(""), K.longForm, K.longLength, true, After);

// The written form of keyword K between Before and After, as one string
// constant made when compiled, placed like a literal ("SG{\n" from
// mcKwSignals): one piece, so that output at the size limit stops where it
// stops for a literal.
template <const mcTKeyword& K, mcTFixedText After = "", mcTFixedText Before = "">
inline constexpr const auto& mcWrittenText = mcWrittenTextOf<K, After, Before>.text;

// The long form of K followed by After ("MEGACO/").
template <const mcTKeyword& K, mcTFixedText After = "">
inline constexpr const auto& mcLongText = mcLongTextOf<K, After>.text;

// The long form of K with its first letter only in upper case ("Add"),
// followed by After.
template <const mcTKeyword& K, mcTFixedText After = "">
inline constexpr const auto& mcNamedText = mcNamedTextOf<K, After>.text;
