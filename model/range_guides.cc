// The employee classes, the currency range tables and their guides, and money texts.
#include "model/range_guides.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/shared_routines.h"
#include "storage/coding.h"
#include "text/lang_table.h"
#include "text/log_file.h"
#include "text/str_number.h"

namespace {

// Row n holds class value n; range_text searches by value while entry() takes the index. Row 0,
// with both bounds 0, is the class shown as "?".
constexpr brz_range_entry kEmployeeClasses[] = {
    {0, 0, 0},       {1, 1, 10},       {2, 11, 20},       {3, 21, 50},
    {4, 51, 100},    {5, 101, 250},    {6, 251, 500},     {7, 501, 1000},
    {8, 1001, 5000}, {9, 5001, kRangeNoUpperBound},
};
// The last index, not the number of rows: loops over the table run with <=, so it must grow with
// the table.
constexpr int32_t kEmployeeLast = 9;
constexpr int32_t kCurrencyLastClass = 5;

// Copies the text, cut to size - 1 bytes.
void put(char* out, size_t size, const char* text) {
  if (size == 0) return;
  std::snprintf(out, size, "%s", text);
}

// A whole number with "'" between groups of three digits.
std::string grouped(uint64_t value) {
  char digits[kUInt64TextSize + 8];
  UInt64ToStr(digits, value);
  FormatThousands(digits, sizeof digits);
  return digits;
}

// The bound of a built-in class: truncated to a whole number (multiplier 1).
std::string bound_text(float bound) {
  // Converting a negative float to an unsigned type is undefined in C++, so bounds at or below
  // zero are answered before the cast.
  if (bound <= 0) return "0";
  return grouped(static_cast<uint64_t>(bound));
}

// A number at the start of a text, as text_to_long reads it.
int32_t leading_number(const char* text) { return text_to_long(text); }

}  // namespace

const BRZGlobalTables& BRZGlobalTables::get() {
  static const BRZGlobalTables tables;
  return tables;
}

int32_t BRZGlobalTables::count(int32_t table) const {
  // The -1 for an unknown table makes a loop from 0 to count() run zero times, which keeps
  // range_text from dereferencing the null that entry() gives for such a table.
  return table == kEmployeeTable ? kEmployeeLast : -1;
}

const brz_range_entry* BRZGlobalTables::entry(int32_t table, int32_t n) const {
  if (table != kEmployeeTable || n < 0 || n > kEmployeeLast) return nullptr;
  return &kEmployeeClasses[n];
}

int32_t BRZGlobalTables::value(int32_t table, int32_t n) const {
  const brz_range_entry* e = entry(table, n);
  return e == nullptr ? -1 : e->value;
}

bool BRZGlobalTables::range_text(int32_t table, int32_t value, char* out, size_t size) const {
  for (int32_t n = 0; n <= count(table); ++n) {
    const brz_range_entry* e = entry(table, n);
    if (e->value != value) continue;
    std::string text;
    if (e->lower == 0 && e->upper == 0) {
      text = "?";
    } else {
      text = bound_text(e->lower);
      // The mark for no upper bound is tested first, so it does not reach the cast in bound_text.
      // Class 7 gives "501 - 1'000" and class 9 gives "5'001 ...".
      text += e->upper == kRangeNoUpperBound ? " ..." : " - " + bound_text(e->upper);
    }
    put(out, size, text.c_str());
    return true;
  }
  put(out, size, "");
  return false;
}

bool brz9_empl::first(int32_t* item) {
  // Starting before the first class lets next() do both the step and the end test. cursor_ also
  // serves first_child and next_child, so one object can carry one walk at a time.
  cursor_ = -1;
  return next(item);
}

bool brz9_empl::next(int32_t* item) {
  const BRZGlobalTables& tables = BRZGlobalTables::get();
  if (cursor_ >= tables.count(kEmployeeTable)) return false;
  ++cursor_;
  *item = tables.value(kEmployeeTable, cursor_);
  return true;
}

bool brz9_empl::first_child(int32_t* child, int32_t item) {
  if (item != -1) return false;
  return first(child);
}

bool brz9_empl::next_child(int32_t* child) { return next(child); }

bool brz9_empl::parent(int32_t* parent, int32_t /*item*/) {
  *parent = -1;
  return false;
}

bool brz9_empl::name(int32_t item, uint8_t* language, char* text, size_t size) {
  *language = kLangRussian;
  return BRZGlobalTables::get().range_text(kEmployeeTable, item, text, size);
}

bool brz9_empl::first_name(int32_t item, uint8_t* language, char* text, size_t size) {
  return name(item, language, text, size);
}

bool brz9_empl::next_name(uint8_t* /*language*/, char* /*text*/, size_t /*size*/) { return false; }

bool brz9_empl::is_within(int32_t /*item*/, int32_t /*ancestor*/) { return false; }

int32_t brz9_empl::find(const char* code) {
  // The number is not checked against the table: "12" gives 12, which name() then answers with
  // false and an empty text.
  return code == nullptr ? -1 : leading_number(code);
}

bool brz9_empl::code(char* text, size_t size, int32_t item) {
  if (size > 0) std::snprintf(text, size, "%d", static_cast<int>(item));
  return true;
}

curency_diapasones::curency_diapasones(XModule_abs* /*module*/, ExDBSet* /*storage*/, const char* name) {
  put(name_, sizeof name_, name == nullptr ? "" : name);
}

curency_diapasones::~curency_diapasones() = default;

bool curency_diapasones::load(FileHandle file, int32_t position) {
  // The old table goes before any check, so a failed load leaves an empty guide rather than stale
  // ranges. The selection goes too: update() has to follow a load to pick a currency again.
  table_.reset();
  last_currency_ = -1;
  selected_ = -1;
  if (file == kNoFile || position < 0) return false;
  const uint32_t file_size = FileGetSize(file);
  // The sum is taken in 64 bits because a position near the int32_t maximum would overflow;
  // negative positions were refused above, before the cast.
  if (static_cast<uint64_t>(position) + kCurrencyTableSize > file_size) return false;
  std::unique_ptr<uint8_t[]> table(new uint8_t[kCurrencyTableSize]);
  if (FileSeek(file, position) != position ||
      FileRead(file, table.get(), kCurrencyTableSize) != kCurrencyTableSize)
    return false;
  if (std::memcmp(table.get(), kCurrencyTableLabel, sizeof kCurrencyTableLabel) != 0) return false;
  int32_t last = DecodeInt32(table.get() + kCurrencyLastIndexOffset);
  // The last index comes from the file. Clamping it to -1..kCurrencyRecords - 1 keeps record()
  // within the table, and -1 means no currencies.
  if (last >= kCurrencyRecords) last = kCurrencyRecords - 1;
  if (last < -1) last = -1;
  table_ = std::move(table);
  last_currency_ = last;
  return true;
}

const uint8_t* curency_diapasones::record(int32_t r) const {
  if (table_ == nullptr || r < 0 || r > last_currency_) return nullptr;
  return table_.get() + kCurrencyRecordsOffset + r * kCurrencyRecordSize;
}

void curency_diapasones::update(const char* country) {
  selected_ = -1;
  if (country == nullptr) return;
  for (int32_t r = 0; r <= last_currency_; ++r) {
    const uint8_t* rec = record(r);
    // country[0] is tested before country[1] is read, so an empty text is not read past its NUL.
    // With no match selected_ stays -1, and name() lists the ranges of all loaded currencies.
    if (rec[0] == static_cast<uint8_t>(country[0]) && country[0] != '\0' &&
        rec[1] == static_cast<uint8_t>(country[1])) {
      selected_ = r;
      return;
    }
  }
}

void* curency_diapasones::on() {
  Brz_WriteToLogFile("curency_diapasones::on(... NOT USED!");
  return nullptr;
}

void curency_diapasones::close() {}

const char* curency_diapasones::list_open() { return "<li><i>"; }
const char* curency_diapasones::list_separator() { return "</i><li><i>"; }
const char* curency_diapasones::list_close() { return "</i>"; }

bool curency_diapasones::first(int32_t* item) {
  cursor_ = -1;
  return next(item);
}

bool curency_diapasones::next(int32_t* item) {
  if (cursor_ >= kCurrencyLastClass) return false;
  *item = ++cursor_;
  return true;
}

bool curency_diapasones::first_child(int32_t* child, int32_t item) {
  if (item != -1) return false;
  return first(child);
}

bool curency_diapasones::next_child(int32_t* child) { return next(child); }

bool curency_diapasones::parent(int32_t* parent, int32_t /*item*/) {
  *parent = -1;
  return false;
}

bool curency_diapasones::range_text(int32_t currency, int32_t item, uint8_t language, char* out,
                                    size_t size) {
  const uint8_t* rec = record(currency);
  if (rec == nullptr || item < 1 || item > kCurrencyLastClass) {
    put(out, size, "");
    return false;
  }
  // A class takes 16 bytes, two 64-bit values. Class 0 is refused above because item - 1 would
  // then point before the ranges.
  const uint8_t* range = rec + kCurrencyRangesOffset + (item - 1) * 16;
  // Classes 1 to 4 show the second value of their pair and class 5 the first: item 4 reads at 48 +
  // 8 = 56, item 5 at 64.
  const uint64_t bound = DecodeFixed64(item == kCurrencyLastClass ? range : range + 8);
  char money[64];
  money_text(money, sizeof money, language, static_cast<char>(rec[kCurrencyFormatOffset]), bound);
  if (size > 0) std::snprintf(out, size, "%s ...", money);
  return true;
}

bool curency_diapasones::name(int32_t item, uint8_t* language, char* text, size_t size) {
  // Saved before *language is overwritten with Russian, since the money texts still follow the
  // language the caller asked for.
  const uint8_t money_language = *language;
  *language = kLangRussian;
  if (item == 0) {
    put(text, size, "?");
    return true;
  }
  if (item < 1 || item > kCurrencyLastClass) {
    put(text, size, "");
    return false;
  }
  // Class 1 is "A" and class 5 is "E". With a selected currency the result looks like "A $ 1'000
  // ..."; otherwise the ranges of the loaded currencies follow the letter as list items.
  std::string out(1, static_cast<char>('A' + item - 1));
  if (selected_ >= 0) {
    range_text(selected_, item, money_language, text_, sizeof text_);
    out += " ";
    out += text_;
  } else {
    for (int32_t r = 0; r <= last_currency_; ++r) {
      range_text(r, item, money_language, text_, sizeof text_);
      out += r == 0 ? list_open() : list_separator();
      out += text_;
    }
    if (last_currency_ >= 0) out += list_close();
  }
  put(text, size, out.c_str());
  return true;
}

bool curency_diapasones::first_name(int32_t item, uint8_t* language, char* text, size_t size) {
  return name(item, language, text, size);
}

bool curency_diapasones::next_name(uint8_t* /*language*/, char* /*text*/, size_t /*size*/) {
  return false;
}

bool curency_diapasones::is_within(int32_t /*item*/, int32_t /*ancestor*/) { return false; }

int32_t curency_diapasones::find(const char* code) {
  // Reverses code(): "D3" gives 3. Another first letter, a lower-case "d" included, gives -1, but
  // the number itself is not checked against 0..5.
  if (code == nullptr || code[0] != 'D') return -1;
  return leading_number(code + 1);
}

bool curency_diapasones::code(char* text, size_t size, int32_t item) {
  if (size > 0) std::snprintf(text, size, "D%ld", static_cast<long>(item));
  return true;
}

int money_text(char* out, size_t size, uint8_t language, char letter, uint64_t amount) {
  const bool russian = language == kLangRussian;
  const std::string digits = grouped(amount);
  std::string text;
  // Languages other than Russian share the Latin labels: letter '3' with 1500 gives "1'500 Rub.".
  // An unknown letter leaves an empty text and the answer 0.
  switch (letter) {
    case '1':
      text = "$ " + digits;
      break;
    case '2':
      text = digits + (russian ? " \xC5\xE2\xF0." : " Eur.");  // "Евр."
      break;
    case '3':
      text = digits + (russian ? " \xD0\xF3\xE1." : " Rub.");  // "Руб."
      break;
    case '4':
      text = digits + (russian ? " \xC1\xE5\xEB.\xD0\xF3\xE1." : " Bel.Rub.");  // "Бел.Руб."
      break;
    case '5':
      text = digits + " Mld.Ley";
      break;
    default:
      put(out, size, "");
      return 0;
  }
  put(out, size, text.c_str());
  return 1;
}
