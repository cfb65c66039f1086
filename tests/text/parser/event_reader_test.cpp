// Events, event buffers, observed events, signals and digit maps.

#include "support/dictionary_numbers.h"
#include "text/parser/descriptor_reader_fixture.h"

namespace {

// Feeds short descriptor texts to the parser's readers and lets the tests look at the records they
// fill. A read helper wraps one reader in a lambda and hands it with the text to run(), which
// gives the reader's result: 1 for a descriptor that was read, 0 for one that was refused. After a
// success the tests inspect the record through the accessors below; after a refusal they compare
// message(), or the whole of error_ where the reported column matters. A record shows the last
// read, so a test has to check it before the next helper call.
class EventReader : public DescriptorReaderFixture {
protected:
    // Each reader gets its text with a "}" after it, as in a command.
    int readEvents(const std::string& text) {
        return run(text + "}", [&](mcTParseContext* c) {
            return mcReadEventsDescriptor(c, &amm(mcAmmEvents)->events, 0);
        });
    }
    // The last argument 1 says that the descriptor keyword has already been read, so the text
    // begins at what follows it: "=1{al/on}" here, against "E=1{al/on}" for readEvents. The audit
    // record also has room for more events than the command record.
    int readAuditEvents(const std::string& text) {
        return run(text + "}", [&](mcTParseContext* c) {
            return mcReadEventsDescriptor(c, &auditReturn(mcArEvents)->events, 1);
        });
    }
    int readBuffer(const std::string& text) {
        return run(text + "}", [&](mcTParseContext* c) {
            return mcReadEventBufferDescriptor(c, &amm(mcAmmEventBuffer)->eventBuffer, 0);
        });
    }
    int readObserved(const std::string& text) {
        return run(text + "}", [&](mcTParseContext* c) {
            return mcReadObservedEventsDescriptor(c, observedEvents(), 0);
        });
    }
    int readSignals(const std::string& text) {
        return run(text + "}", [&](mcTParseContext* c) {
            return mcReadSignalsDescriptor(c, &amm(mcAmmSignals)->signals, 0);
        });
    }
    // With the keyword already read and no identifier in a signals descriptor, the text begins
    // directly at its brace, as in "{cg/rt}".
    int readAuditSignals(const std::string& text) {
        return run(text + "}", [&](mcTParseContext* c) {
            return mcReadSignalsDescriptor(c, &auditReturn(mcArSignals)->signals, 1);
        });
    }
    int readDigitMap(const std::string& text) {
        return run(text + "}", [&](mcTParseContext* c) { return mcReadDigitMapDescriptor(c, digitMap(), 0, 1); });
    }

    // The accessors call amm() without a kind, while the read helpers name the kind of record they
    // want. They are therefore for use after a helper has run.
    const mcTeventsDescriptor& events() { return amm()->events; }
    mcTsignalRequest& signal(int i = 0) { return *amm()->signals.items[i].signal; }
    const mcTdigitMapDescriptor& map() { return *amm()->digitMap; }

    // reader on the records target gives, noting in *kept the records it
    // took from each pool and kept.
    template <class Target, class Read>
    static Reader keeping(std::array<int, mcPoolCount>* kept, Target target, Read read) {
        // kept is captured as a pointer and written when the reader runs, so the caller's array
        // has to outlive the call of run(). The target and read callables are copied into the
        // lambda.
        return [kept, target, read](mcTParseContext* c) {
            // The target is asked for its record inside the run and before the balance starts, so
            // that nothing it may take from a pool is counted as taken by the reader.
            auto* records = target();
            const mcreadertest::PoolBalance before;
            // The count is taken as soon as the reader returns, on success and on failure alike.
            // Taken after run() it could no longer tell records given back by the reader from
            // records given back later with the whole message.
            const int ok = read(c, records);
            *kept = before.taken();
            return ok;
        };
    }
};

// A text that must be refused and the exact message expected for it. The text is a std::string
// because many rows are put together from repeated parts.
struct Failure {
    std::string text;
    const char* message;
};

// ---- events ---------------------------------------------------------------

TEST_F(EventReader, EventsWithParametersDigitMapsAndEmbedding) {
    // Three events cover the parameter forms together: dictionary parameters, a digit map given by
    // name with a stream, and an embedding that holds signals and a further events descriptor.
    // Line breaks and spaces between the parts are accepted.
    ASSERT_EQ(readEvents("E = 12 {al/on{strict=\"exact\", init=yes},\n"
                         " dd/ce{DM=plan1,ST=2},\n"
                         " al/of{KA,EM{SG{cg/rt},E=3{al/on{EM{SG{cg/bt}}},al/fl}}}}"),
              1)
        << error_;
    const mcTeventsDescriptor& e = events();
    EXPECT_EQ(e.requestId, 12u);
    ASSERT_EQ(e.count, 3u);

    const mcTrequestedEvent& on = *e.events[0];
    EXPECT_EQ(on.packageId, pkAl);
    EXPECT_EQ(on.eventId, kAlOn);
    ASSERT_EQ(on.parameterCount, 2);
    EXPECT_EQ(on.parameters[0]->eventParmKind, mcEvParmOther);
    EXPECT_EQ(on.parameters[0]->other.parmId, kAlStrict);
    // A quoted value keeps its quotation marks in the record, while the bare word yes below is
    // stored just as it is written.
    EXPECT_STREQ(on.parameters[0]->other.value.text, "\"exact\"");
    EXPECT_EQ(on.parameters[1]->other.parmId, kAlInit);
    EXPECT_STREQ(on.parameters[1]->other.value.text, "yes");

    const mcTrequestedEvent& ce = *e.events[1];
    ASSERT_EQ(ce.parameterCount, 2);
    ASSERT_EQ(ce.parameters[0]->eventParmKind, mcEvParmDigitMap);
    // DM=plan1 only names a digit map, so hasName is set and hasValue stays 0. A map written out
    // in braces sets hasValue instead.
    EXPECT_EQ(ce.parameters[0]->digitMap->hasName, 1u);
    EXPECT_STREQ(ce.parameters[0]->digitMap->name, "plan1");
    EXPECT_EQ(ce.parameters[0]->digitMap->hasValue, 0u);
    EXPECT_EQ(ce.parameters[1]->eventParmKind, mcEvParmStream);
    EXPECT_EQ(ce.parameters[1]->streamId, 2);

    const mcTrequestedEvent& of = *e.events[2];
    ASSERT_EQ(of.parameterCount, 2);
    EXPECT_EQ(of.parameters[0]->eventParmKind, mcEvParmKeepActive);
    // EM{SG{...},E=3{...}} becomes a single parameter that holds both the signals and the embedded
    // events. Those events carry a request identifier of their own, 3, next to the 12 of the outer
    // descriptor.
    ASSERT_EQ(of.parameters[1]->eventParmKind, mcEvParmEmbedSignals);
    const mcTembeddedSignals& embed = of.parameters[1]->embedSignals;
    ASSERT_EQ(embed.signals.count, 1u);
    EXPECT_EQ(embed.signals.items[0].signal->signalId, kCgRt);
    EXPECT_EQ(embed.hasEvents, 1u);
    EXPECT_EQ(embed.events.requestId, 3u);
    ASSERT_EQ(embed.events.count, 2u);
    const mcTrequestedEvent& inner = *embed.events.events[0];
    ASSERT_EQ(inner.parameterCount, 1);
    // An embedding inside an embedded event is stored under a different kind, which has room for
    // signals but none for events. Code that walks the record has to look in embedSignalsOnly here
    // and in embedSignals one level higher.
    ASSERT_EQ(inner.parameters[0]->eventParmKind, mcEvParmEmbedSignalsOnly);
    EXPECT_EQ(inner.parameters[0]->embedSignalsOnly.items[0].signal->signalId, kCgBt);
    EXPECT_EQ(embed.events.events[1]->eventId, kAlFl);
}

TEST_F(EventReader, EventParameterKeywordForms) {
    struct Case {
        const char* text;
        uint32_t kind;
    };
    // The keyword rows give a short and a long form of the same parameter, some in mixed case or
    // with spaces around the equals sign and braces, and both must lead to the same kind. An
    // embedding with events alone has a kind of its own, mcEvParmEmbedEvents. The last row is a
    // dictionary parameter, which has no keyword and falls to mcEvParmOther.
    const Case cases[] = {
        {"E=1{al/on{EM{SG{cg/rt}}}}", mcEvParmEmbedSignals},
        {"E=1{al/on{EMBED { SIGNALS{cg/rt} } }}", mcEvParmEmbedSignals},
        {"E=1{al/on{EM{E=2{al/of}}}}", mcEvParmEmbedEvents},
        {"E=1{al/on{embed{EVENTS=2{al/of}}}}", mcEvParmEmbedEvents},
        {"E=1{al/on{KA}}", mcEvParmKeepActive},
        {"E=1{al/on{KeepAlive}}", mcEvParmKeepActive},
        {"E=1{al/on{DM={x}}}", mcEvParmDigitMap},
        {"E=1{al/on{DIGITMAP=p}}", mcEvParmDigitMap},
        {"E=1{al/on{ST=1}}", mcEvParmStream},
        {"E=1{al/on{STREAM = 1}}", mcEvParmStream},
        {"EVENTS=1{al/on{strict=x}}", mcEvParmOther},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(readEvents(c.text), 1) << c.text << " " << error_;
        ASSERT_EQ(events().events[0]->parameterCount, 1) << c.text;
        const mcTeventParameter& p = *events().events[0]->parameters[0];
        EXPECT_EQ(p.eventParmKind, c.kind) << c.text;
        // Signals alone and signals followed by events share one kind, so hasEvents is what tells
        // them apart. It must be 0 here because this row embeds signals alone.
        if (c.kind == mcEvParmEmbedSignals) {
            EXPECT_EQ(p.embedSignals.hasEvents, 0u);
        }
    }
    ASSERT_EQ(readEvents("E ,"), 1) << error_;  // no request identifier: empty
    EXPECT_EQ(events().count, 0u);
    ASSERT_EQ(readEvents("E=*{al/on}"), 1) << error_;
    EXPECT_EQ(events().requestId, mcRequestIdAll);
}

TEST_F(EventReader, EmbeddingIsLimitedToTwoLevels) {
    // Both rows put an events descriptor inside the second embedding, once by itself and once
    // after signals. E=1 is the outer level, E=2 the embedded one, and E=3 would be the third.
    const Failure failures[] = {
        {"E=1{al/of{EM{SG{cg/rt},E=2{al/on{EM{E=3{al/on}}}}}}}", "Third Embed not allowed"},
        {"E=1{al/of{EM{E=2{al/on{EM{SG{cg/bt},E=3{al/on}}}}}}}", "Third Embed not allowed"},
    };
    for (const Failure& f : failures) {
        EXPECT_EQ(readEvents(f.text), 0) << f.text;
        EXPECT_EQ(message(), f.message) << f.text;
    }
    // The second embedding as such is allowed, provided that it holds signals alone.
    ASSERT_EQ(readEvents("E=1{al/of{EM{E=2{al/on{EM{SG{cg/bt}}}}}}}"), 1) << error_;
}

TEST_F(EventReader, KeywordsInsideAnEventBufferAreParameterNames) {
    // ST is still a keyword in an event buffer and gives a stream parameter. The other keywords
    // lose their meaning there, as the loop below shows.
    ASSERT_EQ(readBuffer("EB{al/on{strict=x,ST=1},al/of}"), 1) << error_;
    EXPECT_EQ(amm()->eventBuffer.count, 2u);
    EXPECT_EQ(amm()->eventBuffer.events[0]->parameters[1]->eventParmKind, mcEvParmStream);
    ASSERT_EQ(readBuffer("EVENTBUFFER ,"), 1) << error_;
    EXPECT_EQ(amm()->eventBuffer.count, 0u);
    for (const char* parm : {"KA", "EM{SG{cg/rt}}", "DM=p", "KEEPALIVE"}) {
        // The parameter is first read in an events descriptor. This shows that its text is well
        // formed, so that the refusal in the next line can come from nothing but the event buffer.
        ASSERT_EQ(readEvents(std::string("E=1{al/on{") + parm + "}}"), 1) << parm << " " << error_;
        EXPECT_EQ(readBuffer(std::string("EB{al/on{") + parm + "}}"), 0) << parm;
        EXPECT_EQ(message(), "Unknown event parameter") << parm;
    }
}

TEST_F(EventReader, EventFailures) {
    // The messages are compared letter for letter, "To Many" included, so a change of wording in a
    // reader has to be made here as well. The first rows go one beyond the limits of a command: 17
    // events where 16 fit, and 6 parameters where 5 fit.
    const Failure failures[] = {
        {"E=1{" + commaList("al/on", 17) + "}", "To Many events"},
        {"EB{" + commaList("al/on", 17) + "}", "To Many observed events"},
        {"E=1{al/on{" + commaList("ST=1", 6) + "}}", "Too many event parameters"},
        {"E=x{al/on}", "Non-digit value"},
        {"X=1{al/on}", "Unknown token"},
        {"E=1{al/on{1x=2}}", "Name should start with alpha"},
        {"E=1{al/on{nope=1}}", "Unknown event parameter"},
        {"E=1{al/on{" + repeat("s", 64) + "=1}}", "Unknown event parameter"},
        {"E=1{al/on{ST=x}}", "Non-digit value"},
        {"E=1{al/on{ST/x}}", "unexpected input"},  // a slash ends an event keyword
        {"E=1{al/on{EM=1}}", "Unknown event parameter"},  // without a brace it is a name
        {"E=1{al/on{strict}}", "Illegal parmValue"},
        {"E=1{al/on{DM=}}", "Illegal digitMap value"},
        {"E=1{dd/ce{DM=plan{x}}}", "unexpected input"},  // inside an event: a name or a value
        {"E=1{al/on{EM{SX{cg/rt}}}}", "Unknown token"},
        {"E=1{al/on{EM{SG{cg/rt},X}}}", "Unknown token"},
    };
    for (const Failure& f : failures) {
        // The second character picks the reader: "EB{" goes to the event buffer, all else to the
        // events reader. A row for the buffer must therefore use the short keyword, since
        // EVENTBUFFER has a V in that place.
        EXPECT_EQ(f.text[1] == 'B' ? readBuffer(f.text) : readEvents(f.text), 0) << f.text;
        EXPECT_EQ(message(), f.message) << f.text;
    }
    EXPECT_EQ(readEvents("E=1{al/on{EM=1}}"), 0);
    // Column 11 is the E of EM: "E=1{al/on{" takes up columns 1 to 10. The report points to where
    // the unknown name starts and not to the equals sign at which the reader could tell that EM
    // was no keyword.
    EXPECT_EQ(error_, "\"ParseErr at L:1 C:11 Unknown event parameter Char is: E\"");
    // The largest counts that fit, one below those refused in the table above. Together the two
    // sides pin each limit exactly.
    for (const std::string& fits : {"E=1{" + commaList("al/on", 16) + "}", "EB{" + commaList("al/on", 16) + "}",
                                    "E=1{al/on{" + commaList("ST=1", 5) + "}}"}) {
        EXPECT_EQ(fits[1] == 'B' ? readBuffer(fits) : readEvents(fits), 1) << fits << " " << error_;
    }
}

TEST_F(EventReader, AuditResultsHoldFiftyEvents) {
    // An audit result takes 50 events where a command takes 16, and the 51st is refused with the
    // same message as the 17th there.
    ASSERT_EQ(readAuditEvents("=1{" + commaList("al/on", 50) + "}"), 1) << error_;
    EXPECT_EQ(auditReturn()->events.count, 50u);
    EXPECT_EQ(readAuditEvents("=1{" + commaList("al/on", 51) + "}"), 0);
    EXPECT_EQ(message(), "To Many events");
    // readBuffer() fills the command record, so the audit buffer is read through run() directly.
    // That is why the text brings the second closing brace itself.
    ASSERT_EQ(run("{" + commaList("al/on", 50) + "}}", [&](mcTParseContext* c) {
                  return mcReadEventBufferDescriptor(c, &auditReturn(mcArEventBuffer)->eventBuffer, 1);
              }),
              1)
        << error_;
    EXPECT_EQ(auditReturn()->eventBuffer.count, 50u);
}

// A failing requested event goes back at once, with everything below it.
TEST_F(EventReader, FailingEventIsReleasedAtOnce) {
    // Starts at zero in each pool. A reader that was never run would leave zeros too, which is why
    // the test also expects counts of 1 below.
    std::array<int, mcPoolCount> kept{};
    const Reader reader = keeping(
        &kept, [this] { return &amm(mcAmmEvents)->events; },
        [](mcTParseContext* c, mcTeventsDescriptor* e) { return mcReadEventsDescriptor(c, e, 0); });
    // The unknown parameter nope sits in the last embedded event. By then the outer al/of has a
    // digit map, a signal list with a signal and its parameters, and an embedded event that is
    // already complete, all of which have to go back with it.
    EXPECT_EQ(run("E=1{al/on{ST=1},al/of{DM={x},EM{SG{SL=1{cg/rt{SY=BR}}},E=2{al/on{ST=1},al/on{nope=1}}}}}}", reader),
              0);
    EXPECT_EQ(message(), "Unknown event parameter");
    EXPECT_EQ(events().count, 1u);
    // Of the four events in the text just the first outer al/on stays, with its single ST
    // parameter. It was complete before the failure and remains in the record, which matches the
    // count of 1 above.
    EXPECT_EQ(kept[mcPoolRequestedEvent], 1);
    EXPECT_EQ(kept[mcPoolEventParameter], 1);
    // These pools served the failing al/of alone, so nothing may be missing from them.
    for (int pool : {mcPoolDigitMap, mcPoolSignalList, mcPoolSignalRequest, mcPoolSigParameter})
        EXPECT_EQ(kept[pool], 0) << "pool " << pool;
}

// ---- observed events ---------------------------------------------------------

TEST_F(EventReader, ObservedEventsWithTimestamps) {
    ASSERT_EQ(readObserved("OE=7{20010101T10101010 : al/of{ST=1,init=\"x\"},\n"
                           "dd/ce{ds=\"123\",Meth=UM}}"),
              1)
        << error_;
    const mcTobservedEventsDescriptor& oe = *observedEvents();
    EXPECT_EQ(oe.requestId, 7u);
    ASSERT_EQ(oe.count, 2u);
    // The eight digits before the T and the eight after it are stored as two plain decimal
    // numbers. They are not turned into a calendar date or a time of day.
    EXPECT_EQ(oe.items[0].timestampDate, 20010101u);
    EXPECT_EQ(oe.items[0].timestampTime, 10101010u);
    const mcTrequestedEvent& of = *oe.items[0].event;
    EXPECT_EQ(of.eventId, kAlOf);
    ASSERT_EQ(of.parameterCount, 2);
    EXPECT_EQ(of.parameters[0]->eventParmKind, mcEvParmStream);
    EXPECT_EQ(of.parameters[0]->streamId, 1);
    EXPECT_EQ(of.parameters[1]->other.parmId, kAlInit);
    // An event without a timestamp has 0 in both fields. There is no separate flag for it.
    EXPECT_EQ(oe.items[1].timestampDate, 0u);
    EXPECT_EQ(oe.items[1].timestampTime, 0u);
    EXPECT_EQ(oe.items[1].event->parameters[1]->other.parmId, kDdCeMeth);
    EXPECT_STREQ(oe.items[1].event->parameters[1]->other.value.text, "UM");

    // Ten observed events are the most that fit; eleven are refused in ObservedEventFailures. The
    // lower-case t shows that the separator is read in either case.
    ASSERT_EQ(readObserved("OBSERVEDEVENTS=1{" + commaList("20010101t00000000:al/on", 10) + "}"), 1) << error_;
    EXPECT_EQ(observedEvents()->count, 10u);
    ASSERT_EQ(run("=1{al/on}}", [&](mcTParseContext* c) {
                  return mcReadObservedEventsDescriptor(c, &auditReturn(mcArObservedEvents)->observedEvents, 1);
              }),
              1)
        << error_;
}

// The digits of a parameter the dictionary types as a string (dd/ce ds) are
// kept as written; those of an integer parameter (al/fl mindur) are a number.
TEST_F(EventReader, DigitsOfAStringParameterAreKeptAsWritten) {
    // 0123 would lose its leading zero as a number, and 916135551212 lies beyond 32 bits, so both
    // survive only as text. The integer parameter mindur=0040 becomes 40.
    ASSERT_EQ(readObserved("OE=7{dd/ce{ds=0123,Meth=UM},dd/ce{ds=916135551212},al/fl{mindur=0040}}"), 1) << error_;
    const mcTobservedEventsDescriptor& oe = *observedEvents();
    ASSERT_EQ(oe.count, 3u);
    const mcTeventParameter& first = *oe.items[0].event->parameters[0];
    EXPECT_EQ(first.other.parmId, kDdCeDs);
    // The value type is asserted first because it tells whether the text or the integers of the
    // value are the ones to look at.
    ASSERT_EQ(first.other.value.valueType, mcValueText);
    EXPECT_STREQ(first.other.value.text, "0123");
    ASSERT_EQ(oe.items[1].event->parameters[0]->other.value.valueType, mcValueText);
    EXPECT_STREQ(oe.items[1].event->parameters[0]->other.value.text, "916135551212");
    const mcTparmValue& mindur = oe.items[2].event->parameters[0]->other.value;
    ASSERT_EQ(mindur.valueType, mcValueIntegers);
    EXPECT_EQ(mindur.integers.values[0], 40);
}

// Request ids, stream ids, durations and signal-list ids beyond their fields
// are refused where they start, never stored wrapped; the largest values fit.
TEST_F(EventReader, NumbersBeyondTheirFieldsAreRefused) {
    struct Case {
        std::string text;
        int column;
        char ch;
    };
    // Each row goes one beyond what its field can take: 65536 for a stream identifier that ends at
    // 65535, and 2147483648 for an integer that ends at 2147483647. The column is that of the
    // first digit: "E=1{al/on{ST=" has 13 characters, so the number starts at 14.
    const Case events[] = {
        {"E=1{al/on{ST=65536}}", 14, '6'},
        {"E=1{al/fl{mindur=2147483648}}", 18, '2'},
    };
    for (const Case& c : events) {
        EXPECT_EQ(readEvents(c.text), 0) << c.text;
        // The whole report is compared instead of message(), since the position and the character
        // it shows are part of what is tested.
        EXPECT_EQ(error_, mcreadertest::parseReport(1, c.column, "Number out of range", c.ch)) << c.text;
    }
    // Request identifiers beyond 32 bits and the one that stands for "*" in
    // the record have the report of their own field.
    EXPECT_EQ(readEvents("E=4294967296{al/on}"), 0);
    EXPECT_EQ(error_, mcreadertest::parseReport(1, 3, "RequestID out of range", '4'));
    EXPECT_EQ(readEvents("E=268435455{al/on}"), 0);
    EXPECT_EQ(error_, mcreadertest::parseReport(1, 3, "RequestID out of range", '2'));
    EXPECT_EQ(readObserved("OE=0268435455{al/on}"), 0);
    // The number is refused for its value and not for how it is written: the leading zero changes
    // nothing except the reported character, which is now the 0 in column 4.
    EXPECT_EQ(error_, mcreadertest::parseReport(1, 4, "RequestID out of range", '0'));
    // A "." ends the number.
    EXPECT_EQ(readEvents("E=4294967.296{al/on}"), 0);
    // The seven digits 4294967 fill columns 3 to 9 and are a valid identifier. The reader then
    // expects a brace and meets the dot in column 10.
    EXPECT_EQ(error_, mcreadertest::parseReport(1, 10, "unexpected input", '.'));
    ASSERT_EQ(readEvents("E=268435456{al/on}"), 1) << error_;
    // The local array named events hides the accessor events() in this test, so the record is
    // reached through amm().
    EXPECT_EQ(amm()->events.requestId, 268435456u);
    EXPECT_EQ(readObserved("OE=4294967296{al/on}"), 0);
    EXPECT_EQ(error_, mcreadertest::parseReport(1, 4, "RequestID out of range", '4'));
    const Case observed[] = {
        {"OE=1{al/on{ST=65536}}", 15, '6'},
    };
    for (const Case& c : observed) {
        EXPECT_EQ(readObserved(c.text), 0) << c.text;
        EXPECT_EQ(error_, mcreadertest::parseReport(1, c.column, "Number out of range", c.ch)) << c.text;
    }
    // Duration, stream and signal list identifiers share the upper limit of 65535. The row with
    // 1.5 makes sure that the dot is not skipped, which would join the digits around it.
    const Case signals[] = {
        {"SG{cg/rt{DR=65536}}", 13, '6'},
        {"SG{cg/rt{ST=70000}}", 13, '7'},
        {"SG{SL=65536{cg/rt}}", 7, '6'},
        {"SG{cg/rt{DR=1.5}}", 14, '.'},  // would be 15
    };
    for (const Case& c : signals) {
        EXPECT_EQ(readSignals(c.text), 0) << c.text;
        // A dot ends the number early, so the digits read are in range and the complaint is about
        // the dot itself.
        const char* message = c.ch == '.' ? "unexpected input" : "Number out of range";
        EXPECT_EQ(error_, mcreadertest::parseReport(1, c.column, message, c.ch)) << c.text;
    }
    // The largest values that fit, to show that the checks above do not refuse too much.
    ASSERT_EQ(readEvents("E=4294967295{al/on{ST=65535}}"), 1) << error_;
    EXPECT_EQ(amm()->events.requestId, 4294967295u);
    ASSERT_EQ(readSignals("SG{cg/rt{DR=65535,ST=65535}}"), 1) << error_;
    // The duration is at index 1 although DR is the first parameter written, because cg/rt starts
    // with a default type at 0 and a default duration at 1, and DR replaces the latter in place.
    EXPECT_EQ(signal().parameters[1]->duration, 65535);
}

TEST_F(EventReader, ObservedEventFailures) {
    // A date one digit short puts the T where the eighth digit belongs, and a time one digit short
    // does the same with the colon, so both give the message about a non-digit. A wrong letter
    // after eight digits gives the one about the missing T.
    const Failure failures[] = {
        {"OE=7{2001010T10101010:al/of}", "Non-Digit in time stamp"},
        {"OE=7{20010101X10101010:al/of}", "Missing T in time stamp"},
        {"OE=7{20010101T1010101:al/of}", "Non-Digit in time stamp"},
        {"OE=7{20010101T10101010 al/of}", "unexpected input"},
        {"OE=1{" + commaList("al/on", 11) + "}", "To Many observed events"},
        {"OE=1{al/on{" + commaList("ST=1", 6) + "}}", "Too many event parameters"},
        {"OE={al/on}", "Non-digit value"},
        {"OE=1{al/on{KA}}", "Unknown event parameter"},
        {"OX=1{al/on}", "Unknown token"},
        {"OE=1{al/on,al/of{nope=1}}", "Unknown event parameter"},
    };
    for (const Failure& f : failures) {
        EXPECT_EQ(readObserved(f.text), 0) << f.text;
        EXPECT_EQ(message(), f.message) << f.text;
    }
    // Looks at what the last row of the table left behind: al/on was complete, and al/of failed on
    // nope. A new row has to go before that one, or this count will belong to another text.
    EXPECT_EQ(observedEvents()->count, 1u);  // the failing event is not kept
}

// A request identifier is "*" or a 32-bit number other than the one the
// record holds for "*"; that one and numbers beyond 32 bits are refused at
// their first digit instead of being stored as another identifier.
TEST_F(EventReader, RequestIdentifiers) {
    struct Case {
        std::string text;
        uint32_t requestId;  // when read
        int column;  // of the report, 0 when read
    };
    // The rows surround the two borders: 268435454 and 268435456 are read while 268435455 between
    // them is refused, and 4294967295 is read while 4294967296 is refused. The row with 2^64 + 1
    // would become 1 if the digits were added up in 64 bits without a check. The last row shows
    // that the rule also holds for an embedded events descriptor.
    const Case cases[] = {
        {"E=*{al/on}", mcRequestIdAll, 0},
        {"OE=*{al/on}", mcRequestIdAll, 0},
        {"E=0{al/on}", 0, 0},
        {"E=268435454{al/on}", 268435454u, 0},
        {"OE=268435456{al/on}", 268435456u, 0},
        {"E=4294967295{al/on}", 4294967295u, 0},
        {"OE=4294967295{al/on}", 4294967295u, 0},
        {"E=268435455{al/on}", 0, 3},
        {"OE=268435455{al/on}", 0, 4},
        {"E = 0268435455{al/on}", 0, 5},
        {"E=4294967296{al/on}", 0, 3},
        {"OE=4294967296{al/on}", 0, 4},
        {"E=18446744073709551617{al/on}", 0, 3},  // 2^64 + 1
        {"E=1{al/on{EM{SG{cg/rt},E=268435455{al/fl}}}}", 0, 26},
    };
    for (const Case& c : cases) {
        // A leading O means observed events, so the same table serves both readers. The columns of
        // the two differ by one because OE is a letter longer than E.
        const bool observed = c.text[0] == 'O';
        const int result = observed ? readObserved(c.text) : readEvents(c.text);
        // Column 0 marks a row that must be read. Columns in a report count from 1, so 0 cannot be
        // a real position.
        if (c.column == 0) {
            ASSERT_EQ(result, 1) << c.text << " " << error_;
            EXPECT_EQ(observed ? observedEvents()->requestId : events().requestId, c.requestId) << c.text;
        } else {
            EXPECT_EQ(result, 0) << c.text;
            // The expected character is looked up in the text itself. The column counts from 1 and
            // the string index from 0, hence the subtraction.
            EXPECT_EQ(error_, "\"ParseErr at L:1 C:" + std::to_string(c.column) + " RequestID out of range Char is: " +
                                  c.text[static_cast<size_t>(c.column - 1)] + "\"")
                << c.text;
        }
    }
}

// ---- signals ------------------------------------------------------------------

TEST_F(EventReader, SignalDefaultsAndParameters) {
    // A known signal gets its type and duration from the dictionary even when none are written:
    // timeout and 18000 for cg/rt. They stand at index 0 and 1, ahead of all written parameters.
    ASSERT_EQ(readSignals("SG{cg/rt}"), 1) << error_;
    ASSERT_EQ(amm()->signals.count, 1u);
    EXPECT_EQ(amm()->signals.items[0].signalsItemKind, mcSignalsItemSignal);
    EXPECT_EQ(signal().packageId, pkCg);
    EXPECT_EQ(signal().signalId, kCgRt);
    ASSERT_EQ(signal().parameterCount, 2u);
    EXPECT_EQ(signal().parameters[0]->sigParmKind, mcSigParmType);
    EXPECT_EQ(signal().parameters[0]->signalType, mcSignalTimeout);
    EXPECT_EQ(signal().parameters[1]->sigParmKind, mcSigParmDuration);
    EXPECT_EQ(signal().parameters[1]->duration, 18000);

    // SY=BR overwrites the default type in place. The count therefore stays at 2 and the duration
    // keeps its default.
    ASSERT_EQ(readSignals("SG{cg/rt{SY=BR}}"), 1) << error_;
    ASSERT_EQ(signal().parameterCount, 2u);
    EXPECT_EQ(signal().parameters[0]->signalType, mcSignalBrief);
    EXPECT_EQ(signal().parameters[1]->duration, 18000);

    // DR is written before SY, yet the type stays at index 0 and the duration at 1, as these are
    // the places of the defaults. The other three follow in the order of the text, which makes
    // five parameters in all.
    for (const char* text : {"SG{cg/rt{DR=100,SY=OO,NC={TO,IBE,IBS,OR},KA,ST=3}}",
                             "SIGNALS{cg/rt{DURATION=100, SIGNALTYPE=ONOFF,\n NOTIFYCOMPLETION={TIMEOUT,"
                             "INTBYEVENT,INTBYSIGDESCR,OTHERREASON},KEEPACTIVE,STREAM=3}}"}) {
        ASSERT_EQ(readSignals(text), 1) << text << " " << error_;
        const mcTsignalRequest& s = signal();
        ASSERT_EQ(s.parameterCount, 5u) << text;
        EXPECT_EQ(s.parameters[0]->signalType, mcSignalOnOff);
        EXPECT_EQ(s.parameters[1]->duration, 100);
        ASSERT_EQ(s.parameters[2]->sigParmKind, mcSigParmNotifyCompletion);
        const mcTnotifyCompletion& nc = s.parameters[2]->notifyCompletion;
        ASSERT_EQ(nc.count, 4u);
        // The text lists the reasons in the order of their numbers, so the value stored at each
        // place equals its index.
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(nc.reasons[i], i);
        EXPECT_EQ(s.parameters[3]->sigParmKind, mcSigParmKeepActive);
        EXPECT_EQ(s.parameters[4]->sigParmKind, mcSigParmStream);
        EXPECT_EQ(s.parameters[4]->streamId, 3);
    }

    // A signal the dictionary does not know has no defaults: type and
    // duration are appended.
    ASSERT_EQ(readSignals("SG{x/y{SY=TO,DR=5}}"), 1) << error_;
    ASSERT_EQ(signal().parameterCount, 2u);
    EXPECT_EQ(signal().parameters[0]->sigParmKind, mcSigParmType);
    EXPECT_EQ(signal().parameters[1]->sigParmKind, mcSigParmDuration);
    EXPECT_EQ(signal().parameters[1]->duration, 5);

    // al/ri has a default duration of 6000. Its dictionary parameters are appended behind the two
    // defaults, so cad is at index 2 and freq at 3, and [1:3] is stored as a range.
    ASSERT_EQ(readSignals("SG{al/ri{cad=5,freq=[1:3]}}"), 1) << error_;
    ASSERT_EQ(signal().parameterCount, 4u);
    EXPECT_EQ(signal().parameters[1]->duration, 6000);
    EXPECT_EQ(signal().parameters[2]->sigParmKind, mcSigParmOther);
    EXPECT_EQ(signal().parameters[2]->other.parmId, kAlRiCad);
    EXPECT_EQ(signal().parameters[3]->other.parmId, kAlRiFreq);
    EXPECT_EQ(signal().parameters[3]->other.value.relation, mcRelRange);

    // Value types from the dictionary: a long string (returned by
    // FreeMessage, which the fixture checks) and an octet string.
    ASSERT_EQ(readSignals("SG{aasb/play{an=\"file.wav\",it=2}}"), 1) << error_;
    ASSERT_EQ(signal().parameterCount, 4u);
    EXPECT_EQ(signal().parameters[2]->other.parmId, kAasbPlayAn);
    EXPECT_EQ(signal().parameters[3]->other.parmId, kAasbPlayIt);
    const mcTparmValue& an = signal().parameters[2]->other.value;
    ASSERT_EQ(an.valueType, mcValueLongString);
    EXPECT_STREQ(an.longString->text, "\"file.wav\"");
    ASSERT_EQ(readSignals("SG{andisp/dwa{ddb=0a0b}}"), 1) << error_;
    EXPECT_EQ(signal().parameters[2]->other.parmId, kAndispDwaDdb);
    EXPECT_EQ(signal().parameters[2]->other.value.valueType, mcValueOctets);
    // Each pair of hexadecimal digits gives one octet: 0a0b becomes 0x0A and 0x0B, and the second
    // one is checked here.
    EXPECT_EQ(signal().parameters[2]->other.value.octets[1], 0x0B);
}

TEST_F(EventReader, SignalListsAndEmptyDescriptors) {
    // The third text puts a comment and a line break between the keyword and the equals sign, and
    // both count as white space.
    for (const char* text : {"SG{SL=5{cg/rt,cg/bt{SY=BR}}}", "SG{SIGNALLIST=5{cg/rt,cg/bt{SY=BR}}}",
                             "SG{ SL ;c\n = 5 {cg/rt , cg/bt{SY=BR}}}"}) {
        ASSERT_EQ(readSignals(text), 1) << text << " " << error_;
        // A list counts as one item however many signals it holds, which is why a list of two fits
        // into a command that takes a single signal.
        ASSERT_EQ(amm()->signals.count, 1u);
        ASSERT_EQ(amm()->signals.items[0].signalsItemKind, mcSignalsItemList);
        const mcTsignalList& list = *amm()->signals.items[0].signalList;
        EXPECT_EQ(list.signalListId, 5);
        ASSERT_EQ(list.count, 2u);
        EXPECT_EQ(list.signals[1]->parameters[0]->signalType, mcSignalBrief);
    }
    // Empty braces are a valid signals descriptor with no items, not an error.
    ASSERT_EQ(readSignals("SG{ }"), 1) << error_;
    EXPECT_EQ(amm()->signals.count, 0u);
}

// A keyword followed by a letter or "/" starts a parameter name.
TEST_F(EventReader, SignalKeywordLettersBeginParameterNames) {
    // A reader that matched keywords by their first letters would take STx=1 for a stream
    // parameter with something odd behind it. These names have to be read to their end and looked
    // up, and none of them is known for cg/rt.
    for (const char* parm : {"STx=1", "ST/x=1", "SYx=1", "SIGNALTYPEx=1", "DRy=1", "NCz=1", "KAa=1", "KEEPACTIVE/b"}) {
        EXPECT_EQ(readSignals(std::string("SG{cg/rt{") + parm + "}}"), 0) << parm;
        EXPECT_EQ(message(), "Unknown signal parameter") << parm;
    }
}

TEST_F(EventReader, SignalFailures) {
    // A command takes one signal, a list 30, a signal 20 parameters and a completion parameter
    // four reasons. Defaults count towards the 20: cg/rt starts with 2, so 19 more are too many,
    // whereas x/y starts with none and fails at 21.
    const Failure failures[] = {
        {"SG{cg/rt,cg/bt}", "Number of signals exceeded limit"},
        {"SG{SL=1{" + commaList("cg/rt", 31) + "}}", "Number of signals in list exceeded limit"},
        {"SG{cg/rt{" + commaList("KA", 19) + "}}", "To Many signal parameters"},  // 2 defaults + 19
        {"SG{x/y{" + commaList("KA", 21) + "}}", "To Many signal parameters"},
        {"SG{cg/rt{NC={TO,TO,TO,TO,TO}}}", "To Many notification reasons"},
        {"SG{cg/rt{SY=XX}}", "Unknown signal type"},
        {"SG{cg/rt{NC={TO,XX}}}", "Unknown notificationReason"},
        {"SG{cg/rt{1x}}", "Non-alpha at name start"},
        {"SG{cg/rt{nope=1}}", "Unknown signal parameter"},
        {"SG{cg/rt{DR=x}}", "Non-digit value"},
        {"SG{SL x}", "Illegal SignalList"},
        {"SG{SL=x{cg/rt}}", "Non-digit value"},
        {"SX{cg/rt}", "Unknown token"},
        {"SG cg/rt", "unexpected input"},
        {"SG{cg rt}", "Missing SLASH in PckgName"},
        {"SG{aasb/play{an=file}}", "Illegal Error description"},
    };
    for (const Failure& f : failures) {
        EXPECT_EQ(readSignals(f.text), 0) << f.text;
        EXPECT_EQ(message(), f.message) << f.text;
        // The count is 0 also where signals were read before the failure, as in the first row,
        // where cg/rt was complete when cg/bt was refused.
        EXPECT_EQ(amm()->signals.count, 0u) << f.text;
    }
    // The last text is wrapped in std::string because the items of a braced list in a range-based
    // for must have one type, and the others are strings already.
    for (const std::string& fits : {"SG{SL=1{" + commaList("cg/rt", 30) + "}}", "SG{cg/rt{" + commaList("KA", 18) + "}}",
                                    "SG{x/y{" + commaList("KA", 20) + "}}", std::string("SG{cg/rt{NC={TO,TO,TO,TO}}}")})
        EXPECT_EQ(readSignals(fits), 1) << fits << " " << error_;
}

TEST_F(EventReader, AuditResultsHoldFiftySignals) {
    // 49 single signals and one list make 50 items, the most an audit result takes. The signal
    // inside the list is not counted separately.
    ASSERT_EQ(readAuditSignals("{" + commaList("cg/rt", 49) + ",SL=2{cg/bt}}"), 1) << error_;
    EXPECT_EQ(auditReturn()->signals.count, 50u);
    EXPECT_EQ(auditReturn()->signals.items[49].signalsItemKind, mcSignalsItemList);
    EXPECT_EQ(readAuditSignals("{" + commaList("cg/rt", 51) + "}"), 0);
    EXPECT_EQ(message(), "Number of signals exceeded limit");
}

// A failing signals descriptor returns every signal read into it at once.
TEST_F(EventReader, FailingSignalsDescriptorReleasesItsSignals) {
    std::array<int, mcPoolCount> kept{};
    // Two items are complete when nope fails in the third: a signal with its own type, and a list
    // whose second signal holds a long string. The failing signal has taken a long string as well.
    EXPECT_EQ(run("{cg/rt{SY=BR},SL=1{cg/bt,aasb/play{an=\"x\"}},aasb/play{an=\"y\",nope=1}}}",
                  keeping(
                      &kept, [this] { return &auditReturn(mcArSignals)->signals; },
                      [](mcTParseContext* c, mcTauditSignalsDescriptor* s) {
                          return mcReadSignalsDescriptor(c, s, 1);
                      })),
              0);
    EXPECT_EQ(message(), "Unknown signal parameter");
    // This differs from the events reader, which keeps the events that were complete before the
    // failure. Here the finished signals go back too and the descriptor ends up empty.
    EXPECT_EQ(auditReturn()->signals.count, 0u);
    for (int pool : {mcPoolSignalList, mcPoolSignalRequest, mcPoolSigParameter, mcPoolLongString})
        EXPECT_EQ(kept[pool], 0) << "pool " << pool;
}

// ---- digit maps -------------------------------------------------------------

TEST_F(EventReader, DigitMapDescriptors) {
    struct Timer {
        uint32_t kind, value;
    };
    // A null name or digit string stands for a part that the text does not have, and the matching
    // flag in the record must then be 0.
    struct Case {
        const char* text;
        const char* name;  // null: no name
        const char* digitString;  // null: no value
        std::vector<Timer> timers;
    };
    // Timers are taken out of the value and stored apart, so the digit string starts behind the
    // last timer's comma. Spaces at its ends are dropped while those inside are kept. A comment
    // runs from the semicolon to the end of the line: in the row with \xff the carriage return
    // ends it, so the alternative bar and the brace before that are skipped and "(1\r)" remains.
    const Case cases[] = {
        {"DM=plan_1 ,", "plan_1", nullptr, {}},
        {"DIGITMAP={T:4,S:2,L:10,(0x|1x.|[2-9]xxxxxx)}", nullptr, "(0x|1x.|[2-9]xxxxxx)",
         {{mcTimerStart, 4}, {mcTimerShort, 2}, {mcTimerLong, 10}}},
        {"DM=plan{ (x) }", "plan", "(x)", {}},
        {"DM={ L:5, xx.}", nullptr, "xx.", {{mcTimerLong, 5}}},
        {"DM={Sxx}", nullptr, "Sxx", {}},  // an S without a colon begins the digit string
        {"dm = { t:1 , 12 }", nullptr, "12", {{mcTimerStart, 1}}},
        {"DM={(0x|\n 1x ; note\n)}", nullptr, "(0x|\n 1x \n)", {}},  // comments are not kept
        {"DM={(1;x|[2-3]{\xff\r)}", nullptr, "(1\r)", {}},
        {"DM={[1-4]x . [ak]}", nullptr, "[1-4]x . [ak]", {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(readDigitMap(c.text), 1) << c.text << " " << error_;
        const mcTdigitMapDescriptor& m = map();
        EXPECT_EQ(m.hasName, c.name ? 1u : 0u) << c.text;
        if (c.name) {
            EXPECT_STREQ(m.name, c.name) << c.text;
        }
        ASSERT_EQ(m.hasValue, c.digitString ? 1u : 0u) << c.text;
        // A map that is just a name has no value to compare, so the checks of the digit string and
        // timers are left out.
        if (!c.digitString) continue;
        EXPECT_STREQ(m.value.digitString, c.digitString) << c.text;
        // Asserted and not merely expected, because the loop below indexes the timers by the
        // expected number.
        ASSERT_EQ(m.value.timerCount, c.timers.size()) << c.text;
        for (size_t i = 0; i < c.timers.size(); ++i) {
            EXPECT_EQ(m.value.timers[i].timerKind, c.timers[i].kind) << c.text;
            EXPECT_EQ(m.value.timers[i].value, c.timers[i].value) << c.text;
        }
    }
    // The keyword is already read in audit results.
    ASSERT_EQ(run("={x}}", [&](mcTParseContext* c) { return mcReadDigitMapDescriptor(c, digitMap(), 1, 1); }), 1)
        << error_;
}

TEST_F(EventReader, DigitMapLimitsAndFailures) {
    // Alternatives of 21 characters, the last one shorter, giving a digit
    // string of the given length.
    auto alternatives = [](int length) {
        // Six alternatives with the comma behind each take 6 * 22 = 132 characters and the
        // brackets take 2. For a length of 153 the last alternative thus gets 19, and for 152 it
        // gets 18. All stay below the limit of 22 for one element, so that the total length alone
        // decides.
        return "(" + commaList(repeat("x", 21), 6) + "," + repeat("x", length - 2 - 6 * 22) + ")";
    };
    // commaList() joins with commas, but alternatives in a digit map are separated by bars. The
    // swap covers the whole string, so it must not be applied to a text that contains timers.
    auto bar = [](std::string s) {
        for (char& ch : s) ch = ch == ',' ? '|' : ch;
        return s;
    };
    // The dot counts towards the length of an element: 11 + 1 + 11 characters are 23, one too
    // many. A timer takes at most two digits, so after T:12 the reader wants a comma and complains
    // about the 3. Alternatives need round brackets, which is why x|x is refused.
    const Failure failures[] = {
        {"DM=" + repeat("a", 31) + ",", "DigitMapName too long"},
        {"DM={T:123,x}", "Missing COMMA after timer"},
        {"DM={T:1 x}", "Missing COMMA after timer"},
        {"DM={T:x,x}", "Non-digit value for timer"},
        {"DM=,", "Illegal digitMap value"},
        {"DM={" + repeat("x", 23) + "}", "DigitMap element is too long"},
        {"DM={(x|" + repeat("x", 11) + "." + repeat("1", 11) + ")}", "DigitMap element is too long"},
        {"DM={" + bar(alternatives(153)) + "}", "DigitMap is too long"},
        {"DM={" + bar("(" + commaList("x", 33) + ")") + "}", "Too many DigitMap alternatives"},
        {"DM={[1-x]}", "Illegal character in digit range"},
        {"DM={(#)}", "Illegal DigitMap Character"},
        {"DM={x|x}", "unexpected input"},
        {"DM={(x|x}", "unexpected input"},
        {"DM={x..}", "unexpected input"},
        {"DM={[1-2}", "unexpected input"},
        {"DQ=x,", "Unknown token"},
    };
    for (const Failure& f : failures) {
        EXPECT_EQ(readDigitMap(f.text), 0) << f.text;
        EXPECT_EQ(message(), f.message) << f.text;
    }
    // Each text sits right at a limit that the table above exceeds by one: a name of 30, an
    // element of 22 with or without a dot, a digit string of 152 and 32 alternatives.
    const std::string fits[] = {
        "DM=" + repeat("a", 30) + ",",
        "DM={" + repeat("x", 22) + "}",
        "DM={" + repeat("x", 21) + ".}",
        "DM={" + bar(alternatives(152)) + "}",
        "DM={" + bar("(" + commaList("x", 32) + ")") + "}",
    };
    for (const std::string& text : fits) {
        EXPECT_EQ(readDigitMap(text), 1) << text << " " << error_;
        // The comparison is strict because the array has to hold the terminating null as well.
        EXPECT_LT(std::strlen(map().value.digitString), size_t{mcDigitStringSize});
    }
}

// A failing embedded digit map goes back to its pool at once.
TEST_F(EventReader, FailingEmbeddedDigitMapIsReleasedAtOnce) {
    std::array<int, mcPoolCount> kept{};
    EXPECT_EQ(run("E=1{dd/ce{DM={#}}}}",
                  keeping(
                      &kept, [this] { return &amm(mcAmmEvents)->events; },
                      [](mcTParseContext* c, mcTeventsDescriptor* e) { return mcReadEventsDescriptor(c, e, 0); })),
              0);
    EXPECT_EQ(message(), "Illegal DigitMap Character");
    // The map is taken from its pool before its text is read, and the character # then makes it
    // fail. Neither the map nor the dd/ce event that was to own it may stay behind.
    EXPECT_EQ(kept[mcPoolDigitMap], 0);
    EXPECT_EQ(kept[mcPoolRequestedEvent], 0);
}

TEST_F(EventReader, ExhaustedPoolsAreReported) {
    // These lambdas go straight to run(), so the texts in the table bring the extra closing brace
    // that the read helpers would add.
    auto events = [&](mcTParseContext* c) { return mcReadEventsDescriptor(c, &amm(mcAmmEvents)->events, 0); };
    auto buffer = [&](mcTParseContext* c) {
        return mcReadEventBufferDescriptor(c, &amm(mcAmmEventBuffer)->eventBuffer, 0);
    };
    auto observed = [&](mcTParseContext* c) { return mcReadObservedEventsDescriptor(c, observedEvents(), 0); };
    auto signals = [&](mcTParseContext* c) { return mcReadSignalsDescriptor(c, &amm(mcAmmSignals)->signals, 0); };
    struct Case {
        int pool;
        const char* text;
        std::function<int(mcTParseContext*)> reader;
        const char* message;
    };
    // The readers differ in how they spell the same shortage, as in RequestedEvent, requestedEvent
    // and requested event, so there is a row for each. The parameter pool for signals has two rows
    // because cg/rt needs it for its defaults without a written parameter, while x/y has no
    // defaults and needs it for KA.
    const Case cases[] = {
        {mcPoolRequestedEvent, "E=1{al/on}}", events, "No more RequestedEvent buffers"},
        {mcPoolRequestedEvent, "EB{al/on}}", buffer, "No more requestedEvent buffers"},
        {mcPoolRequestedEvent, "OE=1{al/on}}", observed, "No more requested event buffers"},
        {mcPoolEventParameter, "E=1{al/on{ST=1}}}", events, "No more EventParameter buffers"},
        {mcPoolEventParameter, "OE=1{al/on{ST=1}}}", observed, "No more EventParameter buffers"},
        {mcPoolDigitMap, "E=1{al/on{DM=x}}}", events, "No more digitMap buffers"},
        {mcPoolSignalList, "SG{SL=1{cg/rt}}}", signals, "No more SignalList buffers"},
        {mcPoolSignalRequest, "SG{cg/rt}}", signals, "No more SignalRequest buffers"},
        {mcPoolSignalRequest, "SG{SL=1{cg/rt}}}", signals, "No more signalRequest buffers"},
        {mcPoolSigParameter, "SG{cg/rt}}", signals, "No more sigParameter buffers"},
        {mcPoolSigParameter, "SG{x/y{KA}}}", signals, "No more sigParameter buffers"},
        {mcPoolLongString, "SG{aasb/play{an=\"x\"}}}", signals, "No more LongString buffers"},
    };
    for (const Case& c : cases) {
        // The wrapper empties the pool named in the row around the reader, so the row's text has
        // to reach the point where a record from that pool is wanted.
        EXPECT_EQ(run(c.text, withPoolExhausted(c.pool, c.reader)), 0) << c.text;
        EXPECT_EQ(message(), c.message) << c.text;
    }
}

TEST_F(EventReader, EveryTruncationFailsCleanly) {
    struct Case {
        std::string text;
        std::function<int(mcTParseContext*)> reader;
    };
    // The texts are chosen to nest deeply, so that a cut can fall inside names, strings, ranges,
    // timers, lists and embeddings. The signals text has two items and therefore goes to the audit
    // record, as a command takes one. It still begins with SG, hence the last argument 0.
    const Case cases[] = {
        {"E=1{al/on{strict=x,DM={T:2,(1x|[2-3].)}},al/of{EM{SG{SL=1{cg/rt{SY=BR,NC={TO}}}},E=2{al/on{ST=1}}}}}}",
         [&](mcTParseContext* c) { return mcReadEventsDescriptor(c, &amm(mcAmmEvents)->events, 0); }},
        {"SG{aasb/play{an=\"f\",it=[1,2]},cg/rt{DR=5}}}",
         [&](mcTParseContext* c) { return mcReadSignalsDescriptor(c, &auditReturn(mcArSignals)->signals, 0); }},
        {"OE=1{20200101T01020304:al/on{ST=1,strict=\"x\"}}}",
         [&](mcTParseContext* c) { return mcReadObservedEventsDescriptor(c, observedEvents(), 0); }},
        {"DM=p{L:3,(x|1[2-5])}}", [&](mcTParseContext* c) { return mcReadDigitMapDescriptor(c, digitMap(), 0, 1); }},
    };
    for (const Case& c : cases) {
        // The full text has to be read first. Without this, a text with a mistake in it would fail
        // at all its prefixes and the test would pass without showing anything.
        ASSERT_EQ(run(c.text, c.reader), 1) << c.text << " " << error_;
        // The closing brace after the descriptor is not the reader's: the
        // prefixes end before it.
        mcreadertest::expectEveryPrefixFails(
            std::string_view(c.text).substr(0, c.text.size() - 1),
            [&](std::string_view prefix) { return run(std::string(prefix), c.reader); });
    }
}

}  // namespace
