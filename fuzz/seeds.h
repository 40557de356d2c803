// What the writers of the seed corpus share: the corpus folder with one folder a target, and the
// reading of a whole file.
#ifndef BRZ_FUZZ_SEEDS_H_
#define BRZ_FUZZ_SEEDS_H_

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace brz_fuzz {

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Seeds {
 public:
  explicit Seeds(std::filesystem::path corpus) : corpus_(std::move(corpus)) {}
  void add(const std::string& target, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(corpus_ / target);
    std::ofstream out(corpus_ / target / name, std::ios::binary | std::ios::trunc);
    out << bytes;
    ++count_;
  }
  int count() const { return count_; }

 private:
  std::filesystem::path corpus_;
  int count_ = 0;
};

// The seeds of the readers of outside bytes: network answers, settings and stores, report
// settings and layouts, questionnaires, kept mail, dictionaries, description records, packed
// install sources, talk texts, UTF-16 texts and account forms.
void OutsideBytesSeeds(const std::filesystem::path& work, Seeds* seeds);

}  // namespace brz_fuzz

#endif  // BRZ_FUZZ_SEEDS_H_
