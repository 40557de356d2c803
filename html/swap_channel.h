// The partial-page (swap) channel: swap ids (htm_SWAP_id), the named parts of a page that render into
// their own text chains (htm_SWAP_item_abs and its items), the page forms and their submit scripts
// (htm_SWAP_FORM_abs, brz_htm_SWAP_FORM), the answer page that carries new contents of named items
// into the page that asked (htm_SWAP_ansver), and the temporary frame files (iframe_File).
#ifndef BRZ_HTML_SWAP_CHANNEL_H_
#define BRZ_HTML_SWAP_CHANNEL_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "html/html_operator.h"
#include "html/list_abs.h"
#include "html/unipage.h"

class ExDBSet;
class HTML_Sream;
class OutputSream;
class page_module_abs;
class page_site_abs;
class page_user_abs;
class text_chainB;
class text_chain_OutputSream;

// A swap id: parts joined by "|"; a part is a name, or a kind character, "]" and a name.
class htm_SWAP_id : public list_abs {
 public:
  // Longest part text (kind, "]" and name included).
  static constexpr size_t kPartMax = 63;

  // An empty text gives an empty id; otherwise parse(text, default_kind).
  explicit htm_SWAP_id(const char* text = nullptr, char default_kind = 0);
  ~htm_SWAP_id() override;
  // Deletes the part text.
  void free_item(void* item) override;

  // Splits the text at "|"; a piece whose second character is "]" has its first character as kind
  // and the rest after "]" as name; any other piece is a name of the default kind.
  void parse(const char* text, char default_kind);
  // Appends the part kind + "]" + name (just the name for kind 0). A part longer than kPartMax is
  // refused (logged); false then.
  bool add_part(const char* name, char kind);
  // The parts joined by "|" (built on first use after a change).
  const char* text();

  int32_t part_count() const;
  // Part `index` (its whole text); null outside 0..part_count()-1.
  const char* part(int32_t index) const;

 private:
  std::string text_;
  bool built_ = false;
};

// Owns one swap id made from a text.
class gen_htm_SWAP_id {
 public:
  explicit gen_htm_SWAP_id(const char* text) : swap_id_(text, 0) {}
  htm_SWAP_id* swap_id() { return &swap_id_; }

 protected:
  htm_SWAP_id swap_id_;
};

// The DIV that stands for a swap item in a whole page: ID the id text, STYLE "display:inline".
class htm_SWAP_item_name : public html_Operator {
 public:
  htm_SWAP_item_name();
  // ID and STYLE (re)set from the id.
  void set_id(htm_SWAP_id* id);
  const char* id_text() const { return id_text_.c_str(); }

  // Start and end tag.
  virtual void write_empty(OutputSream* out);
  // <IMG SRC="/pic/pix_blank.gif" BORDER="0" WIDTH="1" HEIGHT="1">.
  virtual void write_placeholder(OutputSream* out);
  // Start tag, placeholder, end tag.
  virtual void write_element(OutputSream* out);

 private:
  std::string id_text_;
};

// A named part of a page that renders its content into its own text chain, so that it can be
// written into a whole page or sent alone in a partial answer.
class htm_SWAP_item_abs : public htm_SWAP_item_name {
 public:
  // The chain takes its block from the pool on first use. With an id, set_id(id).
  htm_SWAP_item_abs(page_module_abs* module, ExDBSet* pool, htm_SWAP_id* id = nullptr);
  ~htm_SWAP_item_abs() override;

  // The blank picture under the module's base address (blank_picture_address).
  void write_placeholder(OutputSream* out) override;
  // The placeholder into the chain.
  virtual void render_placeholder();
  // Writes the item's content; context gives fonts, scripts and the converter.
  virtual void write_item_content(HTML_Sream* context, OutputSream* out) = 0;
  // write_item_content into the chain (a second rendering follows the first).
  virtual void render(HTML_Sream* context);

  // The chain stream, made on first use on a block of the pool; it also becomes the trace chain.
  // Null (logged) when the pool lends no block.
  text_chain_OutputSream* chain_stream();
  // The chain's texts into the stream; nothing when the item was never rendered.
  void write_chain(OutputSream* out);
  // Nothing when the item has no chain; else the script that puts the chain into the element of
  // the parent page with the item's id, or writes "Target is null: <id><br>" when there is none.
  void write_update_script(OutputSream* out);

  page_module_abs* module() const { return module_; }

 private:
  page_module_abs* module_;
  ExDBSet* pool_;
  std::unique_ptr<text_chainB> chain_;
  std::unique_ptr<text_chain_OutputSream> chain_stream_;
};

// A swap item whose id is made from the name given.
class brz_htm_SWAP_item_abs : public gen_htm_SWAP_id, public htm_SWAP_item_abs {
 public:
  brz_htm_SWAP_item_abs(page_module_abs* module, page_user_abs* user, const char* name);
};

// A form of the page that posts requests, through the hidden frame when its swap flag is set.
class htm_SWAP_FORM_abs : public htm_SWAP_item_abs {
 public:
  static constexpr size_t kFormNameSize = 96;
  // Longest fun_id of plain_submit_script.
  static constexpr size_t kFunIdMax = 63;
  // Size of the converted caption and default text of prompt_submit_script.
  static constexpr int32_t kPromptTextSize = 4096;

  // The form "frm_<id text>" of the label. swap: targets the hidden frame and carries procX17;
  // token: carries SSr.
  htm_SWAP_FORM_abs(page_module_abs* module, page_user_abs* user, const char* label,
                    htm_SWAP_id* id, bool swap = true, bool token = true);

  // More fields inside the form; none.
  virtual void write_extra_fields(OutputSream* /*out*/) {}

  // The FORM start tag (target "dtexcX17" with the swap flag, NAME and ID the form name, ACTION the
  // engine's own address, METHOD "POST", style "display:inline"), the empty hidden fields SSr (token
  // flag), procX17 (swap flag), fun_id and usr_data, then write_extra_fields.
  void write_form_start(OutputSream* out);
  // The FORM end tag.
  void write_form_end(OutputSream* out);

  // The onClick text that submits the form through call_submit (plain_submit_script when the swap
  // flag is clear): asks "sure?" first with the confirm flag, runs the pre-script (program code),
  // then calls call_submit with the form name, the label, "name|" and the id text (label, name and
  // id left empty with the direct flag) and usr_data. Every text but the pre-script is escaped for
  // its JavaScript string. False (buffer empty) when it does not fit `size` bytes.
  bool submit_script(char* buffer, size_t size, bool confirm, const char* name, const char* usr_data,
                     const char* pre_script, bool direct);
  // The onClick text that fills fun_id ("name|id", at most kFunIdMax characters; empty without a
  // name) and usr_data of the form and submits it.
  bool plain_submit_script(char* buffer, size_t size, const char* name, const char* usr_data);
  // The onClick text that asks the user for a text (caption and default converted from the language
  // unless the user has a page charset) and submits "command(<text>,argument)" through call_submit.
  bool prompt_submit_script(char* buffer, size_t size, const char* name, const char* command,
                            const char* argument, uint8_t language, const char* caption,
                            const char* default_text, bool direct);

  const char* form_name() const { return form_name_; }
  const char* label() const { return label_.c_str(); }
  bool swap() const { return swap_; }
  bool token() const { return token_; }

 private:
  std::string label_;
  char form_name_[kFormNameSize] = {};
  bool swap_;
  bool token_;
  page_user_abs* user_;
};

// The page's main form "frm_brz" of the label "brz"; it renders nothing.
class brz_htm_SWAP_FORM : public gen_htm_SWAP_id, public htm_SWAP_FORM_abs {
 public:
  brz_htm_SWAP_FORM(page_module_abs* module, page_user_abs* user);
  void write_item_content(HTML_Sream* context, OutputSream* out) override;
};

// The system hidden fields, swap item "SSHN": a store of (name, value) fields and an optional
// caption. Its content writer belongs to the request engine.
class brz_SYS_HIDDENS : public brz_htm_SWAP_item_abs {
 public:
  brz_SYS_HIDDENS(page_module_abs* module, page_user_abs* user);

  // Sets a field (an existing name keeps its place).
  void set_hidden_field(const char* name, const char* value) { fields_.set(name, value); }
  html_Operator* fields() { return &fields_; }
  // Replaces the caption; null removes it.
  void set_caption(uint8_t language, const char* text);
  const char* caption() const { return has_caption_ ? caption_.c_str() : nullptr; }
  uint8_t caption_language() const { return caption_language_; }

 private:
  html_Operator fields_;
  std::string caption_;
  uint8_t caption_language_ = 0;
  bool has_caption_ = false;
};

// The item handed out for a name that has no item: a table showing its id.
class brz_htm_SWAP_item_DEBUG : public brz_htm_SWAP_item_abs {
 public:
  brz_htm_SWAP_item_DEBUG(page_module_abs* module, page_user_abs* user, const char* name)
      : brz_htm_SWAP_item_abs(module, user, name) {}
  // "<table border='1' width='100%'><tr><td>brz_htm_SWAP_item_DEBUG: <h1>", the id (escaped),
  // "</h1></td></tr></table>".
  void write_item_content(HTML_Sream* context, OutputSream* out) override;
};

// The answer to a partial request: for each registered item a script that replaces the element of
// the same id in the parent page, then the release of the channel's lock.
class htm_SWAP_ansver : public UNIPAGE {
 public:
  static constexpr int kMaxItems = 256;
  // Size of the answer script (the BODY's onLoad), its closing "}" included.
  static constexpr size_t kScriptSize = 32768;

  // A page on the file in the user's page charset.
  htm_SWAP_ansver(const char* file_name, page_module_abs* module, page_user_abs* user);

  // Registers an item (not owned); false when kMaxItems are registered or the item is null.
  bool add_item(htm_SWAP_item_abs* item);
  // The first registered item whose id text equals the name (case-sensitive), or null.
  htm_SWAP_item_abs* find_item(const char* name);
  // Appends to the answer script ("{" on first use) "window.parent." with the flag, the statement
  // (program code) and ";". False (logged, nothing appended) when it would not fit.
  bool add_script(const char* statement, bool parent);
  // An empty answer writes no item list and no script.
  void set_empty(bool empty) { empty_ = empty; }

  int32_t item_count() const { return static_cast<int32_t>(items_.size()); }
  htm_SWAP_item_abs* item(int32_t index) const;

  void get_title(char* buffer, uint8_t* language) override;
  bool skip_body_attributes() override { return true; }
  bool centered() override { return false; }
  // onLoad: the answer script and "}", when there is one.
  void add_body_attributes(html_Operator* body) override;
  // "<font size=-2>Go: '", each id and "'<br>", the update scripts, the lock reset, "complete!".
  void write_content(OutputSream* out) override;

 private:
  std::vector<htm_SWAP_item_abs*> items_;
  std::string script_;
  bool empty_ = false;
};

// The onClick script of the site for the command "view_SttPage(<page>,B)" (a whole new page).
bool view_SttPage_script(page_site_abs* site, char* buffer, int32_t size, const char* page);

// A temporary page file for a frame, in a dated folder: "<local root>/<day folder>/frm_<n>.htm",
// addressed as "<address root>/<day folder>/frm_<n>.htm".
class iframe_File {
 public:
  static constexpr size_t kPathSize = 260;
  static constexpr size_t kNameSize = 32;
  // Most names tried by make_unique_name.
  static constexpr int kMaxTries = 32001;

  // Keeps the roots and the day folder (cut to kPathSize - 1 characters); no file yet.
  iframe_File(const char* address_root, const char* day_folder, const char* local_root);
  // The frame file of a module or a session, made at once. With module_root: the address root is
  // the module's home address with protocol, the local root its home folder and the day folder
  // "temp/<yyyy>-<mm>-<dd>" of today (UTC); else both roots are the user's session folder and the
  // day folder "<yyyy>-<mm>-<dd>". The day folder is made (with "temp" when it is missing), then
  // make_unique_name; file_name() and path() are empty when no file could be made.
  iframe_File(page_module_abs* module, page_user_abs* user, bool module_root);

  // The address of the file: "%s/%s/%s" of the address root, the day folder and the file name.
  const char* file_url();
  // Names the file "frm_%.8u.htm" of the tick count plus a process-wide counter raised for every
  // try (unsigned, wrapping at 2^32 as the tick count does) and creates it empty: the first name
  // that is not taken. False (logged, name and path empty) when every try is taken or the file
  // cannot be made.
  bool make_unique_name();

  const char* file_name() const { return file_name_; }
  const char* path() const { return path_; }

 protected:
  char address_root_[kPathSize] = {};
  char day_folder_[kPathSize] = {};
  char local_root_[kPathSize] = {};
  char file_name_[kNameSize] = {};
  char path_[kPathSize] = {};
  char address_[kPathSize] = {};
};

#endif  // BRZ_HTML_SWAP_CHANNEL_H_
