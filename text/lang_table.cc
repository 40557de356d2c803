// The language table: rows by language id with their lookups, and the code-page kind table.
#include "text/lang_table.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The id is used as an index into kNamePlaces and the table's rows, so it must stay below
// kLangRows. The entries may stand in any order, but an id should occur once: a later entry would
// replace the earlier one.
struct LanguageName {
  uint8_t id;
  const char* code;
  const char* english;
};

// The 54 named languages. Two codes occur twice ("hi" 10 and 27, "fa" 44 and 54).
constexpr LanguageName kLanguages[] = {
    {1, "az", "Azerbaijanian"}, {2, "en", "English"},       {3, "ar", "Arabic"},
    {4, "hy", "Armenian"},      {5, "bg", "Bulgarian"},     {6, "hu", "Hungarian"},
    {7, "nl", "Dutch Nederlands"}, {8, "el", "Greek"},      {9, "ka", "Georgian"},
    {10, "hi", "Hindi (Ind.)"}, {11, "es", "Spanish"},      {12, "it", "Italian"},
    {13, "zh", "Chinese"},      {14, "ko", "Korean"},       {15, "de", "German"},
    {16, "no", "Norwegian"},    {17, "pl", "Polish"},       {18, "ru", "Russian"},
    {19, "sr", "Serbian"},      {20, "tg", "Tadjik"},       {21, "tt", "Tatar"},
    {22, "tr", "Turkish"},      {23, "uk", "Ukrainian"},    {24, "in", "Indonesian"},
    {25, "fi", "Finnish"},      {26, "fr", "French"},       {27, "hi", "Hindi"},
    {28, "hr", "Croatian"},     {29, "cs", "Czech"},        {30, "sv", "Swedish"},
    {31, "et", "Estonian"},     {32, "ja", "Japanese"},     {33, "iw", "Hebrew"},
    {34, "lt", "Lithuanian"},   {35, "os", "Ossetic"},      {36, "ch", "Chuvash"},
    {37, "da", "Danish"},       {38, "be", "Byelorussian"}, {39, "ji", "Yiddish"},
    {40, "lv", "Latvian"},      {41, "pt", "Portuguese"},   {42, "sk", "Slovak"},
    {43, "uz", "Uzbek"},        {44, "fa", "Persian"},      {45, "fl", "Flemish"},
    {46, "af", "Africans"},     {47, "si", "Sinhalese"},    {48, "sl", "Slovenian"},
    {49, "kk", "Kazakh"},       {50, "ky", "Kirghiz"},      {51, "ro", "Romanian"},
    {53, "bn", "Bengali"},      {54, "fa", "Persian"},      {55, "mo", "Moldovian"},
};

// The place in kLanguages of each id's name; -1 for an id without a language. The codes and names
// are answered from here, without building the table's lookups.
constexpr std::array<int8_t, kLangRows> kNamePlaces = [] {
  std::array<int8_t, kLangRows> places{};
  places.fill(-1);
  // Ids and places drift apart where an id is skipped: 51 is at place 50, but 53 is at 51 because
  // 52 has no entry. The int8_t holds places up to 127.
  for (size_t i = 0; i < std::size(kLanguages); ++i) places[kLanguages[i].id] = static_cast<int8_t>(i);
  return places;
}();

const LanguageName* NameOf(uint8_t language) {
  // The range test must come first, as it guards the array read after it.
  if (language >= kLangRows || kNamePlaces[language] < 0) return nullptr;
  return &kLanguages[kNamePlaces[language]];
}

// A kind number is the position in this list, so reordering the entries changes what each number
// means.
const CodePageKind kCodePageKinds[kCodePageKindCount] = {
    {"DOS", 1}, {"Windows", 1}, {"Unix", 1}, {"ISO 8859", 1}, {"Unicode - MS", 2}, {"Unicode - Html 8", 3},
};

bool IsDigraphPart(const Alphabet& alphabet, int letter) {
  // Bit n of digraph_parts marks entry n of the alphabet as a letter of a digraph.
  return (alphabet.digraph_parts >> letter) & 1;
}

}  // namespace

BRZAlphabets::BRZAlphabets() {
  // Zeroing gives null pointers and empty names, and also the final NUL that the strncpy calls
  // below rely on, since they fill at most size - 1 bytes.
  std::memset(rows_, 0, sizeof(rows_));
  // The zero left by memset would mean one entry at index 0, so "none" has to be set as -1.
  for (LangRow& row : rows_) {
    row.last_letter = -1;
    row.last_lookup = -1;
  }
  for (const LanguageName& language : kLanguages) {
    LangRow& row = rows_[language.id];
    std::strncpy(row.short_code, language.code, sizeof(row.short_code) - 1);
    std::strncpy(row.english_name, language.english, sizeof(row.english_name) - 1);
  }
  for (int id = 1; id < kLangRows; ++id) {
    const Alphabet& alphabet = BuiltInAlphabet(static_cast<uint8_t>(id));
    if (alphabet.count == 0) continue;
    // The letters are pointed to, not copied, so the built-in alphabet must stay in place as long
    // as the table does.
    rows_[id].alphabet = alphabet.letters;
    rows_[id].last_letter = static_cast<int16_t>(alphabet.count - 1);
  }
}

// Called with building_ held, and once for a language. It writes only the lookup fields of the
// row, which lets alphabet() read the other fields without the lock.
void BRZAlphabets::build_lookup(uint8_t language) {
  const Alphabet& alphabet = BuiltInAlphabet(language);
  // The row keeps its null lookup and -1; the caller still marks it ready, so this is not tried
  // again.
  if (alphabet.count == 0) return;
  LangRow& row = rows_[language];
  // Both forms of every letter, lower form first, then sorted by code; among equal codes a letter standing
  // alone comes before a letter of a digraph, then lower before upper, then letter order.
  LookupEntry* lookup = lookups_[language];
  int n = 0;
  // Each letter takes two entries and a row of lookups_ has 128, so an alphabet may have at most
  // 64 letters.
  for (int letter = 0; letter < alphabet.count; ++letter) {
    lookup[n++] = {alphabet.letters[letter].lower.win, 0, static_cast<uint8_t>(letter)};
    lookup[n++] = {alphabet.letters[letter].upper.win, 1, static_cast<uint8_t>(letter)};
  }
  // The order among equal codes decides the answer, because find_letter takes the first entry with
  // the code. std::sort does not keep the order of equal elements, so the comparison has to go
  // down to the letter index to give a fixed result.
  std::sort(lookup, lookup + n, [&alphabet](const LookupEntry& a, const LookupEntry& b) {
    if (a.code != b.code) return a.code < b.code;
    bool a_part = IsDigraphPart(alphabet, a.letter), b_part = IsDigraphPart(alphabet, b.letter);
    // Exactly one of the two is a digraph part here, so a comes first when that one is b.
    if (a_part != b_part) return b_part;
    if (a.upper != b.upper) return a.upper < b.upper;
    return a.letter < b.letter;
  });
  row.lookup = lookup;
  row.last_lookup = static_cast<int16_t>(n - 1);
}

const LangRow& BRZAlphabets::row_with_lookup(uint8_t language) {
  // The acquire load pairs with the release store below: a thread that sees true also sees the
  // finished entries and skips the mutex.
  if (!lookup_ready_[language].load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(building_);
    // Two threads may both have seen false. The second to get the mutex must find the work done,
    // or it would sort again while others read the entries. Relaxed is enough, as the mutex
    // already orders the two.
    if (!lookup_ready_[language].load(std::memory_order_relaxed)) {
      build_lookup(language);
      lookup_ready_[language].store(true, std::memory_order_release);
    }
  }
  return rows_[language];
}

BRZAlphabets& BRZAlphabets::instance() {
  static BRZAlphabets table;
  return table;
}

uint16_t BRZAlphabets::find_letter(uint8_t code, uint8_t language) {
  const LangRow* r = row(language);
  if (r == nullptr || r->last_lookup < 0) return kNoLetter;
  // last_lookup is an index, so the end of the range lies one past it.
  const LookupEntry* end = r->lookup + r->last_lookup + 1;
  const LookupEntry* hit = std::lower_bound(r->lookup, end, code,
                                            [](const LookupEntry& e, uint8_t c) { return e.code < c; });
  // lower_bound stops at the first code not below the wanted one, which may be a higher code or
  // the end.
  if (hit == end || hit->code != code) return kNoLetter;
  // The upper form of entry 5 gives 0x0501. The low byte is 0 or 1, so no letter can be taken for
  // kNoLetter.
  return static_cast<uint16_t>((hit->letter << 8) | hit->upper);
}

const LangRow* BRZAlphabets::row(uint8_t language) {
  if (language >= kLangRows) return nullptr;
  return &instance().row_with_lookup(language);
}

const char* BRZAlphabets::short_code(uint8_t language) {
  const LanguageName* name = NameOf(language);
  return name != nullptr ? name->code : "";
}

const char* BRZAlphabets::english_name(uint8_t language) {
  const LanguageName* name = NameOf(language);
  return name != nullptr ? name->english : "";
}

const LetterEntry* BRZAlphabets::alphabet(uint8_t language, int16_t* last_letter) {
  // The letters are there from the start; the lookup is not needed for them.
  const LangRow* r = language < kLangRows ? &instance().rows_[language] : nullptr;
  // Both fields are set in the constructor and not changed later, so they are read without the
  // mutex and without sorting a lookup.
  if (last_letter) *last_letter = r ? r->last_letter : -1;
  return r ? r->alphabet : nullptr;
}

const CodePageKind& GetCodePageKind(int kind) {
  // Static because a reference to it is returned and must outlive the call.
  static const CodePageKind kNoKind = {"", 0};
  if (kind < 0 || kind >= kCodePageKindCount) return kNoKind;
  return kCodePageKinds[kind];
}
