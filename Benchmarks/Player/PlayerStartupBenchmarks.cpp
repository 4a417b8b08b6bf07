// Core start to the end of the first frame on the demo bundle, on the null device and on OpenGL ES,
// beside read(2) of the bundle's data files from the page cache. Each timed run starts and shuts down
// the core; the first run of a process also pays for its libraries' first use, so compare
// repetitions (--benchmark_repetitions) rather than a single run.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Benchmarks/Player/BenchmarkBundle.h"
#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Runtime/Core/Config/CommandLine.h"

namespace
{
const std::string& DemoBundle()
{
    static const std::string s_Bundle = WriteBenchmarkBundle("/tmp/orvix-bench-bundle-XXXXXX", false);
    return s_Bundle;
}

std::vector<std::string> DataFiles()
{
    std::vector<std::string> files;
    const std::string data = DemoBundle() + "/Data";
    if (DIR* folder = opendir(data.c_str()))
    {
        while (const dirent* entry = readdir(folder))
        {
            if (entry->d_name[0] != '.')
                files.push_back(data + "/" + entry->d_name);
        }
        closedir(folder);
    }
    return files;
}
} // namespace

// Argument: 0 runs on the null device ("-force-gfx-null"), 1 on OpenGL ES where a context can be made.
static void BM_CoreStartToFirstFrame(benchmark::State& state)
{
    static const char* const kNullDevice[] = {"PlayerStartupBenchmarks", "-force-gfx-null"};
    static const char* const kOpenGLES[] = {"PlayerStartupBenchmarks"};
    if (state.range(0) == 0)
        CommandLine::Initialize(2, kNullDevice);
    else
        CommandLine::Initialize(1, kOpenGLES);
    PlayerOptions options;
    options.bundleFolder = DemoBundle();
    options.frames = 1;
    for (auto _ : state)
    {
        const PlayerRunResult result = RunPlayer(options);
        if (result.exitCode != 0 || result.framesRun != 1)
            state.SkipWithError("the player did not run its first frame");
        state.SetIterationTime(result.secondsToFirstFrame);
    }
    CommandLine::Initialize(0, nullptr);
}
BENCHMARK(BM_CoreStartToFirstFrame)
    ->ArgName("gles")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

static void BM_ReadBundleFiles(benchmark::State& state)
{
    const std::vector<std::string> files = DataFiles();
    std::vector<char> buffer(1 << 20);
    size_t bytes = 0;
    for (auto _ : state)
    {
        bytes = 0;
        for (const std::string& path : files)
        {
            const int file = open(path.c_str(), O_RDONLY);
            ssize_t read_now;
            while (file >= 0 && (read_now = read(file, buffer.data(), buffer.size())) > 0)
                bytes += static_cast<size_t>(read_now);
            if (file >= 0)
                close(file);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ReadBundleFiles)->Unit(benchmark::kMillisecond);
