// Tests of zeq_company_marks: whether a search stays in the small table or moves into the whole
// array part way, it reads and walks what a plain array of every company would hold, and each
// search after a clear sees nothing the one before it wrote.
#include "pages/zeq_company_marks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

namespace {

struct Written {
  uint8_t mark = 0;
  uint32_t mask = 0;
};

// The companies the marks walk, with what each holds.
std::vector<std::pair<int32_t, Written>> walk(zeq_company_marks* marks) {
  std::vector<std::pair<int32_t, Written>> met;
  marks->each([&](int32_t company, const zeq_company_marks::work& work) {
    met.push_back({company, Written{work.mark, work.mask()}});
    return true;
  });
  return met;
}

void expect_holds(zeq_company_marks* marks, const std::map<int32_t, Written>& model, std::mt19937* random) {
  const auto met = walk(marks);
  ASSERT_EQ(met.size(), model.size());
  auto expected = model.begin();
  for (const auto& [company, written] : met) {
    EXPECT_EQ(company, expected->first);
    EXPECT_EQ(written.mark, expected->second.mark) << company;
    EXPECT_EQ(written.mask, expected->second.mask) << company;
    ++expected;
  }
  // Companies never written, and written ones, read as the model says.
  std::uniform_int_distribution<int32_t> any(0, static_cast<int32_t>(marks->size()) - 1);
  for (int k = 0; k < 200; ++k) {
    const int32_t company = any(*random);
    const auto at = model.find(company);
    EXPECT_EQ(marks->mark(company), at != model.end() ? at->second.mark : 0) << company;
    EXPECT_EQ(marks->mask(company), at != model.end() ? at->second.mask : 0u) << company;
  }
  for (const auto& [company, written] : model) {
    EXPECT_EQ(marks->mark(company), written.mark) << company;
    EXPECT_EQ(marks->mask(company), written.mask) << company;
  }
}

// Searches of many sizes in turn on one object, below, at and past the point where the companies
// move into the whole array, with repeated companies, some writing masks and some not, some
// writing a word of companies at once.
TEST(ZeqCompanyMarksTest, EverySearchReadsAndWalksAsAWholeArrayWould) {
  for (const size_t size : {size_t{40}, size_t{1000}, size_t{200000}}) {
    SCOPED_TRACE(size);
    zeq_company_marks marks;
    marks.reset(size);
    const size_t limit = marks.sparse_limit();
    std::mt19937 random(static_cast<uint32_t>(size));
    std::uniform_int_distribution<int32_t> any(0, static_cast<int32_t>(size) - 1);
    const size_t writes[] = {0, 1, 7, limit - 1, limit, limit + 1, 3 * limit, 5, size * 2, 0, 2};
    for (size_t round = 0; round < std::size(writes); ++round) {
      SCOPED_TRACE(round);
      const bool masks = round % 2 == 0;
      std::map<int32_t, Written> model;
      // Every third search writes whole 64-company words, as the product links' pass does.
      const bool by_words = round % 3 == 1;
      for (size_t k = 0; k < writes[round]; ++k) {
        const int32_t company = any(random);
        const auto bit = static_cast<uint8_t>(1u << (k % 8));
        if (by_words) {
          const size_t at = static_cast<size_t>(company) / 64;
          uint64_t bits = (uint64_t{random()} << 32 | random()) & (uint64_t{random()} << 32 | random());
          if (size - at * 64 < 64) bits &= (uint64_t{1} << (size - at * 64)) - 1;
          marks.write_word(at, bits, [bit](zeq_company_marks::work& work) { work.mark |= bit; });
          for (uint64_t left = bits; left != 0; left &= left - 1) {
            model[static_cast<int32_t>(at * 64 + static_cast<size_t>(std::countr_zero(left)))].mark |= bit;
          }
          continue;
        }
        zeq_company_marks::work& work = marks.at(company);
        work.mark |= bit;
        model[company].mark |= bit;
        if (masks) {
          const uint32_t mask = work.mask() ^ static_cast<uint32_t>(random());
          work.set_mask(mask);
          model[company].mask = mask;
        }
      }
      expect_holds(&marks, model, &random);
      marks.clear(masks);
      expect_holds(&marks, {}, &random);
    }
  }
}

// The companies at both ends of the edition, and a walk that stops, in the small table and in the
// whole array.
TEST(ZeqCompanyMarksTest, EndsOfTheEditionAndAStoppedWalk) {
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole);
    zeq_company_marks marks;
    marks.reset(100000);
    const auto last = static_cast<int32_t>(marks.size() - 1);
    marks.at(last).mark = 3;
    marks.at(0).set_mask(0xffffffffu);
    if (whole) {
      for (int32_t company = 1; company <= static_cast<int32_t>(marks.sparse_limit()) + 1; ++company)
        marks.at(company * 7).mark = 1;
    }
    EXPECT_EQ(marks.mark(last), 3);
    EXPECT_EQ(marks.mark(0), 0);
    EXPECT_EQ(marks.mask(0), 0xffffffffu);
    const auto met = walk(&marks);
    ASSERT_GE(met.size(), 2u);
    EXPECT_EQ(met.front().first, 0);
    EXPECT_EQ(met.back().first, last);
    std::vector<int32_t> seen;
    EXPECT_FALSE(marks.each([&](int32_t company, const zeq_company_marks::work&) {
      seen.push_back(company);
      return seen.size() < 2;
    }));
    EXPECT_EQ(seen.size(), 2u);
    marks.clear(true);
    EXPECT_EQ(marks.mark(last), 0);
    EXPECT_EQ(marks.mask(0), 0u);
    EXPECT_TRUE(walk(&marks).empty());
  }
}

}  // namespace
