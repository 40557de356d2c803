// Reading and writing old form files.
#include "reports/convert_form_1995.h"

#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "reports/rep_params_container.h"
#include "storage/buf_input.h"
#include "storage/file_functions.h"

std::string form_line_key(int32_t n) {
  char key[16];
  std::snprintf(key, sizeof(key), "ln_%.4d", static_cast<int>(n));
  return key;
}

// Counts first, so the first line gets number 1. Lines are cut to 511 bytes, the same limit used
// when they are read back.
void convert_FORM_1995::add_form_line(const std::string& line) {
  ++text_lines_;
  target_->set_text(form_line_key(text_lines_).c_str(), line.substr(0, 511).c_str());
}

bool convert_FORM_1995::read_old_file(const char* path) {
  FileHandle file = FileOpenExisting(path, 1, 1);
  if (file == kNoFile) return false;
  BufInput reader;
  reader.SetFile(file, 0);
  text_lines_ = 0;
  char line[256];
  bool whole = true;
  while (reader.ReadLineAll(line)) {
    if (!parse_old_line(line)) {
      whole = false;
      break;
    }
  }
  FileClose(file);
  target_->set_long("lines", text_lines_);
  return whole;
}

// "TEXT" is tested first because such a line may hold "=" itself; it is stored whole, prefix
// included. Lines without "=" and unknown names are skipped without refusing the file. "PAGEX=210"
// stores "210" under "labl_wdt".
bool convert_FORM_1995::parse_old_line(const char* line) {
  if (std::strncmp(line, "TEXT", 4) == 0) {
    add_form_line(line);
    return true;
  }
  const char* equals = std::strchr(line, '=');
  if (equals == nullptr) return true;
  std::string name(line, equals - line);
  std::string value = equals + 1;
  if (name == "TYPE") return value == "BrzPrnForm";
  if (name == "FormLang") {
    target_->set_text("lang", value.c_str());
  } else if (name == "NAME") {
    const char* markers[2] = {"(English)", "(Russian)"};
    const char* codes[2] = {"en", "ru"};
    // A marker in the name sets the language and is cut out: "Label (Russian)" gives "ru" and
    // "Label ", the blank staying. It replaces the language of an earlier "FormLang" line.
    for (int32_t i = 0; i < 2; ++i) {
      size_t at = value.find(markers[i]);
      if (at == std::string::npos) continue;
      value.erase(at, std::strlen(markers[i]));
      target_->set_text("lang", codes[i]);
    }
    target_->set_text("report_name", value.c_str());
  } else {
    const char* names[7] = {"FONT", "HDRFONT", "PAGEX", "PAGEY", "XMARGIN", "YMARGIN", "TXTHGT"};
    const char* keys[7] = {"font", "font_hdr", "labl_wdt", "labl_hgt", "labl_hor_mrgn",
                           "labl_vrt_mrgn", "vdist_ln"};
    for (int32_t i = 0; i < 7; ++i) {
      if (name == names[i]) target_->set_text(keys[i], value.c_str());
    }
  }
  return true;
}

int32_t convert_FORM_1995::write_old_file(const char* path) {
  std::string text = "TYPE=BrzPrnForm\r\n";
  const char* headers[9] = {"FormLang", "NAME", "FONT", "HDRFONT", "PAGEX",
                            "PAGEY", "XMARGIN", "YMARGIN", "TXTHGT"};
  // The three arrays are matched by index, so an entry added to one must be added at the same
  // place in the others.
  const char* keys[9] = {"lang", "report_name", "font", "font_hdr", "labl_wdt",
                         "labl_hgt", "labl_hor_mrgn", "labl_vrt_mrgn", "vdist_ln"};
  const char* defaults[9] = {"ru", "name", "", "", "", "", "", "", ""};
  for (int32_t i = 0; i < 9; ++i) {
    text += std::string(headers[i]) + "=" + target_->get_string(keys[i], 511, defaults[i]) + "\r\n";
  }
  std::string lines;
  lines_text(&lines);
  text += lines;
  return brz::fs::ReplaceFileContents(path, text.data(), text.size()) ? 1 : 0;
}

// The ending zero closes a line like LF does, so a last line without a line break is kept; CR is
// dropped wherever it stands. Keys of earlier lines above the new count are not erased here, and
// "lines" is what keeps lines_text from reaching them.
int32_t convert_FORM_1995::import_text(const char* text) {
  text_lines_ = 0;
  std::string line;
  for (const char* p = text;; ++p) {
    if (*p == '\r') continue;
    if (*p == '\n' || *p == 0) {
      if (!line.empty()) add_form_line(line);
      line.clear();
      if (*p == 0) break;
      continue;
    }
    line += *p;
  }
  target_->set_long("lines", text_lines_);
  return 1;
}

void convert_FORM_1995::lines_text(std::string* out) {
  out->clear();
  int32_t count = target_->get_long("lines", 0);
  // 9999 is the last number that fits the four digits of the key.
  for (int32_t n = 1; n <= count && n <= 9999; ++n) {
    *out += target_->get_string(form_line_key(n).c_str(), 511, "") + "\r\n";
  }
}
