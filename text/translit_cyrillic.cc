// The Cyrillic transliteration of Windows-1251 texts into plain Latin letters.
//
// Each byte is read with the byte before it (prev, none at the start of the text) and the two after
// it (next, next2). A "capital pair" is a two-letter output for a capital whose second letter is
// upper case unless the next byte is a lower-case letter (Щука -> Shuka, ЩУКА -> SHUKA). Byte 0xB1
// stands for the small letter yo.
#include "text/translit_cyrillic.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint8_t kYo = 0xB1;
constexpr uint8_t kCapitalA = 0xC0;  // А; the capitals run to Я 0xDF
constexpr uint8_t kSmallA = 0xE0;    // а; the small letters run to я 0xFF

// Vowels (and the signs) after which е, ю, я start with y: АЕ_ИОУЫЪЬЭЮЯ and ае ё иоуыъьэюя.
const uint8_t kUpperVowels[] = {0xC0, 0xC5, 0x5F, 0xC8, 0xCE, 0xD3, 0xDB,
                                0xDA, 0xDC, 0xDD, 0xDE, 0xDF, 0};
const uint8_t kLowerVowels[] = {0xE0, 0xE5, kYo,  0xE8, 0xEE, 0xF3, 0xFB,
                                0xFA, 0xFC, 0xFD, 0xFE, 0xFF, 0};

// The plain outputs of the 32 capitals and 32 small letters, in alphabet order; null for a letter
// whose output depends on its neighbours. A two-letter capital output is a capital pair.
const char* const kCapitals[32] = {"A",     "B",     "V", "G",     "D", nullptr, "ZH",    "Z",
                                   nullptr, nullptr, "K", "L",     "M", "N",     "O",     "P",
                                   "R",     "S",     "T", "U",     "F", "KH",    "TS",    "CH",
                                   "SH",    "SH",    "",  nullptr, "",  "E",     nullptr, nullptr};
const char* const kSmalls[32] = {
    "a",  "b",  "v",  "g",  "d", nullptr, "zh",    "z", nullptr, nullptr, nullptr,
    "l",  "m",  "n",  "o",  "p", "r",     nullptr, "t", "u",     "f",     "kh",
    "ts", "ch", "sh", "sh", "",  nullptr, "",      "e", nullptr, nullptr};

// Capitals and small letters by their place in the alphabet.
constexpr uint8_t Capital(int place) {
  return static_cast<uint8_t>(kCapitalA + place);
}
constexpr uint8_t Small(int place) {
  return static_cast<uint8_t>(kSmallA + place);
}
constexpr int kE = 5, kI = 8, kShortI = 9, kK = 10, kS = 17, kYery = 27, kSoft = 28, kYu = 30,
              kYa = 31;

bool InSet(const uint8_t* set, uint8_t b) {
  for (; *set != 0; ++set) {
    if (*set == b) return true;
  }
  return false;
}

}  // namespace

void TransliterateCyrillic(const char* text, std::string* out) {
  const uint8_t* t = reinterpret_cast<const uint8_t*>(text);
  for (size_t i = 0; t[i] != 0; ++i) {
    const uint8_t c = t[i];
    const bool start = i == 0;
    const uint8_t prev = start ? 0 : t[i - 1];
    const uint8_t next = t[i + 1];
    const uint8_t next2 = next != 0 ? t[i + 2] : 0;
    const bool after_upper_vowel = !start && InSet(kUpperVowels, prev);
    const bool after_lower_vowel = !start && InSet(kLowerVowels, prev);
    // y-forms of small е, ё, ю, я: at the start, after a non-letter or after a vowel.
    const bool small_y = start || prev < kCapitalA || after_upper_vowel || after_lower_vowel;
    const bool next_short_i = next == Capital(kShortI) || next == Small(kShortI);
    // A word-final й after и or ы is not written.
    const bool final_short_i = !start && next <= 0x40 &&
                               (prev == Capital(kYery) || prev == Small(kYery) ||
                                prev == Capital(kI) || prev == Small(kI));
    // A capital pair: the second letter in the case of the next byte.
    auto pair = [&](char first, char second) {
      out->push_back(first);
      out->push_back(next < kSmallA ? second : static_cast<char>(second - 'A' + 'a'));
    };
    if (c < kYo || (c > kYo && c < kCapitalA)) {
      out->push_back(static_cast<char>(c));
    } else if (c == kYo) {
      if (small_y) {
        out->append("yo");
      } else {
        out->append("io");
      }
    } else if (c < kSmallA) {
      const int place = c - kCapitalA;
      if (kCapitals[place] != nullptr) {
        const char* latin = kCapitals[place];
        if (std::strlen(latin) == 2) {
          pair(latin[0], latin[1]);
        } else {
          out->append(latin);
        }
        continue;
      }
      switch (place) {
        case kE:
          if (start || prev < 0x41) {
            pair('Y', 'E');
          } else if (after_upper_vowel) {
            out->append("YE");
          } else if (after_lower_vowel) {
            out->append("Ye");
          } else {
            out->append("E");
          }
          break;
        case kI:
          if (next_short_i) {
            out->append(next2 < 0x41 ? "Y" : "I");
          } else {
            out->append(!start && prev == Capital(kSoft) ? "YI" : "I");
          }
          break;
        case kYery:
          out->append(next_short_i && next2 < 0x41 ? "Y" : "I");
          break;
        case kShortI:
          if (!final_short_i) out->push_back('Y');
          break;
        case kYu:
          if (start || prev < 0x41) {
            pair('Y', 'U');
          } else if (after_upper_vowel) {
            out->append("YU");
          } else if (after_lower_vowel) {
            out->append("Yu");
          } else {
            pair('I', 'U');
          }
          break;
        case kYa:
          if (start || prev < kCapitalA) {
            pair('Y', 'A');
          } else if (after_upper_vowel) {
            out->append("YA");
          } else if (after_lower_vowel) {
            out->append("Ya");
          } else {
            pair('Y', 'A');
          }
          break;
      }
    } else {
      const int place = c - kSmallA;
      if (kSmalls[place] != nullptr) {
        out->append(kSmalls[place]);
        continue;
      }
      switch (place) {
        case kE:
          out->append(small_y ? "ye" : "e");
          break;
        case kI:
          if (next_short_i) {
            out->append(next2 < kCapitalA ? "y" : "i");
          } else {
            out->append(!start && prev == Small(kSoft) ? "yi" : "i");
          }
          break;
        case kYery:
          out->append(next_short_i && next2 < 0x41 ? "y" : "i");
          break;
        case kShortI:
          if (!final_short_i) out->push_back('y');
          break;
        case kK:
          out->push_back(next == Small(kS) ? 'x' : 'k');
          break;
        case kS:
          if (start || prev != Small(kK)) out->push_back('s');
          break;
        case kYu:
          out->append(small_y ? "yu" : "iu");
          break;
        case kYa:
          out->append(small_y ? "ya" : "ia");
          break;
      }
    }
  }
}
