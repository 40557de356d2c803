// Tests of the SZDD expander against files packed by Debian's mscompress.
#include "online/lz_expand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/tests/test_peers.h"
#include "platform/file_system.h"

namespace {

using online_test::ReadFile;
using online_test::TestFolder;
using online_test::WriteFile;
namespace stdfs = std::filesystem;

// Packs the file with mscompress: gives the packed file's path ("<path>_").
std::string Pack(const std::string& path) {
  // Runs the external packer, which writes its result beside the source. Its error output goes to
  // a file so that the failure message can quote it. The checks do not stop the test, so the path
  // is returned even when packing failed.
  brz::SpawnRequest request;
  request.argv = {"mscompress", path};
  request.error_file = path + ".err";
  // Not a success code, so a program that did not run cannot pass for one that returned 0.
  int32_t code = -1;
  EXPECT_TRUE(brz_test::RunProgram(request, 60000, &code));
  EXPECT_EQ(code, 0) << "mscompress failed (is the mscompress package installed?): " << ReadFile(path + ".err");
  return path + "_";
}

// Makes the same bytes for the same size and seed on each run, so a failure can be repeated.
// Repeated words give the packer matches to shorten, and the single bytes between them give it
// literals.
std::string Contents(size_t size, unsigned seed) {
  std::string s;
  const std::string words[] = {"Brazenhall ", "directory ", "company ", "\0\x01\xFF", "          ", "Ltd. "};
  while (s.size() < size) {
    // Unsigned arithmetic wraps on overflow by definition, so the sequence is well defined.
    seed = seed * 1103515245 + 12345;
    if (seed % 5 == 0) s.push_back(static_cast<char>(seed >> 16));
    else s += words[(seed >> 8) % 6];
  }
  s.resize(size);
  return s;
}

std::vector<std::string> g_boxes;
int RecordBox(WindowHandle, const char* text, const char* caption, unsigned) {
  // Caption and text go into one entry, such as "Error:There is insufficient space for the output
  // file.", so one comparison covers both.
  g_boxes.push_back(std::string(caption) + ":" + text);
  return IDOK;
}

TEST(LzExpandTest, PackedFilesExpandToTheOriginals) {
  TestFolder dir("lz");
  // (mscompress itself packs some files of a few bytes wrongly, so they are not among the sizes.)
  for (size_t size : {size_t{0}, size_t{17}, size_t{4096}, size_t{300000}}) {
    const std::string original = dir / ("f" + std::to_string(size) + ".dat");
    WriteFile(original, Contents(size, static_cast<unsigned>(size)));
    const std::string packed = Pack(original);
    // Starts at a value that no file size has, so the check below also proves that the call set
    // it.
    int64_t expected = -1;
    ASSERT_TRUE(lz_expanded_size(packed.c_str(), &expected));
    EXPECT_EQ(expected, static_cast<int64_t>(size));
    const std::string copy = original + ".out";
    ASSERT_TRUE(lz_copy_file(nullptr, copy.c_str(), packed.c_str())) << size;
    EXPECT_TRUE(ReadFile(copy) == ReadFile(original)) << size;
    // A file that is not packed is copied unchanged.
    ASSERT_TRUE(lz_copy_file(nullptr, (copy + "2").c_str(), original.c_str()));
    EXPECT_TRUE(ReadFile(copy + "2") == ReadFile(original));
  }
}

TEST(LzExpandTest, FilesThatAreNotPackedAreCopiedUnchangedWhateverTheirSize) {
  TestFolder dir("lz-plain");
  // Shorter than a packed file's header, and across the copy's blocks of 1 MB.
  for (size_t size : {size_t{5}, size_t{14}, size_t{1024 * 1024}, size_t{2621441}}) {
    // The largest size is two blocks of 1 MB and 524289 bytes more, so the copy ends on a partly
    // filled block; the one before it ends exactly on a block's edge.
    const std::string original = dir / ("f" + std::to_string(size) + ".dat");
    WriteFile(original, Contents(size, static_cast<unsigned>(size)));
    int64_t expected = -1;
    ASSERT_TRUE(lz_expanded_size(original.c_str(), &expected));
    // For a file that is not packed, the expanded size is simply its own size.
    EXPECT_EQ(expected, static_cast<int64_t>(size));
    const std::string copy = dir / ("c" + std::to_string(size) + ".dat");
    ASSERT_TRUE(lz_copy_file(nullptr, copy.c_str(), original.c_str())) << size;
    EXPECT_TRUE(ReadFile(copy) == ReadFile(original)) << size;
  }
}

TEST(LzExpandTest, BrokenPackedFilesFailWithTheirTextsAndLeaveNoTarget) {
  TestFolder dir("lz-broken");
  WriteFile(dir / "a.dat", Contents(50000, 7));
  const std::string packed = ReadFile(Pack(dir / "a.dat"));
  struct Case {
    std::string bytes;
    std::string text;
  };
  std::string other_mode = packed;
  // In the SZDD format the mode byte follows the signature of 8 bytes and is 'A' in the files
  // known to expand.
  other_mode[8] = 'B';
  // Half of the file has a whole header and too little data. Twelve bytes hold the signature but
  // break off inside the size field of the 14-byte header, so the file counts as a broken packed
  // one, not as a short plain one to be copied.
  const std::vector<Case> cases = {
      {packed.substr(0, packed.size() / 2), "Error:The source file format was not valid."},
      {packed.substr(0, 12), "Error:The source file format was not valid."},
      {other_mode, "Error:The source file was compressed with an unrecognized compression algorithm."},
  };
  MessageBoxHook old = SetMessageBoxHook(RecordBox);
  for (const Case& c : cases) {
    g_boxes.clear();
    WriteFile(dir / "bad._", c.bytes);
    EXPECT_FALSE(lz_copy_file(nullptr, (dir / "out.dat").c_str(), (dir / "bad._").c_str()));
    // Stops here unless there is exactly one box, since the next line reads the first entry.
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], c.text);
    EXPECT_FALSE(stdfs::exists(dir / "out.dat"));
  }
  g_boxes.clear();
  EXPECT_FALSE(lz_copy_file(nullptr, (dir / "out.dat").c_str(), (dir / "missing._").c_str()));
  // Here the source exists and the target's folder does not. The two calls share one list, so the
  // order of the two texts below is the order of the calls.
  EXPECT_FALSE(lz_copy_file(nullptr, (dir / "no/such/out.dat").c_str(), (dir / "a.dat").c_str()));
  EXPECT_EQ(g_boxes, (std::vector<std::string>{"err. x87:File not faund!", "err. x44:File not faund!"}));
  SetMessageBoxHook(old);
  size_t left = 0;
  // Counts names that begin with "out", so a partly written file under a longer name made from the
  // target's would be found too.
  for (const auto& e : stdfs::directory_iterator(dir.path())) left += e.path().filename().string().rfind("out", 0) == 0;
  EXPECT_EQ(left, 0u);
  // Each code from -8 to -1 has a text, and 0, no error, has an empty one.
  for (int code = -8; code <= -1; ++code) EXPECT_STRNE(lz_error_text(code), "");
  EXPECT_STREQ(lz_error_text(0), "");
}

int64_t FullDiscWrite(int, const void*, size_t) { return -1; }

TEST(LzExpandTest, AFullDiscGivesInsufficientSpace) {
  TestFolder dir("lz-full");
  WriteFile(dir / "a.dat", Contents(100000, 3));
  // Packed while writes still work; from the replacement below on, each write through the table
  // fails.
  const std::string packed = Pack(dir / "a.dat");
  MessageBoxHook old = SetMessageBoxHook(RecordBox);
  g_boxes.clear();
  const brz::fs::SysCalls saved = brz::fs::Calls();
  brz::fs::Calls().write = FullDiscWrite;
  // A packed file and a plain one.
  for (const std::string& source : {packed, dir / "a.dat"}) {
    // Cleared for each source, so that the whole-list comparison shows one box for each failed
    // copy.
    g_boxes.clear();
    EXPECT_FALSE(lz_copy_file(nullptr, (dir / "out.dat").c_str(), source.c_str())) << source;
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"Error:There is insufficient space for the output file."})) << source;
    EXPECT_FALSE(stdfs::exists(dir / "out.dat")) << source;
  }
  // Put back before the test ends, because the table is shared by the whole process.
  brz::fs::Calls() = saved;
  SetMessageBoxHook(old);
}

}  // namespace
