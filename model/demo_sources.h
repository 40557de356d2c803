// The readable sources of the demonstration database (the folder demo/): tab-separated UTF-8
// tables with one header line, read and checked into memory. See demo/README.md for the files.
#ifndef BRZ_MODEL_DEMO_SOURCES_H_
#define BRZ_MODEL_DEMO_SOURCES_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One company of a source file, its texts in UTF-8.
struct demo_company_source {
  std::string origin;  // "<file>:<line>", for messages
  uint8_t language = 0;  // data language id (18, 2 or 15)
  std::string legal_form, name, chief, country, admin1, town, postcode, street, phone, fax,
      email, www, staff, founded, capital, turnover, note;
  std::vector<std::string> industries;  // industry codes
};

// A company registered again: its old sign and its current one.
struct demo_reregistration {
  std::string origin;
  std::string old_label;
  int32_t old_id = 0;
  std::string label;
  int32_t id = 0;
};

struct demo_sources {
  // Six Russian, three English and one German company, over and over (a file that runs out is
  // skipped), in file order within each file.
  std::vector<demo_company_source> companies;
  std::map<std::string, std::string> industry_titles;  // code -> English title
  std::map<std::string, std::string> country_names;    // ISO code -> English name
  std::map<std::string, std::string> currencies;       // ISO code -> currency code
  std::vector<demo_reregistration> reregistrations;
};

// A table of a source file: the header's column names and the rows (each with as many fields as
// the header has), with the file line of each row.
struct demo_table {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::vector<int32_t> lines;
  // Index of a column; -1 when the header has none of that name.
  int32_t column(const std::string& name) const;
};

// Reads a table: false with a message "<path>: ..." or "<path>:<line>: ..." when the file cannot
// be read, has no header, lacks one of the required columns, or has a row with another number of
// fields. A CR before a line end is dropped; empty lines are skipped.
bool read_demo_table(const std::string& path, const std::vector<std::string>& required,
                     demo_table* table, std::string* error);

// Reads every source of the folder; false with a message naming the file and line of the first
// fault (also: a number that is not a decimal number, an industry or country without a title).
bool load_demo_sources(const std::string& folder, demo_sources* sources, std::string* error);

#endif  // BRZ_MODEL_DEMO_SOURCES_H_
