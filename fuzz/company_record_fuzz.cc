// A company record read from any bytes into the company's tree of parts, written back in both
// forms, and the text form read again: what the reader accepts, the writer can write and the
// reader read back. The one-pass decoder reads the same bytes (whole and the sign alone), and the
// binary form the writer gave: what it decodes must be what the tree reader makes of those bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "model/atom_environment.h"
#include "model/bracketed_tree.h"
#include "model/zeq_company.h"
#include "model/zeq_company_decoder.h"
#include "storage/ex_data_block.h"

namespace {

using brz_fuzz::StringIn;
using brz_fuzz::StringOut;

struct Record {
  explicit Record(const char* name) {
    store.Create(nullptr, 32768, (brz_fuzz::Folder("company_record") + "/" + name).c_str());
    environment = std::make_unique<zeq_atoms_environment>(&store, true);
    company = std::make_unique<zeq_company>(environment.get());
  }
  ExDataBlock store;
  std::unique_ptr<zeq_atoms_environment> environment;
  std::unique_ptr<zeq_company> company;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Record* record = new Record("store.$$$");
  static Record* decoded = new Record("decoded.$$$");
  const char* begin = reinterpret_cast<const char*>(data);
  if (size > 0 && data[0] == 0x01) {
    decoded->company->reset();
    size_t used = 0;
    zeq_company_decoder(decoded->company.get()).decode(begin, begin + size, &used);
    if (used > size) std::abort();
    decoded->company->reset();
    zeq_company_decoder(decoded->company.get()).decode_sign(begin, begin + size);
  }
  zeq_company* company = record->company.get();
  company->reset();
  StringIn in(std::string(begin, size));
  if (!company->parse(&in)) return 0;
  StringOut binary;
  company->write_record(&binary, nullptr, false);
  StringOut text;
  if (company->write_record(&text, nullptr, true) < 0) return 0;
  if (!binary.bytes.empty() && binary.bytes[0] == 0x01) {
    decoded->company->reset();
    size_t used = 0;
    const char* from = binary.bytes.data();
    const company_decode_result result =
        zeq_company_decoder(decoded->company.get()).decode(from, from + binary.bytes.size(), &used);
    if (result == company_decode_result::more_bytes) std::abort();
    if (result == company_decode_result::decoded) {
      StringOut by_decoder;
      decoded->company->write_record(&by_decoder, nullptr, true);
      company->reset();
      StringIn tree(binary.bytes);
      if (!company->parse(&tree)) std::abort();
      StringOut by_reader;
      company->write_record(&by_reader, nullptr, true);
      if (by_decoder.bytes != by_reader.bytes) std::abort();
    }
  }
  company->reset();
  StringIn again(text.bytes);
  if (!company->parse(&again)) std::abort();
  return 0;
}
