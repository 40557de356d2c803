// The address box's model: refilling keeps typed addresses after the databases, selecting finds
// databases only.
#include "shell/address_list.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// An in-memory list of databases stands in for real ones, so the address list can be refilled
// without any database on disk. A refill walks the fake through first_database and next_database,
// which share one position. What it built is read back as captions through items() or as an index
// through selected(). Typed addresses are added between refills to see what survives them.
class fixed_databases : public database_list_abs {
 public:
  explicit fixed_databases(std::vector<std::pair<std::string, std::string>> entries) : entries_(std::move(entries)) {}
  // Going back to position 0 lets one fake serve several refills; without it the second refill
  // from the same object would find nothing.
  bool first_database(std::string* address, std::string* caption) override {
    at_ = 0;
    return next_database(address, caption);
  }
  bool next_database(std::string* address, std::string* caption) override {
    // At the end the two strings stay untouched, so a caller must look at the result first.
    if (at_ >= entries_.size()) return false;
    *address = entries_[at_].first;
    *caption = entries_[at_].second;
    ++at_;
    return true;
  }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
  size_t at_ = 0;
};

std::vector<std::string> Captions(const address_list& list) {
  std::vector<std::string> out;
  for (const address_item& item : list.items()) out.push_back(item.caption);
  return out;
}

TEST(AddressList, RefillKeepsTypedAddressesWholeAfterTheDatabasesInTheirOrder) {
  fixed_databases two({{"disk:e00000001", "Demo - local disk"}, {"inet:ZEQI", "ZEQ Register on-line"}});
  address_list list;
  list.refill(&two);
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"Demo - local disk", "ZEQ Register on-line"}));
  list.add_typed("http://www.example.invalid/a?b=c&d=e");
  list.add_typed("www.other.invalid");
  // The result is the item's index: databases at 0 and 1, typed addresses at 2 and 3.
  EXPECT_EQ(list.add_typed("www.other.invalid"), 3) << "a typed address already there is not added again";
  fixed_databases one({std::make_pair(std::string("disk:e00000002"), std::string("Second - local disk"))});
  list.refill(&one);
  // The repeated refill shows that typed addresses do not double.
  list.refill(&one);
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"Second - local disk", "http://www.example.invalid/a?b=c&d=e",
                                                      "www.other.invalid"}));
  EXPECT_TRUE(list.items()[0].label.has_value());
  EXPECT_FALSE(list.items()[1].label.has_value());
}

TEST(AddressList, SelectFindsTheFirstDatabaseWhoseAddressHoldsTheText) {
  fixed_databases databases({{"disk:e00000001", "One"}, {"disk:e00000002", "Two"}});
  address_list list;
  list.refill(&databases);
  // This typed address holds e00000002 too, yet the first match expected is the database at index
  // 1.
  list.add_typed("www.e00000002.invalid");
  const struct {
    const char* text;
    int selected;
  } kCases[] = {
      {"e00000002", 1}, {"e0000000", 0}, {"nowhere", -1}, {"www.", -1}, {nullptr, -1},
      {"e00000001-and-a-text-longer-than-the-sixty-three-bytes-of-the-search-label-xxxxxxxxxxxx", -1},
  };
  for (const auto& c : kCases) {
    // Starting from 0 means that a -1 must come from this search.
    list.set_selected(0);
    list.select_address(c.text);
    EXPECT_EQ(list.selected(), c.selected) << (c.text != nullptr ? c.text : "(null)");
  }
}

TEST(AddressList, LabelsCutAddressesToTheirBuffer) {
  const std::string longer(100, 'a');
  // One byte of the buffer is kept for the terminating zero.
  EXPECT_EQ(TBrzAddressLabel(longer.c_str()).address().size(), TBrzAddressLabel::kAddressSize - 1);
  EXPECT_EQ(TBrzAddressLabel(nullptr).address(), "");
}

}  // namespace
