// htm_list: the base of the guide pages. The lines a guide shows (every open branch of its tree)
// live in a long-list file "<session folder>/<8 hex digits>.L$$": a 65-byte header with the paging
// state and one 16-byte record a line. A build sorts and de-duplicates its lines in a collector on
// disc, computes the tree-line masks in a reverse pass and appends the lines in a forward pass;
// each request reopens the file, loads one page, stores its check boxes and writes the page.
#ifndef BRZ_PAGES_HTM_LIST_H_
#define BRZ_PAGES_HTM_LIST_H_

#include <cstdint>
#include <string>
#include <vector>

#include "pages/guide_line.h"
#include "pages/long_list_header.h"
#include "pages/view_searchRes_mgr.h"
#include "storage/file_functions.h"
#include "storage/rare_array.h"
#include "storage/vl_collector.h"

class DecodInput;
class ExDBSet;
class HTML_Sream;
class OutputSream;
class htm_list_USER_item_abs;
struct guide_row;
struct list_item_content;

// The page commands.
inline constexpr int16_t kPageNone = -1;
inline constexpr int16_t kPageKeep = 0;
inline constexpr int16_t kPageFirst = 1;
inline constexpr int16_t kPagePrevious = 2;
inline constexpr int16_t kPageNext = 3;
inline constexpr int16_t kPageLast = 4;
// The rebuild modes of a replay.
inline constexpr int16_t kReplayExpand = 2;
inline constexpr int16_t kReplayCollapse = 3;
// Size of a command script buffer.
inline constexpr int32_t kGuideScriptSize = 512;

// Reads a request value of 1 to 8 hexadecimal digits; false for anything else.
bool parse_hex32(const char* text, uint32_t* value);

class htm_list;

// The collector of a guide list: its walks go to the list's passes (extra points at the pass
// value: 1 the filter pass, -1 the forward pass).
class htm_list_collector : public Vl_Collector {
 public:
  explicit htm_list_collector(htm_list* owner) : owner_(owner) {}
  bool receive(void* record, void* extra) override;
  bool receive_back(void* record, void* extra) override;

 private:
  htm_list* owner_;
};

class htm_list : public view_searchRes_mgr {
 public:
  // A list over the user's block set, the working folder and the request (none owned; the
  // request may be null).
  htm_list(ExDBSet* pool, const char* folder, DecodInput* request);
  ~htm_list() override;

  // --- The long-list file ---
  // Creates a new list file in the folder under a free tick-count name (never replacing one) and
  // writes its header; false when no file could be made.
  bool create_long_list(const char* folder, int32_t kind, int32_t lines_per_page, uint8_t flag);
  // Counts the line into the header (the current-line rule) and buffers it; a full buffer is
  // appended to the file. False when a write failed.
  bool append_line(const guide_line& line);
  bool flush_lines();
  // Flushes, cuts the lines from the current position to 1024, writes the header and closes the
  // file; the list id, or -1 (the file removed) when a write failed.
  int64_t finish_long_list();
  // Opens the list of the id for reading and writing with the exclusive lock; false (nothing
  // changed) when it is missing, locked or carries another label.
  bool open_long_list(const char* folder, uint32_t id);
  // Loads the page of the command into the page buffer (the current position of a rebuild wins);
  // the page always lies inside the list. False when no page was loaded.
  bool load_page(int16_t command);
  // Writes the header back and closes the file, frees the page and closes the view store; false
  // when the header could not be written.
  bool close_long_list();
  // Sets each loaded line's checked flag from the request's "BRZCHC<node>" fields and writes the
  // page's records back; false when the write failed.
  bool store_checks();
  // The shown page from the request's FITM and ITMOP (both hexadecimal) when both parse.
  void take_shown_page();
  // Reopens the list (id from LSID when unknown), stores the shown page's check boxes, then hands
  // every line to replay_line (modes 2 and 3) or take_position (any other mode). False when the
  // list cannot be opened or read.
  bool replay_list(int16_t mode);

  // --- Page writing ---
  // Opens the list (its id from LSID when unknown), loads the page of the page command, writes it
  // and closes the list; nothing when there is no list.
  void write_page(HTML_Sream* context, OutputSream* out);
  // The bars, the table of the loaded page's lines and the hidden fields.
  void write_list_page(HTML_Sream* context, OutputSream* out);

  // --- The view store's folder and id ---
  const char* store_folder() override;
  bool store_id(int32_t* id) override;

  // --- The collector passes ---
  virtual bool take_in_order(void* record, int32_t pass);
  virtual bool take_in_reverse(void* record);

  // --- The guide's tree and look (base answers) ---
  virtual htm_list_USER_item_abs* new_item();
  virtual void delete_item(htm_list_USER_item_abs* item);
  // Fills the item's key and what the classifier knows of the node (can open, check box).
  virtual bool read_node(htm_list_USER_item_abs* item, int32_t node);
  virtual bool is_below(int32_t node, int32_t ancestor);
  virtual bool up_node(int32_t* node);
  virtual bool can_open(int32_t node);
  virtual bool first_child_node(int32_t* node);
  virtual bool next_child_node(int32_t* node);
  // 24.
  virtual int32_t page_lines();
  virtual bool spare_flag();
  virtual void write_navigator(HTML_Sream* context, OutputSream* out, bool top, int32_t first_position,
                               int32_t last_position, int32_t total, const char* first_script,
                               const char* previous_script, const char* next_script, const char* last_script);
  virtual void write_table_head(HTML_Sream* context, OutputSream* out);
  virtual void write_row(HTML_Sream* context, OutputSream* out, const guide_row& row);
  virtual void write_table_tail(HTML_Sream* context, OutputSream* out);
  // After the page's hidden fields; nothing here.
  virtual void after_page(OutputSream* hidden);
  // The onClick script of a command into out (size bytes); direct: a partial request through the
  // swap frame. False (empty) here.
  virtual bool command_script(char* out, int32_t size, const char* command, bool direct, bool confirm);
  // Fills the line's texts; false leaves the line out of the page. False here.
  virtual bool fill_content(list_item_content* content);
  virtual bool show_code_column();
  // A line of a replay in a mode other than 2 and 3; nothing here.
  virtual void take_position(int32_t kind, const guide_line& line);
  virtual bool show_delete_button();
  // A line of a replay in mode 2 or 3; nothing here.
  virtual void replay_line(const guide_line& line, int16_t mode);

  // --- State ---
  bool has_list() const { return has_list_; }
  uint32_t list_id() const { return list_id_; }
  int16_t page_command() const { return page_command_; }
  void set_page_command(int16_t command) { page_command_ = command; }
  bool page_command_given() const { return page_command_given_; }
  const long_list_header& header() const { return header_; }
  // The loaded page: its number of lines and line i.
  int32_t page_line_count() const { return page_count_; }
  guide_line page_line(int32_t i) const;
  DecodInput* request() const { return request_; }
  const char* folder() const { return folder_.c_str(); }

 protected:
  // The list id of the request's LSID; false when it is absent or no number.
  bool take_request_list_id();
  bool open_list() { return has_list_ && open_long_list(folder_.c_str(), list_id_); }
  // Opens the collector for the work item (output off) in the request's scratch folder (made
  // here; the working folder when the pool has no folder); false when it cannot be opened.
  bool open_collector();
  // Closes the collector (its files go) and, when this list opened it, removes the request's
  // scratch folder.
  void close_collector();
  // The reverse pass (tree-line masks), the forward pass and the end of the new list.
  bool write_collected_list();
  // Closes and removes a list file being written.
  void discard_long_list();

  std::string folder_;
  // The scratch folder of the pool's prefix, where the collector works; "" without one.
  std::string scratch_folder_;
  bool collector_open_ = false;
  DecodInput* request_;
  htm_list_collector collector_{this};
  htm_list_USER_item_abs* item_ = nullptr;
  bool has_list_ = false;
  uint32_t list_id_ = 0;
  int16_t page_command_ = kPageNone;
  bool page_command_given_ = false;
  int32_t clicked_node_ = -1;
  int16_t mode_ = 0;
  uint8_t keep_carry_ = 1;
  int32_t first_page_node_ = -1;
  bool restart_ = false;
  int32_t previous_level_ = 0;
  uint32_t open_mask_ = 0;
  bool filter_ = false;

 private:
  bool write_at(int64_t offset, const void* bytes, uint32_t size);

  long_list_header header_;
  FileHandle file_ = kNoFile;
  std::string file_name_;
  std::vector<uint8_t> page_;
  int32_t page_count_ = 0;
  std::vector<uint8_t> buffer_;
  int32_t buffered_ = 0;
  bool write_failed_ = false;
};

#endif  // BRZ_PAGES_HTM_LIST_H_
