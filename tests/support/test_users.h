#pragma once
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace kc::test {

// A real user of this machine, made for the tests when missing (root only): the players of a
// class share the group kTestPlayers; others are in no group but their own.
struct TestUser {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;                // the user's own group
  std::vector<gid_t> groups{};  // the groups the user's processes carry besides
};

inline constexpr const char* kTestPlayers = "kctplayers";

inline bool running_as_root() {
  return ::geteuid() == 0;
}

// The group `name`, made when missing. Tests in parallel make users at the same moment, so
// the commands wait for one another.
inline std::optional<gid_t> test_group(const std::string& name) {
  if (const group* g = ::getgrnam(name.c_str())) return g->gr_gid;
  const std::string make = "flock /tmp/kct-users.lock sh -c 'getent group " + name +
                           " >/dev/null || groupadd " + name + "' >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) return std::nullopt;
  if (const group* g = ::getgrnam(name.c_str())) return g->gr_gid;
  return std::nullopt;
}

// The user `name` (made when missing, with no home and no login), a member of kTestPlayers
// when `player` is set. Empty when it cannot be had.
inline std::optional<TestUser> test_user(const std::string& name, bool player) {
  const std::optional<gid_t> players = test_group(kTestPlayers);
  if (!players) return std::nullopt;
  if (::getpwnam(name.c_str()) == nullptr) {
    const std::string make = "flock /tmp/kct-users.lock sh -c 'id " + name +
                             " >/dev/null 2>&1 || useradd --no-create-home --user-group --shell "
                             "/usr/sbin/nologin " +
                             name + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return std::nullopt;
  }
  const passwd* p = ::getpwnam(name.c_str());
  if (p == nullptr) return std::nullopt;
  TestUser user{name, p->pw_uid, p->pw_gid};
  if (player) user.groups.push_back(*players);
  return user;
}

// Becomes `user` for good, in a child process: its groups, then its ids. False when that
// did not work.
inline bool become(const TestUser& user) {
  return ::setgroups(user.groups.size(), user.groups.data()) == 0 &&
         ::setresgid(user.gid, user.gid, user.gid) == 0 &&
         ::setresuid(user.uid, user.uid, user.uid) == 0;
}

}  // namespace kc::test
