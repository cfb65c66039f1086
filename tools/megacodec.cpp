// megacodec: converts, validates and inspects one Megaco message.
//
// Exit status: 0 success; 1 the library refused the message (standard error
// holds the library's error text and a line feed); 2 a usage or input/output
// error (a plain message on standard error).

#include <CLI/CLI.hpp>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "api/megaco_codec.h"
#include "codec/variant.h"
#include "model/pool_stats.h"
#include "tools/record_json.h"

namespace {

// Default termination-name templates: A4444-style names (as in the RFC call
// flows) for template 0, then B* and C*, and the four fixed pool templates.
const char* const kDefaultTemplates[ksTemplateCount] = {
    "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*", "tlt/tltpool0/t100\?\?\?\?/*",
};

// Used when --pools is absent or empty. The help texts in main spell out the same pair as 100,1,
// so a change here needs one there too.
constexpr int kDefaultPoolsN = 100;
constexpr int kDefaultPoolsL = 1;

// The command line as given. CLI11 checks from, to and jsonForm while parsing; the network,
// variant, pools, idBits and templates texts are checked only in run and the functions it calls.
// The initial values double as the defaults that capture_default_str shows in the help.
struct Options {
    std::string from = "text";
    std::string to = "text";
    std::string network = "IN";
    std::vector<std::string> templates;
    int initMode = 0;
    bool aasApart = false;
    // Empty selects the default pool sizes in parsePools.
    std::string pools;
    std::string variant = "0";
    std::string idBits = "16,8";
    // Matters only when from or to is json; see encodingOf.
    std::string jsonForm = "text";
    std::string file = "-";
};

// Carries a message up to main, which prints it and returns 2. It does not derive from
// std::exception, so a handler for that type would not catch it.
struct UsageError {
    std::string message;
};

// Serves input and output failures as well as bad options. Being noreturn, it lets a function such
// as parseVariant end without a return value.
[[noreturn]] void usage(const std::string& message) { throw UsageError{message}; }

// The lookup is exact and case-sensitive: IN is found, in is refused.
const std::map<std::string, ksSDPNetworkType> kNetworks = {
    {"none", ksSDPNetNone}, {"choose", ksSDPNetChoose}, {"IN", ksSDPNetIN},     {"ATM", ksSDPNetATM},
    {"TN", ksSDPNetTN},     {"TDM", ksSDPNetTDM},       {"LOCAL", ksSDPNetLOCAL},
};

// Reads everything into memory, because the parsers take one whole message. Empty input gives an
// empty string: the insertion then only sets the fail bit of data, which str() ignores.
std::string readInput(const std::string& file) {
    std::ostringstream data;
    if (file == "-") {
        data << std::cin.rdbuf();
        if (std::cin.bad()) usage("cannot read standard input");
    } else {
        // Binary mode keeps line ends and raw octets as they are on platforms that translate text
        // files.
        std::ifstream in(file, std::ios::binary);
        if (!in) throw UsageError{"cannot open " + file};
        data << in.rdbuf();
        if (in.bad()) throw UsageError{"cannot read " + file};
    }
    return data.str();
}

void parsePools(const std::string& text, int& n, int& L) {
    n = kDefaultPoolsN;
    L = kDefaultPoolsL;
    if (text.empty()) return;
    char extra = 0;
    // The trailing %c detects leftovers: "50,2" converts two fields and passes, "50,2x" converts
    // three and "50" only one, so both are refused.
    if (std::sscanf(text.c_str(), "%d,%d%c", &n, &L, &extra) != 2 || n < 0 || n > mcPoolsMaxN)
        usage("--pools takes N,L with N from 0 to " + std::to_string(mcPoolsMaxN));
}

int32_t parseVariant(const std::string& text) {
    if (text == "0") return mcVariantDefault;
    if (text == "2") return mcVariantTwo;
    if (text == "compact") return mcVariantCompact;
    usage("--variant takes 0, 2 or compact");
}

// --id-bits LOW[,HIGH]: the bit layout of binary termination identifiers.
void configureBinary(const std::string& text, ksTParseUtilData& config) {
    // HIGH keeps 8 when only LOW is given, so "16" means the same as "16,8".
    int low = 0, high = 8;
    char extra = 0;
    const int fields = std::sscanf(text.c_str(), "%d,%d%c", &low, &high, &extra);
    // %d alone would also accept signs and leading blanks; this check leaves only digits and
    // commas.
    const bool digitsOnly = text.find_first_not_of("0123456789,") == std::string::npos;
    // One field with a comma present, as in "16,", means HIGH was begun but not given. The ranges
    // are tested before mcParseUtilsInitASN1Data is called, so the narrowing of low to uint8_t
    // loses nothing; a nonzero result from that call is reported with the same message.
    if (!digitsOnly || fields < 1 || fields > 2 || (fields == 1 && text.find(',') != std::string::npos) || low < 1 ||
        low > 31 || high < 0 || high > 31 || mcParseUtilsInitASN1Data(&config, static_cast<uint8_t>(low), high) != 0)
        usage("--id-bits takes LOW[,HIGH], field widths in bits whose sum is at most 31");
}

// Octets from pairs of hex digits, white space allowed between the pairs.
std::string octetsFromHex(const std::string& text) {
    // Gives 0 to 15, or -1 for any other character, which the pair check below relies on.
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string octets;
    for (size_t i = 0; i < text.size();) {
        // The cast matters because std::isspace is undefined for negative char values other than
        // EOF. Blanks are skipped only here, between pairs, so "0 a" is refused at offset 0.
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        const int high = digit(text[i]);
        // A lone last digit has no partner and gets -1, so an odd number of digits is refused
        // rather than padded.
        const int low = i + 1 < text.size() ? digit(text[i + 1]) : -1;
        if (high < 0 || low < 0)
            usage("the input is not hex: expected a pair of hex digits at offset " + std::to_string(i));
        // For example "1B" gives 1 * 16 + 11 = 27, the octet 0x1b.
        octets.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return octets;
}

// The reverse of octetsFromHex, in lower case: the octets 0x0a 0xff become "0a ff" and a line
// feed. With n of 0 only the line feed remains.
std::string hexFromOctets(const char* octets, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) out.push_back(' ');
        // Without the cast, a negative char would shift to a negative index into kDigits.
        const unsigned char c = static_cast<unsigned char>(octets[i]);
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    out.push_back('\n');
    return out;
}

void configureTemplates(const Options& o, ksTParseUtilData& config) {
    std::string templates[ksTemplateCount];
    // Starting from the defaults lets each --template replace one entry; if a number is given
    // twice, the later text wins.
    for (int i = 0; i < ksTemplateCount; ++i) templates[i] = kDefaultTemplates[i];
    for (const std::string& t : o.templates) {
        const size_t eq = t.find('=');
        if (eq != 1 || t[0] < '0' || t[0] > '6') usage("--template takes N=TEXT with N from 0 to 6: " + t);
        templates[t[0] - '0'] = t.substr(2);
    }
    if (mcParseUtilsInitABNFData(&config, templates[0].c_str(), templates[1].c_str(), templates[2].c_str(),
                                 templates[3].c_str(), templates[4].c_str(), templates[5].c_str(),
                                 templates[6].c_str()) != 0)
        usage("a termination-name template was refused (too many '*', text after the last '*', or longer than 63 characters)");
}

// The configurations of both encodings, filled once.
struct Configs {
    ksTParseUtilData text;
    ksTParseUtilData binary;
};

// Reads the input in its form into message: 1, or 0 with errorText filled.
int readMessage(const Options& o, std::string input, const Configs& configs, ksSDPNetworkType network,
                int32_t variant, mcTMegacoMessage* message, char* errorText, size_t errorSize) {
    // The usage errors in this function are thrown before a parser runs, so no pooled record is
    // held when they skip the FreeMessage call in run.
    if (o.from == "text") {
        // mcParser receives a pointer and no length, so a NUL inside the input would pass for its
        // end and hide the rest.
        if (input.find('\0') != std::string::npos) usage("the input holds a NUL byte");
        std::vector<char> text(input.begin(), input.end());
        text.push_back('\0');
        int errorDescriptorSeen = 0;
        // The const_cast is needed because the library takes a non-const configuration. The
        // errorDescriptorSeen result is not used here.
        return mcParser(message, text.data(), errorText, const_cast<ksTParseUtilData*>(&configs.text),
                        &errorDescriptorSeen, network);
    }
    // Hex input was already turned into octets by run, so both forms share this path.
    if (o.from == "binary" || o.from == "hex") {
        // Exactly the octets: the reader needs nothing after them.
        std::vector<char> octets(input.begin(), input.end());
        int32_t errorDescriptorSeen = 0;
        // The length is passed as int32_t; the check comes before the cast that would otherwise
        // change a larger size.
        if (octets.size() > static_cast<size_t>(INT32_MAX)) usage("the input is too long");
        return mcASN1Parser(message, octets.data(), static_cast<int32_t>(octets.size()), variant, errorText,
                            const_cast<ksTParseUtilData*>(&configs.binary), &errorDescriptorSeen, network);
    }
    // Only json is left, since the IsMember check on --from admits no other value.
    const std::string jsonError = mcjson::messageFromJsonText(input, message);
    // snprintf cuts a long message to errorSize - 1 characters and still terminates it.
    if (!jsonError.empty()) std::snprintf(errorText, errorSize, "%s", jsonError.c_str());
    return jsonError.empty();
}

// Writes message in the output form: 0, or 1 after the writer's report on
// standard error.
int writeMessage(const Options& o, const mcTMegacoMessage& message, const Configs& configs, int32_t variant) {
    // Validation only: the message was read successfully and nothing is printed.
    if (o.to == "none") return 0;
    if (o.to == "json") {
        // Default options carry no configuration, so termination identifiers that need templates
        // appear as numbers and signal types are named by the text numbering, whatever --json-form
        // says.
        std::fputs(mcjson::messageToJsonText(message).c_str(), stdout);
        std::fputc('\n', stdout);
        return 0;
    }
    // Static storage keeps the buffer off the stack. Its contents are overwritten by the next
    // call, which suits one message per run.
    static char out[mcSynthLimit + 1];
    char writeError[128] = "";
    const bool text = o.to == "text";
    // Everything other than text goes to the binary encoder here, hex included; hex differs only
    // in how the octets are printed below.
    int written = text ? MegacoSynth(&message, out, const_cast<ksTParseUtilData*>(&configs.text), writeError, 0)
                       : mcASN1Encoder(&message, out, variant, writeError, const_cast<ksTParseUtilData*>(&configs.binary));
    // A count of zero is a failure as well as a negative one, so a success has at least one byte.
    if (written <= 0) {
        std::fputs(writeError, stderr);
        std::fputc('\n', stderr);
        return 1;
    }
    if (text) --written;  // the terminating NUL
    // fwrite with a count is needed for the other forms, because binary output may hold zero
    // octets at which fputs would stop.
    if (o.to == "hex")
        std::fputs(hexFromOctets(out, static_cast<size_t>(written)).c_str(), stdout);
    else
        std::fwrite(out, 1, static_cast<size_t>(written), stdout);
    return 0;
}

// The encoding whose record form a form holds; JSON holds the one
// --json-form names.
int32_t encodingOf(const Options& o, const std::string& form) {
    // For example, json with --json-form binary gives mcEncodingBinary, as do binary and hex. The
    // value none does not arrive here, because convertForOutput returns before asking.
    const std::string& encoding = form == "json" ? o.jsonForm : form;
    return encoding == "binary" || encoding == "hex" ? mcEncodingBinary : mcEncodingText;
}

// Brings the record read into the form the output's writer expects: 1, or
// 0 after the library's report on standard error.
int convertForOutput(const Options& o, mcTMegacoMessage* message, int32_t variant) {
    // No writer follows, so a message that reads well is not refused for failing to convert.
    if (o.to == "none") return 1;
    char error[128] = "";
    if (mcConvertRecord(message, encodingOf(o, o.from), encodingOf(o, o.to), variant, error)) return 1;
    std::fputs(error, stderr);
    std::fputc('\n', stderr);
    return 0;
}

int run(const Options& o) {
    // --network has no check in main, so an unknown name is caught here.
    const auto network = kNetworks.find(o.network);
    if (network == kNetworks.end()) usage("--network takes none, choose, IN, ATM, TN, TDM or LOCAL");
    const int32_t variant = parseVariant(o.variant);
    int n = 0, L = 0;
    parsePools(o.pools, n, L);

    // All setup, including the checks of option texts, comes before readInput, so a bad option is
    // reported without waiting for standard input.
    mcParseUtilsInit(o.initMode, o.aasApart ? 1 : 0);
    static Configs configs;
    configureTemplates(o, configs.text);
    configureBinary(o.idBits, configs.binary);
    // The pools must exist before reading, because the records behind the message's pointers are
    // taken from them.
    mcCPools::Init(n, L);
    if (!mcPoolsInitialised()) usage("the record pools could not be created");

    std::string input = readInput(o.file);
    if (o.from == "hex") input = octetsFromHex(input);
    static mcTMegacoMessage message;
    // Null pointers and zero counts are what FreeMessage must find for anything the reader did not
    // fill.
    std::memset(&message, 0, sizeof message);
    char errorText[512] = "";
    int status = 0;
    // input is moved, so it must not be used after this call.
    if (!readMessage(o, std::move(input), configs, network->second, variant, &message, errorText, sizeof errorText)) {
        std::fputs(errorText, stderr);
        std::fputc('\n', stderr);
        status = 1;
    } else {
        status = convertForOutput(o, &message, variant) ? writeMessage(o, message, configs, variant) : 1;
    }
    // Runs after success and failure alike, since a read that fails part way may already have
    // taken records from the pools.
    mcCPools::FreeMessage(&message);
    // Output is buffered, so a write failure such as a full disk may show only here. It then
    // overrides status and ends as 2.
    if (std::fflush(stdout) != 0) usage("cannot write standard output");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{
        "megacodec: reads one Megaco/H.248 message and writes it again.\n"
        "\n"
        "Reads FILE, or standard input when FILE is absent or -.\n"
        "Exit status: 0 success; 1 the library refused the message (standard error\n"
        "holds its error text and a line feed; standard output is empty); 2 a usage\n"
        "or input/output error.\n"
        "Text and binary output are exactly the bytes the writer produced (no added\n"
        "line feed); hex output is lower-case pairs separated by blanks and a line feed;\n"
        "JSON output is one object for the message followed by a line feed.\n"
        "Default templates: 0=A* 1=B* 2=C* 3=conf/audpool*/* 4=BCT/audpool*/*\n"
        "5=audio/audpool*/* 6=tlt/tltpool0/t100\?\?\?\?/*. Default pools: 100,1.",
        "megacodec"};
    // readMessage and writeMessage depend on these checks: they take a value they do not test for
    // as json input or as binary output.
    app.add_option("--from", o.from, "input form: text, json, binary (raw octets) or hex (pairs of hex digits)")
        ->check(CLI::IsMember({"text", "json", "binary", "hex"}))
        ->capture_default_str();
    app.add_option("--to", o.to, "output form: text, json, binary, hex or none (validate only)")
        ->check(CLI::IsMember({"text", "json", "none", "binary", "hex"}))
        ->capture_default_str();
    app.add_option("--network", o.network, "SDP network type: none, choose, IN, ATM, TN, TDM or LOCAL")
        ->capture_default_str();
    app.add_option("--template", o.templates, "termination-name template N=TEXT, N from 0 to 6 (repeatable)");
    app.add_option("--init-mode", o.initMode, "first argument of mcParseUtilsInit (1 renames tdmc/ct names)")
        ->capture_default_str();
    app.add_flag("--aas-apart", o.aasApart, "keep the advanced-audio-server packages apart");
    app.add_option("--pools", o.pools, "mcCPools::Init arguments N,L (default 100,1)");
    app.add_option("--variant", o.variant, "binary encoding variant: 0, 2 or compact")->capture_default_str();
    app.add_option("--id-bits", o.idBits, "binary termination identifiers: LOW[,HIGH] field bits (mcParseUtilsInitASN1Data)")
        ->capture_default_str();
    app.add_option("--json-form", o.jsonForm, "record form JSON holds: text (as mcParser fills it) or binary")
        ->check(CLI::IsMember({"text", "binary"}))
        ->capture_default_str();
    app.add_option("FILE", o.file, "the message file, or - for standard input");
    try {
        // The help request is caught first because its type derives from ParseError. Other parse
        // errors return 2 directly, since app.exit would give CLI11's own exit codes.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "megacodec: " << e.what() << "\n";
        return 2;
    }
    try {
        // Both 0 and 1 come from run; a UsageError thrown anywhere inside it becomes 2.
        return run(o);
    } catch (const UsageError& e) {
        std::cerr << "megacodec: " << e.message << "\n";
        return 2;
    }
}
