// Tests of the container stream, the block reader over it and the container writer, with a small
// record of two parts (Name, and Place holding Town).
#include "model/company_container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/atom_environment.h"
#include "model/bbe_block.h"
#include "model/tests/company_test_support.h"
#include "storage/ex_data_block.h"

namespace {

// A record "Cmp" with the parts Name and Place (Town).
class SmallRecord : public bbe_block {
 public:
  explicit SmallRecord(atoms_environment_abs* environment)
      : bbe_block(environment, "Cmp", 8),
        name(environment, "Name"),
        place(environment, "Place", 4),
        town(environment, "Town") {
    place.add_atom(&town);
    parts()->add_atom(&name);
    parts()->add_atom(&place);
  }
  void reset() {
    environment()->reset();
    clear_atoms();
  }
  std::string Name() { return Text(&name); }
  std::string Town() { return Text(&town); }

  SimpleValue name;
  atoms_array place;
  SimpleValue town;

 private:
  static std::string Text(SimpleAtom* atom) {
    const char* v = atom->get_value(nullptr);
    return v != nullptr ? v : "<none>";
  }
};

class StringStream : public bbe_OutStream_abs {
 public:
  bool put(char c) override {
    bytes.push_back(c);
    return true;
  }
  std::string bytes;
};

// One company tree {root: Name, Place/Town} in either form.
std::string Tree(const char* root, const char* name, const char* town, bool text_form) {
  bbe_out tree(root, nullptr);
  tree.add_value("Name", name);
  tree.add_node("Place")->add_value("Town", town);
  StringStream out;
  bbe_out::write_tree(&tree, &out, nullptr, text_form);
  return out.bytes;
}

class ContainerTest : public company_test::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    ASSERT_EQ(store_.Create(nullptr, 32768, Path("store.$$$").c_str()), 1);
    environment_ = std::make_unique<zeq_atoms_environment>(&store_, true);
    record_ = std::make_unique<SmallRecord>(environment_.get());
    ASSERT_TRUE(stream_.set_folder(dir_.c_str()));
  }
  void TearDown() override {
    stream_.close_all();
    record_.reset();
    environment_.reset();
    store_.FreeAndCloseAll(1);
    FolderTest::TearDown();
  }
  // Reads the record at a position; the parse answer.
  bool ReadAt(int32_t container, int32_t offset) {
    record_->reset();
    stream_.set_position({container, offset});
    return record_->parse(&stream_);
  }
  std::string Container(int n) const { return Path("cnt[" + std::to_string(n) + "].bin"); }
  bool LogHas(const std::string& text) const {
    return Bytes(Path("run.log")).find(text) != std::string::npos;
  }

  ExDataBlock store_;
  std::unique_ptr<zeq_atoms_environment> environment_;
  std::unique_ptr<SmallRecord> record_;
  zeq_container stream_;
};

TEST(ContainerFileNameTest, FolderNumberAndLimits) {
  char path[kContainerPathSize];
  ASSERT_TRUE(container_file_name(path, "db/e00000001", 7));
  EXPECT_STREQ(path, "db/e00000001/cnt[7].bin");
  ASSERT_TRUE(container_file_name(path, "x", 31));
  EXPECT_STREQ(path, "x/cnt[31].bin");
  EXPECT_FALSE(container_file_name(path, "x", 32));
  EXPECT_FALSE(container_file_name(path, "x", -1));
  EXPECT_FALSE(container_file_name(path, "", 0));
  EXPECT_FALSE(container_file_name(path, nullptr, 0));
  EXPECT_FALSE(container_file_name(path, std::string(250, 'a').c_str(), 0));
  EXPECT_STREQ(path, "");
}

TEST_F(ContainerTest, CompaniesOfOneContainerShareItsHandle) {
  const std::string a = Tree("Cmp", "Alpha", "Rome", false);
  const std::string b = Tree("Cmp", "Beta", "Oslo", true);
  Write(Container(3), a + b);
  Write(Container(0), Tree("Cmp", "Gamma", "Kyiv", false));

  ASSERT_TRUE(ReadAt(3, 0));
  EXPECT_EQ(record_->Name(), "Alpha");
  EXPECT_EQ(record_->Town(), "Rome");
  const FileHandle h3 = stream_.handle(3);
  ASSERT_NE(h3, kNoFile);
  ASSERT_TRUE(ReadAt(3, static_cast<int32_t>(a.size())));  // text form after binary form
  EXPECT_EQ(record_->Name(), "Beta");
  EXPECT_EQ(record_->Town(), "Oslo");
  EXPECT_EQ(stream_.handle(3), h3);
  EXPECT_EQ(stream_.handle(0), kNoFile);

  ASSERT_TRUE(ReadAt(0, 0));
  EXPECT_EQ(record_->Name(), "Gamma");
  EXPECT_NE(stream_.handle(0), kNoFile);
  EXPECT_NE(stream_.handle(0), h3);
  EXPECT_EQ(stream_.current(), 0);

  stream_.close_all();
  EXPECT_EQ(stream_.handle(0), kNoFile);
  EXPECT_EQ(stream_.handle(3), kNoFile);
  char c;
  EXPECT_FALSE(stream_.get_char(&c));
}

TEST_F(ContainerTest, AnOffsetInsideATreeReadsTheNextTree) {
  const std::string a = Tree("Cmp", "Alpha", "Rome", false);
  Write(Container(0), a + Tree("Cmp", "Beta", "Oslo", false));
  // Inside the first tree's Name value: the reader skips to the next open delimiter, which is
  // the first tree's Place element, read as a root of its own.
  ASSERT_TRUE(ReadAt(0, static_cast<int32_t>(a.find("Alpha"))));
  EXPECT_EQ(record_->Name(), "<none>");
  EXPECT_EQ(record_->Town(), "Rome");
  // Past the first tree's last open delimiter: the second tree.
  ASSERT_TRUE(ReadAt(0, static_cast<int32_t>(a.size() - 2)));
  EXPECT_EQ(record_->Name(), "Beta");
}

TEST_F(ContainerTest, TheRootTagChoosesThePart) {
  const std::string place = Tree("Place", "Alpha", "Rome", false);
  const std::string other = Tree("Other", "Beta", "Oslo", false);
  Write(Container(0), place + other + Tree("Cmp", "Gamma", "Kyiv", false));
  // A root "Place" fills only the address.
  ASSERT_TRUE(ReadAt(0, 0));
  EXPECT_EQ(record_->Name(), "<none>");
  EXPECT_EQ(record_->Town(), "Rome");
  // A root that names no part is read whole and dropped.
  ASSERT_TRUE(ReadAt(0, static_cast<int32_t>(place.size())));
  EXPECT_EQ(record_->Name(), "<none>");
  EXPECT_EQ(record_->Town(), "<none>");
  // ... and the stream stands after it.
  ASSERT_TRUE(record_->parse(&stream_));
  EXPECT_EQ(record_->Name(), "Gamma");
}

TEST_F(ContainerTest, NoFileIsCurrentForAnUnusablePosition) {
  Write(Container(1), Tree("Cmp", "Alpha", "Rome", false));
  const int32_t size = static_cast<int32_t>(Bytes(Container(1)).size());
  struct Case {
    int32_t container;
    int32_t offset;
  };
  for (Case c : {Case{5, 0}, Case{32, 0}, Case{-1, 0}, Case{1, -1}, Case{1, size + 1}}) {
    ASSERT_TRUE(ReadAt(1, 0));  // a current file first
    EXPECT_FALSE(ReadAt(c.container, c.offset)) << c.container << " " << c.offset;
    EXPECT_EQ(stream_.current(), -1);
    EXPECT_EQ(record_->Name(), "<none>");
    EXPECT_EQ(record_->Town(), "<none>");
  }
  // The end of a file is a position, with nothing to read.
  EXPECT_FALSE(ReadAt(1, size));
  EXPECT_EQ(stream_.current(), 1);

  zeq_container no_folder;
  EXPECT_FALSE(no_folder.set_folder(""));
  EXPECT_FALSE(no_folder.set_folder(std::string(260, 'a').c_str()));
  no_folder.set_position({1, 0});
  char c;
  EXPECT_FALSE(no_folder.get_char(&c));
}

TEST_F(ContainerTest, ZeroBytesReadAsBlanksAndErrorsAreLogged) {
  Write(Container(0), std::string("(Cmp: (Name: a\0\0b))", 19) + "(Cmp: (Name: cut");
  ASSERT_TRUE(ReadAt(0, 0));
  EXPECT_EQ(record_->Name(), "a b");
  record_->reset();
  EXPECT_FALSE(record_->parse(&stream_));
  // The counters run on from the reader's construction: 19 + 16 bytes, all on line 1.
  EXPECT_TRUE(LogHas("bbe error! ByteNo: 35; LineNo: 1; ErrNo: 1003;"));
  EXPECT_TRUE(LogHas("unexpected end of file"));
}

TEST_F(ContainerTest, TheWriterFillsContainersUpToTheLimit) {
  bbe_out one("Cmp", environment_.get());
  one.add_value("Name", "Company 0");
  StringStream tree;
  bbe_out::write_tree(&one, &tree, nullptr, false);
  const int64_t limit = static_cast<int64_t>(tree.bytes.size()) * 2 + 5;  // two trees a container
  std::vector<bbe_InStream_position> where;
  {
    zeq_container_writer writer(dir_.c_str(), limit);
    for (int i = 0; i < 5; ++i) {
      bbe_out root("Cmp", environment_.get());
      root.add_value("Name", ("Company " + std::to_string(i)).c_str());
      bbe_InStream_position p;
      ASSERT_TRUE(writer.add(&root, false, &p));
      where.push_back(p);
    }
    EXPECT_TRUE(writer.finish());
    EXPECT_EQ(writer.containers(), 3);
  }
  const int32_t expected[][2] = {{0, 0}, {0, -1}, {1, 0}, {1, -1}, {2, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(where[i].container, expected[i][0]);
    if (expected[i][1] == 0) EXPECT_EQ(where[i].offset, 0);
    else EXPECT_GT(where[i].offset, 0);
    ASSERT_TRUE(ReadAt(where[i].container, where[i].offset));
    EXPECT_EQ(record_->Name(), "Company " + std::to_string(i));
  }
  for (int n = 0; n < 3; ++n) EXPECT_LE(static_cast<int64_t>(Bytes(Container(n)).size()), limit);
  EXPECT_FALSE(std::filesystem::exists(Container(3)));
}

TEST_F(ContainerTest, TheWriterRefusesWhatCannotBePlaced) {
  const std::string tree = Tree("Cmp", "Alpha", "Rome", true);
  {
    // A tree larger than a container may be; the writer refuses everything after it.
    zeq_container_writer writer(dir_.c_str(), 8);
    bbe_out root("Cmp", nullptr);
    root.add_value("Name", "Alpha");
    bbe_InStream_position p;
    EXPECT_FALSE(writer.add(&root, true, &p));
    bbe_out small("N", nullptr);
    small.add_value("a", "");
    EXPECT_FALSE(writer.add(&small, true, &p));
    EXPECT_FALSE(writer.finish());
  }
  {
    // One tree a container: the 33rd does not fit the 32 containers.
    zeq_container_writer writer(dir_.c_str(), static_cast<int64_t>(tree.size()));
    bbe_InStream_position p;
    for (int i = 0; i < 32; ++i) {
      bbe_out root("Cmp", nullptr);
      root.add_value("Name", "Alpha");
      root.add_node("Place")->add_value("Town", "Rome");
      ASSERT_TRUE(writer.add(&root, true, &p)) << i;
    }
    EXPECT_EQ(p.container, 31);
    bbe_out root("Cmp", nullptr);
    root.add_value("Name", "Alpha");
    EXPECT_FALSE(writer.add(&root, true, &p));
    EXPECT_FALSE(writer.finish());
    EXPECT_TRUE(Logged("containers: all 32 containers are full"));
  }
  zeq_container_writer no_folder("", 100);
  bbe_out root("Cmp", nullptr);
  root.add_value("Name", "Alpha");
  bbe_InStream_position p;
  EXPECT_FALSE(no_folder.add(&root, true, &p));
}

}  // namespace
