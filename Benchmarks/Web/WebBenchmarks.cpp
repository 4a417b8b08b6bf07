// Web requests on a loopback server beside libcurl's easy interface doing the same transfers:
// - SmallGets: 1,000 keep-alive GETs of 1 KiB into a buffer handler, Begin to completion, beside
//   an easy transfer with the same share object and headers into a growing buffer, run as a job of
//   the same background queue and completed by a main-thread job; the figure is us_per_request.
// - LargeBody: 256 MiB with its length into a buffer handler beside the easy interface writing
//   into a std::vector reserved to the length; the figure is bytes per second. Also at 16 MiB, the
//   most an announced length reserves at once: beyond it the handler grows by doubling.
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Modules/Web/CurlLibrary.h"
#include "Modules/Web/DownloadHandler.h"
#include "Modules/Web/OrvixWebRequest.h"
#include "Modules/Web/OrvixWebRequestManager.h"
#include "Modules/Web/TestSupport/LoopbackHttpServer.h"
#include "Modules/Web/WebModule.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/EngineVersion.h"

namespace
{
const int kSmallRequests = 1000;
const size_t kLargeBody = size_t(256) * 1024 * 1024;
// What an announced length may reserve at once: a body of this size lands without growing.
const size_t kReservedBody = size_t(DownloadHandlerBuffer::kMaxAnnouncedReserve);

LoopbackHttpServer& Server()
{
    static LoopbackHttpServer* server = []
    {
        LoopbackHttpServer* made = new LoopbackHttpServer();
        LoopbackRoute small;
        small.body = std::string(1024, 's');
        made->SetRoute("/small", small);
        return made;
    }();
    return *server;
}

void StartEngine()
{
    if (GetBackgroundJobQueue() == nullptr)
        CreateBackgroundJobQueue();
    if (GetWebRequestManager() == nullptr)
        StartWebRequestModule();
}

// One request from Begin to its completion on the main thread; false when it failed.
bool RunRequest(const std::string& url, uint64_t* bytes)
{
    OrvixWebRequest* request = GetWebRequestManager()->CreateRequest();
    request->SetUrl(url.c_str());
    DownloadHandlerBuffer* handler = EngineNew<DownloadHandlerBuffer>(kMemWebRequest);
    request->SetDownloadHandler(handler);
    handler->Release();
    request->Begin();
    while (!request->IsDone())
    {
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        std::this_thread::yield();
    }
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    const bool ok = request->GetState() == OrvixWebRequest::kStateDone;
    *bytes = handler->GetDataLength();
    request->Release();
    return ok;
}

// The easy interface's side: one transfer as a background job, completed by a main-thread job.
struct EasyTransfer
{
    std::string url;
    bool reserve = false;
    size_t expected = 0;
    std::vector<uint8_t> body;
    std::atomic<bool> done{false};
    long status = 0;
};

size_t AppendBody(char* data, size_t size, size_t count, void* user)
{
    std::vector<uint8_t>& body = static_cast<EasyTransfer*>(user)->body;
    body.insert(body.end(), data, data + size * count);
    return size * count;
}

void CompleteEasy(void* user)
{
    static_cast<EasyTransfer*>(user)->done.store(true);
}

void RunEasy(void* user)
{
    EasyTransfer& transfer = *static_cast<EasyTransfer*>(user);
    const CurlLibrary& curl = GetCurlLibrary();
    CURL* easy = curl.easyInit();
    curl_slist* headers = curl.slistAppend(nullptr, (std::string("X-Orvix-Version: ") + kEngineVersionString).c_str());
    headers = curl.slistAppend(headers, "Expect:");
    if (transfer.reserve)
        transfer.body.reserve(transfer.expected);
    curl.easySetopt(easy, CURLOPT_URL, transfer.url.c_str());
    curl.easySetopt(easy, CURLOPT_SHARE, curl.share);
    curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(easy, CURLOPT_HTTPHEADER, headers);
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl.easyPerform(easy);
    curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &transfer.status);
    curl.slistFreeAll(headers);
    curl.easyCleanup(easy);
    GetBackgroundJobQueue()->ScheduleMainThreadJob(&CompleteEasy, &transfer);
}

bool RunEasyTransfer(EasyTransfer& transfer)
{
    GetBackgroundJobQueue()->ScheduleJob(&RunEasy, &transfer);
    while (!transfer.done.load())
    {
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        std::this_thread::yield();
    }
    return transfer.status == 200;
}

void SmallGetsWebRequest(benchmark::State& state)
{
    StartEngine();
    const std::string url = Server().Url("/small");
    uint64_t bytes = 0;
    for (auto _ : state)
        for (int i = 0; i < kSmallRequests; ++i)
            if (!RunRequest(url, &bytes) || bytes != 1024)
                state.SkipWithError("a request failed");
    state.counters["us_per_request"] =
        benchmark::Counter(double(kSmallRequests) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void SmallGetsEasyInterface(benchmark::State& state)
{
    StartEngine();
    const std::string url = Server().Url("/small");
    for (auto _ : state)
        for (int i = 0; i < kSmallRequests; ++i)
        {
            EasyTransfer transfer;
            transfer.url = url;
            if (!RunEasyTransfer(transfer) || transfer.body.size() != 1024)
                state.SkipWithError("a transfer failed");
        }
    state.counters["us_per_request"] =
        benchmark::Counter(double(kSmallRequests) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// "/large<size>" answers a body of that many bytes with its length.
std::string LargeServerRoute(size_t size)
{
    const std::string path = "/large" + std::to_string(size);
    static std::vector<size_t> made;
    for (size_t have : made)
        if (have == size)
            return Server().Url(path);
    LoopbackRoute large;
    large.body.assign(size, 'L');
    Server().SetRoute(path, large);
    made.push_back(size);
    return Server().Url(path);
}

void LargeBodyWebRequest(benchmark::State& state)
{
    StartEngine();
    const size_t size = static_cast<size_t>(state.range(0));
    const std::string url = LargeServerRoute(size);
    uint64_t bytes = 0;
    for (auto _ : state)
        if (!RunRequest(url, &bytes) || bytes != size)
            state.SkipWithError("the request failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void LargeBodyEasyInterface(benchmark::State& state)
{
    StartEngine();
    const size_t size = static_cast<size_t>(state.range(0));
    const std::string url = LargeServerRoute(size);
    for (auto _ : state)
    {
        EasyTransfer transfer;
        transfer.url = url;
        transfer.reserve = true;
        transfer.expected = size;
        if (!RunEasyTransfer(transfer) || transfer.body.size() != size)
            state.SkipWithError("the transfer failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
} // namespace

BENCHMARK(SmallGetsWebRequest)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(SmallGetsEasyInterface)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(LargeBodyWebRequest)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(kLargeBody)->UseRealTime();
BENCHMARK(LargeBodyEasyInterface)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(kLargeBody)->UseRealTime();
BENCHMARK(LargeBodyWebRequest)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(kReservedBody)->UseRealTime();
BENCHMARK(LargeBodyEasyInterface)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(kReservedBody)->UseRealTime();
