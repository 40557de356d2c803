// Writing dravent.bin (text block with the label tables and names, name index, hierarchy) and the
// link set wf_lnks._ft.
#include "model/maker_classification_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <tuple>

#include "model/maker_classification.h"
#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/file_functions.h"

namespace {

// Builds both files from lists in memory. write_dravent checks and sorts its contents before it
// makes a work block, fills three blocks, and saves them behind a header that it writes twice,
// since the block positions are known only after saving. write_dravent_links appends sorted links
// to a file set. Both write under a temporary name and rename once the writing has succeeded. The
// sort orders used here must match the comparisons in the reading classes, which search these
// items by halving.
constexpr uint32_t kPageSize = 32768;

// An item size of 0 makes a block of variable items, as the texts need; other sizes make fixed
// items that are reached by index.
std::unique_ptr<ExDataBlock> work_block(const std::string& work, const char* name,
                                        uint32_t item_size) {
  auto block = std::make_unique<ExDataBlock>();
  if (block->Create(nullptr, kPageSize, item_size, (work + "/" + name).c_str()) != 1) return nullptr;
  return block;
}

bool fill_table(const std::vector<std::string>& labels, const char* what, dvt_label_table* table,
                std::string* error) {
  std::set<std::string> seen;
  for (const std::string& label : labels) {
    // The tests run from left to right, so a label enters the set and the table only after its
    // form has been checked. Repeats are refused because a search by label could reach just the
    // first of them.
    if (label.empty() || label.size() >= static_cast<size_t>(kDvtLabelSize) ||
        label.find('\0') != std::string::npos || !seen.insert(label).second ||
        !table->add(label.c_str())) {
      *error = std::string(what) + " label \"" + label +
               "\": empty, over 7 characters, repeated, or past 255 labels";
      return false;
    }
  }
  return true;
}

// Must list the fields in the order in which brz9_DraventProducts::Compare tests them.
auto name_order(const dvt_name& n) {
  return std::make_tuple(n.version, n.localisation, n.number, n.level, n.language);
}

// Must agree with compare_link_keys, which orders the set when it is read.
auto link_order(const dvt_link& l) { return std::make_tuple(l.version, l.localisation, l.number, l.level); }

}  // namespace

bool write_dravent(const char* folder, const char* work_folder, const dravent_contents& contents,
                   std::string* error) {
  // The 128 language bytes start at 32 and end right before the last index at 160, so one more
  // would run into it.
  if (contents.languages.size() > static_cast<size_t>(kDvtLanguageCount)) {
    *error = "more than 128 classification languages";
    return false;
  }
  Dvt_Versions versions;
  Dvt_Localisations localisations;
  if (!fill_table(contents.versions, "version", &versions, error) ||
      !fill_table(contents.localisations, "localisation", &localisations, error))
    return false;
  std::vector<uint32_t> items = contents.items;
  std::sort(items.begin(), items.end());
  for (size_t i = 0; i < items.size(); ++i) {
    // The range covers levels 1 to 3. Sorting has put equal numbers side by side, so comparing
    // with the item before finds each repeat.
    if (items[i] < 10000000u || items[i] > 39999999u || (i > 0 && items[i] == items[i - 1])) {
      *error = "item " + std::to_string(items[i]) + ": not an item number, or given twice";
      return false;
    }
  }
  std::vector<dvt_name> names = contents.names;
  std::stable_sort(names.begin(), names.end(),
                   [](const dvt_name& a, const dvt_name& b) { return name_order(a) < name_order(b); });
  for (size_t i = 0; i < names.size(); ++i) {
    const dvt_name& n = names[i];
    const std::string where = "name of item " + std::to_string(n.number) + ": ";
    if (n.version > versions.last_index() || n.localisation > localisations.last_index()) {
      *error = where + "a version or localisation that is not in its table";
      return false;
    }
    // The reader ends a name at its first NUL, so an inner one would cut the text short.
    if (n.text.empty() || n.text.size() > kDvtNameMax || n.text.find('\0') != std::string::npos) {
      *error = where + "an empty or overlong text";
      return false;
    }
    // Relies on the sort above, which puts equal keys next to each other.
    if (i > 0 && name_order(names[i - 1]) == name_order(n)) {
      *error = where + "two names with one key";
      return false;
    }
  }

  const std::string work = work_folder;
  auto hierarchy = work_block(work, "dvt_tree.$$$", kDvtHierarchyKeySize);
  auto index = work_block(work, "dvt_names.$$$", kDvtNameItemSize);
  auto texts = work_block(work, "dvt_texts.$$$", 0);
  if (!hierarchy || !index || !texts) {
    *error = work + ": the work blocks of dravent.bin cannot be made";
    return false;
  }
  unsigned char header[kDvtHeaderSize] = {};
  for (size_t i = 0; i < contents.languages.size(); ++i) header[kDvtLanguagesAt + i] = contents.languages[i];
  // Three languages store 2. An empty list stores 0, which reads back as a single language with id
  // 0.
  EncodeFixed16(header + kDvtLastLanguageAt,
                static_cast<uint16_t>(contents.languages.empty() ? 0 : contents.languages.size() - 1));
  // The table positions count inside the text block, unlike the three block positions filled in
  // later, which count in the file.
  EncodeInt32(header + kDvtVersionsAt, versions.save(texts.get()));
  EncodeInt32(header + kDvtVersionsSizeAt, versions.save_size());
  EncodeInt32(header + kDvtLocalisationsAt, localisations.save(texts.get()));
  EncodeInt32(header + kDvtLocalisationsSizeAt, localisations.save_size());

  bool ok = true;
  // Entries are added in sorted order, and the name index is not sorted again afterwards.
  for (size_t i = 0; i < names.size() && ok; ++i) {
    const dvt_name& n = names[i];
    const int32_t position = texts->GetMem(static_cast<uint32_t>(n.text.size() + 1));
    char* text = position < 0 ? nullptr : texts->JmpTo(position);
    char* entry = text == nullptr ? nullptr : index->FixGetMem();
    ok = entry != nullptr;
    if (!ok) break;
    std::memcpy(text, n.text.c_str(), n.text.size() + 1);
    // The offsets are those that Compare reads (0, 1, 2, 6 and 7) and item_name reads (8).
    entry[0] = static_cast<char>(n.version);
    entry[1] = static_cast<char>(n.localisation);
    EncodeInt32(entry + 2, n.number);
    entry[6] = static_cast<char>(n.level);
    entry[7] = static_cast<char>(n.language);
    EncodeInt32(entry + 8, position);
  }
  for (size_t i = 0; i < items.size() && ok; ++i) {
    char* item = hierarchy->FixGetMem();
    ok = item != nullptr;
    if (!ok) break;
    EncodeFixed32(item, items[i]);
    // for_each_child looks up a parent with exactly this second key, so an item stored with
    // another would not be found as one.
    EncodeFixed32(item + 4, kDvtAnySecondKey);
  }
  if (!ok) {
    *error = work + ": the work blocks of dravent.bin cannot be filled";
    return false;
  }

  const std::string path = std::string(folder) + "/" + kDraventFileName;
  // A name in the same folder keeps the final rename within one volume.
  const std::string temp = brz::fs::TempNameBeside(path);
  FileHandle file = FileCreate(temp.c_str());
  // This first write reserves the header's 448 bytes, so that the blocks land behind it; their
  // position fields are still 0.
  ok = file != kNoFile && FileWrite(file, header, sizeof header) == kDvtHeaderSize;
  ExDataBlock* blocks[] = {texts.get(), index.get(), hierarchy.get()};
  const int32_t at[] = {kDvtTextsAt, kDvtNameIndexAt, kDvtHierarchyAt};
  for (int b = 0; b < 3 && ok; ++b) {
    const int32_t position = blocks[b]->Save(file);
    ok = position > 0;
    EncodeInt32(header + at[b], position);
  }
  // Writes the header again in place, now with the block positions.
  ok = ok && FileSeek(file, 0) == 0 && FileWrite(file, header, sizeof header) == kDvtHeaderSize;
  // Closed before the rename, since some platforms refuse to rename an open file.
  FileClose(file);
  if (!ok || !brz::fs::Rename(temp.c_str(), path.c_str())) {
    if (file != kNoFile) FileDelete(temp.c_str());
    *error = path + ": cannot be written";
    return false;
  }
  return true;
}

bool write_dravent_links(const char* folder, const std::vector<dvt_link>& links,
                         std::string* error) {
  std::vector<dvt_link> sorted = links;
  // Equal keys are allowed here, unlike for names, because one code may lead to several targets.
  // The stable sort keeps those in the order given.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const dvt_link& a, const dvt_link& b) { return link_order(a) < link_order(b); });
  const std::string temp_name = std::string(kDraventLinkName) + "$";
  dravent_link set;
  bool ok = set.fsa_Create(folder, temp_name.c_str(), kDraventLinkExt);
  for (const dvt_link& l : sorted) {
    if (!ok) break;
    // Zeroed, so the bytes that no field covers (7-15, 17 and 22-31) are written as 0.
    char item[kDvtLinkItemSize] = {};
    item[0] = static_cast<char>(l.version);
    item[1] = static_cast<char>(l.localisation);
    EncodeInt32(item + 2, l.number);
    item[6] = static_cast<char>(l.level);
    item[16] = static_cast<char>(l.target_version);
    EncodeInt32(item + 18, l.target_number);
    ok = set.fsa_Append(item) >= 0;
  }
  ok = ok && set.fsa_Flush();
  set.fsa_Close();
  // The new files replace the old set.
  ok = ok && set.fsa_DeleteFiles(folder, kDraventLinkName, kDraventLinkExt);
  // Renames the files of the set one number at a time. With files 0 to 2, the pass for 3 finds no
  // file and ends the loop with ok still true.
  for (int64_t n = 0; ok; ++n) {
    char from[kFileSetPathSize], to[kFileSetPathSize];
    if (!FileSet_array::FileSetFileName(folder, temp_name.c_str(), kDraventLinkExt, n, from) ||
        !FileSet_array::FileSetFileName(folder, kDraventLinkName, kDraventLinkExt, n, to)) {
      ok = false;
      break;
    }
    if (!FileExistsExact(from)) break;
    ok = brz::fs::Rename(from, to);
  }
  if (!ok) {
    // Removes temporary files that were not renamed before the failure.
    set.fsa_DeleteFiles(folder, temp_name.c_str(), kDraventLinkExt);
    *error = std::string(folder) + "/" + kDraventLinkName + "." + kDraventLinkExt +
             ": cannot be written";
    return false;
  }
  return true;
}
