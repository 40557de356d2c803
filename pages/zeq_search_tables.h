// The tables of the keyword searches: the search types with their keys, the field bit and key
// language of each field search, the search types of each search zone, the company fields with
// their short keys, and the default captions (language 18) of search modes and company fields.
#ifndef BRZ_PAGES_ZEQ_SEARCH_TABLES_H_
#define BRZ_PAGES_ZEQ_SEARCH_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lexicon/built_in_texts.h"

// Search types of the searches that are no field search.
inline constexpr int32_t kSearchFull = 1;
inline constexpr int32_t kSearchProducts = 3;
inline constexpr int32_t kSearchGeography = 4;
// Field numbers of the guides' keywords in the first keyword table.
inline constexpr uint32_t kGeographyKeywordField = 0xf0000012;
inline constexpr uint32_t kProductKeywordField = 0xf0000013;
// The language of the captions given here.
inline constexpr uint8_t kSearchCaptionLanguage = 18;

// The 33 search types in table order (-1 "--" first) and the 35 company fields (0 .. 34).
const std::vector<int32_t>& zeq_search_type_codes();
const std::vector<int32_t>& zeq_field_codes();

// The code of a search-type key, -1 for a key not in the table (also null); the key of a code,
// null for a code not in the table.
int32_t zeq_search_type_code(const char* key);
const char* zeq_search_type_key(int32_t code);
// The search types of a search zone (1 to 4); empty for any other zone.
const std::vector<int32_t>& zeq_zone_search_types(int32_t zone);

// The field bit of a field search type; 0 for a type that has none (it finds nothing).
uint32_t zeq_field_search_bit(int32_t type);
// True when the field search of the type keys its words in language 0 (post codes, telephones,
// telexes, e-mail and web addresses).
bool zeq_field_search_language0(int32_t type);

// The short key of a company field, null for a code not in the table; the code of a key, -1.
const char* zeq_field_key(int32_t code);
int32_t zeq_field_code(const char* key);

// The default caption of a search mode in language 18 (Windows-1251 bytes): the long form
// ("по ...") or the short one (the long one for modes that have no short form); "-----------"
// for -1, "Error!" for any other mode.
const char* zeq_default_search_mode_caption(int32_t mode, bool long_form);
// The default caption of a company field (0 .. 37) in language 18 (Windows-1251 bytes);
// "Error!" for any other.
const char* zeq_default_field_caption(int32_t field);
// The built-in texts behind the captions (for the checks of their code page).
const std::vector<BuiltInText>& zeq_caption_texts();

#endif  // BRZ_PAGES_ZEQ_SEARCH_TABLES_H_
