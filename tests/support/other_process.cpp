/*
 * Forks a child that runs a callback, sends its result as one byte over a pipe, then blocks on a
 * second pipe until the parent closes its end.
 */
#include "support/other_process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace quillor::test {

OtherProcess::OtherProcess(const std::function<bool()>& take) {
  int ready[2], quit[2];
  if (::pipe(ready) != 0) return;
  if (::pipe(quit) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ready[0]);
    ::close(quit[1]);
    char c = take() ? 'o' : 'x';
    (void)!::write(ready[1], &c, 1);
    // Until the test lets go (or ends: the pipe then reads as closed).
    (void)!::read(quit[0], &c, 1);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(quit[0]);
  quit_ = quit[1];
  char c = 0;
  taken_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c == 'o';
  ::close(ready[0]);
}

OtherProcess::~OtherProcess() { let_go(); }

void OtherProcess::let_go() {
  if (quit_ >= 0) ::close(quit_);
  quit_ = -1;
  // The close has to come first: the child exits after its read on that pipe returns, and waitpid
  // would otherwise wait for it forever.
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace quillor::test
