#include "table/table_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <utility>

namespace kc {
namespace {

// Links followed at most on the way to the table, as many as the system itself follows.
constexpr int kMaxLinks = 40;

int open_folder_at(int base, const char* name, int flags) {
  int fd = -1;
  do {
    fd = ::openat(base, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
  } while (fd < 0 && errno == EINTR);
#ifdef O_PATH
  // A folder that may be searched but not listed still holds the table.
  if (fd < 0 && errno == EACCES)
    fd = ::openat(base, name, O_PATH | O_DIRECTORY | O_CLOEXEC | flags);
#endif
  return fd;
}

// The names of a path in order; "." and empty names (a doubled slash) say nothing.
void push_names_front(std::deque<std::string>& names, const std::string& path) {
  std::deque<std::string> mine;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string name = path.substr(start, slash - start);
    if (!name.empty() && name != ".") mine.push_back(std::move(name));
    start = slash + 1;
  }
  names.insert(names.begin(), mine.begin(), mine.end());
}

bool owned_by_player_or_root(const struct stat& status) {
  return status.st_uid == 0 || status.st_uid == ::geteuid();
}

// Nobody but the player or root can put a link into this folder, nor replace one there.
bool only_player_may_change(const struct stat& folder) {
  const bool others_may_write = (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return owned_by_player_or_root(folder) && (!others_may_write || (folder.st_mode & S_ISVTX));
}

bool link_may_be_followed(int folder, const std::string& name) {
  struct stat folder_status {};
  struct stat link_status {};
  if (::fstat(folder, &folder_status) != 0) return false;
  if (::fstatat(folder, name.c_str(), &link_status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return only_player_may_change(folder_status) && owned_by_player_or_root(link_status);
}

// The target of the link `name` in `folder`; false, errno set, when it is not a link.
bool read_link(int folder, const std::string& name, std::string& target) {
  target.assign(PATH_MAX + 1, '\0');
  const ssize_t n = ::readlinkat(folder, name.c_str(), target.data(), target.size());
  if (n < 0) return false;
  if (static_cast<std::size_t>(n) >= target.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  target.resize(static_cast<std::size_t>(n));
  return true;
}

}  // namespace

TablePlaceLookup find_table_place(const std::filesystem::path& file) {
  TablePlaceLookup found;
  const std::string path = file.string();
  UniqueFd folder(open_folder_at(AT_FDCWD, path.starts_with('/') ? "/" : ".", 0));
  std::deque<std::string> names;
  push_names_front(names, path);
  int links = 0;
  while (folder.valid() && !names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    std::string target;
    if (name != ".." && read_link(folder.get(), name, target)) {
      if (!link_may_be_followed(folder.get(), name)) {
        found.planted_link = true;
        return found;
      }
      if (++links > kMaxLinks) {
        found.error = ELOOP;
        return found;
      }
      // A link's target is relative to the folder the link is in; an absolute one starts
      // again from the root.
      if (target.starts_with('/')) folder.reset(open_folder_at(AT_FDCWD, "/", 0));
      push_names_front(names, target);
      continue;
    }
    if (name != ".." && errno != EINVAL && errno != ENOENT) break;
    if (names.empty()) {
      found.place = TablePlace{std::move(folder), name};
      return found;
    }
    // Not a link when it was read; one put there since is not followed (O_NOFOLLOW).
    folder.reset(open_folder_at(folder.get(), name.c_str(), O_NOFOLLOW));
  }
  found.error = errno != 0 ? errno : ENOENT;
  return found;
}

}  // namespace kc
