// The page's script manager: global variables, external scripts, script writers, preload images.
#include "html/java_manager.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "html/element_writers.h"
#include "html/html_escape.h"
#include "html/output_sream.h"
#include "html/page_services.h"
#include "platform/file_system.h"
#include "storage/file_functions.h"
#include "text/log_file.h"

namespace {

// The opening "<!--" is not part of this text, so each block writer puts it itself. The end text
// starts on a new line and hides its "-->" behind "//", so the script engine does not read it as
// code.
constexpr char kScriptStart[] = "<script language='javascript'>\r\n";
constexpr char kScriptEnd[] = "\r\n// -->\r\n</script>\r\n";

// The plain-text id makes a deferred HTML_Sream write the text at replay without asking its
// callback.
void put(OutputSream* out, const char* text) { out->write(text, kPlainText); }

// Reads a whole file into *data; false when it cannot be opened or read.
bool read_whole_file(const char* path, std::string* data) {
  FileHandle file = FileOpenExisting(path, 1, 1);
  if (file == kNoFile) return false;
  uint32_t size = FileGetSize(file);
  data->assign(size, '\0');
  uint32_t done = 0;
  // One read may return less than was asked for, so reading goes on until the size is reached. A
  // read that returns nothing or fails ends the loop early, and the final comparison then makes
  // the result false. An empty file succeeds with empty data.
  while (done < size) {
    int32_t n = FileRead(file, data->data() + done, size - done);
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  FileClose(file);
  return done == size;
}

// snprintf returns the length the full text needs, without the NUL, or a negative number on error.
// For a buffer of 260 bytes a result of 259 fits; 260 means the text was cut.
bool fits(int n, size_t size) { return n >= 0 && static_cast<size_t>(n) < size; }

}  // namespace

java_GlobalVar::java_GlobalVar(const char* name, const char* value, bool quoted) : quoted_(quoted) {
  set(name, value);
}

void java_GlobalVar::write(OutputSream* out) const {
  // The line is gathered first and written with one call, so a deferred stream holds it as one
  // record.
  std::string line = "\r\nvar ";
  line += tag();
  line += "=";
  const char* v = value() ? value() : "";
  if (quoted_) {
    line += "'";
    line += html_escape(HtmlEscape::kJsString, v);
    line += "'";
  } else {
    line += v;
  }
  line += ";";
  put(out, line.c_str());
}

java_ExternalSorce::java_ExternalSorce(page_module_abs* module, const char* name, int32_t version,
                                       bool as_is) {
  const char* n = name ? name : "";
  if (as_is) {
    if (!fits(std::snprintf(address_, sizeof address_, "%s", n), sizeof address_)) {
      // snprintf has left a cut address in the buffer. Emptying it makes write leave the script
      // out instead of linking to a wrong address.
      address_[0] = '\0';
      Brz_WriteToLogFile("java_ExternalSorce: script address too long, left out");
    }
    return;
  }
  char lib[kPageFolderNameSize] = {};
  module->lib_folder_name(lib);
  lib[sizeof lib - 1] = '\0';
  const char* home = module->home_folder();
  char local[kAddressSize];
  char source[kAddressSize];
  // Both paths are checked before any file is touched. For name "menu" and version 3 the copy is
  // "menu_3.js" and its source "menu.js", in the same folder.
  bool paths_fit =
      fits(std::snprintf(local, sizeof local, "%s/%s/%s_%d.js", home, lib, n, version), sizeof local) &&
      fits(std::snprintf(source, sizeof source, "%s/%s/%s.js", home, lib, n), sizeof source);
  if (!paths_fit) {
    Brz_WriteToLogFile("java_ExternalSorce: script path too long, left out");
    return;
  }
  // An existing copy is taken as it is, without comparing it to the source. A change to the source
  // file therefore reaches pages only under a new version number, or after the copy is removed.
  if (!FileExists(local)) {
    std::string data;
    if (!read_whole_file(source, &data)) {
      module->fatal_error_with("err. open: ", source);
    } else if (!brz::fs::ReplaceFileContents(local, data.data(), data.size())) {
      module->fatal_error_with("err. open: ", local);
    }
  }
  // Checked apart from the file paths, since the home address can be longer than the home folder.
  if (!fits(std::snprintf(address_, sizeof address_, "%s/%s/%s_%d.js", module->home_url(true), lib,
                          n, version),
            sizeof address_)) {
    address_[0] = '\0';
    Brz_WriteToLogFile("java_ExternalSorce: script address too long, left out");
  }
}

void java_ExternalSorce::write(OutputSream* out) const {
  if (address_[0] == '\0') return;
  std::string line = "\r\n<script language='javascript' src='";
  line += html_escape(HtmlEscape::kHtmlAttr, address_);
  line += "'></script>\r\n";
  put(out, line.c_str());
}

java_Manager::java_Manager(const char* blank_picture) {
  // Image 0 exists from the start, so the image list is not empty and the first different address
  // added gets index 1.
  images_.emplace_back(blank_picture != nullptr ? blank_picture : kBlankPicture);
}

java_Manager::~java_Manager() = default;

bool java_Manager::set_global_var(const char* name, const char* value, bool quoted) {
  if (name == nullptr || name[0] == '\0') return false;
  // The search comes before the size check, so a known variable can still be changed when the
  // table is full. The quoted argument has no effect on a variable found here.
  for (auto& v : vars_) {
    if (std::strcmp(v->tag(), name) == 0) {
      v->set(name, value);
      return true;
    }
  }
  if (static_cast<int>(vars_.size()) >= kMaxGlobalVars) {
    Brz_WriteToLogFile("java_Manager: global variable table full, variable left out");
    return false;
  }
  vars_.push_back(std::make_unique<java_GlobalVar>(name, value, quoted));
  return true;
}

const java_GlobalVar* java_Manager::find_global_var(const char* name) const {
  for (const auto& v : vars_) {
    // The manager keeps ownership. The pointer stays good while more variables are added, as each
    // one is allocated on its own, and a later set_global_var of the same name changes this very
    // object.
    if (name != nullptr && std::strcmp(v->tag(), name) == 0) return v.get();
  }
  return nullptr;
}

bool java_Manager::add_external_source(page_module_abs* module, const char* name, int32_t version,
                                       bool as_is) {
  if (static_cast<int>(sources_.size()) >= kMaxExternalSources) {
    Brz_WriteToLogFile("java_Manager: external script table full, script left out");
    return false;
  }
  // The constructor may create the versioned copy right now, not when the page is written. Names
  // are not compared, so adding a script twice writes it twice. A script whose address was refused
  // still takes a place in the table and counts as added.
  sources_.push_back(std::make_unique<java_ExternalSorce>(module, name, version, as_is));
  return true;
}

bool java_Manager::add_user_text(java_UserText* writer) {
  if (writer == nullptr) return false;
  if (static_cast<int>(writers_.size()) >= kMaxUserTexts) {
    Brz_WriteToLogFile("java_Manager: script writer table full, writer left out");
    return false;
  }
  writers_.push_back(writer);
  return true;
}

int32_t java_Manager::add_image(const char* address) {
  if (address == nullptr) return -1;
  for (size_t i = 0; i < images_.size(); ++i) {
    // The comparison is exact, so addresses differing only in case get separate entries. Entries
    // are not removed, which keeps every returned index valid for the manager's life.
    if (images_[i] == address) return static_cast<int32_t>(i);
  }
  if (static_cast<int>(images_.size()) >= kMaxImages) {
    Brz_WriteToLogFile("java_Manager: image table full, image left out");
    return -1;
  }
  images_.emplace_back(address);
  return static_cast<int32_t>(images_.size() - 1);
}

const char* java_Manager::image(int32_t index) const {
  if (index < 0 || index >= image_count()) return nullptr;
  // The pointer holds only until add_image appends again, because growing the vector may move the
  // strings.
  return images_[static_cast<size_t>(index)].c_str();
}

void java_Manager::write_head_scripts(OutputSream* out) {
  if (!vars_.empty()) {
    put(out, kScriptStart);
    // Script engines treat "<!--" as a comment up to the end of the line. This works because each
    // variable and the image array begin with their own line break.
    put(out, "<!--");
    for (const auto& v : vars_) v->write(out);
    if (image_preload_ && !images_.empty()) {
      // Gives, for two images, Img = new Array('a','b'); with the positions in the script equal to
      // the indexes add_image returned.
      std::string array = "\r\nImg = new Array(";
      for (size_t i = 0; i < images_.size(); ++i) {
        if (i > 0) array += ",";
        array += "'";
        array += html_escape(HtmlEscape::kJsString, images_[i].c_str());
        array += "'";
      }
      array += ");";
      put(out, array.c_str());
    }
    put(out, kScriptEnd);
  }
  // Written after the variables, so that external scripts find them set when they run.
  for (const auto& s : sources_) s->write(out);
  write_user_block(out, Block::kHead);
}

void java_Manager::write_body_start_scripts(OutputSream* out) {
  write_user_block(out, Block::kBodyStart);
}

void java_Manager::write_body_end_scripts(OutputSream* out) {
  write_user_block(out, Block::kBodyEnd);
}

void java_Manager::write_user_block(OutputSream* out, Block block) {
  bool any = false;
  // The first pass only asks, so that no empty script block is written when no writer has code for
  // this place.
  for (java_UserText* w : writers_) {
    bool has = block == Block::kHead        ? w->has_head_script()
               : block == Block::kBodyStart ? w->has_body_start_script()
                                            : w->has_body_end_script();
    if (has) any = true;
  }
  if (!any) return;
  put(out, kScriptStart);
  // The line break is needed here, since a writer's code need not start with one and would
  // otherwise be part of the comment line.
  put(out, "<!--\r\n");
  // Every writer is called once the block is open, also one that reported no script for it. Such a
  // writer's method must write nothing, as the default ones do.
  for (java_UserText* w : writers_) {
    if (block == Block::kHead) {
      w->write_head_script(out);
    } else if (block == Block::kBodyStart) {
      w->write_body_start_script(out);
    } else {
      w->write_body_end_script(out);
    }
  }
  put(out, kScriptEnd);
}

void ULOP_java::write_text(OutputSream* out, uint8_t language, const char* text) {
  char buffer[kTextSize] = {};
  site_->user()->translate_text(buffer, kTextSize, text ? text : "", language);
  // The terminator is set here, so the write below stays within the buffer whatever translate_text
  // left in its last byte.
  buffer[kTextSize - 1] = '\0';
  put(out, buffer);
}
