// Binary readers of actions: action requests and replies, context
// identifiers, context requests with their topology, context audits, the
// lists of command requests and replies, and termination identifiers with
// their wildcard fields.

#include "ber/ber_limits.h"
#include "ber/ber_readers.h"
#include "codec/records.h"
#include "config/termination_id.h"

namespace {

// ---- termination identifiers -------------------------------------------------

// One WildcardField per element: top bit all (else choose), bit 0x40
// recursive, the low six bits the bit position. Fields after the fifth are
// read and not kept.
int readWildcardList(mcTParseContext* ctx, int32_t length, mcTtermWildcards* wildcards) {
    // The header h is already read when this runs, so ctx->pos stands at the first content octet
    // of the element. Each element must be a primitive octet string of at least one octet, because
    // the field is taken from pos[0].
    return mcBerReadListOf(ctx, length, mcBerTagOctetString, [&](const mcTBerHeader& h) {
        if (h.cls != mcBerUniversal || !mcBerIsPrimitive(h) || h.length < 1)
            return mcBerFail(ctx, "Illegal WildCard Item ");
        if (h.tag != mcBerTagOctetString) return mcBerFail(ctx, "Illegal WildCard TAG");
        if (wildcards->count < mcMaxTermWildcards) {
            const uint8_t field = static_cast<uint8_t>(ctx->pos[0]);
            mcTtermWildcard& e = wildcards->entries[wildcards->count++];
            // For example, a field of 0xC5 gives mode all, recursive 1 and bit position 5, while
            // 0x07 gives choose, not recursive, position 7.
            e.mode = (field & 0x80) ? mcTermWildAll : mcTermWildChoose;
            e.recursive = (field & 0x40) ? 1 : 0;
            e.bitPosition = field & 0x3F;
        }
        // Only the first octet is used, but the whole element is stepped over, so a longer one
        // does not put the next header out of step.
        ctx->pos += h.length;
        return 1;
    });
}

// [1] primitive identifier octets, translated with the wildcard fields read before them.
int readTerminationOctets(mcTParseContext* ctx, const mcTBerHeader& h, const mcTtermWildcards* wildcards,
                          mcTterminationId* tid) {
    if (!mcBerIsContextPrimitive(h) || h.tag != 1) return mcBerFail(ctx, "Illegal TerminationId Item ");
    // The size is checked before the octets are handed to the translation, which then gets between
    // 1 and mcTermIdBinarySize of them.
    if (h.length < 1 || h.length > mcTermIdBinarySize) return mcBerFail(ctx, "Illegal TerminationId size");
    const uint8_t* octets = reinterpret_cast<const uint8_t*>(ctx->pos);
    // Without wildcards the record must hold the octets exactly: a value
    // whose fields read back as a wildcard, as all or choose, or as the
    // untranslated value, or whose bits the layout drops, would change the
    // message.
    int exact = 1;
    // Without a config there is nothing to translate with, and the identifier takes the
    // untranslated path below. Only the call without wildcards can clear exact; with wildcards it
    // stays 1 and the exactness test does not apply.
    const int translated =
        ctx->config != nullptr &&
        (wildcards->count == 0 ? mcTermIdBinaryToRecordExact(octets, h.length, tid, ctx->config, &exact)
                               : mcTermIdBinaryToRecord(octets, h.length, tid, ctx->config, wildcards));
    // An identifier that cannot be translated is not an error: the record gets the marker value
    // with all wildcard bytes cleared, the octets are still consumed and reading goes on.
    if (!translated) {
        tid->id = mcTermIdNotTranslated;
        for (uint8_t& b : tid->wildcard) b = 0;
    } else if (!exact) {
        return mcBerFail(ctx, "Illegal TerminationId value");
    }
    ctx->pos += h.length;
    return 1;
}

// ---- context requests ------------------------------------------------------------

int readTopologyRequest(mcTParseContext* ctx, int32_t length, mcTtopologyTriplet* triplet) {
    // Set before anything can fail, so an early return leaves a defined direction in a triplet
    // that the list already counts.
    triplet->direction = mcTopologyBothway;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    // The index of the loop picks both the tag required and the end filled: [0] goes to from, [1]
    // to to. Neither may be left out or swapped.
    static constexpr int kTags[2] = {0, 1};
    mcTterminationId* ends[2] = {&triplet->from, &triplet->to};
    for (int i = 0; i < 2; ++i) {
        if (!mcBerGetHeader(ctx, &h)) return 0;
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal Topology Item form");
        if (h.tag != kTags[i]) return mcBerFail(ctx, "Illegal Topology item TAG");
        if (!mcBerReadTerminationId(ctx, h.length, ends[i])) return 0;
    }
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal Topology Item form");
    if (h.tag != 2) return mcBerFail(ctx, "Illegal Topology item TAG");
    int32_t direction;
    // The range 0 to 2 also makes the cast to unsigned below lossless.
    if (!mcBerGetInteger(ctx, h.length, &direction, 0, 2)) return 0;
    triplet->direction = static_cast<uint32_t>(direction);
    return mcBerClose(ctx, &c);
}

// Appends one record per triplet to the topology, starting from the count the caller has set to 0.
// A triplet that fails halfway is not taken out here; it stays in the list for whoever releases
// the properties.
int readTopologyList(mcTParseContext* ctx, int32_t length, mcTtopologyProperty* topology) {
    return mcBerReadList(ctx, length, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal transactionAck form ");
        if (!mcBerIsSequenceTag(h)) return mcBerFail(ctx, "Illegal Topology Descriptor TAG");
        mcTtopologyTriplet* triplet =
            mcTakeLinkedRecord(ctx, ctx->pos, topology->triplets, topology->tripletCount, mcBerMaxTopologyTriplets,
                               "Too many topology triplets", "No more topology triplets buffers");
        if (triplet == nullptr || !readTopologyRequest(ctx, h.length, triplet)) return 0;
        return 1;
    });
}

// ContextRequest: optional priority, emergency and topology, in this order.
int readContextRequest(mcTParseContext* ctx, int32_t length, mcTcontextProperties* props) {
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    if (!mcBerNext(ctx, &c, &h)) return 0;
    // Each component is optional, but a request with none of them is refused. The audit reader
    // below accepts empty content instead.
    if (c.ended) return mcBerFail(ctx, "Empty ContextRequest");
    // Starting at -1 lets tag 0 pass the rising-order test on the first element.
    int previous = -1;
    while (!c.ended) {
        if (h.cls != mcBerContext) return mcBerFail(ctx, "Illegal contextRequest Item");
        // Tags must rise strictly, which refuses repeats as well as wrong order: 0 then 2 passes,
        // 2 then 1 fails because 1 <= 2. It also limits the loop to three rounds, so at most three
        // properties are added without a separate capacity check. Only topology, tag 2, may be
        // constructed.
        if (h.tag <= previous || h.tag > 2 || h.constructed != (h.tag == 2) || (h.tag < 2 && h.length < 0))
            return mcBerFail(ctx, "Illegal contextRequest TAG");
        previous = h.tag;
        // The slot is chosen before it is known whether it will be kept. It counts only once
        // propertyCount is raised.
        mcTcontextProperty& prop = props->properties[props->propertyCount];
        if (h.tag == 0) {
            int32_t priority;
            if (!mcBerGetInteger(ctx, h.length, &priority, 0, 15)) return 0;
            prop.propertyKind = mcCtxPropPriority;
            prop.priority = static_cast<uint16_t>(priority);
            ++props->propertyCount;
        } else if (h.tag == 1) {
            uint32_t emergency;
            if (!mcBerGetBoolean(ctx, h.length, &emergency)) return 0;
            // An emergency of false adds no property. The count stays as it is, and a following
            // topology uses the same slot.
            if (emergency) {
                prop.propertyKind = mcCtxPropEmergency;
                ++props->propertyCount;
            }
        } else {
            prop.propertyKind = mcCtxPropTopology;
            prop.topology.tripletCount = 0;
            // Counted before the list is read, so that after a failure the triplets already taken
            // can still be reached through props and released.
            ++props->propertyCount;
            if (!readTopologyList(ctx, h.length, &prop.topology)) return 0;
        }
        // The loop works on a header read in advance: this call either fetches the one for the
        // next round or sets c.ended.
        if (!mcBerNext(ctx, &c, &h)) return 0;
    }
    return mcBerClose(ctx, &c);
}

// ContextAttrAuditRequest: NULL components topology, emergency, priority.
int readContextAudit(mcTParseContext* ctx, int32_t length, mcTcontextAudit* audit) {
    // Indexed by tag. The order is the reverse of ContextRequest, where priority is 0 and topology
    // is 2, so the two tag tables cannot be shared.
    static constexpr uint32_t kItems[3] = {mcCtxAuditTopology, mcCtxAuditEmergency, mcCtxAuditPriority};
    audit->count = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    int previous = -1;
    for (;;) {
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
        if (!mcBerIsContextPrimitive(h))
            return mcBerFail(ctx, previous < 0 ? "Illegal ContextRequest Item " : "Illegal ContextAttrAudit Item ");
        // Strictly rising tags up to 2 mean that no item is stored twice and that count cannot
        // pass three.
        if (h.tag <= previous || h.tag > 2) return mcBerFail(ctx, "Illegal ContextAudit TAG");
        previous = h.tag;
        audit->items[audit->count++] = kItems[h.tag];
        ctx->pos += h.length;
    }
}

// ---- commands ---------------------------------------------------------------------

int readCommandRequestList(mcTParseContext* ctx, int32_t length, mcTactionRequest* action) {
    // Each element is a SEQUENCE, whose identifier octet is 0x30. The kind of command is not in
    // this header; mcBerReadCommandRequest finds it in the content.
    return mcBerReadListOf<true>(ctx, length, 0x30, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal transactionAck form ");
        if (!mcBerIsSequenceTag(h)) return mcBerFail(ctx, "Illegal CommandRequestList TAG");
        mcTcommandRequest* command =
            mcTakeLinkedRecord(ctx, ctx->pos, action->commands, action->commandCount, mcMaxCommands,
                               "Too many command requests", "No more command requests");
        if (command == nullptr) return 0;
        // A kind without pooled records until the reader sets the real one.
        command->commandKind = mcCommandSubtract;
        // Set once a command record is in the list, and before its content is read, so the flag
        // agrees with commandCount even when the reader fails.
        action->hasCommands = 1;
        if (!mcBerReadCommandRequest(ctx, h.length, command)) return 0;
        return 1;
    });
}

// Highest context tag of a command reply. The mask 0xF8 with the value 0xA0 covers the same tags:
// 0xA0 to 0xA7 give 0xA0 under the mask, while 0xA8 does not.
constexpr int kMaxCommandReplyTag = 7;

// Unlike a command request, a reply carries its kind in the tag of the list element, which is why
// h.tag is passed on to mcBerReadCommandReply.
int readCommandReplyList(mcTParseContext* ctx, int32_t length, mcTactionReplyBody* body) {
    return mcBerReadListIn<true>(ctx, length, 0xF8, 0xA0, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal transactionAck form ");
        if (h.tag > kMaxCommandReplyTag) return mcBerFail(ctx, "Unknown commandReply token");
        mcTcommandReplys* reply =
            mcTakeLinkedRecord(ctx, ctx->pos, body->commandReplies, body->commandReplyCount, mcMaxCommandReplies,
                               "Too many command replies", "No more CommandReply buffers");
        if (reply == nullptr) return 0;
        // A kind without pooled records until the reader sets the real one.
        reply->replyKind = mcCmdReplyServiceChange;
        if (!mcBerReadCommandReply(ctx, h.tag, h.length, reply)) return 0;
        return 1;
    });
}

// contextReply of an action reply into a record of pool 4, given back when
// it cannot be read.
int readContextReply(mcTParseContext* ctx, int32_t length, mcTactionReplyBody* body) {
    mcTcontextProperties* props =
        mcTakeRecordAt<mcTcontextProperties>(ctx, ctx->pos, "No more contextProperties buffers");
    if (props == nullptr) return 0;
    // readContextRequest appends at propertyCount, so the count must be 0 before it runs.
    props->propertyCount = 0;
    body->properties = props;
    if (readContextRequest(ctx, length, props)) return 1;
    mcReleaseContextProperties(props);
    // Cleared together with the release, so that a later release of the whole reply does not give
    // the same record back twice.
    body->properties = nullptr;
    return 0;
}

}  // namespace

// Reads a mandatory context identifier under the given context tag and turns the wildcard values
// of the binary form into those of the record. The tag is merged into a single identifier octet,
// so tag 0 is expected as 0x80. On failure *contextId keeps its former value, which lets callers
// set a default first.
int mcBerReadContextId(mcTParseContext* ctx, int expectedTag, uint32_t* contextId) {
    mcTBerHeader h;
    if (!mcBerGetHeaderIf(ctx, static_cast<uint8_t>(0x80 | expectedTag), &h)) return 0;
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal ContextId form ");
    if (h.tag != expectedTag) return mcBerFail(ctx, "Illegal ContextId TAG");
    uint32_t value;
    if (!mcBerGetUnsigned(ctx, h.length, &value)) return 0;
    // The record keeps choose and all in 28 bits: a context numbered as one
    // of them would read back as the wildcard.
    if (value == mcContextChoose || value == mcContextAll) return mcBerFail(ctx, "Illegal ContextId value");
    *contextId = value == mcTermIdChoose ? mcContextChoose : value == mcTermIdAll ? mcContextAll : value;
    return 1;
}

// Reads an optional wildcard list [0] and then the identifier octets [1]. The list has to be read
// first because the translation of the octets depends on it. The wildcard bytes of the record are
// cleared at the start, so a failure leaves none from earlier use.
int mcBerReadTerminationId(mcTParseContext* ctx, int32_t length, mcTterminationId* tid) {
    for (uint8_t& b : tid->wildcard) b = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    mcTtermWildcards wildcards;
    // A count of 0 selects the exact translation. An empty list leaves it at 0, and is therefore
    // treated the same as no list.
    wildcards.count = 0;
    // A writer may send the wildcard list also when it is empty.
    if (!mcBerTakeHeaderIf(ctx, 0xA0, &h) && !mcBerGetHeaderIf(ctx, 0x81, &h)) return 0;
    // h now holds either the list or already the octets. In the first case the header of the
    // octets is fetched after the list; in the second it goes straight on to
    // readTerminationOctets, which checks the tag.
    if (h.tag == 0) {
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal WildCard Item ");
        if (!readWildcardList(ctx, h.length, &wildcards) || !mcBerGetHeaderIf(ctx, 0x81, &h)) return 0;
    }
    if (!readTerminationOctets(ctx, h, &wildcards, tid)) return 0;
    return mcBerClose(ctx, &c);
}

// Reads up to capacity identifiers into an array of the caller. Further ones are skipped without
// an error: with a capacity of 2 and three identifiers, *count ends at 2 and the call succeeds. An
// identifier is counted only after it has been read in full.
int mcBerReadTerminationIdList(mcTParseContext* ctx, int32_t length, mcTterminationId* ids, uint32_t* count,
                               int capacity) {
    *count = 0;
    return mcBerReadListOf(ctx, length, 0x30, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal transaction class or form ");
        if (!mcBerIsSequenceTag(h)) return mcBerFail(ctx, "Illegal TerminationID TAG");
        if (*count < static_cast<uint32_t>(capacity)) {
            if (!mcBerReadTerminationId(ctx, h.length, &ids[*count])) return 0;
            ++*count;
        } else if (!mcBerSkip(ctx, h.length)) {
            return 0;
        }
        return 1;
    });
}

// Reads the context identifier, then an optional context request [1], an optional context audit
// [2] and the commands. The content may end after any of these parts. All flags, counts and
// pointers are set to empty first, so that the action can be released after a failure at any
// point.
int mcBerReadActionRequest(mcTParseContext* ctx, int32_t length, mcTactionRequest* action) {
    action->contextId = mcContextNull;
    action->hasContextRequest = 0;
    action->hasCommands = 0;
    action->commandCount = 0;
    action->contextRequest.properties = nullptr;
    action->contextRequest.hasContextAudit = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    if (!mcBerReadContextId(ctx, 0, &action->contextId)) return 0;
    mcTBerHeader h;
    if (!mcBerNextIf<true>(ctx, &c, 0xA3, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal ContextRequest Item ");
    if (h.tag == 1) {
        mcTcontextProperties* props =
            mcTakeRecordAt<mcTcontextProperties>(ctx, ctx->pos, "No more contextProperties buffers");
        if (props == nullptr) return 0;
        props->propertyCount = 0;
        // Attached before it is read. Unlike readContextReply, a failure here does not give the
        // record back: it stays with the action, whose release has to cover it.
        action->contextRequest.properties = props;
        action->hasContextRequest = 1;
        if (!readContextRequest(ctx, h.length, props)) return 0;
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal ActionRequest Item ");
    }
    if (h.tag == 2) {
        // One flag stands for both parts, so an action with only an audit has it set while
        // properties is still null. Code using the properties must test the pointer.
        action->hasContextRequest = 1;
        action->contextRequest.hasContextAudit = 1;
        if (!readContextAudit(ctx, h.length, &action->contextRequest.contextAudit)) return 0;
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal ContextRequest Item ");
    }
    if (!readCommandRequestList(ctx, h.length, action)) return 0;
    return mcBerClose(ctx, &c);
}

// Reads the context identifier, then an error [1], a context reply [2] and command replies [3], in
// that order. The reply starts as a normal one with nothing in it and becomes an error reply when
// [1] is present.
int mcBerReadActionReply(mcTParseContext* ctx, int32_t length, mcTactionReply* reply) {
    reply->contextId = mcContextNull;
    reply->replyKind = mcReplyNormal;
    reply->normal.properties = nullptr;
    reply->normal.hasCommandReplies = 0;
    reply->normal.commandReplyCount = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    if (!mcBerReadContextId(ctx, 0, &reply->contextId)) return 0;
    mcTBerHeader h;
    // At least one element has to follow the context identifier, whereas an action request may end
    // there.
    if (!mcBerGetHeaderIf<true>(ctx, 0xA3, &h)) return 0;
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal ActionReply Item ");
    if (h.tag < 1 || h.tag > 3) return mcBerFail(ctx, "Illegal ActionReply Item");
    if (h.tag == 1) {
        reply->replyKind = mcReplyError;
        if (!mcBerReadErrorDescriptor(ctx, h.length, &reply->errorDescriptor)) return 0;
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal ActionReply Item ");
        // Only [2] or [3] may follow the error, so a second error is refused.
        if (h.tag != 2 && h.tag != 3) return mcBerFail(ctx, "Illegal ActionReply Item");
    }
    // Settled here because the kind no longer changes. For an error reply the remaining parts are
    // passed over by length, so no pooled records are taken for them.
    const bool normal = reply->replyKind == mcReplyNormal;
    if (h.tag == 2) {
        if (!(normal ? readContextReply(ctx, h.length, &reply->normal) : mcBerSkip(ctx, h.length))) return 0;
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal ActionReply Item ");
        if (h.tag != 3) return mcBerFail(ctx, "Missing commandReply tag");
    }
    if (normal) {
        // Set when the list is present, even if it turns out empty. In an action request,
        // hasCommands needs at least one command.
        reply->normal.hasCommandReplies = 1;
        if (!readCommandReplyList(ctx, h.length, &reply->normal)) return 0;
    } else if (!mcBerSkip(ctx, h.length)) {
        return 0;
    }
    return mcBerClose(ctx, &c);
}
