// Reading and checking the readable sources of the demonstration database.
#include "model/demo_sources.h"

#include <climits>
#include <cstdlib>

#include "storage/file_functions.h"
#include "text/lang_table.h"

namespace {

// The company files and the data language of each, in the order of the interleaving pattern.
struct company_file {
  const char* name;
  uint8_t language;
};
// The numbers in kPattern are places in this array, and load_demo_sources keeps its three lists in
// the same order.
constexpr company_file kCompanyFiles[] = {
    {"companies-ru.tsv", kLangRussian}, {"companies-en.tsv", kLangEnglish}, {"companies-de.tsv", kLangGerman}};
// Which file each place of the interleaving takes from.
constexpr int kPattern[] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 2};

// read_companies picks fields by their place in this list, 1 to 16 for the plain texts, 17 for the
// industries and 18 for the note, so a change of order here must be made there too. The order of
// the columns in the files is free, as they are found by name.
const std::vector<std::string> kCompanyColumns = {
    "id",      "legal_form", "name",  "chief", "country", "admin1",  "town",
    "postcode", "street",    "phone", "fax",   "email",   "www",     "staff",
    "founded", "capital",    "turnover", "industries", "note"};

// True only if the whole file was read; an empty file succeeds with no bytes.
bool read_file(const std::string& path, std::string* bytes) {
  FileHandle file = FileOpenExisting(path.c_str(), 1, 1);
  if (file == kNoFile) return false;
  const uint32_t size = FileGetSize(file);
  bytes->assign(size, '\0');
  uint32_t done = 0;
  // A read may return fewer bytes than asked, so the next goes on from done; an error or an early
  // end leaves done short of size, which the return value reports.
  while (done < size) {
    int32_t n = FileRead(file, bytes->data() + done, size - done);
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  FileClose(file);
  return done == size;
}

// Keeps empty fields, so their count is the number of separators plus one: "a,,b" gives three, and
// an empty text gives one empty field.
std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

bool is_decimal(const std::string& text, bool allow_sign) {
  size_t i = allow_sign && !text.empty() && text[0] == '-' ? 1 : 0;
  // Catches the empty text and a lone minus sign, neither of which has a digit.
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// A signed decimal number that fits 32 bits.
bool parse_id(const std::string& text, int32_t* value) {
  // Eleven characters hold the longest case, -2147483648, and are few enough that strtoll cannot
  // overflow before the range is checked.
  if (!is_decimal(text, true) || text.size() > 11) return false;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

std::string at(const std::string& file, int32_t line) { return file + ":" + std::to_string(line); }

// Needs the country names and industry titles in sources already loaded, as each row is checked
// against them. Stops at the first faulty row and names its file and line in the message.
bool read_companies(const std::string& folder, const company_file& source,
                    const demo_sources& sources, std::vector<demo_company_source>* out,
                    std::string* error) {
  demo_table table;
  if (!read_demo_table(folder + "/" + source.name, kCompanyColumns, &table, error)) return false;
  // Places of the wanted columns in this file; read_demo_table has refused a table that lacks one
  // of them, so none is -1.
  std::vector<int32_t> c;
  for (const std::string& name : kCompanyColumns) c.push_back(table.column(name));
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const std::vector<std::string>& f = table.rows[r];
    demo_company_source s;
    s.origin = at(source.name, table.lines[r]);
    s.language = source.language;
    std::string* texts[] = {&s.legal_form, &s.name,  &s.chief,  &s.country, &s.admin1,
                            &s.town,       &s.postcode, &s.street, &s.phone, &s.fax,
                            &s.email,      &s.www,   &s.staff,  &s.founded, &s.capital,
                            &s.turnover};
    for (int i = 0; i < 16; ++i) *texts[i] = f[c[i + 1]];
    s.note = f[c[18]];
    // Each may be empty; otherwise it must be digits without a sign. The values stay text.
    for (std::string* number : {&s.staff, &s.founded, &s.capital, &s.turnover}) {
      if (!number->empty() && !is_decimal(*number, false)) {
        *error = s.origin + ": not a decimal number: " + *number;
        return false;
      }
    }
    if (sources.country_names.count(s.country) == 0) {
      *error = s.origin + ": a country without a name: " + s.country;
      return false;
    }
    // split makes one empty code of an empty text, which would then be looked up as an industry,
    // so a company without industries skips the loop.
    if (!f[c[17]].empty()) {
      for (const std::string& code : split(f[c[17]], ',')) {
        if (sources.industry_titles.count(code) == 0) {
          *error = s.origin + ": an industry without a title: " + code;
          return false;
        }
        s.industries.push_back(code);
      }
    }
    out->push_back(std::move(s));
  }
  return true;
}

}  // namespace

int32_t demo_table::column(const std::string& name) const {
  for (size_t i = 0; i < header.size(); ++i)
    if (header[i] == name) return static_cast<int32_t>(i);
  return -1;
}

bool read_demo_table(const std::string& path, const std::vector<std::string>& required,
                     demo_table* table, std::string* error) {
  *table = demo_table();
  std::string bytes;
  if (!read_file(path, &bytes)) {
    *error = path + ": cannot be read";
    return false;
  }
  // Counts blank lines too, so that the numbers in messages and in table->lines are those of the
  // file.
  int32_t line_no = 0;
  for (std::string& line : split(bytes, '\n')) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Also drops the empty piece that split gives after the file's last line end.
    if (line.empty()) continue;
    std::vector<std::string> fields = split(line, '\t');
    if (table->header.empty()) {
      table->header = std::move(fields);
      continue;
    }
    if (fields.size() != table->header.size()) {
      *error = at(path, line_no) + ": " + std::to_string(fields.size()) + " fields where the header has " +
               std::to_string(table->header.size());
      return false;
    }
    // rows and lines grow together: lines[r] is the line number of rows[r].
    table->rows.push_back(std::move(fields));
    table->lines.push_back(line_no);
  }
  if (table->header.empty()) {
    *error = path + ": no header line";
    return false;
  }
  for (const std::string& name : required) {
    if (table->column(name) < 0) {
      *error = path + ": no column " + name;
      return false;
    }
  }
  return true;
}

bool load_demo_sources(const std::string& folder, demo_sources* sources, std::string* error) {
  *sources = demo_sources();
  demo_table table;
  if (!read_demo_table(folder + "/industries.tsv", {"code", "title"}, &table, error)) return false;
  for (const std::vector<std::string>& row : table.rows)
    sources->industry_titles[row[table.column("code")]] = row[table.column("title")];
  if (!read_demo_table(folder + "/countries.tsv", {"country", "country_name", "currency"}, &table,
                       error))
    return false;
  for (const std::vector<std::string>& row : table.rows) {
    sources->country_names[row[table.column("country")]] = row[table.column("country_name")];
    sources->currencies[row[table.column("country")]] = row[table.column("currency")];
  }

  if (!read_demo_table(folder + "/co_reg.tsv", {"old_label", "old_id", "label", "id"}, &table, error))
    return false;
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const std::vector<std::string>& f = table.rows[r];
    demo_reregistration e;
    e.origin = at("co_reg.tsv", table.lines[r]);
    e.old_label = f[table.column("old_label")];
    e.label = f[table.column("label")];
    if (!parse_id(f[table.column("old_id")], &e.old_id) || !parse_id(f[table.column("id")], &e.id)) {
      *error = e.origin + ": a company number that is not a 32-bit decimal number";
      return false;
    }
    sources->reregistrations.push_back(e);
  }

  std::vector<demo_company_source> files[3];
  for (int i = 0; i < 3; ++i)
    if (!read_companies(folder, kCompanyFiles[i], *sources, &files[i], error)) return false;
  // How far each file has been used. A round of the pattern takes up to six Russian, three English
  // and one German company, and a file that has run out just loses its turns. With 7, 3 and 1
  // companies the first round takes ten, the second the last Russian one, and the third takes none
  // and ends the loop.
  size_t next[3] = {0, 0, 0};
  for (bool taken = true; taken;) {
    taken = false;
    for (int p : kPattern) {
      if (next[p] < files[p].size()) {
        sources->companies.push_back(std::move(files[p][next[p]++]));
        taken = true;
      }
    }
  }
  return true;
}
