/*
 * Builds linked message records from the top down: fillMessage calls makeAction and
 * makeActionReply, which reach the smaller builders and end at take(). A builder sets the kind
 * that selects a member, the pointer to the record and the count of filled slots together, since a
 * walk depends on all three agreeing. The pools must be set up, with enough free records, before
 * any builder is called. Nothing here gives records back; that is left to the caller.
 */
#pragma once

// Hand-built pooled records that reach every record kind and every walk of
// the pools: events with embedded signals, events and digit maps, signal
// lists with long-string parameters, audit returns of every pooled kind,
// topology triplets, stream descriptors and termination states.

#include <gtest/gtest.h>

#include <cstring>

#include "model/record_pools.h"

namespace sample {

// A cleared record of type T from its pool.
template <typename T>
inline T* take() {
    // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value. The
    // builders write to the record at once, so the pool has to have one free.
    T* record = mcTakeRecord<T>(1);
    EXPECT_NE(record, nullptr) << "pool " << mcPoolOf<T>;
    return record;
}

// A signal request with a stream, a long-string value and a plain value.
inline mcTsignalRequest* makeSignal() {
    // Takes four records: the request, two parameters and the long-string value. That value hangs
    // off the second parameter, so a walk has to go past the first slot and follow valueType to
    // find it.
    auto* sig = take<mcTsignalRequest>();
    auto* longParm = take<mcTsigParameter>();
    longParm->sigParmKind = mcSigParmOther;
    longParm->other.value.valueType = mcValueLongString;
    longParm->other.value.longString = take<mcTparmValueLongString>();
    auto* type = take<mcTsigParameter>();
    type->sigParmKind = mcSigParmType;
    sig->parameters[0] = type;
    sig->parameters[1] = longParm;
    sig->parameterCount = 2;
    return sig;
}

// Nine records in all: the list and two signals of four each. The signals are separate, so no
// record is reachable twice and each can be returned once.
inline mcTsignalList* makeSignalList() {
    auto* list = take<mcTsignalList>();
    list->signals[0] = makeSignal();
    list->signals[1] = makeSignal();
    list->count = 2;
    return list;
}

// An event with embedded signals and events, a signals-only parameter inside
// the embedded event, and a digit map.
inline mcTrequestedEvent* makeEvent(int depth) {
    // Each level adds 21 records to the event one level down: makeEvent(0) takes 1, makeEvent(1)
    // takes 22 and makeEvent(2) takes 43. The depth must not be negative, as the recursion stops
    // at exactly 0.
    auto* ev = take<mcTrequestedEvent>();
    if (depth == 0) return ev;
    auto* embed = take<mcTeventParameter>();
    embed->eventParmKind = mcEvParmEmbedSignals;
    embed->embedSignals.signals.count = 1;
    embed->embedSignals.signals.items[0].signalsItemKind = mcSignalsItemList;
    embed->embedSignals.signals.items[0].signalList = makeSignalList();
    embed->embedSignals.hasEvents = 1;
    embed->embedSignals.events.count = 1;
    // The only branch that goes deeper; the embedded event further down is always bare, so the
    // size grows linearly with depth instead of doubling.
    embed->embedSignals.events.events[0] = makeEvent(depth - 1);
    auto* events = take<mcTeventParameter>();
    events->eventParmKind = mcEvParmEmbedEvents;
    events->embedEvents.count = 1;
    events->embedEvents.events[0] = makeEvent(0);
    auto* signalsOnly = take<mcTeventParameter>();
    signalsOnly->eventParmKind = mcEvParmEmbedSignalsOnly;
    signalsOnly->embedSignalsOnly.count = 1;
    signalsOnly->embedSignalsOnly.items[0].signalsItemKind = mcSignalsItemSignal;
    signalsOnly->embedSignalsOnly.items[0].signal = makeSignal();
    auto* dm = take<mcTeventParameter>();
    dm->eventParmKind = mcEvParmDigitMap;
    dm->digitMap = take<mcTdigitMapDescriptor>();
    // A kind with no record behind it, so a walk must return the parameter itself and follow
    // nothing.
    auto* stream = take<mcTeventParameter>();
    stream->eventParmKind = mcEvParmStream;
    ev->parameters[0] = embed;
    ev->parameters[1] = events;
    ev->parameters[2] = signalsOnly;
    ev->parameters[3] = dm;
    ev->parameters[4] = stream;
    ev->parameterCount = 5;
    return ev;
}

// Fills a descriptor that lies inside its parent record, so only what it points to is pooled:
// three stream parameters and one termination state. The stream parameters are reached in two
// ways, directly as an item and through a stream's own list.
inline void fillMedia(mcTmediaDescriptor& media) {
    media.count = 3;
    media.items[0].mediaParmKind = mcMediaStreamParm;
    media.items[0].streamParm = take<mcTstreamParm>();
    media.items[1].mediaParmKind = mcMediaStream;
    media.items[1].stream.streamParmCount = 2;
    media.items[1].stream.streamParms[0] = take<mcTstreamParm>();
    media.items[1].stream.streamParms[1] = take<mcTstreamParm>();
    media.items[2].mediaParmKind = mcMediaTerminationState;
    media.items[2].terminationState = take<mcTterminationStateDescriptor>();
}

inline mcTcontextProperties* makeTopology() {
    auto* props = take<mcTcontextProperties>();
    props->propertyCount = 2;
    // Carries no pooled record and comes first, so a walk has to pass over it to reach the
    // triplets.
    props->properties[0].propertyKind = mcCtxPropPriority;
    props->properties[1].propertyKind = mcCtxPropTopology;
    props->properties[1].topology.tripletCount = 2;
    props->properties[1].topology.triplets[0] = take<mcTtopologyTriplet>();
    props->properties[1].topology.triplets[1] = take<mcTtopologyTriplet>();
    return props;
}

inline mcTactionRequest* makeAction() {
    auto* action = take<mcTactionRequest>();
    action->hasContextRequest = 1;
    // The context request lies inside the action, but its properties are a separate pooled record
    // that must be returned too.
    action->contextRequest.properties = makeTopology();

    auto* amm = take<mcTcommandRequest>();
    amm->commandKind = mcCommandAmm;
    const uint32_t kinds[] = {mcAmmMedia, mcAmmEvents, mcAmmSignals, mcAmmDigitMap, mcAmmEventBuffer, mcAmmModem};
    // One parameter record for each kind, with the matching branch filling it. The modem kind has
    // no branch, so its parameter stands alone.
    for (uint32_t k : kinds) {
        auto* p = take<mcTammParameter>();
        p->parameterKind = k;
        if (k == mcAmmMedia) fillMedia(p->media);
        if (k == mcAmmEvents) {
            p->events.count = 2;
            // Nests two levels, so an embedded event itself embeds signals and events. This call
            // alone takes five event records, which counts when sizing the pools.
            p->events.events[0] = makeEvent(2);
            p->events.events[1] = makeEvent(0);
        }
        if (k == mcAmmSignals) {
            p->signals.count = 1;
            p->signals.items[0].signalsItemKind = mcSignalsItemSignal;
            p->signals.items[0].signal = makeSignal();
        }
        if (k == mcAmmDigitMap) p->digitMap = take<mcTdigitMapDescriptor>();
        if (k == mcAmmEventBuffer) {
            p->eventBuffer.count = 1;
            p->eventBuffer.events[0] = makeEvent(1);
        }
        // Relies on the cleared record starting the count at zero; after the loop it is 6, one for
        // each kind.
        amm->amm.parameters[amm->amm.parameterCount++] = p;
    }
    auto* notify = take<mcTcommandRequest>();
    notify->commandKind = mcCommandNotify;
    notify->notify.observedEvents.count = 2;
    notify->notify.observedEvents.items[0].event = makeEvent(1);
    notify->notify.observedEvents.items[1].event = makeEvent(0);
    // A command with nothing below it, so only the command record itself is to be returned.
    auto* subtract = take<mcTcommandRequest>();
    subtract->commandKind = mcCommandSubtract;
    action->commands[0] = amm;
    action->commands[1] = notify;
    action->commands[2] = subtract;
    action->commandCount = 3;
    // Set together with the count: the flag says that commands are present, the count how many
    // slots are filled.
    action->hasCommands = 1;
    return action;
}

// The kind decides which member is filled, and the two must stay in step because a walk picks the
// member by the kind.
inline mcTauditReturnParameter* makeAuditReturn(uint32_t kind) {
    auto* p = take<mcTauditReturnParameter>();
    p->parameterKind = kind;
    switch (kind) {
    case mcArMedia: fillMedia(p->media); break;
    case mcArEvents:
        p->events.count = 1;
        p->events.events[0] = makeEvent(1);
        break;
    case mcArEventBuffer:
        p->eventBuffer.count = 1;
        p->eventBuffer.events[0] = makeEvent(0);
        break;
    case mcArObservedEvents:
        p->observedEvents.count = 1;
        p->observedEvents.items[0].event = makeEvent(1);
        break;
    case mcArSignals:
        p->signals.count = 2;
        p->signals.items[0].signalsItemKind = mcSignalsItemList;
        p->signals.items[0].signalList = makeSignalList();
        p->signals.items[1].signalsItemKind = mcSignalsItemSignal;
        p->signals.items[1].signal = makeSignal();
        break;
    case mcArDigitMap: p->digitMap = take<mcTdigitMapDescriptor>(); break;
    // The other kinds hold no pooled record here, so the parameter is returned with just its kind
    // set.
    default: break;
    }
    return p;
}

inline mcTactionReply* makeActionReply() {
    auto* reply = take<mcTactionReply>();
    reply->replyKind = mcReplyNormal;
    reply->normal.properties = makeTopology();
    auto* audit = take<mcTcommandReplys>();
    audit->replyKind = mcCmdReplyAudit;
    audit->audit.resultKind = mcAuditResultTermination;
    // Walks the kinds by number, so they must be consecutive from mcArMedia to mcArAuditItem; a
    // kind numbered after the last one is missed unless the bound moves. Each pass appends at the
    // current count, which the cleared record starts at zero.
    for (uint32_t kind = mcArMedia; kind <= mcArAuditItem; ++kind)
        audit->audit.terminationResult.auditReturn.items[audit->audit.terminationResult.auditReturn.count++] =
            makeAuditReturn(kind);
    auto* amm = take<mcTcommandReplys>();
    amm->replyKind = mcCmdReplyAmm;
    // Reaches an audit return through the reply's own list instead of an audit result, which is a
    // separate path for a walk.
    amm->amm.auditReturn.count = 1;
    amm->amm.auditReturn.items[0] = makeAuditReturn(mcArMedia);
    auto* notify = take<mcTcommandReplys>();
    notify->replyKind = mcCmdReplyNotify;
    reply->normal.commandReplies[0] = audit;
    reply->normal.commandReplies[1] = amm;
    reply->normal.commandReplies[2] = notify;
    reply->normal.commandReplyCount = 3;
    reply->normal.hasCommandReplies = 1;
    return reply;
}


// A message of four transactions (request, reply, pending, acknowledgement)
// built from the records above.
inline void fillMessage(mcTMegacoMessage& msg) {
    // Overwrites whatever msg held, so records still linked to an earlier message must be returned
    // first or their pointers are lost.
    std::memset(&msg, 0, sizeof msg);
    msg.bodyKind = mcBodyTransactions;
    msg.transactionCount = 4;
    msg.transactions[0].transactionType = mcTransactionRequest;
    msg.transactions[0].request.transactionId = 9998;
    msg.transactions[0].request.actionCount = 2;
    msg.transactions[0].request.actions[0] = makeAction();
    // A bare action beside the full one: no context request, no commands, only its own record to
    // return.
    msg.transactions[0].request.actions[1] = take<mcTactionRequest>();
    msg.transactions[1].transactionType = mcTransactionReply;
    msg.transactions[1].reply.replyKind = mcReplyNormal;
    msg.transactions[1].reply.replies.actionReplyCount = 2;
    msg.transactions[1].reply.replies.actionReplies[0] = makeActionReply();
    // Takes the error branch of an action reply, where the descriptor lies inside the record and
    // nothing further is linked.
    auto* errorReply = take<mcTactionReply>();
    errorReply->replyKind = mcReplyError;
    errorReply->errorDescriptor.errorCode = 500;
    msg.transactions[1].reply.replies.actionReplies[1] = errorReply;
    // This transaction and the next lie wholly inside msg and take nothing from the pools.
    msg.transactions[2].transactionType = mcTransactionPending;
    msg.transactions[3].transactionType = mcTransactionResponseAck;
    msg.transactions[3].responseAck.ackCount = 1;
}

}  // namespace sample
