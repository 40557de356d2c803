// Writing "themes.bin": three blocks in work files beside the target, saved behind a header.
#include "model/themes_writer.h"

#include <algorithm>
#include <cstring>

#include "model/atom.h"
#include "model/atom_environment.h"
#include "model/themes.h"
#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/file_functions.h"

namespace {

constexpr uint32_t kItemPageSize = 8192;
constexpr uint32_t kNamePageSize = 32768;

// The work files of the three blocks and the temporary output; all removed at the end.
struct themes_work {
  // The output gets a temporary name beside the target, so the final rename stays within one
  // folder.
  explicit themes_work(const std::string& folder)
      : items_name(folder + "/themes.$w1"), tree_name(folder + "/themes.$w2"),
        names_name(folder + "/themes.$w3"), scratch_name(folder + "/themes.$w4"),
        output(brz::fs::TempNameBeside(folder + "/" + kThemesFileName)) {}
  // Runs on every return of write_themes(). The file is closed before its deletion, and after a
  // successful rename nothing is left under the temporary name.
  ~themes_work() {
    FileClose(file);
    brz::fs::Delete(output.c_str());
  }
  std::string items_name, tree_name, names_name, scratch_name, output;
  ExDataBlock items, tree, names, scratch;
  FileHandle file = kNoFile;
};

bool put_item(ExDataBlock* block, const theme_source& theme, int32_t name_position) {
  char* item = block->FixGetMem();
  if (item == nullptr) return false;
  // The zeros end the code, since the copy below brings no NUL, and give the unused bytes a fixed
  // value.
  std::memset(item, 0, kThemeItemSize);
  // Copies the full length unchecked; write_themes() has already limited codes to 11 characters.
  std::memcpy(item, theme.code.data(), theme.code.size());
  item[kThemeTypeOffset] = theme.type;
  EncodeInt32(item + kThemeNameOffset, name_position);
  return true;
}

}  // namespace

void sort_themes(std::vector<theme_source>* themes) {
  // Themes with equal codes keep their given order and end up side by side, which the check for
  // repeats needs.
  std::stable_sort(themes->begin(), themes->end(), [](const theme_source& a, const theme_source& b) {
    return themes_compare_codes(a.code.c_str(), b.code.c_str()) < 0;
  });
}

// The target itself is touched only by the last rename, so any earlier failure leaves an existing
// file as it was. Each false return sets *error.
bool write_themes(const std::string& folder, const std::vector<theme_source>& themes,
                  std::string* error) {
  const std::string target = folder + "/" + kThemesFileName;
  std::vector<theme_source> sorted = themes;
  sort_themes(&sorted);
  for (size_t i = 0; i < sorted.size(); ++i) {
    const std::string& code = sorted[i].code;
    // The field holds 12 bytes including the NUL, and a NUL inside the code would cut it short
    // when read back.
    if (code.empty() || code.size() >= static_cast<size_t>(kThemeCodeSize) ||
        code.find('\0') != std::string::npos) {
      *error = target + ": a theme code must have 1 to 11 characters: " + code;
      return false;
    }
    // After sorting, repeats are neighbours, so one comparison each is enough. Codes that differ
    // in bytes but compare as equal are refused too, as a search could not tell them apart.
    if (i > 0 && themes_compare_codes(sorted[i - 1].code.c_str(), code.c_str()) == 0) {
      *error = target + ": a theme code is repeated: " + code;
      return false;
    }
  }
  themes_work work(folder);
  if (work.items.Create(nullptr, kItemPageSize, kThemeItemSize, work.items_name.c_str()) != 1 ||
      work.tree.Create(nullptr, kItemPageSize, kThemeItemSize, work.tree_name.c_str()) != 1 ||
      work.names.Create(nullptr, kNamePageSize, work.names_name.c_str()) != 1 ||
      work.scratch.Create(nullptr, kNamePageSize, work.scratch_name.c_str()) != 1) {
    *error = target + ": the work blocks cannot be made";
    return false;
  }
  // Declared after work, so both environments are destroyed before the blocks they use.
  zeq_atoms_environment store(&work.names, true);
  zeq_atoms_environment scratch(&work.scratch, true);
  std::vector<int32_t> positions;
  for (const theme_source& theme : sorted) {
    // Each name is built in the scratch block, emptied for every theme, and only the finished
    // table is copied to the store. The scratch block is never saved.
    scratch.reset();
    MLangValue name(&scratch, "Name", false);
    for (const auto& [language, text] : theme.names) {
      if (!name.set_value(text.c_str(), language)) {
        *error = target + ": the name of " + theme.code + " is in a language a name cannot hold";
        return false;
      }
    }
    const int32_t position = name.copy_out(&store);
    if (position < 0 || !put_item(&work.items, theme, position)) {
      *error = target + ": the names cannot be stored";
      return false;
    }
    // Kept parallel to sorted, so that the tree block's items point at the same name tables as the
    // item block's.
    positions.push_back(position);
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < sorted.size(); ++i) {
      // Pass 0 takes type '2' and pass 1 the rest, each in code order. The reader's list of top
      // themes stops at the first other type and depends on this.
      if ((sorted[i].type == kTopThemeType) != (pass == 0)) continue;
      if (!put_item(&work.tree, sorted[i], positions[i])) {
        *error = target + ": the tree order cannot be stored";
        return false;
      }
    }
  }
  unsigned char header[kThemesHeaderSize] = {};
  work.file = FileCreate(work.output.c_str());
  // The zeroed header only reserves the first 176 bytes; the block positions are not known until
  // the blocks are saved.
  bool ok = work.file != kNoFile && FileWrite(work.file, header, kThemesHeaderSize) == kThemesHeaderSize;
  const int32_t items_at = ok ? work.items.Save(work.file) : -1;
  // A failed step gives -1 and skips those after it, so names_at > 0 proves that all three blocks
  // were saved. Position 0 cannot be valid, as the header lies there.
  const int32_t tree_at = items_at > 0 ? work.tree.Save(work.file) : -1;
  const int32_t names_at = tree_at > 0 ? work.names.Save(work.file) : -1;
  ok = names_at > 0;
  if (ok) {
    EncodeInt32(header + kThemesItemsOffset, items_at);
    EncodeInt32(header + kThemesTreeOffset, tree_at);
    EncodeInt32(header + kThemesNamesOffset, names_at);
    // Goes back to the start and overwrites the reserved header, now with the three positions.
    ok = FileSeek(work.file, 0) == 0 && FileWrite(work.file, header, kThemesHeaderSize) == kThemesHeaderSize;
  }
  FileClose(work.file);
  // Reset so that the destructor of work does not close the same handle again.
  work.file = kNoFile;
  if (!ok || !brz::fs::Rename(work.output.c_str(), target.c_str())) {
    *error = target + ": cannot be written";
    return false;
  }
  return true;
}
