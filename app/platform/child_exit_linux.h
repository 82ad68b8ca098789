// For a program this one starts on Linux: it ends when this one ends, however this one ends.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace child_exit {

// Runs in the child between fork and exec (system calls only). The system sends SIGKILL when
// the thread that started the child ends, so the caller starts its children from a thread
// that lives as long as they may run. `parent` is the starting process's id, taken before the
// fork: when it is gone already (it ended before the request was made) the child ends here.
inline void end_with_parent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
}

}  // namespace child_exit
