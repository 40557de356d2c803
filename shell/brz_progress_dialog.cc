// The progress dialogs' logic over their window, deleting a folder's contents and copying a file
// with progress.
#include "shell/brz_progress_dialog.h"

#include <cstdio>
#include <string>
#include <vector>

#include "lexicon/built_in_texts.h"
#include "platform/file_system.h"
#include "shell/ui_text.h"
#include "users/usr_talk_access.h"

namespace fs = brz::fs;

// Drives a progress window and makes the dialog the current receiver of progress while it is open.
// Opening stores the receiver it replaces and closing puts that one back, so nested dialogs must
// close in the reverse order of opening. Texts pass through ui_text, and positions are filtered
// against the last one reported. Folder deletion opens a dialog of its own, while the file copy
// reports to whichever receiver is current.
bool brz_progress_dialog::open(WindowHandle parent, const char* caption, int type, cancel_copy* cancel,
                               const char* template_name) {
  // Closing first gives the old receiver back. Otherwise a second open would store this dialog as
  // its own predecessor.
  close();
  cancel_ = cancel;
  std::string name;
  if (template_name != nullptr && template_name[0] != '\0') {
    name = template_name;
  } else if (type == 1) {
    name = "brz_progress_full";
  } else if (type == 2) {
    name = "brz_progress_brief1";
  } else {
    name = "brz_progress_brief2";
  }
  // The receiver is replaced only after the window exists, so a failure here leaves nothing to
  // give back.
  if (view_ == nullptr || !view_->create(name, parent, this)) return false;
  open_ = true;
  // -1 lies outside the bar's range, so even a first report of 0 reaches the bar.
  last_position_ = -1;
  if (caption != nullptr) view_->set_caption(ui_text(caption));
  previous_ = set_current_SysMessage(this);
  view_->set_cancel_enabled(cancel_ != nullptr);
  view_->pump();
  return true;
}

void brz_progress_dialog::close() {
  // Makes a repeated close harmless; the destructor calls it as well.
  if (!open_) return;
  view_->destroy();
  open_ = false;
  set_current_SysMessage(previous_);
  previous_ = nullptr;
  cancel_ = nullptr;
}

void brz_progress_dialog::set_text(int control, const char* text) {
  if (!open_ || !view_->has_control(control)) return;
  std::string shown = ui_text(text);
  // "Files" becomes " Files " in a group caption, while an empty text gets no blanks.
  if (control >= 5001 && control <= 5003 && !shown.empty()) shown = " " + shown + " ";
  view_->set_control_text(control, shown);
  view_->pump();
}

void brz_progress_dialog::clear() {
  if (!open_) return;
  // Templates differ in the controls they have, so each one is asked for. The bar, 5012, is
  // outside this range and is reset below.
  for (int control = 5001; control <= 5011; ++control) {
    if (view_->has_control(control)) view_->set_control_text(control, std::string());
  }
  last_position_ = 0;
  view_->set_bar(0);
  view_->pump();
}

void brz_progress_dialog::pump_messages() {
  if (open_) view_->pump();
}

void brz_progress_dialog::PROGRESS_BAR_SET_pos(int percentage) {
  if (!open_ || percentage == last_position_) return;
  // The value is remembered as reported and limited only for the bar: 120 shows as 100, but
  // last_position() gives 120.
  last_position_ = percentage;
  view_->set_bar(percentage < 0 ? 0 : percentage > 100 ? 100 : percentage);
  // Handling events here lets a Cancel press arrive during long work. Without that control the
  // repaint waits for the next pump.
  if (view_->has_control(kProgressCancel)) view_->pump();
}

void brz_progress_dialog::cancel_pressed() {
  // Only the cancel object is told. The dialog stays open until its owner closes it.
  if (cancel_ != nullptr) cancel_->cancel();
}

// Without an access or an id the default is used. A null from the access becomes an empty text,
// not the default.
std::string brz_progress_dialog_ex::text_of(const char* id, uint8_t language, const char* default_text) {
  if (talk_ == nullptr || id == nullptr) return default_text != nullptr ? default_text : "";
  const char* text = talk_->load_text1(id, language, default_text != nullptr ? default_text : "");
  return text != nullptr ? text : "";
}

bool brz_progress_dialog_ex::open_localised(WindowHandle parent, const char* caption_id, uint8_t language,
                                            const char* default_caption, int type, cancel_copy* cancel,
                                            const char* template_name) {
  const std::string caption = text_of(caption_id, language, default_caption);
  return open(parent, caption.c_str(), type, cancel, template_name);
}

void brz_progress_dialog_ex::set_localised(int control, const char* id, uint8_t language, const char* default_text) {
  const std::string text = text_of(id, language, default_text);
  set_text(control, text.c_str());
}

namespace {

// Empties the folder depth first and goes on after a failure, so as much as possible is removed;
// the result tells whether everything went.
bool DeleteContents(brz_progress_dialog* dialog, const std::string& folder) {
  std::vector<fs::FolderEntry> entries;
  if (!fs::ListFolder(folder.c_str(), &entries)) return false;
  bool all = true;
  for (const fs::FolderEntry& entry : entries) {
    const std::string path = fs::JoinPath(folder, entry.name);
    dialog->set_text(5005, path.c_str());
    // A link to a folder takes the other branch, so the link goes and its target's contents stay.
    if (entry.is_folder && !entry.is_link) {
      // The call stands left of && so that it runs even when an earlier entry has failed; the
      // other order would skip it.
      all = DeleteContents(dialog, path) && all;
      all = fs::RemoveFolder(path.c_str()) && all;
    } else {
      all = fs::RemoveEntry(path.c_str()) && all;
    }
  }
  return all;
}

}  // namespace

bool delete_folder_contents(progress_view_abs* view, WindowHandle parent, const char* folder) {
  if (folder == nullptr || folder[0] == '\0') return false;
  brz_progress_dialog dialog(view);
  // The result is not needed: without a window set_text returns at once and the deletion still
  // runs.
  dialog.open(parent, " free...", 3, nullptr, nullptr);
  const bool done = DeleteContents(&dialog, folder);
  dialog.close();
  return done;
}

bool copy_file_with_progress(const char* target, const char* source) {
  SysMessage* receiver = current_SysMessage();
  receiver->PROGRESS_BAR_SET_pos(0);
  const int in = fs::OpenExisting(source, true, true);
  if (in < 0) return false;
  // Writing under another name keeps the old target whole until the final rename.
  const std::string temporary = fs::TempNameBeside(target);
  const int out = fs::CreateExclusive(temporary.c_str());
  if (out < 0) {
    fs::Close(in);
    return false;
  }
  const int64_t size = fs::Size(in);
  // The extra 1 keeps the total above zero for an empty file. A file of 2,048 bytes has the total
  // 2,049, so the copied amount stays just below it.
  receiver->PROGRESS_BAR_SET_total(static_cast<uint64_t>(size < 0 ? 0 : size) + 1);
  char piece[1024];
  uint64_t copied = 0;
  bool ok = size >= 0;
  while (ok) {
    // A file of 2,500 bytes gives pieces of 1,024, 1,024 and 452, then 0 for the end. A negative
    // count is a read error.
    const int64_t n = fs::Read(in, piece, sizeof piece);
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (fs::Write(out, piece, static_cast<size_t>(n)) != n) ok = false;
    copied += static_cast<uint64_t>(n);
    receiver->PROGRESS_BAR_SET_cur(copied);
  }
  fs::Close(in);
  // Close stands first so that it runs after a failed copy too, and its own failure counts, since
  // the rename must not follow it.
  ok = fs::Close(out) && ok;
  ok = ok && fs::Rename(temporary.c_str(), target);
  if (!ok) fs::Delete(temporary.c_str());
  // Reported after a failed copy too, but not after the two early returns above.
  receiver->PROGRESS_BAR_SET_pos(100);
  return ok;
}
