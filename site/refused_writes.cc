// The writes the disc refused, told to the user on the page that needed them.
#include <string>

#include "engine/xmodule_abs.h"
#include "platform/write_failures.h"
#include "site/brz9_2007.h"
#include "text/log_file.h"

namespace {

constexpr BuiltInText kNotSaved{"wrt_refused", "Данные не сохранены!"};
constexpr BuiltInText kNoSpace{"wrt_refused_space", "На диске нет места для записи."};
constexpr BuiltInText kReadOnly{"wrt_refused_ro", "Диск или папка защищены от записи."};
constexpr BuiltInText kInputOutput{"wrt_refused_io", "Ошибка записи на диск."};

}  // namespace

bool brz9_2007::queue_refused_write() {
  brz::fs::WriteFailure failure;
  if (!brz::fs::TakeWriteFailure(&failure)) return false;
  Brz_WriteToLogFile(("the disc refused a write: " + failure.path + " (errno " + std::to_string(failure.error) + ")")
                         .c_str());
  const BuiltInText& reason = failure.refusal == brz::fs::WriteRefusal::kNoSpace    ? kNoSpace
                              : failure.refusal == brz::fs::WriteRefusal::kReadOnly ? kReadOnly
                                                                                    : kInputOutput;
  // A message of the request keeps its headline; the refusal comes after it.
  const bool headline = module_ == nullptr || module_->current_error() == nullptr;
  queue_message(headline ? 0 : 1, kNotSaved, nullptr);
  queue_message(1, reason, nullptr);
  return true;
}
