// Tests of the place-name key: settlement words, transliteration and the keep flag.
#include "model/geo_name_key.h"

#include <gtest/gtest.h>

#include <string>

#include "model/tests/guide_test_support.h"
#include "text/alpha_key.h"
#include "text/lang_table.h"

namespace {

using guide_test::cp;

std::string key(const std::string& name, uint8_t language, bool keep) {
  char k[kGeoKeySize];
  geo_name_key(k, name.c_str(), language, keep);
  return std::string(k, kGeoKeySize);
}

std::string ru(const std::string& utf8) { return cp(utf8, kLangRussian); }

TEST(GeoNameKey, SettlementWordsAreTheReadableWordsInWindows1251) {
  const char* readable[kGeoSettlementWordCount] = {
      "пгт.", "г.", "пос.", "с.", "дер.", "аул", "киш.", "станц.", "ст-ца", "слоб.", "хут.",
      "п/о", "с-з", "к-з", "р-д", "о-в", "сан.", "мыс", "аэропорт", "пристань", "платф.",
      "местечко"};
  for (int i = 0; i < kGeoSettlementWordCount; ++i)
    EXPECT_EQ(geo_settlement_words()[i], ru(readable[i])) << readable[i];
}

TEST(GeoNameKey, RussianSettlementWordsDoNotChangeTheKey) {
  const std::string bare = key(ru("Москва"), kLangRussian, true);
  for (const char* named : {"г. Москва", "Г. Москва", "Москва г.", "пгт.Москва", "  г.  Москва"})
    EXPECT_EQ(key(ru(named), kLangRussian, true), bare) << named;
  EXPECT_NE(key(ru("Тверь"), kLangRussian, true), bare);
  // The key is the alphabet key of the lowered bare name.
  char expected[kGeoKeySize];
  BuildAlpaKey(expected, kGeoKeySize, ru("москва").c_str(), kLangRussian, nullptr, nullptr, 0);
  EXPECT_EQ(bare, std::string(expected, kGeoKeySize));
}

TEST(GeoNameKey, WithoutKeepANonLatinNameIsKeyedByItsTransliteration) {
  const std::string from_russian = key(ru("Москва"), kLangRussian, false);
  EXPECT_EQ(from_russian, key("Moskva", kLangEnglish, false));
  // Latin names are never transliterated; keep makes no difference for them.
  EXPECT_EQ(key("Moskva", kLangEnglish, true), key("Moskva", kLangEnglish, false));
  // Settlement words are removed only from names keyed as Russian.
  EXPECT_NE(key(ru("г. Москва"), kLangRussian, false), from_russian);
}

TEST(GeoNameKey, NullAndOverlongNames) {
  EXPECT_EQ(key(std::string(), kLangEnglish, false), std::string(kGeoKeySize, '\0'));
  char k[kGeoKeySize];
  geo_name_key(k, nullptr, kLangRussian, true);
  EXPECT_EQ(std::string(k, kGeoKeySize), std::string(kGeoKeySize, '\0'));
  const std::string longer(5000, 'a');
  EXPECT_EQ(key(longer, kLangEnglish, false), key(std::string(300, 'a'), kLangEnglish, false));
}

}  // namespace
