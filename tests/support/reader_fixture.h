#pragma once

// One fixture for every reader test: the whole-message entries, single
// readers on a parse context and the SDP readers, on text or on binary
// octets. A run holds its input in memory that ends where the input ends (a
// text is its characters and the NUL the text readers stop at; octets are
// exactly the octets, with nothing after them), so a read past the end stops
// the test (ExactInput). After every run it checks:
//   - the result is 1 or 0;
//   - the input is byte-for-byte unchanged;
//   - a failure left one report (errorFlag set, a quoted "ParseErr at L:"
//     report in the error text) and a success none (errorFlag 0, error text
//     empty); the whole-message entries keep their context to themselves, so
//     there only the error text is seen;
//   - a reader on a context left its position within the input;
//   - once what the run took is released (mcCPools::FreeMessage of the
//     message, or the release the test gives), every pool holds as many free
//     records as before the run.
// ReaderFixture releases a run, and checks the pools, when the next run
// starts or the test ends, so a test can look at the records in between;
// readOnContext releases and checks at once.
//
// A binary reader on octets built with tests/support/ber_tree.h:
//
//   const bertree::Octets in = bertree::encode(...);
//   const Reader reader = [&](mcTParseContext* c) { return mcReadSomething(c, &record, -1); };
//   EXPECT_EQ(readOctets(bytesOf(in), reader), 1);
//   expectEveryPrefixFails(bytesOf(in), [&](std::string_view p) { return readOctets(p, reader); },
//                          InputForm::octets);
//
// A whole message: runEntry(bytesOf(in), InputForm::octets, entry), where
// entry calls the binary entry with the input, its length and the error
// text it is given.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/scanner.h"
#include "config/parse_utils.h"
#include "model/megaco_message.h"
#include "model/pool_stats.h"
#include "model/record_pools.h"

namespace mcreadertest {

// How a reader takes its input: a NUL-terminated text, or octets bounded by
// the context's end.
enum class InputForm { text, octets };

// Octets built as bytes (tests/support/ber_tree.h), as the fixture takes them.
inline std::string_view bytesOf(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

#if defined(__SANITIZE_ADDRESS__)
#define MC_READER_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MC_READER_TEST_ASAN 1
#endif
#endif

// The bytes of an input in memory that ends where the input ends, with the
// bytes it started with for comparison afterwards. Under AddressSanitizer it
// is a heap allocation of exactly the input's size, so a read on either side
// is reported; otherwise the input ends at a page that may not be read, so a
// read past the end stops the test in every build.
class ExactInput {
public:
    ExactInput(std::string_view bytes, InputForm form)
        : form_(form), original_(bytes), stored_(form == InputForm::text ? bytes.size() + 1 : bytes.size()) {
        allocate();
        if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
        if (form == InputForm::text) data_[bytes.size()] = '\0';
    }
    ExactInput(const ExactInput&) = delete;
    ExactInput& operator=(const ExactInput&) = delete;
    ~ExactInput() { release(); }

    char* begin() const { return data_; }
    // One past the last character or octet; for a text, its NUL.
    char* end() const { return data_ + original_.size(); }
    std::size_t size() const { return original_.size(); }
    int32_t length() const { return static_cast<int32_t>(original_.size()); }
    InputForm form() const { return form_; }

    // The input as it stands, NUL included for a text.
    std::string current() const { return std::string(data_, stored_); }
    std::string original() const {
        return form_ == InputForm::text ? original_ + '\0' : original_;
    }

private:
#if defined(MC_READER_TEST_ASAN)
    void allocate() { data_ = new char[stored_]; }
    void release() { delete[] data_; }
#else
    void allocate() {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        mapped_ = (stored_ + page - 1) / page * page + page;
        void* base = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            std::perror("mmap");
            std::abort();
        }
        base_ = static_cast<char*>(base);
        char* guard = base_ + mapped_ - page;
        if (mprotect(guard, page, PROT_NONE) != 0) {
            std::perror("mprotect");
            std::abort();
        }
        data_ = guard - stored_;
    }
    void release() { munmap(base_, mapped_); }

    char* base_ = nullptr;
    std::size_t mapped_ = 0;
#endif

    InputForm form_;
    std::string original_;
    std::size_t stored_;  // bytes held: the input, and the NUL of a text
    char* data_ = nullptr;
};

// The free-record count of every pool at one moment.
class PoolBalance {
public:
    PoolBalance() {
        for (int p = 0; p < mcPoolCount; ++p) free_[p] = mcPoolFreeCount(p);
    }
    // Records taken from each pool since, less those returned.
    std::array<int, mcPoolCount> taken() const {
        std::array<int, mcPoolCount> t{};
        for (int p = 0; p < mcPoolCount; ++p) t[p] = free_[p] - mcPoolFreeCount(p);
        return t;
    }
    void expectRestored(const std::string& label) const {
        for (int p = 0; p < mcPoolCount; ++p)
            EXPECT_EQ(mcPoolFreeCount(p), free_[p]) << "records of pool " << p << " not returned: " << label;
    }

private:
    std::array<int, mcPoolCount> free_{};
};

// A label for the failure messages: a text as it stands, octets in hex.
inline std::string describe(std::string_view bytes, InputForm form) {
    if (form == InputForm::text) return std::string(bytes);
    std::string out = "octets";
    char hex[4];
    for (const char b : bytes) {
        std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(b));
        out += hex;
    }
    return out;
}
inline std::string describe(const ExactInput& input) {
    return describe(std::string_view(input.begin(), input.size()), input.form());
}

// The checks on a run's result and report. errorFlag is the context's flag,
// or -1 when the run's context is not visible.
inline void expectOutcome(int result, const char* errorText, int errorFlag, const std::string& label) {
    EXPECT_TRUE(result == 0 || result == 1) << "result " << result << ": " << label;
    if (result != 0) {
        EXPECT_STREQ(errorText, "") << "report on success: " << label;
        if (errorFlag >= 0) {
            EXPECT_EQ(errorFlag, 0) << "error flag on success: " << label;
        }
    } else {
        EXPECT_EQ(std::string_view(errorText).substr(0, 15), "\"ParseErr at L:") << "no report: " << label;
        if (errorFlag >= 0) {
            EXPECT_EQ(errorFlag, 1) << "no error flag: " << label;
        }
    }
}

inline void expectUnchanged(const ExactInput& input, const std::string& label) {
    EXPECT_EQ(input.current(), input.original()) << "input changed: " << label;
}

// What a parse context starts with besides its input.
struct ContextArgs {
    ksSDPNetworkType networkType = ksSDPNetIN;
    const ksTParseUtilData* config = nullptr;
    int variant = 0;
};

// A context over input. A text: pos at its start, no end, columns counted
// from the line start. Octets: end one past the last octet and the column
// kept in the context.
inline void initContext(mcTParseContext* ctx, const ExactInput& input, char* errorText, const ContextArgs& args) {
    const bool octets = input.form() == InputForm::octets;
    mcInitParseContext(ctx, input.begin(), octets ? input.end() : nullptr, errorText, args.networkType,
                       args.config, args.variant);
    if (octets) ctx->lineStart = nullptr;
}

// What one run left: the result, the report (empty when none) and, for a
// reader on a context, the context's error flag, how far it moved, the
// character it stopped on (NUL at the end of the input) and its line.
struct ReaderRun {
    int result = 0;
    std::string report;
    int errorFlag = -1;
    int consumed = 0;
    char stopChar = '\0';
    int line = 0;
    int column = 0;
};

// A whole-message entry: reads input of length octets or characters into
// message, reporting into errorText; mcParser and mcASN1Parser fit it.
using MessageEntry = std::function<int(mcTMegacoMessage* message, char* input, int32_t length, char* errorText)>;

// Runs entry on input into message as the message stands (the caller clears
// it, or reuses it on purpose) and checks the run; the caller frees the
// message.
inline ReaderRun readMessageInto(mcTMegacoMessage* message, const ExactInput& input, const MessageEntry& entry) {
    const std::string label = describe(input);
    char errorText[mcParseErrorTextSize] = {};
    ReaderRun run;
    run.result = entry(message, input.begin(), input.length(), errorText);
    run.report = errorText;
    expectOutcome(run.result, errorText, -1, label);
    expectUnchanged(input, label);
    return run;
}
inline ReaderRun readMessageInto(mcTMegacoMessage* message, std::string_view bytes, InputForm form,
                                 const MessageEntry& entry) {
    return readMessageInto(message, ExactInput(bytes, form), entry);
}

// Where the context stopped, when that is within the input.
inline void notePosition(ReaderRun* run, const mcTParseContext& ctx, const ExactInput& input,
                         const std::string& label) {
    const bool inside = ctx.pos >= input.begin() && ctx.pos <= input.end();
    EXPECT_TRUE(inside) << "position outside the input: " << label;
    if (inside) {
        run->consumed = static_cast<int>(ctx.pos - input.begin());
        run->stopChar = ctx.pos < input.end() ? *ctx.pos : '\0';
    }
    run->line = ctx.line;
    if (inside) run->column = mcColumnOf(&ctx);
}

// Runs reader on a context over input, checks the run, then calls release
// (may be empty) and checks that every pool is as full as before.
inline ReaderRun readOnContext(std::string_view bytes, InputForm form,
                               const std::function<int(mcTParseContext*)>& reader,
                               const ContextArgs& args = {}, const std::function<void()>& release = {}) {
    const PoolBalance before;
    const ExactInput input(bytes, form);
    const std::string label = describe(input);
    char errorText[mcParseErrorTextSize] = {};
    mcTParseContext ctx;
    initContext(&ctx, input, errorText, args);
    ReaderRun run;
    run.result = reader(&ctx);
    run.report = errorText;
    run.errorFlag = ctx.errorFlag;
    expectOutcome(run.result, errorText, ctx.errorFlag, label);
    expectUnchanged(input, label);
    notePosition(&run, ctx, input, label);
    if (release) release();
    before.expectRestored(label);
    return run;
}

// Runs run(prefix) on every proper prefix of input, shortest first; each
// must fail. run gives each prefix its own ExactInput (the fixture's runs
// do), so a read past the prefix's end stops the test, and its checks see
// the report and the pools. form only chooses how a prefix is shown.
template <class Run>
void expectEveryPrefixFails(std::string_view input, Run&& run, InputForm form = InputForm::text) {
    for (std::size_t n = 0; n < input.size(); ++n)
        EXPECT_EQ(run(input.substr(0, n)), 0) << "prefix of " << n << " of " << input.size()
                                               << " bytes succeeded: " << describe(input.substr(0, n), form);
}

// The report a reader gives for message at line and column in front of ch.
// A character outside space to tilde (the text's NUL at its end, a control
// character, a byte above 0x7E) is shown as a backslash, "x" and two
// lower-case hexadecimal digits: "\x00" at the end of the text.
inline std::string parseReport(int line, int column, const char* message, char ch) {
    char shown[8];
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte <= 0x7E)
        std::snprintf(shown, sizeof shown, "%c", ch);
    else
        std::snprintf(shown, sizeof shown, "\\x%02x", static_cast<unsigned>(byte));
    char buf[256];
    std::snprintf(buf, sizeof buf, "\"ParseErr at L:%d C:%d %s Char is: %s\"", line, column, message, shown);
    return std::string(buf);
}

// The start of that report, up to the reported character.
inline std::string parseReportStart(int line, int column, const char* message) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "\"ParseErr at L:%d C:%d %s Char is: ", line, column, message);
    return std::string(buf);
}

// The message inside a report; the report itself when it has no such form.
inline std::string reportMessage(const std::string& report) {
    const std::size_t c = report.find("C:");
    const std::size_t at = c == std::string::npos ? c : report.find(' ', c);
    const std::size_t end = report.rfind(" Char is: ");
    if (at == std::string::npos || end == std::string::npos || end < at) return report;
    return report.substr(at + 1, end - at - 1);
}

// reader, run with every free record of pool taken, so that the reader's
// next take from it fails; the records go back afterwards.
inline std::function<int(mcTParseContext*)> withPoolExhausted(int pool,
                                                              std::function<int(mcTParseContext*)> reader) {
    return [pool, reader](mcTParseContext* c) {
        std::vector<void*> taken;
        while (void* r = mcCPools::Alloc(pool, 0)) taken.push_back(r);
        const int ok = reader(c);
        for (void* r : taken) mcCPools::Release(pool, r, 1);
        return ok;
    };
}

// The test fixture. The suite starts with the character tables, pools of 200
// records each, config_ holding the text templates "A*", "B*", "C*" (and the
// four fixed templates) and binaryConfig_ the binary layout of 16 low and 8
// high bits in group A; a fixture of its own may set either otherwise.
class ReaderFixture : public ::testing::Test {
protected:
    using Entry = MessageEntry;
    using Reader = std::function<int(mcTParseContext*)>;

    static void SetUpTestSuite() {
        mcParseUtilsInit(0, 0);
        mcCPools::Init(200, 1);
        ASSERT_EQ(mcParseUtilsInitData(&config_, 0, "A", "B", "C", 0, 0, 0, 0, nullptr, nullptr), 0);
        ASSERT_EQ(mcParseUtilsInitASN1Data(&binaryConfig_, 16, 8), 0);
    }

    void TearDown() override { release(); }

    // A reader on a text with config_, or on octets with binaryConfig_ and
    // the variant. The run has no release of its own: every record the
    // reader takes must be back in its pool by the next run (a reader that
    // links records into a message passes FreeMessage as runReader's release).
    int readText(std::string_view text, const std::function<int(mcTParseContext*)>& reader,
                 ksSDPNetworkType net = ksSDPNetIN) {
        return runReader(text, InputForm::text, reader, {net, &config_, 0});
    }
    int readOctets(std::string_view bytes, const std::function<int(mcTParseContext*)>& reader, int variant = 0,
                   ksSDPNetworkType net = ksSDPNetIN) {
        return runReader(bytes, InputForm::octets, reader, {net, &binaryConfig_, variant});
    }

    // Reads input with entry into record() (cleared first) and checks the
    // run; the release is mcCPools::FreeMessage of the message.
    int runEntry(std::string_view bytes, InputForm form, const Entry& entry) {
        start();
        std::memset(msg_.get(), 0, sizeof(mcTMegacoMessage));
        pendingRelease_ = [this] { mcCPools::FreeMessage(msg_.get()); };
        input_ = std::make_unique<ExactInput>(bytes, form);
        label_ = describe(*input_);
        last_ = readMessageInto(msg_.get(), *input_, entry);
        return last_.result;
    }

    // Reads input with reader on ctx_ (initContext) and checks the run.
    // setup runs after the pools are counted and before the reader (a
    // holder's records it takes count as taken by the run); release returns
    // what the run took.
    int runReader(std::string_view bytes, InputForm form, const Reader& reader, const ContextArgs& args,
                  const std::function<void()>& setup = {}, std::function<void()> release = {}) {
        start();
        if (setup) setup();
        pendingRelease_ = std::move(release);
        input_ = std::make_unique<ExactInput>(bytes, form);
        label_ = describe(*input_);
        char errorText[mcParseErrorTextSize] = {};
        initContext(&ctx_, *input_, errorText, args);
        last_ = ReaderRun{};
        last_.result = reader(&ctx_);
        last_.report = errorText;
        last_.errorFlag = ctx_.errorFlag;
        expectOutcome(last_.result, errorText, ctx_.errorFlag, label_);
        expectUnchanged(*input_, label_);
        notePosition(&last_, ctx_, *input_, label_);
        ctx_.pos = nullptr;
        ctx_.errorText = nullptr;
        return last_.result;
    }

    // Releases the last run and checks that every pool is as full as before
    // it; nothing when there is no run to release.
    void release() {
        if (!running_) return;
        running_ = false;
        if (pendingRelease_) pendingRelease_();
        pendingRelease_ = nullptr;
        before_.expectRestored(label_);
    }

    mcTMegacoMessage& record() { return *msg_; }
    const ReaderRun& lastRun() const { return last_; }

    static inline ksTParseUtilData config_{};
    static inline ksTParseUtilData binaryConfig_{};
    mcTParseContext ctx_{};

private:
    void start() {
        release();
        before_ = PoolBalance();
        running_ = true;
    }

    std::unique_ptr<mcTMegacoMessage> msg_ = std::make_unique<mcTMegacoMessage>();
    std::unique_ptr<ExactInput> input_;
    std::function<void()> pendingRelease_;
    PoolBalance before_;
    ReaderRun last_;
    std::string label_;
    bool running_ = false;
};

}  // namespace mcreadertest
