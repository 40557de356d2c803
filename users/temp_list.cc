// The temporary list of company numbers: its phrase and flag in the list file, the re-sort by the
// edition's order tables, and its operations as the site's list.
#include "users/temp_list.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/brz_abs2.h"
#include "engine/editions.h"
#include "lexicon/keyword_user.h"
#include "model/company_map.h"
#include "model/zeq_database.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/fixed_block_image.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/order_tables.h"

namespace {

constexpr int32_t kPhraseOffsetAt = 0;
constexpr int32_t kFlagAt = 12;

// The file name part of an order kind.
const char* table_kind(const char* kind) {
  if (std::strcmp(kind, "abc") == 0) return "abc";
  if (std::strcmp(kind, "geo") == 0) return "geo";
  return "def";
}

// The ranks of the companies from the order table of the kind in the edition folder: the "pe"
// folder first; for a long list also the company of each rank (OrderTableRanks). False when
// neither opens, or when the one that opens does not hold.
bool table_ranks(const char* edition, const char* kind, int64_t count, const std::vector<int32_t>& companies,
                 std::vector<int32_t>* ranks, std::shared_ptr<const std::vector<int32_t>>* placing) {
  for (const char* sub : {"/pe", ""}) {
    const std::string path = std::string(edition) + sub + "/ord_" + table_kind(kind) + ".bin";
    bool opened = false;
    const bool read = OrderTableRanks(path.c_str(), count, companies, ranks, &opened, placing);
    if (opened) return read;
  }
  return false;
}

}  // namespace

brz9_temp_list::brz9_temp_list(brz_abs2* site, usr_base* user, zeq_database* database, const char* order_kind)
    : list_master_abs(site != nullptr ? site->module() : nullptr, user, static_cast<brz9_temp_list_id*>(this)),
      site_(site),
      database_(database) {
  StrCheckCopy(order_kind_, order_kind, sizeof order_kind_);
}

void brz9_temp_list::save_extra(FileHandle file) {
  KeyWord_user* keywords = nullptr;
  if (site_ != nullptr && site_->user() != nullptr) keywords = site_->keyword_user(site_->user()->data_language());
  const int32_t at = keywords != nullptr ? keywords->save_phrase(file) : -1;
  EncodeInt32(header().kind_data() + kPhraseOffsetAt, at);
  header().kind_data()[kFlagAt] = flag_;
}

void brz9_temp_list::load_extra(FileHandle file) {
  flag_ = header().kind_data()[kFlagAt] != 0 ? 1 : 0;
  if (site_ == nullptr || site_->take_skip_list_phrase()) return;
  const int32_t at = DecodeInt32(header().kind_data() + kPhraseOffsetAt);
  if (at < 0) return;
  // The record's first byte names the language; load_phrase checks that the record lies in the file.
  const uint8_t language = ReadByteAt(file, at);
  KeyWord_user* keywords = language != 0 ? site_->keyword_user(language) : nullptr;
  if (keywords != nullptr) keywords->load_phrase(file, at);
}

bool brz9_temp_list::order_by_table(std::vector<int32_t>* numbers) {
  zeq_map* map = database_ != nullptr ? database_->get_map() : nullptr;
  brz_editions_mgr* editions = database_ != nullptr ? database_->get_editions() : nullptr;
  if (map == nullptr || editions == nullptr) return false;
  const int64_t count = map->fsa_LastIndex() + 1;
  if (count <= 0) return false;
  for (const int32_t number : *numbers) {
    if (number < 0 || number >= count) return false;
  }
  std::vector<int32_t> ranks;
  std::shared_ptr<const std::vector<int32_t>> placing;
  if (!table_ranks(editions->cur_edition_folder(), order_kind_, count, *numbers, &ranks, &placing)) return false;
  const size_t n = numbers->size();
  // A list whose ranks already ascend (a search's list under a table of company-number order) is
  // in the table's order as it is, once its ranks are checked: within the table, and no two
  // companies at one rank. The first rank below the one before it ends the look.
  size_t in_order = 0;
  for (; in_order < n; ++in_order) {
    const int32_t rank = ranks[in_order];
    if (rank < 0 || rank >= count) return false;
    if (in_order == 0 || rank > ranks[in_order - 1]) continue;
    if (rank < ranks[in_order - 1]) break;
    if ((*numbers)[in_order] != (*numbers)[in_order - 1]) return false;
  }
  if (in_order == n) return true;
  if (placing != nullptr) {
    // The whole table holds: one bit per rank, then the companies of the set bits in rank order
    // (a company listed twice goes by the sort below).
    std::vector<uint64_t> taken(static_cast<size_t>((count + 63) / 64), 0);
    bool placed = true;
    for (size_t i = 0; i < n && placed; ++i) {
      const int32_t r = ranks[i];
      uint64_t& word = taken[static_cast<size_t>(r / 64)];
      const uint64_t bit = uint64_t{1} << (r % 64);
      placed = (word & bit) == 0;
      word |= bit;
    }
    if (placed) {
      size_t at = 0;
      for (size_t w = 0; w < taken.size(); ++w) {
        for (uint64_t word = taken[w]; word != 0; word &= word - 1) {
          (*numbers)[at++] = (*placing)[w * 64 + static_cast<size_t>(std::countr_zero(word))];
        }
      }
      return true;
    }
  }
  // Rank and place in the list in one key: sorting the keys keeps the places of equal ranks, so a
  // company listed twice keeps its places in list order. The ranks past those looked at above are
  // checked here.
  std::vector<uint64_t> keys(n);
  for (size_t i = 0; i < n; ++i) {
    const int32_t rank = ranks[i];
    if (rank < 0 || rank >= count) return false;
    keys[i] = static_cast<uint64_t>(rank) << 32 | i;
  }
  SortRankKeys(&keys, static_cast<int>(std::bit_width(static_cast<uint64_t>(count - 1))));
  auto listed = [&](size_t i) { return (*numbers)[static_cast<size_t>(keys[i] & 0xFFFFFFFFu)]; };
  for (size_t i = 1; i < n; ++i) {
    if (keys[i] >> 32 == keys[i - 1] >> 32 && listed(i) != listed(i - 1)) return false;
  }
  std::vector<int32_t> ordered(n);
  for (size_t i = 0; i < n; ++i) ordered[i] = listed(i);
  *numbers = std::move(ordered);
  return true;
}

bool brz9_temp_list::resorted(ExDataBlock* items, std::vector<int32_t>* numbers) {
  numbers->clear();
  if (items == nullptr || items->GetFixStep() != 4) return false;
  numbers->reserve(static_cast<size_t>(items->FixGetMaxUsedNum() + 1));
  const bool read = ForEachFixedPage(items, [numbers](const char* page, size_t count) {
    const size_t at = numbers->size();
    numbers->resize(at + count);
    int32_t* into = numbers->data() + at;
    for (size_t i = 0; i < count; ++i) into[i] = DecodeInt32(page + 4 * i);
  });
  if (!read) return false;
  if (order_by_table(numbers)) return true;
  char message[kOrderKindSize + sizeof kResortProblem];
  std::snprintf(message, sizeof message, kResortProblem, order_kind_);
  Brz_WriteToLogFile(message);
  if (site_ != nullptr && site_->module() != nullptr) site_->module()->add_error_message(2, message);
  return true;
}

bool brz9_temp_list::build_order(ExDataBlock* order, ExDataBlock* items) {
  std::vector<int32_t> numbers;
  if (order == nullptr || !resorted(items, &numbers) || order->Reset(5) != 0) return false;
  for (const int32_t number : numbers) {
    char* record = order->FixGetMem();
    if (record == nullptr) return false;
    record[0] = 0;
    EncodeInt32(record + 1, number);
  }
  return true;
}

int brz9_temp_list::write_order_block(ExDataBlock* items, uint32_t page_size, FileHandle file) {
  std::vector<int32_t> numbers;
  if (!resorted(items, &numbers)) return 0;
  FixedBlockWriter block(file, page_size, 5, numbers.size());
  for (size_t i = 0; i < numbers.size() && block.ok(); ++i) EncodeInt32(block.append() + 1, numbers[i]);
  return block.finish() ? 1 : 0;
}

int32_t brz9_temp_list::order_count() {
  if (order_block() != nullptr) return list_master_abs::order_count();
  return item_block() != nullptr ? item_block()->FixGetMaxUsedNum() : -1;
}

const void* brz9_temp_list::order_item(int32_t index, bool* mark) {
  if (mark != nullptr) *mark = false;
  if (order_block() != nullptr) {
    const char* record = order_block()->FixJumpTo(index);
    if (record == nullptr) return nullptr;
    if (mark != nullptr) *mark = record[0] != 0;
    return record + 1;
  }
  return item_block() != nullptr ? item_block()->FixJumpTo(index) : nullptr;
}

void brz9_temp_list::set_mark(int32_t index, bool mark) { list_master_abs::set_mark(index, mark ? 1 : 0); }

int32_t brz9_temp_list::next_marked(int32_t index) {
  int32_t found = -1;
  list_master_abs::next_marked(index, &found, nullptr);
  return found;
}

bool brz9_temp_list::make_writable() {
  if (item_block() != nullptr || list_file() != kNoFile) return true;
  return begin_new();
}

bool brz9_temp_list::add_number(int32_t number) {
  // A search appends every company it finds through here: the stored number, without an item.
  char* stored = make_writable() ? append_stored() : nullptr;
  if (stored == nullptr) return false;
  EncodeInt32(stored, number);
  return true;
}

bool brz9_temp_list::add_item(const void* record) {
  return record != nullptr && add_number(DecodeInt32(static_cast<const char*>(record)));
}

bool brz9_temp_list::add_numbers(const int32_t* numbers, size_t count) {
  if (count == 0) return true;
  if (!make_writable()) return false;
  while (count > 0) {
    const uint32_t wanted = count < UINT32_MAX ? static_cast<uint32_t>(count) : UINT32_MAX;
    uint32_t got = 0;
    char* run = append_stored_run(wanted, &got);
    if (run == nullptr) return false;
    for (uint32_t i = 0; i < got; ++i) EncodeInt32(run + 4 * static_cast<size_t>(i), numbers[i]);
    numbers += got;
    count -= got;
  }
  return true;
}

void brz9_temp_list::sort_items() { list_master_abs::sort_items(); }

void brz9_temp_list::merge_lists(brz_list_abs* first, brz_list_abs* second, int32_t operation) {
  auto* a = dynamic_cast<brz9_temp_list*>(first);
  auto* b = dynamic_cast<brz9_temp_list*>(second);
  if (a == nullptr || b == nullptr || a == this || b == this || !make_writable()) return;
  unilist_abs::merge_lists(this, a, b, operation);
}
