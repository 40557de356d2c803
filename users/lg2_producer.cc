// Producing the binary day files, the yearly index and the monthly conditions.
#include "users/lg2_producer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/ex_db_set.h"
#include "text/brz_date.h"
#include "text/lang_names.h"
#include "users/lg2_conds.h"
#include "users/lg2_stat.h"
#include "users/lg2_stat_bin.h"
#include "users/lg2_text_parser.h"

namespace fs = brz::fs;

namespace {

// Turns one year's text day files into binary day files, a yearly index and monthly condition
// files. run() walks the days in calendar order, and convert_day() parses each text through a
// lg2_day_converter, whose callbacks build the binary form in the base class while handing index
// records and conditions to the producer. Those collections grow across days and are never
// emptied, so a producer serves one run. Only when the days have converted does write_year_index()
// sort and store the index records, after which write_conditions() saves each month that had
// records.
bool IsVisitor(const char* user) {
  return std::strncmp(user, "__", 2) == 0;
}

// The converter of one day file: the binary form through brz9x_lg2, and the index records and
// conditions of each record handed to the producer.
class lg2_day_converter : public brz9x_lg2 {
 public:
  lg2_day_converter(lg2_producer* producer, ExDBSet* pool)
      : brz9x_lg2(nullptr, pool), producer_(producer) {}

  // The base class goes first, then the "U" record is prepared as the template that the record's
  // "C" records are copied from. Nothing reaches the producer's index lists before on_record_end.
  bool on_record_start(int16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                       uint8_t second, const char* address, const char* user) override {
    brz9x_lg2::on_record_start(year, month, day, hour, minute, second, address, user);
    record_ = lg2_index_record();
    record_.kind = kLgyUser;
    lg2_store_text(record_.key, user, kLgyKeySize);
    lg2_store_text(record_.user, user, kLgyUserSize);
    record_.stamp = {year,
                     static_cast<int8_t>(month),
                     static_cast<int8_t>(day),
                     static_cast<int8_t>(hour),
                     static_cast<int8_t>(minute),
                     static_cast<int8_t>(second)};
    // One past the highest number used so far in the day's record block, or -1 without a block.
    record_.day_record = record_block() != nullptr ? record_block()->FixGetMaxUsedNum() + 1 : -1;
    // Counts up with each stored event: a record with three events gives them indexes 0, 1 and 2
    // and ends with 2 here.
    record_.value = -1;
    pending_.clear();
    // The month comes from the record's own date, not from the file's name. It is null for a month
    // outside 1 to 12, and the conditions are then skipped for this record.
    conditions_ = producer_->month(month);
    return true;
  }

  // Clears what the previous event left, so that a search without its own Cond or Lang does not
  // inherit one.
  bool on_event_start(const char* name) override {
    brz9x_lg2::on_event_start(name);
    reset_sources();
    condition_.clear();
    language_.clear();
    return true;
  }

  // Cond and Lang are kept until the event ends, because the event's code is read only then. If a
  // key is repeated, its last value counts.
  bool on_event_value(const char* key, const char* value) override {
    brz9x_lg2::on_event_value(key, value);
    take_pair(0, key, value);
    if (key != nullptr && value != nullptr && std::strcmp(key, "Cond") == 0) condition_ = value;
    if (key != nullptr && value != nullptr && std::strcmp(key, "Lang") == 0) language_ = value;
    return true;
  }

  // An event the base class refuses stops here, before the counter moves, so it takes no index and
  // leaves no index record or condition.
  bool on_event_end() override {
    if (!brz9x_lg2::on_event_end()) return false;
    // The item just stored begins with the event's code.
    const int16_t code = DecodeInt16(text_block()->CurItemPtr());
    ++record_.value;
    char kind = 0;
    char text[kSourceTextSize];
    for (bool more = collect_sources(&kind, text); more; more = next_source(&kind, text)) {
      if (kind != 'C') continue;
      // The copy keeps the user, time and day record of the open record; the kind, key, number and
      // value are then set for the company.
      lg2_index_record event = record_;
      event.kind = kLgyCompany;
      lg2_store_text(event.key, text, kLgyKeySize);
      event.number = code;
      event.value = record_.value;
      pending_.push_back(event);
      if (code == kEvCoInList) found_company(text);
    }
    // An empty Cond is not a search: it gets no id, and the user's earlier condition stays
    // current.
    if (code == kEvTblKWSearch && !condition_.empty()) searched();
    // 0 is never a condition id, as ids start at 1, so found_company() ignores this user's lists
    // until the next search.
    if (code == kEvSelect && conditions_ != nullptr) conditions_->current[record_.user] = 0;
    return true;
  }

  // The index records go out only once the base class has accepted the whole record. The "U"
  // record is complete only now, as its value is the last event's index.
  bool on_record_end() override {
    if (!brz9x_lg2::on_record_end()) return false;
    producer_->add_record(record_);
    for (const lg2_index_record& event : pending_) producer_->add_record(event);
    if (conditions_ != nullptr) ++conditions_->records;
    return true;
  }

 private:
  // Gives the open event's condition its id, counts the use and makes it the user's current
  // condition. Visitors count in the usage and have a current condition too; they are only left
  // out of the condition's users.
  void searched() {
    if (conditions_ == nullptr) return;
    // The language is part of the key, so one text searched in two languages gets two ids.
    const auto key = std::make_pair(condition_, GetLangIDByName(language_.c_str()));
    auto found = conditions_->ids.find(key);
    int32_t id;
    if (found == conditions_->ids.end()) {
      conditions_->texts.push_back(key);
      // The id is the size after the push: the first text is stored at index 0 and gets id 1.
      // write_conditions() relies on this to derive ids from positions.
      id = static_cast<int32_t>(conditions_->texts.size());
      conditions_->ids.emplace(key, id);
    } else {
      id = found->second;
    }
    ++conditions_->usage[id];
    if (!IsVisitor(record_.user)) conditions_->users.emplace(id, record_.user);
    conditions_->current[record_.user] = id;
  }

  // Ties a listed company to the condition its user searched last. That condition may come from an
  // earlier record or day of the month, which is why the days must be converted in order.
  void found_company(const char* source) {
    if (conditions_ == nullptr) return;
    auto current = conditions_->current.find(record_.user);
    if (current == conditions_->current.end() || current->second <= 0) return;
    // Splits at the last colon: "ab:12" gives sign "ab" and number 12. A sign that would fill its
    // field with no byte to spare is skipped. The set keeps a company found repeatedly by one
    // condition once.
    const char* colon = std::strrchr(source, ':');
    if (colon == nullptr || colon - source >= static_cast<ptrdiff_t>(kCondsSignSize)) return;
    conditions_->companies.emplace(std::string(source, colon - source),
                                   static_cast<int32_t>(std::strtol(colon + 1, nullptr, 10)),
                                   current->second);
  }

  lg2_producer* producer_;
  lg2_index_record record_;
  // The "C" records of the open record, held back until it ends.
  std::vector<lg2_index_record> pending_;
  // Points into the producer's array of months, which owns it; null when the record's month is out
  // of range.
  lg2_month_conditions* conditions_ = nullptr;
  std::string condition_;
  std::string language_;
};

// Writes bytes at an offset of an open file.
bool WriteAt(FileHandle file, int32_t offset, const void* bytes, uint32_t count) {
  return FileSeek(file, offset) == offset &&
         FileWrite(file, bytes, count) == static_cast<int32_t>(count);
}

// Fills a table lent by the pool with the records and saves it at the end of the file; its
// offset, or -1.
template <typename Table, typename Fill>
int32_t SaveTable(ExDBSet* pool, FileHandle file, Fill fill) {
  Table table;
  if (!table.attach_temp(pool) || !fill(&table) || FileSeekEnd(file) < 0) {
    table.release();
    return -1;
  }
  return table.save(file);
}

}  // namespace

// A null root becomes an empty one, which run() refuses as a day log that is off.
lg2_producer::lg2_producer(const char* root, int32_t year, ExDBSet* pool)
    : root_(root != nullptr ? root : ""), year_(year), pool_(pool) {}

lg2_producer::~lg2_producer() = default;

bool lg2_producer::run() {
  // January stands in for any month here: only the year is being tested.
  if (!lg2_stat::day_log_on(root_.c_str()) || !lg2_month_valid(1, year_) || pool_ == nullptr) {
    return false;
  }
  bool written = true;
  for (int32_t m = 1; m <= 12; ++m) {
    for (int32_t d = 1; d <= BrzDaysInMonth(m, year_); ++d) {
      char day[32];
      std::snprintf(day, sizeof day, "%.4d-%.2d-%.2d", static_cast<int>(year_), static_cast<int>(m),
                    static_cast<int>(d));
      const std::string text = fs::JoinPath(fs::JoinPath(fs::JoinPath(root_, "day_log"), day),
                                            std::string(day) + ".lg2");
      // convert_day() stands before the && so that later days are still converted after one has
      // failed.
      if (fs::ExistsExact(text.c_str())) written = convert_day(m, d) && written;
    }
  }
  // A day that could not be converted leaves the year's index and conditions as they were: made
  // without it they would lose its records.
  if (!written || !write_year_index()) return false;
  for (int32_t m = 1; m <= 12; ++m) {
    // As with the days, a month that fails does not keep the later ones from being written.
    if (months_[m - 1].records > 0) written = write_conditions(m) && written;
  }
  return written;
}

// The text is read whole and the parser drives the converter's callbacks. The day's records are in
// the collections before its file is saved, so a failed save leaves them there; run() then stops
// before the index.
bool lg2_producer::convert_day(int32_t month, int32_t day) {
  char name[32];
  std::snprintf(name, sizeof name, "%.4d-%.2d-%.2d", static_cast<int>(year_),
                static_cast<int>(month), static_cast<int>(day));
  const std::string folder = fs::JoinPath(fs::JoinPath(root_, "day_log"), name);
  std::string text;
  if (!lg2_read_day_file(fs::JoinPath(folder, std::string(name) + ".lg2").c_str(), &text)) {
    return false;
  }
  lg2_day_converter converter(this, pool_);
  if (converter.record_block() == nullptr) return false;
  lg2_parse_day_text(text.data(), text.size(), &converter);
  const std::string path = fs::JoinPath(folder, std::string(name) + ".lgx");
  const std::string temp = fs::TempNameBeside(path);
  if (!converter.save_day_file(temp.c_str()) || !fs::Rename(temp.c_str(), path.c_str())) {
    FileDelete(temp.c_str());
    return false;
  }
  ++days_;
  return true;
}

bool lg2_producer::write_year_index() {
  std::vector<std::array<char, kLgyRecordSize>> stored(users_.size() + events_.size());
  size_t n = 0;
  for (const auto* list : {&events_, &users_}) {
    for (const lg2_index_record& record : *list) lg2_encode_record(record, stored[n++].data());
  }
  // Sorts the encoded form, which is what the index stores. Being stable, it leaves records that
  // compare equal in the order they were put in: events before users, and each list in reading
  // order.
  std::stable_sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) {
    return lg2_compare_records(a.data(), b.data(), 0) < 0;
  });
  const std::string folder = fs::JoinPath(root_, "day_log");
  char name[16];
  char temp_name[16];
  std::snprintf(name, sizeof name, "%.4d", static_cast<int>(year_));
  std::snprintf(temp_name, sizeof temp_name, "%.4d-new", static_cast<int>(year_));
  lg2_index index;
  bool written = index.fsa_Init() && index.fsa_Create(folder.c_str(), temp_name, "lgy");
  for (size_t i = 0; written && i < stored.size(); ++i)
    written = index.fsa_Append(stored[i].data()) >= 0;
  written = written && index.fsa_Flush();
  // Closed on failure as well, and before its files are renamed or deleted below.
  index.fsa_Close();
  // The new files replace the old ones of the same numbers; old files beyond them go.
  char from[kFileSetPathSize];
  char to[kFileSetPathSize];
  int64_t file = 0;
  for (; written; ++file) {
    if (!FileSet_array::FileSetFileName(folder.c_str(), temp_name, "lgy", file, from) ||
        !FileSet_array::FileSetFileName(folder.c_str(), name, "lgy", file, to)) {
      written = false;
    } else if (!fs::ExistsExact(from)) {
      // Leaves `file` at the first number without a new file. With new files 0 and 1 it stops at
      // 2, and the loop below deletes old files from 2 up to the first missing number.
      break;
    } else {
      written = fs::Rename(from, to);
    }
  }
  while (written && FileSet_array::FileSetFileName(folder.c_str(), name, "lgy", file++, to) &&
         fs::ExistsExact(to)) {
    FileDelete(to);
  }
  // Removes what still has the temporary name; files already renamed are not touched.
  if (!written) index.fsa_DeleteFiles(folder.c_str(), temp_name, "lgy");
  return written;
}

bool lg2_producer::write_conditions(int32_t month_number) {
  const lg2_month_conditions* data = month(month_number);
  if (data == nullptr) return false;
  char name[32];
  std::snprintf(name, sizeof name, "%.4d-%.2d.lg2_cnds", static_cast<int>(year_),
                static_cast<int>(month_number));
  const std::string path = fs::JoinPath(fs::JoinPath(root_, "day_log"), name);
  const std::string temp = fs::TempNameBeside(path);
  FileHandle file = FileCreate(temp.c_str());
  if (file == kNoFile) return false;
  uint8_t header[kCondsHeaderSize] = {};
  std::memcpy(header, kCondsHeaderLabel, sizeof kCondsHeaderLabel);
  EncodeInt32(header + 56, year_);
  EncodeInt32(header + 60, month_number);
  EncodeInt32(header + 64, static_cast<int32_t>(data->texts.size()));
  // Written now to reserve its place, with the table offsets still zero, so that everything
  // appended lands behind it. It is written again at the end with the offsets filled in.
  bool written = WriteAt(file, 0, header, kCondsHeaderSize);

  // The texts, and their positions for the condition index.
  std::vector<int32_t> positions;
  const int lent = pool_->OcupateBlock();
  ExDataBlock* texts = pool_->Block(lent);
  written = written && texts != nullptr && texts->Reset(0) == 0;
  for (size_t i = 0; written && i < data->texts.size(); ++i) {
    const std::string& text = data->texts[i].first;
    // The extra byte holds the terminator. positions[i] belongs to texts[i], hence to condition id
    // i + 1.
    const int32_t at = texts->GetMem(static_cast<uint32_t>(text.size() + 1));
    written = at >= 0;
    if (written) std::memcpy(texts->CurItemPtr(), text.c_str(), text.size() + 1);
    positions.push_back(at);
  }
  const int32_t texts_at = written && FileSeekEnd(file) >= 0 ? texts->Save(file) : -1;
  // The texts are in the file by now, so their block goes back to the pool before the tables
  // borrow theirs.
  if (lent >= 0) pool_->FreeBlock(lent);
  // The tables point into the texts: without all of them there is nothing to index.
  if (!written || texts_at < kCondsHeaderSize) {
    FileClose(file);
    FileDelete(temp.c_str());
    return false;
  }

  // Shared by the five fills below, which run one after another in the order listed. The longest
  // row, a user followed by an id at 32, takes all 36 bytes.
  char record[36];
  const int32_t offsets[5] = {
      SaveTable<Cond_save_index>(pool_, file,
                                 [&](Cond_save_index* t) {
                                   for (size_t i = 0; i < data->texts.size(); ++i) {
                                     EncodeInt32(record, static_cast<int32_t>(i + 1));
                                     EncodeFixed8(record + 4, data->texts[i].second);
                                     // The language takes the single byte at 4, so the position
                                     // starts at 5 and the row is 9 bytes long.
                                     EncodeInt32(record + 5, positions[i]);
                                     if (t->append(record) < 0) return false;
                                   }
                                   return true;
                                 }),
      SaveTable<Cmp_Cond_index>(pool_, file,
                                [&](Cmp_Cond_index* t) {
                                  for (const auto& [sign, number, id] : data->companies) {
                                    lg2_store_text(record, sign.c_str(), kCondsSignSize);
                                    EncodeInt32(record + 16, number);
                                    EncodeInt32(record + 20, id);
                                    if (t->append(record) < 0) return false;
                                  }
                                  return true;
                                }),
      SaveTable<Cond_User_index>(pool_, file,
                                 [&](Cond_User_index* t) {
                                   for (const auto& [id, user] : data->users) {
                                     EncodeInt32(record, id);
                                     lg2_store_text(record + 4, user.c_str(), kCondsUserSize);
                                     if (t->append(record) < 0) return false;
                                   }
                                   return true;
                                 }),
      SaveTable<User_Cond_index>(pool_, file,
                                 [&](User_Cond_index* t) {
                                   // The same pairs as in the table before, with the user put
                                   // first.
                                   for (const auto& [id, user] : data->users) {
                                     lg2_store_text(record, user.c_str(), kCondsUserSize);
                                     EncodeInt32(record + 32, id);
                                     if (t->append(record) < 0) return false;
                                   }
                                   return true;
                                 }),
      SaveTable<Cond_usage_index>(pool_, file,
                                  [&](Cond_usage_index* t) {
                                    for (const auto& [id, count] : data->usage) {
                                      EncodeInt32(record, count);
                                      EncodeInt32(record + 4, id);
                                      if (t->append(record) < 0) return false;
                                    }
                                    return true;
                                  }),
  };
  EncodeInt32(header + kCondsTextsAt, texts_at);
  // Must keep the order of the tables in `offsets`, as the two arrays are matched by index.
  const int32_t fields[5] = {kCondsCondAt, kCondsCmpCondAt, kCondsCondUserAt, kCondsUserCondAt,
                             kCondsUsageAt};
  for (int i = 0; i < 5; ++i) {
    // A table that failed has -1 here. One failure is enough to drop the whole file, so the
    // month's earlier file stays in place.
    written = written && offsets[i] >= kCondsHeaderSize;
    EncodeInt32(header + fields[i], offsets[i]);
  }
  written = written && WriteAt(file, 0, header, kCondsHeaderSize);
  FileClose(file);
  written = written && fs::Rename(temp.c_str(), path.c_str());
  if (!written) FileDelete(temp.c_str());
  return written;
}
