// The reader of "lib/reg_info.js" and the regional offices' table with its office lists.
#include "pages/region_offices.h"

#include <cstring>

#include "html/html_escape.h"
#include "html/html_sream.h"
#include "html/output_sream.h"
#include "engine/brz9_2007_module.h"
#include "pages/brz9j_scheme.h"
#include "pages/site_helpers.h"
#include "platform/file_system.h"
#include "storage/buf_input.h"
#include "text/str_copy.h"

// Prints an HTML table of regional offices from a script file, taking the keys below in order, so
// their order is that of the cells. For each key write_reg_info_table has read_reg_info scan the
// open file anew and fill one shared record. A record that was found and has a phone goes to
// write_reg_info_office, which writes it as a list inside a table cell. A key has to match the
// start of its record's line exactly, or that office is left out.
const char* const kRegInfoKeys[] = {
    "adygeya",   "altai_kr",    "altai",     "amur",      "arkhangelsk", "astrakhan", "bashkor",    "belgorod",
    "bryansk",   "buryatia",    "vladimir",  "volgograd", "vologda",     "voronezh",  "dagestan",   "ivanovo",
    "ingush",    "irkutsk",     "balkaria",  "kalinin",   "kalmykia",    "kaluga",    "kamchatka",  "cherkesia",
    "karelia",   "kemerovo",    "kirov",     "komi",      "kostroma",    "krasnodar", "krasnoyarsk", "kurgan",
    "kursk",     "piter",       "lipetsk",   "magadan",   "mari_el",     "mordovia",  "murmansk",   "nnovgorod",
    "novgorod",  "novosibirsk", "omsk",      "orenburg",  "orel",        "penza",     "perm",       "primor",
    "pskov",     "rostov",      "ryazan",    "samara",    "saratov",     "sahalin",   "sverdlovsk", "ossetia",
    "smolensk",  "stavropol",   "tambov",    "tatarstan", "tver",        "tomsk",     "tuva",       "tula",
    "tumen",     "udmurtia",    "ulianovsk", "khabarovsk", "khakasia",   "chelyabinsk", "chita",    "chuvashia",
    "yakutia",   "yaroslavl",
};
// The header declares the array without a size, so code outside this file needs this count to walk
// it.
const size_t kRegInfoKeyCount = sizeof kRegInfoKeys / sizeof kRegInfoKeys[0];

namespace {

// Must stay in the order of reg_info_record::text, because StoreLine uses the position found here
// as the index into texts: "phone" is at 3, which is kPhone.
constexpr const char* kPropertyNames[reg_info_record::kTextCount] = {
    "region", "locality", "company", "phone", "fax", "e-mail", "person", "office", "hours", "www", "note",
};
constexpr size_t kLineSize = 2048;
// A text of 127 bytes still fits if conversion doubles it: 254 and the closing zero make 255.
constexpr size_t kConvertedSize = 256;

// The line starts a record of the key: the key and a blank.
bool StartsRecord(const char* line, const char* key) {
  if (line[0] == '/' && line[1] == '/') return false;
  const size_t length = std::strlen(key);
  // The blank keeps a key from matching a longer one: "altai" also begins the "altai_kr" line, but
  // there the next character is an underscore. After an equal prefix this index is at worst the
  // closing zero.
  return std::strncmp(line, key, length) == 0 && line[length] == ' ';
}

// Every backslash-quote pair as a plain double quote, cut to the record's size.
std::string Unescaped(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size() && out.size() < reg_info_record::kTextMax; ++i) {
    // Steps over the backslash so that the quote is added in its place; a backslash before any
    // other character is kept. The size limit counts the bytes after this replacement.
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '"') ++i;
    out += value[i];
  }
  return out;
}

// One record line stored by its property name.
void StoreLine(reg_info_record* record, std::string line) {
  // A line "phone=123", is cut at the closing quote and comma, then loses its leading blanks and
  // quote, which leaves phone=123.
  const size_t end = line.find("\",");
  if (end != std::string::npos) line.resize(end);
  const size_t start = line.find_first_not_of(" \t\"");
  if (start == std::string::npos) return;
  line.erase(0, start);
  // The first equals sign divides name and value, so note=a=b stores a=b as the note.
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return;
  const std::string name = line.substr(0, equals);
  for (int32_t i = 0; i < reg_info_record::kTextCount; ++i) {
    if (name == kPropertyNames[i]) record->texts[i] = Unescaped(line.substr(equals + 1));
  }
}

}  // namespace

bool read_reg_info(reg_info_record* record, const char* key, FileHandle file) {
  // The caller passes the same record for each key, so texts of the previous office must go first.
  for (std::string& text : record->texts) text.clear();
  record->language = 18;
  record->found = 1;
  BufInput input;
  input.SetFile(file, 0);
  char line[kLineSize];
  bool started = false;
  while (input.ReadLine(line, sizeof line, nullptr) != 0) {
    if (!started) {
      started = StartsRecord(line, key);
      // Skips the rest of the loop for the starting line, so an "Array(" on that line does not end
      // the record; the next line with one does.
      continue;
    }
    if (std::strstr(line, "Array(") != nullptr) break;
    StoreLine(record, line);
  }
  // A record without a phone counts as not found, although its other texts stay filled.
  if (!started || record->texts[reg_info_record::kPhone].empty()) record->found = 0;
  return record->found != 0;
}

void brz9j_scheme_abs::write_reg_info_office(OutputSream* out, const reg_info_record& record) {
  struct office_line {
    int32_t text;
    const char* start;
    const char* end;
  };
  // Sets the order on the page, which differs from the enum: the company comes before the
  // locality. The two null pairs belong to e-mail and www, whose branches write their own markup
  // and continue before start and end are used.
  static constexpr office_line kLines[] = {
      {reg_info_record::kRegion, "<li class='phdr3'>", ""},
      {reg_info_record::kCompany, "<li class='l2cname'><b>", "</b>"},
      {reg_info_record::kLocality, "<li class='l2cloc'>", ""},
      {reg_info_record::kOffice, "<li class='l2caddr'>", ""},
      {reg_info_record::kPhone, "<li class='l2cphn'>", ""},
      {reg_info_record::kFax, "<li class='l2cfax'>", ""},
      {reg_info_record::kEmail, nullptr, nullptr},
      {reg_info_record::kWww, nullptr, nullptr},
      {reg_info_record::kPerson, "<li class='l2cpers'>", ""},
      {reg_info_record::kHours, "<li class='l2chrs'>", ""},
      {reg_info_record::kNote, "<li class='l2cnote'>", ""},
  };
  std::string html = "<ul class='l2lst'>";
  for (const office_line& line : kLines) {
    const std::string& value = record.texts[line.text];
    if (value.empty()) continue;
    if (line.text == reg_info_record::kEmail) {
      const std::string attribute = html_escape(HtmlEscape::kHtmlAttr, value.c_str());
      html += "<li class='l2ceml'><a href='mailto:" + attribute + "'>" +
              html_escape(HtmlEscape::kHtmlText, value.c_str()) + "</a>";
      continue;
    }
    if (line.text == reg_info_record::kWww) {
      // Only a web address becomes a link; anything else stays text.
      html += "<li class='l2cwww'>";
      if (is_http_address(value.c_str())) {
        html += "<a target='_blank' href='" + html_escape(HtmlEscape::kHtmlAttr, value.c_str()) + "'>" +
                html_escape(HtmlEscape::kHtmlText, value.c_str()) + "</a>";
      } else {
        html += html_escape(HtmlEscape::kHtmlText, value.c_str());
      }
      continue;
    }
    char converted[kConvertedSize];
    // Conversion comes before escaping, so the escape works on the characters that are really
    // written.
    convert_text(converted, sizeof converted, value.c_str(), record.language);
    html += std::string(line.start) + html_escape(HtmlEscape::kHtmlText, converted) + line.end;
  }
  html += "</ul>";
  HTML_Sream::write_text(out, html.c_str());
}

void write_reg_info_table(OutputSream* out, brz9j_scheme_abs* scheme, const char* folder) {
  if (out == nullptr || folder == nullptr) return;
  const std::string path = brz::fs::JoinPath(brz::fs::JoinPath(folder, "lib"), "reg_info.js");
  const FileHandle file = FileOpenExisting(path.c_str(), 1, 1);
  // Nothing has been written yet, so a file that cannot be opened leaves no empty table on the
  // page.
  if (file == kNoFile) return;
  HTML_Sream::write_text(out, "<table cellspacing='0' cellpadding='0' border='0' class='l2ptbl'><tr>");
  reg_info_record record;
  int32_t cells = 0;
  for (size_t i = 0; i < kRegInfoKeyCount; ++i) {
    // Skipped keys do not raise the cell count, so the offices found fill the rows without gaps.
    if (!read_reg_info(&record, kRegInfoKeys[i], file)) continue;
    HTML_Sream::write_text(out, "<td class='l2ptd1' valign='top'>");
    scheme->write_reg_info_office(out, record);
    HTML_Sream::write_text(out, "</td>");
    if (++cells % 2 == 0) HTML_Sream::write_text(out, "</tr><tr>");
  }
  // An odd count leaves a half-filled row: with three offices the third shares its row with this
  // blank cell.
  if (cells % 2 == 1) HTML_Sream::write_text(out, "<td>&nbsp;</td></tr>");
  HTML_Sream::write_text(out, "</table>");
  FileClose(file);
}

// The result is true whether or not a table was written.
bool brz9j_scheme::write_region_office_block(OutputSream* out) {
  if (module() != nullptr) write_reg_info_table(out, this, module()->home_folder());
  return true;
}
