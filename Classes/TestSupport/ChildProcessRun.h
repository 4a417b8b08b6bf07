#pragma once
// Tests that run the player in their own process do it in a child process (a process starts the core
// once): the child runs a function and sends back the text it returns.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// The text the child's function returned; followed by "child ended with <status>" when the child did
// not exit with 0 (a function may end the child early with _exit and a status of its own).
inline std::string RunInChildProcess(const std::function<std::string()>& run)
{
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0)
    {
        close(out[0]);
        const std::string text = run();
        const bool written = write(out[1], text.data(), text.size()) == ssize_t(text.size());
        _exit(written ? 0 : 4);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof(buffer))) > 0)
        text.append(buffer, size_t(got));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : text + "child ended with " + std::to_string(status);
}
