// The classifier writer: fixed items appended to a file set under a temporary extension, then
// renamed.
#include "model/integra_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"
#include "storage/file_set_array.h"

namespace {

// Sorts classifier items, encodes them into one block of fixed-size records and writes that block
// as a file set. The records go to a file with this temporary extension in the target folder,
// which takes the final name only after every append, the flush and the close are done. The sort
// order matters beyond layout, since an item's place in the file is its index.
constexpr char kTempExt[] = "$wr";

// A set of fixed items of one size, written in the order given.
class item_set_writer : public FileSet_array {
 public:
  explicit item_set_writer(int32_t size) : size_(size) {}
  int32_t item_size() override { return size_; }

 private:
  int32_t size_;
};

// Writes count items of `size` bytes as folder/name.ext; false with a message.
bool write_item_set(const std::string& folder, const char* name, const char* ext, int32_t size,
                    const std::vector<char>& bytes, std::string* error) {
  const std::string target = folder + "/" + name + "." + ext;
  const std::string temp = folder + "/" + name + "." + kTempExt;
  const int64_t count = static_cast<int64_t>(bytes.size()) / size;
  item_set_writer set(size);
  bool ok = set.fsa_Create(folder.c_str(), name, kTempExt);
  if (ok && count > set.fsa_ItemsPerFile()) {
    *error = target + ": too many items for one file";
    set.fsa_CloseEx(1);
    return false;
  }
  // Each append must answer the index i, so position and index agree; the first other answer ends
  // the loop.
  for (int64_t i = 0; ok && i < count; ++i) ok = set.fsa_Append(bytes.data() + i * size) == i;
  ok = ok && set.fsa_Flush();
  set.fsa_CloseEx(ok ? 0 : 1);
  // A failed write skips the rename, so the target keeps its earlier content and only the
  // temporary file is deleted.
  if (!ok || !brz::fs::Rename(temp.c_str(), target.c_str())) {
    brz::fs::Delete(temp.c_str());
    *error = target + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace

void sort_integra_items(std::vector<integra_item>* items) {
  std::vector<char> bytes(items->size() * kIntegraItemSize);
  for (size_t i = 0; i < items->size(); ++i) (*items)[i].encode(bytes.data() + i * kIntegraItemSize);
  std::vector<size_t> order(items->size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // integra_compare works on encoded bytes, so positions are sorted by the encoded copies and the
  // items are then gathered in that order.
  std::stable_sort(order.begin(), order.end(), [&bytes](size_t a, size_t b) {
    return integra_compare(bytes.data() + a * kIntegraItemSize, bytes.data() + b * kIntegraItemSize) < 0;
  });
  std::vector<integra_item> sorted;
  sorted.reserve(order.size());
  for (size_t i : order) sorted.push_back((*items)[i]);
  items->swap(sorted);
}

bool write_integra(const std::string& folder, const std::vector<integra_item>& items,
                   std::string* error) {
  std::vector<integra_item> sorted = items;
  sort_integra_items(&sorted);
  std::vector<char> bytes(sorted.size() * kIntegraItemSize);
  for (size_t i = 0; i < sorted.size(); ++i) sorted[i].encode(bytes.data() + i * kIntegraItemSize);
  return write_item_set(folder, kIntegraSetName, kIntegraSetExt, kIntegraItemSize, bytes, error);
}
