#include "platform/audio/SoundLibrary.h"

namespace platform {

SoundLibrary::SoundLibrary(std::filesystem::path folder, DebugLine debug)
    : _folder(std::move(folder)), _debug(std::move(debug)) {}

void SoundLibrary::define(const std::string& className, const std::filesystem::path& file) {
  _entries[className] = Entry{file, nullptr, {}, false};
  _unknown.erase(className);
}

void SoundLibrary::define(const std::string& className, std::shared_ptr<const SoundData> sound) {
  Entry entry;
  entry.tried = true;
  if (sound) {
    entry.sound = std::move(sound);
  } else {
    entry.error = "sound class '" + className + "' was defined without a sound";
  }
  _entries[className] = std::move(entry);
  _unknown.erase(className);
}

bool SoundLibrary::contains(const std::string& className) const { return _entries.count(className) != 0; }

std::shared_ptr<const SoundData> SoundLibrary::get(const std::string& className) {
  const auto it = _entries.find(className);
  if (it == _entries.end()) {
    // Reported once per name: a game asks for the same missing name over and over.
    if (_unknown.emplace(className, "no sound class '" + className + "' in the sound library").second) {
      report(_unknown[className]);
    }
    return nullptr;
  }
  Entry& entry = it->second;
  if (!entry.tried) {
    entry.tried = true;
    const std::filesystem::path path = entry.file.is_relative() && !_folder.empty() ? _folder / entry.file : entry.file;
    SoundLoadResult loaded = SoundData::load(path);
    if (loaded) {
      entry.sound = std::move(loaded.sound);
      if (!loaded.warning.empty()) {
        report(loaded.warning);
      }
    } else {
      entry.error = loaded.error + " (sound class '" + className + "')";
      report(entry.error);
    }
  }
  return entry.sound;
}

std::string SoundLibrary::error(const std::string& className) const {
  if (const auto it = _entries.find(className); it != _entries.end()) {
    return it->second.error;
  }
  if (const auto it = _unknown.find(className); it != _unknown.end()) {
    return it->second;
  }
  return {};
}

bool SoundLibrary::isDecoded(const std::string& className) const {
  const auto it = _entries.find(className);
  return it != _entries.end() && it->second.sound != nullptr;
}

std::filesystem::path SoundLibrary::file(const std::string& className) const {
  const auto it = _entries.find(className);
  return it == _entries.end() ? std::filesystem::path{} : it->second.file;
}

std::vector<std::string> SoundLibrary::names() const {
  std::vector<std::string> out;
  out.reserve(_entries.size());
  for (const auto& [name, entry] : _entries) {
    out.push_back(name);
  }
  return out;
}

std::size_t SoundLibrary::decodeAll() {
  std::size_t failed = 0;
  for (const auto& [name, entry] : _entries) {
    (void)entry;
    if (!get(name)) {
      ++failed;
    }
  }
  return failed;
}

void SoundLibrary::report(const std::string& line) const {
  if (_debug) {
    _debug(line);
  }
}

}  // namespace platform
