// Saves killed part way: a piece of work run in a child process traced system call by system
// call and killed before any one of the calls that may change the disk.
#pragma once
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace testsupport {
// Whether the system call a traced child is entering may change a file or a folder; any call
// when the system cannot say which it is. Between two such calls the disk stays as it is, so a
// kill before each of them meets every state a kill at any call could leave.
inline bool changes_files(pid_t child) {
  __ptrace_syscall_info info{};
  const long got = ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info);
  if (got <= 0 || info.op != PTRACE_SYSCALL_INFO_ENTRY) return true;
  switch (info.entry.nr) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_openat:
    case SYS_close:
    case SYS_ftruncate:
    case SYS_fallocate:
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_fchmod:
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_unlinkat:
#ifdef SYS_rename
    case SYS_rename:
    case SYS_unlink:
    case SYS_open:
#endif
      return true;
    default: return false;
  }
}

// Runs work in a child process traced system call by system call and kills it with SIGKILL on
// entry to its kill_at-th call that may change the disk (counted from 1 once work starts).
// True when the child was killed there, false when it ended first; skip is set when this
// system lets no process trace its child.
inline bool killed_at(int kill_at, const std::function<void()>& prepare, const std::function<void()>& work,
               bool& skip) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    prepare();
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(77);
    raise(SIGSTOP);
    work();
    _exit(0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  if (WIFEXITED(status)) {
    skip = WEXITSTATUS(status) == 77;
    return false;
  }
  ptrace(PTRACE_SETOPTIONS, child, nullptr,
         reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  int calls = 0;
  bool entry = true;
  int sig = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(sig))) != 0) break;
    sig = 0;
    if (waitpid(child, &status, 0) != child) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) return false;
    if (!WIFSTOPPED(status)) continue;
    if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
      if (entry && changes_files(child) && ++calls == kill_at) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return true;
      }
      entry = !entry;
    } else {
      sig = WSTOPSIG(status);
    }
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return false;
}
}  // namespace testsupport
