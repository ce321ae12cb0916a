// A second process standing for another copy of the program: it runs
// `take` (opens a table exclusively, say) and keeps what it took until
// let_go() or the end of the object.
#pragma once

#include <sys/types.h>

#include <functional>

namespace quillor::test {

class OtherProcess {
 public:
  // Returns once `take` has run in the other process; taken() says
  // whether it succeeded there.
  explicit OtherProcess(const std::function<bool()>& take);
  ~OtherProcess();
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  bool taken() const { return taken_; }
  // Ends the other process, so that all it held is let go; waits for it.
  void let_go();

 private:
  pid_t pid_ = -1;
  int quit_ = -1;
  bool taken_ = false;
};

}  // namespace quillor::test
