// A day log for the statistics tests: records written with the system's own writer at fixed UTC
// times into a fake module's day-log root, and the producer run over it.
#ifndef BRZ_USERS_TESTS_STAT_FIXTURE_H_
#define BRZ_USERS_TESTS_STAT_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "storage/ex_db_set.h"
#include "users/lg2_events.h"
#include "users/lg2_producer.h"
#include "users/lg2_stat.h"
#include "users/tests/fake_users_module.h"

namespace users_test {

// One event of a record: its code and its key-value pairs.
struct StatEvent {
  int32_t code;
  std::vector<std::pair<int32_t, std::string>> values;
};

// A company event naming SrcBase and id.
inline StatEvent CompanyEvent(int32_t code, const char* base, int32_t id) {
  return {code, {{kLgKeySrcBase, base}, {kLgKeyId, std::to_string(id)}}};
}
inline StatEvent SearchEvent(const char* text, const char* language = "ru") {
  return {kEvTblKWSearch,
          {{kLgKeyType, "PS"}, {kLgKeyLang, language}, {kLgKeyCond, text}, {kLgKeyStatus, "ok"}}};
}
inline StatEvent PageEvent(const char* type) {
  return {kEvPg, {{kLgKeyType, type}}};
}

class StatRecordWriter : public lg2_stat {
 public:
  bool accept_address(const char*) override { return true; }
};

class StatDayLog {
 public:
  explicit StatDayLog(const Sandbox& box) : module(box), pool(box.path().c_str()) {}

  // Writes one record of the user at the time (UTC), then returns to the system clock.
  void Record(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
              const char* user, const std::vector<StatEvent>& events) {
    FixedClock clock(year, month, day, hour, minute, 0);
    StatRecordWriter writer;
    writer.open_session_log(user, &names);
    for (const StatEvent& event : events) {
      writer.put_event(event.code);
      for (const auto& [key, value] : event.values) writer.put_value(key, value.c_str());
      writer.end_event();
    }
    writer.close_session_log(module.day_log_.c_str());
  }

  // Runs the producer over a year.
  bool Produce(int32_t year) {
    lg2_producer producer(module.day_log_.c_str(), year, &pool);
    return producer.run();
  }

  std::string DayLogFile(const std::string& name) const {
    return module.day_log_ + "/day_log/" + name;
  }

  FakeUsersModule module;
  ExDBSet pool;
  brz9_Events names;
};

}  // namespace users_test

#endif  // BRZ_USERS_TESTS_STAT_FIXTURE_H_
