// Shared pieces of the search tests: a company list that keeps the appended numbers, a fake of
// zeq_database_Ex's site operations (keyword sets per language over the edition's dictionaries,
// the result receiver, the day-log events and queued messages recorded), and a demonstration
// database built once per test program in a folder carrying the process id.
#ifndef BRZ_PAGES_TESTS_SEARCH_TEST_SUPPORT_H_
#define BRZ_PAGES_TESTS_SEARCH_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/editions.h"
#include "engine/site_lists.h"
#include "lexicon/keyword_user.h"
#include "model/demo_edition_builder.h"
#include "model/search_receiver.h"
#include "model/zeq_database_ex.h"
#include "platform/process.h"
#include "storage/coding.h"
#include "storage/ex_db_set.h"
#include "storage/fa_priv_ini_file.h"
#include "text/log_file.h"

namespace search_test {

// Keeps the company numbers appended to it.
class NumberList : public brz_list_abs {
 public:
  int32_t order_count() override { return static_cast<int32_t>(numbers.size()) - 1; }
  const void* order_item(int32_t, bool* mark) override {
    if (mark != nullptr) *mark = false;
    return nullptr;
  }
  void set_mark(int32_t, bool) override {}
  int32_t next_marked(int32_t) override { return -1; }
  bool add_item(const void* record) override {
    numbers.push_back(DecodeInt32(static_cast<const char*>(record)));
    return true;
  }
  void sort_items() override {}
  void merge_lists(brz_list_abs*, brz_list_abs*, int32_t) override {}
  const char* list_name(uint8_t*) const override { return "UNNAMED"; }
  const char* list_note(uint8_t*) const override { return nullptr; }
  bool add_title(uint8_t, const char*) override { return true; }
  bool add_note(uint8_t, const char*) override { return true; }

  std::vector<int32_t> numbers;
};

// Records what the searches hand over.
class Receiver : public Search_res_receiver_abs {
 public:
  void begin_products(bool, bool) override { calls += "P("; }
  void add_product(int32_t item, int32_t order) override { products.push_back({item, order}); }
  void end_products() override { calls += ")"; }
  void begin_regions(bool, bool) override { calls += "R("; }
  void add_region(int32_t item, int32_t) override { regions.push_back(item); }
  void end_regions() override { calls += ")"; }
  brz_list_abs* result_list() override { return &list; }
  void spare8() override { calls += "8"; }

  void clear() {
    calls.clear();
    products.clear();
    regions.clear();
    list.numbers.clear();
  }
  std::string calls;
  std::vector<std::pair<int32_t, int32_t>> products;
  std::vector<int32_t> regions;
  NumberList list;
};

// The site operations of the database, faked.
class FakeDatabase : public zeq_database_Ex {
 public:
  FakeDatabase(ExDBSet* pool, PrivIniFile_abs* setup) : zeq_database_Ex(nullptr, pool, setup, 18, "DB") {}

  brz_list_abs* new_temp_list() override { return nullptr; }
  void delete_temp_list(brz_list_abs*) override {}
  KeyWord_user* keyword_user_for(uint8_t language) override {
    std::unique_ptr<KeyWord_user>& user = users_[language];
    if (user == nullptr) user = std::make_unique<KeyWord_user>(language, dictionaries.c_str());
    return user.get();
  }
  Search_res_receiver_abs* search_receiver() override { return &receiver; }
  void set_infobox_words(KeyWord_user* words, int32_t number) override {
    infobox_words = words;
    infobox_number = number;
  }
  void log_search_event(const char* type, const char* subtype, uint8_t language, const char* phrase,
                        bool found) override {
    events.push_back(std::string(type) + "/" + (subtype != nullptr ? subtype : "") + "/" +
                     std::to_string(language) + "/" + phrase + "/" + (found ? "ok" : "err"));
  }
  void queue_search_message(uint8_t language, const char* text) override {
    messages.push_back(std::to_string(language) + ":" + text);
  }

  std::string dictionaries;
  Receiver receiver;
  KeyWord_user* infobox_words = nullptr;
  int32_t infobox_number = -1;
  std::vector<std::string> events;
  std::vector<std::string> messages;

 private:
  std::map<uint8_t, std::unique_ptr<KeyWord_user>> users_;
};

// A folder of its own for the test program, the demonstration database of `companies` built in
// it once (empty with the error when it cannot be built).
class DemoDatabase {
 public:
  static DemoDatabase& get(int64_t companies) {
    static std::map<int64_t, std::unique_ptr<DemoDatabase>> built;
    std::unique_ptr<DemoDatabase>& one = built[companies];
    if (one == nullptr) one.reset(new DemoDatabase(companies));
    return *one;
  }
  ~DemoDatabase() {
    if (!root.empty()) std::filesystem::remove_all(root);
  }
  std::string root;      // the folder of the test program
  std::string database;  // the database folder; empty when not built
  std::string error;
  std::string edition() const { return database + "/" + kDemoEditionFolder; }

 private:
  explicit DemoDatabase(int64_t companies) {
    root = ::testing::TempDir() + "search_demo_" + std::to_string(brz::CurrentProcessId()) + "_" +
           std::to_string(companies);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    const char* source = std::getenv("BRZ_SOURCE_DIR");
    demo_edition_options options;
    options.sources = std::string(source != nullptr ? source : "") + "/demo";
    options.database = root + "/db";
    options.companies = companies;
    demo_edition_summary summary;
    if (source == nullptr) error = "BRZ_SOURCE_DIR is not set";
    else if (build_demo_edition(options, &summary, &error)) database = options.database;
  }
};

// The database context over a built demonstration database: the setup file, the storage set and
// the fake, with the edition current and "brz9.bin" open.
class OpenDatabase {
 public:
  explicit OpenDatabase(const DemoDatabase& demo) : OpenDatabase(demo.database, demo.root + "/work") {}
  // Over a database folder, the work files in the work folder.
  OpenDatabase(const std::string& database, const std::string& work) {
    folder_ = work;
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ + "/setup.ini") << "[DB]\nfolder=" << database << "\n";
    setup_.Load((folder_ + "/setup.ini").c_str());
    pool_ = std::make_unique<ExDBSet>(folder_.c_str());
    db = std::make_unique<FakeDatabase>(pool_.get(), &setup_);
    db->dictionaries = database + "/" + kDemoEditionFolder;
    db->get_editions()->set_current_folder(kDemoEditionFolder, nullptr);
    opened = db->open_info(nullptr, db->get_editions()->cur_edition_folder());
  }
  ~OpenDatabase() { db.reset(); }

  std::unique_ptr<FakeDatabase> db;
  bool opened = false;

 private:
  std::string folder_;
  fa_PrivIniFile setup_;
  std::unique_ptr<ExDBSet> pool_;
};

}  // namespace search_test

#endif  // BRZ_PAGES_TESTS_SEARCH_TEST_SUPPORT_H_
