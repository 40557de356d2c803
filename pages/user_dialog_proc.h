// brz9_user_dialog_proc: the corrector of the account form's blocks ("user_data",
// "user_data_unpw1", "user_data_unpw2", "user_data_GO") in its three modes: 1 a new user
// (TRYNEWREG), 2 the user's data and password (UPDATEUDATA), 3 the brief contact data asked for
// before the user sends mail (UPDATEUDATA). It fills the region options, the inputs from the
// request or the user's [USER] settings (never a password), the submit button and the text spans.
#ifndef BRZ_PAGES_USER_DIALOG_PROC_H_
#define BRZ_PAGES_USER_DIALOG_PROC_H_

#include <cstdint>
#include <string>

#include "html/htm_bin_corrector.h"

class brz9j_scheme_site;
class zone_site_abs;

class brz9_user_dialog_proc : public htm_bin_corrector {
 public:
  static constexpr int32_t kNewUser = 1;
  static constexpr int32_t kEditData = 2;
  static constexpr int32_t kBriefData = 3;

  // The form of a mode for the site (not owned); images: the site's picture-address hook (may be
  // null).
  brz9_user_dialog_proc(brz9j_scheme_site* site, zone_site_abs* images, int32_t mode);

  int32_t mode() const { return mode_; }
  // The command the form's button posts: TRYNEWREG (mode 1), UPDATEUDATA (2, 3), else "ERR".
  const char* submit_command() const;
  // The region options: "выберите регион" first, then every region key of [REGIONS] with its
  // Russian name, the current region selected; as page text (escaped, UTF-8).
  std::string region_options();

  // The template's texts converted for the page as the zones convert them.
  bool convert_text(char* destination, int32_t size, const char* source, uint8_t mode) override;
  // "u_Regions": the region options; other names false.
  bool on_call(const char* name) override;
  // The inputs by name and the submit button "usr_data_GO"; every other element goes to the
  // site's picture addresses.
  void on_tag(const char* tag, const char* id) override;
  // "txt_udata" (the form's note by mode), "txt_unpw2" and "txt_data_GO" (empty),
  // "txt_UNameReal" (the login name), "txt_acc_udata"; other spans false.
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t* language) override;

 private:
  // The current region key: the request's u_Region, else the user's [USER] Region.
  std::string current_region();
  // A talk text of an id with its Russian default, and its language.
  std::string talk(const char* id, const char* russian, uint8_t* language);
  void correct_input(const char* name);
  void correct_submit();

  brz9j_scheme_site* site_;
  zone_site_abs* images_;
  int32_t mode_;
};

#endif  // BRZ_PAGES_USER_DIALOG_PROC_H_
