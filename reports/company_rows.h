// The companies of a print run as the printers read them: a small interface that gives a
// company's field texts by field number (the export of the company facade fills it), and the
// writer of the temporary file, one company a line, values separated by tabs, CR LF after each.
#ifndef BRZ_REPORTS_COMPANY_ROWS_H_
#define BRZ_REPORTS_COMPANY_ROWS_H_

#include <cstdint>
#include <string>
#include <vector>

class brz9_company_rows_abs {
 public:
  virtual ~brz9_company_rows_abs() = default;
  // Moves to the next company (the first at the first call); false after the last.
  virtual bool next_company() = 0;
  // The text of a field of the current company, single-byte in the export's output language;
  // false (empty) when the company has none.
  virtual bool field_text(int32_t field, std::string* out) = 0;
};

// The field numbers of keys joined by "|" (keys that are no field key are skipped).
std::vector<int32_t> company_row_fields(const std::string& keys);

// Writes the rows of every company into a new file at path (tabs, CR and LF inside a value become
// blanks). False (no file left) when it cannot be written.
bool write_company_rows(brz9_company_rows_abs* rows, const std::vector<int32_t>& fields,
                        const char* path);

#endif  // BRZ_REPORTS_COMPANY_ROWS_H_
