#include "config/termination_id.h"

#include <array>
#include <bit>

#include "config/format.h"
#include "config/char_class.h"

namespace {

constexpr uint32_t kTagRoot = 0x4;
constexpr uint32_t kTagNone = 0xF;
constexpr uint32_t kTagGroupA = 0x2;
constexpr uint32_t kTagGroupB = 0x3;
constexpr uint32_t kTagTemplate2 = 0x1;

// Kind tag stored for a name matched by each template.
constexpr uint32_t kTemplateTags[ksTemplateCount] = {0x2, 0x3, 0x1, 0x5, 0x6, 0x7, 0x8};

// Kind index of each tag value; unlisted tags give 7.
constexpr int kKindIndexOfTag[16] = {9, 2, 0, 1, 8, 3, 4, 5, 6, 7, 7, 7, 7, 7, 7, 7};

// Template index of a tag, or -1 when no template carries it.
int templateOfTag(uint32_t tag) {
    for (int t = 0; t < ksTemplateCount; ++t)
        if (kTemplateTags[t] == tag) return t;
    return -1;
}

uint32_t withTag(uint32_t tag, uint32_t value) {
    return (tag << mcTermIdTagShift) | (value & mcTermIdValueMask);
}

uint32_t wholeValue(uint8_t mode) {
    return mode == mcTermWildAll ? mcTermIdAllUntagged : mcTermIdChooseUntagged;
}

void clearWildcard(mcTterminationId* termId) {
    for (uint8_t& b : termId->wildcard) b = 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// --- text to record ---------------------------------------------------------

// Name characters that only a template character folding to them or a '?'
// accepts: no field begins with them and the name does not end at them.
constexpr std::array<bool, 256> kPlainNameChar = [] {
    std::array<bool, 256> table{};
    table.fill(true);
    for (const unsigned char c : {'\0', '*', '$', '?'}) table[c] = false;
    for (unsigned char c = '0'; c <= '9'; ++c) table[c] = false;
    return table;
}();

bool isPlain(char c) { return kPlainNameChar[static_cast<unsigned char>(c)]; }

// Mask of the k lowest bytes of a 32-bit word, k taken as 0 to 4.
uint32_t lowBytes(int k) {
    return k <= 0 ? 0u : k >= 4 ? 0xFFFFFFFFu : (uint32_t{1} << (8 * k)) - 1u;
}

// Writes the four bytes of w into out, lowest first.
void storeBytes(uint8_t* out, uint32_t w) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(w >> (8 * i));
}

// Adds character c to the '?' characters a template has taken (w, a byte each
// from the lowest; a taken character is never NUL). False when w holds four
// already: the record keeps no more, so the template cannot give the name
// back.
bool takeMark(uint32_t& w, char c) {
    if (w >= (uint32_t{1} << 24)) return false;
    w |= uint32_t{static_cast<uint8_t>(c)} << ((std::bit_width(w) + 7) & ~7);
    return true;
}

// Value of a field that the record cannot give back as it was written.
constexpr uint32_t kFieldUnfit = 0xFFFFFFFF;

// Reads the decimal digits at p (at least one) and moves p past them. Returns
// the value, or kFieldUnfit when the digits are not how the record's value is
// written back: a leading zero, or a value of 0x0FFFFFFE or more (the values
// kept for "$" and "*", and those beyond 28 bits). Nine digits cannot wrap;
// a tenth makes the value too large in any case.
uint32_t readNumber(const char*& p) {
    const char* const start = p;
    uint32_t value = 0;
    for (uint32_t d; (d = static_cast<unsigned char>(*p) - uint32_t{'0'}) <= 9; ++p)
        value = value * 10u + d;
    const auto digits = p - start;
    if (digits > 1 && (*start == '0' || digits > 9)) return kFieldUnfit;
    return value < mcTermIdChooseUntagged ? value : kFieldUnfit;
}

// Whether field value v (below 0x0FFFFFFE, or the all or choose value read
// for "*" or "$") fits its byte of wildcard as a field before the last: below
// the bytes kept for "$" and "*", or read as one of them.
bool fitsLevel(uint32_t v) {
    return v < mcTermWildChoose || v >= mcTermIdChooseUntagged;
}

// Progress of the single pass over a name against all seven templates. Every
// alive template takes one template character per round, so one template
// position serves all of them: the round number.
struct NameMatch {
    int selected;  // -1 until one template is left
    int level;  // fields read so far
    uint32_t levelValues;  // values of fields 0 to 3, a byte each
    uint32_t lastRead;  // value of the field read last (all/choose for "*"/"$")

    // Whether the field read before value fits its byte as a field before the
    // last, which it is now; no template can complete a name after one that
    // does not.
    bool addLevel(uint32_t value) {
        if (level > 0 && !fitsLevel(lastRead)) return false;
        if (level < 4) levelValues |= (value & 0xFF) << (8 * level);
        ++level;
        lastRead = value;
        return true;
    }
    // A name that ends where template t ends completes it when the template's
    // last field was the last read (as an upper level while several templates
    // were alive).
    bool endsWith(const ksTParseUtilData* config, int t) const {
        return level > 0 && level == config->starCount[t];
    }
    // Fields the name has: the selected template's, 5 before the selection.
    int fields(const ksTParseUtilData* config) const {
        return selected >= 0 ? config->starCount[selected] : ksMaxStarsFirst;
    }
    // Selects the template left when only one is (between rounds only).
    void selectLast(unsigned alive) {
        if (selected < 0 && (alive & (alive - 1)) == 0) selected = std::countr_zero(alive);
    }
};

// Whether the '?' characters marks of a template and the level values of the
// fields before the last of n agree in the bytes of wildcard they share (a
// template with '?' positions and several fields), so that the record gives
// both back.
bool marksAgree(uint32_t marks, uint32_t levelValues, int n) {
    if (n <= 1 || marks == 0) return true;
    const uint32_t taken = lowBytes((static_cast<int>(std::bit_width(marks)) + 7) / 8);
    return ((marks ^ levelValues) & taken & lowBytes(n - 1)) == 0;
}

// Ends the translation with the last-field value, the '?' characters marks of
// the template and the level values of the fields before the last of n.
void finish(mcTterminationId* termId, const NameMatch& m, uint32_t marks, uint32_t tag, int n,
            uint32_t lastValue) {
    termId->id = withTag(tag, lastValue);
    const uint32_t levels = lowBytes(n - 1);
    storeBytes(termId->wildcard, (m.levelValues & levels) | (marks & ~levels));
}

// The round in which the name ends, where no template can take a character:
// the first alive template that ends there too (at r, or past its full size)
// with its last field, which was the last read, completes the name when the
// record gives the name back; nothing else does. (Template characters after
// the last field are not written back, so a name that has them is not the
// template's.)
void finishAtEnd(mcTterminationId* termId, const NameMatch& m, const uint32_t* marks,
                 const ksTParseUtilData* config, unsigned alive, int r) {
    for (; alive != 0; alive &= alive - 1) {
        const int t = std::countr_zero(alive);
        const char* const tmpl = config->text.templates[t];
        // A field was read (endsWith), so r is at least 1.
        if (m.endsWith(config, t) && (r == ksTemplateSize || tmpl[r] == '\0') && tmpl[r - 1] == '*' &&
            marksAgree(marks[t], m.levelValues, m.level)) {
            finish(termId, m, marks[t], kTemplateTags[t], m.level, m.lastRead);
            return;
        }
    }
}

constexpr unsigned kAllTemplates = (1u << ksTemplateCount) - 1;

// Template characters at one position, a template's ksTemplateSize apart.
char templateChar(const char* column, unsigned t) { return column[t * ksTemplateSize]; }

// Whether template t has no '*' after its character at column.
bool noFieldAfter(const ksTParseUtilData* config, const char* column, unsigned t) {
    const char* const end = config->text.templates[t] + ksTemplateSize;
    for (const char* q = column + t * ksTemplateSize + 1; q < end && *q != '\0'; ++q)
        if (*q == '*') return false;
    return true;
}

// Whether the field just read by template t at its '*' at column, field
// level + 1 of the name, completes the name: the name ends with it (next is
// the character after it), it is the template's last field, and the record
// gives every field before it and every '?' character back as written.
bool completesAtField(const ksTParseUtilData* config, const NameMatch& m, uint32_t marks,
                      const char* column, unsigned t, char next) {
    return next == '\0' && (m.level == 0 || fitsLevel(m.lastRead)) &&
           config->starCount[t] == m.level + 1 && noFieldAfter(config, column, t) &&
           marksAgree(marks, m.levelValues, m.level + 1);
}

// Whether a template stays at its character tc for a plain name character c
// (folded: its fold): a character folding to the same stays, a '?' takes c
// into the template's marks while they have room.
bool takesPlain(uint32_t& marks, char tc, char c, char folded) {
    if (mcFold(tc) == folded) return true;
    return tc == '?' && takeMark(marks, c);
}

// One round for a plain name character c at column: returns the templates of
// alive that stay.
unsigned matchPlain(uint32_t* marks, const char* column, unsigned alive, char c) {
    const char folded = mcFold(c);
    for (unsigned rest = alive; rest != 0; rest &= rest - 1) {
        const unsigned t = static_cast<unsigned>(std::countr_zero(rest));
        if (!takesPlain(marks[t], templateChar(column, t), c, folded)) alive ^= rest & (0u - rest);
    }
    return alive;
}

// matchPlain for the first round, where every template is alive.
unsigned matchPlainAll(uint32_t* marks, const char* column, char c) {
    const char folded = mcFold(c);
    unsigned alive = kAllTemplates;
    for (unsigned t = 0; t < ksTemplateCount; ++t)
        if (!takesPlain(marks[t], templateChar(column, t), c, folded)) alive &= ~(1u << t);
    return alive;
}

// One round for any other name character (not the name's end): a '*' reads
// a field (the first alive template at one does, and moves the name position
// p; later templates in the round compare against the moved position), the
// last field of the name completes it, a '?' takes a character, any other
// template character has to fold to the name's. A "*" or "$" in the name
// stands for a whole field only: at any other template character it is a
// character the template does not have. Returns the templates that stay, or
// 0 when the translation is done (termId written) or no template is left.
unsigned matchRound(mcTterminationId* termId, NameMatch& m, uint32_t* marks,
                    const ksTParseUtilData* config, const char* column, unsigned alive,
                    const char*& p) {
    bool fieldRead = false;
    // The selection changes only between rounds, and a template can only drop
    // itself, so the round walks the templates alive at its start.
    const int n = m.fields(config);
    for (unsigned round = alive; round != 0; round &= round - 1) {
        const unsigned t = static_cast<unsigned>(std::countr_zero(round));
        const unsigned bit = round & (0u - round);
        const char tc = templateChar(column, t);
        const char c = *p;
        if (tc == '*') {
            if (fieldRead) continue;
            uint32_t value;
            if (isDigit(c)) {
                // The field is every alive template's that can still complete
                // the name: none can when the record cannot give it back.
                if ((value = readNumber(p)) == kFieldUnfit) return 0;
            } else if (c == '*' || c == '$') {
                value = wholeValue(c == '*' ? mcTermWildAll : mcTermWildChoose);
                ++p;
            } else {
                alive ^= bit;
                continue;
            }
            if (m.level + 1 == n) {
                // Only t can still complete the name: it is t's, or
                // untranslatable.
                if (completesAtField(config, m, marks[t], column, t, *p))
                    finish(termId, m, marks[t], kTemplateTags[t], n, value);
                return 0;
            }
            if (!m.addLevel(value)) return 0;
            fieldRead = true;
        } else if (tc == '?' && c != '\0') {
            if (!takeMark(marks[t], c)) alive ^= bit;
        } else if (tc == '?' || c == '\0' || mcFold(tc) != mcFold(c)) {
            alive ^= bit;
        }
    }
    if (!fieldRead) ++p;
    return alive;
}

}  // namespace

int mcTermIdKindIndex(uint32_t id) { return kKindIndexOfTag[mcTermIdTag(id)]; }

int mcTermIdTextToRecord(const char* name, mcTterminationId* termId,
                         const ksTParseUtilData* config) {
    termId->id = withTag(kTagNone, mcTermIdNotTranslated);
    clearWildcard(termId);

    NameMatch m{-1, 0, 0, 0};
    uint32_t marks[ksTemplateCount] = {};
    unsigned alive = kAllTemplates;
    const char* p = name;
    int r = 0;
    // Most names begin with a plain character: that first round meets every
    // template.
    if (isPlain(*p)) {
        alive = matchPlainAll(marks, config->text.templates[0], *p++);
        if (alive == 0) return 1;  // no template left: not translated
        m.selectLast(alive);
        r = 1;
    }
    for (;; ++r) {
        // Past a full-size template, only the name's end can complete it.
        if (*p == '\0' || r == ksTemplateSize) {
            if (*p == '\0') finishAtEnd(termId, m, marks, config, alive, r);
            return 1;
        }
        const char* column = &config->text.templates[0][r];
        if (isPlain(*p)) alive = matchPlain(marks, column, alive, *p++);
        else alive = matchRound(termId, m, marks, config, column, alive, p);
        if (alive == 0) return 1;  // done, or no template left: not translated
        m.selectLast(alive);
    }
}

// --- record to text ---------------------------------------------------------

namespace {

// Bounded writer into the caller's buffer (one byte kept for the NUL).
struct TextOut {
    char* out;
    size_t size;
    size_t len;
    bool overflow;

    void put(char c) {
        if (len + 1 < size) out[len++] = c;
        else overflow = true;
    }
    void puts(const char* s) {
        while (*s != '\0') put(*s++);
    }
    void putNumber(int32_t value) {
        // Negated in unsigned arithmetic so the most negative value is exact.
        const bool negative = value < 0;
        const uint32_t magnitude =
            negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        const int digits = mcDecimalLength(magnitude);
        const size_t n = static_cast<size_t>(digits) + (negative ? 1 : 0);
        if (len + n < size) {
            // Room for all of it and the NUL: the digits go straight in.
            if (negative) out[len] = '-';
            mcWriteDecimalDigits(out + len + (negative ? 1 : 0), magnitude, digits);
            len += n;
            return;
        }
        char text[mcFormatSignedSize];
        mcFormatSigned(text, 'd', value);
        puts(text);
    }
    void putField(uint32_t value, uint32_t all, uint32_t choose) {
        if (value == all) put('*');
        else if (value == choose) put('$');
        else putNumber(static_cast<int32_t>(value));
    }
};

}  // namespace

int mcTermIdRecordToText(char* out, size_t outSize, const mcTterminationId* termId,
                         const ksTParseUtilData* config) {
    if (outSize == 0) return 0;
    TextOut w{out, outSize, 0, false};
    const uint32_t tag = mcTermIdTag(termId->id);
    const int t = templateOfTag(tag);
    if (tag == kTagNone || tag == kTagRoot) {
        w.puts("UNDEFINED");
    } else if (t >= 0) {
        const char* tmpl = config->text.templates[t];
        const int n = config->starCount[t];
        int tpos = 0;
        int mark = 0;
        for (int field = 0; field < n; ++field) {
            for (; tpos < ksTemplateSize && tmpl[tpos] != '\0' && tmpl[tpos] != '*'; ++tpos) {
                if (tmpl[tpos] != '?') {
                    w.put(tmpl[tpos]);
                } else {
                    // A '?' position without a stored character stays '?'.
                    const uint8_t b = mark < 4 ? termId->wildcard[mark] : 0;
                    ++mark;
                    w.put(b != 0 ? static_cast<char>(b) : '?');
                }
            }
            if (tpos >= ksTemplateSize || tmpl[tpos] != '*') break;
            ++tpos;
            if (field == n - 1)
                w.putField(termId->id & mcTermIdValueMask, mcTermIdAllUntagged,
                           mcTermIdChooseUntagged);
            else
                w.putField(field < 4 ? termId->wildcard[field] : 0, mcTermWildAll,
                           mcTermWildChoose);
        }
    }
    out[w.len] = '\0';
    return w.overflow ? 0 : 1;
}

// --- binary to record -------------------------------------------------------

namespace {

const mcTtermWildcard* findWildcard(const mcTtermWildcards* list, uint32_t count, int32_t bit) {
    for (uint32_t i = 0; i < count; ++i)
        if (list->entries[i].bitPosition == static_cast<uint32_t>(bit)) return &list->entries[i];
    return nullptr;
}

int fieldCount(const ksTParseUtilData* config, int group, int capacity) {
    const int n = config->starCount[group];
    return n < 0 ? 0 : (n > capacity ? capacity : n);
}

}  // namespace

int mcTermIdBinaryToRecord(const uint8_t* bytes, int length, mcTterminationId* termId,
                           const ksTParseUtilData* config, const mcTtermWildcards* wildcards) {
    const ksTParseUtilBinary& b = config->binary;
    termId->id = mcTermIdNotTranslated;
    clearWildcard(termId);
    uint32_t count = wildcards != nullptr ? wildcards->count : 0;
    if (count > mcMaxTermWildcards) count = mcMaxTermWildcards;

    if (count == 0 && length == 8) {
        bool allOnes = true;
        for (int i = 0; i < 8; ++i) allOnes = allOnes && bytes[i] == 0xFF;
        if (allOnes) {
            termId->id = mcTermIdRoot;
            return 1;
        }
    }
    if (length != b.idLength || length != 4) return 0;
    if (count > 0 && wildcards->entries[0].bitPosition == static_cast<uint32_t>(b.idLength * 8 - 1) &&
        wildcards->entries[0].recursive) {
        termId->id = wildcards->entries[0].mode == mcTermWildAll ? mcTermIdAll : mcTermIdChoose;
        return 1;
    }
    uint32_t number = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                      (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};

    if (number & 0x80000000u) {
        number &= 0x7FFFFFFFu;
        if (count == 0)
            termId->id = withTag(kTagGroupB, number & static_cast<uint32_t>(b.maskB[0]));
        else if (wildcards->entries[0].bitPosition == static_cast<uint32_t>(b.topBitB[0]))
            termId->id = withTag(kTagGroupB, wholeValue(wildcards->entries[0].mode));
        else
            termId->id = withTag(kTagGroupB, mcTermIdNotTranslated);
        return 1;
    }

    const int fields = fieldCount(config, 0, ksFieldsA);
    for (int i = 0; i < fields; ++i) {
        const bool last = i == fields - 1;
        const mcTtermWildcard* e = findWildcard(wildcards, count, b.topBitA[i]);
        const uint32_t masked = number & static_cast<uint32_t>(b.maskA[i]);
        if (e != nullptr && last) {
            termId->id = withTag(kTagGroupA, wholeValue(e->mode));
            break;
        }
        if (e != nullptr) {
            termId->wildcard[i] = e->mode;
            if (e->recursive) {
                for (int j = i + 1; j < fields - 1; ++j) termId->wildcard[j] = e->mode;
                termId->id = withTag(kTagGroupA, wholeValue(e->mode));
                break;
            }
        } else if (last) {
            termId->id = withTag(kTagGroupA, masked);
            break;
        } else {
            termId->wildcard[i] = static_cast<uint8_t>(masked >> (b.topBitA[i + 1] + 1));
        }
    }
    return 1;
}

// --- record to binary -------------------------------------------------------

namespace {

void addWildcard(mcTtermWildcards* list, uint8_t mode, uint32_t recursive, int32_t bit) {
    if (list->count >= mcMaxTermWildcards) return;
    list->entries[list->count++] = {mode, recursive, static_cast<uint32_t>(bit)};
}

bool isWildByte(uint8_t b) { return b == mcTermWildAll || b == mcTermWildChoose; }

}  // namespace

int mcTermIdRecordToBinary(uint8_t* out, int* outLength, const mcTterminationId* termId,
                           const ksTParseUtilData* config, mcTtermWildcards* wildcards) {
    const ksTParseUtilBinary& b = config->binary;
    wildcards->count = 0;
    *outLength = 0;
    const uint32_t value = termId->id & mcTermIdValueMask;
    const uint32_t tag = mcTermIdTag(termId->id);

    if (value == mcTermIdNotTranslated) {
        out[0] = 0;
        *outLength = 1;
        return 1;
    }
    if (tag == kTagRoot) {
        for (int i = 0; i < 8; ++i) out[i] = 0xFF;
        *outLength = 8;
        return 1;
    }
    const bool whole = value == mcTermIdAllUntagged || value == mcTermIdChooseUntagged;
    const uint8_t wholeMode = value == mcTermIdAllUntagged ? mcTermWildAll : mcTermWildChoose;
    const int32_t* topBit;
    const int32_t* mask;
    int fields;
    bool groupA = false;
    if (tag == kTagGroupA) {
        groupA = true;
        topBit = b.topBitA;
        mask = b.maskA;
        fields = fieldCount(config, 0, ksFieldsA);
    } else if (tag == kTagGroupB || tag == kTagTemplate2) {
        topBit = b.topBitB;
        mask = b.maskB;
        fields = fieldCount(config, 1, ksFieldsBC);
    } else {
        const uint8_t* w = termId->wildcard;
        if (!whole || w[0] != 0 || w[1] != 0 || w[2] != 0 || w[3] != 0) return 0;  // no binary form
        addWildcard(wildcards, wholeMode, 1, b.idLength * 8 - 1);
        for (int i = 0; i < 4; ++i) out[i] = 0;
        *outLength = 4;
        return 1;
    }

    uint32_t acc = 0;
    for (int i = 0; i < fields; ++i) {
        if (i == fields - 1) {
            if (whole) addWildcard(wildcards, wholeMode, 0, topBit[i]);
            else if (value > static_cast<uint32_t>(mask[i])) return 0;  // does not fit its field
            else acc += value;
            break;
        }
        const uint8_t level = i < 4 ? termId->wildcard[i] : 0;
        const int shift = topBit[i + 1] + 1;
        if (isWildByte(level)) {
            bool recursive = groupA && whole && wholeMode == level;
            for (int j = i + 1; recursive && j < fields - 1; ++j)
                recursive = (j < 4 ? termId->wildcard[j] : 0) == level;
            addWildcard(wildcards, level, recursive ? 1 : 0, topBit[i]);
            if (recursive) break;
        } else {
            if ((uint32_t{level} << shift) & ~static_cast<uint32_t>(mask[i])) return 0;
            acc += uint32_t{level} << shift;
        }
    }
    if (!groupA) acc |= 0x80000000u;
    out[0] = static_cast<uint8_t>(acc >> 24);
    out[1] = static_cast<uint8_t>(acc >> 16);
    out[2] = static_cast<uint8_t>(acc >> 8);
    out[3] = static_cast<uint8_t>(acc);
    *outLength = 4;
    return 1;
}

// --- binary to record, held exactly ---------------------------------------

namespace {

// True when mcTermIdRecordToBinary gives the length octets back, without
// wildcards, from the record.
bool givesBack(const uint8_t* bytes, int length, const mcTterminationId* termId, const ksTParseUtilData* config) {
    uint8_t back[mcTermIdBinarySize];
    int backLength = 0;
    mcTtermWildcards wildcards;
    if (!mcTermIdRecordToBinary(back, &backLength, termId, config, &wildcards)) return false;
    if (wildcards.count != 0 || backLength != length) return false;
    for (int i = 0; i < length; ++i)
        if (back[i] != bytes[i]) return false;
    return true;
}

}  // namespace

int mcTermIdBinaryToRecordExact(const uint8_t* bytes, int length, mcTterminationId* termId,
                                const ksTParseUtilData* config, int* exact) {
    const ksTParseUtilBinary& b = config->binary;
    const int fields = fieldCount(config, 0, ksFieldsA);
    if (length != 4 || b.idLength != 4 || (bytes[0] & 0x80) || fields == 0) {
        const int ok = mcTermIdBinaryToRecord(bytes, length, termId, config, nullptr);
        *exact = ok && givesBack(bytes, length, termId, config) ? 1 : 0;
        return ok;
    }
    // Group A: each level value is cut from its field as the translation
    // without wildcards cuts it, and put back in place as the way out puts
    // it; the octets are held exactly when no level reads as a wildcard or
    // leaves its field, the last value is none of the special values and
    // fits its field, and the fields put back make the same number.
    const uint32_t number = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                            (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
    clearWildcard(termId);
    uint32_t back = 0;
    bool held = true;
    for (int i = 0; i < fields - 1; ++i) {
        const uint32_t mask = static_cast<uint32_t>(b.maskA[i]);
        const int shift = b.topBitA[i + 1] + 1;
        const uint8_t level = static_cast<uint8_t>((number & mask) >> shift);
        termId->wildcard[i] = level;
        const uint32_t placed = uint32_t{level} << shift;
        held = held && level != mcTermWildAll && level != mcTermWildChoose && (placed & ~mask) == 0;
        back += placed;
    }
    const uint32_t lastMask = static_cast<uint32_t>(b.maskA[fields - 1]);
    termId->id = withTag(kTagGroupA, number & lastMask);
    const uint32_t value = termId->id & mcTermIdValueMask;
    held = held && value != mcTermIdNotTranslated && value != mcTermIdAllUntagged &&
           value != mcTermIdChooseUntagged && value <= lastMask;
    *exact = held && back + value == number ? 1 : 0;
    return 1;
}

// --- dispatch by configuration ---------------------------------------------

int mcTermIdIn(const char* data, int length, mcTterminationId* termId,
               const ksTParseUtilData* config, const mcTtermWildcards* wildcards) {
    if (config->isBinary)
        return mcTermIdBinaryToRecord(reinterpret_cast<const uint8_t*>(data), length, termId, config,
                                      wildcards);
    return mcTermIdTextToRecord(data, termId, config);
}

int mcTermIdOut(char* out, size_t outSize, int* outLength, const mcTterminationId* termId,
                const ksTParseUtilData* config, mcTtermWildcards* wildcards) {
    if (config->isBinary) {
        if (outSize < static_cast<size_t>(mcTermIdBinarySize)) return 0;
        int length = 0;
        const int ok = mcTermIdRecordToBinary(reinterpret_cast<uint8_t*>(out), &length, termId,
                                              config, wildcards);
        if (outLength != nullptr) *outLength = length;
        return ok;
    }
    const int ok = mcTermIdRecordToText(out, outSize, termId, config);
    if (outLength != nullptr) {
        int n = 0;
        while (out[n] != '\0') ++n;
        *outLength = n;
    }
    return ok;
}
