#include "codec/scanner.h"

#include <cstdio>

void mcInitParseContext(mcTParseContext* ctx, char* text, char* end, char* errorText,
                        ksSDPNetworkType networkType, const ksTParseUtilData* config,
                        int variant) {
    ctx->pos = text;
    ctx->line = 1;
    ctx->column = 1;
    ctx->errorFlag = 0;
    ctx->errorText = errorText;
    ctx->networkType = networkType;
    ctx->config = config;
    ctx->errorDescriptorSeen = 0;
    ctx->variant = variant;
    ctx->end = end;
    ctx->lineStart = text;
}

int mcMatchAsciiPrefix(const char* text, const char* token, int n) {
    for (int i = 0; i < n && text[i] != '\0' && token[i] != '\0'; ++i) {
        char a = text[i], b = token[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
        if (a != b) return 1;
    }
    return 0;
}

void mcReportError(mcTParseContext* ctx, const char* message) {
    ctx->errorFlag = 1;
    if (ctx->pos != nullptr) ctx->column = mcColumnOf(ctx);
    if (message == nullptr || ctx->errorText == nullptr) return;
    // The binary parser's cursor may stand one past its input: never read there.
    char current = '\0';
    if (ctx->pos != nullptr && (ctx->end == nullptr || ctx->pos < ctx->end)) current = *ctx->pos;
    // Line breaks are counted in unsigned arithmetic: past INT_MAX of them
    // the count reads as negative.
    const int line = ctx->line < 0 ? INT_MAX : ctx->line;
    char* const out = ctx->errorText;
    int n = std::snprintf(out, mcParseErrorTextSize, "\"ParseErr at L:%d C:%d %s Char is: ", line, ctx->column,
                          message);
    if (n < 0) return;
    // The character, a printable one as itself and any other as its escape,
    // and the closing quotation mark, cut as snprintf cuts at the buffer's end.
    char tail[6];
    int length = 0;
    if (mcClassOf(current) & MC_CC_PRINT) {
        tail[length++] = current;
    } else {
        const auto byte = static_cast<unsigned char>(current);
        tail[length++] = '\\';
        tail[length++] = 'x';
        tail[length++] = "0123456789abcdef"[byte >> 4];
        tail[length++] = "0123456789abcdef"[byte & 0xF];
    }
    tail[length++] = '"';
    for (int i = 0; i < length && n < mcParseErrorTextSize - 1; ++i) out[n++] = tail[i];
    if (n < mcParseErrorTextSize) out[n] = '\0';
}

namespace {

// The report at the end of the text, kept apart so that the scanning
// functions need no saved registers for it.
[[gnu::noinline]] char* failEof(mcTParseContext* ctx) {
    mcReportError(ctx, "Unexpected EOF");
    return nullptr;
}

// First character at or after p that is not a blank. Indentation is often
// several blanks, so four are tested per step; each character is read only
// after the one before it was a blank, so nothing past the NUL is read.
inline char* skipBlanks(char* p) {
    while (p[0] == ' ' && p[1] == ' ' && p[2] == ' ' && p[3] == ' ') p += 4;
    while (*p == ' ') ++p;
    return p;
}

}  // namespace

char* mcSkipSeparatorsRun(mcTParseContext* ctx, char* p, int allowEof) {
    // Most runs are one blank between two tokens, or a line feed and the
    // indentation of the next line.
    if (p[0] == ' ' && !mcIsSeparatorOrEnd(p[1])) return p + 1;
    if (p[0] == '\n') {
        char* q = skipBlanks(p + 1);
        if (!mcIsSeparatorOrEnd(*q)) {
            mcCountLineBreak(ctx, p + 1);
            return q;
        }
    }
    // A run of blanks or comment text only moves the pointer; line breaks
    // are few and update the context at once.
    for (;;) {
        const char c = *p;
        if (c == ' ') {
            p = skipBlanks(p + 1);
            continue;
        }
        if (!(mcClassOf(c) & MC_CC_SEPARATOR)) break;
        if (c == '\n' || c == '\r') {
            ++p;
            if (c == '\r' && *p == '\n') ++p;
            mcCountLineBreak(ctx, p);
        } else if (c == ';') {
            do ++p;
            while (*p != '\0' && *p != '\r' && *p != '\n');
        } else {
            ++p;  // tab
        }
    }
    if (*p == '\0' && !allowEof) {
        ctx->pos = p;
        return failEof(ctx);
    }
    return p;
}

int mcReportNoSeparator(mcTParseContext* ctx) {
    mcReportError(ctx, "No seperator found");
    return 0;
}

namespace {

// The general case of mcExpectCharRun, apart so that its common case needs
// no saved registers.
[[gnu::noinline]] char* expectAfterSeparators(mcTParseContext* ctx, char* p, char ch, int allowEofAfter) {
    p = mcSkipSeparatorsFrom(ctx, p, 0);
    if (p == nullptr) return nullptr;
    if (*p != ch) {
        ctx->pos = p;
        mcReportError(ctx, "unexpected input");
        return nullptr;
    }
    return mcSkipSeparatorsFrom(ctx, p + 1, allowEofAfter);
}

}  // namespace

char* mcExpectCharRun(mcTParseContext* ctx, char* p, char ch, int allowEofAfter) {
    // The usual spelling has one blank before the character (" = ", " {"),
    // and often one blank after it before the next token (" = 1").
    if (p[0] == ' ' && p[1] == ch && !mcIsSeparatorOrEnd(ch)) {
        if (p[2] == ' ' && !mcIsSeparatorOrEnd(p[3])) return p + 3;
        return mcSkipSeparatorsFrom(ctx, p + 2, allowEofAfter);
    }
    return expectAfterSeparators(ctx, p, ch, allowEofAfter);
}
