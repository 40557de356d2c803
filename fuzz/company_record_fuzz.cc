// A company record read from any bytes into the company's tree of parts, written back in both
// forms, and the text form read again: what the reader accepts, the writer can write and the
// reader read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "model/atom_environment.h"
#include "model/bracketed_tree.h"
#include "model/zeq_company.h"
#include "storage/ex_data_block.h"

namespace {

using brz_fuzz::StringIn;
using brz_fuzz::StringOut;

struct Record {
  Record() {
    store.Create(nullptr, 32768, (brz_fuzz::Folder("company_record") + "/store.$$$").c_str());
    environment = std::make_unique<zeq_atoms_environment>(&store, true);
    company = std::make_unique<zeq_company>(environment.get());
  }
  ExDataBlock store;
  std::unique_ptr<zeq_atoms_environment> environment;
  std::unique_ptr<zeq_company> company;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Record* record = new Record;
  zeq_company* company = record->company.get();
  company->reset();
  StringIn in(std::string(reinterpret_cast<const char*>(data), size));
  if (!company->parse(&in)) return 0;
  StringOut binary;
  company->write_record(&binary, nullptr, false);
  StringOut text;
  if (company->write_record(&text, nullptr, true) < 0) return 0;
  company->reset();
  StringIn again(text.bytes);
  if (!company->parse(&again)) std::abort();
  return 0;
}
