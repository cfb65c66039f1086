#pragma once

// One description of every message record, in field order. A visitor walks a
// record through it; the JSON writer, the JSON reader and record comparison
// are visitors, so the three can never disagree about a field.
//
// A visitor V provides:
//   field(key, x)                   an integer or floating-point field
//   text(key, char[N])              a NUL-terminated character field
//   chars(key, char[N])             N characters, NUL-terminated only when shorter
//   octets(key, uint8_t[N])         an octet string ending at its first 0 octet
//   fixed(key, T[N])                an array of N numbers without a count
//   object(key, record)             a nested record, described by describe()
//   pointer(key, T*)                a pooled record or null
//   longString(key, pointer)        a long-string buffer or null
//   list(key, countKey, count, T[N])
//                                   the first count entries of an array, with
//                                   the count itself under countKey
// Union members are selected by the kind field in front of them; a selected
// variant that is a struct contributes its fields to the enclosing object.

#include "model/megaco_message.h"
#include "model/record_pools.h"

namespace mcschema {

// --- SDP -------------------------------------------------------------------

template <class V> void describe(V& v, mcTsdpConnection& r) {
    v.field("networkType", r.networkType);
    v.field("addressType", r.addressType);
    v.field("address", r.address);
}

template <class V> void describe(V& v, mcTsdpPayload& r) {
    v.field("codec", r.codec);
    v.field("payloadType", r.payloadType);
    v.field("fmtpOption", r.fmtpOption);
    v.field("payloadFlags", r.payloadFlags);
}

template <class V> void describe(V& v, mcTsdpAttribute& r) {
    v.field("attrType", r.attrType);
    v.field("attrValue", r.attrValue);
}

template <class V> void describe(V& v, mcTsdpT38Attribute& r) {
    v.field("attrType", r.attrType);
    v.field("attrValue", r.attrValue);
    v.field("cdscKind", r.cdscKind);
    v.field("reserved", r.reserved);
}

// The port or ATM circuit of the media line is chosen by the session's
// connection network type.
template <class V> void describeMedia(V& v, mcTsdpMedia& r, mcTsdpNetType networkType) {
    v.field("mediaType", r.mediaType);
    v.field("protocol", r.protocol);
    if (networkType == mcSdpNetATM) {
        v.field("vpi", r.atm.vpi);
        v.field("vci", r.atm.vci);
        v.field("cid", r.atm.cid);
        v.field("atmFlags", r.atm.atmFlags);
    } else {
        v.field("port", r.port);
    }
    v.list("payloads", "payloadCount", r.payloadCount, r.payloads);
}

template <class V> void describe(V& v, mcTsdpSession& r) {
    v.field("presence", r.presence);
    v.field("sdpVersion", r.sdpVersion);
    v.object("connection", r.connection);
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
    v.list("sessions", "sessionCount", r.sessionCount, r.sessions);
}

// --- Shared small records --------------------------------------------------

template <class V> void describe(V& v, mcTterminationId& r) {
    v.field("id", r.id);
    v.fixed("wildcard", r.wildcard);
}

template <class V> void describe(V& v, mcTerrorDescriptor& r) {
    v.field("errorCode", r.errorCode);
    v.text("errorText", r.errorText);
}

template <class V> void describe(V& v, mcTmId& r) {
    v.field("portPresent", r.portPresent);
    v.field("port", r.port);
    v.field("addressKind", r.addressKind);
    if (r.addressKind == mcMidIp4)
        v.field("ip4", r.ip4);
    else
        v.text("text", r.text);
}

template <class V> void describe(V& v, mcTparmValue& r) {
    v.field("relation", r.relation);
    v.field("valueType", r.valueType);
    switch (r.valueType) {
    case mcValueIntegers: v.list("values", "count", r.integers.count, r.integers.values); break;
    case mcValueText: v.text("text", r.text); break;
    case mcValueOctets: v.octets("octets", r.octets); break;
    case mcValueLongString: v.longString("longString", r.longString); break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTpropertyParm& r) {
    v.field("packageId", r.packageId);
    v.field("itemId", r.itemId);
    v.object("value", r.value);
}

// --- Events, signals, digit maps -------------------------------------------

template <class V, int N> void describe(V& v, mcTeventsDescriptorOf<N>& r) {
    v.field("requestId", r.requestId);
    v.list("events", "count", r.count, r.events);
}

template <class V, int N> void describe(V& v, mcTeventBufferDescriptorOf<N>& r) {
    v.list("events", "count", r.count, r.events);
}

template <class V> void describe(V& v, mcTsignalsItem& r) {
    v.field("signalsItemKind", r.signalsItemKind);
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
    v.field("packageId", r.packageId);
    v.field("eventId", r.eventId);
    v.list("parameters", "parameterCount", r.parameterCount, r.parameters);
}

template <class V> void describe(V& v, mcTeventParameter& r) {
    v.field("eventParmKind", r.eventParmKind);
    switch (r.eventParmKind) {
    case mcEvParmEmbedSignals:
        v.object("signals", r.embedSignals.signals);
        v.field("hasEvents", r.embedSignals.hasEvents);
        v.object("events", r.embedSignals.events);
        break;
    case mcEvParmEmbedEvents: describe(v, r.embedEvents); break;
    case mcEvParmEmbedSignalsOnly: describe(v, r.embedSignalsOnly); break;
    case mcEvParmDigitMap: v.pointer("digitMap", r.digitMap); break;
    case mcEvParmStream: v.field("streamId", r.streamId); break;
    case mcEvParmOther:
        v.field("parmId", r.other.parmId);
        v.object("value", r.other.value);
        break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTsignalList& r) {
    v.field("signalListId", r.signalListId);
    v.list("signals", "count", r.count, r.signals);
}

template <class V> void describe(V& v, mcTsignalRequest& r) {
    v.field("packageId", r.packageId);
    v.field("signalId", r.signalId);
    v.list("parameters", "parameterCount", r.parameterCount, r.parameters);
}

template <class V> void describe(V& v, mcTsigParameter& r) {
    v.field("sigParmKind", r.sigParmKind);
    switch (r.sigParmKind) {
    case mcSigParmStream: v.field("streamId", r.streamId); break;
    case mcSigParmType: v.field("signalType", r.signalType); break;
    case mcSigParmDuration: v.field("duration", r.duration); break;
    case mcSigParmOther:
        v.field("parmId", r.other.parmId);
        v.object("value", r.other.value);
        break;
    case mcSigParmNotifyCompletion:
        v.list("reasons", "count", r.notifyCompletion.count, r.notifyCompletion.reasons);
        break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTdigitMapTimer& r) {
    v.field("timerKind", r.timerKind);
    v.field("value", r.value);
}

template <class V> void describe(V& v, mcTdigitMapValue& r) {
    v.list("timers", "timerCount", r.timerCount, r.timers);
    v.text("digitString", r.digitString);
}

template <class V> void describe(V& v, mcTdigitMapDescriptor& r) {
    v.field("hasName", r.hasName);
    v.text("name", r.name);
    v.field("hasValue", r.hasValue);
    v.object("value", r.value);
}

// --- Descriptors -----------------------------------------------------------

template <class V> void describe(V& v, mcTauditDescriptor& r) {
    v.list("items", "count", r.count, r.items);
}

template <class V> void describe(V& v, mcTlocalControlParm& r) {
    v.field("localParmKind", r.localParmKind);
    switch (r.localParmKind) {
    case mcLocalMode: v.field("mode", r.mode); break;
    case mcLocalProperty: v.object("property", r.property); break;
    case mcLocalReserveValue:
    case mcLocalReserveGroup: v.field("reserve", r.reserve); break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTstreamParm& r) {
    v.field("streamParmKind", r.streamParmKind);
    if (r.streamParmKind == mcStreamLocal || r.streamParmKind == mcStreamRemote)
        describe(v, r.sdp);
    else if (r.streamParmKind == mcStreamLocalControl)
        v.list("items", "count", r.localControl.count, r.localControl.items);
}

template <class V> void describe(V& v, mcTterminationStateParm& r) {
    v.field("stateParmKind", r.stateParmKind);
    switch (r.stateParmKind) {
    case mcStateProperty: v.object("property", r.property); break;
    case mcStateServiceState: v.field("serviceState", r.serviceState); break;
    case mcStateBufferControl: v.field("bufferControl", r.bufferControl); break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTterminationStateDescriptor& r) {
    v.list("items", "count", r.count, r.items);
}

template <class V> void describe(V& v, mcTmediaParm& r) {
    v.field("mediaParmKind", r.mediaParmKind);
    switch (r.mediaParmKind) {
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
    v.list("modemTypes", "modemTypeCount", r.modemTypeCount, r.modemTypes);
    v.list("parameters", "parameterCount", r.parameterCount, r.parameters);
}

template <class V> void describe(V& v, mcTmuxDescriptor& r) {
    v.field("muxType", r.muxType);
    v.list("terminationIds", "terminationIdCount", r.terminationIdCount, r.terminationIds);
}

template <class V> void describe(V& v, mcTstatisticsParm& r) {
    v.field("packageId", r.packageId);
    v.field("itemId", r.itemId);
    v.field("valueKind", r.valueKind);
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
    v.field("packageId", r.packageId);
    v.field("version", r.version);
}

template <class V> void describe(V& v, mcTpackagesDescriptor& r) {
    v.list("items", "count", r.count, r.items);
}

template <class V> void describe(V& v, mcTserviceChangeMethod& r) {
    v.field("method", r.method);
    v.text("methodExtension", r.methodExtension);
}

template <class V> void describe(V& v, mcTserviceChangeAddress& r) {
    v.field("portPresent", r.portPresent);
    v.field("port", r.port);
    v.field("ip4", r.ip4);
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
    v.field("scParmKind", r.scParmKind);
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
    v.field("scParmKind", r.scParmKind);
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
    v.field("parameterKind", r.parameterKind);
    switch (r.parameterKind) {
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
    v.field("parameterKind", r.parameterKind);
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
    case mcArAuditItem: v.field("auditItem", r.auditItem); break;
    case mcArSignalsText:
    case mcArEventsText: v.text("rawText", r.rawText); break;
    default: break;
    }
}

// --- Actions, commands, replies ---------------------------------------------

template <class V> void describe(V& v, mcTtopologyTriplet& r) {
    v.object("from", r.from);
    v.object("to", r.to);
    v.field("direction", r.direction);
}

template <class V> void describe(V& v, mcTcontextProperty& r) {
    v.field("propertyKind", r.propertyKind);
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
    v.list("items", "count", r.count, r.items);
}

template <class V> void describe(V& v, mcTcontextRequest& r) {
    v.pointer("properties", r.properties);
    v.field("hasContextAudit", r.hasContextAudit);
    v.object("contextAudit", r.contextAudit);
}

template <class V> void describe(V& v, mcTcommandRequest& r) {
    v.field("optional", r.optional);
    v.field("wildcardReturn", r.wildcardReturn);
    v.field("commandKind", r.commandKind);
    switch (r.commandKind) {
    case mcCommandAmm:
        v.field("ammKind", r.amm.ammKind);
        v.object("terminationId", r.amm.terminationId);
        v.list("parameters", "parameterCount", r.amm.parameterCount, r.amm.parameters);
        break;
    case mcCommandSubtract:
        v.object("terminationId", r.subtract.terminationId);
        v.field("hasAudit", r.subtract.hasAudit);
        v.object("audit", r.subtract.audit);
        break;
    case mcCommandAudit:
        v.field("auditKind", r.audit.auditKind);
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
        v.nested("parms", [&] { v.list("items", "count", r.serviceChange.parms.count, r.serviceChange.parms.items); });
        break;
    default: break;
    }
}

template <class V> void describe(V& v, mcTauditReturnList& r) {
    v.list("items", "count", r.count, r.items);
}

template <class V> void describe(V& v, mcTcommandReplys& r) {
    v.field("replyKind", r.replyKind);
    switch (r.replyKind) {
    case mcCmdReplyServiceChange:
        v.object("terminationId", r.serviceChange.terminationId);
        v.field("resultKind", r.serviceChange.resultKind);
        if (r.serviceChange.resultKind == mcScResultError)
            describe(v, r.serviceChange.errorDescriptor);
        else if (r.serviceChange.resultKind == mcScResultParms)
            v.list("items", "count", r.serviceChange.resultParms.count, r.serviceChange.resultParms.items);
        break;
    case mcCmdReplyAudit:
        v.field("auditKind", r.audit.auditKind);
        v.field("resultKind", r.audit.resultKind);
        if (r.audit.resultKind == mcAuditResultContext) {
            mcTauditContextResult& c = r.audit.contextResult;
            v.field("contextResultKind", c.contextResultKind);
            if (c.contextResultKind == mcAuditContextTermIds)
                v.list("terminationIds", "terminationIdCount", c.termIds.terminationIdCount, c.termIds.terminationIds);
            else if (c.contextResultKind == mcAuditContextError)
                describe(v, c.errorDescriptor);
        } else if (r.audit.resultKind == mcAuditResultTermination) {
            v.object("terminationId", r.audit.terminationResult.terminationId);
            v.object("auditReturn", r.audit.terminationResult.auditReturn);
        }
        break;
    case mcCmdReplyAmm:
        v.field("ammKind", r.amm.ammKind);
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
    v.field("contextId", r.contextId);
    v.field("hasContextRequest", r.hasContextRequest);
    v.object("contextRequest", r.contextRequest);
    v.field("hasCommands", r.hasCommands);
    v.list("commands", "commandCount", r.commandCount, r.commands);
}

template <class V> void describe(V& v, mcTactionReply& r) {
    v.field("contextId", r.contextId);
    v.field("replyKind", r.replyKind);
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
    v.field("lastId", r.lastId);
}

template <class V> void describe(V& v, mcTtransaction& r) {
    v.field("transactionType", r.transactionType);
    switch (r.transactionType) {
    case mcTransactionRequest:
        v.field("transactionId", r.request.transactionId);
        v.list("actions", "actionCount", r.request.actionCount, r.request.actions);
        break;
    case mcTransactionReply:
        v.field("transactionId", r.reply.transactionId);
        v.field("immAckRequired", r.reply.immAckRequired);
        v.field("replyKind", r.reply.replyKind);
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
    v.chars("spi", r.spi);
    v.chars("sequenceNumber", r.sequenceNumber);
    v.chars("authData", r.authData);
    v.field("authDataLength", r.authDataLength);
}

template <class V> void describe(V& v, mcTMegacoMessage& r) {
    v.field("version", r.version);
    v.object("mId", r.mId);
    v.field("bodyKind", r.bodyKind);
    if (r.bodyKind == mcBodyErrorDescriptor) {
        describe(v, r.errorDescriptor);
    } else {
        v.list("transactions", "transactionCount", r.transactionCount, r.transactions);
    }
    v.object("auth", r.auth);
}

}  // namespace mcschema
