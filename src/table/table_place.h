#pragma once
#include <filesystem>
#include <string>

#include "table/unique_fd.h"

namespace kc {

// Where the table file stands: its folder, open, and its name there. Found once for a save
// and then used for every step of it (open, lock, read, the new file, the rename), so that
// nobody can swap a link in between and turn one step against another file.
struct TablePlace {
  UniqueFd folder;
  std::string name;
};

struct TablePlaceLookup {
  TablePlace place;
  int error = 0;              // why a folder on the way could not be opened (an errno), else 0
  bool planted_link = false;  // a link on the way that someone else could have put there
};

// Follows `file` to the folder of the file it leads to, one name at a time. A symbolic link
// is followed only when nobody but this player (or root) could have put it there: the link
// is owned by the player or root, and so is the folder it stands in, which nobody else may
// write (a sticky folder, such as /tmp, lets nobody else replace the link either). Any other
// link is refused (`planted_link`); in a shared folder the table is a regular file. The last
// name is not looked at beyond that: the caller opens it with O_NOFOLLOW.
TablePlaceLookup find_table_place(const std::filesystem::path& file);

}  // namespace kc
