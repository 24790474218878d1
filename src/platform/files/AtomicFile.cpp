/*
 * Saves bytes by first writing them to a temporary file in the destination folder and then giving
 * them their final name. writeUnique() looks for a free name and never replaces a file, stepping
 * down from rename to hard link to exclusive creation as the file system requires;
 * writeReplacing() renames over whatever is there. Both hold the folder open and work relative to
 * that descriptor, so the temporary file and the final name are sure to be in the same folder.
 * Failures come back as a WriteResult with a reason.
 */
#include "platform/files/AtomicFile.h"
#include <optional>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string errnoText(int err) { return std::strerror(err); }

// One write may take fewer bytes than offered: if 4 of 10 go out, the loop continues with the
// remaining 6. A call interrupted by a signal is simply repeated.
bool writeAll(int fd, std::span<const uint8_t> bytes, int* err) {
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Fills a file descriptor with the bytes and flushes it to disk; closes it in every case.
bool fillAndClose(int fd, std::span<const uint8_t> bytes, int* err) {
  bool ok = writeAll(fd, bytes, err);
  // The temporary file is created with mode 0600, so other users cannot read it half written; it
  // is opened up once its content is complete. fchmod is not affected by the umask.
  if (ok && ::fchmod(fd, 0644) != 0) {
    *err = errno;
    ok = false;
  }
  // The data must reach the disk before the file gets its final name, or a crash could leave that
  // name on missing content.
  if (ok && ::fsync(fd) != 0) {
    *err = errno;
    ok = false;
  }
  // The close comes first in the condition so that it happens even after a failure, while ok keeps
  // its error from hiding the earlier one.
  if (::close(fd) != 0 && ok) {
    *err = errno;
    ok = false;
  }
  return ok;
}

// A temporary file in the folder, open for writing; its name relative to the folder goes to name.
int makeTemp(int dirFd, std::string* name, int* err) {
  // Drawn once per process; the counter below then makes each name different within the process,
  // across threads too.
  static const uint64_t seed = [] {
    std::random_device rd;
    return (static_cast<uint64_t>(rd()) << 32) ^ rd();
  }();
  static std::atomic<uint64_t> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char buf[80];
    uint64_t n = counter.fetch_add(1);
    // The longest name is 48 characters: 5 for the prefix, up to 11 for the process id, 10 and 16
    // hex digits, two dashes and the ending. It fits the 80 bytes.
    std::snprintf(buf, sizeof buf, ".zen-%d-%llx-%llx.tmp", static_cast<int>(::getpid()),
                  static_cast<unsigned long long>(seed & 0xffffffffffULL), static_cast<unsigned long long>(n));
    int fd = ::openat(dirFd, buf, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      *name = buf;
      return fd;
    }
    // A name that is taken just moves on to the next counter value; another error would not go
    // away by renaming, so it ends the attempts.
    if (errno != EEXIST) {
      *err = errno;
      return -1;
    }
  }
  *err = EEXIST;
  return -1;
}

// Owns the descriptor and closes it on each way out of a function. Copying is deleted because two
// owners would close the same number twice.
struct DirHandle {
  int fd = -1;
  explicit DirHandle(const std::filesystem::path& p) : fd(::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~DirHandle() {
    if (fd >= 0) ::close(fd);
  }
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;
};

WriteResult failure(const std::string& reason) {
  WriteResult r;
  r.reason = reason;
  return r;
}

WriteResult success(const std::filesystem::path& path) {
  WriteResult r;
  r.ok = true;
  r.path = path.string();
  return r;
}

// Writes the bytes into a fresh temporary file of the folder. On failure returns why (naming
// `folder`, or `target` for what could not be written) and leaves no temporary file behind.
std::optional<WriteResult> stageTemp(int dirFd, const std::string& folder, const std::string& target,
                                     std::span<const uint8_t> bytes, std::string* temp) {
  int err = 0;
  int fd = makeTemp(dirFd, temp, &err);
  if (fd < 0) return failure("cannot create a file in '" + folder + "': " + errnoText(err));
  if (!fillAndClose(fd, bytes, &err)) {
    ::unlinkat(dirFd, temp->c_str(), 0);
    return failure("cannot write " + target + ": " + errnoText(err));
  }
  return std::nullopt;
}

// Outcome of trying to claim one candidate name.
enum class Claimed { Done, Taken, Unsupported, Failed };

// The strongest way: checking that the name is free and taking it are a single step, so two
// programs saving at once cannot overwrite each other.
Claimed claimByRename(int dirFd, const std::string& temp, const std::string& name, int* err) {
#ifdef __EMSCRIPTEN__
  // No renameat2 there: the hard-link way below claims the name without replacing.
  *err = ENOSYS;
  (void)dirFd, (void)temp, (void)name;
  return Claimed::Unsupported;
#else
  if (::renameat2(dirFd, temp.c_str(), dirFd, name.c_str(), RENAME_NOREPLACE) == 0) return Claimed::Done;
  *err = errno;
  if (errno == EEXIST) return Claimed::Taken;
  // These mean that the kernel or file system lacks the flag, so the caller may try the next
  // method.
  if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) return Claimed::Unsupported;
  return Claimed::Failed;
#endif
}

// A hard link cannot be made over an existing name, which gives the same guarantee as the rename.
// The file briefly has two names, then the temporary one is removed.
Claimed claimByLink(int dirFd, const std::string& temp, const std::string& name, int* err) {
  if (::linkat(dirFd, temp.c_str(), dirFd, name.c_str(), 0) == 0) {
    ::unlinkat(dirFd, temp.c_str(), 0);
    return Claimed::Done;
  }
  *err = errno;
  if (errno == EEXIST) return Claimed::Taken;
  if (errno == EPERM || errno == ENOTSUP || errno == EMLINK) return Claimed::Unsupported;
  return Claimed::Failed;
}

// Writes the bytes a second time, directly under the final name, so others can see the file before
// it is complete. O_EXCL still keeps it from replacing an existing one.
Claimed claimByCreate(int dirFd, const std::string& temp, const std::string& name, std::span<const uint8_t> bytes,
                      int* err) {
  int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    *err = errno;
    return errno == EEXIST ? Claimed::Taken : Claimed::Failed;
  }
  if (!fillAndClose(fd, bytes, err)) {
    ::unlinkat(dirFd, name.c_str(), 0);
    return Claimed::Failed;
  }
  ::unlinkat(dirFd, temp.c_str(), 0);
  return Claimed::Done;
}

}  // namespace

// Gives "photo.png" for 1 and "photo (2).png" for 2.
std::string AtomicFile::candidateName(const std::string& stem, const std::string& extension, int n) {
  if (n <= 1) return stem + extension;
  return stem + " (" + std::to_string(n) + ")" + extension;
}

WriteResult AtomicFile::writeUnique(const std::filesystem::path& folder, const std::string& stem,
                                    const std::string& extension, std::span<const uint8_t> bytes, Claim claim) {
  // A slash in either part would make the name lead to another folder.
  if (stem.empty() || stem.find('/') != std::string::npos || extension.find('/') != std::string::npos)
    return failure("invalid file name '" + stem + extension + "'");
  DirHandle dir(folder);
  if (dir.fd < 0) return failure("cannot open folder '" + folder.string() + "': " + errnoText(errno));

  std::string temp;
  if (auto failed = stageTemp(dir.fd, folder.string(), "to '" + folder.string() + "'", bytes, &temp)) return *failed;
  int err = 0;

  // Kept outside the loop, so a method found unsupported is not tried again for later names.
  Claim method = claim;
  for (int n = 1; n <= MAX_CANDIDATES; ++n) {
    std::string name = candidateName(stem, extension, n);
    Claimed outcome = Claimed::Failed;
    // Falls through to the next weaker method when the file system lacks one.
    while (true) {
      if (method == Claim::Best) {
        outcome = claimByRename(dir.fd, temp, name, &err);
        if (outcome == Claimed::Unsupported) {
          method = Claim::Link;
          continue;
        }
      } else if (method == Claim::Link) {
        outcome = claimByLink(dir.fd, temp, name, &err);
        if (outcome == Claimed::Unsupported) {
          method = Claim::Exclusive;
          continue;
        }
      } else {
        outcome = claimByCreate(dir.fd, temp, name, bytes, &err);
      }
      break;
    }
    // Flushing the folder makes the new name itself last through a crash; flushing the file
    // covered its content alone.
    if (outcome == Claimed::Done) {
      ::fsync(dir.fd);
      return success(folder / name);
    }
    // Taken is the one outcome that goes on to the next number.
    if (outcome == Claimed::Failed) {
      ::unlinkat(dir.fd, temp.c_str(), 0);
      return failure("cannot save '" + (folder / name).string() + "': " + errnoText(err));
    }
  }
  ::unlinkat(dir.fd, temp.c_str(), 0);
  return failure("no free name for '" + stem + extension + "' in '" + folder.string() + "' after " +
                 std::to_string(MAX_CANDIDATES) + " tries");
}

WriteResult AtomicFile::writeReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::filesystem::path name = path.filename();
  // A path ending in a slash has an empty file name and is refused here.
  if (name.empty() || name == "." || name == "..") return failure("invalid file path '" + path.string() + "'");
  std::filesystem::path folder = path.parent_path();
  // A bare name such as "out.json" has no parent, and an empty path could not be opened.
  if (folder.empty()) folder = ".";
  DirHandle dir(folder);
  if (dir.fd < 0) return failure("cannot open folder '" + folder.string() + "': " + errnoText(errno));

  std::string temp;
  if (auto failed = stageTemp(dir.fd, folder.string(), "'" + path.string() + "'", bytes, &temp)) return *failed;
  int err = 0;
  // Replaces the old file in one step, so a reader finds either the old content or the new.
  if (::renameat(dir.fd, temp.c_str(), dir.fd, name.c_str()) != 0) {
    // Saved first because the unlink that follows may change errno.
    err = errno;
    ::unlinkat(dir.fd, temp.c_str(), 0);
    return failure("cannot save '" + path.string() + "': " + errnoText(err));
  }
  ::fsync(dir.fd);
  return success(path);
}

}  // namespace platform
