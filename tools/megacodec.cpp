// megacodec: converts, validates and inspects one Megaco message.
//
// Exit status: 0 success; 1 the library refused the message (standard error
// holds the library's error text and a line feed); 2 a usage or input/output
// error (a plain message on standard error).

#include <CLI/CLI.hpp>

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
#include "model/pool_stats.h"
#include "tools/record_json.h"

namespace {

// Default termination-name templates: A4444-style names (as in the RFC call
// flows) for template 0, then B* and C*, and the four fixed pool templates.
const char* const kDefaultTemplates[ksTemplateCount] = {
    "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*", "tlt/tltpool0/t100\?\?\?\?/*",
};

// The help texts in main spell out the same 100,1 by hand, so a change here has to be made there
// too.
constexpr int kDefaultPoolsN = 100;
constexpr int kDefaultPoolsL = 1;

// The initialisers are the command-line defaults: main parses into this struct, and an option that
// is not given leaves its member untouched. Empty pools text selects the default sizes, and
// variant -1 means none was given, since run refuses values from 0 up.
struct Options {
    std::string from = "text";
    std::string to = "text";
    std::string network = "IN";
    std::vector<std::string> templates;
    int initMode = 0;
    bool aasApart = false;
    std::string pools;
    int variant = -1;
    std::string file = "-";
};

struct UsageError {
    std::string message;
};

// Ends the run with status 2, because main catches the exception and prints the message. As it
// never returns, callers need no return of their own, as after the failed network lookup in run.
[[noreturn]] void usage(const std::string& message) { throw UsageError{message}; }

const std::map<std::string, ksSDPNetworkType> kNetworks = {
    {"none", ksSDPNetNone}, {"choose", ksSDPNetChoose}, {"IN", ksSDPNetIN},     {"ATM", ksSDPNetATM},
    {"TN", ksSDPNetTN},     {"TDM", ksSDPNetTDM},       {"LOCAL", ksSDPNetLOCAL},
};

std::string readInput(const std::string& file) {
    std::ostringstream data;
    if (file == "-") {
        data << std::cin.rdbuf();
        if (std::cin.bad()) usage("cannot read standard input");
    } else {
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
    // The trailing %c catches leftovers: "50,2" converts two items and passes, while "50,2x"
    // converts three and "50" only one, so both are refused.
    if (std::sscanf(text.c_str(), "%d,%d%c", &n, &L, &extra) != 2 || n < 0 || n > mcPoolsMaxN)
        usage("--pools takes N,L with N from 0 to " + std::to_string(mcPoolsMaxN));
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

// Options, configuration and pools are all checked before any input is read, so a usage error
// there appears without waiting for standard input.
int run(const Options& o) {
    if (o.from == "binary" || o.to == "binary" || o.variant >= 0)
        usage("the binary encoding is not available in this version");
    const auto network = kNetworks.find(o.network);
    if (network == kNetworks.end()) usage("--network takes none, choose, IN, ATM, TN, TDM or LOCAL");
    int n = 0, L = 0;
    parsePools(o.pools, n, L);

    mcParseUtilsInit(o.initMode, o.aasApart ? 1 : 0);
    static ksTParseUtilData config;
    configureTemplates(o, config);
    // The pools must exist before the message is read, because the JSON reader takes a record from
    // them for each non-null pointer.
    mcCPools::Init(n, L);
    if (!mcPoolsInitialised()) usage("the record pools could not be created");

    std::string input = readInput(o.file);
    static mcTMegacoMessage message;
    std::memset(&message, 0, sizeof message);
    char errorText[512] = "";
    int ok = 0;
    std::string jsonError;
    if (o.from == "text") {
        // mcParser gets a pointer without a length, so an embedded NUL would look like the end of
        // the message. The copy below is modifiable and gets the one closing NUL.
        if (input.find('\0') != std::string::npos) usage("the input holds a NUL byte");
        std::vector<char> text(input.begin(), input.end());
        text.push_back('\0');
        int errorDescriptorSeen = 0;
        ok = mcParser(&message, text.data(), errorText, &config, &errorDescriptorSeen, network->second);
    } else {
        jsonError = mcjson::messageFromJsonText(input, &message);
        ok = jsonError.empty();
        if (!ok) std::snprintf(errorText, sizeof errorText, "%s", jsonError.c_str());
    }

    // With --to none neither output branch below runs, so a message that was read successfully
    // ends with status 0 and no output.
    int status = 0;
    if (!ok) {
        std::fputs(errorText, stderr);
        std::fputc('\n', stderr);
        status = 1;
    } else if (o.to == "text") {
        static char out[mcSynthLimit + 1];
        char synthError[128] = "";
        const int written = MegacoSynth(&message, out, &config, synthError, 0);
        if (written <= 0) {
            std::fputs(synthError, stderr);
            std::fputc('\n', stderr);
            status = 1;
        } else {
            // The returned count is one more than the bytes to print: a result of 11 sends 10
            // bytes.
            std::fwrite(out, 1, static_cast<size_t>(written - 1), stdout);
        }
    } else if (o.to == "json") {
        std::fputs(mcjson::messageToJsonText(message).c_str(), stdout);
        std::fputc('\n', stdout);
    }
    // Reached after a failed read or write as well. The JSON reader links each pooled record
    // before filling it, so even a half-read message gives its records back here.
    mcCPools::FreeMessage(&message);
    // Short output may still sit in the stdio buffer, so a write error such as a full disk can
    // first show here; it leads to exit status 2 even when status is 0.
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
        "Text output is exactly the bytes the writer produced (no added line feed);\n"
        "JSON output is one object for the message followed by a line feed.\n"
        "Default templates: 0=A* 1=B* 2=C* 3=conf/audpool*/* 4=BCT/audpool*/*\n"
        "5=audio/audpool*/* 6=tlt/tltpool0/t100\?\?\?\?/*. Default pools: 100,1.",
        "megacodec"};
    // The value binary passes this check so that run can refuse it with its own message.
    // capture_default_str copies the value now held in o into the help text.
    app.add_option("--from", o.from, "input form: text or json (binary is reserved)")
        ->check(CLI::IsMember({"text", "json", "binary"}))
        ->capture_default_str();
    app.add_option("--to", o.to, "output form: text, json or none (validate only; binary is reserved)")
        ->check(CLI::IsMember({"text", "json", "none", "binary"}))
        ->capture_default_str();
    app.add_option("--network", o.network, "SDP network type: none, choose, IN, ATM, TN, TDM or LOCAL")
        ->capture_default_str();
    app.add_option("--template", o.templates, "termination-name template N=TEXT, N from 0 to 6 (repeatable)");
    app.add_option("--init-mode", o.initMode, "first argument of mcParseUtilsInit (1 renames tdmc/ct names)")
        ->capture_default_str();
    app.add_flag("--aas-apart", o.aasApart, "keep the advanced-audio-server packages apart");
    app.add_option("--pools", o.pools, "mcCPools::Init arguments N,L (default 100,1)");
    app.add_option("--variant", o.variant, "binary encoding variant (reserved)");
    app.add_option("FILE", o.file, "the message file, or - for standard input");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it has to be caught first; otherwise a request
        // for help would be reported as an error with status 2.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "megacodec: " << e.what() << "\n";
        return 2;
    }
    try {
        return run(o);
    } catch (const UsageError& e) {
        std::cerr << "megacodec: " << e.message << "\n";
        return 2;
    }
}
