// Fixtures of the guide tests: a guide of the tests' own over a tree held in memory (a path key of
// 16-bit sibling numbers, every line with a check box), the scheme test's module, user and site
// around it, and readers of the long-list file it writes.
#ifndef BRZ_PAGES_TESTS_GUIDE_FIXTURES_H_
#define BRZ_PAGES_TESTS_GUIDE_FIXTURES_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lexicon/keyword_user.h"
#include "pages/guide_row.h"
#include "pages/htm_list_item.h"
#include "pages/tests/scheme_fixtures.h"
#include "pages/uni_guide.h"
#include "platform/clock.h"
#include "storage/coding.h"

namespace pages_test {

// One node of the tests' tree.
struct TreeNode {
  int32_t parent = -1;
  std::string name;
  std::vector<int32_t> children;
  int32_t kind = -1;  // the row kind its content gets
};

// A tree of nodes 0..n-1; tops are the nodes without a parent, in the order they were added.
class TestTree {
 public:
  int32_t add(const std::string& name, int32_t parent = -1) {
    const int32_t id = static_cast<int32_t>(nodes.size());
    nodes.push_back(TreeNode{parent, name, {}});
    if (parent >= 0) {
      nodes[static_cast<size_t>(parent)].children.push_back(id);
    } else {
      tops.push_back(id);
    }
    return id;
  }
  bool has(int32_t node) const { return node >= 0 && node < static_cast<int32_t>(nodes.size()); }
  const TreeNode& at(int32_t node) const { return nodes[static_cast<size_t>(node)]; }
  // The 1-based sibling numbers from the top down to the node.
  std::vector<uint16_t> path(int32_t node) const {
    std::vector<uint16_t> out;
    for (int32_t n = node; n >= 0; n = at(n).parent) {
      const std::vector<int32_t>& siblings = at(n).parent >= 0 ? at(at(n).parent).children : tops;
      for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i] == n) out.insert(out.begin(), static_cast<uint16_t>(i + 1));
      }
    }
    return out;
  }

  std::vector<TreeNode> nodes;
  std::vector<int32_t> tops;
};

// Key: 24 big-endian 16-bit sibling numbers (tree order), then the node id.
inline constexpr int32_t kTreeKeySize = 2 * kGuideMaxLevels + 4;

class TreeItem : public htm_list_USER_item_abs {
 public:
  explicit TreeItem(const TestTree* tree) : tree_(tree) {}
  void set_node(int32_t node) {
    std::memset(key_, 0, sizeof key_);
    const std::vector<uint16_t> path = tree_->path(node);
    for (size_t i = 0; i < path.size() && i < static_cast<size_t>(kGuideMaxLevels); ++i) {
      key_[2 * i] = static_cast<uint8_t>(path[i] >> 8);
      key_[2 * i + 1] = static_cast<uint8_t>(path[i] & 0xFF);
    }
    EncodeInt32(key_ + 2 * kGuideMaxLevels, node);
  }
  const uint8_t* key() override { return key_; }
  int32_t key_size() override { return kTreeKeySize; }
  int key_compare(const uint8_t* stored) override {
    const int c = std::memcmp(stored, key_, kTreeKeySize);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  int32_t node_of(const void* record) override {
    return DecodeInt32(static_cast<const uint8_t*>(record) + 2 * kGuideMaxLevels);
  }
  int32_t level(const void* record) override {
    const uint8_t* key = static_cast<const uint8_t*>(record);
    int32_t level = 0;
    while (level < kGuideMaxLevels && (key[2 * level] != 0 || key[2 * level + 1] != 0)) ++level;
    return level > 0 ? level : -1;
  }

 private:
  const TestTree* tree_;
  uint8_t key_[kTreeKeySize] = {};
};

// The guide of the tests over a tree.
class TestGuide : public UNI_GUIDE_abs {
 public:
  TestGuide(XModule_abs* module, brz_site_user_abs* user, page_site_abs* site, const TestTree* tree)
      : UNI_GUIDE_abs(module, user, site), tree_(tree) {}

  htm_list_USER_item_abs* new_item() override { return new TreeItem(tree_); }
  bool read_node(htm_list_USER_item_abs* item, int32_t node) override {
    if (!tree_->has(node)) return false;
    static_cast<TreeItem*>(item)->set_node(node);
    item->can_open = tree_->at(node).children.empty() ? 0 : 1;
    item->has_checkbox = 1;
    return true;
  }
  bool is_below(int32_t node, int32_t ancestor) override {
    if (!tree_->has(node)) return false;
    for (int32_t n = tree_->at(node).parent; n >= 0; n = tree_->at(n).parent) {
      if (n == ancestor) return true;
    }
    return false;
  }
  bool up_node(int32_t* node) override {
    if (!tree_->has(*node) || tree_->at(*node).parent < 0) return false;
    *node = tree_->at(*node).parent;
    return true;
  }
  bool can_open(int32_t node) override { return tree_->has(node) && !tree_->at(node).children.empty(); }
  bool first_child_node(int32_t* node) override {
    if (!tree_->has(*node) || tree_->at(*node).children.empty()) return false;
    *node = tree_->at(*node).children.front();
    return true;
  }
  bool next_child_node(int32_t* node) override {
    if (!tree_->has(*node) || tree_->at(*node).parent < 0) return false;
    const std::vector<int32_t>& siblings = tree_->at(tree_->at(*node).parent).children;
    for (size_t i = 0; i + 1 < siblings.size(); ++i) {
      if (siblings[i] == *node) {
        *node = siblings[i + 1];
        return true;
      }
    }
    return false;
  }
  bool fill_content(list_item_content* content) override {
    const int32_t node = content->line.node;
    if (!tree_->has(node) || refused == node) return false;
    StrCheckCopy(content->text, tree_->at(node).name.c_str(), sizeof content->text);
    content->text_language = 18;
    content->level = static_cast<int16_t>(tree_->path(node).size());
    content->line.kind = tree_->at(node).kind;
    if (linked) command_script(content->link_script, sizeof content->link_script, "VIEW_ITEM", false, false);
    return true;
  }
  KeyWord_user* keyword_user(uint8_t language) override { return language == 18 ? keywords : nullptr; }
  bool start() override { return build(tree_->tops); }

  // Builds a list of the nodes (each with the given flags) in one go.
  bool build(const std::vector<int32_t>& nodes, uint8_t open = 0) {
    if (!begin_build()) return false;
    for (int32_t node : nodes) {
      auto item = std::unique_ptr<htm_list_USER_item_abs>(new_item());
      if (!read_node(item.get(), node)) continue;
      item->open = open;
      add_line(item.get());
    }
    return finish_build();
  }

  int32_t refused = -1;
  bool linked = false;
  KeyWord_user* keywords = nullptr;

 private:
  const TestTree* tree_;
};

// The guide tests: the scheme test's module (pictures at "brz://local/pic/"), user and site.
class GuideTest : public SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    uint32_t tick = 0x10000;
    SetFixedTickCount(&tick);
  }
  void TearDown() override {
    SetFixedTickCount(nullptr);
    SchemeTest::TearDown();
  }

  std::unique_ptr<TestGuide> NewGuide(const TestTree* tree) {
    return std::make_unique<TestGuide>(module_.get(), user_.get(), scheme_site_.get(), tree);
  }
  // The user's session folder, where the lists live.
  std::string Session() const { return root_ + "/user"; }
  std::string ListPath(uint32_t id) const {
    char name[32];
    std::snprintf(name, sizeof name, "/%.8x.L$$", static_cast<unsigned>(id));
    return Session() + name;
  }
  std::string Hex(uint32_t value) const {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
  }
  // The request of the guide's shown page plus the extra fields.
  void Request(const TestGuide& guide, const std::string& extra) {
    const long_list_header& h = guide.header();
    request_ = "LSID=" + Hex(guide.list_id()) + "&FITM=" + Hex(static_cast<uint32_t>(h.first)) +
               "&ITMOP=" + Hex(static_cast<uint32_t>(h.count)) + (extra.empty() ? "" : "&" + extra);
    user_->set_request(request_.c_str());
  }
  // The page of a guide as text.
  std::string Page(TestGuide* guide) {
    RecordingSink out;
    guide->write_page(nullptr, &out);
    return out.text();
  }
  // The node ids of a written page's check boxes, in order.
  static std::vector<int32_t> PageNodes(const std::string& page) {
    std::vector<int32_t> nodes;
    for (size_t at = page.find("BRZCHC"); at != std::string::npos; at = page.find("BRZCHC", at + 1)) {
      nodes.push_back(std::atoi(page.substr(at + 6, 8).c_str()));
    }
    return nodes;
  }

  std::string request_;
};

}  // namespace pages_test

#endif  // BRZ_PAGES_TESTS_GUIDE_FIXTURES_H_
