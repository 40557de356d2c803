// Tests of the Cyrillic transliteration: each letter by the letters around it.
#include "text/translit_cyrillic.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Latin(const char* text) {
  std::string out;
  TransliterateCyrillic(text, &out);
  return out;
}

TEST(TranslitCyrillicTest, LettersAreWrittenByTheirNeighbours) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\xD9\xF3\xEA\xE8\xED \xDE\xF0\xE8\xE9", "Shukin Yury"},  // Щукин Юрий
      {"\xC0\xEB\xE5\xEA\xF1\xE5\xE9", "Alexey"},             // Алексей: к before с is x
      {"\xEA\xF1", "x"},                                      // кс
      {"\xD9\xD3\xCA\xC8\xCD", "SHUKIN"},                     // a capital pair before a capital
      {"\xC6\xE5\xED\xFF", "Zhenia"},                         // Женя: я after a consonant
      {"\xDF\xF8\xE0 \xFF\xEC\xE0", "Yasha yama"},            // Яша яма
      {"\xE5\xEB\xEA\xE0", "yelka"},                          // елка: е at the start
      {"\xC5\xE4\xE0 \xC5\xC4\xC0", "Yeda YEDA"},             // Еда ЕДА
      {"\xCB\xDE\xC4\xC8 \xC4\xDF\xC4\xDF", "LIUDI DYADYA"},  // ЛЮДИ ДЯДЯ
      {"\xEC\xEE\xE5 \xEF\xEE\xFE", "moye poyu"},             // мое пою: е, ю after a vowel
      {"\xEB\xFE\xE4", "liud"},                               // люд: ю after a consonant
      {"\xE1\xFB\xEB \xEA\xF0\xE0\xF1\xED\xFB\xE9", "bil krasny"},   // ы before a final й
      {"\xE3\xE5\xF0\xEE\xE9 \xEC\xE0\xE9\xEA\xE0", "geroy mayka"},  // й elsewhere
      {"\xD1\xFA\xE5\xE7\xE4", "Syezd"},  // съезд: ъ nothing, е after ъ
      {"\xF5\xEE\xF0 \xF6\xE5\xEF\xFC \xF7\xE0\xF1", "khor tsep chas"},  // хор цепь час
      {"\xDD\xF2\xEE \xFD\xF2\xEE", "Eto eto"},                          // Э э
      {"\xB1\xEB\xEA\xE0 \xEC\xB1\xE4", "yolka miod"},                   // 0xB1 stands for yo
      {"\xA8\xE6 12-\xBB", "\xA8zh 12-\xBB"},  // Ё and other bytes pass through
      {"\xCE\xC1\xDA\xC5\xCC", "OBYEM"},       // ОБЪЕМ: Е after Ъ (an upper vowel)
      {"\xE2\xE8\xFC\xE8", "viyi"},            // и after ь
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Latin(c.in), c.out) << c.in;
  }
}

}  // namespace
