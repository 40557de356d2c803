// Tests of the linked list: iteration over empty nodes, the iterator snapshot, replacing the current
// item, clearing and taking over another list's nodes.
#include "html/list_abs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A list of strings that notes every freed item.
class NameList : public list_abs {
 public:
  explicit NameList(std::vector<std::string>* freed) : freed_(freed) {}
  ~NameList() override { clear(); }
  void free_item(void* item) override {
    auto* name = static_cast<std::string*>(item);
    freed_->push_back(*name);
    delete name;
  }
  void add(const char* name) { append(new std::string(name)); }
  std::vector<std::string> walk() {
    std::vector<std::string> names;
    for (void* item = first(); item != nullptr; item = next()) {
      names.push_back(*static_cast<std::string*>(item));
    }
    return names;
  }

 private:
  std::vector<std::string>* freed_;
};

using Names = std::vector<std::string>;

TEST(ListAbsTest, EmptyListHasNothingToIterateOrReplace) {
  Names freed;
  NameList list(&freed);
  EXPECT_EQ(list.first(), nullptr);
  EXPECT_EQ(list.next(), nullptr);
  EXPECT_FALSE(list.replace_current(nullptr));
}

TEST(ListAbsTest, ReplaceCurrentWithNullEmptiesTheNodeAndIterationSkipsIt) {
  Names freed;
  NameList list(&freed);
  list.add("a");
  list.add("b");
  list.add("c");
  ASSERT_NE(list.first(), nullptr);
  ASSERT_NE(list.next(), nullptr);  // "b" is current
  EXPECT_TRUE(list.replace_current(nullptr));
  EXPECT_EQ(freed, Names{"b"});
  EXPECT_EQ(list.walk(), (Names{"a", "c"}));

  // Replacing with an item frees the old one and puts the new one in the same place.
  list.first();
  EXPECT_TRUE(list.replace_current(new std::string("z")));
  EXPECT_EQ(freed, (Names{"b", "a"}));
  EXPECT_EQ(list.walk(), (Names{"z", "c"}));
}

TEST(ListAbsTest, ItemAppendedWhileOnTheLastNodeIsNotVisited) {
  Names freed;
  NameList list(&freed);
  list.add("a");
  list.add("b");
  Names seen;
  for (void* item = list.first(); item != nullptr; item = list.next()) {
    seen.push_back(*static_cast<std::string*>(item));
    if (seen.size() == 1) list.add("mid");   // appended while "a" is current: "b" is next, then "mid"
    if (*static_cast<std::string*>(item) == "mid") list.add("late");  // on the last node: not visited
  }
  EXPECT_EQ(seen, (Names{"a", "b", "mid"}));
  EXPECT_EQ(list.walk(), (Names{"a", "b", "mid", "late"}));
}

TEST(ListAbsTest, ClearFreesEveryItemAndTheListCanBeReused) {
  Names freed;
  {
    NameList list(&freed);
    list.add("a");
    list.add("b");
    list.add("c");
    list.clear();
    EXPECT_EQ(freed, (Names{"a", "b", "c"}));
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_FALSE(list.replace_current(nullptr));
    list.add("d");
    EXPECT_EQ(list.walk(), Names{"d"});
  }
  EXPECT_EQ(freed, (Names{"a", "b", "c", "d"}));  // the destructor clears
}

TEST(ListAbsTest, TakeOverFreesOwnItemsAndMovesTheOtherNodes) {
  Names freed;
  NameList list(&freed);
  NameList other(&freed);
  list.add("old");
  other.add("x");
  other.add("y");
  list.take_over(&other);
  EXPECT_EQ(freed, Names{"old"});
  EXPECT_EQ(list.walk(), (Names{"x", "y"}));
  EXPECT_EQ(other.first(), nullptr);
  list.add("z");  // the tail moved too
  EXPECT_EQ(list.walk(), (Names{"x", "y", "z"}));
}

}  // namespace
