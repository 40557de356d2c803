// brz9_ulist_guide: the guide over the user's stored lists, read from the catalogue
// <user folder>/_ulist.all (a settings file): [status] complete=1 when it is up to date, and in
// [ulist] the keys "0", "1", ... in the order the list files were found, each
// "Lang=<code>;Name=<title>;File=<user folder>/<file name>". A catalogue that is missing or not
// complete is rebuilt from the user folder's "*._ux" files.
#ifndef BRZ_USERS_ULIST_GUIDE_H_
#define BRZ_USERS_ULIST_GUIDE_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/brz_guide_abs.h"

class PrivIniFile;
class usr_base;
class page_module_abs;
class list_master_abs;
class unilist_abs;
class zeq_map;

inline constexpr char kUserListCatalogue[] = "_ulist.all";
// Longest title of a catalogue entry.
inline constexpr size_t kCatalogueTitleSize = 128;

class brz9_ulist_guide : public brz_guide_abs {
 public:
  // Over the owner's user folder and storage set; no catalogue open yet.
  explicit brz9_ulist_guide(usr_base* owner);
  // close_catalogue().
  ~brz9_ulist_guide() override;
  brz9_ulist_guide(const brz9_ulist_guide&) = delete;
  brz9_ulist_guide& operator=(const brz9_ulist_guide&) = delete;

  // Loads the catalogue (nothing when it is open) and rebuilds it when it is not complete: one
  // entry a "*._ux" file of the user folder, in name order, with its title (CR, LF and ";" as
  // blanks; a file of another kind: empty title and code "--"). False without a user folder or a
  // block for it.
  bool open_catalogue();
  // Saves the catalogue when changed, releases it and gives its block back.
  void close_catalogue();
  // Closes it and deletes the file, so that the next opening rebuilds it.
  void delete_catalogue();
  // Whether the owner's catalogue holds an entry (open_catalogue and first, then closed). The
  // answer is kept per catalogue path with the catalogue's identity (device, inode, size,
  // modification time) and asked of the file again once that changes; a catalogue changed in the
  // last two seconds, rebuilt by this call, changed while it was read or found only under another
  // case of its name is not kept.
  static bool has_lists(usr_base* owner);
  // Entry n: its language, title (title_size bytes) and list file path (file_size bytes). False
  // when an entry part lacks its name and "=", or the file is not a plain "._ux" name in the user
  // folder.
  bool get_list_entry(int32_t n, uint8_t* language, char* title, size_t title_size, char* file,
                      size_t file_size);
  // The companies of a temporary list saved as a new user list of the user folder under the
  // title (in a language; cut to the catalogue's size), by the extended ids of the map; the
  // catalogue is then rebuilt at its next opening. False when nothing was saved.
  bool save_list(unilist_abs* temp, page_module_abs* module, zeq_map* map, uint8_t language, const char* title);
  // Saves the list as a new list file of the user folder (its drawn name into name_out, when
  // given) with the catalogue deleted before and after, so that an opening after a save stopped at
  // any moment lists what the folder holds. False when the file was not saved.
  bool store_list(list_master_abs* list, char* name_out);
  // Deletes the list file of entry n and the catalogue (rebuilt at its next opening), the
  // catalogue before and after the file as for a save; false when entry n does not name a list
  // file.
  bool delete_list(int32_t n);

  // The guide: the entries' numbers; first and first_child of the top (which reloads the
  // catalogue) give the first, next and next_child the next ones. No parents, no children below
  // the top, no second names.
  bool first(int32_t* item) override;
  bool next(int32_t* item) override;
  bool first_child(int32_t* child, int32_t item) override;
  bool next_child(int32_t* child) override;
  bool parent(int32_t* /*parent*/, int32_t /*item*/) override { return false; }
  // The entry's title and language (get_list_entry).
  bool name(int32_t item, uint8_t* language, char* text, size_t size) override;
  bool first_name(int32_t item, uint8_t* language, char* text, size_t size) override {
    return name(item, language, text, size);
  }
  bool next_name(uint8_t* /*language*/, char* /*text*/, size_t /*size*/) override { return false; }
  bool is_within(int32_t /*item*/, int32_t /*ancestor*/) override { return false; }
  // The decimal value of the code; "%ld" of the number.
  int32_t find(const char* code) override;
  bool code(char* text, size_t size, int32_t item) override;

 private:
  // Lists the user folder's list files into the catalogue and marks it complete.
  void rebuild();
  // The number of the key read; false at the end.
  bool key_number(bool found, const char* key, int32_t* item);

  usr_base* owner_;
  int block_index_ = -1;
  std::unique_ptr<PrivIniFile> catalogue_;
};

#endif  // BRZ_USERS_ULIST_GUIDE_H_
