// The settings of an export as they travel between the dialogs, "reporter.ini" and the page
// command: a text of values, each written as its name, "(", every byte of the value as two
// upper-case hexadecimal digits, ")" ("tp(30)ef()mfs(2D31)..."); numbers are written first as
// decimal text. The export settings (layout, fields, size, code, names, rows, quotes, delimiter)
// and the range of the companies to export are the two texts of this kind.
#ifndef BRZ_REPORTS_EXPORT_SETTINGS_H_
#define BRZ_REPORTS_EXPORT_SETTINGS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The base of the settings written as such a text.
class zeq_exp_setup_data_abs {
 public:
  virtual ~zeq_exp_setup_data_abs() = default;

  // The settings as text.
  virtual void serialize(std::string* out) const = 0;
  // Reads the text from the defaults: known names set their values, unknown ones are skipped;
  // the text ends at its end, at a name without "(", at a value without ")", at a value of an
  // odd number of digits or at a pair that is no hexadecimal pair. True.
  virtual bool parse(const char* text) = 0;

  // Appends "<name>(<hex bytes of text>)" to out.
  static void put_text(std::string* out, const char* name, const char* text);
  // Appends the number as decimal text, the same way.
  static void put_number(std::string* out, const char* name, int64_t number);

  // The reading cursor: the text (not copied; it must outlive the reading) and the next value.
  void set_cursor(const char* text) { cursor_ = text; }
  // The next name (at most 31 characters) and value bytes; false at the end of the text.
  bool next_pair(std::string* name, std::string* value);

 protected:
  // Every pair of the text handed to take (name, value bytes, the value as a number).
  void read_pairs(const char* text,
                  const std::function<void(const std::string&, const std::string&, int32_t)>& take);

 private:
  const char* cursor_ = nullptr;
};

// A decimal number of a value ("-1", "255"); 0 for anything that is no whole number.
int64_t ExportSettingNumber(const std::string& value);

// The export settings.
class zeq_export_setup : public zeq_exp_setup_data_abs {
 public:
  // The field list holds at most 1,023 characters, the delimiter 63.
  static constexpr size_t kFieldsSize = 1024;
  static constexpr size_t kDelimiterSize = 64;

  zeq_export_setup() { set_defaults(); }

  // "tp" 0, no fields, "mfs" -1, "tc" 1, "wn" 0, "orw" 1, "brs" 0, "tdl" a tab.
  void set_defaults();
  // In the order tp, ef, mfs, tc, wn, brs, tdl, orw.
  void serialize(std::string* out) const override;
  bool parse(const char* text) override;

  int32_t layout_type = 0;     // "tp": 0 the page command, 1 the shell's runs
  std::string fields;          // "ef": field keys joined by "|"
  int32_t max_field_size = -1;  // "mfs": -1 no limit
  int32_t text_code = 1;       // "tc": 1 ANSI, 2 UTF-16LE with FF FE, 3 the DOS code page
  uint8_t with_names = 0;      // "wn"
  uint8_t one_row = 1;         // "orw"
  uint8_t quotes = 0;          // "brs"
  std::string delimiter;       // "tdl"
};

// Which companies an export takes.
class zeq_exp_setup_diapasone : public zeq_exp_setup_data_abs {
 public:
  static constexpr int32_t kWholeList = 1;
  static constexpr int32_t kMarked = 2;
  static constexpr int32_t kRange = 3;

  zeq_exp_setup_diapasone() { set_defaults(); }

  // A range from 0 to 0.
  void set_defaults();
  void serialize(std::string* out) const override;
  bool parse(const char* text) override;

  int32_t kind = kRange;  // "exp_diap"
  int32_t from = 0;       // "zfrom": 0-based, inclusive
  int32_t to = 0;         // "zto"
};

#endif  // BRZ_REPORTS_EXPORT_SETTINGS_H_
