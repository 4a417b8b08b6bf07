#pragma once
// For tests of files named by their writer's process: the id of a process that has ended and been
// reaped, so no process runs under it (until the system hands the id out again, which takes a
// full turn of the id space).
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

inline pid_t EndedProcessId()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}
