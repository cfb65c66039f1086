// Binary readers of signals descriptors: signal requests, sequential signal
// lists, signals with their parameters and notify completion.

#include "ber/ber_readers.h"
#include "codec/records.h"
#include "config/dictionary.h"

namespace {

// Decodes a BER signals descriptor into a fixed array of items, each holding one signal or one
// sequential signal list. Control runs down from descriptor to requests, then to a signal or list,
// then to a signal's components; every reader works at ctx->pos and returns 1, or 0 on failure.
// Records are linked into their parent and counted before their content is read, so a failure at
// any depth leaves them reachable. The descriptor level then releases the counted items and zeroes
// the count. A signal's name must come first, because its parameter list is read with the ids the
// name yields.
constexpr int kNotifyReasons = 4;  // the bits that name a reason
constexpr int kMaxUnusedBits = 7;

// Tags of the components of a Signal.
enum : int {
    kSigName = 0,
    kSigStream = 1,
    kSigType = 2,
    kSigDuration = 3,
    kSigNotify = 4,
    kSigKeepActive = 5,
    // Highest tag a signal may hold; readSignal uses it as the upper bound of its tag check.
    kSigParList = 6,
};

// Single components and sigParList entries draw on the same limit, mcMaxSignalParameters; the
// caller supplies the message for exceeding it. Callers must test for null before use.
mcTsigParameter* takeSigParm(mcTParseContext* ctx, mcTsignalRequest* signal, const char* tooMany) {
    return mcTakeLinkedRecord(ctx, ctx->pos, signal->parameters, signal->parameterCount, mcMaxSignalParameters,
                              tooMany, "No more sigParameter buffers");
}

// NotifyCompletion, a BIT STRING: the first data octet's used bits, most
// significant first, name the reasons; bits after the fourth name none. An
// empty content carries no reasons.
int readNotifyCompletion(mcTParseContext* ctx, int32_t length, mcTnotifyCompletion* notify) {
    notify->count = 0;
    if (length < 0) return mcBerFail(ctx, mcBerMsgIndefinitePrimitive);
    if (length >= 2) {
        // Unused bits belong to the last octet, so they shorten the first data octet only when the
        // content is two octets long; in longer content that octet is full.
        const int unused = length == 2 ? static_cast<uint8_t>(ctx->pos[0]) : 0;
        if (unused > kMaxUnusedBits) return mcBerFail(ctx, "Illegal NotifyCompletion");
        const auto bits = static_cast<uint8_t>(ctx->pos[1]);
        const int used = 8 - unused < kNotifyReasons ? 8 - unused : kNotifyReasons;
        // Content 04 A0 leaves four used bits, 1010, and yields reasons 0 and 2. Content 07 80 has
        // one used bit and yields reason 0 alone.
        for (int i = 0; i < used; ++i)
            if (bits & (0x80 >> i)) notify->reasons[notify->count++] = static_cast<uint32_t>(i);
    }
    // Steps over the whole content, including data octets after the first, which are not examined.
    ctx->pos += length;
    return 1;
}

// One of the components with tags 1 to 5, into a parameter of its own.
int readSigComponent(mcTParseContext* ctx, const mcTBerHeader& h, mcTsignalRequest* signal) {
    mcTsigParameter* parm = takeSigParm(ctx, signal, "To Many signal parameters");
    if (parm == nullptr) return 0;
    switch (h.tag) {
    case kSigStream:
        parm->sigParmKind = mcSigParmStream;
        return mcBerGetIntegerInto(ctx, h.length, &parm->streamId, 0, 0xFFFF);
    case kSigType:
        parm->sigParmKind = mcSigParmType;
        return mcBerGetIntegerInto(ctx, h.length, &parm->signalType, 0, 2);
    case kSigDuration:
        parm->sigParmKind = mcSigParmDuration;
        return mcBerGetIntegerInto(ctx, h.length, &parm->duration, 0, 0xFFFF);
    case kSigNotify:
        parm->sigParmKind = mcSigParmNotifyCompletion;
        return readNotifyCompletion(ctx, h.length, &parm->notifyCompletion);
    // Only tag 5 arrives here: readSignal refuses 0 and anything above 6, and sends 6 to
    // readSigParList.
    default: {
        parm->sigParmKind = mcSigParmKeepActive;
        uint32_t keep;
        if (!mcBerGetBoolean(ctx, h.length, &keep)) return 0;
        if (keep) return 1;
        // A false keepActive is stored as no parameter at all. The record is the last one taken,
        // so lowering the count unlinks exactly this one, and that must happen before it goes back
        // to the pool.
        --signal->parameterCount;
        mcCPools::Release(mcPoolOf<mcTsigParameter>, parm, 1);
        return 1;
    }
    }
}

// sigParList: parameters of kind other, named among the signal's parameters.
int readSigParList(mcTParseContext* ctx, int32_t length, mcTsignalRequest* signal) {
    return mcBerReadList(ctx, length, [&](const mcTBerHeader& h) {
        if (!mcBerIsSequenceTag(h)) return mcBerFail(ctx, "Illegal SignalList TAG");
        mcTsigParameter* parm = takeSigParm(ctx, signal, "Number of signal parameters in list exceeded limit");
        if (parm == nullptr) return 0;
        parm->sigParmKind = mcSigParmOther;
        mcBerClearValue(&parm->other.value, 0);
        // The package and signal ids must already be set, which holds because readSignal reads the
        // name before any other component.
        if (!mcBerReadParameter(ctx, h.length, signal->packageId, signal->signalId, mcItemSignal,
                                &parm->other.parmId, &parm->other.value))
            return 0;
        return 1;
    });
}

// Signal: the name, then components with rising tag numbers.
int readSignal(mcTParseContext* ctx, int32_t length, mcTsignalRequest* signal) {
    signal->parameterCount = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (c.ended) return mcBerFail(ctx, "Illegal Empty Signal");
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal Signal Item ");
    if (h.tag != kSigName) return mcBerFail(ctx, "Illegal seqSignalList TAG");
    uint32_t valueType;
    if (!mcBerReadPkgdName(ctx, h.length, mcItemSignal, &signal->packageId, &signal->signalId, &valueType))
        return 0;
    // Starting from the name's tag and demanding a strictly higher one each time refuses a second
    // name, repeats and wrong order: 0, 2, 5 passes, while 0, 3, 3 and 0, 3, 2 fail at the last
    // tag.
    for (int previous = kSigName;;) {
        if (!mcBerNext(ctx, &c, &h)) return 0;
        // A signal with a name and nothing else is accepted, with no parameters.
        if (c.ended) return mcBerClose(ctx, &c);
        if (h.tag <= previous || h.tag > kSigParList) return mcBerFail(ctx, "Illegal signal parameter TAG");
        previous = h.tag;
        const int ok = h.tag == kSigParList ? readSigParList(ctx, h.length, signal) : readSigComponent(ctx, h, signal);
        if (!ok) return 0;
    }
}

// The signals of a sequential signal list.
int readSignalListSignals(mcTParseContext* ctx, int32_t length, mcTsignalList* list) {
    return mcBerReadList(ctx, length, [&](const mcTBerHeader& h) {
        if (!mcBerIsSequenceTag(h)) return mcBerFail(ctx, "Illegal SignalList TAG");
        auto* signal = mcTakeLinkedRecord(ctx, ctx->pos, list->signals, list->count, mcMaxSignalListSignals,
                                          "Number of signals in list exceeded limit", "No more signalRequest buffers");
        if (signal == nullptr) return 0;
        signal->parameterCount = 0;
        if (!readSignal(ctx, h.length, signal)) return 0;
        return 1;
    });
}

// SeqSigList: its identifier and its signals.
int readSignalList(mcTParseContext* ctx, int32_t length, mcTsignalList* list) {
    list->signalListId = 0;
    list->count = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (c.ended) return mcBerFail(ctx, "Missing seqSignalList ITEM");
    if (h.tag != 0) return mcBerFail(ctx, "Illegal seqSignalList TAG");
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal seqSignalList Item ");
    if (!mcBerGetIntegerInto(ctx, h.length, &list->signalListId, 0, 0xFFFF)) return 0;
    if (!mcBerNext(ctx, &c, &h)) return 0;
    // An identifier without a signals component is accepted and leaves the list empty.
    if (c.ended) return mcBerClose(ctx, &c);
    if (h.tag != 1) return mcBerFail(ctx, "Illegal seqSignalList TAG");
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal seqSignalList Item ");
    if (!readSignalListSignals(ctx, h.length, list)) return 0;
    return mcBerClose(ctx, &c);
}

// One SignalRequest into the next item: a signal (tag 0) or a signal list (tag 1).
int readSignalRequest(mcTParseContext* ctx, const mcTBerHeader& h, mcTsignalsItem* item) {
    if (h.tag == 0) {
        auto* signal = mcTakeRecordAt<mcTsignalRequest>(ctx, ctx->pos, "No more SignalRequest buffers");
        if (signal == nullptr) return 0;
        signal->parameterCount = 0;
        // Kind and pointer are set before the content is read, so that a signal failing halfway
        // still hangs on its item for the release in readSignalsDescriptor.
        item->signalsItemKind = mcSignalsItemSignal;
        item->signal = signal;
        return readSignal(ctx, h.length, signal);
    }
    // Any tag other than 0 is taken as a list; the caller has already refused tags above 1.
    auto* list = mcTakeRecordAt<mcTsignalList>(ctx, ctx->pos, "No more SignalList buffers");
    if (list == nullptr) return 0;
    list->count = 0;
    item->signalsItemKind = mcSignalsItemList;
    item->signalList = list;
    return readSignalList(ctx, h.length, list);
}

// N, the item capacity, is deduced from the descriptor type, which lets both public overloads
// share one implementation.
template <int N>
int readSignalRequests(mcTParseContext* ctx, int32_t length, mcTsignalsDescriptorOf<N>* signals) {
    return mcBerReadList(ctx, length, [&](const mcTBerHeader& h) {
        if (h.tag > 1) return mcBerFail(ctx, "Illegal SignalRequest TAG");
        if (signals->count >= static_cast<uint32_t>(N)) return mcBerFail(ctx, "Number of signals exceeded limit");
        mcTsignalsItem* item = &signals->items[signals->count];
        // The slot may hold leftovers from earlier use. Giving it a definite kind and a null
        // pointer before it is counted means that, if no record can be taken, the cleanup does not
        // meet a stale pointer.
        item->signalsItemKind = mcSignalsItemSignal;
        item->signal = nullptr;
        ++signals->count;
        if (!readSignalRequest(ctx, h, item)) return 0;
        return 1;
    });
}

// A signals descriptor that fails gives its records back at once.
template <int N>
int readSignalsDescriptor(mcTParseContext* ctx, int32_t length, mcTsignalsDescriptorOf<N>* signals) {
    signals->count = 0;
    if (readSignalRequests(ctx, length, signals)) return 1;
    // The count includes the item whose reading failed, so its partly filled records are released
    // along with the complete ones. Zeroing the count afterwards keeps the released items from
    // being visited again.
    mcReleaseSignalsItems(signals->items, signals->count);
    signals->count = 0;
    return 0;
}

}  // namespace

int mcBerReadSignalsDescriptor(mcTParseContext* ctx, int32_t length, mcTsignalsDescriptor* signals) {
    return readSignalsDescriptor(ctx, length, signals);
}

// Same decoding as the overload above, with the item limit taken from the audit descriptor's type.
int mcBerReadSignalsDescriptor(mcTParseContext* ctx, int32_t length, mcTauditSignalsDescriptor* signals) {
    return readSignalsDescriptor(ctx, length, signals);
}
