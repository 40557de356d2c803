// The data order of an exported line.
#include "reports/brz9rep_data_order.h"

#include <cstring>

// Keeps the field keys of an exported line in order and finds the line's values by key. add_field
// builds the order, set_values pairs a line's tab-separated pieces with it, and value_of then
// looks them up. The values point into the caller's buffer, so that buffer must outlive the
// lookups.
const char* const kFieldKeys[kFieldKeyCount] = {
    "nm",   "lgf",   "esty",  "pscod", "adr",    "dm",    "tlx",  "eml",  "www",
    "chnm", "chttl", "chphn", "phns",  "fxx",    "execs", "empl", "cptl", "trn",
    "brnc", "mmbr",  "parnt", "expomp", "hours", "trdnm", "bnks", "dscr", "ps",
    "npd",  "bus",   "code",  "qq",    "rpr",    "estby", "partn", "unstr"};

bool brz9rep_data_order::add_field(const char* key) {
  char cut[kKeySize] = {};
  std::strncpy(cut, key, kKeySize - 1);
  // Compares the cut key, so two long keys with the same first 15 characters share one entry, and
  // a repeat succeeds even when the order is full.
  if (has(cut)) return true;
  if (last_index_ + 1 >= kMaxEntries) return false;
  entry& added = entries_[++last_index_];
  std::memcpy(added.key, cut, kKeySize);
  added.value = "";
  return true;
}

bool brz9rep_data_order::has(const char* key) const {
  for (int32_t i = 0; i <= last_index_; ++i) {
    if (std::strcmp(entries_[i].key, key) == 0) return true;
  }
  return false;
}

std::string brz9rep_data_order::join_names(const char* separator) const {
  std::string out;
  for (int32_t i = 0; i <= last_index_; ++i) {
    if (i > 0) out += separator;
    out += entries_[i].key;
  }
  return out;
}

void brz9rep_data_order::set_values(char* line) {
  char* piece = line;
  for (int32_t i = 0; i <= last_index_; ++i) {
    // For three fields, "a\tb" gives "a", "b" and then the empty text.
    if (piece == nullptr) {
      entries_[i].value = "";
      continue;
    }
    entries_[i].value = piece;
    char* tab = std::strchr(piece, '\t');
    if (tab != nullptr) {
      *tab = 0;
      piece = tab + 1;
    } else {
      piece = nullptr;
    }
  }
}

const char* brz9rep_data_order::value_of(const char* key) const {
  for (int32_t i = 0; i <= last_index_; ++i) {
    if (std::strcmp(entries_[i].key, key) == 0) return entries_[i].value;
  }
  return "error!";
}
