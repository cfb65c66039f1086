#include "config/parse_utils.h"

#include "config/dictionary.h"

namespace {

// Templates 3 to 6 that mcParseUtilsInitData always installs.
const char* const kFixedTemplates[4] = {
    "conf/audpool*/*",
    "BCT/audpool*/*",
    "audio/audpool*/*",
    "tlt/tltpool0/t100\?\?\?\?/*",
};

// Assembly buffers for templates 0 to 2 and copies of templates 3 to 6.
char gAssembly[3][ksTemplateSize];
char gFixed[4][ksTemplateSize];

// Appends text to a template buffer; false when the result would not fit.
bool appendText(char* buffer, const char* text) {
    int n = 0;
    while (buffer[n] != '\0') ++n;
    for (; *text != '\0'; ++text) {
        if (n >= ksTemplateSize - 1) return false;
        buffer[n++] = *text;
    }
    buffer[n] = '\0';
    return true;
}

bool present(const char* text) { return text != nullptr && *text != '\0'; }

// Copies source into one template slot and counts its '*'. Fails when a
// further character follows the last allowed '*' or the text is longer than
// the slot holds.
bool installTemplate(char* slot, int32_t* starCount, const char* source, int maxStars) {
    if (source == nullptr) source = "";
    int stars = 0;
    int n = 0;
    for (; source[n] != '\0'; ++n) {
        if (stars >= maxStars || n >= ksTemplateSize - 1) return false;
        slot[n] = source[n];
        if (source[n] == '*') ++stars;
    }
    slot[n] = '\0';
    *starCount = stars;
    return true;
}

// Masks and highest bits of one binary field group, last field in the lowest
// bits; returns the number of fields taken (up to the first zero width).
int32_t layoutGroup(const int32_t* width, int32_t* topBit, int32_t* mask, int capacity) {
    int count = 0;
    while (count < capacity && width[count] != 0) ++count;
    int32_t below = -1;  // highest bit of the field after the current one
    for (int i = count - 1; i >= 0; --i) {
        topBit[i] = below + width[i];
        mask[i] = static_cast<int32_t>(((uint32_t{1} << width[i]) - 1u) << (below + 1));
        below = topBit[i];
    }
    return count;
}

}  // namespace

void mcParseUtilsInit(int32_t mode, int16_t keepAasPackagesApart) {
    mcDictBuildNameIndexes();
    if (mode == 1) mcDictApplyRenames();
    if (keepAasPackagesApart == 0) mcDictMergeAasPackages();
}

int32_t mcParseUtilsInitData(ksTParseUtilData* config, int32_t /*reserved1*/, const char* part0,
                             const char* part1, const char* part2, int32_t /*reserved2*/,
                             int32_t /*reserved3*/, int32_t /*reserved4*/, int32_t /*reserved5*/,
                             const char* prefix, const char* extraLevel) {
    if (config == nullptr) return -1;
    const char* parts[3] = {part0, part1, part2};
    bool fits = true;
    for (int i = 0; i < 3; ++i) {
        gAssembly[i][0] = '\0';
        if (present(prefix)) fits = appendText(gAssembly[i], prefix) && fits;
        if (i == 0 && present(extraLevel))
            fits = appendText(gAssembly[0], extraLevel) && appendText(gAssembly[0], "*") && fits;
        if (parts[i] != nullptr) fits = appendText(gAssembly[i], parts[i]) && fits;
        fits = appendText(gAssembly[i], "*") && fits;
    }
    if (!fits) return -1;
    for (int i = 0; i < 4; ++i) {
        gFixed[i][0] = '\0';
        appendText(gFixed[i], kFixedTemplates[i]);
    }
    return mcParseUtilsInitABNFData(config, gAssembly[0], gAssembly[1], gAssembly[2], gFixed[0],
                                    gFixed[1], gFixed[2], gFixed[3]);
}

int32_t mcParseUtilsInitABNFData(ksTParseUtilData* config, const char* t0, const char* t1,
                                 const char* t2, const char* t3, const char* t4, const char* t5,
                                 const char* t6) {
    if (config == nullptr) return -1;
    for (int i = 0; i < ksTemplateCount; ++i) config->starCount[i] = 0;
    config->isBinary = 0;
    const char* sources[ksTemplateCount] = {t0, t1, t2, t3, t4, t5, t6};
    for (int i = 0; i < ksTemplateCount; ++i) {
        if (!installTemplate(config->text.templates[i], &config->starCount[i], sources[i],
                             i == 0 ? ksMaxStarsFirst : ksMaxStarsOther))
            return -1;
        if (i == 0) config->multiLevelFirst = config->starCount[0] >= 2 ? 1 : 0;
    }
    return 0;
}

int32_t mcParseUtilsInitASN1Data(ksTParseUtilData* config, uint8_t lowFieldBits,
                                 int32_t highFieldBits) {
    if (config == nullptr) return -1;
    int32_t widthA[ksFieldsA] = {};
    if (highFieldBits >= 1) {
        widthA[0] = static_cast<uint8_t>(highFieldBits);
        widthA[1] = lowFieldBits;
    } else {
        widthA[0] = lowFieldBits;
    }
    // Bit 31 tells group A from group B, so group A has 31 bits at most.
    if (widthA[0] + widthA[1] > 31) return -1;

    ksTParseUtilBinary& b = config->binary;
    config->isBinary = 1;
    b.idLength = 4;
    for (int i = 0; i < ksFieldsA; ++i) b.widthA[i] = b.topBitA[i] = b.maskA[i] = 0;
    for (int i = 0; i < ksFieldsBC; ++i) {
        b.widthB[i] = b.topBitB[i] = b.maskB[i] = 0;
        b.widthC[i] = b.topBitC[i] = b.maskC[i] = 0;
    }
    for (int i = 0; i < ksFieldsA; ++i) b.widthA[i] = widthA[i];
    b.widthB[0] = 16;
    b.widthC[0] = 16;
    config->starCount[0] = layoutGroup(b.widthA, b.topBitA, b.maskA, ksFieldsA);
    config->starCount[1] = layoutGroup(b.widthB, b.topBitB, b.maskB, ksFieldsBC);
    config->starCount[2] = layoutGroup(b.widthC, b.topBitC, b.maskC, ksFieldsBC);
    return 0;
}
