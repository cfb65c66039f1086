// Binary readers of events descriptors (requested events, requested actions
// two levels deep, event parameters), digit maps, signals descriptors
// (signals, signal lists, signal parameters, notify completion), event
// buffers and observed events with time stamps.

#include <cstring>

#include "ber/ber_descriptor_support.h"
#include "config/dictionary.h"

namespace {

using namespace bertest;

// Binary identifiers of events, signals and parameters.
constexpr uint16_t kEvOn = 4, kEvOf = 5, kEvCe = 4, kSigDt = 48, kSigRi = 2, kSigPt = 1;
// Parameter numbers have a meaning only under their event or signal, which is why three of these
// are 1. The reader turns them into dictionary numbers that may differ: kParmStrict is 1 in the
// encoding and 11 in the record it fills.
constexpr uint16_t kParmStrict = 1, kParmDs = 1, kParmCad = 6, kParmTl = 1;

// A reader run into a pooled holder, as a command or an audit return holds
// the descriptor, so that the release after the run is the one FreeMessage
// makes.
class BerEventReader : public BerDescriptorTest {
protected:
    // Takes a fresh command parameter, marks it with kind, and runs reader on the content of node
    // with that record as its target. After the call amm_ still points to the record of this run,
    // and the tests look at it through events() and signal().
    template <class Reader>
    int readInAmm(const Node& node, uint32_t kind, Reader reader, Rule rule = Rule::definite, int32_t variant = 0) {
        const Content c = contentOf(node, rule);
        return runHeld(c, variant, [this, kind] {
            // The release function gets nothing but the record, so the kind and a zero count have
            // to be in place before the reader starts; a reader may fail before it has stored
            // anything. The pointer is reached through this, so the reader lambda sees the record
            // taken here and not an earlier one.
            amm_ = mcTakeRecord<mcTammParameter>();
            amm_->parameterKind = kind;
            amm_->events.requestId = 0;
            amm_->events.count = 0;
        }, [this] { mcReleaseAmmParameter(amm_); }, [this, reader, c](mcTParseContext* x) { return reader(x, c.length, amm_); });
    }
    // The same frame as readInAmm with an audit return as the holder. Both exist because the
    // holder decides how many events or signals fit, while the reader functions are the same.
    template <class Reader>
    int readInAudit(const Node& node, uint32_t kind, Reader reader, Rule rule = Rule::definite) {
        const Content c = contentOf(node, rule);
        return runHeld(c, 0, [this, kind] {
            ar_ = mcTakeRecord<mcTauditReturnParameter>();
            ar_->parameterKind = kind;
            ar_->events.requestId = 0;
            ar_->events.count = 0;
        }, [this] { mcReleaseAuditReturnParameter(ar_); }, [this, reader, c](mcTParseContext* x) { return reader(x, c.length, ar_); });
    }

    // contentOf strips the tag and length of the outermost element, so the tag a test gives that
    // element has no effect on the reader; the tags inside it do. The result is 1 for success and
    // 0 for a refusal, whose text is in message().
    int readEvents(const Node& node, Rule rule = Rule::definite) {
        return readInAmm(node, mcAmmEvents, [](mcTParseContext* x, int32_t n, mcTammParameter* p) {
            return mcBerReadEventsDescriptor(x, n, 0, &p->events);
        }, rule);
    }
    int readSignals(const Node& node, Rule rule = Rule::definite) {
        return readInAmm(node, mcAmmSignals, [](mcTParseContext* x, int32_t n, mcTammParameter* p) {
            return mcBerReadSignalsDescriptor(x, n, &p->signals);
        }, rule);
    }
    // Calls the same reader as readSignals, but the descriptor lies in an audit return, which has
    // room for more signals than a command.
    int readAuditSignals(const Node& node, Rule rule = Rule::definite) {
        return readInAudit(node, mcArSignals, [](mcTParseContext* x, int32_t n, mcTauditReturnParameter* p) {
            return mcBerReadSignalsDescriptor(x, n, &p->signals);
        }, rule);
    }
    int readObserved(const Node& node, Rule rule = Rule::definite) {
        return readInAudit(node, mcArObservedEvents, [](mcTParseContext* x, int32_t n, mcTauditReturnParameter* p) {
            // readInAudit clears the count of the events member, so the count of the member used
            // here is cleared separately before the reader adds to it.
            p->observedEvents.count = 0;
            return mcBerReadObservedEventsDescriptor(x, n, &p->observedEvents);
        }, rule);
    }
    // A digit map is read into storage of the caller, without a pooled holder, so there is nothing
    // to set up or release around the run.
    int readDigitMap(const Node& node, mcTdigitMapDescriptor* map, Rule rule = Rule::definite) {
        return readElement(node, [map](mcTParseContext* x, int32_t n) { return mcBerReadDigitMapDescriptor(x, n, map); }, rule);
    }

    const mcTeventsDescriptor& events() const { return amm_->events; }
    // Follows the signal pointer of item i, so it fits items of kind mcSignalsItemSignal; an item
    // that is a list has to be reached through signalList instead.
    const mcTsignalRequest& signal(int i = 0) const { return *amm_->signals.items[i].signal; }

    mcTammParameter* amm_ = nullptr;
    mcTauditReturnParameter* ar_ = nullptr;

private:
    // Both holders meet here. Setup, reader and release are handed to the runner together, so that
    // taking and giving back the record belong to the same run as the reading.
    template <class Setup, class Release, class Reader>
    int runHeld(const Content& c, int32_t variant, Setup setup, Release release, Reader reader) {
        mcreadertest::ContextArgs args;
        args.config = &binary_;
        args.variant = variant;
        return runReader(c.octets, InputForm::octets, reader, args, setup, release);
    }
};

// ---- elements -------------------------------------------------------------------

Node event(uint16_t package, uint16_t item, std::vector<Node> rest = {}) {
    // The name comes first and rest follows in the order given, without sorting or checking. The
    // refusal tests depend on that to build events whose components are out of order.
    std::vector<Node> parts = {pkgdName(ctx(0), package, item)};
    for (Node& n : rest) parts.push_back(std::move(n));
    return seq(universal(16), parts);
}
// A parameter's name is two octets, without the package that pkgdName adds, because the event or
// signal around it supplies the package. extra holds what follows the value, such as the [2] with
// a relation.
Node parameter(uint16_t name, std::initializer_list<std::string> texts, std::vector<Node> extra = {}) {
    std::vector<Node> parts = {prim(ctx(0), twoOctets(name)), value(ctx(1), texts)};
    for (Node& n : extra) parts.push_back(std::move(n));
    return seq(universal(16), parts);
}
// The tag is an argument because the same structure occurs at several places: [3] in a command,
// [4] in an audit return and [2] for the second events inside requested actions.
Node eventsDescriptor(Tag tag, uint32_t requestId, std::vector<Node> list) {
    return seq(tag, {integer(ctx(0), requestId), seq(ctx(1), std::move(list))});
}
// Tag [0] marks a single signal in a signals descriptor. The signals within a signal list are
// plain SEQUENCEs instead, so the list tests build theirs by hand.
Node signalNode(uint16_t package, uint16_t item, std::vector<Node> rest = {}) {
    std::vector<Node> parts = {pkgdName(ctx(0), package, item)};
    for (Node& n : rest) parts.push_back(std::move(n));
    return seq(ctx(0), parts);
}
Node signalsDescriptor(Tag tag, std::vector<Node> requests) { return seq(tag, std::move(requests)); }
// The timers are [0] to [2] and the body is [3], so the body is added behind them to keep the tags
// rising.
Node digitMapValue(Tag tag, const std::string& body, std::vector<Node> timers = {}) {
    timers.push_back(text(ctx(3), body));
    return seq(tag, std::move(timers));
}

// ---- events ---------------------------------------------------------------------

TEST_F(BerEventReader, RequestedEventsAndActions) {
    // Three of the possible actions at once: [0] keepActive, [1] a digit map given by the name 00
    // 2A, and [3] signals to start when the event occurs.
    const Node actions = seq(ctx(2), {boolean(ctx(0), true), seq(ctx(1), {prim(ctx(0), {0x00, 0x2A})}),
                                      signalsDescriptor(ctx(3), {signalNode(kPkgCg, kSigDt)})});
    const Node first = event(kPkgAl, kEvOf, {integer(ctx(1), 5), actions, seq(ctx(3), {parameter(kParmStrict, {"exact"})})});
    // Actions with second events and no signals, which the reader stores under a kind of its own,
    // mcEvParmEmbedEvents.
    const Node secondOnly = event(kPkgDd, kEvCe,
                                  {seq(ctx(2), {eventsDescriptor(ctx(2), 3, {event(kPkgAl, kEvOn, {seq(ctx(2), {boolean(ctx(0), true)})})})})});
    // Second events and signals side by side, with signals again inside the second event. At that
    // inner level the signals have tag [2], not [3] as in the outer actions.
    const Node secondAndSignals =
        event(kPkgAl, kEvOn,
              {seq(ctx(2), {eventsDescriptor(ctx(2), 4, {event(kPkgAl, kEvOf, {seq(ctx(2), {signalsDescriptor(ctx(2), {signalNode(kPkgCg, kSigDt)})})})}),
                            signalsDescriptor(ctx(3), {signalNode(kPkgAl, kSigRi)})})});
    const Node node = eventsDescriptor(ctx(3), 7, {first, secondOnly, secondAndSignals});
    for (Rule rule : {Rule::definite, Rule::indefinite, Rule::writer}) {
        ASSERT_EQ(readEvents(node, rule), 1) << lastRun().report;
        EXPECT_EQ(events().requestId, 7u);
        ASSERT_EQ(events().count, 3u);

        const mcTrequestedEvent& e0 = *events().events[0];
        EXPECT_EQ(e0.packageId, pkAl);
        EXPECT_EQ(e0.eventId, 5);
        // Every component becomes an entry of one flat array, in the order read: the stream,
        // keepActive, the digit map, the embedded signals and the one listed parameter, five in
        // all. That is also the most an event takes, as the refusal of six shows.
        ASSERT_EQ(e0.parameterCount, 5);
        EXPECT_EQ(e0.parameters[0]->eventParmKind, mcEvParmStream);
        EXPECT_EQ(e0.parameters[0]->streamId, 5);
        EXPECT_EQ(e0.parameters[1]->eventParmKind, mcEvParmKeepActive);
        ASSERT_EQ(e0.parameters[2]->eventParmKind, mcEvParmDigitMap);
        EXPECT_EQ(e0.parameters[2]->digitMap->hasName, 1u);
        // The name's two octets form one number, kept as decimal text: 00 2A is 42.
        EXPECT_STREQ(e0.parameters[2]->digitMap->name, "42");
        EXPECT_EQ(e0.parameters[2]->digitMap->hasValue, 0u);
        ASSERT_EQ(e0.parameters[3]->eventParmKind, mcEvParmEmbedSignals);
        EXPECT_EQ(e0.parameters[3]->embedSignals.hasEvents, 0u);
        ASSERT_EQ(e0.parameters[3]->embedSignals.signals.count, 1u);
        EXPECT_EQ(e0.parameters[3]->embedSignals.signals.items[0].signal->signalId, 48);
        ASSERT_EQ(e0.parameters[4]->eventParmKind, mcEvParmOther);
        // Binary identifier 1 has become dictionary number 11, so the reader looks the name up and
        // does not copy it.
        EXPECT_EQ(e0.parameters[4]->other.parmId, 11);
        EXPECT_EQ(e0.parameters[4]->other.value.valueType, mcValueText);
        EXPECT_STREQ(e0.parameters[4]->other.value.text, "exact");

        const mcTrequestedEvent& e1 = *events().events[1];
        ASSERT_EQ(e1.parameterCount, 1);
        ASSERT_EQ(e1.parameters[0]->eventParmKind, mcEvParmEmbedEvents);
        const mcTeventsDescriptor& second = e1.parameters[0]->embedEvents;
        EXPECT_EQ(second.requestId, 3u);
        ASSERT_EQ(second.count, 1u);
        EXPECT_EQ(second.events[0]->parameters[0]->eventParmKind, mcEvParmKeepActive);

        const mcTrequestedEvent& e2 = *events().events[2];
        // Two actions but a single entry: when second events and signals occur together they share
        // one mcEvParmEmbedSignals record, and hasEvents tells that its events part is filled. In
        // the first event above the same kind appears with hasEvents 0.
        ASSERT_EQ(e2.parameterCount, 1);
        ASSERT_EQ(e2.parameters[0]->eventParmKind, mcEvParmEmbedSignals);
        const mcTembeddedSignals& both = e2.parameters[0]->embedSignals;
        EXPECT_EQ(both.hasEvents, 1u);
        EXPECT_EQ(both.events.requestId, 4u);
        ASSERT_EQ(both.events.count, 1u);
        ASSERT_EQ(both.events.events[0]->parameterCount, 1);
        // One level further down no events can be nested any more, so the signals get the kind
        // that holds signals alone.
        EXPECT_EQ(both.events.events[0]->parameters[0]->eventParmKind, mcEvParmEmbedSignalsOnly);
        EXPECT_EQ(both.events.events[0]->parameters[0]->embedSignalsOnly.items[0].signal->signalId, 48);
        ASSERT_EQ(both.signals.count, 1u);
        EXPECT_EQ(both.signals.items[0].signal->packageId, pkAl);
    }
}

// An empty descriptor, a list without request identifier, and a component
// of a later version inside a requested event or its actions, which is
// passed over with its content.
TEST_F(BerEventReader, OptionalAndLaterComponents) {
    // An empty content is valid and means no events. It is not the same as an empty list, since
    // even the [1] is absent.
    ASSERT_EQ(readEvents(seq(ctx(3), {})), 1);
    EXPECT_EQ(events().count, 0u);
    ASSERT_EQ(readEvents(seq(ctx(3), {seq(ctx(1), {event(kPkgAl, kEvOn)})})), 1);
    EXPECT_EQ(events().requestId, 0u);
    EXPECT_EQ(events().count, 1u);
    // The inner content 30 00 is chosen to mislead. In the indefinite form the octets after the
    // header are 80 02 30 00 00 00, and a plain search for the closing 00 00 would stop one octet
    // early, so the element has to be passed over by following its inner lengths.
    const Node later = seq(ctx(7), {prim(ctx(0), {0x30, 0x00})});
    for (Rule rule : {Rule::definite, Rule::indefinite}) {
        ASSERT_EQ(readEvents(eventsDescriptor(ctx(3), 1, {event(kPkgAl, kEvOn, {later, integer(ctx(9), 1)}),
                                                         event(kPkgAl, kEvOf, {seq(ctx(2), {later, boolean(ctx(0), true)})})}),
                             rule),
                  1)
            << lastRun().report;
        ASSERT_EQ(events().count, 2u);
        // Passing over means leaving no trace: neither [7] nor [9] adds an entry. The second event
        // has one entry, the keepActive that follows the unknown element, so reading goes on
        // normally behind it.
        EXPECT_EQ(events().events[0]->parameterCount, 0);
        EXPECT_EQ(events().events[1]->parameterCount, 1) << "a later component is passed over wherever it stands";
    }
}

TEST_F(BerEventReader, RefusedEvents) {
    // Seventeen events are too many for a command, while the same reader takes fifty in an audit
    // return.
    std::vector<Node> seventeen;
    for (int i = 0; i < 17; ++i) seventeen.push_back(event(kPkgAl, kEvOn));
    std::vector<Node> sixParms;
    for (int i = 0; i < 6; ++i) sixParms.push_back(parameter(kParmStrict, {"x"}));
    // Each case breaks one rule in an otherwise valid descriptor. Messages are compared in full,
    // including the blank at the end of some of them. Stream plus five parameters shows that the
    // limit counts all entries of the event and not just the listed parameters: 1 + 5 is one more
    // than the five that fit.
    const struct Case {
        const char* name;
        Node node;
        const char* message;
    } cases[] = {
        {"17 events", eventsDescriptor(ctx(3), 1, seventeen), "To Many events"},
        {"6 parameters", eventsDescriptor(ctx(3), 1, {event(kPkgAl, kEvOf, {seq(ctx(3), sixParms)})}), "Too many event parameters"},
        {"stream and 5 parameters",
         eventsDescriptor(ctx(3), 1, {event(kPkgAl, kEvOf, {integer(ctx(1), 1), seq(ctx(3), {sixParms.begin(), sixParms.begin() + 5})})}),
         "Too many event parameters"},
        {"unknown parameter", eventsDescriptor(ctx(3), 1, {event(kPkgAl, kEvOf, {seq(ctx(3), {parameter(0x7777, {"x"})})})}),
         "Unknown parameter"},
        {"parameter of an unknown event", eventsDescriptor(ctx(3), 1, {event(0x7F00, 1, {seq(ctx(3), {parameter(1, {"x"})})})}),
         "Unknown parameter"},
        {"name with tag 1", eventsDescriptor(ctx(3), 1, {seq(universal(16), {pkgdName(ctx(1), kPkgAl, kEvOn)})}), "Illegal PkgNAme TAG"},
        {"constructed name", eventsDescriptor(ctx(3), 1, {seq(universal(16), {seq(ctx(0), {})})}), "Illegal PropertyParm Item "},
        {"components out of order",
         eventsDescriptor(ctx(3), 1, {event(kPkgAl, kEvOf, {seq(ctx(3), {}), integer(ctx(1), 1)})}), "Illegal RequestedEvent TAG"},
        {"actions out of order",
         eventsDescriptor(ctx(3), 1, {event(kPkgAl, kEvOf, {seq(ctx(2), {seq(ctx(1), {prim(ctx(0), {0, 1})}), boolean(ctx(0), true)})})}),
         "Illegal RequestedActions TAG"},
        {"empty EventDM", eventsDescriptor(ctx(3), 1, {event(kPkgAl, kEvOf, {seq(ctx(2), {seq(ctx(1), {})})})}), "Empty EventDM"},
        {"EventDM tag 2",
         eventsDescriptor(ctx(3), 1, {event(kPkgAl, kEvOf, {seq(ctx(2), {seq(ctx(1), {prim(ctx(2), {0, 1})})})})}), "Illegal EventDM TAG"},
        {"second event then tag 4",
         eventsDescriptor(ctx(3), 1, {event(kPkgAl, kEvOf, {seq(ctx(2), {eventsDescriptor(ctx(2), 1, {}), seq(ctx(4), {})})})}),
         "Illegal SignalsDescript"},
        {"two embedded signals",
         eventsDescriptor(ctx(3), 1, {event(kPkgAl, kEvOf, {seq(ctx(2), {signalsDescriptor(ctx(3), {signalNode(kPkgCg, kSigDt),
                                                                                                       signalNode(kPkgCg, kSigDt)})})})}),
         "Number of signals exceeded limit"},
        {"list element not a SEQUENCE", eventsDescriptor(ctx(3), 1, {seq(ctx(0), {})}), "Illegal EventsDescriptor TAG"},
        {"primitive list element", eventsDescriptor(ctx(3), 1, {integer(universal(16), 1)}), "Illegal EventBuffer form "},
        {"primitive list", seq(ctx(3), {integer(ctx(1), 1)}), "Illegal eventDesc list Item "},
        {"list with tag 2", seq(ctx(3), {seq(ctx(2), {})}), "Illegal EventsDescriptor TAG"},
        {"constructed request identifier", seq(ctx(3), {seq(ctx(0), {})}), "Illegal RequestID Item "},
        {"keepActive of two octets", eventsDescriptor(ctx(3), 1, {event(kPkgAl, kEvOf, {seq(ctx(2), {prim(ctx(0), {1, 1})})})}),
         "Boolean length should be 1"},
    };
    // EXPECT lets the table run to its end after a mismatch, and each round reads into a newly
    // taken record, so one refusal leaves nothing behind for the next.
    for (const Case& c : cases) {
        EXPECT_EQ(readEvents(c.node), 0) << c.name;
        EXPECT_EQ(message(), c.message) << c.name;
    }
}

// The event that fails goes back to its pools at once with everything below
// it; the events before it stay (the pools are checked after each run).
TEST_F(BerEventReader, FailedEventIsGivenBack) {
    const Node good = event(kPkgAl, kEvOf, {integer(ctx(1), 1), seq(ctx(2), {seq(ctx(1), {prim(ctx(0), {0, 7})})})});
    // Stream, keepActive and embedded signals are read before the unknown parameter is reached, so
    // the event already owns several pooled records at the moment it fails.
    const Node bad = event(kPkgAl, kEvOf, {integer(ctx(1), 2), seq(ctx(2), {boolean(ctx(0), true),
                                                                            signalsDescriptor(ctx(3), {signalNode(kPkgCg, kSigDt)})}),
                                           seq(ctx(3), {parameter(0x7777, {"x"})})});
    ASSERT_EQ(readEvents(eventsDescriptor(ctx(3), 1, {good, bad})), 0);
    EXPECT_EQ(message(), "Unknown parameter");
    // The count covers the completed event and not the failed one, which keeps the list consistent
    // for the release that follows.
    EXPECT_EQ(events().count, 1u);
}

TEST_F(BerEventReader, ExhaustedPools) {
    // One small descriptor that needs all three pools: a record for the event, an entry for its
    // stream and a digit map for the action.
    const Node node = eventsDescriptor(ctx(3), 1, {event(kPkgAl, kEvOf, {integer(ctx(1), 1), seq(ctx(2), {seq(ctx(1), {prim(ctx(0), {0, 7})})})})});
    const struct Case {
        int pool;
        const char* message;
    } cases[] = {{mcPoolRequestedEvent, "No more RequestedEvent buffers"},
                 {mcPoolEventParameter, "No more EventParameter buffers"},
                 {mcPoolDigitMap, "No more DigitMap buffers"}};
    for (const Case& c : cases) {
        EXPECT_EQ(readInAmm(node, mcAmmEvents, [&c](mcTParseContext* x, int32_t n, mcTammParameter* p) {
                      // The pool is emptied around the reader call alone. The holder has already
                      // been taken by then, so the shortage strikes inside the reader, where the
                      // message is produced.
                      return mcreadertest::withPoolExhausted(c.pool, [&](mcTParseContext* y) {
                          return mcBerReadEventsDescriptor(y, n, 0, &p->events);
                      })(x);
                  }),
                  0);
        EXPECT_EQ(message(), c.message);
    }
}

TEST_F(BerEventReader, EveryPrefixFails) {
    // Holds a component of nearly every kind, among them a digit map body, embedded signals and a
    // text value, so that the cuts fall inside tags, lengths and contents of different elements.
    const Node node = eventsDescriptor(ctx(3), 7, {event(kPkgAl, kEvOf, {integer(ctx(1), 5), seq(ctx(2), {boolean(ctx(0), true),
        seq(ctx(1), {digitMapValue(ctx(1), "(0|1x)")}), signalsDescriptor(ctx(3), {signalNode(kPkgCg, kSigDt, {integer(ctx(3), 5)})})}),
        seq(ctx(3), {parameter(kParmStrict, {"exact"})})})});
    for (Rule rule : {Rule::definite, Rule::indefinite}) {
        mcreadertest::expectEveryPrefixFails(bytes(encode(node, rule)), [&](std::string_view prefix) {
            // The helpers above strip the outer header, but here the input is cut at every octet,
            // that header included. The reader lambda therefore reads the header itself and passes
            // on its length, which for the indefinite form is the marker and not a number of
            // octets.
            return runReader(std::string(prefix), InputForm::octets,
                             [this](mcTParseContext* x) {
                                 mcTBerHeader h;
                                 return mcBerGetHeader(x, &h) && mcBerReadEventsDescriptor(x, h.length, 0, &amm_->events);
                             },
                             {mcreadertest::ContextArgs{ksSDPNetIN, &binary_, 0}},
                             [this] {
                                 // A new holder for each prefix: a cut may leave events half read,
                                 // and the release has to find a valid record with a true count
                                 // whatever was stored.
                                 amm_ = mcTakeRecord<mcTammParameter>();
                                 amm_->parameterKind = mcAmmEvents;
                                 amm_->events.count = 0;
                             },
                             [this] { mcReleaseAmmParameter(amm_); });
        });
    }
}

// Inside an audit return an events descriptor and an event buffer hold fifty events.
TEST_F(BerEventReader, AuditCapacities) {
    const auto auditEvents = [&](const Node& node) {
        return readInAudit(node, mcArEvents, [](mcTParseContext* x, int32_t n, mcTauditReturnParameter* p) {
            return mcBerReadEventsDescriptor(x, n, 0, &p->events);
        });
    };
    const auto auditBuffer = [&](const Node& node) {
        return readInAudit(node, mcArEventBuffer, [](mcTParseContext* x, int32_t n, mcTauditReturnParameter* p) {
            // The holder's setup cleared the events member, so the buffer's own count is cleared
            // here.
            p->eventBuffer.count = 0;
            return mcBerReadEventBufferDescriptor(x, n, &p->eventBuffer);
        });
    };
    // Each of the fifty events has a stream entry as well, so a full descriptor needs fifty event
    // records and fifty parameter entries at the same time.
    const std::vector<Node> fifty(50, event(kPkgAl, kEvOn, {integer(ctx(1), 1)}));
    std::vector<Node> fiftyOne = fifty;
    fiftyOne.push_back(event(kPkgAl, kEvOn));
    ASSERT_EQ(auditEvents(eventsDescriptor(ctx(4), 1, fifty)), 1) << lastRun().report;
    EXPECT_EQ(ar_->events.count, 50u);
    // The outer tags [4] and [5] are not seen by the reader; what decides between 50 and 51 here
    // is the capacity of the audit return.
    EXPECT_EQ(auditEvents(eventsDescriptor(ctx(4), 1, fiftyOne)), 0);
    EXPECT_EQ(message(), "To Many events");
    ASSERT_EQ(auditBuffer(seq(ctx(5), fifty)), 1) << lastRun().report;
    EXPECT_EQ(ar_->eventBuffer.count, 50u);
    EXPECT_EQ(auditBuffer(seq(ctx(5), fiftyOne)), 0);
    EXPECT_EQ(message(), "Too much eventBuffer items");
}

// A parameter's value may carry a relation.
TEST_F(BerEventReader, ParameterRelations) {
    // The relation follows the value as [2]: [1] true inside it makes 100 and 300 a range, [0]
    // with 1 makes 900 an upper bound, "less".
    const Node node = eventsDescriptor(ctx(3), 1, {event(kPkgAl, 6, {seq(ctx(3), {parameter(4, {"100", "300"}, {seq(ctx(2), {boolean(ctx(1), true)})}),
                                                                                 parameter(5, {"900"}, {seq(ctx(2), {integer(ctx(0), 1)})})})})});
    ASSERT_EQ(readEvents(node), 1) << lastRun().report;
    const mcTrequestedEvent& e = *events().events[0];
    ASSERT_EQ(e.parameterCount, 2);
    const mcTparmValue& range = e.parameters[0]->other.value;
    EXPECT_EQ(e.parameters[0]->other.parmId, 13);
    EXPECT_EQ(range.relation, mcRelRange);
    // Both bounds of the range are values of one parameter, so two integers are expected in a
    // single entry, converted from the text 100 and 300.
    ASSERT_EQ(range.integers.count, 2u);
    EXPECT_EQ(range.integers.values[1], 300);
    EXPECT_EQ(e.parameters[1]->other.value.relation, mcRelLess);
    // The same kind of parameter with its last component tagged [3] in place of [2]. Unlike the
    // later components of an event, an unknown tag inside a parameter is refused.
    EXPECT_EQ(readEvents(eventsDescriptor(ctx(3), 1, {event(kPkgAl, 6, {seq(ctx(3), {parameter(4, {"1"}, {seq(ctx(3), {})})})})})), 0);
    EXPECT_EQ(message(), "Illegal ParameterName TAG");
}

// ---- event buffers --------------------------------------------------------------

TEST_F(BerEventReader, EventBuffers) {
    const auto readBuffer = [&](const Node& node) {
        return readInAmm(node, mcAmmEventBuffer, [](mcTParseContext* x, int32_t n, mcTammParameter* p) {
            return mcBerReadEventBufferDescriptor(x, n, &p->eventBuffer);
        });
    };
    // An event in a buffer has its parameters under [2]. In a requested event they stand under
    // [3], as [2] is taken by the actions there.
    ASSERT_EQ(readBuffer(seq(ctx(4), {event(kPkgAl, kEvOf, {integer(ctx(1), 3), seq(ctx(2), {parameter(kParmStrict, {"s"})})}),
                                      event(kPkgDd, kEvCe, {seq(ctx(2), {parameter(kParmDs, {"123"})})})})),
              1)
        << lastRun().report;
    ASSERT_EQ(amm_->eventBuffer.count, 2u);
    // The stream counts as an entry here too, so the parameter list starts at index 1 for the
    // first event and at index 0 for the second, which has no stream.
    ASSERT_EQ(amm_->eventBuffer.events[0]->parameterCount, 2);
    EXPECT_EQ(amm_->eventBuffer.events[0]->parameters[1]->eventParmKind, mcEvParmOther);
    EXPECT_STREQ(amm_->eventBuffer.events[1]->parameters[0]->other.value.text, "123");
    std::vector<Node> seventeen;
    for (int i = 0; i < 17; ++i) seventeen.push_back(event(kPkgAl, kEvOn));
    EXPECT_EQ(readBuffer(seq(ctx(4), seventeen)), 0);
    EXPECT_EQ(message(), "Too much eventBuffer items");
    EXPECT_EQ(readBuffer(seq(ctx(4), {seq(ctx(0), {})})), 0);
    EXPECT_EQ(message(), "Illegal eventBuffer TAG");
    // In an event buffer tag 2 is the parameter list, not an action.
    EXPECT_EQ(readBuffer(seq(ctx(4), {event(kPkgAl, kEvOn, {seq(ctx(2), {seq(ctx(0), {boolean(ctx(0), true)})})})})), 0);
    EXPECT_EQ(message(), "Illegal EventParList TAG");
}

// ---- digit maps ------------------------------------------------------------------

TEST_F(BerEventReader, DigitMapBodies) {
    // The stored string may be shorter than the body. In "9xxx)rest" it ends before the closing
    // parenthesis that has no partner. In "(1;x|2\n|3 )" the comment runs from the semicolon up to
    // the line end, so the alternative 2 vanishes with it, while the line end itself stays.
    const struct Case {
        const char* body;
        const char* stored;
    } cases[] = {
        {"(0|00|[1-7]xxx|8xxxxxxx)", "(0|00|[1-7]xxx|8xxxxxxx)"},
        {"xx.x", "xx.x"},
        {"( 1 | 2 )", "( 1 | 2 )"},
        {"9xxx)rest", "9xxx"},
        {"1;comment", "1"},
        // Separators around the string and comments within it are not kept.
        {" ;lead\n(0f);trail", "(0f)"},
        {"(1;x|2\n|3 )", "(1\n|3 )"},
        {"Szx", "Szx"},
    };
    for (const Case& c : cases) {
        mcTdigitMapDescriptor map;
        // Filling the record with a pattern makes anything the reader forgets visible: a flag or
        // count left alone would not be 0 or 1, and a string without its terminator would run on
        // into the filler.
        std::memset(&map, 0x5A, sizeof map);
        for (Rule rule : {Rule::definite, Rule::indefinite}) {
            ASSERT_EQ(readDigitMap(seq(ctx(6), {digitMapValue(ctx(1), c.body)}), &map, rule), 1) << c.body << lastRun().report;
            EXPECT_EQ(map.hasName, 0u);
            EXPECT_EQ(map.hasValue, 1u);
            EXPECT_EQ(map.value.timerCount, 0u);
            EXPECT_STREQ(map.value.digitString, c.stored);
        }
    }
    // With a definite length the body's last octet is the input's last (the
    // fixture's input has nothing after it): nothing past it is read or written.
    mcTdigitMapDescriptor map;
    const Node node = seq(ctx(6), {digitMapValue(ctx(1), "12")});
    ASSERT_EQ(readDigitMap(node, &map), 1);
    EXPECT_STREQ(map.value.digitString, "12");
    // Equal to the size of the content: all of it was read, and the end was found by the length
    // and not by looking at a following octet.
    EXPECT_EQ(lastRun().consumed, static_cast<int>(contentOf(node).octets.size()));
}

// "(" n digit strings of length characters, then one of last characters, ")".
std::string alternatives(int n, int length, int last) {
    // The total is 1 + n * (length + 1) + last + 1 characters. For (7, 18, 17) this gives 1 + 133
    // + 17 + 1 = 152, the longest body accepted; one more in the last element makes 153, which is
    // refused. The elements stay under the limit of 22, so the total alone decides.
    std::string body = "(";
    for (int i = 0; i < n; ++i) body += std::string(static_cast<size_t>(length), '1') + "|";
    return body + std::string(static_cast<size_t>(last), '2') + ")";
}

TEST_F(BerEventReader, RefusedDigitMapBodies) {
    const std::string element22 = std::string(22, 'x');
    // The message depends on where the body ends. After "(1|2" an element is complete and the
    // parenthesis is missing, which is unexpected input; after "(1|" a new element has to begin,
    // so the fault is an illegal character, as with the empty body.
    const struct Case {
        std::string body;
        const char* message;
    } cases[] = {
        {"#", "Illegal DigitMap Character"},
        {"", "Illegal DigitMap Character"},
        {"[1-]", "Illegal character in digit range"},
        {"[12", "unexpected input"},
        {"(1|2", "unexpected input"},
        {"(1|", "Illegal DigitMap Character"},
        {element22, nullptr},
        {element22 + "x", "DigitMap element is too long"},
        {alternatives(7, 18, 17), nullptr},  // 152 characters
        {alternatives(7, 18, 18), "DigitMap is too long"},
        {"1;comment\n|", nullptr},
    };
    for (const Case& c : cases) {
        mcTdigitMapDescriptor map;
        const int ok = readDigitMap(seq(ctx(6), {digitMapValue(ctx(1), c.body)}), &map);
        // A null message marks a body that lies just within a limit or is otherwise valid, so that
        // each limit is tested from both sides in one table.
        if (c.message == nullptr) {
            EXPECT_EQ(ok, 1) << c.body << lastRun().report;
            continue;
        }
        EXPECT_EQ(ok, 0) << c.body;
        EXPECT_EQ(message(), c.message) << c.body;
    }
}

TEST_F(BerEventReader, DigitMapDescriptors) {
    // One record serves all reads of this test without being cleared, so the later checks also
    // show that the reader resets what an earlier read has set.
    mcTdigitMapDescriptor map;
    ASSERT_EQ(readDigitMap(seq(ctx(6), {prim(ctx(0), {0x00, 0x2A}),
                                        digitMapValue(ctx(1), "xxxx", {integer(ctx(0), 5), integer(ctx(1), 3), integer(ctx(2), 99)})}),
                           &map),
              1)
        << lastRun().report;
    EXPECT_EQ(map.hasName, 1u);
    EXPECT_STREQ(map.name, "42");
    EXPECT_EQ(map.hasValue, 1u);
    // Timers keep the order of their tags: [0] is the start timer with 5 and [2] the long one with
    // 99, the largest value accepted, since 100 is refused below.
    ASSERT_EQ(map.value.timerCount, 3u);
    EXPECT_EQ(map.value.timers[0].timerKind, mcTimerStart);
    EXPECT_EQ(map.value.timers[0].value, 5u);
    EXPECT_EQ(map.value.timers[2].timerKind, mcTimerLong);
    EXPECT_EQ(map.value.timers[2].value, 99u);
    ASSERT_EQ(readDigitMap(seq(ctx(6), {prim(ctx(0), {0xFF, 0xFF})}), &map), 1);
    // FF FF has no special meaning as a digit map name. It is an ordinary unsigned number, and the
    // value flag from the read before has gone back to 0.
    EXPECT_STREQ(map.name, "65535");
    EXPECT_EQ(map.hasValue, 0u);
    ASSERT_EQ(readDigitMap(seq(ctx(6), {}), &map), 1);
    // The sum is 0 only if both flags are 0, so a descriptor without name and value is accepted
    // and leaves neither set.
    EXPECT_EQ(map.hasName + map.hasValue, 0u);

    // A name has exactly two octets, so one and three are both refused. Name, value, timers and
    // body each have a fixed place, and a lower tag after a higher one is an error even though the
    // element is known.
    const struct Case {
        const char* name;
        Node node;
        const char* message;
    } cases[] = {
        {"timer 100", seq(ctx(6), {digitMapValue(ctx(1), "1", {integer(ctx(1), 100)})}), "Integer not in range"},
        {"timers out of order", seq(ctx(6), {digitMapValue(ctx(1), "1", {integer(ctx(1), 1), integer(ctx(0), 1)})}),
         "Illegal DigitMap Value TAG"},
        {"body with tag 4", seq(ctx(6), {seq(ctx(1), {text(ctx(4), "1")})}), "Illegal DigitMap Value TAG"},
        // The body is required: a value of timers only, or of nothing, is
        // written back with an empty body, which no reader takes.
        {"timers without body", seq(ctx(6), {seq(ctx(1), {integer(ctx(1), 0)})}), "Missing DigitMap body"},
        {"empty value", seq(ctx(6), {seq(ctx(1), {})}), "Missing DigitMap body"},
        {"name of three octets", seq(ctx(6), {prim(ctx(0), {0, 1, 2})}), "Illegal DigitMap Name Item "},
        {"name of one octet", seq(ctx(6), {prim(ctx(0), {1})}), "Illegal DigitMap Name Item "},
        {"constructed name", seq(ctx(6), {seq(ctx(0), {})}), "Illegal DigitMap Name Item "},
        {"primitive value", seq(ctx(6), {prim(ctx(1), {})}), "Illegal DigitMap Value Item "},
        {"value before name", seq(ctx(6), {digitMapValue(ctx(1), "1"), prim(ctx(0), {0, 1})}), "Illegal DigitMapDescriptor TAG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readDigitMap(c.node, &map), 0) << c.name;
        EXPECT_EQ(message(), c.message) << c.name;
    }
}

// ---- signals ---------------------------------------------------------------------

TEST_F(BerEventReader, Signals) {
    // Uses all six components a signal may have after its name, [1] to [6], in rising order.
    const Node sig = signalNode(kPkgAl, kSigRi,
                                {integer(ctx(1), 2), integer(ctx(2), 1), integer(ctx(3), 600), prim(ctx(4), {0x04, 0xA0}),
                                 boolean(ctx(5), true), seq(ctx(6), {parameter(kParmCad, {"7"}), parameter(7, {"400"})})});
    for (Rule rule : {Rule::definite, Rule::indefinite}) {
        ASSERT_EQ(readSignals(signalsDescriptor(ctx(5), {sig}), rule), 1) << lastRun().report;
        ASSERT_EQ(amm_->signals.count, 1u);
        ASSERT_EQ(amm_->signals.items[0].signalsItemKind, mcSignalsItemSignal);
        const mcTsignalRequest& s = signal();
        EXPECT_EQ(s.packageId, pkAl);
        EXPECT_EQ(s.signalId, 1);
        // Five single components give one entry each and the list [6] gives two, so seven entries
        // follow in the order read.
        ASSERT_EQ(s.parameterCount, 7u);
        EXPECT_EQ(s.parameters[0]->sigParmKind, mcSigParmStream);
        EXPECT_EQ(s.parameters[0]->streamId, 2);
        EXPECT_EQ(s.parameters[1]->sigParmKind, mcSigParmType);
        EXPECT_EQ(s.parameters[1]->signalType, 1) << "the binary numbering: 1 onOff";
        EXPECT_EQ(s.parameters[2]->duration, 600);
        ASSERT_EQ(s.parameters[3]->sigParmKind, mcSigParmNotifyCompletion);
        // The first content octet of a bit string is the number of unused bits. With 04 A0 four
        // bits are used, 1010, and counting from the left bits 0 and 2 are set, which gives two
        // reasons.
        ASSERT_EQ(s.parameters[3]->notifyCompletion.count, 2u);
        EXPECT_EQ(s.parameters[3]->notifyCompletion.reasons[0], mcNotifyTimeout);
        EXPECT_EQ(s.parameters[3]->notifyCompletion.reasons[1], mcNotifyInterruptedByNewSignals);
        EXPECT_EQ(s.parameters[4]->sigParmKind, mcSigParmKeepActive);
        ASSERT_EQ(s.parameters[5]->sigParmKind, mcSigParmOther);
        EXPECT_EQ(s.parameters[5]->other.parmId, 6);
        // The value arrives as the text 7 and is stored as an integer, because the dictionary
        // gives the type of this parameter.
        EXPECT_EQ(s.parameters[5]->other.value.integers.values[0], 7);
        EXPECT_EQ(s.parameters[6]->other.parmId, 7);
    }
    // keepActive false stores nothing.
    ASSERT_EQ(readSignals(signalsDescriptor(ctx(5), {signalNode(kPkgCg, kSigDt, {boolean(ctx(5), false)})})), 1);
    EXPECT_EQ(signal().parameterCount, 0u);
}

TEST_F(BerEventReader, NotifyCompletion) {
    // Worked through: 03 18 has five used bits, 00011; bit 3 names a reason and bit 4 does not, so
    // {3} remains. In 05 40 FF the unused bits belong to the last octet, so 40 counts in full and
    // gives bit 1, while the bits of FF lie beyond the fourth.
    const struct Case {
        const char* name;
        Octets content;
        std::vector<uint32_t> reasons;
    } cases[] = {
        {"four unused bits", {0x04, 0xA0}, {0, 2}},
        {"unused-bits octet only", {0x00}, {}},
        {"empty", {}, {}},
        {"bits after the fourth name none", {0x00, 0xFF}, {0, 1, 2, 3}},
        {"five used bits", {0x03, 0x18}, {3}},
        {"longer content: first data octet whole", {0x05, 0x40, 0xFF}, {1}},
        {"seven unused bits", {0x07, 0x80}, {0}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(readSignals(signalsDescriptor(ctx(5), {signalNode(kPkgCg, kSigDt, {prim(ctx(4), c.content)})})), 1)
            << c.name << lastRun().report;
        // The entry exists even when no reason is set: an empty bit string is stored as a notify
        // completion with a count of 0 and is not dropped, unlike a keepActive of false.
        ASSERT_EQ(signal().parameterCount, 1u) << c.name;
        const mcTnotifyCompletion& n = signal().parameters[0]->notifyCompletion;
        ASSERT_EQ(n.count, c.reasons.size()) << c.name;
        for (size_t i = 0; i < c.reasons.size(); ++i) EXPECT_EQ(n.reasons[i], c.reasons[i]) << c.name;
    }
    // An octet has eight bits, so at most seven can be unused; a count of 8 is refused although a
    // data octet follows.
    EXPECT_EQ(readSignals(signalsDescriptor(ctx(5), {signalNode(kPkgCg, kSigDt, {prim(ctx(4), {0x08, 0xFF})})})), 0);
    EXPECT_EQ(message(), "Illegal NotifyCompletion");
}

TEST_F(BerEventReader, SignalLists) {
    std::vector<Node> signals;
    // The duration is the index of the signal, which lets a later check tell whether the order was
    // kept. Signals in a list are SEQUENCEs, not [0] as they are directly under the descriptor.
    for (int i = 0; i < 30; ++i) signals.push_back(seq(universal(16), {pkgdName(ctx(0), kPkgTonegen, kSigPt), integer(ctx(3), i)}));
    for (Rule rule : {Rule::definite, Rule::indefinite}) {
        // The list is one item of the descriptor, however many signals it holds, so thirty fit
        // into a command that takes a single request.
        ASSERT_EQ(readSignals(signalsDescriptor(ctx(5), {seq(ctx(1), {integer(ctx(0), 9), seq(ctx(1), signals)})}), rule), 1)
            << lastRun().report;
        ASSERT_EQ(amm_->signals.items[0].signalsItemKind, mcSignalsItemList);
        const mcTsignalList& list = *amm_->signals.items[0].signalList;
        EXPECT_EQ(list.signalListId, 9);
        ASSERT_EQ(list.count, 30u);
        // The last signal has its own duration, 29, so the list is filled in order up to its full
        // size.
        EXPECT_EQ(list.signals[29]->parameters[0]->duration, 29);
    }
    std::vector<Node> thirtyOne = signals;
    // A bare name without a duration is enough for the thirty-first signal, as the number of
    // signals is what gets refused.
    thirtyOne.push_back(seq(universal(16), {pkgdName(ctx(0), kPkgTonegen, kSigPt)}));
    EXPECT_EQ(readSignals(signalsDescriptor(ctx(5), {seq(ctx(1), {integer(ctx(0), 9), seq(ctx(1), thirtyOne)})})), 0);
    EXPECT_EQ(message(), "Number of signals in list exceeded limit");
    EXPECT_EQ(amm_->signals.count, 0u) << "the descriptor's records went back";
}

// A command holds one signal request; an audit return up to fifty.
TEST_F(BerEventReader, SignalsCapacities) {
    // The first signal has a parameter, so refusing the second means giving back a request and its
    // entry, not just an empty request.
    const Node two = signalsDescriptor(ctx(6), {signalNode(kPkgCg, kSigDt, {integer(ctx(3), 1)}), signalNode(kPkgCg, kSigDt)});
    EXPECT_EQ(readSignals(two), 0);
    EXPECT_EQ(message(), "Number of signals exceeded limit");
    // Unlike a failed events descriptor, which keeps the events before the bad one, a failed
    // signals descriptor keeps nothing.
    EXPECT_EQ(amm_->signals.count, 0u);
    // The same node is accepted here, so the limit comes from the holder and not from the
    // encoding.
    ASSERT_EQ(readAuditSignals(two), 1) << lastRun().report;
    EXPECT_EQ(ar_->signals.count, 2u);
    std::vector<Node> fiftyOne(51, signalNode(kPkgCg, kSigDt));
    EXPECT_EQ(readAuditSignals(signalsDescriptor(ctx(6), fiftyOne)), 0);
    EXPECT_EQ(message(), "Number of signals exceeded limit");
}

TEST_F(BerEventReader, RefusedSignals) {
    // One more than a signal's parameter list may hold. The parameter is the same each time, so
    // the number and not the content is at fault.
    std::vector<Node> twentyOne;
    for (int i = 0; i < 21; ++i) twentyOne.push_back(parameter(kParmTl, {"1"}));
    // Covers the three levels in turn: the components of a signal, the parameters in its [6], and
    // the request with its list. A signal type of 3 has a valid form but lies outside the
    // numbering. An empty signal and an empty list are errors because the name and the list
    // identifier are required.
    const struct Case {
        const char* name;
        Node node;
        const char* message;
    } cases[] = {
        {"components [0] [3] [1]",
         signalsDescriptor(ctx(5), {signalNode(kPkgCg, kSigDt, {integer(ctx(3), 1), integer(ctx(1), 1)})}),
         "Illegal signal parameter TAG"},
        {"component 7", signalsDescriptor(ctx(5), {signalNode(kPkgCg, kSigDt, {integer(ctx(7), 1)})}), "Illegal signal parameter TAG"},
        {"empty signal", signalsDescriptor(ctx(5), {seq(ctx(0), {})}), "Illegal Empty Signal"},
        {"name with tag 1", signalsDescriptor(ctx(5), {seq(ctx(0), {pkgdName(ctx(1), kPkgCg, kSigDt)})}), "Illegal seqSignalList TAG"},
        {"constructed name", signalsDescriptor(ctx(5), {seq(ctx(0), {seq(ctx(0), {})})}), "Illegal Signal Item "},
        {"signal type 3", signalsDescriptor(ctx(5), {signalNode(kPkgCg, kSigDt, {integer(ctx(2), 3)})}), "Integer not in range"},
        {"21 list parameters", signalsDescriptor(ctx(5), {signalNode(kPkgTonegen, kSigPt, {seq(ctx(6), twentyOne)})}),
         "Number of signal parameters in list exceeded limit"},
        {"unknown signal parameter", signalsDescriptor(ctx(5), {signalNode(kPkgTonegen, kSigPt, {seq(ctx(6), {parameter(0x55, {"1"})})})}),
         "Unknown parameter"},
        {"list parameter not a SEQUENCE", signalsDescriptor(ctx(5), {signalNode(kPkgTonegen, kSigPt, {seq(ctx(6), {seq(ctx(0), {})})})}),
         "Illegal SignalList TAG"},
        {"parameter name of three octets",
         signalsDescriptor(ctx(5), {signalNode(kPkgTonegen, kSigPt, {seq(ctx(6), {seq(universal(16), {prim(ctx(0), {0, 0, 1})})})})}),
         "Illegal ParameterName Item "},
        {"request tag 2", signalsDescriptor(ctx(5), {seq(ctx(2), {})}), "Illegal SignalRequest TAG"},
        {"empty signal list", signalsDescriptor(ctx(5), {seq(ctx(1), {})}), "Missing seqSignalList ITEM"},
        {"signal list id with tag 1", signalsDescriptor(ctx(5), {seq(ctx(1), {integer(ctx(1), 1)})}), "Illegal seqSignalList TAG"},
        {"constructed signal list id", signalsDescriptor(ctx(5), {seq(ctx(1), {seq(ctx(0), {})})}), "Illegal seqSignalList Item "},
        {"list signal not a SEQUENCE", signalsDescriptor(ctx(5), {seq(ctx(1), {integer(ctx(0), 1), seq(ctx(1), {seq(ctx(0), {})})})}),
         "Illegal SignalList TAG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readSignals(c.node), 0) << c.name;
        EXPECT_EQ(message(), c.message) << c.name;
        // Holds for every case, whether the failure came before or after records were taken: the
        // release must not find an item that has already been given back.
        EXPECT_EQ(amm_->signals.count, 0u) << c.name;
    }
}

TEST_F(BerEventReader, ExhaustedSignalPools) {
    // A list with one signal and one duration needs a record from each of the three signal pools,
    // so the same node serves for all of them.
    const Node node = signalsDescriptor(ctx(5), {seq(ctx(1), {integer(ctx(0), 1), seq(ctx(1), {seq(universal(16), {pkgdName(ctx(0), kPkgCg, kSigDt),
                                                                                                                integer(ctx(3), 5)})})})});
    // The value is a single letter, yet reading it needs a long string record. The parameter's
    // type in the dictionary decides that, not the length of the text.
    const Node announcement = signalsDescriptor(ctx(5), {signalNode(0x0033, 1, {seq(ctx(6), {parameter(1, {"a"})})})});
    const struct Case {
        Node node;
        int pool;
        const char* message;
    } cases[] = {{node, mcPoolSignalList, "No more SignalList buffers"},
                 {node, mcPoolSignalRequest, "No more signalRequest buffers"},
                 {node, mcPoolSigParameter, "No more sigParameter buffers"},
                 {announcement, mcPoolLongString, "No more LongString buffers"}};
    for (const Case& c : cases) {
        EXPECT_EQ(readInAmm(c.node, mcAmmSignals, [&c](mcTParseContext* x, int32_t n, mcTammParameter* p) {
                      return mcreadertest::withPoolExhausted(c.pool, [&](mcTParseContext* y) {
                          return mcBerReadSignalsDescriptor(y, n, &p->signals);
                      })(x);
                  }),
                  0);
        EXPECT_EQ(message(), c.message);
    }
    // Observed events are kept in records of the requested event pool, but the reader has its own
    // message for running out of them.
    const Node observed = seq(ctx(8), {integer(ctx(0), 1), seq(ctx(1), {seq(universal(16), {pkgdName(ctx(0), kPkgAl, kEvOf)})})});
    EXPECT_EQ(readInAudit(observed, mcArObservedEvents, [](mcTParseContext* x, int32_t n, mcTauditReturnParameter* p) {
                  p->observedEvents.count = 0;
                  return mcreadertest::withPoolExhausted(mcPoolRequestedEvent, [&](mcTParseContext* y) {
                      return mcBerReadObservedEventsDescriptor(y, n, &p->observedEvents);
                  })(x);
              }),
              0);
    EXPECT_EQ(message(), "No more requested event buffers");
}

// A long-string parameter value takes a record of its own.
TEST_F(BerEventReader, LongStringParameter) {
    const std::string announcement(200, 'a');
    // Two texts are given for one parameter, and the check below finds the second: a long string
    // value has room for one text, and the last one read stays.
    const Node node = signalsDescriptor(ctx(5), {signalNode(0x0033, 1, {seq(ctx(6), {parameter(1, {"first", announcement})})})});
    ASSERT_EQ(readSignals(node), 1) << lastRun().report;
    const mcTparmValue& v = signal().parameters[0]->other.value;
    ASSERT_EQ(v.valueType, mcValueLongString);
    EXPECT_EQ(std::string(v.longString->text), announcement);
    // 200 characters are accepted above; 256 are refused with the message for a value that is too
    // long, not cut to fit.
    EXPECT_EQ(readSignals(signalsDescriptor(ctx(5), {signalNode(0x0033, 1, {seq(ctx(6), {parameter(1, {std::string(256, 'a')})})})})), 0);
    EXPECT_EQ(message(), "ParmValue too long");
}

// ---- observed events --------------------------------------------------------------

Node timeNotation(const std::string& date, const std::string& time) { return seq(ctx(3), {text(ctx(0), date), text(ctx(1), time)}); }

TEST_F(BerEventReader, ObservedEvents) {
    // FF FF FF FF is the largest request identifier. It must come back as the same unsigned number
    // and not as -1 or as out of range.
    const Node node = seq(ctx(8), {integer(ctx(0), 0xFFFFFFFF),
                                   seq(ctx(1), {seq(universal(16), {pkgdName(ctx(0), kPkgAl, kEvOf), integer(ctx(1), 3),
                                                                    seq(ctx(2), {parameter(kParmStrict, {"s"})}),
                                                                    timeNotation("20030101", "10203040")}),
                                                seq(universal(16), {pkgdName(ctx(0), kPkgAl, kEvOn)})})});
    for (Rule rule : {Rule::definite, Rule::indefinite}) {
        ASSERT_EQ(readObserved(node, rule), 1) << lastRun().report;
        const mcTobservedEventsDescriptor& o = ar_->observedEvents;
        EXPECT_EQ(o.requestId, 0xFFFFFFFFu);
        ASSERT_EQ(o.count, 2u);
        // Date and time are stored as plain decimal numbers made of their eight digits, so
        // 20030101 is the number and not a count of days.
        EXPECT_EQ(o.items[0].timestampDate, 20030101u);
        EXPECT_EQ(o.items[0].timestampTime, 10203040u);
        // The stream and the listed parameter share the event's array here as well. The time
        // notation is kept in the item beside the event and adds no entry.
        ASSERT_EQ(o.items[0].event->parameterCount, 2);
        EXPECT_EQ(o.items[0].event->parameters[0]->streamId, 3);
        EXPECT_EQ(o.items[0].event->eventId, 5);
        // Zero stands for an absent time stamp, as the second event has none.
        EXPECT_EQ(o.items[1].timestampDate, 0u);
        EXPECT_EQ(o.items[1].event->parameterCount, 0);
    }
    // An indefinite time notation may end after its date.
    const Node dateOnly = withLength(seq(ctx(3), {text(ctx(0), "20030101")}), Length::indefinite);
    ASSERT_EQ(readObserved(seq(ctx(8), {integer(ctx(0), 1), seq(ctx(1), {seq(universal(16), {pkgdName(ctx(0), kPkgAl, kEvOf), dateOnly})})})),
              1)
        << lastRun().report;
    EXPECT_EQ(ar_->observedEvents.items[0].timestampDate, 20030101u);
    // A time that was left out reads as 0, with the date kept.
    EXPECT_EQ(ar_->observedEvents.items[0].timestampTime, 0u);
}

TEST_F(BerEventReader, RefusedObservedEvents) {
    // Puts rest behind a valid name in a single event, so the cases that use it fail in the
    // components after the name. Faults in the name, the list or the identifier are built without
    // it.
    const auto observed = [](std::vector<Node> rest) {
        std::vector<Node> parts = {pkgdName(ctx(0), kPkgAl, kEvOf)};
        for (Node& n : rest) parts.push_back(std::move(n));
        return seq(ctx(8), {integer(ctx(0), 1), seq(ctx(1), {seq(universal(16), parts)})});
    };
    // Eleven events with nothing but a name are too many. This limit is lower than the fifty
    // events of a descriptor or buffer in the same audit return.
    std::vector<Node> eleven(11, seq(universal(16), {pkgdName(ctx(0), kPkgAl, kEvOf)}));
    // The date and the time must each have exactly eight digits; seven, nine or a letter are
    // refused with separate messages. Without a list the reader runs past the end of its content,
    // so that case expects the shared message of the header functions and not one of its own.
    const struct Case {
        const char* name;
        Node node;
        const char* message;
    } cases[] = {
        {"date of seven octets", observed({timeNotation("2003010", "10203040")}), "Illegal TimeStamp date"},
        {"date with a letter", observed({timeNotation("2003A101", "10203040")}), "Non-Digit in time stamp"},
        {"time of nine octets", observed({timeNotation("20030101", "102030401")}), "Illegal TimeStamp time"},
        {"definite date only", observed({seq(ctx(3), {text(ctx(0), "20030101")})}), "Missing TimeStamp time"},
        {"time first", observed({seq(ctx(3), {text(ctx(1), "20030101")})}), "Missing TimeStamp date"},
        {"constructed date", observed({seq(ctx(3), {seq(ctx(0), {})})}), "Illegal TimeStamp Item "},
        {"components out of order", observed({seq(ctx(2), {}), integer(ctx(1), 1)}), "Illegal ObservedEvent TAG"},
        {"primitive time notation", observed({text(ctx(3), "x")}), "Illegal ObservedEvent Item "},
        {"11 events", seq(ctx(8), {integer(ctx(0), 1), seq(ctx(1), eleven)}), "To Many observed events"},
        {"no list", seq(ctx(8), {integer(ctx(0), 1)}), mcBerMsgExceeded},
        {"name with tag 1", seq(ctx(8), {integer(ctx(0), 1), seq(ctx(1), {seq(universal(16), {pkgdName(ctx(1), kPkgAl, kEvOf)})})}),
         "Illegal ObservedEvent name TAG"},
        {"name of three octets", seq(ctx(8), {integer(ctx(0), 1), seq(ctx(1), {seq(universal(16), {prim(ctx(0), {0, 9, 0})})})}),
         "PkgdName should be 4 bytes long"},
        {"request identifier with tag 1", seq(ctx(8), {integer(ctx(1), 1)}), "Illegal ObservedEventsDesc TAG"},
        {"constructed request identifier", seq(ctx(8), {seq(ctx(0), {})}), "Illegal ObservedEventsDesc Item "},
        {"primitive event list", seq(ctx(8), {integer(ctx(0), 1), integer(ctx(1), 1)}), "Illegal ObservedEventsDesc Item "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readObserved(c.node), 0) << c.name;
        EXPECT_EQ(message(), c.message) << c.name;
    }
}

}  // namespace
