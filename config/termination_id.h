#pragma once

// Translation of termination identifiers between the record form
// (mcTterminationId: kind tag and value in id, level values or '?' characters
// in wildcard) and the two encodings: text names matched against the
// configuration's templates, and 4-byte binary identifiers cut into bit fields.

#include <cstddef>
#include <cstdint>

#include "config/parse_utils.h"
#include "model/megaco_message.h"

// Special values of mcTterminationId::id (mcTermIdAll, mcTermIdChoose and
// mcTermIdRoot come from the record header).
constexpr uint32_t mcTermIdAllUntagged = 0x0FFFFFFF;  // "*" without tag
constexpr uint32_t mcTermIdChooseUntagged = 0x0FFFFFFE;  // "$" without tag
constexpr uint32_t mcTermIdNotTranslated = 0x0F0F0F0F;  // low 28 bits of a rejected name
constexpr uint32_t mcTermIdValueMask = 0x0FFFFFFF;  // low 28 bits: last-field value
constexpr int mcTermIdTagShift = 28;  // bits 31..28: kind tag

// Wildcard modes of a binary wildcard entry and of wildcard bytes.
constexpr uint8_t mcTermWildAll = 0xFF;
constexpr uint8_t mcTermWildChoose = 0xFE;

constexpr int mcMaxTermWildcards = 5;
// Buffer sizes the out-translations need at most.
constexpr int mcTermIdTextSize = 128;  // text name and its NUL
constexpr int mcTermIdBinarySize = 8;  // ROOT is 8 bytes

struct mcTtermWildcard {
    uint8_t mode;  // 0xFF all, any other value choose (0xFE written)
    uint32_t recursive;  // 1: covers this level and all below it
    uint32_t bitPosition;  // highest bit of the field it stands for (0 = LSB)
};

// Decoded wildcard fields of a binary termination identifier.
struct mcTtermWildcards {
    uint32_t count;  // 0 to 5
    mcTtermWildcard entries[mcMaxTermWildcards];
};

// Kind tag of an id (bits 31..28).
inline uint32_t mcTermIdTag(uint32_t id) { return id >> mcTermIdTagShift; }

// Kind index of the tag of id: 0-6 templates, 7 wildcard/untranslated or an
// unlisted tag, 8 ROOT, 9 untagged.
int mcTermIdKindIndex(uint32_t id);

// Text name (NUL-terminated) to record. A name matches a template only when
// mcTermIdRecordToText gives it back (letter case aside where the template's
// letters fold); a name matching no template gives tag 0xF over 0x0F0F0F0F.
// Returns 1.
int mcTermIdTextToRecord(const char* name, mcTterminationId* termId,
                         const ksTParseUtilData* config);

// Record to text name with its NUL; "UNDEFINED" for tags 0xF and 0x4, nothing
// (empty text) for tags without a template. Returns 1, or 0 when the text
// would not fit in outSize bytes (mcTermIdTextSize always suffices).
int mcTermIdRecordToText(char* out, size_t outSize, const mcTterminationId* termId,
                         const ksTParseUtilData* config);

// Binary identifier of length bytes to record, with the decoded wildcard list
// (null counts as empty). Returns 1, or 0 for a wrong length.
int mcTermIdBinaryToRecord(const uint8_t* bytes, int length, mcTterminationId* termId,
                           const ksTParseUtilData* config, const mcTtermWildcards* wildcards);

// mcTermIdBinaryToRecord without wildcards; *exact is 1 when the record
// gives the same octets back through mcTermIdRecordToBinary, without
// wildcards, else 0.
int mcTermIdBinaryToRecordExact(const uint8_t* bytes, int length, mcTterminationId* termId,
                                const ksTParseUtilData* config, int* exact);

// Record to binary identifier in out (at least mcTermIdBinarySize bytes),
// *outLength bytes, and the wildcard list to write. Returns 1, or 0 for an id
// that has no binary form (template 3 to 6 tags and other untranslatable ids).
int mcTermIdRecordToBinary(uint8_t* out, int* outLength, const mcTterminationId* termId,
                           const ksTParseUtilData* config, mcTtermWildcards* wildcards);

// Translation in, choosing text or binary by config->isBinary. data is the
// NUL-terminated name (length ignored) or the bytes; wildcards is used by the
// binary form only.
int mcTermIdIn(const char* data, int length, mcTterminationId* termId,
               const ksTParseUtilData* config, const mcTtermWildcards* wildcards);

// Translation out, choosing text or binary by config->isBinary. *outLength
// (may be null for text) receives the text length or byte count.
int mcTermIdOut(char* out, size_t outSize, int* outLength, const mcTterminationId* termId,
                const ksTParseUtilData* config, mcTtermWildcards* wildcards);
