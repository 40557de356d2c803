// The demonstration database of the list tests: built once for the test program with the
// system's builder, and a database context over a copy of it (the current edition set and its
// brz9.bin read), so that each test may add files to its own edition.
#ifndef BRZ_USERS_TESTS_DEMO_EDITION_FIXTURE_H_
#define BRZ_USERS_TESTS_DEMO_EDITION_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/editions.h"
#include "model/demo_edition_builder.h"
#include "model/zeq_database.h"
#include "platform/process.h"
#include "storage/ex_db_set.h"
#include "storage/fa_priv_ini_file.h"
#include "users/tests/fake_users_module.h"

namespace users_test {

// Companies of the demonstration edition of these tests.
inline constexpr int64_t kDemoCompanies = 40;

// The built database folder, made on first use and removed at the end of the program; "" when
// it could not be built (the reason in *error).
inline const std::string& DemoDatabase(std::string* error) {
  struct built {
    std::string folder;
    std::string error;
    built() {
      const char* root = std::getenv("BRZ_SOURCE_DIR");
      if (root == nullptr) {
        error = "BRZ_SOURCE_DIR is not set";
        return;
      }
      folder = ::testing::TempDir() + "users_demo_" + std::to_string(brz::CurrentProcessId());
      std::filesystem::remove_all(folder);
      demo_edition_options options;
      options.sources = std::string(root) + "/demo";
      options.database = folder;
      options.companies = kDemoCompanies;
      demo_edition_summary summary;
      if (!build_demo_edition(options, &summary, &error)) folder.clear();
    }
    ~built() {
      if (!folder.empty()) std::filesystem::remove_all(folder);
    }
  };
  static built database;
  *error = database.error;
  return database.folder;
}

// A database context over a copy of the demonstration database in the folder.
class DemoContext {
 public:
  explicit DemoContext(const std::string& folder) : folder_(folder + "/demo_db"), pool_(folder.c_str()) {
    std::string error;
    const std::string& built = DemoDatabase(&error);
    if (built.empty()) {
      ADD_FAILURE() << "the demonstration database was not built: " << error;
      return;
    }
    std::filesystem::copy(built, folder_, std::filesystem::copy_options::recursive);
    WriteFile(folder + "/demo_db.ini", "[DB]\nfolder=" + folder_ + "\n");
    EXPECT_EQ(setup_.Load((folder + "/demo_db.ini").c_str()), 1);
    database_ = std::make_unique<zeq_database>(nullptr, &pool_, &setup_, 18, "DB");
    database_->get_editions()->set_current_folder(kDemoEditionFolder, nullptr);
    EXPECT_TRUE(database_->open_info(nullptr, database_->get_editions()->cur_edition_folder()));
  }
  zeq_database* database() { return database_.get(); }
  std::string edition() const { return folder_ + "/" + kDemoEditionFolder; }

 private:
  std::string folder_;
  ExDBSet pool_;
  fa_PrivIniFile setup_;
  std::unique_ptr<zeq_database> database_;
};

}  // namespace users_test

#endif  // BRZ_USERS_TESTS_DEMO_EDITION_FIXTURE_H_
