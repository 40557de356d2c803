// The alphabetic key of a place name.
#include "model/geo_name_key.h"

#include <cstring>

#include "text/alpha_key.h"
#include "text/case_conversion.h"
#include "text/lang_table.h"
#include "text/str_replace.h"
#include "text/translit.h"

namespace {

// Windows-1251 bytes, the readable word beside each.
const char* const kSettlementWords[kGeoSettlementWordCount] = {
    "\xef\xe3\xf2\x2e",                  // пгт.
    "\xe3\x2e",                          // г.
    "\xef\xee\xf1\x2e",                  // пос.
    "\xf1\x2e",                          // с.
    "\xe4\xe5\xf0\x2e",                  // дер.
    "\xe0\xf3\xeb",                      // аул
    "\xea\xe8\xf8\x2e",                  // киш.
    "\xf1\xf2\xe0\xed\xf6\x2e",          // станц.
    "\xf1\xf2\x2d\xf6\xe0",              // ст-ца
    "\xf1\xeb\xee\xe1\x2e",              // слоб.
    "\xf5\xf3\xf2\x2e",                  // хут.
    "\xef\x2f\xee",                      // п/о
    "\xf1\x2d\xe7",                      // с-з
    "\xea\x2d\xe7",                      // к-з
    "\xf0\x2d\xe4",                      // р-д
    "\xee\x2d\xe2",                      // о-в
    "\xf1\xe0\xed\x2e",                  // сан.
    "\xec\xfb\xf1",                      // мыс
    "\xe0\xfd\xf0\xee\xef\xee\xf0\xf2",  // аэропорт
    "\xef\xf0\xe8\xf1\xf2\xe0\xed\xfc",  // пристань
    "\xef\xeb\xe0\xf2\xf4\x2e",          // платф.
    "\xec\xe5\xf1\xf2\xe5\xf7\xea\xee",  // местечко
};

}  // namespace

const char* const* geo_settlement_words() { return kSettlementWords; }

void geo_name_key(char* key, const char* name, uint8_t language, bool keep) {
  char cut[kGeoKeyNameMax + 1] = {};
  if (name != nullptr) std::strncpy(cut, name, kGeoKeyNameMax);
  // A transliteration is at most twice as long as its source.
  char text[2 * kGeoKeyNameMax + 1] = {};
  if (keep || language == kLangEnglish) {
    std::memcpy(text, cut, sizeof cut);
  } else {
    Transliterate(text, static_cast<int32_t>(sizeof text), cut, language, 0);
    language = kLangEnglish;
  }
  if (language == kLangRussian) {
    StrToLower(text, language);
    for (const char* word : kSettlementWords) StrReplaceAll(text, sizeof text, word, "");
  }
  BuildAlpaKey(key, kGeoKeySize, text, language, nullptr, nullptr, 0);
}
