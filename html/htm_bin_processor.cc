// The template engine: choosing and compiling the compiled file, the compiler's tokenizer hooks,
// saving and opening compiled files, and the replay of elements through a corrector.
#include "html/htm_bin_processor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "html/html_escape.h"
#include "html/html_sream.h"
#include "html/local_html_file.h"
#include "html/template_folder_cache.h"
#include "platform/file_system.h"
#include "platform/user_folders.h"
#include "storage/ex_db_set.h"
#include "text/case_conversion.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

namespace fs = brz::fs;

// Compiles HTML sources into one .bin file and replays its elements into a page under the control
// of a corrector. Opening takes a current .bin or runs begin_compile, parse_file for each source,
// save_compiled and end_compile, and then open_bin. While parsing, the tokenizer's hooks turn
// characters into records, strings and ids, steered by the flags in_raw_, in_comment_ and
// collecting_. Writing goes from write_part through run_with_corrector and write_range to
// write_element, which calls the corrector's hooks. Compiling and replay share one tag table, so a
// compile discards an open template's names and open_bin has to load them again.
constexpr char kDirectivePrefix[] = "#call=";
constexpr size_t kDirectivePrefixLength = sizeof kDirectivePrefix - 1;
constexpr uint8_t kNameLanguage = 2;

// Depth of nested writes of this thread, over all engines.
thread_local int32_t write_depth = 0;

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Copies text into a 32-byte name field, cut to 31 characters.
void CopyName(char* field, const char* text) {
  // Bytes after the terminator keep their old content, so callers pass a field of a cleared
  // record; that keeps the stored 32 bytes NUL-padded.
  size_t n = strnlen(text, kHtmNameSize - 1);
  std::memcpy(field, text, n);
  field[n] = '\0';
}

// A plain template name: plain for the file system and without "..".
bool PlainTemplateName(const std::string& name) {
  return fs::IsPlainName(name.c_str()) && name.find("..") == std::string::npos;
}

// The comma-separated names of a list (empty pieces skipped).
std::vector<std::string> SplitNames(const char* list) {
  std::vector<std::string> names;
  if (list == nullptr) return names;
  std::string piece;
  // The loop also handles the terminating NUL, so the last piece is not lost. "a,,b" gives "a" and
  // "b"; blanks are not trimmed, so "a, b" gives "a" and " b".
  for (const char* p = list;; ++p) {
    if (*p == ',' || *p == '\0') {
      if (!piece.empty()) names.push_back(piece);
      piece.clear();
      if (*p == '\0') break;
    } else {
      piece += *p;
    }
  }
  return names;
}

// Modification time of a file in nanoseconds, -1 when it does not exist.
int64_t ModTime(const std::string& path) {
  fs::FileStat st;
  // A folder of that name counts as a missing file. The -1 compares as older than any real source
  // time, which prepare() relies on.
  if (!fs::Stat(path.c_str(), &st) || st.is_folder) return -1;
  return st.mtime_ns;
}

// Makes every level of a folder.
bool MakeFolders(const std::string& folder) {
  std::string path = fs::NormalizePath(folder.c_str());
  // Starting at 1 skips a leading slash: "/a/b" asks for "/a" at the second slash and for "/a/b"
  // at the end. Each level is passed to MakeFolder, and the first failure ends the walk.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == '/') {
      if (!fs::MakeFolder(path.substr(0, at).c_str())) return false;
    }
  }
  return true;
}

std::string DefaultCacheFolder() { return brz::ProgramCacheFolder(); }

// Asked for every tag of every page written: the first letter picks the one or two names to compare.
bool IsMarkedTag(const char* tag) {
  switch (tag[0]) {
    case 'a':
      return tag[1] == '\0';
    case 'b':
      return std::strcmp(tag, "body") == 0;
    case 'e':
      return std::strcmp(tag, "embed") == 0;
    case 'i':
      return std::strcmp(tag, "img") == 0 || std::strcmp(tag, "input") == 0;
    case 'l':
      return std::strcmp(tag, "link") == 0;
    case 'm':
      return std::strcmp(tag, "meta") == 0;
    case 'o':
      return std::strcmp(tag, "option") == 0;
    case 's':
      return std::strcmp(tag, "select") == 0;
    case 't':
      return std::strcmp(tag, "textarea") == 0;
    default:
      return false;
  }
}

}  // namespace

htm_bin_processor::htm_bin_processor(ExDBSet* pool, uint8_t conversion_mode)
    : pool_(pool), conversion_mode_(conversion_mode), cache_folder_(DefaultCacheFolder()),
      attribute_work_(new char[kAttributeWorkSize]()) {}

htm_bin_processor::~htm_bin_processor() {
  // The pool is not owned: blocks held by an unfinished compile go back to it here, so it must
  // still exist at that point.
  end_compile();
  close();
}

void htm_bin_processor::set_cache_folder(const char* folder) {
  // An empty folder, also the result of null, switches the cache off: cache_bin() then gives an
  // empty path, which its callers test for.
  cache_folder_ = folder != nullptr ? folder : "";
}

void htm_bin_processor::report_error(const char* text) {
  std::printf("\nError: %s", text != nullptr ? text : "");
  std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// Opening

bool htm_bin_processor::open(const char* folder, const char* name, const char* extension,
                             const char* extra_names, bool delete_sources) {
  return open_template(folder, name, extension, false, extra_names, delete_sources);
}

std::string htm_bin_processor::main_bin(const std::string& folder, const std::string& name) const {
  return fs::JoinPath(folder, name + ".bin");
}

std::string htm_bin_processor::cache_bin(const std::string& folder, const std::string& name) const {
  if (cache_folder_.empty()) return "";
  // The folder's name is folded into the file name so that templates of different folders differ.
  uint32_t hash = 2166136261u;
  // Hashing the normalized path lets spellings that normalize alike share one cached file. The
  // unsigned product simply wraps, so the result stays 32 bits wide.
  for (char c : fs::NormalizePath(folder.c_str())) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  char suffix[16];
  // A dash, eight hex digits and ".bin" make 13 characters, which fit the 16 bytes with their NUL.
  std::snprintf(suffix, sizeof suffix, "-%08x.bin", hash);
  return fs::JoinPath(cache_folder_, name + suffix);
}

std::vector<std::string> htm_bin_processor::template_files(const char* folder, const char* name,
                                                           const char* extension,
                                                           const char* extra_names) const {
  const std::string dir = folder != nullptr ? folder : "";
  const std::string base = name != nullptr ? name : "";
  const std::string ext = extension != nullptr ? extension : "";
  std::string lower = ext;
  // Only the comparison uses the lower-cased copy; the file names keep the extension as given, so
  // "HTM" looks for "name.HTM".
  for (char& c : lower) c = static_cast<char>(ChrToLower(static_cast<uint8_t>(c), kNameLanguage));
  std::vector<std::string> files;
  if (lower == "htm" || lower == "html") {
    files.push_back(fs::JoinPath(dir, base + "." + ext));
    for (const std::string& extra : SplitNames(extra_names)) files.push_back(fs::JoinPath(dir, extra + "." + ext));
  }
  // Both compiled paths are listed whether or not the files exist, and also when the extension
  // names no HTML source.
  files.push_back(main_bin(dir, base));
  const std::string cached = cache_bin(dir, base);
  if (!cached.empty()) files.push_back(cached);
  return files;
}

bool htm_bin_processor::open_template(const char* folder, const char* name, const char* extension,
                                      bool compile_only, const char* extra_names,
                                      bool delete_sources) {
  // The old template goes first, even if the new one is then refused: a compile below overwrites
  // the tag table that the old one needs.
  close();
  std::string dir = folder != nullptr ? folder : "";
  std::string base = name != nullptr ? name : "";
  std::string ext = extension != nullptr ? extension : "";
  std::string refused;
  // The first name refused is the one reported. Base, extension and extras are all checked before
  // a path is built from them.
  if (!PlainTemplateName(base)) refused = base;
  else if (!ext.empty() && !PlainTemplateName(ext)) refused = ext;
  for (const std::string& extra : SplitNames(extra_names))
    if (refused.empty() && !PlainTemplateName(extra)) refused = extra;
  // An empty base leaves refused empty whatever the name check says, so it needs its own test.
  if (!refused.empty() || base.empty()) {
    std::string text = "template name refused: " + refused;
    Brz_WriteToLogFile(text.c_str());
    report_error(text.c_str());
    return false;
  }
  // Without its folder a template opens only from the cache folder.
  if (!dir.empty() && template_path_missing(dir)) {
    const std::string cached = cache_bin(dir, base);
    if (compile_only || cached.empty() || template_path_missing(cached)) return false;
  }
  Prepared prepared = prepare(dir, base, ext, extra_names, delete_sources, false);
  if (prepared == Prepared::kFailed) return false;
  if (compile_only) return prepared == Prepared::kReady;
  if (prepared == Prepared::kNoSource) {
    // Without a source there are no times to compare. The file beside the template is preferred;
    // the cached one is taken only when it exists and the other does not.
    std::string bin = main_bin(dir, base);
    std::string cached = cache_bin(dir, base);
    chosen_bin_ = fs::ExistsExact(bin.c_str()) || cached.empty() || !fs::ExistsExact(cached.c_str())
                      ? bin
                      : cached;
  }
  // A chosen file may have a fitting date and still be unsound. The fallback therefore forces a
  // compilation, ignoring dates, first from "htm" and then from "html".
  if (open_bin(chosen_bin_, base)) return true;
  for (const char* source_ext : {"htm", "html"}) {
    if (prepare(dir, base, source_ext, nullptr, false, true) == Prepared::kReady &&
        open_bin(chosen_bin_, base))
      return true;
  }
  return false;
}

// kReady means chosen_bin_ names a current compiled file, kNoSource that there is no HTML source
// to compile, and kFailed that a needed compilation did not succeed and was reported. With force
// set, existing compiled files are not considered.
htm_bin_processor::Prepared htm_bin_processor::prepare(const std::string& folder,
                                                       const std::string& name,
                                                       const std::string& extension,
                                                       const char* extra_names,
                                                       bool delete_sources, bool force) {
  std::string lower = extension;
  for (char& c : lower) c = static_cast<char>(ChrToLower(static_cast<uint8_t>(c), kNameLanguage));
  if (lower != "htm" && lower != "html") return Prepared::kNoSource;
  std::string source = fs::JoinPath(folder, name + "." + extension);
  int64_t newest = ModTime(source);
  if (newest < 0) return Prepared::kNoSource;
  std::vector<std::string> extras = SplitNames(extra_names);
  for (const std::string& extra : extras) {
    int64_t t = ModTime(fs::JoinPath(folder, extra + "." + extension));
    if (t < 0) force = true;  // the compilation reports the missing source
    // The newest source decides: with the main source at 100 and an extra at 150, a compiled file
    // dated 120 is stale and one dated 150 is current.
    if (t > newest) newest = t;
  }
  std::string bin = main_bin(folder, name);
  std::string cached = cache_bin(folder, name);
  if (!force) {
    if (ModTime(bin) >= newest) {
      chosen_bin_ = bin;
      return Prepared::kReady;
    }
    if (!cached.empty() && ModTime(cached) >= newest) {
      chosen_bin_ = cached;
      return Prepared::kReady;
    }
  }
  if (!begin_compile()) {
    report_error("template compilation could not start");
    return Prepared::kFailed;
  }
  compiling_name_ = name;
  // All sources go into one compilation, main source first, so their elements are numbered on in
  // this order.
  std::vector<std::string> sources{source};
  for (const std::string& extra : extras) sources.push_back(fs::JoinPath(folder, extra + "." + extension));
  bool ok = true;
  for (const std::string& path : sources) {
    if (!parse_file(path.c_str())) {
      report_error(path.c_str());
      ok = false;
      break;
    }
  }
  // Saving has to come before end_compile(), which drops the records and returns the blocks to the
  // pool. After a failed parse nothing is written.
  std::string written = ok ? save_compiled(bin, cached) : "";
  end_compile();
  if (written.empty()) {
    // A parse failure has already been reported with the path of its source, so only a failed save
    // is reported here.
    if (ok) report_error(bin.c_str());
    return Prepared::kFailed;
  }
  // Sources go only once the compiled file stands under its final name. Later calls then find no
  // source and open the compiled file directly.
  if (delete_sources)
    for (const std::string& path : sources) FileDelete(path.c_str());
  chosen_bin_ = written;
  return Prepared::kReady;
}

// The bytes of a compiled template's element or string pages kept in memory once read.
constexpr uint32_t kTemplatePagesInMemory = 4u << 20;

bool htm_bin_processor::open_bin(const std::string& path, const std::string& name) {
  close();
  if (path.empty()) return false;
  FileHandle file = FileOpenExisting(path.c_str(), 1, 1);
  if (file == kNoFile) return false;
  // Set before the checks, so that close() can undo a half-finished opening.
  file_ = file;
  bool ok = false;
  int32_t size = static_cast<int32_t>(FileGetSize(file) & 0x7FFFFFFF);
  unsigned char bytes[kHtmBinHeaderSize];
  if (size >= kHtmBinHeaderSize && FileSeek(file, 0) == 0 &&
      FileRead(file, bytes, kHtmBinHeaderSize) == kHtmBinHeaderSize) {
    HtmBinHeader h = DecodeHtmBinHeader(bytes);
    // Offsets must lie behind the header and inside the file. In a file of 5000 bytes, 47 and 5000
    // are refused, and so are the zeros of a header that was never completed.
    auto inside = [size](int32_t at) { return at >= kHtmBinHeaderSize && at < size; };
    // The steps to the tag table and blocks run only if all four offsets pass. The step sizes tell
    // the blocks apart: 141 for element records, 0 for texts of varying length.
    ok = inside(h.tags) && inside(h.elements) && inside(h.strings) && inside(h.ids) &&
         load(file, h.tags) && elements_.Join(nullptr, file, h.elements) == 1 &&
         elements_.GetFixStep() == static_cast<uint32_t>(kHtmElementSize) &&
         strings_.Join(nullptr, file, h.strings) == 1 && strings_.GetFixStep() == 0 &&
         ids_.join_in_file(file, h.ids);
  }
  if (!ok) {
    Brz_WriteToLogFile(("htm_bin_processor: not a sound compiled template: " + path).c_str());
    close();
    return false;
  }
  // A kept template set replays the same pages for every page it writes: read each one once.
  elements_.KeepPagesInMemory(kTemplatePagesInMemory);
  strings_.KeepPagesInMemory(kTemplatePagesInMemory);
  // Uses find() rather than index_of(), so opening never adds a name to the loaded table; an
  // absent name gives -1.
  id_index_ = find("id");
  name_index_ = find("name");
  last_element_ = elements_.FixGetMaxUsedNum();
  name_ = name;
  bin_path_ = path;
  return true;
}

void htm_bin_processor::close() {
  name_.clear();
  bin_path_.clear();
  last_element_ = -1;
  // Repeated calls end here. The fields above are reset in any case, so a closed engine has no
  // last element.
  if (file_ == kNoFile) return;
  // The ids and both blocks are joined to the file, so they are let go before it is closed.
  ids_.release();
  elements_.FreeAndCloseAll(0);
  strings_.FreeAndCloseAll(0);
  FileClose(file_);
  file_ = kNoFile;
}

bool htm_bin_processor::element_at(int32_t n, HtmBinElement* element) {
  if (file_ == kNoFile || n < 0 || n > last_element_) return false;
  const char* bytes = elements_.FixJumpTo(n);
  if (bytes == nullptr) return false;
  DecodeHtmElement(reinterpret_cast<const unsigned char*>(bytes), element);
  // A closing element must follow its start and exist. For record 5 a stored 3 becomes -1, so
  // ranges built from end_tag always run forward.
  if (element->end_tag <= n || element->end_tag > last_element_) element->end_tag = -1;
  return true;
}

// Gives the caller its own copy, for text that must outlast further reads of the template, such as
// a directive handed to the corrector.
std::string htm_bin_processor::text_at(int32_t position) {
  size_t length = 0;
  const char* text = text_view(position, &length);
  return std::string(text, length);
}

const char* htm_bin_processor::text_view(int32_t position, size_t* length) {
  *length = 0;
  // Without an open file, a valid position or a page the view is an empty string, never null. The
  // page size is also the divisor below, so zero must not get through.
  if (file_ == kNoFile || position < 0 || strings_.GetPageSize() == 0) return "";
  const char* text = strings_.JmpTo(position);
  if (text == nullptr) return "";
  // The search for the NUL stops at the page end: with pages of 4096 bytes, position 4090 leaves
  // room for 6.
  uint32_t room = strings_.GetPageSize() - static_cast<uint32_t>(position) % strings_.GetPageSize();
  *length = strnlen(text, room);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Compiling

bool htm_bin_processor::begin_compile() {
  // Returns what an earlier, unfinished compile still holds before new blocks are taken.
  end_compile();
  if (pool_ == nullptr) return false;
  clear_tags();
  // In the freshly cleared table "id" gets index 0 and "name" index 1. Registering both here means
  // every compiled file contains them.
  id_index_ = index_of("id");
  name_index_ = index_of("name");
  c_strings_index_ = pool_->OcupateBlock();
  c_strings_ = pool_->Block(c_strings_index_);
  c_elements_index_ = pool_->OcupateBlock();
  c_elements_ = pool_->Block(c_elements_index_);
  // Step 0 is for texts of varying length, the fixed step for element records; open_bin() checks
  // for the same two. On failure end_compile() gives back whatever was obtained.
  if (c_strings_ == nullptr || c_elements_ == nullptr || c_strings_->Reset(0) != 0 ||
      c_elements_->Reset(kHtmElementSize) != 0 || !c_ids_.attach_temp(pool_)) {
    end_compile();
    return false;
  }
  raw_.reset(new char[kRawSize]());
  raw_last_ = -1;
  records_.clear();
  open_starts_.clear();
  cur_.clear();
  cur_has_id_ = false;
  collecting_ = false;
  in_raw_ = false;
  in_comment_ = false;
  comment_done_ = false;
  comment_index_ = -1;
  comment_seen_ = 0;
  compile_ok_ = true;
  limit_logged_ = false;
  // Set last, because the hooks use the buffers prepared above and do nothing while this is false.
  compiling_ = true;
  return true;
}

bool htm_bin_processor::parse_file(const char* path) {
  if (!compiling_) return false;
  // A template's source is read only from its own folder.
  bbe_InStream_file in(path, true);
  if (!in.is_open()) return false;
  // Each source starts afresh: text before its first tag is not kept.
  restart();
  // Only the tokenizing state is reset. Records, tag table, ids and open start tags carry over, so
  // a tag opened in one source can be closed by the next.
  in_comment_ = false;
  in_raw_ = false;
  collecting_ = false;
  take_raw();
  char c;
  while (in.get_char(&c)) put_char(c);
  finish();
  // Read after finish(), so a failure noted while the last input is handled counts too.
  return compile_ok_;
}

void htm_bin_processor::end_compile() {
  c_ids_.release();
  if (pool_ != nullptr) {
    // The indexes are set to -1 below, so a second call frees nothing twice.
    if (c_strings_index_ >= 0) pool_->FreeBlock(c_strings_index_);
    if (c_elements_index_ >= 0) pool_->FreeBlock(c_elements_index_);
  }
  c_strings_ = c_elements_ = nullptr;
  c_strings_index_ = c_elements_index_ = -1;
  raw_.reset();
  records_.clear();
  open_starts_.clear();
  // raw_ is gone by now; with this flag down the hooks return before they touch it.
  compiling_ = false;
}

// Returns the path written, or an empty string when the compile or any step of saving failed.
std::string htm_bin_processor::save_compiled(const std::string& bin, const std::string& cache_bin) {
  if (!compiling_ || !compile_ok_) return "";
  // Records stay in memory until now because a start tag learns its closing element only later.
  // Their order must be kept, since end_tag and the id index hold record numbers.
  for (const HtmBinElement& record : records_) {
    char* place = c_elements_->FixGetMem();
    if (place == nullptr) return "";
    EncodeHtmElement(record, reinterpret_cast<unsigned char*>(place));
  }
  std::string target = bin;
  // Written under a temporary name in the target's own folder and renamed at the end, so a failed
  // write leaves an existing compiled file as it was.
  std::string temp = fs::TempNameBeside(target);
  FileHandle file = FileCreate(temp.c_str());
  // The cache folder is tried only when no file can be created beside the template; a later write
  // error does not lead here.
  if (file == kNoFile && !cache_bin.empty() && MakeFolders(fs::FolderOf(cache_bin))) {
    target = cache_bin;
    temp = fs::TempNameBeside(target);
    file = FileCreate(temp.c_str());
  }
  if (file == kNoFile) return "";
  unsigned char bytes[kHtmBinHeaderSize];
  HtmBinHeader h;
  // A first header with zero offsets reserves the 48 bytes, so the tag table starts at 48. The
  // real offsets are known only after each part has been appended.
  EncodeHtmBinHeader(h, bytes);
  bool ok = FileWrite(file, bytes, kHtmBinHeaderSize) == kHtmBinHeaderSize;
  if (ok) ok = (h.tags = OPERATOR_tags_collection::save(file)) >= 0;
  if (ok) ok = (h.elements = c_elements_->Save(file)) >= 0;
  if (ok) ok = (h.strings = c_strings_->Save(file)) >= 0;
  if (ok) ok = (h.ids = c_ids_.save(file)) >= 0;
  if (ok) {
    EncodeHtmBinHeader(h, bytes);
    // The finished header goes over the first one, and the file is synced before the rename gives
    // it its final name.
    ok = FileSeek(file, 0) == 0 && FileWrite(file, bytes, kHtmBinHeaderSize) == kHtmBinHeaderSize &&
         fs::Calls().sync(file) == 0;
  }
  // Closed on success and failure alike, before the file is renamed or removed.
  FileClose(file);
  if (ok) ok = fs::Rename(temp.c_str(), target.c_str());
  if (!ok) {
    fs::RemoveEntry(temp.c_str());
    return "";
  }
  return target;
}

void htm_bin_processor::note_limit(const char* what) {
  // Only the first limit of a compile is logged. Exceeding one drops or cuts the excess but does
  // not fail the compile.
  if (limit_logged_) return;
  limit_logged_ = true;
  std::string text = "htm_bin_processor: template " + compiling_name_ + " exceeds the " + what;
  Brz_WriteToLogFile(text.c_str());
}

int32_t htm_bin_processor::add_string(const char* text) {
  size_t length = std::strlen(text);
  int32_t at = c_strings_->GetMem(static_cast<uint32_t>(length + 1));
  // Failure clears compile_ok_, which makes parse_file() report failure and save_compiled()
  // refuse, so no record with a missing text gets into a file.
  if (at < 0 || c_strings_->CurItemPtr() == nullptr) {
    compile_ok_ = false;
    return -1;
  }
  std::memcpy(c_strings_->CurItemPtr(), text, length + 1);
  return at;
}

// A directive is stored without its prefix: "#call=menu" becomes a record of kind 3 with the text
// "menu". Empty text is stored as well, so two adjacent tags have an empty text element between
// them.
void htm_bin_processor::add_text_element(const char* text) {
  HtmBinElement element;
  const char* stored = text;
  element.kind = kHtmText;
  if (StartsWith(text, kDirectivePrefix)) {
    element.kind = kHtmDirective;
    stored = text + kDirectivePrefixLength;
  }
  element.text = add_string(stored);
  if (element.text >= 0) records_.push_back(element);
}

void htm_bin_processor::append_raw(char c) {
  // Room is needed for the character and the NUL after it. With a size of 100 the last character
  // goes to index 98 and the NUL to 99; anything further is dropped.
  if (raw_last_ + 2 >= kRawSize) {
    note_limit("text buffer");
    return;
  }
  raw_[++raw_last_] = c;
  raw_[raw_last_ + 1] = '\0';
}

// Also called just to empty the buffer, with the result ignored.
std::string htm_bin_processor::take_raw() {
  std::string text(raw_.get(), static_cast<size_t>(raw_last_ + 1));
  raw_last_ = -1;
  raw_[0] = '\0';
  return text;
}

void htm_bin_processor::on_tag_start() {
  if (!compiling_) return;
  cur_.clear();
  cur_has_id_ = false;
  // Inside comments and raw bodies a tag does not end the text. Otherwise the collected run
  // becomes an element before the tag's own record, which keeps template order.
  if (in_comment_ || in_raw_ || !collecting_) return;
  add_text_element(take_raw().c_str());
  collecting_ = false;
}

void htm_bin_processor::on_attribute(char* tag, char* name, int32_t /*name_size*/, char* value,
                                     int32_t /*value_size*/, char quote) {
  if (!compiling_) return;
  // Tested before the raw state, so a comment inside a script is tracked too; its characters still
  // go to the body, because put_out() looks at in_raw_ first.
  if (std::strcmp(tag, "!--") == 0) {
    in_comment_ = true;
    comment_done_ = false;
    comment_index_ = -1;
    comment_seen_ = 0;
    comment_[0] = '\0';
    return;
  }
  if (in_raw_) {
    // Script and style bodies stay as written; only their end tag ends them.
    if (names_flushed() != 0) return;
    // Compared in a copy, so the tokenizer's tag keeps its spelling while the body continues.
    char lower[kNameSize];
    std::snprintf(lower, sizeof lower, "%s", tag);
    StrToLower(lower, kNameLanguage);
    if (std::strcmp(lower, "/script") != 0 && std::strcmp(lower, "/style") != 0) return;
    // The "<" of the end tag was already collected with the body: "x=1;<" is stored as "x=1;". The
    // end tag then gets its own record below.
    if (raw_last_ >= 0 && raw_[raw_last_] == '<') raw_[raw_last_--] = '\0';
    add_text_element(take_raw().c_str());
    in_raw_ = false;
  }
  StrToLower(tag, kNameLanguage);
  StrToLower(name, kNameLanguage);
  // The call with no names flushed yet carries the tag name and opens the record; later calls add
  // one attribute each.
  if (names_flushed() == 0) {
    cur_.clear();
    cur_.kind = kHtmTag;
    if (std::strlen(tag) >= static_cast<size_t>(kHtmNameSize)) note_limit("tag name size");
    CopyName(cur_.tag, tag);
    return;
  }
  if (cur_.kind != kHtmTag) return;
  // Attributes beyond the eighth are dropped and the element is kept, with last_attribute at 7.
  if (cur_.last_attribute + 1 >= kHtmAttributes) {
    note_limit("attributes of an element");
    return;
  }
  int32_t index = index_of(name);
  if (index < 0) {
    note_limit("tag table");
    return;
  }
  std::string stored = value;
  // Quotes are stored with the value so that replay can write it back unchanged; a blank means
  // there were none. get_attribute() takes them off again.
  if (quote != ' ') stored = quote + stored + quote;
  int32_t position = add_string(stored.c_str());
  if (position < 0) return;
  // The slot is taken only once both name index and text position are known, so a failure leaves
  // no half-filled slot.
  HtmBinAttribute& slot = cur_.attributes[++cur_.last_attribute];
  slot.name = index;
  slot.value = position;
  // The first id attribute wins. The id field gets the value without quotes, cut to 31 characters,
  // while the attribute slot refers to the stored text.
  if (index == id_index_ && !cur_has_id_) {
    cur_has_id_ = true;
    CopyName(cur_.id, value);
  }
}

// The order of the tests is the priority: raw body, then comment, then text. Characters arriving
// in none of these states, such as those inside a tag, are dropped.
void htm_bin_processor::put_out(char c) {
  if (!compiling_) return;
  if (in_raw_) {
    append_raw(c);
  } else if (in_comment_) {
    if (comment_done_) return;
    if (IsBlank(c)) {
      // Only the first word of a comment is kept: leading blanks are skipped and the next blank
      // ends it, so " #call=menu x" gives "#call=menu".
      comment_done_ = comment_seen_ > 0;
    } else {
      // Counts characters that no longer fit the buffer too, because on_tag_end() needs the full
      // length to tell how much of the closing dashes was kept.
      ++comment_seen_;
      if (comment_index_ + 3 < kCommentSize) {
        comment_[++comment_index_] = c;
        comment_[comment_index_ + 1] = '\0';
      }
    }
  } else if (collecting_) {
    append_raw(c);
  }
}

// Start tags wait on a stack for each tag name, and an end tag closes the latest one. For two
// nested divs at 0 and 1, the end tag at 2 pairs with 1 and the one at 3 with 0. An end tag
// without a waiting start keeps no id.
void htm_bin_processor::append_record() {
  int32_t index = static_cast<int32_t>(records_.size());
  if (cur_.is_end_tag()) {
    auto open = open_starts_.find(cur_.tag + 1);
    if (open != open_starts_.end() && !open->second.empty()) {
      HtmBinElement& start = records_[open->second.back()];
      open->second.pop_back();
      start.end_tag = index;
      // With the start's id, the end tag also reaches the corrector on replay. It is not added to
      // the id index, so a lookup leads to the start.
      std::memcpy(cur_.id, start.id, kHtmNameSize);
    }
  } else {
    open_starts_[cur_.tag].push_back(index);
    if (cur_.id[0] != '\0' && !c_ids_.add(cur_.id, index)) compile_ok_ = false;
  }
  records_.push_back(cur_);
}

// For "#call=menu-->" 12 characters were seen, so 10 are kept and "#call=menu" remains. When a
// blank stood before the dashes the word is already complete and nothing is cut.
void htm_bin_processor::on_tag_end(const char* tag) {
  if (!compiling_ || !in_comment_ || in_raw_ || std::strcmp(tag, "!--") != 0) return;
  if (comment_done_) return;
  // A run that reaches the comment end has taken its "--": cut what of them was kept, and keep
  // the ">" that follows out of it.
  int32_t keep = std::max(0, std::min(comment_seen_ - 2, comment_index_ + 1));
  comment_index_ = keep - 1;
  comment_[keep] = '\0';
  comment_done_ = true;
}

void htm_bin_processor::on_tag_done(const char* tag) {
  if (!compiling_) return;
  if (in_comment_ && std::strcmp(tag, "!--") == 0) {
    in_comment_ = false;
    // Inside a script or style the comment is part of the body and already collected, so it makes
    // no element.
    if (in_raw_) return;
    // A directive becomes an element; a plain comment is dropped. Either way the text that
    // follows is collected again.
    if (StartsWith(comment_, kDirectivePrefix)) add_text_element(comment_);
    collecting_ = true;
    take_raw();
    return;
  }
  // Tags within a raw body make no records. The end tag of the body gets past this test because
  // on_attribute() has already cleared in_raw_.
  if (in_raw_) return;
  bool raw_body = false;
  if (cur_.kind == kHtmTag && cur_.tag[0] != '\0') {
    append_record();
    // Only start tags match here, since end tags keep their slash. What follows is then collected
    // as raw body instead of text.
    raw_body = std::strcmp(cur_.tag, "script") == 0 || std::strcmp(cur_.tag, "style") == 0;
  }
  cur_.clear();
  take_raw();
  in_raw_ = raw_body;
  collecting_ = !raw_body;
}

// ---------------------------------------------------------------------------------------------
// Replay

const char* htm_bin_processor::get_attribute(const char* name) {
  int32_t index = find(name);
  if (index < 0) return nullptr;
  for (int32_t i = 0; i <= current_.last_attribute; ++i) {
    if (current_.attributes[i].name != index) continue;
    size_t length = 0;
    const char* value = text_view(current_.attributes[i].value, &length);
    last_quote_ = 0;
    // Quotes come off only as a matching pair. The length test keeps a value that is a single
    // quote character from counting as its own closing quote.
    if (length >= 2 && (value[0] == '"' || value[0] == '\'') && value[length - 1] == value[0]) {
      last_quote_ = value[0];
      ++value;
      length -= 2;
    }
    // Cut to the work text as StrCheckCopy cuts.
    length = std::min(length, static_cast<size_t>(kAttributeWorkSize - 1));
    std::memcpy(attribute_work_.get(), value, length);
    attribute_work_[length] = '\0';
    return attribute_work_.get();
  }
  return nullptr;
}

void htm_bin_processor::put_attribute(const char* name, const char* value, char quote) {
  if (out_ == nullptr || name == nullptr || name[0] == '\0') return;
  int32_t index = find(name);
  // Remembers the name so that write_tag() skips the stored attribute of the same name: the
  // corrector's value replaces it. A name absent from the table cannot be on an element, so there
  // is nothing to skip.
  if (index >= 0 && suppressed_count_ < kSuppressedSize) suppressed_[suppressed_count_++] = index;
  out_->put_char(' ');
  put_text(index >= 0 ? name_at(index) : name);
  // A null value, or an empty one without a quote, writes the bare name; an empty value with a
  // double quote writes name="".
  if (value == nullptr || (value[0] == '\0' && quote == 0)) return;
  out_->put_char('=');
  if (quote != 0) out_->put_char(quote);
  put_text(value);
  if (quote != 0) out_->put_char(quote);
}

bool htm_bin_processor::suppressed(int32_t name) const {
  for (int32_t i = 0; i < suppressed_count_; ++i)
    if (suppressed_[i] == name) return true;
  return false;
}

bool htm_bin_processor::write_part(OutputSream* stream, const char* id,
                                   htm_bin_corrector* corrector, bool inner) {
  if (file_ == kNoFile || corrector == nullptr) return false;
  int32_t first = 0;
  int32_t last = last_element_;
  bool single = false;
  if (id != nullptr) {
    first = ids_.find_element(id);
    HtmBinElement element;
    if (first < 0 || !element_at(first, &element)) return false;
    // An element without a closing one, such as an img, is written alone, and inner has no effect
    // on it.
    if (element.end_tag < 0) {
      single = true;
      last = first;
    } else {
      last = element.end_tag;
    }
  }
  // For a start at 5 and its end at 9 the inner part is 6 to 8. With no id this leaves out the
  // template's first and last element.
  if (inner && !single) {
    ++first;
    --last;
  }
  // Adjacent start and end tags leave an empty inner range, for example 6 to 5, and the call gives
  // false.
  if (first < 0 || last > last_element_ || first > last) return false;
  if (single) corrector->set_write_mode(htm_bin_corrector::kWriteFirst);
  return run_with_corrector(stream, corrector, first, last);
}

bool htm_bin_processor::run_with_corrector(OutputSream* stream, htm_bin_corrector* corrector,
                                           int32_t first, int32_t last) {
  if (corrector == nullptr) return false;
  // At the depth limit a marker is written instead of the content, which ends templates that
  // include themselves. Pending output is flushed first because the marker goes straight to the
  // stream.
  if (write_depth >= kMaxNesting) {
    if (out_ != nullptr) out_->flush();
    std::string marker = std::string(kHtmUnhandledOpen) + kHtmNestingMarker + kHtmUnhandledClose;
    if (stream != nullptr) HTML_Sream::write_text(stream, marker.c_str());
    // write_range(), which otherwise uses up the mode, is not reached on this path.
    corrector->set_write_mode(htm_bin_corrector::kWriteAll);
    return true;
  }
  ++write_depth;
  const bool nested = out_ != nullptr;
  // A nested write uses the same output object with its page exchanged, so the outer page has to
  // be remembered.
  OutputSream* old_page = nested ? out_->page() : nullptr;
  out_ = &own_out_;
  out_->set_page(stream);
  // The same corrector may already be serving an outer write, of this engine or another, so its
  // links are saved. The restore below is plain code: a return added in between would leave them,
  // and write_depth, changed.
  BrzOutStreamEx* old_out = corrector->out_;
  htm_bin_processor_abs* old_engine = corrector->engine_;
  char* old_extra = corrector->extra_text_;
  int32_t old_extra_size = corrector->extra_size_;
  uint8_t old_extra_mode = corrector->extra_mode_;
  htm_bin_corrector* old_corrector = corrector_;
  // A nested write started from a hook replaces the current element and the suppressed names,
  // which the outer write_tag() still needs afterwards.
  HtmBinElement old_current = current_;
  int32_t old_suppressed[kSuppressedSize];
  std::memcpy(old_suppressed, suppressed_, sizeof suppressed_);
  int32_t old_suppressed_count = suppressed_count_;

  corrector->out_ = out_;
  corrector->engine_ = this;
  corrector_ = corrector;
  write_range(first, last);
  // Must come before the page is switched back, or buffered output would miss this stream.
  out_->flush();

  corrector_ = old_corrector;
  corrector->out_ = old_out;
  corrector->engine_ = old_engine;
  corrector->extra_text_ = old_extra;
  corrector->extra_size_ = old_extra_size;
  corrector->extra_mode_ = old_extra_mode;
  current_ = old_current;
  std::memcpy(suppressed_, old_suppressed, sizeof suppressed_);
  suppressed_count_ = old_suppressed_count;
  // After the outermost write the stream stays with no page, so that a corrector still holding it
  // writes nothing.
  out_->set_page(old_page);
  if (!nested) out_ = nullptr;
  --write_depth;
  return true;
}

void htm_bin_processor::write_range(int32_t first, int32_t last) {
  int16_t mode = corrector_->write_mode();
  // The mode holds for one write. It is reset before the first element, so that nested writes by
  // the same corrector start with everything.
  corrector_->set_write_mode(htm_bin_corrector::kWriteAll);
  int32_t next = 0;
  switch (mode) {
    case htm_bin_corrector::kWriteFirst:
      write_element(first, &next);
      break;
    case htm_bin_corrector::kWriteLast:
      write_element(last, &next);
      break;
    case htm_bin_corrector::kWriteFirstAndLast:
      write_element(first, &next);
      // A range of one element is written once, not twice.
      if (last != first) write_element(last, &next);
      break;
    default:
      // write_element() sets the next index, because a span can take its text and end tag with it.
      for (int32_t i = first; i <= last; i = next) write_element(i, &next);
      break;
  }
}

void htm_bin_processor::put_text(const char* text) { out_->put_chars(text, std::strlen(text)); }

// The buffer only grows. Growing may move it, so a pointer from an earlier call is not valid after
// the next one.
char* htm_bin_processor::convert_work(size_t size) {
  if (convert_work_.size() < size) convert_work_.resize(size);
  return convert_work_.data();
}

void htm_bin_processor::put_attribute_text(const char* name, int32_t value) {
  out_->put_char(' ');
  put_text(name);
  size_t length = 0;
  const char* text = text_view(value, &length);
  // An attribute stored without a value is written as a bare name. A quoted empty value still has
  // its two quotes, so it has length 2 and keeps its equals sign.
  if (length == 0) return;
  out_->put_char('=');
  out_->put_chars(text, length);
}

void htm_bin_processor::write_unhandled(const char* text) {
  put_text(kHtmUnhandledOpen);
  put_text(html_escape(HtmlEscape::kHtmlText, text).c_str());
  put_text(kHtmUnhandledClose);
}

void htm_bin_processor::write_element(int32_t index, int32_t* next) {
  *next = index + 1;
  HtmBinElement element;
  // The next index was set first, so an unreadable record is skipped and the loop still advances.
  if (!element_at(index, &element)) return;
  switch (element.kind) {
    case kHtmText: {
      // The text is copied out of the string block (the corrector may read the template) into
      // the engine's work text, which holds the converted text after it; both grow as needed and
      // are not shared with nested writes, which cannot start inside a conversion.
      size_t length = 0;
      const char* stored = text_view(element.text, &length);
      const size_t size = 3 * length + 4;
      // One request covers both texts, since a second could move the first. Ten stored bytes need
      // 11 + 34 = 45: the source at 0 to 10, the converted text from 11.
      char* work = convert_work(length + 1 + size);
      std::memcpy(work, stored, length);
      work[length] = '\0';
      char* converted = work + length + 1;
      converted[0] = '\0';
      corrector_->convert_text(converted, static_cast<int32_t>(size), work, conversion_mode_);
      // Keeps the text terminated even if the corrector fills the whole space.
      converted[size - 1] = '\0';
      put_text(converted);
      break;
    }
    case kHtmDirective: {
      std::string text = text_at(element.text);
      // A directive the corrector does not handle appears in the page as escaped text between the
      // two markers.
      if (!corrector_->on_call(text.c_str())) write_unhandled(text.c_str());
      break;
    }
    case kHtmTag:
      // Spans with an id are first offered as a whole. If write_span() declines, the start tag is
      // written like any other and its text and end tag follow as separate elements.
      if (std::strcmp(element.tag, "span") == 0 && element.id[0] != '\0' &&
          write_span(index, element, next))
        break;
      write_tag(element);
      break;
    default:
      break;
  }
}

// Applies only when nothing but text lies between the span and its end tag. For a span at 4, text
// at 5 and the end tag at 6, next becomes 7. False is returned before any output of its own, and
// next is left alone.
bool htm_bin_processor::write_span(int32_t index, const HtmBinElement& element, int32_t* next) {
  char* a = corrector_->work_a();
  a[0] = '\0';
  int32_t j = index + 1;
  HtmBinElement follower;
  bool have = false;
  for (; j <= last_element_; ++j) {
    have = element_at(j, &follower);
    if (!have || follower.kind != kHtmText) break;
    size_t length = 0;
    const char* text = text_view(follower.text, &length);
    length = std::min(length, static_cast<size_t>(htm_bin_corrector::kWorkASize - 1));
    std::memcpy(a, text, length);
    a[length] = '\0';
  }
  if (!have || follower.kind != kHtmTag || std::strcmp(follower.tag, "/span") != 0) return false;
  // Cleared before the question, so a request to drop the tags made for an earlier span does not
  // carry over.
  corrector_->drop_span_ = 0;
  uint8_t mode = conversion_mode_;
  // Set before the hook, so that get_attribute() answers for this span.
  current_ = element;
  suppressed_count_ = 0;
  if (!corrector_->on_span_text(element.id, a, htm_bin_corrector::kWorkASize, &mode)) return false;
  a[htm_bin_corrector::kWorkASize - 1] = '\0';
  bool drop = corrector_->drop_span_ != 0;
  if (!drop) {
    put_text("<span");
    for (int32_t i = 0; i <= element.last_attribute; ++i) {
      const char* name = name_at(element.attributes[i].name);
      // A span's name attribute is left out of the page.
      if (name == nullptr || element.attributes[i].name == name_index_) continue;
      put_attribute_text(name, element.attributes[i].value);
    }
    out_->put_char('>');
  }
  char* b = corrector_->work_b();
  // The corrector has edited the text in place and may have changed the mode; conversion goes into
  // the second work text, so source and result do not overlap.
  corrector_->convert_text(b, htm_bin_corrector::kWorkBSize, a, mode);
  b[htm_bin_corrector::kWorkBSize - 1] = '\0';
  put_text(b);
  if (!drop) put_text("</span>");
  *next = j + 1;
  return true;
}

void htm_bin_processor::write_tag(const HtmBinElement& element) {
  current_ = element;
  suppressed_count_ = 0;
  out_->put_char('<');
  // The hook runs between the tag name and the stored attributes, so whatever it puts out with
  // put_attribute() lands inside the tag and can replace a stored value.
  put_text(element.tag);
  bool marked = element.id[0] != '\0' || IsMarkedTag(element.tag);
  char* a = corrector_->work_a();
  // Emptied for every tag, so that extra text from an earlier one is not written again.
  a[0] = '\0';
  if (marked) {
    corrector_->extra_text_ = a;
    corrector_->extra_size_ = htm_bin_corrector::kWorkASize;
    corrector_->extra_mode_ = 0;
    corrector_->on_tag(element.tag, element.id);
  }
  for (int32_t i = 0; i <= element.last_attribute; ++i) {
    const char* name = name_at(element.attributes[i].name);
    if (name == nullptr || suppressed(element.attributes[i].name)) continue;
    put_attribute_text(name, element.attributes[i].value);
  }
  out_->put_char('>');
  if (!marked) return;
  // Called behind the closing bracket, so its output follows the tag.
  corrector_->after_tag(element.tag, element.id);
  // Read only now, because either hook may have filled the text or pointed it at a buffer of its
  // own.
  char* extra = corrector_->extra_text_;
  int32_t extra_size = corrector_->extra_size_;
  // Detached before conversion, so the corrector keeps no pointer to text that belonged to this
  // tag.
  corrector_->extra_text_ = nullptr;
  corrector_->extra_size_ = 0;
  if (extra == nullptr || extra_size <= 0 || extra[0] == '\0') return;
  // The extra text may lie in a work text of the corrector, so it is copied first.
  const size_t length = strnlen(extra, static_cast<size_t>(extra_size));
  char* text = convert_work(length + 1);
  std::memcpy(text, extra, length);
  text[length] = '\0';
  char* b = corrector_->work_b();
  corrector_->convert_text(b, htm_bin_corrector::kWorkBSize, text, corrector_->extra_mode_);
  b[htm_bin_corrector::kWorkBSize - 1] = '\0';
  put_text(b);
}
