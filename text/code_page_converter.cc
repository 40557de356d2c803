// The code-page converter's machinery: the building steps of a language, the search of a form in a
// symbol set, the special symbols, and the two conversions (single-byte text to UTF-8 and back).
#include "text/code_page_converter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "text/converter_forms.h"
#include "text/lang_table.h"
#include "text/str_copy.h"

namespace {

constexpr uint16_t kQuestion = '?';
constexpr uint16_t kFullStop = '.';
constexpr int32_t kWindowsKind = 1;
constexpr int32_t kUtf8Kind = 5;

// The ten special symbols as Latin-1 (and Unicode) codes.
constexpr uint8_t kSymbolCodes[SpSymbolsStru::kCount] = {0xA7, 0xA9, 0xAE, 0xB0, 0xB1,
                                                         0xB2, 0xB3, 0xBC, 0xBD, 0xBE};

int32_t KindWidth(int32_t kind) {
  if (kind < 0 || kind >= kCodePageKindCount) return 0;
  return GetCodePageKind(kind).width;
}

bool IsContinuation(uint8_t b) {
  return (b & 0xC0) == 0x80;
}


}  // namespace

SpSymbolsStru::SpSymbolsStru(uint8_t language_id) : language(language_id) {
  std::fill(std::begin(forms), std::end(forms), 0);
}

void SpSymbolsStru::fill_forms(int32_t kind) {
  const int32_t width = KindWidth(kind);
  const bool latin1_language =
      language == 2 || language == 11 || language == 12 || language == 15 || language == 26;
  for (int i = 0; i < kCount; ++i) {
    const uint16_t code = kSymbolCodes[i];
    uint16_t form = 0;
    if (width == 1) {
      if ((kind == 1 || kind == 3) && latin1_language) form = code;
    } else if (width == 2) {
      form = code;
    } else if (width == 3) {
      form = static_cast<uint16_t>(0xC2 << 8 | code);
    }
    forms[i] = form;
  }
}

const SymbolSet* BrzLanguage::set_of_kind(int32_t kind) const {
  for (int32_t i = 0; i <= last_set; ++i) {
    if (sets[i]->kind == kind) return sets[i].get();
  }
  return nullptr;
}

LangManager::LangManager() : current(-1) {}

void LangManager::built(uint8_t id) const {
  if (ready_[id].load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(building_);
  if (!ready_[id].load(std::memory_order_relaxed)) {
    // The building steps change the converter: it holds the language from now on.
    LangManager* self = const_cast<LangManager*>(this);
    switch (id) {
      case 18: self->build_russian(); break;
      case 5: self->build_bulgarian(); break;
      case 2: case 26: case 15: case 11: case 12: self->build_western(id); break;
      case 17: self->build_polish(); break;
      case 55: self->build_moldovian(); break;
      case 51: self->build_romanian(); break;
      case 31: self->build_estonian(); break;
      case 34: self->build_lithuanian(); break;
      case 40: self->build_latvian(); break;
      case 29: self->build_czech(); break;
      case 43: self->build_uzbek(); break;
      case 23: self->build_ukrainian(); break;
      case 1: self->build_azerbaijanian(); break;
      default: break;
    }
    if (self->current != -1) self->finish();
    ready_[id].store(true, std::memory_order_release);
  }
}

LangManager::~LangManager() = default;

void LangManager::begin(uint8_t id, const char* short_code, const char* english_name,
                        int32_t letter_count, bool with_symbols) {
  if (current != -1) finish();
  auto language = std::make_unique<BrzLanguage>();
  StrCheckCopy(language->short_code, short_code, sizeof language->short_code);
  StrCheckCopy(language->english_name, english_name, sizeof language->english_name);
  language->reserved[0] = language->reserved[1] = 0;
  const int32_t count = letter_count + (with_symbols ? SpSymbolsStru::kCount : 0);
  language->letters.resize(count);
  for (int32_t i = 0; i < count; ++i) {
    language->letters[i] = ConverterLetter{1, i, '?', '?'};
  }
  language->last_letter = count - 1;
  language->last_set = -1;
  if (with_symbols) language->symbols = std::make_unique<SpSymbolsStru>(id);
  language->first_symbol = with_symbols ? letter_count : -1;
  languages[id] = std::move(language);
  current = id;
}

void LangManager::register_letter(int32_t letter, int32_t kind, uint16_t lower, uint16_t upper) {
  BrzLanguage* language = building();
  if (language == nullptr || letter < 0 || letter > language->last_letter) return;
  SymbolSet* set = nullptr;
  for (int32_t i = 0; i <= language->last_set; ++i) {
    if (language->sets[i]->kind == kind) set = language->sets[i].get();
  }
  if (set == nullptr) {
    if (language->last_set + 1 >= static_cast<int32_t>(std::size(language->sets))) return;
    auto made = std::make_unique<SymbolSet>();
    const int32_t n = language->last_letter + 1;
    made->kind = kind;
    made->pairs.assign(n, SymbolPair{kQuestion, kQuestion});
    made->search.resize(2 * n);
    for (int32_t i = 0; i < n; ++i) {
      made->search[i] = SymbolSearchEntry{kQuestion, -1, 1};
      made->search[n + i] = SymbolSearchEntry{kQuestion, -1, 0};
    }
    made->last_letter = n - 1;
    made->last_search = 2 * n - 1;
    set = made.get();
    language->sets[++language->last_set] = std::move(made);
  }
  const int32_t n = set->last_letter + 1;
  set->pairs[letter] = SymbolPair{lower, upper};
  set->search[letter] = SymbolSearchEntry{lower, letter, 1};
  set->search[n + letter] = SymbolSearchEntry{upper, letter, 0};
  ConverterLetter& record = language->letters[letter];
  record = ConverterLetter{1, letter, '?', '?'};
  if (KindWidth(kind) == 1 && lower < 0x80) {
    record.translit_lower = static_cast<uint8_t>(lower);
    record.translit_upper = static_cast<uint8_t>(upper);
  }
}

void LangManager::set_attributes(int32_t letter, int32_t kind_of_letter, int32_t base,
                                 int32_t translit_lower, int32_t translit_upper) {
  BrzLanguage* language = building();
  if (language == nullptr || letter < 0 || letter > language->last_letter) return;
  ConverterLetter& record = language->letters[letter];
  if (kind_of_letter != kUnchanged) record.kind_of_letter = static_cast<uint8_t>(kind_of_letter);
  if (base != kUnchanged) record.base = base;
  if (translit_lower != kUnchanged) record.translit_lower = static_cast<uint8_t>(translit_lower);
  if (translit_upper != kUnchanged) record.translit_upper = static_cast<uint8_t>(translit_upper);
}

void LangManager::finish() {
  BrzLanguage* language = building();
  if (language == nullptr) {
    current = -1;
    return;
  }
  if (language->symbols) {
    for (int32_t s = 0; s <= language->last_set; ++s) {
      const int32_t kind = language->sets[s]->kind;
      language->symbols->fill_forms(kind);
      for (int i = 0; i < SpSymbolsStru::kCount; ++i) {
        const uint16_t form =
            language->symbols->forms[i] != 0 ? language->symbols->forms[i] : kFullStop;
        register_letter(language->first_symbol + i, kind, form, form);
        set_attributes(language->first_symbol + i, 4, kUnchanged, '.', '.');
      }
    }
  }
  for (int32_t s = 0; s <= language->last_set; ++s) {
    std::vector<SymbolSearchEntry>& search = language->sets[s]->search;
    std::stable_sort(
        search.begin(), search.end(),
        [](const SymbolSearchEntry& a, const SymbolSearchEntry& b) { return a.form < b.form; });
  }
  current = -1;
}

bool LangManager::spare0() {
  return true;
}
bool LangManager::spare3() {
  return true;
}
bool LangManager::spare4() {
  return true;
}

namespace {

// The per-byte answers of one language, so that a conversion is one table step a character.
struct ConverterFastTables {
  // to UTF-8: the output of each byte of the Windows page (1 or 2 bytes).
  uint8_t to_utf8[256][2];
  uint8_t to_utf8_length[256];
  // from UTF-8: the Windows byte of each two-byte form C2..DF 80..BF; 0 when no letter has it.
  uint8_t from_pair[32 * 64];
};

// The index of a two-byte UTF-8 form in ConverterFastTables::from_pair; -1 when the two bytes are
// not a well-formed two-byte sequence.
constexpr int32_t PairIndex(uint8_t lead, uint8_t next) {
  if (lead < 0xC2 || lead > 0xDF || (next & 0xC0) != 0x80) return -1;
  return (lead - 0xC0) * 64 + (next & 0x3F);
}

// How many bytes a well-formed sequence that starts with `lead` has; 1 for a byte that cannot
// start one.
int32_t SequenceLength(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// The answers of one language from its forms; made by the compiler.
constexpr ConverterFastTables FastTablesOf(const ConverterForms& forms) {
  ConverterFastTables tables{};
  for (int b = 0; b < 256; ++b) {
    const uint16_t form = b < 0x80 ? static_cast<uint16_t>(b) : forms.high[b - 0x80];
    tables.to_utf8[b][0] = static_cast<uint8_t>(form >> 8 != 0 ? form >> 8 : form);
    tables.to_utf8[b][1] = static_cast<uint8_t>(form >> 8 != 0 ? form & 0xFF : 0);
    tables.to_utf8_length[b] = form >> 8 != 0 ? 2 : 1;
    if (const int32_t pair = form >> 8 != 0 ? PairIndex(form >> 8, form & 0xFF) : -1; pair >= 0) {
      tables.from_pair[pair] = static_cast<uint8_t>(b);
    }
  }
  return tables;
}

constexpr std::array<ConverterFastTables, kConverterLanguageCount> kFastTables = [] {
  std::array<ConverterFastTables, kConverterLanguageCount> all{};
  for (int i = 0; i < kConverterLanguageCount; ++i) all[i] = FastTablesOf(kConverterForms[i]);
  return all;
}();

// The place of each language id in kFastTables; -1 for an id the converter has no language of.
constexpr std::array<int8_t, 256> kFastIndex = [] {
  std::array<int8_t, 256> index{};
  index.fill(-1);
  for (int i = 0; i < kConverterLanguageCount; ++i) index[kConverterForms[i].language] = static_cast<int8_t>(i);
  return index;
}();

// The answers of a language id; null when the converter has no language of that id.
const ConverterFastTables* FastTables(uint8_t id) {
  return kFastIndex[id] >= 0 ? &kFastTables[kFastIndex[id]] : nullptr;
}

}  // namespace

namespace {

// True when the eight bytes at p are all below 0x80.
bool EightAscii(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

// Converts the `count` bytes at p into `out` without checking room: each byte's table entry is
// stored as two bytes (the second overwritten by what follows when the form has one byte) and
// runs of ASCII are copied eight bytes at a time. Gives the end of the output.
// REQUIRES: out has room for 2 * count bytes.
uint8_t* ToUtf8Unchecked(const ConverterFastTables& tables, const uint8_t* p, size_t count,
                         uint8_t* out) {
  const uint8_t* const end = p + count;
  while (p != end) {
    if (end - p >= 8 && EightAscii(p)) {
      std::memcpy(out, p, 8);
      p += 8;
      out += 8;
      continue;
    }
    const uint8_t b = *p++;
    std::memcpy(out, tables.to_utf8[b], 2);
    out += tables.to_utf8_length[b];
  }
  return out;
}

// One sequence of UTF-8 at p converted into out as from_utf8 says; *length gets the source bytes
// it took, *failed is set when it was copied unchanged or was ill-formed. Gives the output bytes.
// REQUIRES: p[0] >= 0x80; out has room for as many bytes as the sequence has.
int32_t FromUtf8Sequence(const ConverterFastTables* tables, const uint8_t* p, uint8_t* out,
                         int32_t* length, bool* failed) {
  const int32_t expected = SequenceLength(*p);
  int32_t n = 1;
  while (n < expected && IsContinuation(p[n])) ++n;
  *length = n;
  if (n != expected || expected == 1) {
    *out = '?';
    *failed = true;
    return 1;
  }
  if (tables == nullptr) {
    *out = '?';
    return 1;
  }
  if (const int32_t pair = expected == 2 ? PairIndex(p[0], p[1]) : -1;
      pair >= 0 && tables->from_pair[pair] != 0) {
    *out = tables->from_pair[pair];
    return 1;
  }
  // A character the language has no letter for is copied unchanged.
  std::memcpy(out, p, n);
  *failed = true;
  return n;
}

// The steps of the block conversion, by two bytes b and next (index b | next << 8): the byte
// written for b (its own when ASCII, the letter of the form b next when b leads one), kStarts
// when b starts a character (a continuation byte moves the output on by nothing), kLead when it
// leads a two-byte form, kOther when b and next are not ASCII, a two-byte letter form or a part
// of one (a continuation byte after anything but a lead is one of those too).
constexpr uint16_t kStarts = 1 << 8;
constexpr uint16_t kLead = 1 << 9;
constexpr uint16_t kOther = 1 << 10;

// Fills the steps (1 << 16 of them) of a language's answers. Made one `next` at a time in plain
// runs of bytes, so that a short process converting a few texts pays little for them.
void MakeBlockSteps(const ConverterFastTables& tables, uint16_t* steps) {
  for (uint32_t next = 0; next < 256; ++next) {
    uint16_t* const row = steps + (next << 8);
    const bool next_continues = IsContinuation(static_cast<uint8_t>(next));
    row[0] = kOther;
    for (uint32_t b = 1; b < 0x80; ++b) row[b] = next_continues ? kOther : static_cast<uint16_t>(kStarts | b);
    for (uint32_t b = 0x80; b < 0xC0; ++b) row[b] = next_continues ? kOther : 0;
    for (uint32_t b = 0xC0; b < 0x100; ++b) row[b] = kOther;
    if (!next_continues) continue;
    for (uint32_t lead = 0xC2; lead <= 0xDF; ++lead) {
      const uint8_t letter = tables.from_pair[PairIndex(static_cast<uint8_t>(lead), static_cast<uint8_t>(next))];
      if (letter != 0) row[lead] = static_cast<uint16_t>(kStarts | kLead | letter);
    }
  }
}

// The length of a text from which the block steps are worth making: below it, a text whose
// language has none yet goes a sequence at a time (the steps cost about as much as converting
// some ten thousand letters that way).
constexpr size_t kStepsWorthMaking = 16 << 10;

// Converts the eight bytes at p when each is ASCII or part of a two-byte letter form whose lead
// lies in the block (the last lead's continuation may be p[8]): one step a byte, written with no
// branch (the kind of a byte is never predictable in a text that mixes blanks and letters) and
// no output position waiting on a load of the one before it. Gives the source bytes taken (8 or
// 9) and moves *out on; 0 (nothing moved, the output bytes undefined) when the block holds
// anything else.
// REQUIRES: p starts a character; p[8] may be read; *out has room for 8 bytes.
size_t PairsBlock(const uint16_t* steps, const uint8_t* p, uint8_t** out) {
  uint8_t* o = *out;
  uint32_t seen = 0;
  uint32_t step = 0;
  for (int i = 0; i < 8; ++i) {
    uint16_t two;
    std::memcpy(&two, p + i, sizeof two);
    step = steps[two];
    seen |= step;
    *o = static_cast<uint8_t>(step);
    o += (step >> 8) & 1;
  }
  // The first byte continues a character of the block before: the caller's fault, not taken.
  if ((seen & kOther) != 0 || IsContinuation(p[0])) return 0;
  *out = o;
  return 8 + ((step & kLead) != 0 ? 1 : 0);
}

// The answers for an id the converter has no language of: no byte is a letter.
constexpr ConverterFastTables kNoLetters{};

// The place of an id's answers among the converter's block steps: its place in kFastTables, or
// the last place (that of kNoLetters).
int32_t StepsPlace(uint8_t id) {
  return kFastIndex[id] >= 0 ? kFastIndex[id] : kConverterLanguageCount;
}

}  // namespace

const uint16_t* LangManager::block_steps(uint8_t id) const {
  static_assert(kStepsPlaces == kConverterLanguageCount + 1);
  const int32_t place = StepsPlace(id);
  std::call_once(steps_made_[place], [this, id, place] {
    steps_[place] = std::make_unique_for_overwrite<uint16_t[]>(1 << 16);
    const ConverterFastTables* tables = FastTables(id);
    MakeBlockSteps(tables != nullptr ? *tables : kNoLetters, steps_[place].get());
    steps_ready_[place].store(true, std::memory_order_release);
  });
  return steps_[place].get();
}

bool LangManager::steps_made(uint8_t id) const {
  return steps_ready_[StepsPlace(id)].load(std::memory_order_acquire);
}

bool LangManager::to_utf8(char* destination, int32_t size, const char* source,
                          uint8_t language_id) {
  if (destination == nullptr || size <= 0) return true;
  const ConverterFastTables* tables = FastTables(language_id);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(source != nullptr ? source : "");
  uint8_t* out = reinterpret_cast<uint8_t*>(destination);
  uint8_t* const last = out + size - 1;  // room for the terminating NUL
  if (tables != nullptr) {
    // Every form has at most two bytes: the bytes whose forms surely fit go without checks.
    const size_t length = std::strlen(reinterpret_cast<const char*>(p));
    const size_t sure = std::min(length, static_cast<size_t>(last - out) / 2);
    out = ToUtf8Unchecked(*tables, p, sure, out);
    p += sure;
  }
  for (; *p != 0; ++p) {
    if (*p < 0x80) {
      if (out == last) break;
      *out++ = *p;
      continue;
    }
    if (tables == nullptr) {
      if (out == last) break;
      *out++ = '?';
      continue;
    }
    const int32_t n = tables->to_utf8_length[*p];
    if (last - out < n) break;
    out[0] = tables->to_utf8[*p][0];
    if (n == 2) out[1] = tables->to_utf8[*p][1];
    out += n;
  }
  *out = '\0';
  return true;
}

bool LangManager::from_utf8(char* destination, int32_t size, const char* source,
                            uint8_t language_id) {
  if (destination == nullptr || size <= 0) return true;
  const ConverterFastTables* tables = FastTables(language_id);
  bool failed = false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(source != nullptr ? source : "");
  uint8_t* out = reinterpret_cast<uint8_t*>(destination);
  uint8_t* const last = out + size - 1;  // room for the terminating NUL
  const size_t length = std::strlen(reinterpret_cast<const char*>(p));
  const uint8_t* const end = p + length;
  if (length <= static_cast<size_t>(last - out) && (length >= kStepsWorthMaking || steps_made(language_id))) {
    // No sequence gives more bytes than it has: the whole text fits, so nothing is checked. A
    // step takes an ASCII byte or a two-byte letter form; a form of no letter and every other
    // sequence go the general way.
    const uint16_t* steps = block_steps(language_id);
    while (p != end) {
      if (end - p >= 8) {
        if (EightAscii(p)) {
          std::memcpy(out, p, 8);
          p += 8;
          out += 8;
          continue;
        }
        if (const size_t taken = PairsBlock(steps, p, &out); taken != 0) {
          p += taken;
          continue;
        }
      }
      // The block holds something else: its sequences one by one.
      for (const uint8_t* const block_end = std::min(p + 8, end); p < block_end;) {
        if (*p < 0x80) {
          *out++ = *p++;
          continue;
        }
        int32_t taken = 0;
        out += FromUtf8Sequence(tables, p, out, &taken, &failed);
        p += taken;
      }
    }
    *out = '\0';
    return !failed;
  }
  // A sequence is the lead byte and the continuation bytes that follow it, up to its length. An
  // ill-formed or cut one becomes one "?"; it never reaches past the end of the text.
  uint8_t sequence[4];
  while (p != end) {
    if (*p < 0x80) {
      if (out == last) break;
      *out++ = *p++;
      continue;
    }
    int32_t taken = 0;
    bool sequence_failed = false;
    const int32_t n = FromUtf8Sequence(tables, p, sequence, &taken, &sequence_failed);
    failed = failed || sequence_failed;
    if (last - out < n) break;
    std::memcpy(out, sequence, n);
    out += n;
    p += taken;
  }
  *out = '\0';
  return !failed;
}

void LangManager::russian_name(int32_t id, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  const char* name = "Unknown";
  if (id == 0) {
    name = "NOT used";
  } else if (id == 253) {
    name = "Unicode dec.";
  } else if (id == 254) {
    name = "NOT Expected";
  } else if (id >= 1 && id <= 55 && id != 52 &&
             LangRussianName(static_cast<uint8_t>(id)) != nullptr) {
    name = LangRussianName(static_cast<uint8_t>(id));
  }
  StrCheckCopy(buffer, name, static_cast<size_t>(size));
}
