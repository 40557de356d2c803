// Loading the layout lists of the reporter.
#include "reports/layout_lists.h"

#include <string>

#include "lexicon/folder_utils.h"
#include "reports/rep_params_container.h"
#include "reports/reporter.h"
#include "reports/setup_defaults.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "text/lang_names.h"
#include "text/log_file.h"

namespace {

// Lists the layouts of the folder matching the mask, of the language (0: all, named with their
// language).
void list_layouts(brz9_reporter_abs* reporter, ExDataBlock* names, const char* mask,
                  uint8_t layout_language, std::vector<layout_entry>* out) {
  out->clear();
  Brz_ListFilesEx(names, reporter->working_folder().c_str(), mask);
  // The highest used index, not a count, so the loop includes it.
  const int32_t last = names->FixGetMaxUsedNum();
  for (int32_t i = 0; i <= last; ++i) {
    const char* name = names->FixJumpTo(i);
    if (name == nullptr) break;
    rep_params_container container(reporter->blocks(), reporter->working_folder().c_str());
    if (!container.open(name)) continue;
    std::string code = container.get_string("lang", 8, "");
    std::string report_name = container.get_string("report_name", 82, "");
    container.close(false);
    uint8_t language = GetLangIDByName(code.c_str());
    // Layouts of other languages drop out before the room is checked, so they take no entry and
    // cause no log line.
    if (layout_language != 0 && language != layout_language) continue;
    if (out->size() >= kMaxLayoutEntries) {
      Brz_WriteToLogFile((std::string("layout lists: no room for ") + name).c_str());
      continue;
    }
    layout_entry entry;
    entry.display_name = report_name;
    if (layout_language == 0) {
      char full[kLangNameSize];
      entry.display_name += std::string(" (") + GetLangFullName(language, full) + ")";
    }
    // The cut follows the language suffix, so the limit of 81 holds for the two together.
    entry.display_name = entry.display_name.substr(0, 81);
    entry.file = std::string(name).substr(0, 31);
    out->push_back(entry);
  }
}

}  // namespace

// Compares the whole name, case included, and gives the index of the first match.
int32_t find_layout_entry(const std::vector<layout_entry>& list, const std::string& file) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].file == file) return static_cast<int32_t>(i);
  }
  return -1;
}

void brz9_reporter_abs::load_layout_lists() {
  ensure_default_layouts(this);
  layouts_.languages.clear();
  std::string codes;
  get_languages(&codes);
  codes = codes.substr(0, 127);
  size_t at = 0;
  // The end is included so that a last code without a comma is still taken. For "en,de", at goes
  // 0, 3, 6, and the step past the size of 5 ends the loop.
  while (at <= codes.size()) {
    size_t comma = codes.find(',', at);
    std::string code = codes.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    at = comma == std::string::npos ? codes.size() + 1 : comma + 1;
    uint8_t language = GetLangIDByName(code.c_str());
    // Language 0 stands for all languages in list_layouts, so it never enters this list.
    if (language == 0) continue;
    if (layouts_.languages.size() >= kMaxLayoutLanguages) {
      Brz_WriteToLogFile(("layout lists: no room for the language " + code).c_str());
      continue;
    }
    layouts_.languages.push_back(language);
  }
  // Without a layout language the labels and address files follow the interface language, whereas
  // the lists below then take layouts of all languages.
  uint8_t current = layout_language() != 0 ? layout_language() : interface_language();
  char code[kLangShortNameSize];
  GetLangShortName(current, code);
  layouts_.labels_file = std::string("default_") + code + ".lbl";
  layouts_.address_file = std::string("default_") + code + ".adr";
  int32_t block = blocks()->OcupateBlock();
  // Without a block the folder cannot be listed; both lists are emptied so that entries of an
  // earlier load do not stay. The languages and the two file names are already set.
  if (block < 0) {
    layouts_.envelopes.clear();
    layouts_.forms.clear();
    return;
  }
  ExDataBlock* names = blocks()->Block(block);
  // One block serves both lists in turn: list_layouts has copied the names it needs into its
  // entries before the next call reuses the block.
  list_layouts(this, names, "*.env", layout_language(), &layouts_.envelopes);
  list_layouts(this, names, "*.frm", layout_language(), &layouts_.forms);
  blocks()->FreeBlock(block);
}
