// The site's template and language services: patterns folders, template sets and blocks, the talk
// tables and the language list, keyword users and found words, the search text, image names.
#include "engine/site_templates.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/brz_abs2.h"
#include "engine/editions.h"
#include "engine/localiser.h"
#include "html/htm_bin_processor.h"
#include "html/html_escape.h"
#include "html/html_sream.h"
#include "html/uni_text.h"
#include "html/unipage.h"
#include "platform/file_system.h"
#include "storage/file_functions.h"
#include "text/case_conversion.h"
#include "text/code_page_converter.h"
#include "lexicon/keyword_user.h"
#include "text/lang_names.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "lexicon/talk_import.h"

namespace {

// A text of up to 256 bytes passes whole, while a longer one is cut to 254, so a text of 300 bytes
// loses 46.
constexpr size_t kSearchTextCutAbove = 256;
constexpr size_t kSearchTextCut = 254;
constexpr char kBackupSuffix[] = "$-old";
// The languages whose talk tables the rebuild makes.
constexpr uint8_t kTalkLanguages[] = {2, 18};

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Appends "/" and the two-letter code of the language to the folder text.
bool AppendLanguage(std::string* folder, uint8_t language) {
  char code[kLangShortNameSize];
  GetLangShortName(language, code);
  // A language without a code is a failure, so that callers do not go on with the folder that
  // belongs to no language.
  if (code[0] == '\0') return false;
  *folder += "/";
  *folder += code;
  return true;
}

// Copies a text into buffer (size bytes); false (buffer empty) when it does not fit.
bool CopyWhole(char* buffer, size_t size, const std::string& text) {
  // Refuses where StrCheckCopy would cut, because a shortened path or address would point
  // somewhere else.
  if (text.size() >= size) {
    buffer[0] = '\0';
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

// Cuts a UTF-8 text back to its last whole character.
void CutToWholeCharacter(std::string* text) {
  // Steps back over trailing continuation bytes (10xxxxxx) to just behind the last lead byte,
  // whose high bits tell how long the character should be. After 'a' and a lone 0xC3, start is 2,
  // the length due is 2 and only 1 byte is there, so the text is cut back to "a". A complete last
  // character stays.
  size_t start = text->size();
  while (start > 0 && (static_cast<unsigned char>((*text)[start - 1]) & 0xC0) == 0x80) --start;
  // There is no lead byte at all, as in an empty text, so the text is left alone.
  if (start == 0) return;
  const unsigned char lead = static_cast<unsigned char>((*text)[start - 1]);
  size_t length = 1;
  if ((lead & 0xE0) == 0xC0) length = 2;
  else if ((lead & 0xF0) == 0xE0) length = 3;
  else if ((lead & 0xF8) == 0xF0) length = 4;
  if (text->size() - (start - 1) < length) text->resize(start - 1);
}

// The names of the files (not folders) of a folder, in name order.
std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  std::vector<brz::fs::FolderEntry> entries;
  if (!brz::fs::ListFolder(folder.c_str(), &entries)) return names;
  for (const brz::fs::FolderEntry& entry : entries) {
    if (!entry.is_folder) names.push_back(entry.name);
  }
  return names;
}

// The language of a talk table name "<module>_<ll>.tlk" (lower-cased, ".tlk" from its first '.' on);
// 0 for any other name.
uint8_t TableLanguage(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Everything from the first '.' on must be exactly ".tlk", so a table set aside under
  // kBackupSuffix is not taken for a language.
  const size_t dot = lower.find('.');
  if (dot == std::string::npos || lower.compare(dot, std::string::npos, ".tlk") != 0) return 0;
  const size_t under = lower.rfind('_', dot);
  // In "main_ru.tlk" the dot is at 7 and the underscore at 4, and 7 - 4 - 1 = 2 letters remain for
  // the language.
  if (under == std::string::npos || dot - under - 1 != 2) return 0;
  return GetLangIDByName(lower.c_str() + under + 1);
}

// Hands each word that the site takes for an occurrence of a keyword its markup (colour 7).
bool FoundWordCallback(uint8_t language, const char* keyword, const char* word, char* /*css_class*/,
                       int16_t* colour, char* prefix, char* suffix, void* site) {
  // The pointer is the site that mark_found_words passes as `this`.
  brz_abs2* self = static_cast<brz_abs2*>(site);
  if (!self->mark_found_word(language, keyword, word)) return false;
  *colour = 7;
  StrCheckCopy(prefix, self->found_word_open(), kMarkTextSize);
  StrCheckCopy(suffix, self->found_word_close(), kMarkTextSize);
  return true;
}

}  // namespace

bool IsWordName(const char* text) {
  if (text == nullptr || text[0] == '\0') return false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (!IsWordChar(*c)) return false;
  }
  return true;
}

// Compares lower-case letters only; image_name_extension delivers an extension in that form.
bool IsImageExtension(const char* text) {
  if (text == nullptr) return false;
  return std::strcmp(text, "jpg") == 0 || std::strcmp(text, "jpeg") == 0 || std::strcmp(text, "gif") == 0 ||
         std::strcmp(text, "png") == 0;
}

// Chooses the base folder, then adds the patterns folder name and, on a multilingual site, the
// language code. With by_run_mode the base is the database folder in the modes of the range below,
// else the current edition's folder. The module's own patterns folder serves when by_run_mode is
// off or the edition gives none. On failure the buffer is left empty.
bool brz_abs2::patterns_folder(char* buffer, size_t size, bool by_run_mode, uint8_t language) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  if (site_module_ == nullptr) return false;
  char folder[kModuleBufferSize] = {};
  const int32_t mode = run_mode();
  // Relies on the run modes between these two constants having consecutive values; a mode placed
  // between them would also use the database folder.
  if (by_run_mode && mode >= rtMode_INET_PURE && mode <= rtMode_INET_HDD_INSTALLED) {
    StrCheckCopy(folder, site_module_->database_folder(), sizeof folder);
  } else {
    if (by_run_mode) {
      brz_editions_mgr* editions = editions_mgr();
      if (editions != nullptr) StrCheckCopy(folder, editions->cur_edition_folder(), sizeof folder);
    }
    if (folder[0] == '\0') site_module_->patterns_folder(folder);
  }
  if (folder[0] == '\0') return false;
  std::string path = brz::fs::JoinPath(folder, kPatternsFolderName);
  if (language != 0 && is_multilingual() && !AppendLanguage(&path, language)) return false;
  return CopyWhole(buffer, size, path);
}

// Uses site_module_ unchecked, so callers must test it first, as both callers here do.
bool brz_abs2::patterns_by_edition() {
  char value[kSetupValueSize] = {};
  site_module_->read_setting("DEFAULTS", "mount_pt_patterns", value, sizeof value, "");
  return std::strcmp(value, "BY EDITION") == 0;
}

// Sets the module's patterns folder, which patterns_folder falls back on. Without "BY EDITION" the
// selection is emptied. With it, the current edition's folder is chosen while a database is open
// and its patterns flag is set, and the talk folder otherwise.
void brz_abs2::select_patterns_folder() {
  if (site_module_ == nullptr) return;
  if (!patterns_by_edition()) {
    site_module_->set_patterns_folder("");
    return;
  }
  brz_editions_mgr* editions = is_db_open() && edition_patterns_flag() ? editions_mgr() : nullptr;
  if (editions != nullptr) {
    site_module_->set_patterns_folder(editions->cur_edition_folder());
    return;
  }
  char talk[kModuleBufferSize] = {};
  site_module_->talk_folder(talk);
  site_module_->set_patterns_folder(talk);
}

// Neither module call is told the size of the buffer, so the caller must bring one with room for a
// folder text of the module.
bool brz_abs2::program_patterns_folder(char* buffer) {
  buffer[0] = '\0';
  if (site_module_ == nullptr) return false;
  // Without "BY EDITION" the selection is cleared, and the module answers with its own setting.
  const bool found = patterns_by_edition() ? site_module_->talk_folder(buffer) : site_module_->patterns_folder(buffer);
  return found && buffer[0] != '\0';
}

bool brz_abs2::patterns_url(char* buffer, size_t size, uint8_t language) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  if (site_module_ == nullptr) return false;
  std::string url = std::string(site_module_->home_url(true)) + "/" + kPatternsFolderName;
  // The code is added under the same condition as in patterns_folder, so the address and the
  // folder on disk agree on the language part.
  if (language != 0 && is_multilingual() && !AppendLanguage(&url, language)) return false;
  return CopyWhole(buffer, size, url);
}

// Sets the old tables aside, imports the sources and then decides for each table whether the old
// one is still needed. The sign of success is that the source file is gone after the import.
// Without any file in the source folder the tables are not touched.
void brz_abs2::rebuild_talk_tables() {
  char root[kTalkFolderSize] = {};
  if (site_module_ == nullptr || !site_module_->talk_folder(root) || root[0] == '\0') return;
  const std::string talk = brz::fs::JoinPath(root, "talk");
  const std::string sources = brz::fs::JoinPath(talk, "sorce");
  if (FileNames(sources).empty()) return;
  const char* module_name = site_module_->module_name();
  // Set aside the table of every language whose source is there.
  std::vector<std::string> set_aside;
  for (uint8_t language : kTalkLanguages) {
    char code[kLangShortNameSize];
    GetLangShortName(language, code);
    const std::string stem = std::string(module_name) + "_" + code;
    if (FileExistsExact(brz::fs::JoinPath(sources, stem + ".txt").c_str()) == 0) continue;
    const std::string table = brz::fs::JoinPath(talk, stem + ".tlk");
    if (FileExistsExact(table.c_str()) == 0) continue;
    // Only a table that was really renamed is remembered, so the loop after the import has a
    // backup to work on for each stem.
    if (brz::fs::Rename(table.c_str(), (table + kBackupSuffix).c_str())) set_aside.push_back(stem);
  }
  ExDBSet* pool = site_user_ != nullptr ? site_user_->block_pool() : nullptr;
  const char* temp = site_user_ != nullptr ? site_user_->tmp_folder() : "";
  // The last argument is the index of the last language, not a count: two one-byte ids give 2 - 1
  // = 1.
  import_talk_sources(site_module_, pool, module_name, temp, kTalkLanguages,
                      static_cast<int32_t>(sizeof kTalkLanguages) - 1);
  for (const std::string& stem : set_aside) {
    const std::string table = brz::fs::JoinPath(talk, stem + ".tlk");
    const std::string backup = table + kBackupSuffix;
    // A source still in place was not imported, so the backup gets its old name back; otherwise
    // the new table stands and the backup goes.
    if (FileExistsExact(brz::fs::JoinPath(sources, stem + ".txt").c_str()) != 0) {
      Brz_WriteToLogFile("talk source not imported; the old table is kept:");
      Brz_WriteToLogFile(table.c_str());
      brz::fs::Rename(backup.c_str(), table.c_str());
    } else {
      brz::fs::Delete(backup.c_str());
    }
  }
}

// The tables are rebuilt before the folder is read, because the language list comes from the names
// of the table files and a table just imported should count at once.
void brz_abs2::load_languages() {
  rebuild_talk_tables();
  langs_collection::clear();
  char root[kTalkFolderSize] = {};
  if (site_module_ != nullptr && site_module_->talk_folder(root) && root[0] != '\0') {
    for (const std::string& name : FileNames(brz::fs::JoinPath(root, "talk"))) {
      const uint8_t language = TableLanguage(name);
      if (language == 0) continue;
      bool listed = false;
      // Tables of different modules may share a language: "a_ru.tlk" and "b_ru.tlk" add it once.
      for (int32_t i = 0; i < lang_count; ++i) listed = listed || lang_ids[i] == language;
      if (!listed) add(language);
    }
    close();
  }
  // Keeps the list from ending up without a language when there is no talk folder or no table in
  // it.
  if (lang_count == 0) parse("ru");
}

// Only looks up, while keyword_user makes a missing set. The marking of found words uses this one,
// so showing a text does not create keyword sets.
KeyWord_user* brz_abs2::find_keyword_user(uint8_t language) {
  for (int32_t i = 0; i <= last_keyword_user_; ++i) {
    if (keyword_users_[i]->language() == language) return keyword_users_[i].get();
  }
  return nullptr;
}

KeyWord_user* brz_abs2::keyword_user(uint8_t language) {
  // Language 0 asks for the first set made, whatever its language, and makes none.
  if (language == 0) return last_keyword_user_ >= 0 ? keyword_users_[0].get() : nullptr;
  if (KeyWord_user* user = find_keyword_user(language); user != nullptr) return user;
  // last_keyword_user_ is an index, -1 when there are no sets, so the next free place is one above
  // it and must stay below kMaxKeywordUsers.
  if (last_keyword_user_ + 1 >= kMaxKeywordUsers) {
    Brz_WriteToLogFile("keyword_user - no room for one more language");
    return nullptr;
  }
  // The edition's folder is taken only when the set is made. A set therefore stays tied to that
  // edition until drop_keyword_users removes it.
  brz_editions_mgr* editions = editions_mgr();
  const char* folder = editions != nullptr ? editions->cur_edition_folder() : "";
  keyword_users_[++last_keyword_user_] = std::make_unique<KeyWord_user>(language, folder);
  return keyword_users_[last_keyword_user_].get();
}

void brz_abs2::drop_keyword_users() {
  for (int32_t i = 0; i <= last_keyword_user_; ++i) keyword_users_[i].reset();
  last_keyword_user_ = -1;
}

// Tries the cheapest test first: the same word, then a word beginning with a significant keyword,
// then a word whose substituted form equals the keyword. The entries and the form are lowered
// before comparing, but the keyword is taken as given, so it must arrive in lower case.
bool brz_abs2::mark_found_word(uint8_t language, const char* keyword, const char* word) {
  if (keyword == nullptr || word == nullptr || keyword[0] == '\0') return false;
  if (std::strcmp(keyword, word) == 0) return true;
  KeyWord_user* user = find_keyword_user(language);
  if (user == nullptr) return false;
  // A significant keyword is searched as a prefix: every word that begins with it was found.
  const size_t length = std::strlen(keyword);
  for (int32_t i = 0; i <= user->last_entry(); ++i) {
    const KeyWordEntry& entry = user->entry(i);
    if (entry.significance == 0) continue;
    char lowered[sizeof entry.keyword];
    StrCheckCopy(lowered, entry.keyword, sizeof lowered);
    StrToLower(lowered, language);
    // With "bank" as a significant entry, "banking" is marked. An entry without significance does
    // not match by prefix and leaves the word to the form test below.
    if (std::strcmp(lowered, keyword) == 0 && std::strncmp(word, keyword, length) == 0) return true;
  }
  // Starts as not found, so a lookup that leaves the flag alone does not count as a match.
  uint8_t not_found = 1;
  const char* form = KeyWord_generator::substitute_word(user, word, &not_found);
  if (not_found != 0 || form == nullptr) return false;
  char lowered[KeyWord_user::kWordSize];
  StrCheckCopy(lowered, form, sizeof lowered);
  StrToLower(lowered, language);
  return std::strcmp(lowered, keyword) == 0;
}

void brz_abs2::mark_found_words(deco_Text* text, uint8_t language) {
  KeyWord_user* user = find_keyword_user(language);
  if (text == nullptr || user == nullptr || user->last_entry() < 0) return;
  text->mark_keywords(language, user->keyword_text(), this, user, &FoundWordCallback);
}

// Returns the processor in the slot when it is open on the same template, else replaces it. The
// name is compared and opened without its part from the first '.' on. path receives the folder,
// and on failure the folder and the name as given, which write_template_block shows in its error
// text.
htm_bin_processor* brz_abs2::open_into(std::unique_ptr<htm_bin_processor>* slot, const char* name,
                                       const char* argument, bool edition, char* path, size_t size) {
  char folder[kPathSize] = {};
  patterns_folder(folder, sizeof folder, edition, 0);
  if (path != nullptr && size > 0) StrCheckCopy(path, folder, size);
  char cut[kPathSize] = {};
  StrCheckCopy(cut, name, sizeof cut);
  if (char* dot = std::strchr(cut, '.'); dot != nullptr) *dot = '\0';
  if (*slot != nullptr && (*slot)->is_open() && (*slot)->template_name() == cut) return slot->get();
  // The old processor goes before the new one is opened, so pointers to it end here and a failed
  // open leaves the slot empty. write_template_block avoids this while the slot is in use.
  slot->reset();
  ExDBSet* pool = site_user_ != nullptr ? site_user_->block_pool() : nullptr;
  if (folder[0] != '\0' && pool != nullptr && brz::fs::IsPlainName(cut)) {
    auto processor = std::make_unique<htm_bin_processor>(pool, talk_language());
    const char* extra = argument != nullptr && argument[0] != '\0' ? argument : nullptr;
    if (processor->open(folder, cut, use_compiled_templates() ? "bin" : "htm", extra, false)) {
      *slot = std::move(processor);
      return slot->get();
    }
  }
  if (path != nullptr && size > 0) {
    const std::string failed = std::string(path) + "/" + (name != nullptr ? name : "");
    StrCheckCopy(path, failed.c_str(), size);
  }
  return nullptr;
}

// The slot keeps ownership of the processor. The pointer holds only until another template is
// opened through the same slot.
htm_bin_processor* brz_abs2::open_template(const char* name, const char* argument, bool edition,
                                           char* path, size_t size) {
  return open_into(edition ? &edition_template_ : &program_template_, name, argument, edition, path, size);
}

// Takes a template name with an optional argument after the first comma: "page.htm,x" opens "page"
// with "x". The answer is false only when there is no stream or the template does not open. A
// block that cannot be written puts an error text on the page but still gives true.
bool brz_abs2::write_template_block(const char* template_text, OutputSream* stream, const char* block,
                                    htm_bin_corrector* corrector, bool edition, bool inner) {
  if (stream == nullptr && current_page_ != nullptr) stream = current_page_->page_stream();
  if (stream == nullptr) return false;
  char file[kPathSize] = {};
  StrCheckCopy(file, template_text, sizeof file);
  const char* argument = nullptr;
  if (char* comma = std::strchr(file, ','); comma != nullptr) {
    *comma = '\0';
    argument = comma + 1;
  }
  std::unique_ptr<htm_bin_processor>& slot = edition ? edition_template_ : program_template_;
  // Each slot has its own count of running writes, so a program template being written does not
  // make the edition slot busy.
  int32_t& writes = edition ? edition_writes_ : program_writes_;
  // A template block written while the slot's template is being written gets a processor of its
  // own, so the running write keeps its template.
  char cut[kPathSize] = {};
  StrCheckCopy(cut, file, sizeof cut);
  if (char* dot = std::strchr(cut, '.'); dot != nullptr) *dot = '\0';
  // While "main" is being written, a further block of "main" shares its processor, whereas a block
  // of "menu" is opened in `own`, which ends with this call.
  const bool busy = writes > 0 && !(slot != nullptr && slot->template_name() == cut);
  std::unique_ptr<htm_bin_processor> own;
  char path[kPathSize] = {};
  htm_bin_processor* processor =
      open_into(busy ? &own : &slot, file, argument, edition, path, sizeof path);
  if (processor == nullptr) {
    std::string error = kTemplateErrorStart;
    // The path and, further down, the block name go into the page as text, so they are escaped
    // first.
    error += html_escape(HtmlEscape::kHtmlText, path);
    error += kTemplateErrorEnd;
    stream->write(error.c_str(), kPlainText);
    return false;
  }
  // Blocks can nest, as the write below is given this site. The outer corrector is put back
  // afterwards so that the rest of the outer block goes on with its own.
  htm_bin_corrector* previous = current_corrector_;
  current_corrector_ = corrector;
  // A processor in `own` does not occupy the slot and is not counted; the outer write still holds
  // the count above 0, so the slot stays protected at deeper levels.
  if (!busy) ++writes;
  const bool written = processor->write_part(stream, block, this, inner);
  if (!busy) --writes;
  current_corrector_ = previous;
  if (!written) {
    std::string error = kTemplateErrorStart;
    error += html_escape(HtmlEscape::kHtmlText, file);
    error += kTemplateErrorBlock;
    error += html_escape(HtmlEscape::kHtmlText, block);
    error += kTemplateErrorEnd;
    stream->write(error.c_str(), kPlainText);
  }
  return true;
}

// Makes the text from the request's fields on the first call and gives the same one afterwards.
// The buffer belongs to the site, so callers must not free it.
const char* brz_abs2::search_text() {
  if (search_text_made_) return search_text_.get();
  // Set before the fields are read, so a missing or empty field is remembered too and later calls
  // return null without looking again.
  search_text_made_ = true;
  DecodInput* fields = current_fields();
  const char* field = fields != nullptr ? fields->Find("SearchText") : nullptr;
  if (field == nullptr || field[0] == '\0') return nullptr;
  std::string text = field;
  const bool cut = text.size() > kSearchTextCutAbove;
  if (cut) text.resize(kSearchTextCut);
  uint8_t language = GetLangIDByName(fields->Find("Slang"));
  // Without a usable Slang field the user's data language decides, and without a user the site's
  // default.
  if (language == 0) language = site_user_ != nullptr ? site_user_->data_language() : default_language_;
  // Decides what a missing Cpage field means: UTF-8 when there is no user or no
  // non_utf8_requests() value, else an empty code page, whose text is copied unconverted.
  const bool plain_pages = site_user_ == nullptr || site_user_->non_utf8_requests() == nullptr;
  const char* code_page = fields->Find("Cpage", plain_pages ? "UTF8" : "");
  search_text_ = std::make_unique<char[]>(kSearchTextSize);
  ConvertText_abs* converter = site_module_ != nullptr ? site_module_->text_converter() : nullptr;
  if (std::strcmp(code_page, "UTF8") == 0 && converter != nullptr) {
    // The cut above counts bytes and may have split the last character, so its remains are removed
    // before the conversion. An uncut text is converted as it came.
    if (cut) CutToWholeCharacter(&text);
    converter->from_utf8(search_text_.get(), static_cast<int32_t>(kSearchTextSize), text.c_str(), language);
  } else {
    StrCheckCopy(search_text_.get(), text.c_str(), kSearchTextSize);
  }
  search_language_ = language;
  return search_text_.get();
}

// Gives the lower-cased extension of a name made of two word parts around one dot: "Photo_1.JPG"
// gives "jpg". "a.b.jpg" is refused, since what follows the first dot holds another dot, which is
// no word character. Whether the extension is that of an image is not tested here; that is left to
// IsImageExtension.
bool brz_abs2::image_name_extension(const char* name, char* extension, size_t size) {
  if (extension != nullptr && size > 0) extension[0] = '\0';
  if (name == nullptr || extension == nullptr || size == 0) return false;
  const char* dot = std::strchr(name, '.');
  // A name without a dot, or with nothing before it, is refused with the extension left empty.
  if (dot == nullptr || dot == name) return false;
  const std::string base(name, static_cast<size_t>(dot - name));
  if (!IsWordName(base.c_str()) || !IsWordName(dot + 1)) return false;
  std::string lower = dot + 1;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return CopyWhole(extension, size, lower);
}
