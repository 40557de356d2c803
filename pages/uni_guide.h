// UNI_GUIDE_abs: a guide page over a classifier tree. It builds its long list from the lines a
// concrete guide adds (begin_build, add_line, finish_build), answers the requests of its page (page
// commands, open/close clicks, check boxes) and writes the page bars, table and rows.
#ifndef BRZ_PAGES_UNI_GUIDE_H_
#define BRZ_PAGES_UNI_GUIDE_H_

#include <cstdint>
#include <string>

#include "pages/htm_list.h"

class brz_site_user_abs;
class XModule_abs;
class page_site_abs;
class pgs_navigator;

// Size of a column caption buffer.
inline constexpr int32_t kGuideCaptionSize = 49;

class UNI_GUIDE_abs : public htm_list {
 public:
  // The list over the user's block set, session folder and request; pictures from the module, talk
  // texts from the user, command scripts from the site (none owned; the site may be null).
  UNI_GUIDE_abs(XModule_abs* module, brz_site_user_abs* user, page_site_abs* site);

  // --- Building ---
  // Makes the work item, opens the collector and creates a new long list (and a view store when
  // a search handed over a text). False (no list) when any of them fails.
  bool begin_build();
  // Adds the work item's line in key order; a key that is there already keeps the first line.
  bool add_line(htm_list_USER_item_abs* item);
  // The filter pass (when set), the reverse and forward passes, then the new list becomes the
  // guide's with the first page to show. False (no list, its file removed) when it failed.
  bool finish_build();
  // The search text a search hands over before a build; kept in the view store.
  void hand_over_search_text(uint8_t language, const char* text);
  // Runs the filter pass when a list is finished.
  void set_filter(bool on) { filter_ = on; }

  // --- Requests ---
  // A page command or an open/close click of the page of the request's LSID; false when the
  // request is no guide action.
  bool process_request();
  // Index among the loaded page's lines of the line whose "OPNCLOS<node>" is the request's
  // usr_data or a field name; -1 when none.
  int32_t find_clicked_line();
  // Rebuilds the list with the clicked line opened (its children added) or closed (its unchecked
  // descendants dropped); the next page starts at the shown page's first line.
  bool toggle_line(const guide_line& clicked);
  void replay_line(const guide_line& line, int16_t mode) override;

  // --- Page writing ---
  void write_navigator(HTML_Sream* context, OutputSream* out, bool top, int32_t first_position,
                       int32_t last_position, int32_t total, const char* first_script,
                       const char* previous_script, const char* next_script, const char* last_script) override;
  void write_table_head(HTML_Sream* context, OutputSream* out) override;
  void write_row(HTML_Sream* context, OutputSream* out, const guide_row& row) override;
  void write_table_tail(HTML_Sream* context, OutputSream* out) override;
  // The site's command script (partial through the swap frame when direct).
  bool command_script(char* out, int32_t size, const char* command, bool direct, bool confirm) override;
  // "<span class='FOUND_WRDS'>" and "</span>".
  const char* found_open() override;
  const char* found_close() override;

  // --- The guide's own operations (base answers) ---
  virtual bool hide_lone_navigator();
  // May add items to the commands bar; true writes the bar.
  virtual bool fill_commands_bar(pgs_navigator* bar, bool top);
  virtual int32_t spare_value();
  // Index of the last additional column; -1 for none.
  virtual int32_t extra_columns();
  // The caption of an additional column into text (kGuideCaptionSize bytes) and its language.
  virtual void column_caption(int32_t column, uint8_t* language, char* text);
  // Writes the content cell itself and gives true; false here.
  virtual bool write_content_cell(HTML_Sream* context, OutputSream* out, const guide_row& row);
  // The code and additional column texts are program-made markup, written as they stand; false
  // here (they are escaped as text).
  virtual bool cells_are_markup() { return false; }
  // Builds the guide's first view.
  virtual bool start() = 0;
  virtual int32_t spare_count();

  XModule_abs* module() const { return module_; }
  brz_site_user_abs* user() const { return user_; }
  page_site_abs* site() const { return site_; }

 protected:
  XModule_abs* module_;
  brz_site_user_abs* user_;
  page_site_abs* site_;

 private:
  // Reads the node into the work item (its key, can open and check box) with the other flags at
  // their defaults; false when the classifier does not know it.
  bool read_work_item(int32_t node);
  // Ends a build that failed: collector closed, work item deleted, no list.
  void drop_build();

  bool has_search_text_ = false;
  uint8_t search_language_ = 0;
  std::string search_text_;
};

#endif  // BRZ_PAGES_UNI_GUIDE_H_
