// The install copy: scan, first pass (sizes), second pass into the staging folder, swap.
#include "online/install_copy.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "online/files_tree_scan.h"
#include "online/folder_tree.h"
#include "online/lz_expand.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "text/log_file.h"

namespace fs = brz::fs;

namespace {

// A dialog text; '^' in it is a line break.
std::string Text(talk3* talk, const BuiltInText& text) {
  char buffer[512];
  uint8_t language = 18;
  LookUpBuiltInText(talk, text, &language, buffer, sizeof buffer);
  std::string shown = buffer;
  for (char& c : shown) {
    if (c == '^') c = '\n';
  }
  return shown;
}

// One file entry of the scan.
struct Entry {
  std::string path;    // relative, "/"-separated
  std::string target;  // relative path of the copy (the unpack name in the same folder)
  bool is_folder = false;
};

// Replaces the last component: "data/a.lz" with "a.txt" becomes "data/a.txt". An empty unpack name
// leaves the path as it is.
std::string WithUnpackName(const std::string& path, const char* unpack) {
  if (unpack[0] == 0) return path;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? unpack : path.substr(0, slash + 1) + unpack;
}

// One run of the copy, in four steps: List fills entries_, Size adds up total_, Copy writes
// everything into the staging folder, and SwapIn puts that in the target's place. The target is
// not touched before SwapIn, so a failure or cancel in the earlier steps leaves the old edition as
// it was.
class InstallRun {
 public:
  InstallRun(const install_copy_env& env, const std::string& target, const std::string& source)
      : env_(env), target_(target), source_(source) {
    // Both helper folders are placed in the target's parent folder, so SwapIn can rename instead
    // of copying. The process id, as in ".brz-staging-41-", keeps two running processes from using
    // the same folder.
    staging_ = fs::JoinPath(fs::FolderOf(target_), ".brz-staging-" + std::to_string(brz::CurrentProcessId()) +
                                                       "-" + fs::BareNameOf(target_));
    aside_ = fs::JoinPath(fs::FolderOf(target_), ".brz-old-" + std::to_string(brz::CurrentProcessId()) + "-" +
                                                     fs::BareNameOf(target_));
  }

  bool Run(std::string* failure) {
    progress_dialog_abs* d = env_.dialog;
    // The dialog is given the address of cancel_, which the steps poll; the dialog is closed below
    // on success and failure alike.
    d->open(kProgressFullDialog, Text(env_.talk, kCopyCaption).c_str(), &cancel_);
    d->clear();
    d->set_text(kProgressWhat, Text(env_.talk, kCopyFile).c_str());
    d->set_text(kProgressAction, Text(env_.talk, kCopyCounting).c_str());
    // The first step that fails skips the rest, and each step relies on what the ones before it
    // gathered.
    bool ok = List(failure) && Size(failure) && Copy(failure) && SwapIn(failure);
    if (!ok) {
      // Size and Copy return false without a text when cancelled, so the text is supplied here.
      if (cancel_.cancelled()) {
        d->clear();
        d->set_text(kProgressWhat, Text(env_.talk, kCopyClearing).c_str());
        d->set_text(kProgressSource, staging_.c_str());
        *failure = "The copy was cancelled.";
      }
      if (staged_) remove_tree(staging_);
      Brz_WriteToLogFile(("install_copy failed: " + *failure).c_str());
    }
    d->close();
    return ok;
  }

 private:
  bool List(std::string* failure) {
    // The scan lives only in this method and frees its block on return, which is why the entries
    // are copied into entries_.
    files_tree_scan scan(env_.blocks, 0);
    if (!scan.fts_scan(source_.c_str())) {
      *failure = scan.error();
      return false;
    }
    for (int32_t i = 0; i <= scan.last_index(); ++i) {
      char path[files_tree_scan::kPathSize];
      char unpack[files_tree_scan::kUnpackSize];
      Entry e;
      scan.get_entry(i, path, &e.is_folder, unpack);
      e.path = path;
      e.target = e.is_folder ? e.path : WithUnpackName(e.path, unpack);
      // A file is written under the staging path and later lives under the target path, so the
      // longer of the two has to fit the limit.
      const std::string longest = staging_.size() > target_.size() ? staging_ : target_;
      if (fs::JoinPath(longest, e.target).size() > kInstallPathLimit ||
          fs::JoinPath(source_, e.path).size() > kInstallPathLimit) {
        *failure = "The path is too long: " + fs::JoinPath(target_, e.target);
        return false;
      }
      entries_.push_back(e);
    }
    return true;
  }

  bool Size(std::string* failure) {
    const size_t count = entries_.size();
    // Opening every file before anything is written finds an unreadable one early.
    for (size_t i = 0; i < count && !cancel_.cancelled(); ++i) {
      Entry& e = entries_[i];
      if (e.is_folder) continue;
      const std::string source = fs::JoinPath(source_, e.path);
      const int fd = fs::OpenExisting(source.c_str(), true, true);
      if (fd < 0) {
        *failure = "The file cannot be opened: " + source;
        return false;
      }
      const int64_t size = fs::Size(fd);
      fs::Close(fd);
      total_ += static_cast<double>(size);
      char line[64];
      env_.dialog->set_text(kProgressSource, e.path.c_str());
      std::snprintf(line, sizeof line, "file: %lld", static_cast<long long>(size));
      env_.dialog->set_text(kProgressFileSize, line);
      std::snprintf(line, sizeof line, "total: %.0f", total_);
      env_.dialog->set_text(kProgressTotal, line);
      // Folders count as steps too: entry 3 of 8 gives 37. The division is reached only with at
      // least one entry.
      env_.dialog->set_position(static_cast<int>((i + 1) * 100 / count));
    }
    return !cancel_.cancelled();
  }

  bool Copy(std::string* failure) {
    progress_dialog_abs* d = env_.dialog;
    d->clear();
    d->set_text(kProgressAction, Text(env_.talk, kCopyCopying).c_str());
    d->set_text(kProgressWhat, Text(env_.talk, kCopySourceFile).c_str());
    d->set_text(kProgressTarget, Text(env_.talk, kCopyTargetFile).c_str());
    d->set_position(1);
    // A folder of this name can only be a leftover, and its files would otherwise end up in the
    // new edition.
    if (fs::ExistsExact(staging_.c_str())) remove_tree(staging_);
    // Set before the folder is made, so that Run also removes a staging folder that was only
    // partly made.
    staged_ = true;
    if (!make_folders(staging_)) {
      *failure = "The folder cannot be made: " + staging_;
      return false;
    }
    double copied = 0;
    // The byte-wise order puts "a" before "a/b", so a folder is made before the files in it are
    // written.
    for (const Entry& e : entries_) {
      if (cancel_.cancelled()) return false;
      const std::string target = fs::JoinPath(staging_, e.target);
      if (e.is_folder) {
        if (!make_folders(target)) {
          *failure = "The folder cannot be made: " + fs::JoinPath(target_, e.target);
          return false;
        }
        continue;
      }
      const std::string source = fs::JoinPath(source_, e.path);
      int64_t expected = -1;
      fs::FileStat st;
      // expected is the size the finished copy must have, which can differ from the source's size
      // when the file is expanded.
      if (!fs::Stat(source.c_str(), &st) || !lz_expanded_size(source.c_str(), &expected)) {
        *failure = "The file cannot be opened: " + source;
        return false;
      }
      // Counts source bytes, as Size did for total_, so that the two can be divided.
      copied += static_cast<double>(st.size);
      char line[64];
      d->set_text(kProgressSource, source.c_str());
      d->set_text(kProgressDestination, fs::JoinPath(target_, e.target).c_str());
      std::snprintf(line, sizeof line, "file: %.0f", static_cast<double>(st.size));
      d->set_text(kProgressFileSize, line);
      if (!lz_copy_file(env_.window, target.c_str(), source.c_str())) {
        *failure = "The file cannot be copied: " + source + " to " + fs::JoinPath(target_, e.target);
        return false;
      }
      fs::FileStat written;
      // Catches a copy that was reported as done but is shorter or longer than expected.
      if (!fs::Stat(target.c_str(), &written) || written.size != expected) {
        *failure = "The copy has the wrong size: " + fs::JoinPath(target_, e.target);
        return false;
      }
      // 30 of 120 bytes give 25; when the files hold no bytes at all, the result is 100.
      int percent = total_ > 0 ? static_cast<int>(copied / total_ * 100) : 100;
      // The format below has a precision of zero, which prints nothing for the value 0.
      if (percent < 1) percent = 1;
      std::snprintf(line, sizeof line, "total: %.d%%", percent);
      d->set_text(kProgressTotal, line);
      d->set_position(percent);
    }
    if (total_ <= 0) d->set_position(100);
    // The last look at the cancel flag; a cancel after this no longer stops the swap.
    return !cancel_.cancelled();
  }

  // Moves an existing target aside, renames the staging folder in and removes the old one.
  bool SwapIn(std::string* failure) {
    const bool had_target = fs::ExistsExact(target_.c_str());
    if (had_target) {
      // Clears the name first, as a folder with contents there would make the rename fail.
      if (fs::ExistsExact(aside_.c_str())) remove_tree(aside_);
      if (!fs::Rename(target_.c_str(), aside_.c_str())) {
        *failure = "The old edition cannot be moved aside: " + target_;
        return false;
      }
    }
    if (!fs::Rename(staging_.c_str(), target_.c_str())) {
      // Moves the old edition back under its own name; the staging folder is then removed by Run.
      if (had_target) fs::Rename(aside_.c_str(), target_.c_str());
      *failure = "The copy cannot be renamed to " + target_;
      return false;
    }
    staged_ = false;
    // Done last, when the new edition is already in place; a failure to remove the old one does
    // not fail the copy.
    if (had_target) remove_tree(aside_);
    return true;
  }

  install_copy_env env_;
  std::string target_, source_, staging_, aside_;
  cancel_copy cancel_;
  std::vector<Entry> entries_;
  // Bytes of the source files, not of the expanded copies.
  double total_ = 0;
  // True while a staging folder may exist that Run has to remove on failure.
  bool staged_ = false;
};

}  // namespace

bool install_copy(const install_copy_env& env, const char* target, const char* source, std::string* failure) {
  // failure must not be null: it is written before any argument is checked.
  failure->clear();
  if (env.dialog == nullptr || target == nullptr || source == nullptr || target[0] == 0) {
    *failure = "Nothing to copy.";
    return false;
  }
  // Trailing slashes are cut before InstallRun derives its folder names from the last component of
  // the target; a lone "/" is kept.
  std::string t = fs::NormalizePath(target), s = fs::NormalizePath(source);
  while (t.size() > 1 && t.back() == '/') t.pop_back();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  InstallRun run(env, t, s);
  return run.Run(failure);
}
