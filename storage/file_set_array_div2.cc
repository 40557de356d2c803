// FileSet_array_div2: binary searches, the walk over matching items and the sort with scratch sets.
#include "storage/file_set_array_div2.h"

#include "text/temp_files.h"

// Finds items by halving an index range, which works only while the set is ordered the way
// compare_key answers. fsa_FindRange chains the two searches, and fsa_ForEach starts a keyed walk
// at the first match. The comparison hooks lead back to compare by default, so the searches then
// follow the order that fsa_Sort produces.
bool FileSet_array_div2::unique_keys() { return false; }

int FileSet_array_div2::compare_key(const void* item, const void* key, void* extra) {
  return compare(item, key, extra);
}

int FileSet_array_div2::match_key(const void* item, const void* key, void* extra) {
  return compare_key(item, key, extra);
}

int FileSet_array_div2::on_item(int64_t, void*, void*) { return 0; }

// Unless unique_keys is true, a match only lowers high. With 10, 20, 20, 20, 30 and key 20, index
// 2 matches, index 0 is before the key, and index 1 matches and is the answer.
int64_t FileSet_array_div2::FindFirstIn(const void* key, void* extra, int64_t low, int64_t high,
                                        int64_t* above) {
  const bool any_match = unique_keys();
  int64_t result = -1;
  if (above != nullptr) *above = high;
  while (high >= low) {
    const int64_t mid = low + (high - low) / 2;
    const void* item = fsa_Probe(mid, low, high);
    // A null probe gives up the whole search, even when an earlier probe had matched.
    if (item == nullptr) return -1;
    switch (compare_key(item, key, extra)) {
      case -1:
        low = mid + 1;
        break;
      case 0:
        result = mid;
        if (any_match) return result;
        high = mid - 1;
        break;
      case 1:
        if (above != nullptr) *above = mid - 1;
        high = mid - 1;
        break;
      default:
        return -1;
    }
  }
  return result;
}

// Keeping low on a match cannot shrink a two-item range, as mid rounds down to low; hence the
// separate probe of high. For 10, 20, 20, 20, 30 from low 1, indexes 2 and 3 match, 4 differs, and
// 3 is returned.
int64_t FileSet_array_div2::FindLastIn(const void* key, void* extra, int64_t low, int64_t high) {
  int64_t result = -1;
  while (high >= low) {
    const int64_t mid = low + (high - low) / 2;
    const void* item = fsa_Probe(mid, low, high);
    if (item == nullptr) return -1;
    const int order = compare_key(item, key, extra);
    if (order == -1) {
      low = mid + 1;
    } else if (order == 1) {
      high = mid - 1;
    } else if (order != 0) {
      return -1;
    } else if (low == high) {
      return mid;
    } else if (low == mid) {
      // Two items are left: mid matches, the upper one decides.
      item = fsa_Probe(high, low, high);
      if (item == nullptr) return -1;
      return compare_key(item, key, extra) == 0 ? high : mid;
    } else {
      result = mid;
      low = mid;  // the match stays inside the range
    }
  }
  return result;
}

int64_t FileSet_array_div2::fsa_FindFirst(const void* key, void* extra) {
  return FindFirstIn(key, extra, 0, fsa_LastIndex(), nullptr);
}

int64_t FileSet_array_div2::fsa_FindLast(const void* key, void* extra) {
  return FindLastIn(key, extra, 0, fsa_LastIndex());
}

bool FileSet_array_div2::fsa_FindRange(const void* key, void* extra, int64_t* first,
                                       int64_t* last) {
  *first = *last = -1;
  int64_t above = -1;
  const int64_t low = FindFirstIn(key, extra, 0, fsa_LastIndex(), &above);
  if (low < 0) return false;
  // This search starts on a known match, and above leaves out items already seen to follow the
  // key.
  const int64_t high = FindLastIn(key, extra, low, above);
  if (high < low) return false;
  *first = low;
  *last = high;
  return true;
}

void FileSet_array_div2::fsa_ForEach(void* extra, const void* key) {
  // Taken once, so items that on_item might append are not visited.
  const int64_t last = fsa_LastIndex();
  int64_t i = 0;
  if (key != nullptr) {
    i = fsa_FindFirst(key, extra);
    if (i < 0) return;
  }
  for (; i <= last; ++i) {
    void* item = fsa_Scan(i, 1);
    if (item == nullptr) return;
    if (key != nullptr && match_key(item, key, extra) != 0) return;
    if (on_item(i, item, extra) == 0) return;
  }
}

bool FileSet_array_div2::fsa_MergeSort(FileSet_array* scratch1, FileSet_array* scratch2,
                                       void* extra, FileSetCompare compare) {
  return FileSetMergeSort(this, scratch1, scratch2, extra, compare,
                          FileSetSortMemoryItems(item_size()));
}

bool FileSet_array_div2::fsa_Sort(const char* scratch_folder) {
  FileSet_array_clone scratch1(this);
  FileSet_array_clone scratch2(this);
  char name1[kTmpNameSize];
  char name2[kTmpNameSize];
  Brz_GetTmpFileName(name1, scratch_folder);
  if (name1[0] == '\0' || !scratch1.fsa_CreatePath(name1)) return false;
  Brz_GetTmpFileName(name2, scratch_folder);
  if (name2[0] == '\0' || !scratch2.fsa_CreatePath(name2)) {
    // Scratch1 already exists here and has to be removed on this way out too.
    scratch1.fsa_CloseEx(1);
    return false;
  }
  // The null function makes the sort call this set's own compare.
  const bool sorted = fsa_MergeSort(&scratch1, &scratch2, this, nullptr);
  scratch1.fsa_CloseEx(1);
  scratch2.fsa_CloseEx(1);
  return sorted;
}

// The clone only borrows served; in fsa_Sort both clones are locals, so the set outlives them.
FileSet_array_clone::FileSet_array_clone(FileSet_array* served) : served_(served) {
  set_name("FileSet_array_clone");
}
