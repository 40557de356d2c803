// The JavaScript of a page: java_Manager collects global variables (java_GlobalVar), external script
// files (java_ExternalSorce), script writers (java_UserText) and preload images, and writes the head,
// body-start and body-end script blocks. ULOP_java is the base of the site's list-operation script.
#ifndef BRZ_HTML_JAVA_MANAGER_H_
#define BRZ_HTML_JAVA_MANAGER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "html/tgv_list.h"

class OutputSream;
class page_module_abs;
class page_site_abs;

// A writer of script code for the page's script blocks.
class java_UserText {
 public:
  virtual ~java_UserText() = default;
  virtual bool has_head_script() = 0;
  virtual bool has_body_start_script() = 0;
  virtual bool has_body_end_script() = 0;
  // The code of each block; nothing unless overridden.
  virtual void write_head_script(OutputSream* /*out*/) {}
  virtual void write_body_start_script(OutputSream* /*out*/) {}
  virtual void write_body_end_script(OutputSream* /*out*/) {}
};

// A global variable: name (tag), value and whether the value is written as a quoted string.
class java_GlobalVar : public abs_TagValue {
 public:
  java_GlobalVar(const char* name, const char* value, bool quoted);
  bool quoted() const { return quoted_; }
  // CR LF, "var ", name, "=", the value (quoted: between single quotes, escaped for the string;
  // else as it is, a program-made expression), ";".
  void write(OutputSream* out) const;

 private:
  bool quoted_;
};

// An external script file of the page.
class java_ExternalSorce {
 public:
  static constexpr size_t kAddressSize = 260;

  // With the as-is flag the address is the name itself. Otherwise the local file
  // "<home folder>/<lib>/<name>_<version>.js" is used; when it is missing it is made as a copy of
  // "<home folder>/<lib>/<name>.js" (written beside and renamed); when that cannot be read or the copy
  // cannot be made, the module's fatal report gets "err. open: " and the path. The address is then
  // "<home address with protocol>/<lib>/<name>_<version>.js". An address that does not fit is refused
  // (logged) and stays empty.
  java_ExternalSorce(page_module_abs* module, const char* name, int32_t version, bool as_is);

  const char* address() const { return address_; }
  // CR LF, "<script language='javascript' src='", the address (escaped), "'></script>", CR LF;
  // nothing for an empty address.
  void write(OutputSream* out) const;

 private:
  char address_[kAddressSize] = {};
};

class java_Manager {
 public:
  static constexpr int kMaxGlobalVars = 128;
  static constexpr int kMaxExternalSources = 64;
  static constexpr int kMaxUserTexts = 128;
  static constexpr int kMaxImages = 128;

  // Empty tables but for image 0, the blank picture (the address given; null: kBlankPicture); the
  // image preload array is off.
  explicit java_Manager(const char* blank_picture = nullptr);
  ~java_Manager();
  java_Manager(const java_Manager&) = delete;
  java_Manager& operator=(const java_Manager&) = delete;

  // A variable of that name (exact) gets the new value and keeps its quoted flag; otherwise a new
  // variable is appended. False (logged) when the table is full or the name is empty.
  bool set_global_var(const char* name, const char* value, bool quoted);
  // Appends a new java_ExternalSorce; false (logged) when the table is full.
  bool add_external_source(page_module_abs* module, const char* name, int32_t version, bool as_is);
  // Appends a script writer (not owned; it must outlive the page's writing); false (logged) when
  // the table is full or the writer is null.
  bool add_user_text(java_UserText* writer);
  // The index of an equal address already listed, else of the appended copy; -1 (logged) when the
  // table is full or the address is null.
  int32_t add_image(const char* address);
  // Whether the image preload array "Img" is written with the variables.
  void set_image_preload(bool flag) { image_preload_ = flag; }

  // With at least one variable: a script block of every variable and, with the preload flag, the
  // array of images. Then every external script. Then, when a writer has a head script, one script
  // block of every writer's head script.
  void write_head_scripts(OutputSream* out);
  // One script block of every writer's body-start (body-end) script, when a writer has one.
  void write_body_start_scripts(OutputSream* out);
  void write_body_end_scripts(OutputSream* out);

  const java_GlobalVar* find_global_var(const char* name) const;
  int32_t image_count() const { return static_cast<int32_t>(images_.size()); }
  const char* image(int32_t index) const;

 private:
  enum class Block { kHead, kBodyStart, kBodyEnd };
  void write_user_block(OutputSream* out, Block block);

  std::vector<std::unique_ptr<java_GlobalVar>> vars_;
  std::vector<std::unique_ptr<java_ExternalSorce>> sources_;
  std::vector<java_UserText*> writers_;
  std::vector<std::string> images_;
  bool image_preload_ = false;
};

// The base of the site's list-operation script writer ("vsc_ULOP"); the site's page class supplies
// its script.
class ULOP_java : public java_UserText {
 public:
  static constexpr int32_t kTextSize = 512;

  explicit ULOP_java(page_site_abs* site) : site_(site) {}
  // Writes the text (written in `language`, Russian for the built-in texts) translated into the
  // user's interface language (cut to kTextSize - 1 bytes), as it is: the caller places it.
  void write_text(OutputSream* out, uint8_t language, const char* text);

 protected:
  page_site_abs* site_;
};

#endif  // BRZ_HTML_JAVA_MANAGER_H_
