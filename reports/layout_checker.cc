// The layout checker's rules.
#include "reports/layout_checker.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/file_system.h"
#include "reports/brz_font_text.h"
#include "reports/report_mission.h"
#include "text/log_file.h"

namespace {

// Judges a layout by its values and stops at the first that breaks a rule. check_layout tests the
// file name, then selects the file on the job and reads the values from the selected container, so
// the selection has to come before the peeks. Numbers go through whole_number and a table of
// bounds, font texts through BrzFontText. A broken rule ends in fail, which fills the caller's
// fault, logs it and gives the false to return.
struct number_rule {
  const char* key;
  double low;
  double high;
  bool whole;
};

// Both bounds are allowed values; the last field asks for a number without a fraction. A number is
// compared with bounds only when its key has a row here.
constexpr number_rule kRules[] = {
    {"labl_cols", 1, 100, true},       {"labl_rows", 1, 100, true},
    {"lines", 0, 9999, true},          {"labl_wdt", 0, 1000, false},
    {"labl_hgt", 0, 1000, false},      {"labl_hor_step", 0, 1000, false},
    {"labl_vrt_step", 0, 1000, false}, {"labl_hor_mrgn", 0, 1000, false},
    {"labl_vrt_mrgn", 0, 1000, false}, {"sndr_left", 0, 1000, false},
    {"sndr_top", 0, 1000, false},      {"sndr_wdt", 0, 1000, false},
    {"rcp_left", 0, 1000, false},      {"rcp_top", 0, 1000, false},
    {"rcp_wdt", 0, 1000, false},       {"rcpnt_hdr_sz", 0, 1000, false},
    {"adr_hdr_sz", 0, 1000, false},    {"sndr_hdr_sz", 0, 1000, false},
    {"bka_hdr_sz", 0, 1000, false},    {"vdist_ln", 0, 1000, false},
    {"vdist_par", 0, 1000, false},
};

std::string shown(const std::string& value) {
  std::string out = value.substr(0, 40);
  for (char& c : out) {
    // The cast keeps bytes from 128 up, as in UTF-8 text, from turning negative and counting as
    // control bytes.
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return out;
}

bool whole_number(const std::string& text, double* value) {
  size_t start = text.find_first_not_of(' ');
  size_t end = text.find_last_not_of(' ');
  if (start == std::string::npos) return false;
  const char* first = text.data() + start;
  const char* last = text.data() + end + 1;
  // from_chars takes no leading plus sign, so it is stepped over first.
  if (*first == '+') ++first;
  auto result = std::from_chars(first, last, *value);
  // The whole text must be used up: "12mm" and "12,5" both stop after 12 and fail.
  return result.ec == std::errc() && result.ptr == last;
}

bool fail(layout_fault* fault, const char* file, const char* key, const std::string& value) {
  *fault = layout_fault{file, key, shown(value)};
  Brz_WriteToLogFile(("layout check: " + fault->text()).c_str());
  return false;
}

}  // namespace

std::string layout_fault::text() const {
  return key.empty() ? file : file + ": " + key + "=" + value;
}

bool check_layout(report_mission* job, const char* file_name, layout_fault* fault) {
  if (!brz::fs::IsPlainName(file_name) || std::strlen(file_name) >= kLayoutNameSize) {
    return fail(fault, file_name, "", "");
  }
  std::string path = brz::fs::JoinPath(job->folder(), file_name);
  if (!brz::fs::ExistsExact(path.c_str())) return job->select_layout(file_name);
  if (!job->select_layout(file_name)) return fail(fault, file_name, "", "");
  rep_params_container& layout = job->layout();
  std::string value;
  if (!layout.peek("brz9_reporter", &value) || value != "1") {
    return fail(fault, file_name, "brz9_reporter", value);
  }
  for (const number_rule& rule : kRules) {
    if (!layout.peek(rule.key, &value)) continue;
    double number = 0;
    // The range is tested before the cast, so only values that fit an int64_t reach it. For
    // labl_cols, 2.5 is cast to 2, differs and fails, while 2.0 passes.
    bool ok = whole_number(value, &number) && number >= rule.low && number <= rule.high &&
              (!rule.whole || number == static_cast<double>(static_cast<int64_t>(number)));
    if (!ok) return fail(fault, file_name, rule.key, value);
  }
  for (const char* key : {"font", "font_hdr"}) {
    if (!layout.peek(key, &value)) continue;
    brz_font_record font;
    // Either sign of the height is accepted, so -12 counts as 12. llabs works in a wider type,
    // where even the lowest int32_t has a positive counterpart.
    bool ok = BrzFontText::parse(value.c_str(), &font) && std::llabs(font.height) >= 1 &&
              std::llabs(font.height) <= 500;
    if (!ok) return fail(fault, file_name, key, value);
  }
  return true;
}
