// megacodec: converts, validates and inspects Megaco messages, one file
// after another.
//
// Exit status: 0 success; 1 the library refused a message (standard error
// holds the library's error text and a line feed); 2 a usage or input/output
// error (a plain message on standard error). With several files the status
// is the worst of them and every line a file causes on standard error starts
// with the file's name.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "api/megaco_codec.h"
#include "codec/variant.h"
#include "model/pool_stats.h"
#include "config/termination_id.h"
#include "tools/record_json.h"

#ifndef MEGACODEC_VERSION
#error "MEGACODEC_VERSION names the package version"
#endif

namespace {

// Default termination-name templates: A4444-style names (as in the RFC call
// flows) for template 0, then B* and C*, and the four fixed pool templates.
const char* const kDefaultTemplates[ksTemplateCount] = {
    "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*", "tlt/tltpool0/t100\?\?\?\?/*",
};

constexpr int kDefaultPoolsN = 100;
constexpr int kDefaultPoolsL = 1;

struct Options {
    std::string from = "text";
    std::string to = "text";
    std::string network = "IN";
    std::vector<std::string> templates;
    int initMode = 0;
    bool aasApart = false;
    bool jsonPlain = false;
    std::string pools;
    std::string variant = "0";
    std::string idBits = "16,8";
    std::string jsonForm = "text";
    bool strict = false;
    std::vector<std::string> files;
};

// A usage error ends the call before any file is read; an input error ends
// the file that caused it, and the next file is read.
struct UsageError {
    std::string message;
};
struct InputError {
    std::string message;
};

[[noreturn]] void usage(const std::string& message) { throw UsageError{message}; }
[[noreturn]] void inputError(const std::string& message) { throw InputError{message}; }

const std::map<std::string, ksSDPNetworkType> kNetworks = {
    {"none", ksSDPNetNone}, {"choose", ksSDPNetChoose}, {"IN", ksSDPNetIN},     {"ATM", ksSDPNetATM},
    {"TN", ksSDPNetTN},     {"TDM", ksSDPNetTDM},       {"LOCAL", ksSDPNetLOCAL},
};

// The whole input, or its first limit + 1 bytes: enough for the reader to
// see that it is too long, without holding all of it.
std::string readInput(const std::string& file, size_t limit) {
    const bool standardInput = file == "-";
    std::FILE* in = standardInput ? stdin : std::fopen(file.c_str(), "rb");
    if (in == nullptr) inputError("cannot open " + file + ": " + std::strerror(errno));
    std::string data;
    static char chunk[1 << 16];
    int readErrno = 0;
    while (data.size() <= limit) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, in);
        data.append(chunk, n);
        if (n < sizeof chunk) {
            if (std::ferror(in)) readErrno = errno;
            break;
        }
    }
    if (standardInput)
        std::clearerr(stdin);
    else
        std::fclose(in);
    // A directory opens, and its first read fails.
    if (readErrno != 0)
        inputError((standardInput ? std::string("cannot read standard input") : "cannot read " + file) + ": " +
                   std::strerror(readErrno));
    return data;
}

void parsePools(const std::string& text, int& n, int& L) {
    n = kDefaultPoolsN;
    L = kDefaultPoolsL;
    if (text.empty()) return;
    char extra = 0;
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
    int low = 0, high = 8;
    char extra = 0;
    const int fields = std::sscanf(text.c_str(), "%d,%d%c", &low, &high, &extra);
    const bool digitsOnly = text.find_first_not_of("0123456789,") == std::string::npos;
    if (!digitsOnly || fields < 1 || fields > 2 || (fields == 1 && text.find(',') != std::string::npos) || low < 1 ||
        low > 31 || high < 0 || high > 31 || mcParseUtilsInitASN1Data(&config, static_cast<uint8_t>(low), high) != 0)
        usage("--id-bits takes LOW[,HIGH], field widths in bits whose sum is at most 31");
}

// Octets from pairs of hex digits, white space allowed between the pairs.
std::string octetsFromHex(const std::string& text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string octets;
    for (size_t i = 0; i < text.size();) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        const int high = digit(text[i]);
        const int low = i + 1 < text.size() ? digit(text[i + 1]) : -1;
        if (high < 0 || low < 0)
            inputError("the input is not hex: expected a pair of hex digits at offset " + std::to_string(i));
        octets.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return octets;
}

std::string hexFromOctets(const char* octets, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) out.push_back(' ');
        const unsigned char c = static_cast<unsigned char>(octets[i]);
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    out.push_back('\n');
    return out;
}

void configureTemplates(const Options& o, ksTParseUtilData& config) {
    std::string templates[ksTemplateCount];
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
int readMessage(const Options& o, const std::string& input, const Configs& configs, ksSDPNetworkType network,
                int32_t variant, mcTMegacoMessage* message, char* errorText, size_t errorSize) {
    if (o.from == "text") {
        if (input.find('\0') != std::string::npos) inputError("the input holds a NUL byte");
        std::vector<char> text(input.begin(), input.end());
        text.push_back('\0');
        int errorDescriptorSeen = 0;
        return mcParser(message, text.data(), errorText, const_cast<ksTParseUtilData*>(&configs.text),
                        &errorDescriptorSeen, network);
    }
    if (o.from == "binary" || o.from == "hex") {
        // Exactly the octets: the reader needs nothing after them.
        std::vector<char> octets(input.begin(), input.end());
        int32_t errorDescriptorSeen = 0;
        if (octets.size() > static_cast<size_t>(INT32_MAX)) inputError("the input is too long");
        return mcASN1Parser(message, octets.data(), static_cast<int32_t>(octets.size()), variant, errorText,
                            const_cast<ksTParseUtilData*>(&configs.binary), &errorDescriptorSeen, network);
    }
    const std::string jsonError = mcjson::messageFromJsonText(input, message);
    if (!jsonError.empty()) std::snprintf(errorText, errorSize, "%s", jsonError.c_str());
    return jsonError.empty();
}

// Where a file's lines on standard error go: with several files each line
// starts with the file's name.
struct Reporter {
    std::string prefix;
    void line(const std::string& text) const { std::fprintf(stderr, "%s%s\n", prefix.c_str(), text.c_str()); }
};

// Writes message in the output form: 0, or 1 after the writer's report.
// With several files a text message is followed by a line feed, so that the
// messages stay apart.
int writeMessage(const Options& o, const mcTMegacoMessage& message, const Configs& configs, int32_t variant,
                 const Reporter& reporter) {
    if (o.to == "none") return 0;
    if (o.to == "json") {
        // The readable names follow the form JSON holds the record in.
        const bool binary = o.jsonForm == "binary";
        const mcjson::WriteOptions options{binary ? &configs.binary : &configs.text, o.jsonPlain};
        std::fputs(mcjson::messageToJsonText(message, options).c_str(), stdout);
        std::fputc('\n', stdout);
        return 0;
    }
    static char out[mcSynthLimit + 1];
    char writeError[128] = "";
    const bool text = o.to == "text";
    int written = text ? MegacoSynth(&message, out, const_cast<ksTParseUtilData*>(&configs.text), writeError, 0)
                       : mcASN1Encoder(&message, out, variant, writeError, const_cast<ksTParseUtilData*>(&configs.binary));
    if (written <= 0) {
        reporter.line(writeError);
        return 1;
    }
    if (text) --written;  // the terminating NUL
    if (o.to == "hex")
        std::fputs(hexFromOctets(out, static_cast<size_t>(written)).c_str(), stdout);
    else
        std::fwrite(out, 1, static_cast<size_t>(written), stdout);
    if (text && o.files.size() > 1) std::fputc('\n', stdout);
    return 0;
}

// The encoding whose record form a form holds; JSON holds the one
// --json-form names.
int32_t encodingOf(const Options& o, const std::string& form) {
    const std::string& encoding = form == "json" ? o.jsonForm : form;
    return encoding == "binary" || encoding == "hex" ? mcEncodingBinary : mcEncodingText;
}

// Brings the record read into the form the output's writer expects: 1, or
// 0 after the library's report.
int convertForOutput(const Options& o, mcTMegacoMessage* message, int32_t variant, const Reporter& reporter) {
    if (o.to == "none") return 1;
    char error[128] = "";
    if (mcConvertRecord(message, encodingOf(o, o.from), encodingOf(o, o.to), variant, error)) return 1;
    reporter.line(error);
    return 0;
}

// The JSON paths of the termination identifiers that hold a name no
// template fitted, as --to json shows them: the readable JSON form names
// exactly those UNDEFINED, in the record's own order. The readers keep no
// copy of the name itself.
std::vector<std::string> untranslatedNames(const mcTMegacoMessage& message, const Configs& configs) {
    std::vector<std::string> paths;
    const std::function<void(const mcjson::Json&, const std::string&)> walk = [&](const mcjson::Json& value,
                                                                                   const std::string& path) {
        if (value.is_array()) {
            for (size_t i = 0; i < value.size(); ++i) walk(value[i], path + "[" + std::to_string(i) + "]");
        } else if (value.is_object()) {
            const auto id = value.find("_id");
            if (id != value.end() && *id == "UNDEFINED" && value.contains("wildcard")) paths.push_back(path);
            for (const auto& [key, child] : value.items())
                if (key.empty() || key[0] != '_') walk(child, path + "." + key);
        }
    };
    walk(mcjson::toJson(message, mcjson::WriteOptions{&configs.text, false}), "$");
    return paths;
}

// The name at each of the paths, for a text input, found by re-reading.
// Each run that could be a name (after '=' or a character that ends a name,
// up to the next such character, as the text reader takes names) and that
// no template fits is put back as ROOT in a copy of the text; when the copy
// reads with exactly that one path no longer UNDEFINED, the run was the name
// there. A run inside a quoted text changes no place, so it names nothing. A
// path no run accounts for stays without a name. The message read first is
// released by then, so the copies have all of the pools.
std::vector<std::string> namesAt(const Options& o, const std::string& text, const std::vector<std::string>& paths,
                                 const Configs& configs, ksSDPNetworkType network) {
    std::vector<std::string> names(paths.size());
    const auto endsName = [](char c) { return c != '\0' && std::strchr(",{} \t\r\n;", c) != nullptr; };
    static mcTMegacoMessage copy;
    size_t found = 0;
    for (size_t i = 0; i < text.size() && found < paths.size();) {
        if (endsName(text[i]) || (i > 0 && !endsName(text[i - 1]) && text[i - 1] != '=')) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !endsName(text[end])) ++end;
        const std::string run = text.substr(i, end - i);
        mcTterminationId id{};
        mcTermIdTextToRecord(run.c_str(), &id, &configs.text);
        if ((id.id & mcTermIdValueMask) == mcTermIdNotTranslated) {
            std::memset(&copy, 0, sizeof copy);
            char error[512] = "";
            if (readMessage(o, text.substr(0, i) + "ROOT" + text.substr(end), configs, network, 0, &copy, error,
                            sizeof error)) {
                const std::vector<std::string> left = untranslatedNames(copy, configs);
                if (left.size() + 1 == paths.size()) {
                    size_t k = 0;
                    while (k < left.size() && left[k] == paths[k]) ++k;
                    if (names[k].empty() && std::equal(left.begin() + static_cast<std::ptrdiff_t>(k), left.end(),
                                                       paths.begin() + static_cast<std::ptrdiff_t>(k) + 1)) {
                        names[k] = run;
                        ++found;
                    }
                }
            }
            mcCPools::FreeMessage(&copy);
        }
        ++i;
    }
    return names;
}

// The report of names no template fits: under --strict a refusal, else a
// warning. Each is named by its run of the text when the input is text.
std::string namesReport(const Options& o, const std::vector<std::string>& paths, const std::vector<std::string>& names) {
    std::string list;
    for (size_t i = 0; i < paths.size(); ++i)
        list += (i == 0 ? "" : ", ") + (names[i].empty() ? "" : names[i] + " at ") + paths[i];
    const std::string text = (paths.size() == 1 ? "a termination name fits no template (written UNDEFINED): "
                                                : "termination names fit no template (written UNDEFINED): ") + list;
    return o.strict ? text : "megacodec: warning: " + text;
}

// The process-wide set-up the options describe, done once for every file.
struct Setup {
    Configs configs;
    ksSDPNetworkType network = ksSDPNetIN;
    int32_t variant = 0;
};

void setUp(const Options& o, Setup& setup) {
    const auto network = kNetworks.find(o.network);
    if (network == kNetworks.end()) usage("--network takes none, choose, IN, ATM, TN, TDM or LOCAL");
    setup.network = network->second;
    setup.variant = parseVariant(o.variant);
    int n = 0, L = 0;
    parsePools(o.pools, n, L);

    mcParseUtilsInit(o.initMode, o.aasApart ? 1 : 0);
    configureTemplates(o, setup.configs.text);
    configureBinary(o.idBits, setup.configs.binary);
    mcCPools::Init(n, L);
    if (!mcPoolsInitialised()) usage("the record pools could not be created");
}

// Reads, checks, converts and writes one file: its exit status.
int convertFile(const Options& o, const Setup& setup, const std::string& file, const Reporter& reporter) {
    static mcTMegacoMessage message;
    std::memset(&message, 0, sizeof message);
    int status = 0;
    try {
        std::string input = readInput(file, o.from == "json" ? mcjson::kMaxInputBytes : SIZE_MAX);
        if (o.from == "hex") input = octetsFromHex(input);
        char errorText[512] = "";
        std::vector<std::string> paths;
        if (!readMessage(o, input, setup.configs, setup.network, setup.variant, &message, errorText,
                         sizeof errorText)) {
            reporter.line(errorText);
            status = 1;
        } else if (paths = untranslatedNames(message, setup.configs); !paths.empty() && o.strict) {
            status = 1;
        } else {
            status = convertForOutput(o, &message, setup.variant, reporter)
                         ? writeMessage(o, message, setup.configs, setup.variant, reporter)
                         : 1;
        }
        mcCPools::FreeMessage(&message);
        if (!paths.empty()) {
            const std::vector<std::string> names = o.from == "text"
                                                       ? namesAt(o, input, paths, setup.configs, setup.network)
                                                       : std::vector<std::string>(paths.size());
            reporter.line(namesReport(o, paths, names));
        }
    } catch (const InputError& e) {
        reporter.line("megacodec: " + e.message);
        status = 2;
    }
    mcCPools::FreeMessage(&message);
    return status;
}

int run(Options& o) {
    if (o.files.empty()) o.files.push_back("-");
    static Setup setup;
    setUp(o, setup);
    int worst = 0;
    for (const std::string& file : o.files) {
        const Reporter reporter{o.files.size() > 1 ? file + ": " : ""};
        worst = std::max(worst, convertFile(o, setup, file, reporter));
        if (std::fflush(stdout) != 0) usage("cannot write standard output");
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    bool version = false;
    CLI::App app{
        "megacodec: reads Megaco/H.248 messages and writes them again.\n"
        "\n"
        "Reads each FILE in turn, or standard input when no FILE is given or FILE is -;\n"
        "options and files may come in any order, --opt value and --opt=value alike.\n"
        "Exit status: 0 success; 1 the library refused a message (standard error\n"
        "holds its error text and a line feed; standard output is empty); 2 a usage\n"
        "or input/output error. With several files: the worst status of them, each\n"
        "line on standard error starts with \"FILE: \", JSON output is one line per\n"
        "message (JSON Lines) and text output is followed by a line feed per message.\n"
        "Text and binary output are exactly the bytes the writer produced (no added\n"
        "line feed); hex output is lower-case pairs separated by blanks and a line feed;\n"
        "JSON output is one object for the message followed by a line feed.\n"
        "\n"
        "Templates turn text termination names into the record's numbers: a template\n"
        "is a name with '*' where a decimal field stands (or * or $ as a wildcard) and\n"
        "'?' where any one character stands, at most 63 characters, with up to five\n"
        "'*' in template 0 and two in templates 1 to 6, and nothing after the last\n"
        "'*' it allows. A name no template fits reads as UNDEFINED (a warning naming\n"
        "it; --strict refuses it).\n"
        "Default templates: 0=A* 1=B* 2=C* 3=conf/audpool*/* 4=BCT/audpool*/*\n"
        "5=audio/audpool*/* 6=tlt/tltpool0/t100\?\?\?\?/* (so A4444 fits template 0).\n",
        "megacodec"};
    app.add_option("--from", o.from, "input form: text, json, binary (raw octets) or hex (pairs of hex digits)")
        ->check(CLI::IsMember({"text", "json", "binary", "hex"}))
        ->capture_default_str();
    app.add_option("--to", o.to, "output form: text, json, binary, hex or none (validate only)")
        ->check(CLI::IsMember({"text", "json", "none", "binary", "hex"}))
        ->capture_default_str();
    app.add_option("--network", o.network,
                   "network type every SDP description starts from before its own c= line: none, choose, IN, "
                   "ATM, TN, TDM or LOCAL")
        ->capture_default_str();
    app.add_option("--template", o.templates, "termination-name template N=TEXT, N from 0 to 6 (repeatable)")
        ->expected(1)
        ->allow_extra_args(false)
        ->take_all();
    app.add_option("--init-mode", o.initMode,
                   "first argument of mcParseUtilsInit: 1 names package tdmc \"ds0\" and signal ct/ct \"ini\"")
        ->capture_default_str();
    app.add_flag("--aas-apart", o.aasApart, "keep the advanced-audio-server packages apart");
    app.add_flag("--json-plain", o.jsonPlain, "JSON output without the readable \"_\" companions");
    app.add_option("--pools", o.pools,
                   "mcCPools::Init(N, L): N sizes the record pools below a transaction (0 to " +
                       std::to_string(mcPoolsMaxN) + "), L nonzero gives 3 x (N + 60) long-value buffers, 0 only 6 "
                       "(default 100,1)");
    app.add_option("--variant", o.variant, "binary encoding variant: 0, 2 or compact")->capture_default_str();
    app.add_option("--id-bits", o.idBits, "binary termination identifiers: LOW[,HIGH] field bits (mcParseUtilsInitASN1Data)")
        ->capture_default_str();
    app.add_option("--json-form", o.jsonForm, "record form JSON holds: text (as mcParser fills it) or binary")
        ->check(CLI::IsMember({"text", "binary"}))
        ->capture_default_str();
    app.add_flag("--strict", o.strict, "refuse (exit 1) a message holding a termination name no template fits");
    app.add_flag("--version", version, "print the package version and the library's board version");
    app.add_option("FILE", o.files, "message files, - for standard input");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "megacodec: " << e.what() << "\n";
        return 2;
    }
    if (version) {
        char board[32] = "";
        fngetBoardVersion(board);
        std::printf("megacodec %s\nboard version %s\n", MEGACODEC_VERSION, board);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    try {
        return run(o);
    } catch (const UsageError& e) {
        std::cerr << "megacodec: " << e.message << "\n";
        return 2;
    }
}
