#pragma once
// What the boot-configuration and command-line fuzzers share: a quiet console,
// the input split into an argument vector, and writing seed files. The fuzzers of
// other readers use the console, seed and scratch-folder helpers too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Console output off: malformed lines warn on purpose, once per input.
void QuietFuzzConsole();

// Arguments are the input's NUL-separated pieces; the pointers stay valid while
// `storage` lives and is not changed.
void SplitArguments(const uint8_t* data, size_t size, std::vector<std::string>& storage,
                    std::vector<const char*>& argv);

// Joins arguments with NUL separators, the form SplitArguments reads.
std::string JoinArguments(const std::vector<std::string>& arguments);

// Writes `bytes` to folder/name; false (and a message on stderr) when it cannot.
bool WriteSeed(const std::string& folder, const std::string& name, const std::string& bytes);

// Writes each seed (file name, bytes) into the folder and reports them (below).
int WriteSeedFiles(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& seeds);
// Says on stdout how many seed files went into the folder; the seed program's exit
// status: 0 when none failed.
int ReportSeeds(const std::string& folder, int written, int failed);

// A new folder under $TMPDIR (else /dev/shm, else /tmp) named after `prefix`, for readers that
// take a path, removed with what it holds when the process exits normally; empty
// (and a message on stderr) when it cannot be made.
std::string MakeScratchFolder(const char* prefix);

// The seed programs' shared main: usage check, then `write` into the folder.
int RunSeedWriter(int argc, char** argv, int (*write)(const std::string& folder));
