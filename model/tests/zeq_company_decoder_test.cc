// Tests of the one-pass decoder of company trees: every company of a built demonstration edition
// decodes to the record the tree reader makes of it (through the decoder itself, the container
// file and the company cache), and trees of unusual shapes either decode the same or are left to
// the tree reader, which then reads them as it always did, in whatever runs the bytes come.
#include "model/zeq_company_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/atom_environment.h"
#include "model/company_cache.h"
#include "model/company_container.h"
#include "model/company_map.h"
#include "model/demo_edition_builder.h"
#include "model/tests/atom_test_env.h"
#include "model/tests/company_test_support.h"
#include "model/zeq_company.h"
#include "platform/file_system.h"
#include "storage/ex_data_block.h"

namespace {

using company_test::RecordText;

// ---- every company of a demonstration edition

class DecoderEditionTest : public company_test::FolderTest {
 protected:
  static constexpr int64_t kCompanies = 300;

  static void SetUpTestSuite() {
    demo_edition_options options;
    options.companies = kCompanies;
    options.container_bytes = 150000;  // several containers of more than one cache page
    demo_edition_summary summary;
    *built_ = company_test::BuildSuiteDemo("company_decoder", options, &summary, error_.get());
  }
  static void TearDownTestSuite() {
    if (!built_->empty()) std::filesystem::remove_all(*built_);
  }
  void SetUp() override {
    FolderTest::SetUp();
    ASSERT_FALSE(built_->empty()) << *error_;
    edition_ = *built_ + "/" + kDemoEditionFolder;
    ASSERT_TRUE(map_.open(edition_.c_str()));
  }

  static inline std::unique_ptr<std::string> built_ = std::make_unique<std::string>();
  static inline std::unique_ptr<std::string> error_ = std::make_unique<std::string>();
  std::string edition_;
  zeq_map map_;
};

TEST_F(DecoderEditionTest, EveryCompanyDecodesAsTheTreeReaderReadsIt) {
  zeq_memory_atoms_environment reader_store(32768), decoder_store(32768), file_store(32768),
      cache_store(32768);
  zeq_company by_reader(&reader_store), by_decoder(&decoder_store), by_file(&file_store),
      by_cache(&cache_store);
  zeq_container plain;  // not a run stream: the reader takes it byte by byte
  zeq_container files;
  ASSERT_TRUE(plain.set_folder(edition_.c_str()));
  ASSERT_TRUE(files.set_folder(edition_.c_str()));
  zeq_company_cache cache(edition_.c_str(), &map_);
  std::vector<std::string> containers;
  int64_t across_pages = 0;
  for (int64_t n = 0; n < kCompanies; ++n) {
    const zeq_map_record m = zeq_map_record::decode(map_.record_at(n));
    while (static_cast<int32_t>(containers.size()) <= m.container) {
      char path[kContainerPathSize];
      ASSERT_TRUE(container_file_name(path, edition_.c_str(), static_cast<int32_t>(containers.size())));
      containers.push_back(company_test::FileBytes(path));
    }
    by_reader.reset();
    plain.set_position({m.container, m.offset});
    ASSERT_TRUE(by_reader.parse(&plain)) << n;
    const std::string expected = RecordText(&by_reader);
    ASSERT_EQ(by_reader.Sign->ID, n + 1);

    // The decoder itself takes every stored company, and exactly its tree.
    const std::string& bytes = containers[static_cast<size_t>(m.container)];
    by_decoder.reset();
    size_t used = 0;
    ASSERT_EQ(by_decoder.decoder()->decode(bytes.data() + m.offset, bytes.data() + bytes.size(), &used),
              company_decode_result::decoded)
        << n;
    const size_t next = n + 1 < kCompanies ? zeq_map_record::decode(map_.record_at(n + 1)).offset : 0;
    if (next > static_cast<size_t>(m.offset)) {
      EXPECT_EQ(used, next - m.offset) << n;
    }
    EXPECT_EQ(RecordText(&by_decoder), expected) << n;
    EXPECT_EQ(by_decoder.byte_count(), by_reader.byte_count()) << n;
    EXPECT_EQ(by_decoder.line_count(), by_reader.line_count()) << n;

    ASSERT_TRUE(read_company_at(&by_file, &files, &map_, n)) << n;
    EXPECT_EQ(RecordText(&by_file), expected) << n;
    ASSERT_TRUE(read_company_cached(&by_cache, &cache, n)) << n;
    EXPECT_EQ(RecordText(&by_cache), expected) << n;
    const int64_t last = m.offset + static_cast<int64_t>(used) - 1;
    if (m.offset / kCompanyCachePageBytes != last / kCompanyCachePageBytes) ++across_pages;
  }
  EXPECT_GT(across_pages, 0) << "no company crossed a cache page: the joining of runs went untested";
}

// Every atom of the record in tree order: its name, whether it is set, every value it answers
// (with its language) and its children; the lists with their items.
void AtomStates(bbe_atom_abs* atom, std::string* out) {
  *out += atom->atom_name();
  *out += atom->is_set() ? "+" : "-";
  uint8_t language = 0;
  for (const char* v = atom->first_value(&language); v != nullptr; v = atom->next_value(&language)) {
    *out += "[" + std::to_string(language) + "]" + v;
  }
  *out += "{";
  for (bbe_atom_abs* child = atom->first_atom(); child != nullptr; child = atom->next_atom())
    AtomStates(child, out);
  *out += "}";
}

std::string RecordState(zeq_company* record) {
  std::string out = RecordText(record);
  AtomStates(record->parts(), &out);
  return out;
}

// The parts of a record as a set divides them: the states of the parts in the set, in the record's
// order, and the names of the other parts that hold anything.
struct DividedParts {
  std::string wanted;
  std::string others;
};
DividedParts Divide(zeq_company* record, const company_parts& wanted) {
  DividedParts divided;
  atoms_array* parts = record->parts();
  for (int32_t n = 0; n <= parts->last_index(); ++n) {
    bbe_atom_abs* part = parts->item(n);
    if (part->tag_index() >= 0 && wanted.test(static_cast<size_t>(part->tag_index()))) {
      AtomStates(part, &divided.wanted);
    } else if (part->is_set()) {
      divided.others += std::string(part->atom_name()) + " ";
    }
  }
  return divided;
}
std::string WantedStates(zeq_company* record, const company_parts& wanted) { return Divide(record, wanted).wanted; }
std::string OthersSet(zeq_company* record, const company_parts& wanted) { return Divide(record, wanted).others; }

company_parts PartsOf(std::initializer_list<bbe_atom_abs*> atoms) {
  company_parts parts;
  for (bbe_atom_abs* atom : atoms) parts.set(static_cast<size_t>(atom->tag_index()));
  return parts;
}

TEST_F(DecoderEditionTest, EveryCompanyReadForSomePartsHoldsThemAsReadWhole) {
  zeq_memory_atoms_environment whole_store(32768), part_store(32768), cache_store(32768);
  zeq_company whole(&whole_store), part(&part_store), by_cache(&cache_store);
  // A card's parts: the sign, a text, a composite and a list of contacts; the products, the money
  // composites and the other texts are passed over.
  const company_parts wanted = PartsOf({part.Sign, part.Name, part.Place, part.Contacts, part.Email});
  zeq_container files;
  ASSERT_TRUE(files.set_folder(edition_.c_str()));
  zeq_company_cache cache(edition_.c_str(), &map_);
  std::vector<std::string> containers;
  int64_t passed = 0;
  for (int64_t n = 0; n < kCompanies; ++n) {
    SCOPED_TRACE(n);
    const zeq_map_record m = zeq_map_record::decode(map_.record_at(n));
    while (static_cast<int32_t>(containers.size()) <= m.container) {
      char path[kContainerPathSize];
      ASSERT_TRUE(container_file_name(path, edition_.c_str(), static_cast<int32_t>(containers.size())));
      containers.push_back(company_test::FileBytes(path));
    }
    ASSERT_TRUE(read_company_at(&whole, &files, &map_, n));
    const std::string others = OthersSet(&whole, wanted);

    const std::string& bytes = containers[static_cast<size_t>(m.container)];
    part.reset();
    const int32_t bytes_before = part.byte_count();
    const int32_t lines_before = part.line_count();
    size_t used = 0, whole_used = 0;
    ASSERT_EQ(part.decoder()->decode(bytes.data() + m.offset, bytes.data() + bytes.size(), &used, &wanted),
              company_decode_result::decoded);
    EXPECT_EQ(part.decoder()->passed_over(), !others.empty());
    EXPECT_EQ(WantedStates(&part, wanted), WantedStates(&whole, wanted));
    EXPECT_EQ(OthersSet(&part, wanted), "");
    // The same bytes taken, the same lines counted.
    zeq_memory_atoms_environment count_store(32768);
    zeq_company counted(&count_store);
    counted.reset();
    ASSERT_EQ(counted.decoder()->decode(bytes.data() + m.offset, bytes.data() + bytes.size(), &whole_used),
              company_decode_result::decoded);
    EXPECT_FALSE(counted.decoder()->passed_over());
    EXPECT_EQ(used, whole_used);
    EXPECT_EQ(part.byte_count() - bytes_before, counted.byte_count());
    EXPECT_EQ(part.line_count() - lines_before, counted.line_count() - 1);
    if (!others.empty()) ++passed;

    // Through the cache (runs joined across its pages), after a company read whole.
    bool partial = false;
    ASSERT_TRUE(read_company_cached(&by_cache, &cache, (n + 1) % kCompanies));
    ASSERT_TRUE(read_company_cached(&by_cache, &cache, n, &wanted, &partial));
    EXPECT_EQ(partial, !others.empty());
    EXPECT_EQ(WantedStates(&by_cache, wanted), WantedStates(&whole, wanted));
    EXPECT_EQ(OthersSet(&by_cache, wanted), "");
  }
  EXPECT_GT(passed, 0) << "no company had a part to pass over";
}

TEST_F(DecoderEditionTest, ALoadKeepsNothingOfTheRecordLoadedBefore) {
  // Each company as a record that never held another gives it.
  std::vector<std::string> expected;
  std::vector<size_t> written;  // the length of the record written back
  std::vector<int64_t> by_size;
  {
    zeq_container files;
    ASSERT_TRUE(files.set_folder(edition_.c_str()));
    for (int64_t n = 0; n < kCompanies; ++n) {
      zeq_memory_atoms_environment store(32768);
      zeq_company fresh(&store);
      ASSERT_TRUE(read_company_at(&fresh, &files, &map_, n)) << n;
      expected.push_back(RecordState(&fresh));
      written.push_back(RecordText(&fresh).size());
      by_size.push_back(n);
    }
  }
  std::stable_sort(by_size.begin(), by_size.end(), [&](int64_t a, int64_t b) {
    return written[static_cast<size_t>(a)] > written[static_cast<size_t>(b)];
  });
  ASSERT_GT(written[static_cast<size_t>(by_size.front())], written[static_cast<size_t>(by_size.back())] * 3 / 2);
  // The richest, the sparsest, the next richest, the next sparsest, ...; then the same companies
  // again in the other direction, so that every company follows both a richer and a sparser one.
  std::vector<int64_t> order;
  for (size_t i = 0; i < (by_size.size() + 1) / 2; ++i) {
    const size_t j = by_size.size() - 1 - i;
    order.push_back(by_size[i]);
    if (j != i) order.push_back(by_size[j]);
  }
  const std::vector<int64_t> forth = order;
  order.insert(order.end(), forth.rbegin(), forth.rend());
  // Over the block store the benchmarks and the database use, and over memory pages.
  ExDataBlock block;
  block.Create(nullptr, 32768, Path("store.$$$").c_str());
  zeq_atoms_environment block_store(&block, true);
  zeq_memory_atoms_environment memory_store(32768);
  for (atoms_environment_abs* store : {static_cast<atoms_environment_abs*>(&block_store),
                                       static_cast<atoms_environment_abs*>(&memory_store)}) {
    zeq_company record(store);
    zeq_container files;
    ASSERT_TRUE(files.set_folder(edition_.c_str()));
    for (int64_t n : order) {
      ASSERT_TRUE(read_company_at(&record, &files, &map_, n)) << n;
      ASSERT_EQ(RecordState(&record), expected[static_cast<size_t>(n)]) << n;
    }
  }
}

// Counts the file system calls that read, seek, ask a file's size or open one, while installed.
class FileCalls {
 public:
  FileCalls() {
    saved_ = brz::fs::Calls();
    count_ = 0;
    brz::fs::Calls().read = [](int fd, void* b, size_t n) { return ++count_, saved_.read(fd, b, n); };
    brz::fs::Calls().seek = [](int fd, int64_t o, int f) { return ++count_, saved_.seek(fd, o, f); };
    brz::fs::Calls().fstat = [](int fd, brz::fs::FileStat* out) { return ++count_, saved_.fstat(fd, out); };
    brz::fs::Calls().open = [](const char* path, int how) { return ++count_, saved_.open(path, how); };
  }
  ~FileCalls() { brz::fs::Calls() = saved_; }
  int64_t count() const { return count_; }

 private:
  static inline brz::fs::SysCalls saved_;
  static inline int64_t count_ = 0;
};

TEST_F(DecoderEditionTest, LoadsOfOpenContainersMakeNoFileCalls) {
  zeq_memory_atoms_environment store(32768);
  zeq_company record(&store);
  zeq_container containers;
  ASSERT_TRUE(containers.set_folder(edition_.c_str()));
  // The first company of each container opens it; every load after that reads in place.
  std::vector<bool> opened;
  for (int64_t n = 0; n < kCompanies; ++n) {
    const int32_t c = zeq_map_record::decode(map_.record_at(n)).container;
    if (c >= static_cast<int32_t>(opened.size())) opened.resize(static_cast<size_t>(c) + 1, false);
    if (opened[static_cast<size_t>(c)]) continue;
    ASSERT_TRUE(read_company_at(&record, &containers, &map_, n)) << n;
    opened[static_cast<size_t>(c)] = true;
  }
  ASSERT_GT(opened.size(), 1u);
  FileCalls calls;
  for (int64_t n = kCompanies - 1; n >= 0; n -= 7) {
    ASSERT_TRUE(read_company_at(&record, &containers, &map_, n)) << n;
    EXPECT_EQ(record.Sign->ID, n + 1);
  }
  EXPECT_EQ(calls.count(), 0);
}

// ---- trees of unusual shapes

// The pieces of a binary tree: a coded tag, a text element and an element with nested ones.
std::string Tag(int index) { return "\x03" + std::to_string(index); }
std::string Text(int tag, const std::string& value) { return "\x01" + Tag(tag) + ":" + value + "\x02"; }
std::string Node(int tag, const std::string& children) { return "\x01" + Tag(tag) + ":" + children + "\x02"; }

constexpr int kCmp = 11, kSign = 106, kCountry = 15, kSrcBase = 107, kId = 42, kName = 70,
              kEmail = 29, kWww = 137, kPlace = 83, kLocal = 66, kBanks = 6, kProd = 88,
              kContacts = 14, kCallsRow = 9, kTitul = 120, kType = 126, kDescr = 23,
              kStatus = 111;

std::string Company(const std::string& rest) {
  return Node(kCmp, Node(kSign, Text(kCountry, "RU") + Text(kSrcBase, "DEMO") + Text(kId, "7")) + rest);
}

// A company whose texts take more than 1 MB.
std::string Long() {
  std::string texts;
  for (int i = 0; i < 40; ++i) texts += Text(kDescr, std::string(30000, static_cast<char>('a' + i % 26)));
  return Company(texts);
}

std::string Banks(int count) {
  std::string items;
  for (int i = 0; i < count; ++i) items += "\x01next:" + Text(kName, "Bank " + std::to_string(i)) + "\x02";
  return Node(kBanks, items);
}

// A text whose blanks, escapes and bytes next to them ('!', ';', '=', 0x7F, 0x80, 0xFF) fall at
// every place of a run of plain bytes, short and long.
std::string EveryPlace() {
  const std::string stops[] = {" ", "\t", "  ", "<60>", "\r\n", "<0>"};
  const std::string plain = "!;=\x7F\x80\xFFzA";
  std::string text;
  for (int length = 0; length <= 19; ++length) {
    for (const std::string& stop : stops) {
      for (int i = 0; i < length; ++i) text += plain[static_cast<size_t>(i + length) % plain.size()];
      text += stop;
    }
  }
  return text;
}

struct Shape {
  const char* what;
  std::string bytes;
  company_decode_result decoder;
};

class DecoderShapeTest : public company_test::FolderTest {
 protected:
  void SetUp() override {
    company_test::FolderTest::SetUp();
    Brz_WriteToLogFile("shapes");  // the log file exists: its header is no line of a read
  }
  // The log lines written while f runs, without their time stamps.
  template <typename F>
  std::string Logged(F f) {
    return company_test::LogLinesWhile(Path("run.log"), f);
  }
  // The bytes decoded into the record, reset first (with the set of parts, when given).
  static company_decode_result DecodeInto(zeq_company* record, const std::string& bytes, size_t* used,
                                          const company_parts* wanted) {
    record->reset();
    return record->decoder()->decode(bytes.data(), bytes.data() + bytes.size(), used, wanted);
  }
  // A read in runs: whether it read a tree, whether it passed any part over (with a set of parts),
  // where it stopped and what it logged.
  struct RunsRead {
    bool got = false;
    bool partial = false;
    size_t at = 0;
    std::string log;
  };
  // The bytes read in runs of `run` bytes into the record, reset first (with the set, when given).
  RunsRead ReadInRuns(zeq_company* record, const std::string& bytes, size_t run, const company_parts* wanted) {
    record->reset();
    RunsIn in(bytes, run);
    RunsRead read;
    read.partial = wanted != nullptr;
    read.log = Logged([&] {
      read.got = read_company_runs(record, &in, {0, 0}, wanted, wanted != nullptr ? &read.partial : nullptr);
    });
    read.at = in.at();
    return read;
  }
  // The bytes read by the tree reader into the record, reset first; what the reader logged.
  std::string ReadByTheTreeReader(zeq_company* record, const std::string& bytes, bool* read) {
    record->reset();
    return Logged([&] {
      StringIn in(bytes);
      *read = record->parse(&in);
    });
  }
};

TEST_F(DecoderShapeTest, EveryShapeReadsAsTheTreeReaderReadsIt) {
  using R = company_decode_result;
  const std::string contact = "\x01next:" + Text(kName, "Ivanov") +
                              Node(kTitul, Text(kName, "Director") + Text(kType, "ContPerson")) +
                              Text(kCallsRow, "t <40>495<41> 111-22-33, 444-55-66; Em a@b.ru") + "\x02";
  const std::vector<Shape> shapes = {
      {"escapes of the writer", Company(Text(kName, "A <40>B<41> <60>C<62>")), R::decoded},
      {"an escape of no digits ends the text", Company(Text(kName, "AB<>CD")), R::decoded},
      {"an escape of four digits is cut to a byte", Company(Text(kName, "A<1065>B")), R::decoded},
      {"an escape of a NUL ends the text there",
       Company(Text(kEmail, "ab<0>cd") + Text(kName, "x<256>y") + Text(kStatus, "<0>")), R::decoded},
      {"a text longer than its atom's own buffer", Company(Text(kStatus, "123456789")), R::decoded},
      {"five digits are no escape", Company(Text(kName, "A<12345>B")), R::not_handled},
      {"a letter is no escape", Company(Text(kName, "A<4x>B")), R::not_handled},
      {"blank runs, tabs, line ends and NUL bytes",
       Company(Text(kName, std::string("  A  \t\r\nB\0\0C  ", 15))), R::decoded},
      {"blanks between elements", Company("  " + Text(kEmail, "x@y.ru") + " \r\n " + Text(kWww, "w")),
       R::decoded},
      {"languages", Company("\x01" + Tag(kName) + "[ru]:" + "\xC0\xC1" + "\x02\x01" + Tag(kName) +
                            "[EN]:AB\x02\x01" + Tag(kName) + "[]:none\x02"),
       R::decoded},
      {"text after the language", Company("\x01" + Tag(kName) + "[de] x:Z\x02"), R::decoded},
      {"a bad language", Company("\x01" + Tag(kName) + "[r1]:Z\x02"), R::not_handled},
      {"a plain tag of the table", Company("\x01" "Email:plain@x.ru\x02"), R::decoded},
      {"unknown tags are dropped",
       Company("\x01" "Nothing:x\x02" + Text(24, "w") + "\x01\x03" "999:z\x02" +
               Node(kPlace, "\x01" "Other:" + Text(kLocal, "L") + "\x02" + Text(kLocal, "Moscow"))),
       R::decoded},
      {"a leaf with nested elements", Company(Node(kEmail, Text(kEmail, "x"))), R::not_handled},
      {"an array in itself", Company(Node(kPlace, Node(kPlace, Text(kLocal, "L")))), R::not_handled},
      {"contacts and their call rows", Company(Node(kContacts, contact + contact)), R::decoded},
      {"items without a tag and a text item", Company(Node(kContacts, "\x01\x01" + Tag(kName) + ":Petrov\x02\x02") +
                                                       Node(kProd, "\x01next:text\x02")),
       R::decoded},
      {"eight banks", Company(Banks(8)), R::decoded},
      {"nine banks: the list is full", Company(Banks(9)), R::not_handled},
      {"a sign with nested elements", Company(Node(kSign, Node(kCountry, Text(kId, "5")))), R::not_handled},
      {"a second sign clears the first", Company(Node(kSign, Text(kSrcBase, "OTHER"))), R::decoded},
      {"another root", Node(kPlace, Text(kLocal, "Moscow")), R::not_handled},
      {"the text form", "(Cmp: (Name: A))", R::not_handled},
      {"a header line", "header\r\n" + Company(""), R::not_handled},
      {"a delimiter inside a text", Company(Text(kName, "A\x01" "B\x02")), R::not_handled},
      {"a stray byte between elements", Company(Text(kName, "A") + "x" + Text(kEmail, "e")), R::not_handled},
      {"a bad tag", Company("\x01" "Na me:A\x02"), R::not_handled},
      {"blanks and escapes at every place of a run", Company(Text(kDescr, EveryPlace()) + Text(kName, EveryPlace())),
       R::decoded},
      {"a text of 32,767 bytes", Company(Text(kDescr, std::string(32767, 'd'))), R::decoded},
      {"a text of 32,768 bytes", Company(Text(kDescr, std::string(32768, 'd'))), R::not_handled},
      {"the end inside the tree", Company(Text(kName, "A")).substr(0, 30), R::more_bytes},
      {"a tree of more than 1 MB", Long(), R::decoded},
      {"nothing", "", R::more_bytes},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    zeq_memory_atoms_environment store(32768);
    zeq_company decoded(&store);
    size_t used = 0;
    EXPECT_EQ(DecodeInto(&decoded, shape.bytes, &used, nullptr), shape.decoder);
    if (shape.decoder == R::decoded) {
      EXPECT_EQ(used, shape.bytes.size());
    }

    zeq_memory_atoms_environment reader_store(32768);
    zeq_company by_reader(&reader_store);
    bool read = false;
    const std::string reader_log = ReadByTheTreeReader(&by_reader, shape.bytes, &read);
    const std::string expected = RecordText(&by_reader);
    if (shape.decoder == R::decoded && read) {
      // The texts lie where the tree reader puts them: both stores end at the same place.
      int32_t decoded_end = -1;
      int32_t reader_end = -1;
      store.alloc(1, &decoded_end);
      reader_store.alloc(1, &reader_end);
      EXPECT_EQ(decoded_end, reader_end);
    }
    for (size_t run : {size_t{1}, size_t{5}, size_t{64}, shape.bytes.size() + 1}) {
      SCOPED_TRACE("runs of " + std::to_string(run));
      zeq_memory_atoms_environment runs_store(32768);
      zeq_company by_runs(&runs_store);
      const RunsRead runs = ReadInRuns(&by_runs, shape.bytes, run, nullptr);
      EXPECT_EQ(runs.got, read);
      EXPECT_EQ(RecordText(&by_runs), expected);
      EXPECT_EQ(runs.log, reader_log);
      if (read) {
        EXPECT_EQ(runs.at, shape.bytes.size());
      }
    }

    // Loaded through the map from a container that holds the tree (read in place).
    const std::string edition = Path("edition");
    std::filesystem::remove_all(edition);
    std::filesystem::create_directories(edition);
    Write(edition + "/cnt[0].bin", shape.bytes);
    std::vector<zeq_map_record> where(1);
    std::strcpy(where[0].SrcBase, "DEMO");
    where[0].ID = 7;
    where[0].container = 0;
    where[0].offset = 0;
    ASSERT_TRUE(write_company_map(edition.c_str(), &where));
    zeq_map map;
    zeq_container containers;
    ASSERT_TRUE(map.open(edition.c_str()));
    ASSERT_TRUE(containers.set_folder(edition.c_str()));
    zeq_memory_atoms_environment load_store(32768);
    zeq_company loaded(&load_store);
    bool got = false;
    const std::string log = Logged([&] { got = read_company_at(&loaded, &containers, &map, 0); });
    EXPECT_EQ(got, read);
    EXPECT_EQ(RecordText(&loaded), expected);
    EXPECT_EQ(log, reader_log);
  }
}


TEST_F(DecoderShapeTest, PartsPassedOverAreOnlyLookedAtForTheirShape) {
  using R = company_decode_result;
  std::string deep = Text(kName, "x");
  for (int i = 0; i < kBbeMaxDepth; ++i) deep = "\x01next:" + deep + "\x02";
  const std::string products =
      Node(kProd, "\x01next:" + Text(kName, "P<40>1<41>") + "\x01" + Tag(kDescr) + "[en]:d\x02\x02");
  const std::vector<Shape> shapes = {
      {"a list of items passed over", Company(products + Text(kName, "A")), R::decoded},
      {"line ends, escapes and blanks in texts passed over",
       Company(Text(kDescr, "a\r\nb<13><10>  c\n\n") + Text(kName, "A") + Text(kStatus, "\n1")), R::decoded},
      {"languages and items without a tag passed over",
       Company("\x01" + Tag(kDescr) + "[en]:x\x02" + Node(kBanks, "\x01\x01" + Tag(kName) + "[ru]:B\x02\x02") +
               Text(kName, "A")),
       R::decoded},
      {"a full list passed over", Company(Banks(9) + Text(kName, "A")), R::decoded},
      {"a second sign after a part passed over",
       Company(Text(kDescr, "x") + Node(kSign, Text(kSrcBase, "OTHER"))), R::decoded},
      {"a text of 32,767 bytes passed over", Company(Text(kDescr, std::string(32767, 'd'))), R::decoded},
      {"a text of 32,768 bytes passed over", Company(Text(kDescr, std::string(32768, 'd'))), R::not_handled},
      {"a nested element in a part of one text", Company(Node(kDescr, Text(kName, "x"))), R::not_handled},
      {"a plain tag in a part passed over", Company(Node(kProd, "\x01" "Name:x\x02")), R::not_handled},
      {"a bad language in a part passed over", Company(Node(kProd, "\x01" + Tag(kName) + "[r1]:x\x02")),
       R::not_handled},
      {"a part deeper than the decoder reads", Company(Node(kProd, deep)), R::not_handled},
      {"the end inside a part passed over", Company(products).substr(0, Company(products).size() - 3),
       R::more_bytes},
      {"the end inside a tag of a part passed over",
       Company(products).substr(0, Company(products).find("\x01\x03" "70") + 3), R::more_bytes},
  };
  zeq_memory_atoms_environment wanted_store(32768);
  zeq_company shown(&wanted_store);
  const company_parts wanted = PartsOf({shown.Sign, shown.Name});
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    zeq_memory_atoms_environment store(32768);
    zeq_company decoded(&store);
    size_t used = 0;
    EXPECT_EQ(DecodeInto(&decoded, shape.bytes, &used, &wanted), shape.decoder);
    zeq_memory_atoms_environment reader_store(32768);
    zeq_company by_reader(&reader_store);
    bool read = false;
    const std::string reader_log = ReadByTheTreeReader(&by_reader, shape.bytes, &read);
    if (shape.decoder == R::decoded) {
      EXPECT_EQ(used, shape.bytes.size());
      EXPECT_TRUE(decoded.decoder()->passed_over());
      EXPECT_EQ(WantedStates(&decoded, wanted), WantedStates(&by_reader, wanted));
      EXPECT_EQ(OthersSet(&decoded, wanted), "");
      EXPECT_EQ(decoded.line_count(), by_reader.line_count());
    }
    for (size_t run : {size_t{1}, size_t{5}, size_t{64}, shape.bytes.size() + 1}) {
      SCOPED_TRACE("runs of " + std::to_string(run));
      zeq_memory_atoms_environment runs_store(32768);
      zeq_company by_runs(&runs_store);
      const RunsRead runs = ReadInRuns(&by_runs, shape.bytes, run, &wanted);
      if (shape.decoder == R::decoded) {
        EXPECT_TRUE(runs.got);
        EXPECT_TRUE(runs.partial);
        EXPECT_EQ(WantedStates(&by_runs, wanted), WantedStates(&by_reader, wanted));
        EXPECT_EQ(OthersSet(&by_runs, wanted), "");
        EXPECT_EQ(runs.log, "");
      } else {
        // Whatever the decoder does not take the tree reader reads whole, as without a set.
        EXPECT_FALSE(runs.partial);
        EXPECT_EQ(runs.got, read);
        EXPECT_EQ(RecordText(&by_runs), RecordText(&by_reader));
        EXPECT_EQ(runs.log, reader_log);
      }
    }
  }
}

TEST_F(DecoderShapeTest, TheSignAloneIsReadFromTheUsualBeginning) {
  using R = company_decode_result;
  struct Case {
    const char* what;
    std::string bytes;
    R result;
    const char* source;  // the SrcBase read when decoded
  };
  const std::string sign = Node(kSign, Text(kCountry, "RU") + Text(kSrcBase, "DE<77>O") + Text(kId, "7"));
  const std::vector<Case> cases = {
      {"the usual tree", Company(Text(kName, "A")), R::decoded, "DEMO"},
      {"a tree of the sign alone", Node(kCmp, sign), R::decoded, "DEMO"},
      {"the rest of the tree cut off", Node(kCmp, sign + Text(kName, "A")).substr(0, 2 + Tag(kCmp).size() + sign.size()),
       R::decoded, "DEMO"},
      {"blanks around the elements", "" + Tag(kCmp) + ":  " + Tag(kSign) + ": " + Tag(kId) + ":7 ",
       R::decoded, ""},
      {"the end inside the sign", Company("").substr(0, 20), R::more_bytes, nullptr},
      {"nothing", "", R::more_bytes, nullptr},
      {"another part first", Node(kCmp, Text(kName, "A") + sign), R::not_handled, nullptr},
      {"another root", Node(kPlace, sign), R::not_handled, nullptr},
      {"a sign in a language", Node(kCmp, "" + Tag(kSign) + "[ru]:" + Text(kId, "7") + ""), R::not_handled,
       nullptr},
      {"a nested element in the sign", Node(kCmp, Node(kSign, Node(kCountry, Text(kId, "5")))), R::not_handled,
       nullptr},
      {"a delimiter inside a sign text", Node(kCmp, Node(kSign, Text(kSrcBase, "A" "B"))), R::not_handled,
       nullptr},
      {"the text form", "(Cmp: (Sign: (ID: 7)))", R::not_handled, nullptr},
      {"a header line", "header\r\n" + Company(""), R::not_handled, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zeq_memory_atoms_environment store(32768);
    zeq_company record(&store);
    record.reset();
    record.Email->set_value("kept@x.ru", 0);
    EXPECT_EQ(record.decoder()->decode_sign(c.bytes.data(), c.bytes.data() + c.bytes.size()), c.result);
    if (c.result != R::decoded) continue;
    EXPECT_STREQ(record.Sign->SrcBase, c.source);
    EXPECT_EQ(record.Sign->ID, 7);
    // Nothing but the sign is read: the other parts keep what they held.
    EXPECT_STREQ(record.Email->get_value(nullptr), "kept@x.ru");
    EXPECT_FALSE(record.Name->is_set());
  }
}

TEST_F(DecoderShapeTest, TheFileReaderTakesTreesLongerThanItsFirstRead) {
  // A company of 20,000 bytes after a short one, and a tree cut off by the end of the file.
  const std::string small = Company(Text(kName, "Small"));
  const std::string large = Company(Text(kDescr, std::string(20000, 'x')) + Text(kEmail, "end@x.ru"));
  const std::string cut = Company(Text(kName, "Cut")).substr(0, 20);
  const std::string path = Path("cnt.bin");
  Write(path, small + large + cut);
  const int32_t offsets[] = {0, static_cast<int32_t>(small.size()),
                             static_cast<int32_t>(small.size() + large.size())};
  FileHandle file = FileOpenExisting(path.c_str(), 1, 1);
  ASSERT_NE(file, kNoFile);
  for (int32_t offset : offsets) {
    SCOPED_TRACE(offset);
    zeq_memory_atoms_environment reader_store(32768), file_store(32768);
    zeq_company by_reader(&reader_store), by_file(&file_store);
    by_reader.reset();
    bbe_InStream_file plain(path.c_str());
    plain.seek(offset);
    const bool read = by_reader.parse(&plain);
    by_file.reset();
    bbe_InStream_file stream(path.c_str());
    EXPECT_EQ(read_company_file(&by_file, &stream, file, {0, offset}), read);
    EXPECT_EQ(RecordText(&by_file), RecordText(&by_reader));
  }
  FileClose(file);
}

}  // namespace
