// The user-list catalogue and the guide over it.
#include "users/ulist_guide.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "html/template_folder_cache.h"
#include "lexicon/folder_utils.h"
#include "platform/file_system.h"
#include "storage/ex_data_block.h"
#include "storage/priv_ini_file.h"
#include "storage/priv_ini_file_abs.h"
#include "text/lang_names.h"
#include "text/str_copy.h"
#include "users/list_master.h"
#include "users/list_prms.h"
#include "users/user_list.h"
#include "users/usr_base.h"

namespace fs = brz::fs;

namespace {

// Keeps a catalogue of the list files in a user's folder and answers questions about them by entry
// number. Opening loads the catalogue into a block borrowed from the owner and rebuilds it when
// its completion mark is missing; lookups and walks then work on that loaded copy, and closing
// saves it if modified and returns the block. Storing or deleting a list removes the catalogue
// around the change instead of editing it, so entry numbers hold only until the next rebuild.
// Answers of has_lists outlive the guide in a process-wide store behind a mutex.
constexpr char kStatusSection[] = "status";
constexpr char kCompleteKey[] = "complete";
constexpr char kListSection[] = "ulist";
constexpr char kUnknownLanguage[] = "--";
constexpr size_t kValueSize = 1024;

// A catalogue's identity with the answer of has_lists read from it.
struct kept_answer {
  std::string identity;
  bool lists = false;
};

// At most this many catalogues are kept; more empty the store.
constexpr size_t kMaxKeptAnswers = 256;

// Held only for the lookup and for the insertion, not while a catalogue is read, so two threads
// may read the same catalogue at once.
std::mutex g_kept_mutex;
std::unordered_map<std::string, kept_answer> g_kept_answers;

// The title as one value part: CR, LF and ";" would start another line or part.
void make_value_text(char* text) {
  for (char* c = text; *c != '\0'; ++c) {
    if (*c == '\r' || *c == '\n' || *c == ';') *c = ' ';
  }
}

// The text after "<name>=" at the start of a part; null when the part does not start so.
const char* part_value(const std::string& part, const char* name) {
  const size_t n = std::strlen(name);
  // The size test comes first so that part[n] exists. With name "Lang", "Lang=en" gives "en",
  // while "Language=en" fails because part[4] is "u".
  if (part.size() <= n || part.compare(0, n, name) != 0 || part[n] != '=') return nullptr;
  // Points into part's own buffer, so the caller must keep that string alive and unchanged while
  // it uses the result.
  return part.c_str() + n + 1;
}

}  // namespace

brz9_ulist_guide::brz9_ulist_guide(usr_base* owner) : owner_(owner) {}

// The owner must still exist here, because closing gives the block back to it.
brz9_ulist_guide::~brz9_ulist_guide() { close_catalogue(); }

bool brz9_ulist_guide::open_catalogue() {
  if (catalogue_ != nullptr) return true;
  if (owner_ == nullptr || owner_->user_folder()[0] == '\0') return false;
  block_index_ = owner_->OcupateBlock();
  if (block_index_ < 0) return false;
  catalogue_ = std::make_unique<PrivIniFile>(owner_->Block(block_index_));
  const std::string path = fs::JoinPath(owner_->user_folder(), kUserListCatalogue);
  catalogue_->Load(path.c_str());
  // The mark alone decides: a catalogue without complete=1 reads as 0 and is rebuilt.
  if (catalogue_->GetLong(kStatusSection, kCompleteKey, 0) != 1) rebuild();
  return true;
}

void brz9_ulist_guide::rebuild() {
  // Old entries go first: if five files were listed before and three are found now, keys "3" and
  // "4" would otherwise remain.
  catalogue_->DeleteSection(kListSection);
  const int list_index = owner_->OcupateBlock();
  // The mark is still unset at this point, so a later load of the catalogue tries the rebuild
  // again.
  if (list_index < 0) return;
  ExDataBlock* files = owner_->Block(list_index);
  const char* folder = owner_->user_folder();
  std::string mask = std::string("*") + kListFileSuffix;
  Brz_ListFilesEx(files, folder, mask.c_str());
  const int32_t last = files->FixGetMaxUsedNum();
  for (int32_t i = 0; i <= last; ++i) {
    const char* name = files->FixJumpTo(i);
    if (name == nullptr) break;
    uint8_t language = 0;
    char title[kCatalogueTitleSize] = {};
    bool has_order = false;
    char code[kLangShortNameSize] = {};
    if (brz9_user_list::read_title(folder, name, &language, title, sizeof title, &has_order) == 1) {
      GetLangShortName(language, code);
    } else {
      // Clears whatever read_title left behind. The file still gets an entry, so it can be deleted
      // by its number.
      title[0] = '\0';
      StrCheckCopy(code, kUnknownLanguage, sizeof code);
    }
    make_value_text(title);
    char key[16];
    std::snprintf(key, sizeof key, "%d", static_cast<int>(i));
    const std::string value = std::string("Lang=") + code + ";Name=" + title + ";File=" + fs::JoinPath(folder, name);
    catalogue_->SetString(kListSection, key, value.c_str());
  }
  owner_->FreeBlock(list_index);
  // Set after the last entry, so that a rebuild that returns early leaves the catalogue unmarked.
  catalogue_->SetLong(kStatusSection, kCompleteKey, 1);
}

void brz9_ulist_guide::close_catalogue() {
  // Does nothing when no catalogue is open, so callers need not check. An open catalogue implies a
  // non-null owner_, which is why the owner is not tested below.
  if (catalogue_ == nullptr) return;
  // The order matters: saving needs the loaded contents, and the catalogue must be gone before the
  // block it works on is given back.
  if (catalogue_->modified()) catalogue_->Save(0);
  catalogue_->Free();
  catalogue_.reset();
  owner_->FreeBlock(block_index_);
  block_index_ = -1;
}

void brz9_ulist_guide::delete_catalogue() {
  // Closing comes before the removal, since a modified catalogue saved afterwards would bring the
  // file back.
  close_catalogue();
  if (owner_ == nullptr || owner_->user_folder()[0] == '\0') return;
  fs::RemoveEntry(fs::JoinPath(owner_->user_folder(), kUserListCatalogue).c_str());
}

bool brz9_ulist_guide::has_lists(usr_base* owner) {
  if (owner == nullptr || owner->user_folder()[0] == '\0') return false;
  const std::string path = fs::NormalizePath(fs::JoinPath(owner->user_folder(), kUserListCatalogue).c_str());
  std::string before;
  // Taken before the catalogue is read and compared with a second one taken afterwards; equal
  // values show that the answer belongs to this state of the file. When it is not settled, the
  // store is neither asked nor filled.
  const bool settled = settled_file_identity(path, &before);
  if (settled) {
    std::lock_guard<std::mutex> lock(g_kept_mutex);
    const auto found = g_kept_answers.find(path);
    if (found != g_kept_answers.end() && found->second.identity == before) return found->second.lists;
  }
  bool opened = false;
  bool rebuilt = false;
  bool lists = false;
  {
    // The guide lives only in this inner block, so its catalogue is closed, and saved if need be,
    // before the second identity is taken.
    brz9_ulist_guide guide(owner);
    int32_t item = -1;
    opened = guide.open_catalogue();
    // Must be read before the guide closes. A rebuild changes the file on closing, so its answer
    // is returned but not kept.
    rebuilt = opened && guide.catalogue_->modified();
    lists = opened && guide.first(&item);
  }
  std::string after;
  if (settled && opened && !rebuilt && settled_file_identity(path, &after) && after == before) {
    std::lock_guard<std::mutex> lock(g_kept_mutex);
    // Empties the whole store instead of choosing one entry to drop: with 256 answers held, the
    // next insertion leaves just one.
    if (g_kept_answers.size() >= kMaxKeptAnswers) g_kept_answers.clear();
    g_kept_answers[path] = kept_answer{after, lists};
  }
  return lists;
}

bool brz9_ulist_guide::get_list_entry(int32_t n, uint8_t* language, char* title, size_t title_size, char* file,
                                      size_t file_size) {
  if (!open_catalogue()) return false;
  char key[16];
  std::snprintf(key, sizeof key, "%d", static_cast<int>(n));
  char value[kValueSize] = {};
  // A number without an entry gives the empty default, which has no ";" and so ends in false
  // below.
  catalogue_->GetString(kListSection, key, value, sizeof value, "");
  // Lang is the first part and File the last; the title is what lies between.
  const std::string text = value;
  const size_t first = text.find(';');
  const size_t last = text.rfind(';');
  // Two separators are needed; with a single ";" both searches find the same place. In
  // "Lang=en;Name=Bolts;File=..." they are at 7 and 18, so the name part is the 10 characters from
  // 8 on.
  if (first == std::string::npos || last == first) return false;
  const std::string lang_part = text.substr(0, first);
  const std::string name_part = text.substr(first + 1, last - first - 1);
  const std::string file_part = text.substr(last + 1);
  const char* code = part_value(lang_part, "Lang");
  const char* name = part_value(name_part, "Name");
  const char* path = part_value(file_part, "File");
  if (code == nullptr || name == nullptr || path == nullptr) return false;
  // The file must be a list file of the user folder itself.
  const std::string folder = owner_->user_folder();
  const std::string bare = fs::BareNameOf(path);
  const size_t suffix = std::strlen(kListFileSuffix);
  // Joining the bare name to the folder must give back the stored path exactly, so a path into
  // another folder is refused. This matters because delete_list removes the file returned here.
  // The size test refuses a name that is only the suffix and keeps the subtraction after it from
  // wrapping.
  if (fs::JoinPath(folder, bare) != path || !fs::IsPlainName(bare.c_str()) || bare.size() <= suffix ||
      bare.compare(bare.size() - suffix, suffix, kListFileSuffix) != 0) {
    return false;
  }
  // Outputs are written only after the checks have passed, so a false return leaves them
  // untouched.
  if (language != nullptr) *language = GetLangIDByName(code);
  if (title != nullptr && title_size > 0) StrCheckCopy(title, name, title_size);
  if (file != nullptr && file_size > 0) StrCheckCopy(file, path, file_size);
  return true;
}

bool brz9_ulist_guide::key_number(bool found, const char* key, int32_t* item) {
  if (!found) return false;
  // A key that does not start with a number reads as 0.
  if (item != nullptr) *item = static_cast<int32_t>(std::strtol(key, nullptr, 10));
  return true;
}

bool brz9_ulist_guide::first(int32_t* item) {
  if (!open_catalogue()) return false;
  char key[kIniKeySize] = {};
  return key_number(catalogue_->GetFirstKey(kListSection, key, nullptr, 0), key, item);
}

bool brz9_ulist_guide::next(int32_t* item) {
  // Opens nothing itself: a walk has to begin with first or first_child, and closing the catalogue
  // ends it.
  if (catalogue_ == nullptr) return false;
  char key[kIniKeySize] = {};
  return key_number(catalogue_->GetNextKey(key, nullptr, 0), key, item);
}

bool brz9_ulist_guide::first_child(int32_t* child, int32_t item) {
  // The value -1 stands for the top, the only item with children.
  if (item != -1) return false;
  close_catalogue();
  return first(child);
}

bool brz9_ulist_guide::next_child(int32_t* child) { return next(child); }

bool brz9_ulist_guide::name(int32_t item, uint8_t* language, char* text, size_t size) {
  return get_list_entry(item, language, text, size, nullptr, 0);
}

int32_t brz9_ulist_guide::find(const char* code) {
  // Null gives -1, the number of the top; a text without leading digits gives 0, which is also the
  // first entry's number.
  return code != nullptr ? static_cast<int32_t>(std::strtol(code, nullptr, 10)) : -1;
}

bool brz9_ulist_guide::code(char* text, size_t size, int32_t item) {
  if (text == nullptr || size == 0) return false;
  std::snprintf(text, size, "%d", static_cast<int>(item));
  return true;
}

bool brz9_ulist_guide::save_list(unilist_abs* temp, page_module_abs* module, zeq_map* map, uint8_t language,
                                 const char* title) {
  if (owner_ == nullptr || owner_->user_folder()[0] == '\0' || temp == nullptr) return false;
  brz9_user_list list(module, owner_, map);
  // A list that was filled but holds no company is not stored.
  if (!list.fill_from_temp_list(temp) || list.first() == nullptr) return false;
  char text[kCatalogueTitleSize] = {};
  StrCheckCopy(text, title != nullptr ? title : "", sizeof text);
  if (text[0] != '\0') list.add_title(language, text);
  char name[kListNameSize] = {};
  return store_list(&list, name);
}

bool brz9_ulist_guide::store_list(list_master_abs* list, char* name_out) {
  if (owner_ == nullptr || owner_->user_folder()[0] == '\0' || list == nullptr) return false;
  // A catalogue that an opening rebuilds between the two deletions is deleted again.
  delete_catalogue();
  const bool saved = list->save_new_file(owner_->user_folder(), name_out, nullptr, 0, nullptr) == 1;
  // Runs after a failed save too, which costs no more than a rebuild at the next opening.
  delete_catalogue();
  return saved;
}

bool brz9_ulist_guide::delete_list(int32_t n) {
  uint8_t language = 2;
  char title[kCatalogueTitleSize] = {};
  char file[1024] = {};
  // The path is copied out before the catalogue goes, as the entry disappears with it. Later files
  // can move to lower numbers at the next rebuild, so n should not be used again after a deletion.
  if (!open_catalogue() || !get_list_entry(n, &language, title, sizeof title, file, sizeof file)) return false;
  delete_catalogue();
  const bool removed = fs::RemoveEntry(file);
  delete_catalogue();
  return removed;
}
