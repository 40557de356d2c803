// choose_db_panel2: the database panel of the body zone. In open mode every database entry
// (the on-line register first when working on line, then every usable edition folder) shows
// collapsed with its name, date and number; a click opens its command part ("открыть:" on line
// and on disc) and collapses the others; below, the links INSTALL and MNG_KILL. In deletion mode
// only the entries on disc, each with a KILL link, and the link MNG_OPEN.
#ifndef BRZ_SITE_CHOOSE_DB_PANEL2_H_
#define BRZ_SITE_CHOOSE_DB_PANEL2_H_

#include <memory>
#include <string>
#include <vector>

#include "engine/database_info.h"
#include "pages/screen_zones.h"

class brz9_2007;

class choose_db_panel2 : public zone_content_abs {
 public:
  static constexpr int32_t kMaxEntries = 256;

  // The panel of a site (not owned) in open or deletion mode; the list is empty until build_list.
  choose_db_panel2(brz9_2007* site, bool deletion);
  // The entries deleted from the last to the first.
  ~choose_db_panel2() override;

  // The entries: the on-line register (when on line), then the usable editions of [DATABASE] of
  // the setup file, at most kMaxEntries in all.
  void build_list();
  int32_t last_index() const { return static_cast<int32_t>(entries_.size()) - 1; }
  const brz9_database_info* entry(int32_t i) const { return entries_[i].get(); }
  bool deletion_mode() const { return deletion_; }

  // build_list, the DIV "dbList" with the entries and the DIV "dbList_cmds" with the links; in
  // open mode the window then refills its address list and selects nothing.
  void write_content(HTML_Sream* context, OutputSream* out) override;

 private:
  // The entry's name in the user's interface language, as UTF-8 page text (escaped).
  std::string entry_name(const brz9_database_info& info);
  // " mm-yyyy" of the start date and " (N.<number>)" when the entry has them (escaped).
  std::string entry_date_number(const brz9_database_info& info);
  // The onClick attribute text of a command (with "sure?" when confirm is set); "" when it does
  // not fit.
  std::string command_click(const std::string& command, bool confirm);
  std::string open_entry(int32_t i);
  std::string deletion_entry(int32_t i);
  // An anchor with the command's script and a talk text.
  std::string command_link(const char* command, const char* talk_id, const char* default_text,
                           const char* css_class);

  brz9_2007* site_;
  bool deletion_;
  std::vector<std::unique_ptr<brz9_database_info>> entries_;
};

#endif  // BRZ_SITE_CHOOSE_DB_PANEL2_H_
