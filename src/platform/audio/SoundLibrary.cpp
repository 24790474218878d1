#include "platform/audio/SoundLibrary.h"

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace platform {

SoundLibrary::SoundLibrary(std::filesystem::path folder, DebugLine debug, std::uint64_t budgetBytes)
    : _folder(std::move(folder)), _debug(std::move(debug)), _budget(budgetBytes) {}

SoundLibrary::~SoundLibrary() {
  {
    Lock lock(_mutex);
    _stopping = true;
  }
  if (_worker.joinable()) _worker.join();
}

void SoundLibrary::forget(const Entry& entry) {
  if (entry.sound) {
    _used -= std::min(_used, entry.sound->decodedBytes());
  }
}

void SoundLibrary::define(const std::string& className, const std::filesystem::path& file) {
  Lock lock(_mutex);
  if (const auto it = _entries.find(className); it != _entries.end()) {
    forget(it->second);
  }
  Entry entry;
  entry.file = file;
  entry.version = _nextVersion++;
  _entries[className] = std::move(entry);
  _unknown.erase(className);
  _changed.notify_all();  // a use waiting for the old file's decode takes the new file
}

void SoundLibrary::define(const std::string& className, std::shared_ptr<const SoundData> sound) {
  Lock lock(_mutex);
  Entry entry;
  entry.tried = true;
  entry.version = _nextVersion++;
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
  _changed.notify_all();
}

bool SoundLibrary::contains(const std::string& className) const {
  Lock lock(_mutex);
  return _entries.count(className) != 0;
}

void SoundLibrary::decode(const std::string& className, Entry& entry, Lock& lock, std::vector<std::string>& lines) {
  entry.decoding = true;
  const std::uint64_t version = entry.version;
  const std::filesystem::path path = entry.file.is_relative() && !_folder.empty() ? _folder / entry.file : entry.file;
  SoundLoadResult loaded;
  std::uint64_t left = 0;
  while (true) {
    left = _budget - std::min(_budget, _used);
    lock.unlock();
    loaded = SoundData::load(path, left);
    lock.lock();
    if (entry.version != version) return;  // defined again meanwhile: the new file is decoded on its own
    // Another decode may have taken part of the budget meanwhile: then decode within what is left.
    if (!loaded || loaded.sound->decodedBytes() <= _budget - std::min(_budget, _used)) break;
  }
  entry.decoding = false;
  entry.tried = true;
  if (loaded) {
    _used += loaded.sound->decodedBytes();
    entry.sound = std::move(loaded.sound);
    if (!loaded.warning.empty()) {
      lines.push_back(loaded.warning);
    }
  } else {
    entry.error = loaded.error + " (sound class '" + className + "')";
    if (loaded.tooLarge && left < SoundData::MAX_BYTES) {
      entry.error += "; the sounds decoded before it take " + std::to_string(_used >> 20) + " MB of the " +
                     std::to_string(_budget >> 20) + " MB all sounds may take";
    }
    lines.push_back(entry.error);
  }
  _changed.notify_all();
}

std::shared_ptr<const SoundData> SoundLibrary::get(const std::string& className) {
  std::vector<std::string> lines;
  std::shared_ptr<const SoundData> sound;
  {
    Lock lock(_mutex);
    const auto it = _entries.find(className);
    if (it == _entries.end()) {
      // Reported once per name: a game asks for the same missing name over and over.
      const std::string line = "no sound class '" + className + "' in the sound library";
      if (_unknown.emplace(className, line).second) {
        lines.push_back(line);
      }
    } else {
      Entry& entry = it->second;
      _changed.wait(lock, [&] { return !entry.decoding; });  // a define meanwhile clears it too
      if (!entry.tried) {
        decode(className, entry, lock, lines);
      }
      lines.insert(lines.begin(), entry.unreported.begin(), entry.unreported.end());
      entry.unreported.clear();
      sound = entry.sound;
    }
  }
  // Reported without the lock: the debug line may ask the library again.
  for (const std::string& line : lines) {
    report(line);
  }
  return sound;
}

std::string SoundLibrary::error(const std::string& className) const {
  Lock lock(_mutex);
  if (const auto it = _entries.find(className); it != _entries.end()) {
    return it->second.error;
  }
  if (const auto it = _unknown.find(className); it != _unknown.end()) {
    return it->second;
  }
  return {};
}

bool SoundLibrary::isDecoded(const std::string& className) const {
  Lock lock(_mutex);
  const auto it = _entries.find(className);
  return it != _entries.end() && it->second.sound != nullptr;
}

std::filesystem::path SoundLibrary::file(const std::string& className) const {
  Lock lock(_mutex);
  const auto it = _entries.find(className);
  return it == _entries.end() ? std::filesystem::path{} : it->second.file;
}

std::vector<std::string> SoundLibrary::names() const {
  Lock lock(_mutex);
  std::vector<std::string> out;
  out.reserve(_entries.size());
  for (const auto& [name, entry] : _entries) {
    out.push_back(name);
  }
  return out;
}

std::uint64_t SoundLibrary::decodedBytes() const {
  Lock lock(_mutex);
  return _used;
}

std::size_t SoundLibrary::decodeAll() {
  std::size_t failed = 0;
  for (const std::string& name : names()) {
    if (!get(name)) {
      ++failed;
    }
  }
  return failed;
}

void SoundLibrary::decodeInBackground() {
#ifdef __EMSCRIPTEN__
  return;  // the page has one thread: each sound is decoded when it is first asked for
#endif
  {
    Lock lock(_mutex);
    if (_workerBusy) return;  // the running helper takes new names too
  }
  if (_worker.joinable()) _worker.join();  // one that has finished
  Lock lock(_mutex);
  _workerBusy = true;
  _worker = std::thread([this] { backgroundLoop(); });
}

void SoundLibrary::waitForBackground() {
  Lock lock(_mutex);
  _changed.wait(lock, [&] { return !_workerBusy; });
}

bool SoundLibrary::decodeNext() {
  Lock lock(_mutex);
  for (auto& [name, entry] : _entries) {
    if (entry.tried || entry.decoding) continue;
    decode(name, entry, lock, entry.unreported);
    return true;
  }
  return false;
}

void SoundLibrary::backgroundLoop() {
  // Decoding mostly yields to the frames; not the lowest priority, so that on one busy core
  // it still finishes while the first screens show, before their sounds are asked for.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
  Lock lock(_mutex);
  while (!_stopping) {
    Entry* next = nullptr;
    const std::string* name = nullptr;
    for (auto& [n, e] : _entries) {
      if (!e.tried && !e.decoding) {
        next = &e;
        name = &n;
        break;
      }
    }
    if (!next) break;
    decode(*name, *next, lock, next->unreported);
  }
  _workerBusy = false;
  _changed.notify_all();
}

void SoundLibrary::report(const std::string& line) const {
  if (_debug) {
    _debug(line);
  }
}

}  // namespace platform
