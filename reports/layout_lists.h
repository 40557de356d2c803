// The reporter's catalogue of the layouts in its working folder: the languages layouts may have,
// the envelope layouts and the forms with their display names, and the labels and address-sheet
// files of the current layout language. Loading it makes the missing default layouts first.
#ifndef BRZ_REPORTS_LAYOUT_LISTS_H_
#define BRZ_REPORTS_LAYOUT_LISTS_H_

#include <cstdint>
#include <string>
#include <vector>

// Room of the lists: entries of each list, layout languages.
inline constexpr size_t kMaxLayoutEntries = 64;
inline constexpr size_t kMaxLayoutLanguages = 63;

struct layout_entry {
  std::string display_name;  // at most 81 characters
  std::string file;          // at most 31 characters
};

struct layout_lists {
  std::vector<uint8_t> languages;  // in the order of the data source's list
  std::vector<layout_entry> envelopes;
  std::string labels_file;   // "default_%s.lbl"
  std::string address_file;  // "default_%s.adr"
  std::vector<layout_entry> forms;
};

// The entry of the list whose file is the name; -1 when none is.
int32_t find_layout_entry(const std::vector<layout_entry>& list, const std::string& file);

#endif  // BRZ_REPORTS_LAYOUT_LISTS_H_
