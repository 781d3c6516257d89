/*
 * Names, creates and clears away the files a rewrite writes beside the table, all relative to the
 * open folder in the target. A file either gets its numbered name at once or starts unnamed and is
 * linked to one later; both ways share one name pattern, by which the cleanup recognises
 * leftovers.
 */
#include "table/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kc {
namespace {

constexpr int kNameAttempts = 100;

std::string temporary_stem(const std::string& name) {
  return name + ".tmp.";
}

std::string temporary_name(const std::string& name, int attempt) {
  return temporary_stem(name) + std::to_string(::getpid()) + "." + std::to_string(attempt);
}

// With the stem "T.tmp.", "T.tmp.812.0" matches; "T.tmp.812.bak" and the bare stem do not, so they
// are kept.
bool is_temporary_name(const std::string& name, const std::string& stem) {
  if (!name.starts_with(stem) || name.size() == stem.size()) return false;
  for (std::size_t i = stem.size(); i < name.size(); ++i) {
    if ((name[i] < '0' || name[i] > '9') && name[i] != '.') return false;
  }
  return true;
}

// Removes the entries of the folder whose names are the stem and numbers.
void remove_leftovers_in(int folder, const std::string& stem) {
  // A second descriptor, since closedir closes the one it was given and the caller's folder must
  // stay open.
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* entries = ::fdopendir(listed);
  if (entries == nullptr) {
    ::close(listed);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    if (is_temporary_name(entry->d_name, stem)) ::unlinkat(folder, entry->d_name, 0);
  }
  ::closedir(entries);
}

}  // namespace

// Creates a named file, never opens one: O_EXCL fails on any name that exists, a link
// included, so a planted link is passed over for the next name.
TemporaryFile create_named(const TablePlace& target) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = temporary_name(target.name, attempt);
    const int fd = ::openat(target.folder.get(), name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return TemporaryFile(target.folder.get(), UniqueFd(fd), name);
    if (errno == EINTR) {
      // Cancels the loop's increment, so an interrupted call uses up no number.
      --attempt;
      continue;
    }
    // Another number helps only against a taken name.
    if (errno != EEXIST) break;
  }
  return {};
}

#ifdef KC_UNNAMED_FILES
TemporaryFile create_unnamed(const TablePlace& target) {
  int fd = -1;
  do {
    fd = ::openat(target.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return TemporaryFile(target.folder.get(), UniqueFd(fd), {});
}

bool link_unnamed(TemporaryFile& file, const TablePlace& target) {
  // Linking through /proc with AT_SYMLINK_FOLLOW reaches the open file itself, not the /proc
  // entry.
  const std::string self = "/proc/self/fd/" + std::to_string(file.fd().get());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = temporary_name(target.name, attempt);
    if (::linkat(AT_FDCWD, self.c_str(), target.folder.get(), name.c_str(), AT_SYMLINK_FOLLOW) ==
        0) {
      // From here the destructor unlinks this name unless put_in_place is called first.
      file.name_it(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}
#endif

void remove_leftover_files(const TablePlace& target) {
  remove_leftovers_in(target.folder.get(), temporary_stem(target.name));
}

}  // namespace kc
