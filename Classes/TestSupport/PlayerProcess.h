#pragma once
// The player executable run as its users run it, in a process of its own, with its output (stdout
// and stderr together) and exit status collected. Test programs define ENGINE_PLAYER_PATH.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

struct PlayerProcess
{
    int status = -1;
    std::string text;
};

// Runs the player on the bundle with the switches; with a stop signal it is sent once the output
// holds stopAfter, delayMicroseconds later. Extra environment entries are NAME=VALUE.
inline PlayerProcess RunPlayerProcessUntil(const std::string& bundle, std::vector<std::string> switches, int stopSignal,
                                           const char* environment, const char* stopAfter, useconds_t delayMicroseconds)
{
    PlayerProcess run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    switches.insert(switches.begin(), bundle);
    switches.insert(switches.begin(), ENGINE_PLAYER_PATH);
    std::vector<char*> argv;
    for (std::string& s : switches)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        if (environment != nullptr)
            putenv(const_cast<char*>(environment));
        execv(ENGINE_PLAYER_PATH, argv.data());
        _exit(127);
    }
    close(out[1]);
    bool signalled = false;
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof(buffer))) > 0)
    {
        run.text.append(buffer, static_cast<size_t>(got));
        if (stopSignal != 0 && !signalled && run.text.find(stopAfter) != std::string::npos)
        {
            if (delayMicroseconds > 0)
                usleep(delayMicroseconds);
            kill(child, stopSignal);
            signalled = true;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// With a stop signal it is sent once the run loop has started (the engine starts on the first frame).
inline PlayerProcess RunPlayerProcess(const std::string& bundle, std::vector<std::string> switches, int stopSignal = 0,
                                      const char* environment = nullptr)
{
    return RunPlayerProcessUntil(bundle, std::move(switches), stopSignal, environment, "Initialize engine version", 0);
}
