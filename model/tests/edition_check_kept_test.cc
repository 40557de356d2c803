// The kept passes of the quick checks: the file read back only whole and under its own key, and
// the files a pass looked at told changed however they were changed.
#include "model/edition_check_kept.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/write_failures.h"

namespace {

namespace stdfs = std::filesystem;

// Tests the two halves of keeping passed checks: the keyed file that stores them, and the looks at
// edition files that tell whether a pass still stands. The storage tests write the passes of
// TwoParts, then damage the bytes, change the key or make the write fail. The last test works on a
// folder shared by the suite, prepared once because its files must lie untouched for a while. It
// alters those files for good, so a test added later cannot count on finding them settled.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the next line reads it.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The process id in both folder names keeps runs at the same time apart, and the test's name in
// folder_ does so for the tests within a run.
class EditionCheckKeptTest : public ::testing::Test {
 protected:
  // A folder of files left alone for longer than the two seconds a change takes to settle.
  static void SetUpTestSuite() {
    *settled_ = ::testing::TempDir() + "edition_check_kept_" + std::to_string(brz::CurrentProcessId());
    stdfs::remove_all(*settled_);
    stdfs::create_directories(*settled_);
    for (const char* name : {"map.bin", "cnt[0].bin", "kwd2.ln0", "kwd2.ln1", "geo.bin"}) {
      // The name at the end makes the contents differ from file to file.
      WriteBytes(*settled_ + "/" + name, std::string(64, 'a') + name);
    }
    // Slightly more than the two seconds needed, and spent once for the suite instead of in each
    // test.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  }
  static void TearDownTestSuite() { stdfs::remove_all(*settled_); }

  void SetUp() override {
    folder_ = ::testing::TempDir() + "edition_check_kept_" + std::to_string(brz::CurrentProcessId()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    stdfs::remove_all(folder_);
    stdfs::create_directories(folder_);
  }
  void TearDown() override { stdfs::remove_all(folder_); }

  static std::string Settled(const std::string& name) { return *settled_ + "/" + name; }

  // Passes of two parts: a present file and an absent one.
  static kept_edition_checks TwoParts() {
    kept_edition_checks checks;
    edition_file_look map{"map.bin", true, 2049, 77, 320000, 1700000000123456789, 1700000001987654321};
    edition_file_look order{"ord_def.bin", false};
    checks.parts[static_cast<int32_t>(edition_part::kMap)] = {map, order};
    // The negative last value checks that signs survive the writing and reading.
    edition_file_look kwd{"kwd2.ln0", true, 2049, 78, 10085694, 1700000000000000000, -5};
    checks.parts[static_cast<int32_t>(edition_part::kKwd2Link)] = {kwd};
    return checks;
  }

  // Being static, it can be used from the suite's set-up and from lambdas that capture nothing.
  static inline std::unique_ptr<std::string> settled_ = std::make_unique<std::string>();
  std::string folder_;
};

TEST_F(EditionCheckKeptTest, PassesAreReadBackOnlyWholeAndUnderTheirOwnKey) {
  const std::string path = kept_checks_file_path(folder_, "/db/e00000001");
  // The key itself contains a line break, so it has to come back intact across two lines.
  const std::string key = "2049:12:345:1700000000000000000\n/db/e00000001";
  ASSERT_TRUE(write_kept_checks_file(path, key, TwoParts()));
  kept_edition_checks read;
  ASSERT_TRUE(read_kept_checks_file(path, key, &read));
  EXPECT_EQ(read.parts, TwoParts().parts);

  const std::string whole = ReadBytes(path);
  const size_t body = whole.size() - 60;  // inside the body's lines
  std::string byte_changed = whole;
  // Picks a digit that surely differs from the present one and keeps the length, so the size of
  // the file cannot give the change away.
  byte_changed[body] = byte_changed[body] == '1' ? '2' : '1';
  std::string header_changed = whole;
  header_changed[3] = 'X';
  struct refused_case {
    const char* name;
    std::string bytes;
    std::string key;
  };
  // The first two cases leave the file whole and ask with a different key; the others keep the key
  // and spoil the bytes, from an empty file to one byte too many.
  const std::vector<refused_case> cases = {
      {"another key", whole, "2049:12:345:1700000000000000001\n/db/e00000001"},
      {"the key of another edition", whole, "2049:12:345:1700000000000000000\n/db/e00000002"},
      {"cut inside the first line", whole.substr(0, 10), key},
      {"cut inside the key", whole.substr(0, whole.find('/') + 3), key},
      {"cut inside the body", whole.substr(0, body), key},
      {"one byte short", whole.substr(0, whole.size() - 1), key},
      {"one byte more", whole + "\n", key},
      {"a byte of the body changed", byte_changed, key},
      {"another first line", header_changed, key},
      {"garbage", std::string(3000, '\x9c'), key},
      {"empty", "", key},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, c.bytes);
    // Starts filled, so that empty parts afterwards prove the reader cleared them on refusing.
    kept_edition_checks refused = TwoParts();
    EXPECT_FALSE(read_kept_checks_file(path, c.key, &refused));
    EXPECT_TRUE(refused.parts.empty());
  }
  // A refused file is replaced whole by the next write.
  ASSERT_TRUE(write_kept_checks_file(path, key, TwoParts()));
  // The same key and passes give the same bytes again.
  EXPECT_EQ(ReadBytes(path), whole);
}

// A full disc is the user's to know when his work is not saved; a pass not kept is no such work.
TEST_F(EditionCheckKeptTest, AWriteTheDiscRefusesLeavesTheOldFileAndIsNotNotedAsTheUsers) {
  const std::string path = kept_checks_file_path(folder_, "/db/e1");
  ASSERT_TRUE(write_kept_checks_file(path, "k", TwoParts()));
  const std::string old = ReadBytes(path);
  // Stands in for the system's write and fails as on a full disc, with errno set and -1 returned.
  // The table of calls is shared by the whole process.
  brz::fs::Calls().write = [](int, const void*, size_t) -> int64_t {
    errno = ENOSPC;
    return -1;
  };
  kept_edition_checks more = TwoParts();
  // A third part makes the new contents differ from the old; otherwise an overwritten file would
  // look the same as one left alone.
  more.parts[static_cast<int32_t>(edition_part::kGeography)] = {{"geo.bin", false}};
  EXPECT_FALSE(write_kept_checks_file(path, "k", more));
  // Put back before the file is read again. The check above is an EXPECT, so this line is reached
  // even when it fails.
  brz::fs::Calls() = brz::fs::RealCalls();
  EXPECT_FALSE(brz::fs::WriteFailurePending());
  EXPECT_EQ(ReadBytes(path), old);
}

TEST_F(EditionCheckKeptTest, AnEditionFolderHasOneFileAndFewNamesServeAllOfThem) {
  EXPECT_EQ(kept_checks_file_path(folder_, "/db/e1"), kept_checks_file_path(folder_, "/db/e1"));
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) {
    const std::string path = kept_checks_file_path(folder_, "/db/e" + std::to_string(i));
    EXPECT_EQ(stdfs::path(path).parent_path().string(), folder_);
    if (std::find(names.begin(), names.end(), path) == names.end()) names.push_back(path);
  }
  // With 200 folders and at most 16 names, several editions share a file, so it is the key inside
  // that tells whose passes it holds.
  EXPECT_LE(names.size(), 16u);
}

// Each way of changing a file a pass looked at is told; the looks of settled files are settled,
// those of a file just written are not.
TEST_F(EditionCheckKeptTest, AFileChangedAfterItWasLookedAtIsTold) {
  const auto look = [](const std::string& name) { return look_at_edition_file(*settled_, name); };
  // The order matters: the cases below choose their file by its place here, from 0 for map.bin to
  // 5 for ord_def.bin, which does not exist yet.
  std::vector<edition_file_look> looks = {look("map.bin"), look("cnt[0].bin"), look("kwd2.ln0"),
                                          look("kwd2.ln1"), look("geo.bin"), look("ord_def.bin")};
  ASSERT_TRUE(looks[0].present);
  EXPECT_FALSE(looks[5].present);
  EXPECT_TRUE(edition_files_as_looked(*settled_, looks));
  // The absent file is among these looks and does not make them unsettled.
  EXPECT_TRUE(edition_looks_settled(looks));

  struct change_case {
    const char* name;
    size_t look;  // the look it makes false
    void (*change)(const std::string& path);
  };
  const std::vector<change_case> cases = {
      {"written in place at the same size, its modification time set back", 0,
       [](const std::string& path) {
         const auto before = stdfs::last_write_time(path);
         std::string bytes = ReadBytes(path);
         bytes[10] = 'z';
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
         file.close();
         // With size and modification time as before, a look has to rest on more than these two to
         // tell the change.
         stdfs::last_write_time(path, before);
       }},
      {"replaced by a copy of the same bytes and time", 1,
       [](const std::string& path) {
         stdfs::copy_file(path, path + ".new");
         // The copy matches in bytes, size and time, yet it is another file under the old name.
         stdfs::last_write_time(path + ".new", stdfs::last_write_time(path));
         stdfs::rename(path + ".new", path);
       }},
      {"cut", 2, [](const std::string& path) { stdfs::resize_file(path, 7); }},
      {"removed", 3, [](const std::string& path) { stdfs::remove(path); }},
      {"its mode changed", 4, [](const std::string& path) {
         stdfs::permissions(path, stdfs::perms::owner_read, stdfs::perm_options::replace);
       }},
      {"an absent file made", 5, [](const std::string& path) { WriteBytes(path, "ranks"); }},
  };
  for (const change_case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(Settled(looks[c.look].name));
    // Each case spoils a file of its own and passes that look alone, so earlier changes cannot
    // account for the result.
    EXPECT_FALSE(edition_files_as_looked(*settled_, {looks[c.look]}));
    const edition_file_look now = look(looks[c.look].name);
    // A removed file has no fresh look to judge. The others were changed a moment ago and must
    // count as unsettled, even where the modification time was set back.
    if (now.present) {
      EXPECT_FALSE(edition_looks_settled({now}));
    }
  }
}

}  // namespace
