/*
 * Keeps a small POSIX-like file system in memory, reached through numbered descriptors.
 * Directories sit in one map from normalized full path to Directory, and regular files sit in
 * their parent's map by leaf name. Both are held by shared pointers that descriptors share, so an
 * unlinked file or a removed directory lasts until its last descriptor closes. Descriptors are
 * numbered from 3, in a slot vector that reuses the lowest free slot. Failures return -1 with
 * errno set, as the matching system calls do.
 */
#include "web/memory_file_system.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <set>

namespace plant {

// What a descriptor can hold a lock on: a file or a directory. Locks belong to the descriptor, as
// flock's belong to the open file, and go when it is closed.
struct LockedNode {
  // Holders are Descriptor addresses. One descriptor can hold the exclusive lock, or any number
  // can share, never both.
  const void* exclusive = nullptr;
  std::set<const void*> shared;
};

// A regular file, sparse: a record written far out costs one page, as on a real file system.
struct MemoryFileSystem::File : LockedNode {
  static constexpr off_t kPage = 4096;
  std::map<off_t, std::array<std::byte, kPage>> pages;  // by page number; absent ones read as zeros
  // The end of the furthest write; pages below it may be missing and read as zeros.
  off_t size = 0;
};

struct MemoryFileSystem::Directory : LockedNode {
  std::string path;
  // Files by leaf name; subdirectories are not listed here but found by path in directories_.
  std::map<std::string, std::shared_ptr<File>> files;
  bool removed = false;  // rmdir'd while a descriptor still holds it: nothing can be made in it
};

struct MemoryFileSystem::Descriptor {
  std::shared_ptr<File> file;  // one of the two
  std::shared_ptr<Directory> directory;
  // The O_ACCMODE bits given to Open; Open gives a directory only O_RDONLY.
  int accessMode = O_RDONLY;
  LockedNode& node() const { return file ? static_cast<LockedNode&>(*file) : *directory; }
};

namespace {

// Pointer-returning callers pair it with nullptr through the comma operator.
int Failing(int error) {
  errno = error;
  return -1;
}

// Repeated and trailing slashes dropped: "/tmp//a/" is "/tmp/a".
std::string Normalized(const std::string& path) {
  std::string result;
  for (char c : path) {
    if (c == '/' && !result.empty() && result.back() == '/') continue;
    result += c;
  }
  if (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

// "/tmp/a" gives "/tmp", "/tmp" gives "/", and a name with no slash gives ".".
std::string Parent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// With no slash, npos plus one wraps to 0 and the whole path is the leaf.
std::string Leaf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// An absolute name stands alone; the root gets no second slash, so "/" and "a" give "/a".
std::string Joined(const std::string& directory, const char* name) {
  if (name[0] == '/') return name;
  std::string path = directory;
  if (path != "/") path += '/';
  return path += name;
}

bool Writable(int accessMode) { return accessMode == O_WRONLY || accessMode == O_RDWR; }
bool Readable(int accessMode) { return accessMode == O_RDONLY || accessMode == O_RDWR; }

}  // namespace

// The listed directories exist from the start without any parent check, keyed by normalized path.
MemoryFileSystem::MemoryFileSystem(const std::vector<std::string>& existingDirectories) {
  for (const std::string& path : existingDirectories) {
    auto directory = std::make_shared<Directory>();
    directory->path = Normalized(path);
    directories_[directory->path] = std::move(directory);
  }
}

MemoryFileSystem::~MemoryFileSystem() = default;

MemoryFileSystem::Descriptor* MemoryFileSystem::Find(int fd) {
  // Descriptor n lives in slot n - 3; numbers below 3, past the vector or in a freed slot give
  // null.
  const long index = static_cast<long>(fd) - 3;
  if (index < 0 || index >= static_cast<long>(descriptors_.size())) return nullptr;
  return descriptors_[static_cast<std::size_t>(index)].get();
}

MemoryFileSystem::Directory* MemoryFileSystem::FindDirectory(const std::string& path) {
  const auto found = directories_.find(path);
  return found == directories_.end() ? nullptr : found->second.get();
}

int MemoryFileSystem::Opened(Descriptor descriptor) {
  auto held = std::make_unique<Descriptor>(std::move(descriptor));
  // Reusing the lowest free slot returns the lowest unused number, as POSIX open does.
  for (std::size_t i = 0; i < descriptors_.size(); ++i) {
    if (!descriptors_[i]) {
      descriptors_[i] = std::move(held);
      return static_cast<int>(i) + 3;
    }
  }
  descriptors_.push_back(std::move(held));
  return static_cast<int>(descriptors_.size()) + 2;
}

std::size_t MemoryFileSystem::openDescriptors() const {
  return static_cast<std::size_t>(std::count_if(descriptors_.begin(), descriptors_.end(), [](const auto& d) { return d != nullptr; }));
}

char* MemoryFileSystem::MakeTemporaryDirectory(char* pathTemplate) {
  const std::size_t length = std::strlen(pathTemplate);
  // The template must end in six X's.
  if (length < 6 || std::strcmp(pathTemplate + length - 6, "XXXXXX") != 0) return Failing(EINVAL), nullptr;
  const std::string parent = Parent(Normalized(pathTemplate));
  if (!FindDirectory(parent)) {
    const std::string grandparent = Parent(parent);
    const Directory* above = FindDirectory(grandparent);
    // ENOTDIR when the parent's name is a file in the grandparent, ENOENT when it is absent.
    return Failing(above && above->files.count(Leaf(parent)) ? ENOTDIR : ENOENT), nullptr;
  }
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (;;) {  // the next free name in a fixed order: a store of its own has nobody to guess it
    unsigned long long n = madeDirectories_++;
    // The counter in base 62, lowest digit first: 0 gives AAAAAA, 1 gives BAAAAA and 62 gives
    // ABAAAA.
    for (std::size_t i = length - 6; i < length; ++i, n /= 62) pathTemplate[i] = kLetters[n % 62];
    const std::string path = Normalized(pathTemplate);
    // A name already taken by a directory or a file is skipped for the next counter value.
    if (FindDirectory(path) || FindDirectory(parent)->files.count(Leaf(path))) continue;
    auto directory = std::make_shared<Directory>();
    directory->path = path;
    directories_[path] = std::move(directory);
    return pathTemplate;
  }
}

int MemoryFileSystem::Open(const char* pathName, int flags) {
  // The limit counts open descriptors, not slots.
  if (openDescriptors() >= static_cast<std::size_t>(kMaxDescriptors)) return Failing(EMFILE);
  if (pathName[0] == '\0') return Failing(ENOENT);
  const std::string path = Normalized(pathName);
  const int accessMode = flags & O_ACCMODE;
  if (const auto found = directories_.find(path); found != directories_.end()) {
    if ((flags & O_CREAT) && (flags & O_EXCL)) return Failing(EEXIST);
    // A directory opens only read-only and without O_CREAT.
    if (accessMode != O_RDONLY || (flags & O_CREAT)) return Failing(EISDIR);
    return Opened({nullptr, found->second, accessMode});
  }
  Directory* parent = FindDirectory(Parent(path));
  if (!parent) {
    const Directory* above = FindDirectory(Parent(Parent(path)));
    return Failing(above && above->files.count(Leaf(Parent(path))) ? ENOTDIR : ENOENT);
  }
  const auto found = parent->files.find(Leaf(path));
  if (found == parent->files.end()) {
    if (!(flags & O_CREAT)) return Failing(ENOENT);
    if (flags & O_DIRECTORY) return Failing(EINVAL);
    auto file = std::make_shared<File>();
    // The new file is held by its parent and by the descriptor.
    parent->files[Leaf(path)] = file;
    return Opened({std::move(file), nullptr, accessMode});
  }
  if ((flags & O_CREAT) && (flags & O_EXCL)) return Failing(EEXIST);
  if (flags & O_DIRECTORY) return Failing(ENOTDIR);
  // Truncation empties the one shared File, so every descriptor open on it sees size 0; on a
  // read-only open O_TRUNC is ignored.
  if ((flags & O_TRUNC) && Writable(accessMode)) {
    found->second->pages.clear();
    found->second->size = 0;
  }
  return Opened({found->second, nullptr, accessMode});
}

int MemoryFileSystem::OpenAt(int directory, const char* name, int flags, mode_t) {
  // An absolute name ignores the directory descriptor; the mode argument is unused, as File keeps
  // no mode.
  if (name[0] == '/') return Open(name, flags);
  const Descriptor* at = Find(directory);
  if (!at) return Failing(EBADF);
  if (!at->directory) return Failing(ENOTDIR);
  if (name[0] == '\0' || at->directory->removed) return Failing(ENOENT);
  return Open(Joined(at->directory->path, name).c_str(), flags);
}

ssize_t MemoryFileSystem::ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
  const Descriptor* from = Find(fd);
  if (!from) return Failing(EBADF);
  if (offset < 0) return Failing(EINVAL);
  if (!Readable(from->accessMode)) return Failing(EBADF);
  if (!from->file) return Failing(EISDIR);
  const File& file = *from->file;
  // Reading at or past the end returns 0, the end-of-file result.
  if (offset >= file.size) return 0;
  const std::size_t length = static_cast<std::size_t>(std::min<off_t>(file.size - offset, static_cast<off_t>(std::min<std::size_t>(size, SSIZE_MAX))));
  auto* out = static_cast<std::byte*>(buffer);
  for (std::size_t done = 0; done < length;) {
    const off_t at = offset + static_cast<off_t>(done);
    const std::size_t within = static_cast<std::size_t>(at % File::kPage);
    // Each step stops at a page end: offset 4090 with 10 bytes takes 6 from page 0 and 4 from page
    // 1.
    const std::size_t part = std::min(length - done, static_cast<std::size_t>(File::kPage) - within);
    const auto page = file.pages.find(at / File::kPage);
    if (page == file.pages.end()) std::memset(out + done, 0, part);
    else std::memcpy(out + done, page->second.data() + within, part);
    done += part;
  }
  return static_cast<ssize_t>(length);
}

ssize_t MemoryFileSystem::WriteAt(int fd, const void* buffer, std::size_t size, off_t offset) {
  const Descriptor* to = Find(fd);
  if (!to) return Failing(EBADF);
  if (offset < 0) return Failing(EINVAL);
  if (!Writable(to->accessMode)) return Failing(EBADF);  // a directory is only ever open for reading
  const std::size_t length = std::min<std::size_t>(size, SSIZE_MAX);
  // A zero-length write changes nothing, even far past the end.
  if (length == 0) return 0;
  // Checked before any byte is copied, so an oversized write leaves the file as it was.
  if (static_cast<unsigned long long>(length) > static_cast<unsigned long long>(LLONG_MAX - offset)) return Failing(EFBIG);
  File& file = *to->file;
  const auto* in = static_cast<const std::byte*>(buffer);
  std::size_t done = 0;
  try {
    while (done < length) {
      const off_t at = offset + static_cast<off_t>(done);
      const std::size_t within = static_cast<std::size_t>(at % File::kPage);
      const std::size_t part = std::min(length - done, static_cast<std::size_t>(File::kPage) - within);
      std::memcpy(file.pages[at / File::kPage].data() + within, in + done, part);  // a new page is zeros
      done += part;
      // The size grows with each page copied, so after a failed allocation it covers exactly what
      // was written.
      file.size = std::max(file.size, at + static_cast<off_t>(part));
    }
  } catch (const std::bad_alloc&) {  // memory full, as a full disk: what was written stays written
    // Only a write that stored nothing fails; otherwise the short count is returned.
    if (done == 0) return Failing(ENOSPC);
  }
  return static_cast<ssize_t>(done);
}

int MemoryFileSystem::Lock(int fd, int operation) {
  const Descriptor* descriptor = Find(fd);
  if (!descriptor) return Failing(EBADF);
  // LOCK_NB is accepted but changes nothing, since a conflict never waits here.
  const int kind = operation & ~LOCK_NB;
  if (kind != LOCK_SH && kind != LOCK_EX && kind != LOCK_UN) return Failing(EINVAL);
  LockedNode& node = descriptor->node();
  if (kind != LOCK_UN) {
    // The caller's own lock never conflicts, so shared becomes exclusive when no other descriptor
    // shares.
    const bool otherExclusive = node.exclusive && node.exclusive != descriptor;
    const bool otherShared = std::any_of(node.shared.begin(), node.shared.end(), [&](const void* holder) { return holder != descriptor; });
    // Nobody else can let go of a lock in a store of one thread: where a real lock would wait for
    // ever, this one says it would block.
    if (otherExclusive || (kind == LOCK_EX && otherShared)) return Failing(EWOULDBLOCK);
  }
  // The old lock is dropped before the new one is taken, so a call converts rather than adds;
  // LOCK_UN with nothing held also returns 0.
  if (node.exclusive == descriptor) node.exclusive = nullptr;
  node.shared.erase(descriptor);
  if (kind == LOCK_EX) node.exclusive = descriptor;
  if (kind == LOCK_SH) node.shared.insert(descriptor);
  return 0;
}

int MemoryFileSystem::Close(int fd) {
  Descriptor* descriptor = Find(fd);
  if (!descriptor) return Failing(EBADF);
  // Unlocking first keeps the node from naming the freed Descriptor's address, which a later
  // descriptor could be given. Trailing freed slots are then trimmed.
  Lock(fd, LOCK_UN);
  descriptors_[static_cast<std::size_t>(fd - 3)].reset();
  while (!descriptors_.empty() && !descriptors_.back()) descriptors_.pop_back();
  return 0;
}

int MemoryFileSystem::UnlinkAt(int directory, const char* name) {
  std::string path;
  if (name[0] == '/') {
    path = Normalized(name);
  } else {
    const Descriptor* at = Find(directory);
    if (!at) return Failing(EBADF);
    if (!at->directory) return Failing(ENOTDIR);
    if (name[0] == '\0' || at->directory->removed) return Failing(ENOENT);
    path = Normalized(Joined(at->directory->path, name));
  }
  // Directories are never unlinked here; RemoveDirectory does that.
  if (FindDirectory(path)) return Failing(EISDIR);
  Directory* parent = FindDirectory(Parent(path));
  if (!parent) return Failing(ENOENT);
  if (parent->files.erase(Leaf(path)) == 0) return Failing(ENOENT);
  return 0;  // a descriptor still open on it keeps the file, as an unlinked file is kept
}

int MemoryFileSystem::RemoveDirectory(const char* pathName) {
  if (pathName[0] == '\0') return Failing(ENOENT);
  const std::string path = Normalized(pathName);
  if (path == "/") return Failing(EBUSY);
  const auto found = directories_.find(path);
  if (found == directories_.end()) {
    const Directory* parent = FindDirectory(Parent(path));
    return Failing(parent && parent->files.count(Leaf(path)) ? ENOTDIR : ENOENT);
  }
  const std::string below = path + "/";
  // Keys are sorted, so any path below this one follows "path/" directly. Removing "/tmp/a" finds
  // "/tmp/a/b" there, while "/tmp/ab" fails the prefix test.
  const auto next = directories_.lower_bound(below);
  const bool hasSubdirectory = next != directories_.end() && next->first.compare(0, below.size(), below) == 0;
  if (!found->second->files.empty() || hasSubdirectory) return Failing(ENOTEMPTY);
  // Open descriptors keep the Directory and see it removed; its path is free to be made again.
  found->second->removed = true;
  directories_.erase(found);
  return 0;
}

}  // namespace plant
