// Tests of the word-index writer: the bytes of the three sets, their order, joined link flags.
#include "model/kwd_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/process.h"
#include "storage/coding.h"

namespace {

// Feeds five occurrences of three words in two documents through write_kwd_index, then reads the
// idx, lnk and rlv files back as raw bytes. An idx item names a word and its range of lnk items,
// an lnk item joins a word's occurrences in one document, and an rlv item keeps a single
// occurrence. The checks find fields by item size times index plus a field offset, so they depend
// on the sort order of each set.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

kwd_index_word Word(int32_t document, const char* word, int32_t class_bit, int32_t position) {
  kwd_index_word w;
  w.document = document;
  w.language = 2;
  w.word = word;
  w.class_bit = class_bit;
  w.position = position;
  return w;
}

TEST(KwdIndexTest, SetsHoldTheirRecordsInOrder) {
  // The process ID keeps test processes running at once out of each other's folder; remove_all
  // clears what an earlier process with the same ID may have left.
  const std::string folder = ::testing::TempDir() + "kwd_index_" + std::to_string(brz::CurrentProcessId());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::string error;
  ASSERT_TRUE(write_kwd_index(folder, "ix",
                              {Word(4, "pipes", 0, 1), Word(1, "steel", 0, 0), Word(4, "steel", 2, 0),
                               Word(4, "steel", 0, 3), Word(1, std::string(60, 'x').c_str(), 0, 1)},
                              &error))
      << error;
  const std::string idx = Bytes(folder + "/ix_idx.bin");
  const std::string lnk = Bytes(folder + "/ix_lnk.bin");
  const std::string rlv = Bytes(folder + "/ix_rlv.bin");
  ASSERT_EQ(idx.size(), 3u * kKwdIdxItemSize);  // pipes, steel, xxx...
  ASSERT_EQ(lnk.size(), 4u * kKwdLnkItemSize);  // pipes:4, steel:1, steel:4, xxx:1
  // Nothing is joined here: the two occurrences of "steel" in document 4 share one lnk item but
  // keep an rlv item each.
  ASSERT_EQ(rlv.size(), 5u * kKwdRlvItemSize);
  EXPECT_EQ(std::string(idx.data() + kKwdIdxItemSize + kKwdIdxKeywordAt), "steel");
  // First and last are inclusive indexes into lnk. "pipes" takes item 0, so the two documents of
  // "steel" are items 1 and 2.
  EXPECT_EQ(DecodeInt32(idx.data() + kKwdIdxItemSize + kKwdIdxFirstAt), 1);
  EXPECT_EQ(DecodeInt32(idx.data() + kKwdIdxItemSize + kKwdIdxLastAt), 2);
  // The word of 60 letters is cut to 47, and a NUL must follow them, since the string is built
  // from a bare pointer.
  EXPECT_EQ(std::string(idx.data() + 2 * kKwdIdxItemSize + kKwdIdxKeywordAt), std::string(47, 'x'));
  // The flags of document 4's "steel" are joined: bits 0 and 2.
  EXPECT_EQ(DecodeInt32(lnk.data() + 2 * kKwdLnkItemSize), 5);
  EXPECT_EQ(DecodeInt32(lnk.data() + 2 * kKwdLnkItemSize + 4), 4);
  // Positions by document, then word, then position.
  EXPECT_EQ(DecodeInt32(rlv.data() + kKwdRlvDocumentAt), 1);
  // Document 1 fills items 0 and 1 with "steel" and the long word, so document 4 starts at item 2
  // with "pipes"; its "steel" at positions 0 and 3 gives items 3 and 4.
  EXPECT_EQ(DecodeInt32(rlv.data() + 2 * kKwdRlvItemSize + kKwdRlvDocumentAt), 4);
  EXPECT_EQ(std::string(rlv.data() + 2 * kKwdRlvItemSize + kKwdRlvWordAt), "pipes");
  EXPECT_EQ(DecodeInt32(rlv.data() + 4 * kKwdRlvItemSize + kKwdRlvPositionAt), 3);
  EXPECT_EQ(static_cast<uint8_t>(rlv[kKwdRlvLanguageAt]), 2);
  std::filesystem::remove_all(folder);
}

}  // namespace
