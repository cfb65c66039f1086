// The constant tables of the package dictionary, one row per entry, in search
// order (the first matching row wins).

#include "config/dictionary_tables.h"

#include <iterator>

namespace {

// Value types.
constexpr uint32_t INT = 1;  // integer
// Must stay equal to mcDictString in the header, because lookups report the row's number as the
// value type and no code here ties the two together. The rows with a value type are those of
// kStatistics, kProperties and both parameter tables. The tdmc property "ec", for example, stores
// 2 in its last column. That same last column has other meanings elsewhere: in kEvents it is 0,
// and in kSignals it is a packed type and duration, so it can be read as a value type only once
// the item kind is known.
constexpr uint32_t STR = 2;  // string
// The counterpart of mcDictOctets, kept equal to it by hand. It occurs only in parameter rows:
// "cid" of the event fxo/ri, and "ddb" and "db" of the signals andisp/dwa and andisp/data. No
// statistic or property row uses it, so in these tables an item lookup yields 1 or 2 as a value
// type, while a parameter lookup can also yield 3 or 4.
constexpr uint32_t OCT = 3;  // octet string
// The counterpart of mcDictLongString and the highest value type. It occurs only in signal
// parameters of the aasb, aasdc and aasrec packages. The type belongs to the row and not to the
// parameter's name: "rid" is a long string under aasrec/playrec but a plain string under
// aasrec/makepers, so owner package and owner item must be known before a value can be typed.
// Numbering starts at 1 because mcParmValueType returns 0 for an unknown parameter; a type with
// value 0 could not be told from a failed lookup.
constexpr uint32_t LST = 4;  // long string

// Signal defaults: type in the low 16 bits, duration in the high 16 bits.
constexpr uint32_t TO(uint32_t duration = 0) { return 0u | (duration << 16); }
// The 1 is mcDictOnOff. OO(200), used for ct/rsp, gives 200 * 65536 + 1 = 13107201, or 0x00C80001;
// the low half reads back as type 1 and the high half as duration 200. The parameter is unsigned,
// so the largest duration in the tables, 65535 for r2/blk, shifts to 0xFFFF0001 without signed
// overflow. A duration must fit in 16 bits: 65536 would be shifted out completely and leave the
// same value as OO() with no duration, with no error from the compiler.
constexpr uint32_t OO(uint32_t duration = 0) { return 1u | (duration << 16); }
// The 2 is mcDictBrief. BR() packs to plain 2, a brief signal with duration 0, while BR(100), used
// for alert/rs, packs to 6553602, or 0x00640002. A duration of 0 is therefore an ordinary table
// value and does not mean that the signal is unknown; callers of mcGetSignalDefaults learn that
// from its return value. The type has to stay in the low half and below 65536, since the two
// halves are joined with a bitwise or and a larger type would alter the duration.
constexpr uint32_t BR(uint32_t duration = 0) { return 2u | (duration << 16); }

}  // namespace

// index, name, binary id, extends
const mcTdictPackage mcDictPackages[] = {
    {pkRoot, "root", 0x0002, 0},
    {pkTonegen, "tonegen", 0x0003, 0},
    {pkTonedet, "tonedet", 0x0004, 0},
    {pkDg, "dg", 0x0005, pkTonegen},
    {pkDd, "dd", 0x0006, pkTonedet},
    {pkCg, "cg", 0x0007, pkTonegen},
    {pkCd, "cd", 0x0008, pkTonedet},
    {pkAndisp, "andisp", 0x003C, 0},
    {pkAn, "an", 0x0023, 0},
    {pkAl, "al", 0x0009, 0},
    {pkNt, "nt", 0x000B, 0},
    {pkTdmc, "tdmc", 0x000D, pkNt},
    {pkG, "g", 0x0001, 0},
    {pkFxo, "fxo", 0xFFFF, 0},
    {pkAlert, "alert", 0x003B, 0},
    {pkCt, "ct", 0x000A, 0},
    {pkRtp, "rtp", 0x000C, pkNt},
    {pkAtm, "atm", 0xFFFF, pkNt},
    {pkXcg, "xcg", 0x0024, pkTonegen},
    {pkSrvtn, "srvtn", 0x0025, pkTonegen},
    {pkXsrvtn, "xsrvtn", 0x0026, pkTonegen},
    {pkXal, "xal", 0x0043, pkAl},
    {pkBcas, "bcas", 0x8100, 0},
    {pkR2, "r2", 0x8200, 0},
    {pkMfg, "mfg", 0x003D, pkTonegen},
    {pkMfd, "mfd", 0x003E, pkTonedet},
    {pkCtxr, "ctxr", 0x8300, 0},
    {pkBcg, "bcg", 0x8400, pkTonegen},
    {pkAasb, "aasb", 0x0033, 0},
    {pkAasdc, "aasdc", 0x0034, pkAasb},
    {pkAasrec, "aasrec", 0x0035, pkAasb},
    {pkAass, "aass", 0x0036, pkAasb},
    {pkConftn, "conftn", 0x0038, pkTonegen},
    {pkNnttrk, "nnttrk", 0x0039, 0},
};

// item, package, name, binary id, 0
static constexpr mcTdictItem kEvents[] = {
    {1, pkG, "cause", 1, 0},
    {2, pkG, "sc", 2, 0},
    {1, pkTonedet, "std", 1, 0},
    {2, pkTonedet, "etd", 2, 0},
    {3, pkTonedet, "ltd", 3, 0},
    {4, pkDd, "ce", 4, 0},
    {16, pkDd, "d0", 16, 0},
    {17, pkDd, "d1", 17, 0},
    {18, pkDd, "d2", 18, 0},
    {19, pkDd, "d3", 19, 0},
    {20, pkDd, "d4", 20, 0},
    {21, pkDd, "d5", 21, 0},
    {22, pkDd, "d6", 22, 0},
    {23, pkDd, "d7", 23, 0},
    {24, pkDd, "d8", 24, 0},
    {25, pkDd, "d9", 25, 0},
    {26, pkDd, "da", 26, 0},
    {27, pkDd, "db", 27, 0},
    {28, pkDd, "dc", 28, 0},
    {29, pkDd, "dd", 29, 0},
    {32, pkDd, "ds", 32, 0},
    {33, pkDd, "do", 33, 0},
    {48, pkCd, "dt", 48, 0},
    {49, pkCd, "rt", 49, 0},
    {50, pkCd, "bt", 50, 0},
    {51, pkCd, "ct", 51, 0},
    {52, pkCd, "sit", 52, 0},
    {53, pkCd, "wt", 53, 0},
    {54, pkCd, "pt", 54, 0},
    {55, pkCd, "cw", 55, 0},
    {56, pkCd, "cr", 56, 0},
    {4, pkAl, "on", 4, 0},
    {5, pkAl, "of", 5, 0},
    {6, pkAl, "fl", 6, 0},
    {1, pkFxo, "ri", 1, 0},
    {2, pkFxo, "rh", 2, 0},
    {5, pkCt, "cmp", 5, 0},
    {5, pkNt, "netfail", 5, 0},
    {6, pkNt, "qualert", 6, 0},
    {1, pkRtp, "pltrans", 1, 0},
    {1, pkAtm, "VCChange", 1, 0},
    {2, pkAtm, "pftrans", 2, 0},
    {1, pkBcas, "sz", 1, 0},
    {2, pkBcas, "sd", 2, 0},
    {3, pkBcas, "ans", 3, 0},
    {4, pkBcas, "cf", 4, 0},
    {5, pkBcas, "cb", 5, 0},
    {6, pkBcas, "casf", 6, 0},
    {1, pkR2, "ublk", 1, 0},
    {2, pkR2, "r2addr", 2, 0},
    {3, pkR2, "sls", 3, 0},
    {4, pkR2, "r2f", 4, 0},
    {5, pkR2, "di", 5, 0},
    {6, pkR2, "si", 6, 0},
    {7, pkR2, "sc", 7, 0},
    {8, pkR2, "es", 8, 0},
    {9, pkR2, "cc", 9, 0},
    {10, pkR2, "disc", 10, 0},
    {80, pkMfd, "mf0", 80, 0},
    {81, pkMfd, "mf1", 81, 0},
    {82, pkMfd, "mf2", 82, 0},
    {83, pkMfd, "mf3", 83, 0},
    {84, pkMfd, "mf4", 84, 0},
    {85, pkMfd, "mf5", 85, 0},
    {86, pkMfd, "mf6", 86, 0},
    {87, pkMfd, "mf7", 87, 0},
    {88, pkMfd, "mf8", 88, 0},
    {89, pkMfd, "mf9", 89, 0},
    {90, pkMfd, "mfa", 90, 0},
    {91, pkMfd, "mfb", 91, 0},
    {92, pkMfd, "mfc", 92, 0},
    {93, pkMfd, "mfd", 93, 0},
    {94, pkMfd, "mfe", 94, 0},
    {95, pkMfd, "mff", 95, 0},
    {96, pkMfd, "mfg", 96, 0},
    {97, pkMfd, "mfh", 97, 0},
    {1, pkAasb, "audfail", 1, 0},
    {2, pkAasb, "audcomp", 2, 0},
    {3, pkAasdc, "pcolsucc", 2, 0},
    {4, pkAasrec, "precsucc", 2, 0},
    {1, pkNnttrk, "tc", 1, 0},
    {2, pkNnttrk, "tf", 2, 0},
};

// item, package, name, binary id, value type
static constexpr mcTdictItem kStatistics[] = {
    {1, pkNt, "dur", 1, INT},
    {2, pkNt, "os", 2, INT},
    {3, pkNt, "or", 3, INT},
    {4, pkRtp, "ps", 4, INT},
    {5, pkRtp, "pr", 5, INT},
    {6, pkRtp, "pl", 6, INT},
    {7, pkRtp, "jit", 7, INT},
    {8, pkRtp, "delay", 8, INT},
    {4, pkAtm, "cs", 4, INT},
    {5, pkAtm, "cr", 5, INT},
    {6, pkAtm, "cl", 6, INT},
    {7, pkAtm, "jit", 7, INT},
    {8, pkAtm, "delay", 8, INT},
};

// item, package, name, binary id, default type and duration
static constexpr mcTdictItem kSignals[] = {
    {1, pkTonegen, "pt", 1, BR()},
    {1, pkAn, "apf", 1, TO(65500)},
    {2, pkAn, "apv", 2, TO(65500)},
    {16, pkDg, "d0", 16, BR()},
    {17, pkDg, "d1", 17, BR()},
    {18, pkDg, "d2", 18, BR()},
    {19, pkDg, "d3", 19, BR()},
    {20, pkDg, "d4", 20, BR()},
    {21, pkDg, "d5", 21, BR()},
    {22, pkDg, "d6", 22, BR()},
    {23, pkDg, "d7", 23, BR()},
    {24, pkDg, "d8", 24, BR()},
    {25, pkDg, "d9", 25, BR()},
    {26, pkDg, "da", 26, BR()},
    {27, pkDg, "db", 27, BR()},
    {28, pkDg, "dc", 28, BR()},
    {29, pkDg, "dd", 29, BR()},
    {32, pkDg, "ds", 32, BR()},
    {33, pkDg, "do", 33, BR()},
    {48, pkCg, "dt", 48, TO(18000)},
    {49, pkCg, "rt", 49, TO(18000)},
    {50, pkCg, "bt", 50, TO(18000)},
    {51, pkCg, "ct", 51, TO(18000)},
    {53, pkCg, "wt", 53, TO(18000)},
    {54, pkCg, "pt", 54, TO(18000)},
    {56, pkCg, "cr", 56, TO(18000)},
    {52, pkCg, "sit", 52, TO(200)},
    {55, pkCg, "cw", 55, TO(100)},
    {1, pkAl, "ri", 2, TO(6000)},
    {3, pkCt, "ct", 3, TO(200)},
    {4, pkCt, "rsp", 4, OO(200)},
    {0, pkFxo, "on", 1, BR()},
    {1, pkFxo, "of", 2, BR()},
    {2, pkFxo, "fl", 3, BR()},
    {1, pkAlert, "ri", 1, OO(6000)},
    {2, pkAlert, "rs", 2, BR(100)},
    {3, pkAlert, "cw", 3, BR(100)},
    {1, pkAndisp, "dwa", 1, BR(6000)},
    {2, pkAndisp, "data", 2, BR(6000)},
    {74, pkXcg, "cmft", 74, TO(18000)},
    {75, pkXcg, "roh", 75, TO(18000)},
    {76, pkXcg, "nack", 76, TO(18000)},
    {77, pkXcg, "vac", 77, TO(18000)},
    {78, pkXcg, "spec", 78, TO(18000)},
    {37, pkSrvtn, "rdt", 79, TO(18000)},
    {80, pkSrvtn, "conf", 80, BR(100)},
    {81, pkSrvtn, "ht", 81, TO(18000)},
    {82, pkSrvtn, "mwt", 82, TO(18000)},
    {83, pkXsrvtn, "xferdt", 83, TO(18000)},
    {84, pkXsrvtn, "cft", 84, BR(100)},
    {85, pkXsrvtn, "ccst", 85, BR(100)},
    {86, pkXsrvtn, "srdt", 86, TO(18000)},
    {16, pkXal, "las", 3, OO()},
    {17, pkXal, "nd", 4, BR()},
    {1, pkBcas, "sz", 1, BR(65535)},
    {2, pkBcas, "ans", 2, BR(65535)},
    {3, pkBcas, "cf", 3, BR(65535)},
    {4, pkBcas, "cb", 4, BR(65535)},
    {5, pkBcas, "addr", 5, BR()},
    {6, pkR2, "blk", 1, OO(65535)},
    {7, pkR2, "ublk", 2, OO(65535)},
    {8, pkR2, "r2addr", 3, BR()},
    {9, pkR2, "cng", 4, BR()},
    {10, pkR2, "sls", 5, BR()},
    {80, pkMfg, "mf0", 80, BR()},
    {81, pkMfg, "mf1", 81, BR()},
    {82, pkMfg, "mf2", 82, BR()},
    {83, pkMfg, "mf3", 83, BR()},
    {84, pkMfg, "mf4", 84, BR()},
    {85, pkMfg, "mf5", 85, BR()},
    {86, pkMfg, "mf6", 86, BR()},
    {87, pkMfg, "mf7", 87, BR()},
    {88, pkMfg, "mf8", 88, BR()},
    {89, pkMfg, "mf9", 89, BR()},
    {90, pkMfg, "mfa", 90, BR()},
    {91, pkMfg, "mfb", 91, BR()},
    {92, pkMfg, "mfc", 92, BR()},
    {93, pkMfg, "mfd", 93, BR()},
    {94, pkMfg, "mfe", 94, BR()},
    {95, pkMfg, "mff", 95, BR()},
    {96, pkMfg, "mfg", 96, BR()},
    {97, pkMfg, "mfh", 97, BR()},
    {1, pkAasb, "play", 1, BR()},
    {2, pkAasdc, "playcol", 2, TO(65500)},
    {3, pkAasrec, "playrec", 2, TO(30000)},
    {4, pkAasrec, "makepers", 3, BR()},
    {64, pkBcg, "bdt", 64, TO(65500)},
    {65, pkBcg, "brt", 65, TO(65500)},
    {66, pkBcg, "bbt", 66, TO(65500)},
    {67, pkBcg, "bct", 67, TO(65500)},
    {68, pkBcg, "bsit", 68, TO(65500)},
    {69, pkBcg, "bwt", 69, TO(65500)},
    {70, pkBcg, "bpt", 70, TO(65500)},
    {71, pkBcg, "bcw", 71, TO(65500)},
    {72, pkBcg, "bcr", 72, TO(65500)},
    {97, pkConftn, "enter", 97, BR()},
    {98, pkConftn, "exit", 98, BR()},
    {99, pkConftn, "lock", 99, BR()},
    {100, pkConftn, "unlock", 100, BR()},
    {101, pkConftn, "timelim", 101, BR()},
    {1, pkNnttrk, "ts", 102, BR()},
};

// item, package, name, binary id, value type
static constexpr mcTdictItem kProperties[] = {
    {1, pkRoot, "maxNumberOfContexts", 1, INT},
    {2, pkRoot, "maxTerminationsPerContext", 2, INT},
    {3, pkRoot, "normalMGExecutionTime", 3, INT},
    {4, pkRoot, "normalMGCExecutionTime", 4, INT},
    {5, pkRoot, "MGProvisionalResponseTimerValue", 5, INT},
    {6, pkRoot, "MGCProvisionalResponseTimerValue", 6, INT},
    {7, pkTdmc, "ec", 8, STR},
    {8, pkTdmc, "gain", 10, INT},
    {9, pkNt, "jit", 7, INT},
    {10, pkR2, "clrbtim", 1, INT},
    {11, pkR2, "calllen", 2, INT},
    {12, pkR2, "caltout", 3, INT},
    {13, pkR2, "slsf", 4, INT},
    {14, pkR2, "trdir", 5, INT},
    {15, pkBcas, "sztim", 1, INT},
    {16, pkBcas, "sdto", 2, INT},
    {17, pkBcas, "anstim", 3, INT},
    {18, pkBcas, "clrtim", 4, INT},
    {19, pkAasrec, "maxtrl", 3, INT},
    {1, pkCtxr, "type", 1, STR},
    {2, pkCtxr, "size", 2, INT},
    {3, pkCtxr, "res", 3, STR},
};

// owner package, owner item, number, value type, name, binary id
const mcTdictParm mcDictEventParms[] = {
    {pkG, 1, 1, STR, "Generalcause", 1},  // g/cause
    {pkG, 1, 2, STR, "Failurecause", 2},
    {pkG, 2, 3, STR, "SigId", 1},  // g/sc
    {pkG, 2, 4, STR, "Meth", 2},
    {pkG, 2, 5, INT, "SLID", 3},
    {pkTonedet, 1, 6, STR, "tl", 1},  // tonedet/std
    {pkTonedet, 1, 7, INT, "tid", 3},
    {pkTonedet, 2, 6, STR, "tl", 1},  // tonedet/etd
    {pkTonedet, 2, 7, INT, "tid", 3},
    {pkTonedet, 2, 8, INT, "dur", 2},
    {pkTonedet, 3, 6, STR, "tl", 1},  // tonedet/ltd
    {pkTonedet, 3, 7, INT, "tid", 3},
    {pkTonedet, 3, 8, INT, "dur", 2},
    {pkDd, 4, 9, STR, "ds", 1},  // dd/ce
    {pkDd, 4, 10, STR, "Meth", 3},
    {pkAl, 4, 11, STR, "strict", 1},  // al/on
    {pkAl, 4, 12, STR, "init", 2},
    {pkAl, 5, 11, STR, "strict", 1},  // al/of
    {pkAl, 5, 12, STR, "init", 2},
    {pkAl, 6, 13, INT, "mindur", 4},  // al/fl
    {pkAl, 6, 14, INT, "maxdur", 5},
    {pkFxo, 1, 33, OCT, "cid", 1},  // fxo/ri
    {pkCt, 5, 15, STR, "res", 8},  // ct/cmp
    {pkNt, 5, 16, STR, "cs", 1},  // nt/netfail
    {pkNt, 6, 17, INT, "th", 1},  // nt/qualert
    {pkRtp, 1, 18, INT, "rtppltype", 1},  // rtp/pltrans
    {pkAtm, 1, 20, STR, "type", 0},  // atm/VCChange
    {pkAtm, 2, 21, INT, "pfelmt", 0},  // atm/pftrans
    {pkR2, 2, 22, STR, "di", 1},  // r2/r2addr
    {pkR2, 2, 23, STR, "dimeth", 2},
    {pkR2, 2, 24, STR, "si", 3},
    {pkR2, 2, 25, STR, "sc", 4},
    {pkR2, 2, 26, INT, "es", 5},
    {pkR2, 2, 27, STR, "cc", 6},
    {pkR2, 2, 28, STR, "disc", 7},
    {pkR2, 2, 29, INT, "nac", 8},
    {pkR2, 3, 30, STR, "lsts", 1},  // r2/sls
    {pkR2, 4, 31, STR, "ec", 1},  // r2/r2f
    {pkBcas, 6, 32, STR, "ec", 1},  // bcas/casf
    {pkAasb, 2, 36, INT, "ap", 1},  // aasb/audcomp
    {pkAasb, 2, 35, INT, "na", 2},
    {pkAasb, 2, 37, STR, "dc", 3},
    {pkAasb, 2, 38, STR, "rid", 4},
    {pkAasb, 2, 39, STR, "rl", 5},
    {pkAasb, 1, 34, INT, "rc", 1},  // aasb/audfail
    {pkAasb, 1, 35, INT, "na", 2},
    {pkAasb, 1, 36, INT, "ap", 3},
    {pkAasdc, 3, 37, STR, "dc", 1},  // aasdc/pcolsucc
    {pkAasdc, 3, 35, INT, "na", 2},
    {pkAasdc, 3, 36, INT, "ap", 3},
    {pkAasrec, 4, 36, INT, "rc", 1},  // aasrec/precsucc
    {pkAasrec, 4, 35, INT, "na", 2},
    {pkAasrec, 4, 40, INT, "res", 3},
    {pkAasrec, 4, 38, STR, "ri", 4},
    {pkAasrec, 4, 39, INT, "rdur", 4},
    {pkNnttrk, 1, 41, STR, "loss", 1},  // nnttrk/tc
    {pkNnttrk, 1, 42, STR, "noise", 2},
    {pkNnttrk, 1, 43, STR, "fnloss", 3},
    {pkNnttrk, 1, 44, STR, "nfloss", 4},
    {pkNnttrk, 1, 45, STR, "fnnoise", 5},
    {pkNnttrk, 1, 46, STR, "nfnoise", 6},
    {pkNnttrk, 1, 47, STR, "reason", 7},
};

// owner package, owner item, number, value type, name, binary id
const mcTdictParm mcDictSignalParms[] = {
    {pkTonegen, 1, 1, INT, "tl", 1},  // tonegen/pt
    {pkTonegen, 1, 2, INT, "ind", 2},
    {pkAl, 1, 6, INT, "cad", 6},  // al/ri
    {pkAl, 1, 7, INT, "freq", 7},
    {pkAn, 1, 8, INT, "an", 1},  // an/apf
    {pkAn, 1, 9, INT, "noc", 2},
    {pkAn, 1, 16, INT, "av", 3},
    {pkAn, 1, 17, INT, "di", 4},
    {pkAn, 2, 8, INT, "an", 1},  // an/apv
    {pkAn, 2, 9, INT, "noc", 2},
    {pkAn, 2, 16, INT, "av", 3},
    {pkAn, 2, 17, INT, "di", 4},
    {pkAlert, 1, 18, INT, "pattern", 1},  // alert/ri
    {pkAlert, 3, 18, INT, "pattern", 1},  // alert/cw
    {pkAndisp, 1, 18, INT, "pattern", 2},  // andisp/dwa
    {pkAndisp, 1, 19, OCT, "ddb", 1},
    {pkAndisp, 2, 20, OCT, "db", 1},  // andisp/data
    {pkAndisp, 2, 21, INT, "tas", 3},
    {pkXcg, 74, 37, STR, "btd", 1},  // xcg/cmft
    {pkXcg, 75, 37, STR, "btd", 1},  // xcg/roh
    {pkXcg, 76, 37, STR, "btd", 1},  // xcg/nack
    {pkXcg, 77, 37, STR, "btd", 1},  // xcg/vac
    {pkXcg, 78, 37, STR, "btd", 1},  // xcg signal 78, the special information tone
    {pkSrvtn, 37, 37, STR, "btd", 1},  // srvtn/rdt
    {pkSrvtn, 80, 37, STR, "btd", 1},  // srvtn/conf
    {pkSrvtn, 81, 37, STR, "btd", 1},  // srvtn/ht
    {pkSrvtn, 82, 37, STR, "btd", 1},  // srvtn/mwt
    {pkXsrvtn, 83, 37, STR, "btd", 1},  // xsrvtn/xferdt
    {pkXsrvtn, 84, 37, STR, "btd", 1},  // xsrvtn/cft
    {pkXsrvtn, 85, 37, STR, "btd", 1},  // xsrvtn/ccst
    {pkXsrvtn, 86, 37, STR, "btd", 1},  // xsrvtn/srdt
    {pkBcg, 64, 37, STR, "btd", 1},  // bcg/bdt
    {pkBcg, 65, 37, STR, "btd", 1},  // bcg/brt
    {pkBcg, 66, 37, STR, "btd", 1},  // bcg/bbt
    {pkBcg, 67, 37, STR, "btd", 1},  // bcg/bct
    {pkBcg, 68, 37, STR, "btd", 1},  // bcg/bsit
    {pkBcg, 69, 37, STR, "btd", 1},  // bcg/bwt
    {pkBcg, 70, 37, STR, "btd", 1},  // bcg/bpt
    {pkBcg, 71, 37, STR, "btd", 1},  // bcg/bcw
    {pkBcg, 72, 37, STR, "btd", 1},  // bcg/bcr
    {pkBcas, 5, 22, STR, "ds", 1},  // bcas/addr
    {pkR2, 8, 23, STR, "di", 1},  // r2/r2addr
    {pkR2, 8, 24, STR, "si", 2},
    {pkR2, 8, 25, STR, "sc", 3},
    {pkR2, 8, 33, STR, "es", 4},
    {pkR2, 8, 32, STR, "cc", 5},
    {pkR2, 8, 34, STR, "disc", 6},
    {pkR2, 8, 35, STR, "nac", 7},
    {pkR2, 10, 36, STR, "lsts", 1},  // r2/sls
    {pkAasb, 1, 38, LST, "an", 1},  // aasb/play
    {pkAasb, 1, 39, INT, "it", 2},
    {pkAasb, 1, 40, INT, "iv", 3},
    {pkAasb, 1, 41, INT, "sp", 4},
    {pkAasb, 1, 48, INT, "vl", 5},
    {pkAasb, 1, 49, STR, "ni", 6},
    {pkAasdc, 2, 50, LST, "ip", 1},  // aasdc/playcol
    {pkAasdc, 2, 51, LST, "rp", 2},
    {pkAasdc, 2, 52, LST, "nd", 3},
    {pkAasdc, 2, 53, LST, "sa", 4},
    {pkAasdc, 2, 54, LST, "fa", 5},
    {pkAasdc, 2, 55, STR, "ni", 6},
    {pkAasdc, 2, 56, STR, "kdg", 7},
    {pkAasdc, 2, 57, STR, "cb", 8},
    {pkAasdc, 2, 64, INT, "mxatt", 9},
    {pkAasdc, 2, 65, STR, "dm", 10},
    {pkAasdc, 2, 66, INT, "sp", 11},
    {pkAasdc, 2, 67, INT, "vl", 12},
    {pkAasdc, 2, 68, INT, "off", 13},
    {pkAasdc, 2, 69, STR, "rsk", 14},
    {pkAasdc, 2, 70, STR, "rik", 15},
    {pkAasdc, 2, 71, STR, "rtk", 16},
    {pkAasrec, 3, 72, LST, "ip", 1},  // aasrec/playrec
    {pkAasrec, 3, 73, LST, "ns", 2},
    {pkAasrec, 3, 80, LST, "sa", 3},
    {pkAasrec, 3, 81, LST, "fa", 4},
    {pkAasrec, 3, 82, INT, "mxatt", 5},
    {pkAasrec, 3, 83, INT, "prt", 6},
    {pkAasrec, 3, 84, INT, "pst", 7},
    {pkAasrec, 3, 85, INT, "rlt", 8},
    {pkAasrec, 3, 86, LST, "rid", 9},
    {pkAasrec, 3, 87, INT, "sp", 10},
    {pkAasrec, 3, 88, INT, "vl", 11},
    {pkAasrec, 3, 89, INT, "off", 12},
    {pkAasrec, 3, 96, STR, "rsk", 13},
    {pkAasrec, 3, 97, STR, "rik", 14},
    {pkAasrec, 3, 98, STR, "rtk", 15},
    {pkAasb, 3, 99, LST, "rp", 16},  // aasb/playcol
    {pkAasb, 3, 100, STR, "ni", 17},
    {pkAasb, 3, 101, STR, "cb", 18},
    {pkAasrec, 4, 102, STR, "rid", 1},  // aasrec/makepers
    {pkConftn, 97, 37, STR, "btd", 1},  // conftn/enter
    {pkConftn, 98, 37, STR, "btd", 2},  // conftn/exit
    {pkConftn, 99, 37, STR, "btd", 3},  // conftn/lock
    {pkConftn, 100, 37, STR, "btd", 4},  // conftn/unlock
    {pkConftn, 101, 37, STR, "btd", 5},  // conftn/timelim
    {pkNnttrk, 1, 103, STR, "name", 1},  // nnttrk/ts
    {pkNnttrk, 1, 104, STR, "dir", 2},
};

// The count comes from the array's initialiser, so an added row is counted without an edit here;
// the line must follow the array for that reason. There are 34 rows, the same number as
// pkHighestIndex, but a package index is not a row number: rows stand in search order, and row 0
// is root, whose index is 13. Code that wants a package by index has to compare the index column.
// The rows are const and hold the names from before the start-up edits, so package 11 is "tdmc"
// here although mcDictApplyRenames names it "ds0".
const size_t mcDictPackageCount = std::size(mcDictPackages);
// The subscript is the item kind, so the order must match mcItemEvent = 0 to mcItemProperty = 3.
// mcItemAnyKind is 5 and lies outside the array; it has to be turned into a walk over the four
// tables, never used as a subscript. Item numbers are only meaningful together with a kind: in
// bcas, number 5 is the event "cb" but the signal "addr". The order also settles names found in
// two tables: for kind 5, "sls" in r2 gives event 3, and signal 10 is reached only by asking for
// signals.
const mcTdictItem* const mcDictItems[4] = {kEvents, kStatistics, kSignals, kProperties};
// Runs in the same order as mcDictItems, so one kind selects both a table and its length; swapping
// entries in just one of the arrays would make a scan stop early or run past the end. For kind 1
// the pair is kStatistics and 13, for kind 3 kProperties and 22. The lengths are taken from the
// named arrays because mcDictItems holds bare pointers, which no longer carry a size, and the four
// tables are static to this file, so the sizes can be taken nowhere else.
const size_t mcDictItemCounts[4] = {std::size(kEvents), std::size(kStatistics),
                                    std::size(kSignals), std::size(kProperties)};
// Bounds a scan in which owner package and owner item are part of the key, because a parameter
// number is not unique by itself. Number 6, "tl", appears once for each of the three tonedet
// events, and number 36 has binary identifier 1 under aasb/audcomp but 3 under aasb/audfail. The
// owner column holds the library's item number and not its binary identifier: the rows of
// aasdc/pcolsucc carry owner 3, the event's number, although its binary identifier is 2. A new row
// must follow the same convention or it will not be found.
const size_t mcDictEventParmCount = std::size(mcDictEventParms);
// Signal parameters need their own table and count because events and signals of one package can
// share an item number. Item 1 of nnttrk is the event "tc" and also the signal "ts": binary key 1
// gives "loss", number 41, for kind 0 and "name", number 103, for kind 2. Kind 5 tries events
// first and so gives 41. The signals of aasb, aasdc and aasrec are numbered 1, 2, 3 and 4 without
// overlap, which keeps owner items distinct once mcDictMergeAasPackages has put them all under
// aasb; a new signal there needs an unused number.
const size_t mcDictSignalParmCount = std::size(mcDictSignalParms);
