/*
 * Gives a test a temporary path to fill with raw bytes and read back whole; constructing the
 * object only picks the name and creates no file.
 */
#pragma once
// Scratch files for the record-file tests.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace harl_test {

using Bytes = std::vector<unsigned char>;

// A path unique to this process and test, removed on destruction.
class ScratchFile {
public:
  explicit ScratchFile(const std::string& tag)
  {
    // Shared by every instance in the process, so equal tags still give different paths.
    static int counter = 0;
    path_ = (std::filesystem::temp_directory_path() /
             ("harl_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + tag))
                .string();
  }
  // If nothing was ever written, remove finds no file and just returns false.
  ~ScratchFile() { std::filesystem::remove(path_); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const char* c_str() const { return path_.c_str(); }

  void write(const Bytes& b) const
  {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  Bytes read() const
  {
    // A file that cannot be opened yields an empty vector, just as an empty one does.
    std::ifstream in(path_, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

private:
  std::string path_;
};

} // namespace harl_test
