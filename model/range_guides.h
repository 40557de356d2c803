// The size-class guides: the built-in employee classes (BRZGlobalTables, brz9_empl) and the
// capital and turnover classes of "brz9.bin" (curency_diapasones, brz9_cptl, brz9_turn). Each is
// a flat reference guide of class codes with one name each.
//
// Currency range table, 33,956 bytes at a position of "brz9.bin", little-endian:
//       0  char[32]        label "currency dps. 2006\r\n" and a NUL (the rest not read)
//      32  128 x 265 bytes currency records
//   33952  i32             index of the last currency record
// Currency record, 265 bytes:
//       0  char[2]         two-letter country code
//       2  2 bytes         not read
//       4  char            money format letter: '1' dollar, '2' euro, '3' rouble, '4' Belarusian
//                          rouble, '5' Moldovan leu
//       5  5 x 16 bytes    classes 1 to 5, each {i64 first bound, i64 second bound}
//      85  180 bytes       not read
#ifndef BRZ_MODEL_RANGE_GUIDES_H_
#define BRZ_MODEL_RANGE_GUIDES_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/brz_guide_abs.h"
#include "storage/file_functions.h"

class ExDBSet;
class XModule_abs;

inline constexpr int32_t kCurrencyTableSize = 33956;
inline constexpr int32_t kCurrencyRecords = 128;
inline constexpr int32_t kCurrencyRecordSize = 265;
inline constexpr int32_t kCurrencyRecordsOffset = 32;
inline constexpr int32_t kCurrencyLastIndexOffset = 33952;
inline constexpr int32_t kCurrencyFormatOffset = 4;
inline constexpr int32_t kCurrencyRangesOffset = 5;
inline constexpr char kCurrencyTableLabel[] = "currency dps. 2006\r\n";
// Offsets in "brz9.bin" of the i32 positions of the capital and the turnover tables.
inline constexpr int32_t kCapitalTablePositionOffset = 267;
inline constexpr int32_t kTurnoverTablePositionOffset = 271;
// The upper bound of a class without one.
inline constexpr float kRangeNoUpperBound = 2000000000.0f;
// The number of the built-in employee table.
inline constexpr int32_t kEmployeeTable = 2;

// One class of a built-in table.
struct brz_range_entry {
  int32_t value;
  float lower;
  float upper;  // kRangeNoUpperBound: none
};

// The built-in tables: table 2 holds the ten employee classes 0 to 9.
class BRZGlobalTables {
 public:
  // The one instance.
  static const BRZGlobalTables& get();

  // Index of the last entry of the table: 9 for table 2; -1 for any other table.
  int32_t count(int32_t table) const;
  // The class value of entry n; -1 for another table or an n outside the table.
  int32_t value(int32_t table, int32_t n) const;
  // Entry n of the table; null outside.
  const brz_range_entry* entry(int32_t table, int32_t n) const;
  // The text of the class with that value: "?" for bounds 0 and 0; else the lower bound, then
  // " - " and the upper bound, or " ..." when there is none; numbers with "'" between groups of
  // three digits ("501 - 1'000", "5'001 ..."). False for another table or an unknown value.
  bool range_text(int32_t table, int32_t value, char* out, size_t size) const;

 private:
  BRZGlobalTables() = default;
};

// The employee classes as a guide: items are the class values 0 to 9.
class brz9_empl : public brz_guide_abs {
 public:
  // Module and storage set are kept, not owned.
  brz9_empl(XModule_abs* module, ExDBSet* storage) : module_(module), storage_(storage) {}

  // The class values in table order.
  bool first(int32_t* item) override;
  bool next(int32_t* item) override;
  // Item -1: as first / next; any other item has no children.
  bool first_child(int32_t* child, int32_t item) override;
  bool next_child(int32_t* child) override;
  // -1 and false.
  bool parent(int32_t* parent, int32_t item) override;
  // Language 18 and the class text; false for an unknown value.
  bool name(int32_t item, uint8_t* language, char* text, size_t size) override;
  bool first_name(int32_t item, uint8_t* language, char* text, size_t size) override;
  // False.
  bool next_name(uint8_t* language, char* text, size_t size) override;
  bool is_within(int32_t item, int32_t ancestor) override;
  // The number at the start of the text (0 when there is none); -1 for null.
  int32_t find(const char* code) override;
  // "%d" of the value.
  bool code(char* text, size_t size, int32_t item) override;

  // True, true, nothing.
  virtual bool open() { return true; }
  virtual bool is_ready() { return true; }
  virtual void close() {}

  XModule_abs* module() const { return module_; }
  ExDBSet* storage() const { return storage_; }

 private:
  XModule_abs* module_;
  ExDBSet* storage_;
  int32_t cursor_ = -1;
};

// Size of the text buffer of a currency guide.
inline constexpr size_t kCurrencyTextSize = 512;

// The classes 0 to 5 of a currency range table: class 0 "?", classes 1 to 5 the letters A to E
// with the ranges of the selected currency, or of every currency when none is selected.
class curency_diapasones : public brz_guide_abs {
 public:
  // Module and storage set are kept, not owned; name is "cptl" or "turn".
  curency_diapasones(XModule_abs* module, ExDBSet* storage, const char* name);
  ~curency_diapasones() override;

  // The classes 0 to 5.
  bool first(int32_t* item) override;
  bool next(int32_t* item) override;
  // Item -1: as first / next; any other item has no children.
  bool first_child(int32_t* child, int32_t item) override;
  bool next_child(int32_t* child) override;
  // -1 and false.
  bool parent(int32_t* parent, int32_t item) override;
  // *language in: the language of the money texts; out: 18. Class 0 "?"; classes 1 to 5 their
  // letter, then " " and the range text of the selected currency, or, without a selection, the
  // range text of every currency between list_open / list_separator and list_close. False for
  // any other class.
  bool name(int32_t item, uint8_t* language, char* text, size_t size) override;
  bool first_name(int32_t item, uint8_t* language, char* text, size_t size) override;
  // False.
  bool next_name(uint8_t* language, char* text, size_t size) override;
  bool is_within(int32_t item, int32_t ancestor) override;
  // The number after a leading 'D'; -1 for any other text.
  int32_t find(const char* code) override;
  // "D%ld" of the class.
  bool code(char* text, size_t size, int32_t item) override;

  // Reads the table at the position of the open file; true when it is whole and begins with the
  // label. The last record index is cut to the 128 records (below 0: no records).
  virtual bool load(FileHandle file, int32_t position);
  // Logs "curency_diapasones::on(... NOT USED!" and gives null.
  virtual void* on();
  // Nothing to release.
  virtual void close();
  // "<li><i>", "</i><li><i>" and "</i>".
  virtual const char* list_open();
  virtual const char* list_separator();
  virtual const char* list_close();

  // Selects the first currency whose two letters equal the first two of the country code; none
  // (-1) when no record matches or the code is null.
  void update(const char* country);
  // The selected record index; -1 when none.
  int32_t selected() const { return selected_; }
  // Index of the last currency record; -1 when none is loaded.
  int32_t last_currency() const { return last_currency_; }
  // The range text of class 1 to 5 of currency record r in the language: class 5 its first
  // bound, classes 1 to 4 their second bound, as money texts followed by " ...". False outside.
  bool range_text(int32_t currency, int32_t item, uint8_t language, char* out, size_t size);
  const char* guide_name() const { return name_; }

 private:
  const uint8_t* record(int32_t r) const;

  char name_[8] = {};
  std::unique_ptr<uint8_t[]> table_;
  int32_t last_currency_ = -1;
  int32_t selected_ = -1;
  char text_[kCurrencyTextSize] = {};
  int32_t cursor_ = -1;
};

class brz9_cptl : public curency_diapasones {
 public:
  brz9_cptl(XModule_abs* module, ExDBSet* storage) : curency_diapasones(module, storage, "cptl") {}
};

class brz9_turn : public curency_diapasones {
 public:
  brz9_turn(XModule_abs* module, ExDBSet* storage) : curency_diapasones(module, storage, "turn") {}
};

// The money text of an amount: digits grouped by "'" from the right, then by format letter:
// '1' "$ " before the digits; '2' " Евр." (language 18) or " Eur."; '3' " Руб." or " Rub.";
// '4' " Бел.Руб." or " Bel.Rub."; '5' " Mld.Ley". Russian texts in Windows-1251. Gives 1; any
// other letter writes the empty text and gives 0.
int money_text(char* out, size_t size, uint8_t language, char letter, uint64_t amount);

#endif  // BRZ_MODEL_RANGE_GUIDES_H_
