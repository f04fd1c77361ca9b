// Linked into every program of the thread-sanitizer build.
//
// Qt starts a process with clone(CLONE_VM | CLONE_VFORK): the child runs in the parent's memory
// until it execs. GCC 12's runtime intercepts that clone and does its fork bookkeeping inside the
// child, in that shared memory: it releases the runtime's locks and forgets the parent's other
// threads. The parent's threads then meet false races and the runtime's own CHECKs (its thread
// registry found unlocked while it builds a report), and the test dies mid-run. The runtime turns
// vfork into fork for the same reason; this does the same for a vfork-style clone: a fork through
// the runtime's own interceptor, the function run in the child, the pidfd opened for the caller.
#include <dlfcn.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

extern "C" int clone(int (*function)(void*), void* stack, int flags, void* argument, ...)
{
    va_list rest;
    va_start(rest, argument);
    auto* parentTid = va_arg(rest, pid_t*);
    auto* tls = va_arg(rest, void*);
    auto* childTid = va_arg(rest, pid_t*);
    va_end(rest);

    constexpr int vforkStyle = CLONE_VM | CLONE_VFORK;
    if ((flags & ~CLONE_PIDFD) != (vforkStyle | SIGCHLD)) {
        using TClone = int (*)(int (*)(void*), void*, int, void*, ...);
        static const auto next = reinterpret_cast<TClone>(dlsym(RTLD_NEXT, "clone"));
        return next(function, stack, flags, argument, parentTid, tls, childTid);
    }
    const pid_t pid = fork();
    if (pid == 0)
        _exit(function(argument));
    if (pid > 0 && (flags & CLONE_PIDFD)) {
        *parentTid = int(syscall(SYS_pidfd_open, pid, 0));
        if (*parentTid < 0) {
            const int error = errno;
            kill(pid, SIGKILL);
            errno = error;
            return -1;
        }
    }
    return pid;
}
