// The built-in languages of the code-page converter: for each of the 17 languages its letters
// (lower and upper case, in order), the code-page kinds it is built in and the attributes of its
// letters. Kinds: 0 DOS, 1 Windows, 2 Unix, 3 ISO 8859, 4 UTF-16, 5 UTF-8.
#include <cctype>

#include "text/code_page_converter.h"
#include "text/code_page_tables.h"
#include "text/lang_table.h"

namespace {

// The code points of a UTF-8 text (the letter lists below are written readably as UTF-8).
std::vector<uint32_t> CodePoints(const char* text) {
  std::vector<uint32_t> points;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  while (*p != 0) {
    uint32_t cp = *p;
    int extra = 0;
    if (*p >= 0xF0) {
      cp = *p & 0x07;
      extra = 3;
    } else if (*p >= 0xE0) {
      cp = *p & 0x0F;
      extra = 2;
    } else if (*p >= 0xC0) {
      cp = *p & 0x1F;
      extra = 1;
    }
    ++p;
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) cp = cp << 6 | (*p & 0x3F);
    points.push_back(cp);
  }
  return points;
}

// The two-byte UTF-8 form of a code point held in 16 bits (a one-byte form as 0 then the byte); 0
// when the code point needs more than two bytes.
uint16_t Utf8Form(uint32_t cp) {
  if (cp < 0x80) return static_cast<uint16_t>(cp);
  if (cp < 0x800) return static_cast<uint16_t>((0xC0 | cp >> 6) << 8 | (0x80 | (cp & 0x3F)));
  return 0;
}

int32_t IndexOf(const std::vector<uint32_t>& letters, uint32_t cp) {
  for (size_t i = 0; i < letters.size(); ++i) {
    if (letters[i] == cp) return static_cast<int32_t>(i);
  }
  return -1;
}

const char kCyrillicLower[] = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
const char kCyrillicUpper[] = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
const char kCyrillicLatin[] = "abvgdeegziiklmnoprstufhccss'y'euy";

const char kWesternLower[] = "aàáâäbcçdeèéêëfghjiìíîïklmnñoóòôöpqrsßtuùúûüvwxyz";
const char kWesternUpper[] = "AÀÁÂÄBCÇDEÈÉÊËFGHJIÌÍÎÏKLMNÑOÓÒÔÖPQRSßTUÙÚÛÜVWXYZ";

const char kRomanianLower[] = "aăâbcdefghiîjklmnopqrsştţuvwxyz";
const char kRomanianUpper[] = "AĂÂBCDEFGHIÎJKLMNOPQRSŞTŢUVWXYZ";

const char kAsciiLower[] = "abcdefghijklmnopqrstuvwxyz";
const char kAsciiUpper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

void LangManager::register_kind(int32_t kind, const SingleBytePage* page,
                                const std::vector<uint32_t>& lower,
                                const std::vector<uint32_t>& upper) {
  const int32_t width = GetCodePageKind(kind).width;
  for (size_t i = 0; i < lower.size() && i < upper.size(); ++i) {
    uint16_t lo = 0;
    uint16_t up = 0;
    if (width == 1 && page != nullptr) {
      lo = PageByte(*page, lower[i]);
      up = PageByte(*page, upper[i]);
    } else if (width == 2) {
      lo = static_cast<uint16_t>(lower[i]);
      up = static_cast<uint16_t>(upper[i]);
    } else if (width == 3) {
      lo = Utf8Form(lower[i]);
      up = Utf8Form(upper[i]);
    }
    if (lo == 0 && up == 0) continue;
    register_letter(static_cast<int32_t>(i), kind, lo != 0 ? lo : '?', up != 0 ? up : '?');
  }
}

void LangManager::register_bytes(int32_t kind, const uint8_t* lower, const uint8_t* upper,
                                 int32_t count) {
  for (int32_t i = 0; i < count; ++i) register_letter(i, kind, lower[i], upper[i]);
}

void LangManager::set_translits(const char* latin) {
  for (int32_t i = 0; latin[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(latin[i]);
    set_attributes(i, kUnchanged, kUnchanged, c, std::toupper(c));
  }
}

void LangManager::set_variants(const std::vector<uint32_t>& lower, const char* variants,
                               const char* base, int32_t kind_of_letter, bool with_translit) {
  const int32_t base_index = IndexOf(lower, CodePoints(base)[0]);
  for (uint32_t cp : CodePoints(variants)) {
    const int32_t index = IndexOf(lower, cp);
    if (index < 0 || base_index < 0) continue;
    const int32_t latin = with_translit ? static_cast<unsigned char>(base[0]) : kUnchanged;
    set_attributes(index, kind_of_letter, base_index, latin,
                   with_translit ? std::toupper(static_cast<unsigned char>(base[0])) : kUnchanged);
  }
}

// Russian: 33 letters; DOS 866, Windows-1251, KOI8-R, ISO 8859-5, UTF-16, UTF-8; ё is a form of е.
void LangManager::build_russian() {
  const auto lower = CodePoints(kCyrillicLower);
  const auto upper = CodePoints(kCyrillicUpper);
  begin(18, "ru", "Russian", static_cast<int32_t>(lower.size()), false);
  register_kind(0, &kCp866, lower, upper);
  register_kind(1, &kCp1251, lower, upper);
  register_kind(2, &kKoi8R, lower, upper);
  register_kind(3, &kIso8859_5, lower, upper);
  register_kind(4, nullptr, lower, upper);
  register_kind(5, nullptr, lower, upper);
  set_translits(kCyrillicLatin);
  set_variants(lower, "ё", "е", 3, false);
  finish();
}

// Bulgarian: the Russian tables, with the Bulgarian DOS page as kind 0.
void LangManager::build_bulgarian() {
  const auto lower = CodePoints(kCyrillicLower);
  const auto upper = CodePoints(kCyrillicUpper);
  begin(5, "bg", "Bulgarian", static_cast<int32_t>(lower.size()), false);
  register_kind(0, &kBulgarianDos, lower, upper);
  register_kind(1, &kCp1251, lower, upper);
  register_kind(2, &kKoi8R, lower, upper);
  register_kind(3, &kIso8859_5, lower, upper);
  register_kind(4, nullptr, lower, upper);
  register_kind(5, nullptr, lower, upper);
  set_translits(kCyrillicLatin);
  set_variants(lower, "ё", "е", 3, false);
  finish();
}

// English, French, German, Spanish, Italian: 49 letters and the special symbols; Windows-1252, ISO
// 8859-1, UTF-16, UTF-8. Accented letters are variants of their base letter; ß is a form of s
// except in German.
void LangManager::build_western(uint8_t id) {
  const auto lower = CodePoints(kWesternLower);
  const auto upper = CodePoints(kWesternUpper);
  begin(id, BRZAlphabets::short_code(id), BRZAlphabets::english_name(id),
        static_cast<int32_t>(lower.size()), true);
  register_kind(1, &kCp1252, lower, upper);
  register_kind(3, &kIso8859_1, lower, upper);
  register_kind(4, nullptr, lower, upper);
  register_kind(5, nullptr, lower, upper);
  set_variants(lower, "àáâä", "a", 2, true);
  set_variants(lower, "ç", "c", 2, true);
  set_variants(lower, "èéêë", "e", 2, true);
  set_variants(lower, "ìíîï", "i", 2, true);
  set_variants(lower, "ñ", "n", 2, true);
  set_variants(lower, "óòôö", "o", 2, true);
  set_variants(lower, "ùúûü", "u", 2, true);
  const int32_t sharp_s = IndexOf(lower, 0xDF);
  if (id == 15) {
    set_attributes(sharp_s, kUnchanged, kUnchanged, 's', 'S');
  } else {
    set_variants(lower, "ß", "s", 3, true);
  }
  finish();
}

// Polish: 48 letters; DOS 852, Windows-1250, UTF-16, UTF-8.
void LangManager::build_polish() {
  const auto lower = CodePoints("aąáäbcćčdeëęéfghijklłmnńoóôöőpqrsšśtuüůvwxyýzźżß");
  const auto upper = CodePoints("AĄÁÄBCĆČDEËĘÉFGHIJKLŁMNŃOÓÔÖŐPQRSŠŚTUÜŮVWXYÝZŹŻß");
  begin(17, "pl", "Polish", static_cast<int32_t>(lower.size()), false);
  register_kind(0, &kCp852, lower, upper);
  register_kind(1, &kCp1250, lower, upper);
  register_kind(4, nullptr, lower, upper);
  register_kind(5, nullptr, lower, upper);
  finish();
}

// Moldovian: 31 letters; DOS 852, Windows-1250, UTF-16, UTF-8; ă â are variants of a, î of i, ş of
// s, ţ of t.
void LangManager::build_moldovian() {
  const auto lower = CodePoints(kRomanianLower);
  const auto upper = CodePoints(kRomanianUpper);
  begin(55, "mo", "Moldovian", static_cast<int32_t>(lower.size()), false);
  register_kind(0, &kCp852, lower, upper);
  register_kind(1, &kCp1250, lower, upper);
  register_kind(4, nullptr, lower, upper);
  register_kind(5, nullptr, lower, upper);
  set_variants(lower, "ăâ", "a", 2, false);
  set_variants(lower, "î", "i", 2, false);
  set_variants(lower, "ş", "s", 2, false);
  set_variants(lower, "ţ", "t", 2, false);
  finish();
}

// Romanian: built by the same letter steps as Moldovian.
void LangManager::build_romanian() {
  const auto lower = CodePoints(kRomanianLower);
  const auto upper = CodePoints(kRomanianUpper);
  begin(51, "ro", "Romanian", static_cast<int32_t>(lower.size()), false);
  register_kind(0, &kCp852, lower, upper);
  register_kind(1, &kCp1250, lower, upper);
  register_kind(4, nullptr, lower, upper);
  register_kind(5, nullptr, lower, upper);
  set_variants(lower, "ăâ", "a", 2, false);
  set_variants(lower, "î", "i", 2, false);
  set_variants(lower, "ş", "s", 2, false);
  set_variants(lower, "ţ", "t", 2, false);
  finish();
}

// Estonian: 32 letters; DOS 775, Windows-1257, UTF-16; no UTF-8 table, so pages get the Latin
// letters.
void LangManager::build_estonian() {
  const auto lower = CodePoints("abcdefghijklmnopqrsšzžtuvwõäöüxy");
  const auto upper = CodePoints("ABCDEFGHIJKLMNOPQRSŠZŽTUVWÕÄÖÜXY");
  begin(31, "et", "Estonian", static_cast<int32_t>(lower.size()), false);
  register_kind(0, &kCp775, lower, upper);
  register_kind(1, &kCp1257, lower, upper);
  register_kind(4, nullptr, lower, upper);
  set_translits("abcdefghijklmnopqrsszztuvwoaouxy");
  finish();
}

// Lithuanian: 32 letters; DOS 775, Windows-1257, UTF-16; no UTF-8 table.
void LangManager::build_lithuanian() {
  const auto lower = CodePoints("aąbcčdeęėfghiįjyklmnoprsštuųūvzž");
  const auto upper = CodePoints("AĄBCČDEĘĖFGHIĮJYKLMNOPRSŠTUŲŪVZŽ");
  begin(34, "lt", "Lithuanian", static_cast<int32_t>(lower.size()), false);
  register_kind(0, &kCp775, lower, upper);
  register_kind(1, &kCp1257, lower, upper);
  register_kind(4, nullptr, lower, upper);
  set_translits("aabccdeeefghiijyklmnoprsstuuuvzz");
  finish();
}

// Latvian: 33 letters; DOS 775, Windows-1257, UTF-16; no UTF-8 table.
void LangManager::build_latvian() {
  const auto lower = CodePoints("aābcčdeēfgģhiījkķlļmnņoprsštuūvzž");
  const auto upper = CodePoints("AĀBCČDEĒFGĢHIĪJKĶLĻMNŅOPRSŠTUŪVZŽ");
  begin(40, "lv", "Latvian", static_cast<int32_t>(lower.size()), false);
  register_kind(0, &kCp775, lower, upper);
  register_kind(1, &kCp1257, lower, upper);
  register_kind(4, nullptr, lower, upper);
  set_translits("aabccdeefgghiijkkllmnnoprsstuuvzz");
  finish();
}

// Czech: 45 letters; DOS 852, Windows-1250, UTF-16, UTF-8.
void LangManager::build_czech() {
  const auto lower = CodePoints("aábcčdďeéěfghiíjklmnňoópqrřsštťuúůvwxyýzžäëöü");
  const auto upper = CodePoints("AÁBCČDĎEÉĚFGHIÍJKLMNŇOÓPQRŘSŠTŤUÚŮVWXYÝZŽÄËÖÜ");
  begin(29, "cs", "Czech", static_cast<int32_t>(lower.size()), false);
  register_kind(0, &kCp852, lower, upper);
  register_kind(1, &kCp1250, lower, upper);
  register_kind(4, nullptr, lower, upper);
  register_kind(5, nullptr, lower, upper);
  finish();
}

// Uzbek: the 26 ASCII letters in every kind, so every byte of 0x80 or more is no letter.
void LangManager::build_uzbek() {
  const auto lower = CodePoints(kAsciiLower);
  const auto upper = CodePoints(kAsciiUpper);
  begin(43, "uz", "Uzbek", static_cast<int32_t>(lower.size()), false);
  for (int32_t kind = 0; kind <= 3; ++kind) register_kind(kind, &kAscii, lower, upper);
  register_kind(4, nullptr, lower, upper);
  register_kind(5, nullptr, lower, upper);
  finish();
}

// Ukrainian: 37 letters; DOS 866, Windows-1251, UTF-16, UTF-8; ё is a form of е.
void LangManager::build_ukrainian() {
  const auto lower = CodePoints("абвгґдеёєжзиіїйклмнопрстуфхцчшщъыьэюя");
  const auto upper = CodePoints("АБВГҐДЕЁЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  begin(23, "uk", "Ukrainian", static_cast<int32_t>(lower.size()), false);
  register_kind(0, &kCp866, lower, upper);
  register_kind(1, &kCp1251, lower, upper);
  register_kind(4, nullptr, lower, upper);
  register_kind(5, nullptr, lower, upper);
  set_translits("abvggdeeegziiiiklmnoprstufhccss'y'euy");
  set_variants(lower, "ё", "е", 3, false);
  finish();
}

// Azerbaijanian: 32 Latin letters held at Windows-1251 positions (the DOS codes are the same); the
// UTF-8 forms are the Latin letters, except the letter at 0xFF/0xDF, whose forms are those of
// Cyrillic е/Е.
void LangManager::build_azerbaijanian() {
  static const uint8_t kLowerBytes[] = {0xE0, 0xE1, 0xE6, 0xF7, 0xE4, 0xE5, 0xFF, 0xF4,
                                        0xFD, 0xFC, 0xF9, 0xF5, 0xFB, 0xE8, 0xFA, 0xEA,
                                        0xE3, 0xEB, 0xEC, 0xED, 0xEE, 0xFE, 0xEF, 0xF0,
                                        0xF1, 0xF8, 0xF2, 0xF3, 0xF6, 0xE2, 0xE9, 0xE7};
  static const uint8_t kUpperBytes[] = {0xC0, 0xC1, 0xC6, 0xD7, 0xC4, 0xC5, 0xDF, 0xD4,
                                        0xDD, 0xDC, 0xD9, 0xD5, 0xDB, 0xC8, 0xDA, 0xCA,
                                        0xC3, 0xCB, 0xCC, 0xCD, 0xCE, 0xDE, 0xCF, 0xD0,
                                        0xD1, 0xD8, 0xD2, 0xD3, 0xD6, 0xC2, 0xC9, 0xC7};
  const auto lower = CodePoints("abcçdeеfgğhxiijkqlmnoöprsştuüvyz");
  const auto upper = CodePoints("ABCÇDEЕFGĞHXIIJKQLMNOÖPRSŞTUÜVYZ");
  const int32_t count = static_cast<int32_t>(sizeof kLowerBytes);
  begin(1, "az", "Azerbaijanian", count, false);
  register_bytes(0, kLowerBytes, kUpperBytes, count);
  register_bytes(1, kLowerBytes, kUpperBytes, count);
  register_kind(4, nullptr, lower, upper);
  register_kind(5, nullptr, lower, upper);
  finish();
}
