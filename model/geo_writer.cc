// Writing "geo.bin": places sorted by code, order numbers, name storage, indexes and the header.
#include "model/geo_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>

#include "model/atom.h"
#include "model/atom_environment.h"
#include "model/geo_guide.h"
#include "model/geo_name_key.h"
#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/file_functions.h"
#include "text/lang_table.h"
#include "text/str_compare.h"
#include "text/translit.h"

namespace {

// Collects places one at a time and turns them into a finished "geo.bin". Each place is checked as
// it is added. Writing then sorts the places by code, so a place's position in places_ becomes its
// item index, and parents_, the order numbers and the index entries all refer to that number. From
// there the data goes through keys and ranks into work blocks, and the blocks go into a temporary
// file that is renamed to its final name. Lookups by code give results only after a successful
// arrange() and until the next add().
constexpr uint32_t kPageSize = 32768;

// The guide finds a code by binary search with this same comparison; items sorted in another order
// could be present in the file and still not be found.
bool code_less(const std::string& a, const std::string& b) {
  return StrCompareEx(a.c_str(), b.c_str(), 0) < 0;
}

bool holdable_language(uint8_t language) {
  const LangsDefiner& langs = LangsDefiner::get();
  for (int32_t i = 0; i <= langs.last_index(); ++i) {
    if (langs.code(i) == language) return true;
  }
  return false;
}

// Letters, digits, '_' and '-'; in a region's or a locality's code also a ':' right after the
// country's code (the country:region form, "RU:MS").
bool plain_code(const std::string& code, char type) {
  if (code.empty()) return false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    // The colon passes only at position 2, so "RU:MS" is accepted for a region while "R:UMS" is
    // refused, and a country's code can hold none.
    if (c == ':' && i == kGeoCountryCodeLength && type != kGeoCountry) continue;
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-'))
      return false;
  }
  return true;
}

// The pointer leads into the place itself and is valid only as long as that place is; null means
// it has no name in the language.
const std::string* name_in(const geo_place& place, uint8_t language) {
  for (const auto& n : place.names) {
    if (n.first == language) return &n.second;
  }
  return nullptr;
}

std::string latin_name(const geo_place& place) {
  if (const std::string* latin = name_in(place, kLangEnglish)) return *latin;
  if (place.names.empty()) return std::string();
  // The name the guide shows for a language it lacks: the one of the lowest language id.
  const auto shown = std::min_element(place.names.begin(), place.names.end(),
                                      [](const auto& a, const auto& b) { return a.first < b.first; });
  // Sized for the worst case of a transliteration that doubles its source; this holds because
  // add() refuses names longer than kGeoPlaceNameMax.
  char out[2 * kGeoPlaceNameMax + 1];
  Transliterate(out, static_cast<int32_t>(sizeof out), shown->second.c_str(), shown->first, 0);
  return out;
}

// The explicit length keeps the zero padding in the string, so append_index can copy the full
// kGeoKeySize bytes from it, while comparisons through c_str() stop at the first NUL.
std::string key_of(const std::string& name, uint8_t language, bool keep) {
  char key[kGeoKeySize];
  geo_name_key(key, name.c_str(), language, keep);
  return std::string(key, kGeoKeySize);
}

// Item indexes in the order of their keys (unsigned bytes), equal keys in item order.
std::vector<int32_t> key_order(const std::vector<std::string>& keys) {
  // The result maps a rank to an item: keys "b", "a", "c" give {1, 0, 2}. Order numbers need the
  // inverse, which write() makes from it.
  std::vector<int32_t> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&keys](int32_t a, int32_t b) {
    return StrCompareEx(keys[a].c_str(), keys[b].c_str(), 0) < 0;
  });
  return order;
}

// A work block in the work folder, its file removed with it.
std::unique_ptr<ExDataBlock> work_block(const std::string& work, const char* name,
                                        uint32_t item_size) {
  auto block = std::make_unique<ExDataBlock>();
  if (block->Create(nullptr, kPageSize, item_size, (work + "/" + name).c_str()) != 1) return nullptr;
  return block;
}

// REQUIRES: size equals the item size the block was created with, since the copy is not checked
// against the slot.
bool append_fixed(ExDataBlock* block, const char* bytes, size_t size) {
  char* slot = block->FixGetMem();
  if (slot == nullptr) return false;
  std::memcpy(slot, bytes, size);
  return true;
}

// An index entry {key, i32 item}.
bool append_index(ExDataBlock* block, const std::string& key, int32_t item) {
  char entry[kGeoIndexItemSize];
  std::memcpy(entry, key.data(), kGeoKeySize);
  EncodeInt32(entry + kGeoKeySize, item);
  return append_fixed(block, entry, sizeof entry);
}

}  // namespace

geo_guide_writer::geo_guide_writer(uint8_t national_language) : national_(national_language) {}

// Every check comes before the first change, so a refused place leaves the writer as it was.
// Whether the parent exists is not tested here but in arrange(), which lets children be added
// before their parents.
bool geo_guide_writer::add(const geo_place& place, std::string* error) {
  const std::string where = "place \"" + place.code + "\": ";
  size_t low = 0, high = 0;
  switch (place.type) {
    case kGeoCountry: low = high = kGeoCountryCodeLength; break;
    case kGeoRegion: low = high = kGeoRegionCodeLength; break;
    // A locality's code has 6 to 11 characters; the upper bound leaves room for the NUL in the
    // 12-byte field that write() copies it into.
    case kGeoLocality: low = kGeoRegionCodeLength + 1; high = kGeoCodeSize - 1; break;
    default: *error = where + "a type that is not '1', '2' or '3'"; return false;
  }
  if (!plain_code(place.code, place.type) || place.code.size() < low || place.code.size() > high) {
    *error = where + "a code of the wrong form for its type";
    return false;
  }
  // The parent code must have exactly the length of the level above: "RU:MS" needs "RU", and a
  // locality needs the 5 characters of its region. For a country the length is 0, so its parent
  // code must be empty.
  const size_t parent_length = place.type == kGeoCountry ? 0
                               : place.type == kGeoRegion ? kGeoCountryCodeLength
                                                          : kGeoRegionCodeLength;
  if (place.parent_code.size() != parent_length ||
      place.code.compare(0, parent_length, place.parent_code) != 0) {
    *error = where + "a code that does not begin with its parent's code";
    return false;
  }
  for (size_t i = 0; i < place.names.size(); ++i) {
    const auto& n = place.names[i];
    // An embedded NUL is refused because names are later passed on as C strings and would be cut
    // there.
    if (n.second.empty() || n.second.size() > kGeoPlaceNameMax ||
        n.second.find('\0') != std::string::npos) {
      *error = where + "a name that is empty or longer than 255 characters";
      return false;
    }
    if (!holdable_language(n.first) || n.first == kLangNone) {
      *error = where + "a name in a language a multilingual value cannot hold";
      return false;
    }
    for (size_t j = 0; j < i; ++j) {
      if (place.names[j].first == n.first) {
        *error = where + "two names in one language";
        return false;
      }
    }
  }
  for (const geo_place& p : places_) {
    if (p.code == place.code) {
      *error = where + "a code that is taken already";
      return false;
    }
  }
  places_.push_back(place);
  // The new place stands at the end and not at its sorted position, so the old item indexes no
  // longer hold; index_of gives -1 until the places are arranged again.
  index_.clear();
  return true;
}

// Sorts the places, then numbers them, then resolves parents; the numbering must be complete
// first, as parents are looked up through it. On failure index_ is emptied, so index_of and
// link_items find nothing, though places_ stays sorted.
bool geo_guide_writer::arrange(std::string* error) {
  std::stable_sort(places_.begin(), places_.end(),
                   [](const geo_place& a, const geo_place& b) { return code_less(a.code, b.code); });
  index_.clear();
  for (size_t i = 0; i < places_.size(); ++i) index_[places_[i].code] = static_cast<int32_t>(i);
  parents_.assign(places_.size(), -1);
  for (size_t i = 0; i < places_.size(); ++i) {
    const geo_place& p = places_[i];
    if (p.type == kGeoCountry) continue;
    auto found = index_.find(p.parent_code);
    // Type letters are consecutive, so the level above is the letter minus one: a locality '3'
    // needs a parent of type '2'.
    if (found == index_.end() || places_[found->second].type != p.type - 1) {
      *error = "place \"" + p.code + "\": its parent \"" + p.parent_code +
               "\" is not a place of the level above";
      index_.clear();
      return false;
    }
    parents_[i] = found->second;
  }
  return true;
}

int32_t geo_guide_writer::index_of(const std::string& code) const {
  auto found = index_.find(code);
  return found == index_.end() ? -1 : found->second;
}

// Gives the path from the top down to the place, led by -1. With "RU" as item 0, "RU:MS" as 1 and
// "RU:MS01" as 2, the walk collects 2, 1, 0, and after -1 is added and the list reversed the
// result is {-1, 0, 1, 2}. An unknown code gives an empty list, without the -1.
std::vector<int32_t> geo_guide_writer::link_items(const std::string& code) const {
  std::vector<int32_t> items;
  for (int32_t i = index_of(code); i != -1; i = parents_[i]) items.push_back(i);
  if (items.empty()) return items;
  items.push_back(-1);
  std::reverse(items.begin(), items.end());
  return items;
}

bool geo_guide_writer::write(const char* folder, const char* work_folder, std::string* error) {
  if (!arrange(error)) return false;
  const std::string work = work_folder;
  const int32_t count = static_cast<int32_t>(places_.size());

  // Names: national and Latin keys of every place, and the further national-index entries.
  std::vector<std::string> national_keys(count), latin_keys(count);
  std::vector<std::pair<std::string, int32_t>> national_entries;
  for (int32_t i = 0; i < count; ++i) {
    const geo_place& p = places_[i];
    const std::string* national = name_in(p, national_);
    const std::string latin = latin_name(p);
    // A place without a national name is keyed by its Latin one, so every place gets a national
    // order number and at least one entry in the national index.
    national_keys[i] = key_of(national != nullptr ? *national : latin, national_, true);
    latin_keys[i] = key_of(latin, kLangEnglish, false);
    national_entries.emplace_back(national_keys[i], i);
    for (const auto& n : p.names) {
      // Names in further languages also go into the national index, with keys made with keep,
      // because find_by_names searches there with such keys for every language but 2. The national
      // name is in already, and Latin names have their own index.
      if (n.first != kLangEnglish && n.first != national_)
        national_entries.emplace_back(key_of(n.second, n.first, true), i);
    }
  }
  std::vector<int32_t> national_rank(count), latin_rank(count);
  {
    const std::vector<int32_t> by_national = key_order(national_keys);
    const std::vector<int32_t> by_latin = key_order(latin_keys);
    for (int32_t k = 0; k < count; ++k) {
      // Inverts the permutation: an order of {2, 0, 1} gives item 2 rank 0, item 0 rank 1 and item
      // 1 rank 2.
      national_rank[by_national[k]] = k;
      latin_rank[by_latin[k]] = k;
    }
  }
  std::stable_sort(national_entries.begin(), national_entries.end(),
                   [](const auto& a, const auto& b) {
                     return StrCompareEx(a.first.c_str(), b.first.c_str(), 0) < 0;
                   });
  const std::vector<int32_t> latin_index = key_order(latin_keys);

  auto items = work_block(work, "geo_items.$$$", kGeoItemSize);
  auto tree = work_block(work, "geo_tree.$$$", kGeoItemSize);
  auto names = work_block(work, "geo_names.$$$", 0);
  // Backs the multilingual value while one place's names are gathered; it is not among the blocks
  // saved to the file.
  auto scratch = work_block(work, "geo_scratch.$$$", 0);
  auto national_block = work_block(work, "geo_nat.$$$", kGeoIndexItemSize);
  auto latin_block = work_block(work, "geo_lat.$$$", kGeoIndexItemSize);
  if (!items || !tree || !names || !scratch || !national_block || !latin_block) {
    *error = work + ": the work blocks of geo.bin cannot be made";
    return false;
  }

  // Items with their name tables.
  std::vector<geo_item> stored(count);
  {
    zeq_atoms_environment target(names.get(), true);
    zeq_atoms_environment source(scratch.get(), true);
    MLangValue value(&source, kGeoNameTag, true);
    for (int32_t i = 0; i < count; ++i) {
      const geo_place& p = places_[i];
      geo_item& it = stored[i];
      std::memcpy(it.code, p.code.c_str(), p.code.size() + 1);
      it.type = p.type;
      it.parent = parents_[i];
      it.national_order = national_rank[i];
      it.latin_order = latin_rank[i];
      if (!p.names.empty()) {
        // Source and value are reused for all places, so both are emptied first; otherwise a
        // language the previous place had and this one lacks could carry over.
        source.reset();
        value.clear();
        for (const auto& n : p.names) {
          if (!value.set_value(n.second.c_str(), n.first)) {
            *error = "place \"" + p.code + "\": its names cannot be stored";
            return false;
          }
        }
        // The position in the name block becomes the item's link to its names. A place without
        // names skips this and keeps the default -1.
        it.names = value.copy_out(&target);
        if (it.names < 0) {
          *error = "place \"" + p.code + "\": its names cannot be stored";
          return false;
        }
      }
    }
  }
  std::vector<int32_t> tree_order(count);
  std::iota(tree_order.begin(), tree_order.end(), 0);
  // Items are already in code order, so comparing indexes within a type is enough. Items 0 "RU", 1
  // "RU:MS" and 2 "US" come out as 0, 2, 1. Places of one type sharing a code prefix thus stand
  // side by side, which Geo_tree_ranger relies on.
  std::stable_sort(tree_order.begin(), tree_order.end(), [&stored](int32_t a, int32_t b) {
    const uint8_t ta = static_cast<uint8_t>(stored[a].type), tb = static_cast<uint8_t>(stored[b].type);
    return ta != tb ? ta < tb : a < b;
  });
  bool ok = true;
  char bytes[kGeoItemSize];
  for (int32_t i = 0; i < count && ok; ++i) {
    stored[i].encode(bytes);
    ok = append_fixed(items.get(), bytes, sizeof bytes);
  }
  for (int32_t i : tree_order) {
    if (!ok) break;
    stored[i].encode(bytes);
    ok = append_fixed(tree.get(), bytes, sizeof bytes);
  }
  for (const auto& e : national_entries) {
    if (!ok) break;
    ok = append_index(national_block.get(), e.first, e.second);
  }
  for (int32_t i : latin_index) {
    if (!ok) break;
    ok = append_index(latin_block.get(), latin_keys[i], i);
  }
  if (!ok) {
    *error = work + ": the work blocks of geo.bin cannot be filled";
    return false;
  }

  // The file: a header of zeros, the five blocks, then the header with their positions.
  const std::string path = std::string(folder) + "/" + kGeoFileName;
  // Building the file under a temporary name leaves an existing "geo.bin" in place until the new
  // one is complete.
  const std::string temp = brz::fs::TempNameBeside(path);
  FileHandle file = FileCreate(temp.c_str());
  unsigned char header[kGeoHeaderSize] = {};
  // The zero header reserves its 176 bytes, so the blocks are saved behind it; their positions are
  // known only afterwards.
  ok = file != kNoFile && FileWrite(file, header, sizeof header) == kGeoHeaderSize;
  ExDataBlock* blocks[] = {items.get(), tree.get(), names.get(), national_block.get(),
                           latin_block.get()};
  // Must stay in step with blocks[]: entry b is the header offset that receives the position of
  // block b.
  const int32_t at[] = {kGeoItemsAt, kGeoTreeAt, kGeoNamesAt, kGeoNationalIndexAt, kGeoLatinIndexAt};
  for (int b = 0; b < 5 && ok; ++b) {
    const int32_t position = blocks[b]->Save(file);
    // The header occupies the start of the file, so no block can lie at 0; zero or a negative
    // position counts as a failed save.
    ok = position > 0;
    EncodeInt32(header + at[b], position);
  }
  ok = ok && FileSeek(file, 0) == 0 && FileWrite(file, header, sizeof header) == kGeoHeaderSize;
  FileClose(file);
  if (!ok || !brz::fs::Rename(temp.c_str(), path.c_str())) {
    // The handle is closed by now, but its value still tells whether the temporary file was ever
    // created and so has to be removed.
    if (file != kNoFile) FileDelete(temp.c_str());
    *error = path + ": cannot be written";
    return false;
  }
  return true;
}
