// The partial-page channel: swap ids, swap items, page forms and submit scripts, the answer page and
// the temporary frame files.
#include "html/swap_channel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "html/element_writers.h"
#include "html/field_writers.h"
#include "html/html_escape.h"
#include "html/html_sream.h"
#include "html/page_services.h"
#include "html/text_chain.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "storage/file_functions.h"
#include "text/code_page_converter.h"
#include "text/log_file.h"
#include "text/str_tok.h"

namespace {

// Updates a page in parts through a hidden frame. Forms produce the scripts that submit a request
// with a label, an item id and user data; items render into text chains of their own; the answer
// page then writes, for each of its items, a script that puts the chain into the element with the
// same id in the parent window, and finally resets the lock field. An item has to be rendered
// before its update script is written, since without a chain nothing comes out. A separate class
// creates uniquely named frame files in a folder for each day.
void put(OutputSream* out, const char* text) { out->write(text, kPlainText); }
void put(OutputSream* out, const std::string& text) { out->write(text.c_str(), kPlainText); }

std::string js(const char* text) { return html_escape(HtmlEscape::kJsString, text); }

// Appends the text escaped for a script string (null: nothing).
void add_js(std::string* script, const char* text) {
  if (text != nullptr) html_escape_append(script, HtmlEscape::kJsString, text, std::strlen(text));
}

// Copies the script into the buffer; false (buffer empty) when it does not fit.
bool give(char* buffer, size_t size, const std::string& script) {
  if (buffer == nullptr || size == 0) return false;
  // A size equal to the text length is refused too, because the terminator needs a byte: 10
  // characters need a buffer of 11. A script that is too long is dropped whole, since a cut one
  // would be broken JavaScript.
  if (script.size() >= size) {
    buffer[0] = '\0';
    Brz_WriteToLogFile("submit script does not fit its buffer, left out");
    return false;
  }
  std::memcpy(buffer, script.c_str(), script.size() + 1);
  return true;
}

// Bounded copy that always terminates.
void copy_text(char* dst, size_t size, const char* text) {
  std::snprintf(dst, size, "%s", text ? text : "");
}

}  // namespace

// --- htm_SWAP_id ---

htm_SWAP_id::htm_SWAP_id(const char* text, char default_kind) {
  if (text != nullptr && text[0] != '\0') parse(text, default_kind);
}

// Once a base destructor runs, virtual calls no longer reach this class's free_item, so the list
// is emptied here.
htm_SWAP_id::~htm_SWAP_id() { clear(); }

// The parts are strings allocated by add_part and held as untyped pointers; the cast back is
// needed for the string's destructor to run.
void htm_SWAP_id::free_item(void* item) { delete static_cast<std::string*>(item); }

// With the default kind T, the text "S]abc|xyz" gives the parts "S]abc" and "T]xyz". They are
// added to the parts already present; nothing is cleared first.
void htm_SWAP_id::parse(const char* text, char default_kind) {
  if (text == nullptr) return;
  // The tokenizer takes a writable pointer, so it works on a copy and the caller's text stays
  // untouched.
  std::string copy = text;
  StrTokState state;
  for (char* piece = StrTokFirst(&state, copy.data(), "|"); piece != nullptr;
       piece = StrTokNext(&state, "|")) {
    // A piece brings its own kind only when its second character is "]". Testing the first
    // character beforehand keeps the look at piece[1] inside the string.
    if (piece[0] != '\0' && piece[1] == ']') {
      add_part(piece + 2, piece[0]);
    } else {
      add_part(piece, default_kind);
    }
  }
}

bool htm_SWAP_id::add_part(const char* name, char kind) {
  std::string part;
  if (kind != 0) {
    part += kind;
    part += ']';
  }
  part += name ? name : "";
  // The limit counts the kind prefix as well, so a name with a kind may be two characters shorter
  // than one without.
  if (part.size() > kPartMax) {
    Brz_WriteToLogFile("htm_SWAP_id::add_part: part longer than 63 characters, left out");
    return false;
  }
  append(new std::string(part));
  // text() caches the joined parts; without this mark it would go on returning the text from
  // before the new part.
  built_ = false;
  return true;
}

// Joins the parts on demand: "A]x" and "B]y" give "A]x|B]y". The pointer belongs to text_, so it
// should not be kept across a later add_part and the rebuild that follows.
const char* htm_SWAP_id::text() {
  if (!built_) {
    text_.clear();
    bool first_part = true;
    for (Node* n = head_node(); n != nullptr; n = n->next) {
      // Nodes without an item are skipped, which is why a flag and not the node position decides
      // about the separator.
      if (n->item == nullptr) continue;
      if (!first_part) text_ += '|';
      text_ += *static_cast<std::string*>(n->item);
      first_part = false;
    }
    built_ = true;
  }
  return text_.c_str();
}

int32_t htm_SWAP_id::part_count() const {
  int32_t count = 0;
  for (Node* n = head_node(); n != nullptr; n = n->next) {
    if (n->item != nullptr) ++count;
  }
  return count;
}

// The index counts only nodes that hold an item, so it runs from 0 to part_count() - 1. An index
// outside that range ends in null.
const char* htm_SWAP_id::part(int32_t index) const {
  for (Node* n = head_node(); n != nullptr; n = n->next) {
    if (n->item == nullptr) continue;
    if (index-- == 0) return static_cast<std::string*>(n->item)->c_str();
  }
  return nullptr;
}

// --- htm_SWAP_item_name ---

htm_SWAP_item_name::htm_SWAP_item_name() : html_Operator("DIV") {}

void htm_SWAP_item_name::set_id(htm_SWAP_id* id) {
  // A null id gives the element an empty ID attribute, not a missing one.
  id_text_ = id ? id->text() : "";
  set("ID", id_text_.c_str());
  set("STYLE", "display:inline");
}

void htm_SWAP_item_name::write_empty(OutputSream* out) {
  write_open(out);
  write_close(out);
}

// There is no module at hand here, so the picture address is the fixed one; htm_SWAP_item_abs
// builds its own from the module's base address.
void htm_SWAP_item_name::write_placeholder(OutputSream* out) {
  gr_image image(kBlankPicture, "1", "1");
  image.write(out);
}

void htm_SWAP_item_name::write_element(OutputSream* out) {
  write_open(out);
  write_placeholder(out);
  write_close(out);
}

// --- htm_SWAP_item_abs ---

htm_SWAP_item_abs::htm_SWAP_item_abs(page_module_abs* module, ExDBSet* pool, htm_SWAP_id* id)
    : module_(module), pool_(pool) {
  if (id != nullptr) set_id(id);
}

htm_SWAP_item_abs::~htm_SWAP_item_abs() {
  // The stream writes into the chain, so it has to go first.
  chain_stream_.reset();
  chain_.reset();
}

// Chain and stream are made on first use. An item that was never rendered therefore takes no block
// from the pool, and write_chain and write_update_script read the missing stream as nothing to
// write.
text_chain_OutputSream* htm_SWAP_item_abs::chain_stream() {
  if (!chain_stream_) {
    chain_ = std::make_unique<text_chainB>(pool_);
    if (chain_->block_index() < 0) {
      Brz_WriteToLogFile("htm_SWAP_item_abs: no block for the item's chain");
    }
    chain_stream_ = std::make_unique<text_chain_OutputSream>(chain_->chain());
  }
  set_trace_chain(chain_->chain());
  return chain_stream_.get();
}

void htm_SWAP_item_abs::write_placeholder(OutputSream* out) {
  const std::string blank = blank_picture_address(module_ != nullptr ? module_->base_url() : nullptr);
  gr_image image(blank.c_str(), "1", "1");
  image.write(out);
}

void htm_SWAP_item_abs::render_placeholder() { write_placeholder(chain_stream()); }

// The content goes into the item's own chain and stays there until write_chain or
// write_update_script sends it out.
void htm_SWAP_item_abs::render(HTML_Sream* context) { write_item_content(context, chain_stream()); }

void htm_SWAP_item_abs::write_chain(OutputSream* out) {
  if (chain_stream_) chain_stream_->write_Chain(out);
}

// The script runs inside the hidden frame, so it looks for the element through window.parent. If
// the parent has no element with this id, a message is written into the frame itself; otherwise
// the chain replaces the element's content.
void htm_SWAP_item_abs::write_update_script(OutputSream* out) {
  if (!chain_stream_) return;
  // The id is escaped twice for the message: as HTML here, because document.write parses it as
  // markup, and as a script string below, because it stands between quotes.
  std::string shown = html_escape(HtmlEscape::kHtmlText, id_text());
  shown += "<br>";
  put(out, "\r\nel = window.parent.document.getElementById('" + js(id_text()) + "');");
  put(out, "\r\nif(el == null){document.write('Target is null: " + js(shown.c_str()) + "');}else");
  put(out, "\r\n{el.innerHTML = ");
  chain_stream_->write_like_JS_strings(out);
  put(out, ";}");
}

// The item base receives the address of swap_id_, so the id base has to be constructed before it.
// The order of the bases in the class declaration decides this, not the order of this list.
brz_htm_SWAP_item_abs::brz_htm_SWAP_item_abs(page_module_abs* module, page_user_abs* user,
                                             const char* name)
    : gen_htm_SWAP_id(name), htm_SWAP_item_abs(module, user->block_pool(), &swap_id_) {}

// --- forms ---

htm_SWAP_FORM_abs::htm_SWAP_FORM_abs(page_module_abs* module, page_user_abs* user, const char* label,
                                     htm_SWAP_id* id, bool swap, bool token)
    : htm_SWAP_item_abs(module, user->block_pool(), id),
      label_(label ? label : ""),
      swap_(swap),
      token_(token),
      user_(user) {
  // The id text "brz" gives the name "frm_brz". snprintf returns the length it wanted to write, so
  // a result at or above the buffer size means a cut name; that cut name is then used by the form
  // tag and the scripts alike.
  int n = std::snprintf(form_name_, sizeof form_name_, "frm_%s", id_text());
  if (n < 0 || static_cast<size_t>(n) >= sizeof form_name_) {
    Brz_WriteToLogFile("htm_SWAP_FORM_abs: form name cut to 95 characters");
  }
}

void htm_SWAP_FORM_abs::write_form_start(OutputSream* out) {
  html_Operator form("FORM");
  // With the hidden frame as target the answer loads there and the visible page stays; without it
  // the answer replaces the page.
  if (swap_) form.set("target", "dtexcX17");
  form.set("NAME", form_name_);
  form.set("ID", form_name_);
  form.set("ACTION", module()->own_script_url(true));
  form.set("METHOD", "POST");
  form.set("style", "display:inline");
  form.write_open(out);
  // The hidden fields start out empty and are filled in the browser at submit time.
  // plain_submit_script addresses fun_id and usr_data by these names, so a rename has to be made
  // in both places.
  if (token_) write_hidden_field(out, "SSr", "");
  if (swap_) write_hidden_field(out, "procX17", "");
  write_hidden_field(out, "fun_id", "");
  write_hidden_field(out, "usr_data", "");
  write_extra_fields(out);
}

void htm_SWAP_FORM_abs::write_form_end(OutputSream* out) {
  html_Operator form("FORM");
  form.write_close(out);
}

// For form "frm_brz" with label "brz", name "edit", id "brz" and data "go" the result is
// {{;call_submit('frm_brz','brz','edit|brz','go');}return false;}. With direct set, the label and
// the name with its id stay empty strings.
bool htm_SWAP_FORM_abs::submit_script(char* buffer, size_t size, bool confirm, const char* name,
                                      const char* usr_data, const char* pre_script, bool direct) {
  if (!swap_) return plain_submit_script(buffer, size, name, usr_data);
  // Put together in one text: pages ask for many of these.
  std::string s;
  s.reserve(256);
  s += "{";
  // The condition governs the whole inner block, so a refusal skips the pre-script and the submit,
  // while the final return false still runs and stops the browser's own action for the click.
  if (confirm) s += "if (window.confirm('sure?'))";
  s += "{";
  if (pre_script) s += pre_script;
  s += ";call_submit('";
  add_js(&s, form_name_);
  s += "','";
  if (!direct) add_js(&s, label_.c_str());
  s += "','";
  if (!direct && name != nullptr) {
    add_js(&s, name);
    s += "|";
  }
  if (!direct) add_js(&s, id_text());
  s += "','";
  add_js(&s, usr_data);
  s += "');}return false;}";
  return give(buffer, size, s);
}

bool htm_SWAP_FORM_abs::plain_submit_script(char* buffer, size_t size, const char* name,
                                            const char* usr_data) {
  std::string fun_id;
  if (name != nullptr) {
    fun_id = name;
    fun_id += '|';
    fun_id += id_text();
    // The cut is made on the joined text before it is escaped, so it takes the tail of the id and
    // cannot split an escape sequence.
    if (fun_id.size() > kFunIdMax) fun_id.resize(kFunIdMax);
  }
  std::string s = "{frm=document.getElementById('" + js(form_name_) + "');frm.fun_id.value='" +
                  js(fun_id.c_str()) + "';frm.usr_data.value='" + js(usr_data) +
                  "';frm.submit();return false;}";
  return give(buffer, size, s);
}

bool htm_SWAP_FORM_abs::prompt_submit_script(char* buffer, size_t size, const char* name,
                                             const char* command, const char* argument,
                                             uint8_t language, const char* caption,
                                             const char* default_text, bool direct) {
  std::string cap = caption ? caption : "";
  std::string def = default_text ? default_text : "";
  ConvertText_abs* converter = module()->text_converter();
  // A null charset means a UTF-8 page, and only then are the caption and the default converted. A
  // text whose conversion fails stays as it came.
  if (user_->non_utf8_requests() == nullptr && converter != nullptr) {
    std::string converted(kPromptTextSize, '\0');
    if (converter->to_utf8(converted.data(), kPromptTextSize, cap.c_str(), language)) {
      // Going through c_str() stops at the terminator and drops the zero padding the buffer was
      // filled with.
      cap = converted.c_str();
    }
    converted.assign(kPromptTextSize, '\0');
    if (converter->to_utf8(converted.data(), kPromptTextSize, def.c_str(), language)) {
      def = converted.c_str();
    }
  }
  // The entry becomes the first argument of the command: with command "rename" and argument "7",
  // typing New gives the data rename(New,7). A cancelled or empty prompt returns before anything
  // is submitted.
  std::string ask = "var txt = prompt('" + js(cap.c_str()) + "','" + js(def.c_str()) +
                    "'); if (!txt) return false; var udata='" + js(command) + "(' + txt + '," +
                    js(argument) + ")';";
  std::string s = "{{" + ask + ";call_submit('" + js(form_name_) + "','";
  if (!direct) s += js(label_.c_str());
  s += "','";
  if (!direct && name != nullptr) s += js(name) + "|";
  if (!direct) s += js(id_text());
  // udata stands without quotes because it is the script variable set by the prompt part, not a
  // literal.
  s += "',udata);}return false;}";
  return give(buffer, size, s);
}

brz_htm_SWAP_FORM::brz_htm_SWAP_FORM(page_module_abs* module, page_user_abs* user)
    : gen_htm_SWAP_id("brz"), htm_SWAP_FORM_abs(module, user, "brz", &swap_id_) {}

// The page writes what stands between the form's start and end, so the form has no content of its
// own to render.
void brz_htm_SWAP_FORM::write_item_content(HTML_Sream*, OutputSream*) {}

brz_SYS_HIDDENS::brz_SYS_HIDDENS(page_module_abs* module, page_user_abs* user)
    : brz_htm_SWAP_item_abs(module, user, "SSHN"), fields_("NONE") {}

void brz_SYS_HIDDENS::set_caption(uint8_t language, const char* text) {
  // The flag keeps a null caption apart from an empty one, since both leave caption_ empty.
  has_caption_ = text != nullptr;
  caption_ = text ? text : "";
  caption_language_ = language;
}

void brz_htm_SWAP_item_DEBUG::write_item_content(HTML_Sream*, OutputSream* out) {
  put(out, "<table border='1' width='100%'><tr><td>");
  put(out, "brz_htm_SWAP_item_DEBUG: <h1>");
  put(out, html_escape(HtmlEscape::kHtmlText, id_text()));
  put(out, "</h1></td></tr></table>");
}

// --- the answer ---

htm_SWAP_ansver::htm_SWAP_ansver(const char* file_name, page_module_abs* module, page_user_abs* user)
    : UNIPAGE(file_name, module, user, user->non_utf8_requests()) {}

// Only the pointer is kept, so the item has to live until the answer is written. A second item
// with the same id is accepted, but find_item returns the one added first.
bool htm_SWAP_ansver::add_item(htm_SWAP_item_abs* item) {
  if (item == nullptr || static_cast<int>(items_.size()) >= kMaxItems) return false;
  items_.push_back(item);
  return true;
}

htm_SWAP_item_abs* htm_SWAP_ansver::find_item(const char* name) {
  if (name == nullptr) return nullptr;
  for (htm_SWAP_item_abs* item : items_) {
    if (std::strcmp(item->id_text(), name) == 0) return item;
  }
  return nullptr;
}

htm_SWAP_item_abs* htm_SWAP_ansver::item(int32_t index) const {
  if (index < 0 || index >= item_count()) return nullptr;
  return items_[static_cast<size_t>(index)];
}

bool htm_SWAP_ansver::add_script(const char* statement, bool parent) {
  // The first statement opens a brace that add_body_attributes closes. Adding "go()" for the
  // parent and then "x=1" for the frame gives "{window.parent.go();x=1;".
  std::string more = script_.empty() ? "{" : "";
  if (parent) more += "window.parent.";
  more += statement ? statement : "";
  more += ";";
  // Room is kept for the closing "}" and the terminating NUL of the script buffer.
  if (script_.size() + more.size() + 2 > kScriptSize) {
    Brz_WriteToLogFile("htm_SWAP_ansver::add_script: answer script full, statement left out");
    return false;
  }
  script_ += more;
  return true;
}

void htm_SWAP_ansver::get_title(char* buffer, uint8_t* language) {
  buffer[0] = '\0';
  *language = 2;
}

void htm_SWAP_ansver::add_body_attributes(html_Operator* body) {
  if (script_.empty()) return;
  // The closing brace goes only into the attribute's text; script_ itself stays open.
  body->set("onLoad", (script_ + "}").c_str());
}

void htm_SWAP_ansver::write_content(OutputSream* out) {
  if (empty_) return;
  std::string go = "<font size=-2>Go: '";
  for (htm_SWAP_item_abs* item : items_) {
    go += html_escape(HtmlEscape::kHtmlText, item->id_text());
    go += "'<br>";
  }
  put(out, go);
  html_Operator script("script");
  script.set("language", "javascript");
  script.write_open(out, true);
  for (htm_SWAP_item_abs* item : items_) item->write_update_script(out);
  // The lock is reset after the updates, so that the page does not take a new call while its
  // elements are still being replaced.
  put(out, "\r\nwindow.parent.document.dtexcX17_lock.SWAP.value = '0'");
  script.write_close(out);
  put(out, "<br>complete!</font>");
}

// The page "News" gives the command "view_SttPage(News,B)", submitted without confirmation and for
// a whole new page.
bool view_SttPage_script(page_site_abs* site, char* buffer, int32_t size, const char* page) {
  std::string command = "view_SttPage(";
  command += page ? page : "";
  command += ",B)";
  return site->command_script(buffer, size, command.c_str(), false, false);
}

// --- frame files ---

namespace {
// Shared by all frame files of the process, so that names made within the same clock tick still
// differ.
int32_t g_frame_counter = 0;
}  // namespace

// Only stores the three folders; unlike the other constructor it makes neither folders nor a file.
iframe_File::iframe_File(const char* address_root, const char* day_folder, const char* local_root) {
  copy_text(address_root_, sizeof address_root_, address_root);
  copy_text(day_folder_, sizeof day_folder_, day_folder);
  copy_text(local_root_, sizeof local_root_, local_root);
}

iframe_File::iframe_File(page_module_abs* module, page_user_abs* user, bool module_root) {
  SystemTime now;
  GetSystemTime(&now);
  char day[32];
  std::snprintf(day, sizeof day, "%s%.4d-%.2d-%.2d", module_root ? "temp/" : "", now.year, now.month, now.day);
  copy_text(day_folder_, sizeof day_folder_, day);
  if (module_root) {
    copy_text(address_root_, sizeof address_root_, module != nullptr ? module->home_url(true) : nullptr);
    copy_text(local_root_, sizeof local_root_, module != nullptr ? module->home_folder() : nullptr);
  } else {
    // Session files use one folder both as address root and as local root, so file_url and path_
    // begin alike. A user without a folder leaves both empty.
    const char* session = user != nullptr ? user->tmp_folder() : nullptr;
    copy_text(address_root_, sizeof address_root_, session);
    copy_text(local_root_, sizeof local_root_, session);
  }
  // With an empty root the paths below would begin at "/", so nothing is made.
  if (local_root_[0] == '\0') {
    Brz_WriteToLogFile("iframe_File: no folder for the frame file");
    return;
  }
  // Each level of the day folder that is missing ("temp/" of a program folder that has none, then
  // the day) is made.
  std::string folder = local_root_;
  const std::string levels = day_folder_;
  for (size_t start = 0; start <= levels.size();) {
    // For "temp/day" the first round ends at 4 and makes "temp"; start moves to 5, no further
    // slash is found, and the second round makes the day inside it. Empty levels, as from a double
    // slash, are skipped.
    size_t end = levels.find('/', start);
    if (end == std::string::npos) end = levels.size();
    if (end > start) folder += "/" + levels.substr(start, end - start);
    if (end > start && !brz::fs::MakeFolder(folder.c_str())) {
      Brz_WriteToLogFile("iframe_File: the day folder cannot be made");
      return;
    }
    start = end + 1;
  }
  make_unique_name();
}

// An address that does not fit is returned as an empty text, not as a cut one. The next call
// overwrites the returned buffer.
const char* iframe_File::file_url() {
  int n = std::snprintf(address_, sizeof address_, "%s/%s/%s", address_root_, day_folder_, file_name_);
  if (n < 0 || static_cast<size_t>(n) >= sizeof address_) {
    address_[0] = '\0';
    Brz_WriteToLogFile("iframe_File::file_url: address too long");
  }
  return address_;
}

// A name is claimed by creating its file, not by looking whether it is free, so two callers cannot
// end up with the same one. On success the new file remains on disc, closed and empty.
bool iframe_File::make_unique_name() {
  for (int attempt = 0; attempt < kMaxTries; ++attempt) {
    ++g_frame_counter;
    // The sum wraps at 2^32 with the tick count; unsigned, it never shows a sign.
    const uint32_t number = GetTickCount() + static_cast<uint32_t>(g_frame_counter);
    // The number is padded to at least eight digits: 1234 gives "frm_00001234.htm", and a longer
    // number is kept whole.
    std::snprintf(file_name_, sizeof file_name_, "frm_%.8u.htm", static_cast<unsigned>(number));
    int n = std::snprintf(path_, sizeof path_, "%s/%s/%s", local_root_, day_folder_, file_name_);
    if (n < 0 || static_cast<size_t>(n) >= sizeof path_) break;
    const int file = brz::fs::CreateExclusive(path_);
    if (file < 0) {
      if (FileExistsExact(path_)) continue;  // taken: try the next number
      // The name is not taken, so creation failed for a reason that another number would not cure.
      break;
    }
    brz::fs::Close(file);
    return true;
  }
  Brz_WriteToLogFile("iframe_File::make_unique_name: no frame file could be made");
  // Both texts are emptied so that a failed attempt leaves no name that may belong to somebody
  // else's file.
  file_name_[0] = '\0';
  path_[0] = '\0';
  return false;
}
