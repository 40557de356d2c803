// Tests of the folder of unsent mail: a message kept whole with its envelope lines, and keeping
// killed at any write point or failing there (full disc, I/O error) leaves no half message.
#include "online/unsent_mail.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/tests/crash_points.h"

namespace {

namespace stdfs = std::filesystem;

// Checks the keeping of unsent mail by the files it leaves on disc, in a root folder that carries
// the process id and is emptied before each test. Keep() stores one fixed message of some 50,000
// bytes, and Kept() reads back the files ending in .eml. The second test first stops the keeping
// at each write point, then makes each point fail in turn, and compares what is left with an
// undisturbed copy.
class UnsentMailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ::testing::TempDir() + "unsent_mail_" + std::to_string(brz::CurrentProcessId());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_);
  }
  void TearDown() override { stdfs::remove_all(root_); }
  std::string Folder() const { return root_ + "/" + kUnsentMailFolder; }
  // The kept messages (files ending ".eml") and their bytes.
  std::vector<std::string> Kept() const {
    std::vector<std::string> kept;
    // A keep stopped early may not have made the folder, and the iterator would throw on a missing
    // one.
    if (!stdfs::exists(Folder())) return kept;
    for (const auto& entry : stdfs::directory_iterator(Folder())) {
      if (entry.path().extension() != ".eml") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      kept.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return kept;
  }
  std::string Keep() { return keep_unsent_mail(root_.c_str(), "a@example.org", "b@example.org", "550 refused", message_); }

  std::string root_;
  std::string message_ = "Subject: Hello\r\n\r\n" + std::string(50000, 'm') + "\r\n";
};

TEST_F(UnsentMailTest, AMessageIsKeptWholeWithItsEnvelope) {
  const std::string path = Keep();
  ASSERT_FALSE(path.empty());
  const std::vector<std::string> kept = Kept();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0], "X-Unsent-From: a@example.org\r\nX-Unsent-To: b@example.org\r\nX-Unsent-Error: 550 refused\r\n" +
                         message_);
  EXPECT_EQ(stdfs::status(Folder()).permissions() & stdfs::perms::all, stdfs::perms::owner_all);
  // Even within the same second the second file gets a name of its own, as its number goes up.
  EXPECT_NE(Keep(), path);
  EXPECT_EQ(Kept().size(), 2u);
}

TEST_F(UnsentMailTest, KilledOrFailingKeepsLeaveNoHalfMessage) {
  ASSERT_FALSE(Keep().empty());
  // The kept text holds no time or process id, so every later keep must give these same bytes.
  const std::string whole = Kept()[0];
  stdfs::remove_all(Folder());
  auto keep = [&] { return !Keep().empty(); };
  auto check = [&](int64_t n) {
    bool ok = true;
    // An empty folder passes too: the message may be absent, but not cut short.
    for (const std::string& kept : Kept()) ok = ok && kept == whole;
    EXPECT_TRUE(ok) << "point " << n;
    return ok;
  };
  const int64_t points = crash_points::ObserveEachPoint(keep, check);
  EXPECT_GT(points, 0);
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n = 0; n < points; ++n) {
      // Emptied each time, so that the count below speaks of this run alone.
      stdfs::remove_all(Folder());
      const crash_points::FailRun run = crash_points::FailingAtPoint(n, error, keep);
      EXPECT_TRUE(run.reached);
      // Success must be reported exactly when the one file is there.
      EXPECT_EQ(run.result, Kept().size() == 1) << "point " << n;
      EXPECT_TRUE(check(n));
    }
  }
}

}  // namespace
