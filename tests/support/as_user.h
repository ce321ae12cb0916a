// Lets file permissions bind a test run as root, as they bind users: for
// its lifetime the effective user is "nobody".
#pragma once

#include <unistd.h>

namespace quillor::test {

class AsAnotherUser {
 public:
  AsAnotherUser() {
    if (::geteuid() == 0) switched_ = ::seteuid(65534) == 0;
  }
  ~AsAnotherUser() {
    if (switched_) ::seteuid(0);
  }
  AsAnotherUser(const AsAnotherUser&) = delete;
  AsAnotherUser& operator=(const AsAnotherUser&) = delete;
  // Whether permissions now bind (not root any more, or never root).
  bool ok() const { return switched_ || ::geteuid() != 0; }

 private:
  bool switched_ = false;
};

}  // namespace quillor::test
