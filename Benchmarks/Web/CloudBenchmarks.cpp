// A 256 MiB body from a loopback server into a file: the cloud services' REST client with its file
// sink ("<path>.part", renamed on success) beside libcurl's easy interface with the same share
// object writing the body with fwrite into a file of the same folder. The figure is bytes per
// second.
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

#include "Modules/Web/Cloud/RestClient.h"
#include "Modules/Web/CurlLibrary.h"
#include "Modules/Web/OrvixWebRequestManager.h"
#include "Modules/Web/TestSupport/LoopbackHttpServer.h"
#include "Modules/Web/WebModule.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Utilities/EngineVersion.h"

using namespace OrvixEngine::CloudWebService;

namespace
{
// Times one download of the same body along two paths, both served by a single lazily built
// fixture. The REST path starts a client on the calling thread and keeps running main-thread jobs
// until its file sink reports done. The libcurl path hands a stack-held transfer record to a
// background job and spins on its atomic flag. Each iteration checks its outcome before the next
// starts, and each path reuses one file name in the fixture's folder.
const size_t kBodySize = size_t(256) * 1024 * 1024;

struct Fixture
{
    LoopbackHttpServer server;
    std::string url;
    std::string folder;

    Fixture()
    {
        LoopbackRoute route;
        route.body.assign(kBodySize, 'C');
        server.SetRoute("/body", route);
        url = server.Url("/body");
        char pattern[] = "/tmp/cloud-bench-XXXXXX";
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        folder = mkdtemp(pattern);
        if (GetBackgroundJobQueue() == nullptr)
            CreateBackgroundJobQueue();
        if (GetWebRequestManager() == nullptr)
            StartWebRequestModule();
    }
};

Fixture& GetFixture()
{
    // Built on the first call and never deleted, so the server and its body outlive both
    // benchmarks. Each benchmark calls this before its loop, which keeps the setup out of the
    // timing.
    static Fixture* fixture = new Fixture();
    return *fixture;
}

void RestClientToFile(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    const core::string path((fixture.folder + "/rest.bin").c_str());
    for (auto _ : state)
    {
        RestFileDownloader sink;
        sink.SetFilePath(path);
        WebRequestRestClient client;
        client.SetUrl(fixture.url.c_str());
        client.SetDownloader(&sink);
        client.Get();
        while (!sink.IsDone())
        {
            // The wait runs on the main thread, so it has to execute that thread's queued jobs
            // itself; blocking here would leave them pending.
            GetBackgroundJobQueue()->ExecuteMainThreadJobs();
            std::this_thread::yield();
        }
        if (sink.IsFailed() || sink.GetBytesWritten() != kBodySize)
            state.SkipWithError("the call failed");
        client.Cleanup();
        // Jobs queued by now run while sink and client still exist; both are destroyed when the
        // iteration ends, the client first.
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file)
{
    // fwrite returns items, while libcurl expects bytes and aborts the transfer on any other count
    // than it passed. With size 1 and count 16384, a full write returns 16384.
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

struct EasyTransfer
{
    std::string url;
    std::string path;
    std::atomic<bool> done{false};
    // A long because libcurl stores the response code through a long pointer. It stays 0 when no
    // response arrives, which fails the check for 200.
    long status = 0;
};

void RunEasy(void* user)
{
    EasyTransfer& transfer = *static_cast<EasyTransfer*>(user);
    const CurlLibrary& curl = GetCurlLibrary();
    FILE* file = std::fopen(transfer.path.c_str(), "wb");
    CURL* easy = curl.easyInit();
    curl_slist* headers = curl.slistAppend(nullptr, (std::string("X-Orvix-Version: ") + kEngineVersionString).c_str());
    curl.easySetopt(easy, CURLOPT_URL, transfer.url.c_str());
    curl.easySetopt(easy, CURLOPT_SHARE, curl.share);
    curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(easy, CURLOPT_HTTPHEADER, headers);
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, file);
    curl.easyPerform(easy);
    curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &transfer.status);
    // libcurl does not copy the header list, so it is freed only after the transfer has finished.
    curl.slistFreeAll(headers);
    curl.easyCleanup(easy);
    std::fclose(file);
    // Must stay the last access: once the flag is set, the waiting thread may destroy the record.
    // Closing the file earlier puts the flush of stdio's buffer inside the measured time.
    transfer.done.store(true);
}

void EasyInterfaceToFile(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        EasyTransfer transfer;
        transfer.url = fixture.url;
        transfer.path = fixture.folder + "/easy.bin";
        GetBackgroundJobQueue()->ScheduleJob(&RunEasy, &transfer);
        while (!transfer.done.load())
            std::this_thread::yield();
        if (transfer.status != 200)
            state.SkipWithError("the transfer failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
}
} // namespace

// Wall-clock time is needed because much of the work happens off the benchmark's thread, whose CPU
// time would misstate the rate.
BENCHMARK(RestClientToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(EasyInterfaceToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
