#pragma once
#include <fcntl.h>

#include <string>
#include <utility>

#include "table/table_place.h"
#include "table/unique_fd.h"

namespace kc {

// The new file a rewrite writes beside the table before it is renamed over it (steps 5 to 7
// of the save, result_recording.h). Its name, while it has one, is the table's followed by
// ".tmp.", the writer's process id, a dot and a number.

// A file in the folder that is removed when the object goes, unless it was put in place.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(int folder, UniqueFd fd, std::string name)
      : folder_(folder), fd_(std::move(fd)), name_(std::move(name)) {}
  ~TemporaryFile() { remove(); }
  TemporaryFile(TemporaryFile&& other) noexcept
      : folder_(other.folder_), fd_(std::move(other.fd_)), name_(std::exchange(other.name_, {})) {}
  TemporaryFile& operator=(TemporaryFile&& other) noexcept {
    remove();
    folder_ = other.folder_;
    fd_ = std::move(other.fd_);
    name_ = std::exchange(other.name_, {});
    return *this;
  }

  UniqueFd& fd() { return fd_; }
  const std::string& name() const { return name_; }
  void name_it(std::string name) { name_ = std::move(name); }
  void put_in_place() { name_.clear(); }

 private:
  void remove() {
    if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
    name_.clear();
  }

  int folder_ = -1;  // the folder of the target, held open by the caller
  UniqueFd fd_;
  std::string name_;
};

// Creates a new named file beside the table (O_EXCL, never a file or link that is there);
// an empty TemporaryFile, errno set, when no name would do.
TemporaryFile create_named(const TablePlace& target);

// Linux can keep the new file without a name until it is complete, so that a writer killed
// on the way leaves nothing behind. Elsewhere (a browser's file system, say) it gets its
// temporary name at once.
#if defined(__linux__) && defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
#define KC_UNNAMED_FILES 1
// A new file in the table's folder without a name (O_TMPFILE); invalid, errno set, where the
// file system has none.
TemporaryFile create_unnamed(const TablePlace& target);
// Gives the complete unnamed file its temporary name, the last step before the rename.
bool link_unnamed(TemporaryFile& file, const TablePlace& target);
#endif

// Removes what writers that died before their rename left beside the table. Only while
// holding the table's lock: then no writer is alive.
void remove_leftover_files(const TablePlace& target);

}  // namespace kc
