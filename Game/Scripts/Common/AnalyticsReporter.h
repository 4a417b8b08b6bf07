#pragma once
// Turns moments of play into the analytics service's custom events: a level played to its end
// (first completions only), a level left unfinished, a reported value and the player's answers at
// the two link prompts. An attempt is timed from the level's first start; restarts of the same
// level only count.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/ClassLibrary/Stopwatch.h"

struct AnalyticsReporter : KestromObject
{
    KestromString* currentLevel;
    int32_t attempts;
    SystemDiagnostics::Stopwatch* stopwatch;

    static KestromClass* ManagedClass();
    static AnalyticsReporter* New();

    void BeginLevel(KestromString* level);
    void CompleteLevel(KestromString* level, bool firstTime);
    void LevelAbandoned(KestromString* level);
    void ReportValue(KestromString* level, int32_t value);
    void ReportLinkChoice(int32_t choice, int32_t answer);
    void ReportStoreChoice(int32_t kind, int32_t answer);
    void PauseTiming(bool paused);
    void AbandonIfActive();

private:
    void Report(const char* prefix, bool send);
};
