#pragma once

#include <QProcess>
#include <csignal>
#include <sys/prctl.h>

// A helper process the test starts ends with the test, even one that dies: an orphan would keep
// the test's output open, and the test runner would wait for it until its time-out.
inline void EndWithTheTest(QProcess& process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}
