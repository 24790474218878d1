#include "platform/audio/SoundLibrary.h"

#include <algorithm>

namespace platform {

SoundLibrary::SoundLibrary(std::filesystem::path folder, DebugLine debug, std::uint64_t budgetBytes)
    : _folder(std::move(folder)), _debug(std::move(debug)), _budget(budgetBytes) {}

void SoundLibrary::forget(const Entry& entry) {
  if (entry.sound) {
    _used -= std::min(_used, entry.sound->decodedBytes());
  }
}

void SoundLibrary::define(const std::string& className, const std::filesystem::path& file) {
  if (const auto it = _entries.find(className); it != _entries.end()) {
    forget(it->second);
  }
  _entries[className] = Entry{file, nullptr, {}, false};
  _unknown.erase(className);
}

void SoundLibrary::define(const std::string& className, std::shared_ptr<const SoundData> sound) {
  Entry entry;
  entry.tried = true;
  if (sound) {
    _used += sound->decodedBytes();
    entry.sound = std::move(sound);
  } else {
    entry.error = "sound class '" + className + "' was defined without a sound";
  }
  if (const auto it = _entries.find(className); it != _entries.end()) {
    forget(it->second);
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
    const std::uint64_t left = _budget - std::min(_budget, _used);
    SoundLoadResult loaded = SoundData::load(path, left);
    if (loaded) {
      _used += loaded.sound->decodedBytes();
      entry.sound = std::move(loaded.sound);
      if (!loaded.warning.empty()) {
        report(loaded.warning);
      }
    } else {
      entry.error = loaded.error + " (sound class '" + className + "')";
      if (loaded.tooLarge && left < SoundData::MAX_BYTES) {
        entry.error += "; the sounds decoded before it take " + std::to_string(_used >> 20) + " MB of the " +
                       std::to_string(_budget >> 20) + " MB all sounds may take";
      }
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
