// work_toll_bar: the work toolbar that the body zone writes above and below the guides: a DIV
// "wrkTollBar" holding the link toolbar "wtb0" with the items of its option bits, only while a
// database is open.
#ifndef BRZ_SITE_WORK_TOLL_BAR_H_
#define BRZ_SITE_WORK_TOLL_BAR_H_

#include <cstdint>
#include <string>

class OutputSream;
class brz9_2007;

class work_toll_bar {
 public:
  // Option bits.
  static constexpr int32_t kInitial = 2;     // link INITIAL
  static constexpr int32_t kAllCompanies = 4;  // link ALL_Cmp
  static constexpr int32_t kUserLists = 8;   // link ULIST, only with a saved list of the user
  static constexpr int32_t kChoose = 32;     // link CHOOSE
  static constexpr int32_t kActivity = 64;   // selection PDS
  // The sets the body zone uses.
  static constexpr int32_t kProductsTop = 98;
  static constexpr int32_t kGuide = 34;
  static constexpr int32_t kRanges = 32;

  work_toll_bar(brz9_2007* site, int32_t options) : site_(site), options_(options) {}

  // The toolbar; nothing without an open database.
  void write(OutputSream* out);

 private:
  std::string link(const char* command, const char* talk_id, const char* default_text);
  // The PDS selection, the option of the request field PDS selected ("A" unless it is P, D or S).
  std::string activity_selection();

  brz9_2007* site_;
  int32_t options_;
};

#endif  // BRZ_SITE_WORK_TOLL_BAR_H_
