#pragma once
// Shared by the test binaries of every layer.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace testsupport {

/// A fresh temporary folder, removed with everything in it at the end of the test.
class TestFolder {
 public:
  TestFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zen-test-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    _path = buf.data();
  }
  ~TestFolder() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return _path; }
  std::filesystem::path operator/(const std::string& rel) const { return _path / rel; }

  /// Writes a file (and its folders) below the test folder.
  std::filesystem::path write(const std::string& rel, const std::string& content) const {
    std::filesystem::path p = _path / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }

  /// Writes an executable shell script (a stand-in for a helper program).
  std::filesystem::path script(const std::string& rel, const std::string& body) const {
    std::filesystem::path p = write(rel, "#!/bin/sh\n" + body);
    ::chmod(p.c_str(), 0755);
    return p;
  }

  /// Names of the entries of a folder below the test folder ("" for the test folder itself).
  std::set<std::string> names(const std::string& rel = "") const {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(rel.empty() ? _path : _path / rel))
      out.insert(e.path().filename().string());
    return out;
  }

  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path _path;
};

}  // namespace testsupport
