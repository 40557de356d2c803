// LangUsageList: a list of the language ids in use, in the order they were added (at most 128).
#ifndef BRZ_TEXT_LANG_USAGE_LIST_H_
#define BRZ_TEXT_LANG_USAGE_LIST_H_

#include <cstdint>

class LangUsageList {
 public:
  static constexpr int kMaxLangs = 128;

  // An empty list; with a non-zero flag it holds English (2) and then Russian (18).
  explicit LangUsageList(int32_t flag);
  ~LangUsageList();

  // The position of the id, appending it when absent; -1 when the list is full and the id is not in it.
  int16_t SetLangUsage(uint8_t language);
  // Empties the list, then adds 1..51, 53, 54 and 55 in that order.
  void SetAllLangsUsage();
  // Empties the list.
  void DropLangUsage();
  // The position of the last id; -1 when the list is empty.
  int16_t GetMaxUsagedLang() const;
  // The id at a position; 0 for a position outside the list.
  uint8_t GetUsagedLangID(int16_t position) const;
  // The position of the id; 0 when it is absent (as for the id at position 0).
  int16_t GetUsagedLangSQN(uint8_t language) const;

 private:
  // The position of the id, -1 when absent.
  int16_t Find(uint8_t language) const;

  uint8_t lang_list_[kMaxLangs];
  int16_t last_used_;
};

#endif  // BRZ_TEXT_LANG_USAGE_LIST_H_
