// Tests of the site's editions: the description of an edition from its "cur_edt.inf" and
// "brz9.bin", and the database list of the address box.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/brz_abs2.h"
#include "engine/database_info.h"
#include "engine/tests/site_fixtures.h"

namespace {

using module_test::WriteFile;
using site_test::SiteTest;
using Entries = std::vector<std::pair<std::string, std::string>>;

class AddressBoxTest : public SiteTest {
 protected:
  // An edition with a description record of the name, number and code.
  void Edition(const std::string& folder, const char* name, int32_t number, const char* code) {
    // Also writes the register file, so the edition counts as usable.
    MakeEdition(folder);
    database_info_fields fields;
    StrCheckCopy(fields.name, name, sizeof fields.name);
    fields.number = number;
    StrCheckCopy(fields.code, code, sizeof fields.code);
    uint8_t record[kDatabaseInfoSize];
    EncodeDatabaseInfo(fields, record);
    // The record is passed with its length, because a string built from the pointer alone would
    // end at the first zero byte.
    WriteFile(root_ + "/db/" + folder + "/brz9.bin",
              std::string(reinterpret_cast<char*>(record), sizeof record) + std::string(784, '\0'));
  }
  Entries List() {
    Entries entries;
    char address[kDatabaseAddressSize];
    char caption[kDatabaseCaptionSize];
    // Both calls fill the same two buffers, so each pair is copied into the list before the next
    // call overwrites it.
    for (bool more = site_->first_database(address, caption); more;
         more = site_->next_database(address, caption)) {
      entries.emplace_back(address, caption);
    }
    return entries;
  }
};

TEST_F(AddressBoxTest, TheUsableEditionsAreOfferedInNameOrder) {
  // The second edition is made first, so the expected order can't come from the order of creation.
  // The third has no register file and must be left out.
  Edition("e00000002", "Second", 2, "_ZQ02");
  Edition("e00000001", "First", 1, "ZQ01");
  MakeEdition("e00000003", false);
  EXPECT_EQ(List(), (Entries{{"disk:e00000001", "First - local disk"},
                             {"disk:e00000002", "Second - local disk"}}));
}

TEST_F(AddressBoxTest, OnLineWorkPutsTheOnLineDatabaseFirst) {
  Edition("e00000001", "First", 1, "ZQ01");
  site_->set_online(true);
  // On-line addresses are built from the edition's code and local ones from its folder name, so
  // one edition appears twice, with all on-line entries ahead of the local ones.
  EXPECT_EQ(List(), (Entries{{"inet:ZEQI", "ZEQ Register on-line - Online"},
                             {"inet:ZQ01", "First - Online"},
                             {"disk:e00000001", "First - local disk"}}));
  EXPECT_TRUE(BuiltInTextFits(kOnlineNameRussian));
}

TEST_F(AddressBoxTest, AnEditionDescriptionComesFromItsInfoFileAndItsRecord) {
  Edition("e00000004", "Record name", 4, "_ABCDE");
  WriteFile(root_ + "/db/e00000004/cur_edt.inf",
            "[ON]\r\nstart_date=01.02.2024\r\n[NAMES]\r\nru=Russian title\r\nen=English title\r\n");
  brz9_database_info info;
  ASSERT_TRUE(site_->read_edition_info((root_ + "/db").c_str(), "e00000004", &info));
  EXPECT_STREQ(info.start_date, "01.02.2024");
  // From "_ABCDE" the leading underscore is dropped and four characters are kept.
  EXPECT_STREQ(info.code, "ABCD");
  EXPECT_EQ(info.number, 4);
  EXPECT_STREQ(info.folder, "e00000004");
  EXPECT_EQ(info.on_line, 0);
  EXPECT_EQ(info.on_disk, 1);
  EXPECT_EQ(info.edition_flag, 1);
  char name[128];
  // Language 18 yields the "ru" title, while the address box below shows the "en" one.
  uint8_t language = 18;
  info.get_name(&language, name, sizeof name);
  EXPECT_STREQ(name, "Russian title");
  EXPECT_EQ(List(), (Entries{{"disk:e00000004", "English title - local disk"}}));

  // Without names the record's name stands in English; without a record the entry stays.
  Edition("e00000005", "Record name", 5, "ZQ05");
  // This edition has neither an info file nor a record, so its caption falls back to "en".
  MakeEdition("e00000006");
  EXPECT_EQ(List(), (Entries{{"disk:e00000004", "English title - local disk"},
                             {"disk:e00000005", "Record name - local disk"},
                             {"disk:e00000006", "en - local disk"}}));
  // A folder name that climbs out of the database folder is refused.
  EXPECT_FALSE(site_->read_edition_info((root_ + "/db").c_str(), "../e00000004", &info));
}

TEST_F(AddressBoxTest, AnAddressThatDoesNotFitIsLeftOut) {
  const std::string long_name(27, 'e');  // "disk:" and 27 characters need 33 bytes
  MakeEdition(long_name);
  // With 26 characters the address needs 5 + 26 + 1 = 32 bytes and just fits. It sorts after the
  // long name, so it also shows that an entry left out doesn't end the walk.
  MakeEdition(std::string(26, 'f'));
  EXPECT_EQ(List(), (Entries{{"disk:" + std::string(26, 'f'), "en - local disk"}}));
}

}  // namespace
