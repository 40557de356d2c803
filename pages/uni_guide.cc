// The guide framework: building a list, answering a request of the guide's page, rebuilding the
// list around an opened or closed line, and the base answers of a guide.
#include "pages/uni_guide.h"

#include <cstdio>
#include <cstring>

#include "engine/decod_input.h"
#include "engine/site_user.h"
#include "html/page_services.h"
#include "pages/htm_list_item.h"

namespace {

// The page commands in the order they are tested; a later one wins.
struct PageCommandName {
  const char* name;
  int16_t command;
};
constexpr PageCommandName kPageCommands[] = {
    {"IpLLFirstPg", kPageFirst}, {"IpLLPrevPg", kPagePrevious}, {"IpLLNextPg", kPageNext}, {"IpLLLastPg", kPageLast}};

// Null matches nothing, not even another null, so the answer of Find can be passed in unchecked.
bool SameText(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

}  // namespace

UNI_GUIDE_abs::UNI_GUIDE_abs(XModule_abs* module, brz_site_user_abs* user, page_site_abs* site)
    : htm_list(user != nullptr ? user->block_pool() : nullptr, user != nullptr ? user->tmp_folder() : "",
               user != nullptr ? user->request_fields() : nullptr),
      module_(module),
      user_(user),
      site_(site) {}

// A null or empty text switches the search off. The text is kept as a copy in search_text_ and
// stays until the next call, so every later begin_build uses it again.
void UNI_GUIDE_abs::hand_over_search_text(uint8_t language, const char* text) {
  has_search_text_ = text != nullptr && text[0] != '\0';
  search_language_ = language;
  search_text_ = has_search_text_ ? text : "";
}

// Can be called at any stage of a build: a null item_ is skipped, and item_ is set to null after
// the delete so that neither a second call nor the next begin_build deletes it again.
void UNI_GUIDE_abs::drop_build() {
  close_collector();
  if (item_ != nullptr) delete_item(item_);
  item_ = nullptr;
  discard_long_list();
  has_list_ = false;
}

// An item left from an earlier build is deleted first, and has_list_ is cleared before anything
// can fail. Lines are added only after this returned true, and finish_build ends the sequence.
bool UNI_GUIDE_abs::begin_build() {
  if (item_ != nullptr) delete_item(item_);
  item_ = new_item();
  has_list_ = false;
  if (item_ == nullptr || !open_collector()) {
    drop_build();
    return false;
  }
  if (!create_long_list(folder(), -1, page_lines(), 1)) {
    drop_build();
    return false;
  }
  // The text must have been handed over before this point; one given later waits for the next
  // build. toggle_line makes its list without this step.
  if (has_search_text_) set_search_text(search_language_, search_text_.c_str());
  return true;
}

// vl_Locate gives -1 for a key that is not there yet and sets the position where it belongs, so
// inserting at that position keeps the array sorted. A known key counts as success and its stored
// flags stay untouched, which replay_line and toggle_line rely on when they add the same node
// twice.
bool UNI_GUIDE_abs::add_line(htm_list_USER_item_abs* item) {
  char* record = collector_.vl_Record();
  if (item == nullptr || record == nullptr) return false;
  int64_t position = -1;
  int64_t number = -1;
  if (collector_.vl_Locate(item, &position, &number) != -1) return true;
  item->store(record);
  return collector_.vl_Array()->ra_Insert(record, position) == 1;
}

bool UNI_GUIDE_abs::finish_build() {
  if (item_ == nullptr || collector_.vl_Record() == nullptr) {
    drop_build();
    return false;
  }
  // Runs before the list is written, so that writing works on what the filter left.
  if (filter_) {
    int32_t pass = 1;
    collector_.vl_Array()->ra_ForEach(&collector_, &pass);
  }
  // The result is held back so that the page command is set and the store closed after a failed
  // write too.
  const bool ok = write_collected_list();
  page_command_ = kPageFirst;
  close_store();
  return ok;
}

// One item serves all lines, so the flags of the previous node are reset before read_node fills
// it. Callers must set their own flags after this call; set earlier, they would be lost.
bool UNI_GUIDE_abs::read_work_item(int32_t node) {
  item_->current = 0;
  item_->keep = 1;
  item_->has_checkbox = 0;
  item_->checked = 0;
  item_->can_open = 0;
  item_->open = 0;
  item_->lines_mask = 0;
  item_->rejected_flag = 0;
  return read_node(item_, node);
}

// Works on the lines that load_page loaded, so it must run after it. The number is padded with
// zeros to eight digits: node 42 is looked for as "OPNCLOS00000042".
int32_t UNI_GUIDE_abs::find_clicked_line() {
  if (request_ == nullptr) return -1;
  const char* usr_data = request_->Find("usr_data");
  for (int32_t i = 0; i < page_line_count(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "OPNCLOS%.8d", static_cast<int>(page_line(i).node));
    if (SameText(usr_data, name) || request_->Find(name) != nullptr) return i;
  }
  return -1;
}

bool UNI_GUIDE_abs::process_request() {
  if (request_ == nullptr || request_->Find("LSID") == nullptr) return false;
  page_command_ = kPageNone;
  if (!take_request_list_id()) return false;
  if (!open_list()) {
    has_list_ = false;
    return false;
  }
  take_shown_page();
  load_page(kPageKeep);
  // Comes before the click is looked for, so the boxes of the posted page are taken in whether the
  // user clicked a line or gave a page command.
  store_checks();
  const int32_t clicked = find_clicked_line();
  if (clicked >= 0) {
    // A copy, taken while the page is loaded, because the list is closed before toggle_line uses
    // the line.
    const guide_line line = page_line(clicked);
    close_long_list();
    toggle_line(line);
    page_command_ = kPageKeep;
    return true;
  }
  close_long_list();
  const char* usr_data = request_->Find("usr_data");
  // There is no break: a request with both IpLLFirstPg and IpLLLastPg ends with kPageLast.
  for (const PageCommandName& command : kPageCommands) {
    if (request_->Find(command.name) != nullptr || SameText(usr_data, command.name)) {
      page_command_ = command.command;
      page_command_given_ = true;
    }
  }
  return page_command_given_;
}

// The old list is replayed through replay_line into a fresh collector, an opened line gets its
// children added, and the result is written as a new list.
bool UNI_GUIDE_abs::toggle_line(const guide_line& clicked) {
  if (item_ != nullptr) delete_item(item_);
  item_ = new_item();
  if (item_ == nullptr || !open_collector()) {
    drop_build();
    return false;
  }
  clicked_node_ = clicked.node;
  mode_ = clicked.open != 0 ? kReplayCollapse : kReplayExpand;
  keep_carry_ = 1;
  const uint32_t old_list = list_id_;
  // Cleaned up by hand and not with drop_build, which would also discard the long list and clear
  // has_list_; no new list exists yet at this point.
  if (!replay_list(mode_)) {
    close_collector();
    delete_item(item_);
    item_ = nullptr;
    return false;
  }
  if (mode_ == kReplayExpand) {
    int32_t child = clicked.node;
    // With 20 lines a page this is 6: children 0 to 5 get keep 0 and the later ones keep 1. The
    // count n also advances for a child that could not be read.
    const int32_t keep_lines = page_lines() / 3;
    bool more = first_child_node(&child);
    for (int32_t n = 0; more; ++n, more = next_child_node(&child)) {
      if (read_work_item(child)) {
        item_->keep = n < keep_lines ? 0 : 1;
        item_->can_open = can_open(child) ? 1 : 0;
        // A child that the replay already brought in keeps its replayed line with its check and
        // open state.
        add_line(item_);
      }
    }
  }
  if (!create_long_list(folder(), -1, page_lines(), 1)) {
    drop_build();
    // Put back after drop_build, so the guide again names the list it had before the click.
    list_id_ = old_list;
    return false;
  }
  page_command_ = kPageKeep;
  return write_collected_list();
}

void UNI_GUIDE_abs::replay_line(const guide_line& line, int16_t mode) {
  if (item_ == nullptr) return;
  // Only lines strictly below the closed node come here. An unchecked one is dropped; a checked
  // one stays, and its ancestors are added again so that it does not hang without a parent. If C
  // is checked below B and B lies below the closed A, B is dropped at its own turn and comes back
  // through C, while an A already added stays as it was.
  if (mode == kReplayCollapse && line.node != clicked_node_ && is_below(line.node, clicked_node_)) {
    if (line.checked == 0) return;
    int32_t up = line.node;
    while (up_node(&up)) {
      if (!read_work_item(up)) continue;
      item_->can_open = 1;
      add_line(item_);
    }
  }
  // Read again even for a checked descendant, since the walk up left an ancestor in the item.
  if (!read_work_item(line.node)) return;
  item_->keep = keep_carry_;
  if (line.node == first_page_node_) {
    item_->current = 1;
    item_->keep = 1;
    keep_carry_ = 0;
  }
  // Must follow the test above: when the clicked line is also the first of the page, the carry has
  // to end at 1.
  if (line.node == clicked_node_) keep_carry_ = 1;
  // The old list's flags replace those just read, so the user's checks survive the rebuild.
  item_->has_checkbox = line.has_checkbox;
  item_->checked = line.checked;
  item_->can_open = line.can_open;
  item_->open = line.open;
  if (line.node == clicked_node_) item_->open = mode == kReplayExpand ? 1 : 0;
  add_line(item_);
}

bool UNI_GUIDE_abs::command_script(char* out, int32_t size, const char* command, bool direct, bool confirm) {
  if (site_ == nullptr) return htm_list::command_script(out, size, command, direct, confirm);
  return site_->command_script(out, size, command, direct, confirm);
}

const char* UNI_GUIDE_abs::found_open() { return "<span class='FOUND_WRDS'>"; }
const char* UNI_GUIDE_abs::found_close() { return "</span>"; }
bool UNI_GUIDE_abs::hide_lone_navigator() { return false; }
bool UNI_GUIDE_abs::fill_commands_bar(pgs_navigator*, bool) { return false; }
int32_t UNI_GUIDE_abs::spare_value() { return -1; }
// The value is the index of the last column, not a count, so loops that run up to and including it
// do nothing for -1.
int32_t UNI_GUIDE_abs::extra_columns() { return -1; }
// The language is left as the caller set it.
void UNI_GUIDE_abs::column_caption(int32_t, uint8_t*, char* text) {
  if (text != nullptr) text[0] = '\0';
}
bool UNI_GUIDE_abs::write_content_cell(HTML_Sream*, OutputSream*, const guide_row&) { return false; }
int32_t UNI_GUIDE_abs::spare_count() { return 0; }
