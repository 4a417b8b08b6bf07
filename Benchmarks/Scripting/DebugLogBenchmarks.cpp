// A script's Debug.LogMessage below the default logger's filter beside the C++ shape of the same two
// calls: a static accessor of the logger, one virtual call through an abstract logger, and the filter
// test. Neither formats or allocates; "allocations" counts the managed heap's allocations per call.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
class AbstractLogger
{
public:
    virtual ~AbstractLogger() = default;
    virtual void Log(int32_t type, const void* message) = 0;
};

class FilteringLogger final : public AbstractLogger
{
public:
    void Log(int32_t type, const void* message) override
    {
        if (!Allows(type))
            return;
        benchmark::DoNotOptimize(message);
        ++m_Passed;
    }

    bool m_Enabled = true;
    int32_t m_Filter = 0;
    int64_t m_Passed = 0;

private:
    bool Allows(int32_t type) const { return m_Enabled && (type == 4 || (m_Filter != 4 && type <= m_Filter)); }
};

__attribute__((noinline)) AbstractLogger* DefaultLogger()
{
    static FilteringLogger s_Logger;
    return &s_Logger;
}

void BM_CppLoggerBelowFilter(benchmark::State& state)
{
    const char* message = "below the filter";
    for (auto _ : state)
    {
        AbstractLogger* logger = DefaultLogger();
        benchmark::DoNotOptimize(logger);
        logger->Log(3, message);
    }
}
BENCHMARK(BM_CppLoggerBelowFilter);

void BM_DebugLogBelowFilter(benchmark::State& state)
{
    auto* logger = static_cast<OrvixEngine::ScriptLogger*>(OrvixEngine::Debug::GetDefaultLogger());
    logger->set_filter(OrvixEngine::LogType::Error);
    KestromObject* message = reinterpret_cast<KestromObject*>(KestromStringFromUTF8("below the filter"));
    const uint64_t allocationsBefore = KestromGetAllocationCount();
    for (auto _ : state)
        OrvixEngine::Debug::LogMessage(message);
    state.counters["allocations"] = benchmark::Counter(
        static_cast<double>(KestromGetAllocationCount() - allocationsBefore), benchmark::Counter::kAvgIterations);
    logger->set_filter(OrvixEngine::LogType::Log);
}
BENCHMARK(BM_DebugLogBelowFilter);
} // namespace
