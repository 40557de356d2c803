// The list of language ids in use.
#include "text/lang_usage_list.h"

#include <cstring>

#include "text/lang_table.h"

// Keeps distinct ids packed in slots 0 to last_used_, so an id holds its position until the list
// is emptied. Additions go through SetLangUsage, whose search keeps duplicates out. Lookups are
// bounded by last_used_, not by the zeros in the unused slots.
LangUsageList::LangUsageList(int32_t flag) : last_used_(-1) {
  std::memset(lang_list_, 0, sizeof(lang_list_));
  if (flag != 0) {
    SetLangUsage(kLangEnglish);
    SetLangUsage(kLangRussian);
  }
}

LangUsageList::~LangUsageList() = default;

int16_t LangUsageList::Find(uint8_t language) const {
  for (int16_t i = 0; i <= last_used_; ++i) {
    if (lang_list_[i] == language) return i;
  }
  return -1;
}

int16_t LangUsageList::SetLangUsage(uint8_t language) {
  int16_t position = Find(language);
  if (position >= 0) return position;
  // Tested after the search, so a full list (last_used_ at 127) still gives the position of an id
  // it holds.
  if (last_used_ + 1 >= kMaxLangs) return -1;
  lang_list_[++last_used_] = language;
  return last_used_;
}

void LangUsageList::SetAllLangsUsage() {
  DropLangUsage();
  // Skipping 52 shifts what follows: 51 lands at position 50, 53 at 51.
  for (int id = 1; id <= 55; ++id) {
    if (id != 52) SetLangUsage(static_cast<uint8_t>(id));
  }
}

void LangUsageList::DropLangUsage() {
  std::memset(lang_list_, 0, sizeof(lang_list_));
  last_used_ = -1;
}

int16_t LangUsageList::GetMaxUsagedLang() const {
  return last_used_;
}

uint8_t LangUsageList::GetUsagedLangID(int16_t position) const {
  if (position < 0 || position > last_used_) return 0;
  return lang_list_[position];
}

int16_t LangUsageList::GetUsagedLangSQN(uint8_t language) const {
  int16_t position = Find(language);
  return position < 0 ? 0 : position;
}
