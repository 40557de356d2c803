// The alphabetic key of a place name, by which the geography guide's name indexes are sorted and
// searched: 64 bytes made by BuildAlpaKey from the name, transliterated to Latin unless it is to be
// kept, and for Russian lower-cased with the settlement-type words taken out.
#ifndef BRZ_MODEL_GEO_NAME_KEY_H_
#define BRZ_MODEL_GEO_NAME_KEY_H_

#include <cstdint>

// Bytes of a key (63 characters and the NUL, zero-padded).
inline constexpr int32_t kGeoKeySize = 64;
// Characters of a name that take part in its key; the rest is left out.
inline constexpr int32_t kGeoKeyNameMax = 255;

// The 22 settlement-type words removed from Russian names, in removal order (Windows-1251).
inline constexpr int32_t kGeoSettlementWordCount = 22;
const char* const* geo_settlement_words();

// Builds the key of a name in a language into key (kGeoKeySize bytes). With keep set, or for
// language 2, the name is taken as it is; otherwise it is transliterated to Latin and taken as
// language 2. A Russian (18) name is then lower-cased and every occurrence of each settlement word
// removed, and BuildAlpaKey makes the key for the language. A null name counts as empty.
void geo_name_key(char* key, const char* name, uint8_t language, bool keep);

#endif  // BRZ_MODEL_GEO_NAME_KEY_H_
