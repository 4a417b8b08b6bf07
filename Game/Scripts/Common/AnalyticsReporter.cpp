// The reporter's record, its attempt timing and its events.
#include "Game/Scripts/Common/AnalyticsReporter.h"

#include <string>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Runtime/Mono/ManagedApi/AnalyticsModule/Analytics.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

using OrvixEngine::AnalyticsApi::Analytics;
using SystemDiagnostics::Stopwatch;

namespace
{
// Payload of an event: values are held as object references, so numbers have to be boxed before
// they go in, while strings go in as the objects they already are.
typedef ManagedStringDictionary<KestromObject*> EventData;

// These prefixes are completed with the current level's name, so a level called "a1" that is
// played to its end gives "level_complete_a1".
const char kCompletedPrefix[] = "level_complete_";
const char kAbandonedPrefix[] = "level_abandon_";
const char kValuePrefix[] = "level_value_";
const char kLinkEvent[] = "link_prompt";
const char kStoreEvent[] = "store_prompt";
const char kTimeKey[] = "time_ms";
const char kAttemptsKey[] = "attempts";
const char kValueKey[] = "value";
const char kChoiceKey[] = "choice";
const char kAnswerKey[] = "answer";
const char kVersionKey[] = "version";
const char kParentsChoice[] = "parents";
const char kOtherChoice[] = "other";
const char kRateChoice[] = "rate";
const char kMoreChoice[] = "more";
const char kAsked[] = "asked";
const char kOpened[] = "opened";

void Send(const std::string& name, EventData* data)
{
    Analytics::CustomEvent(GameText::Of(name), data);
}

// The link and store prompts share one payload. Only answer 1 is written as "opened"; 0 and every
// other number become "asked".
void SendChoice(const char* event, const char* choice, int32_t answer)
{
    EventData* data = EventData::New();
    data->set_Item(GameText::Of(kChoiceKey), &GameText::Of(choice)->object);
    data->set_Item(GameText::Of(kAnswerKey), &GameText::Of(answer == 1 ? kOpened : kAsked)->object);
    data->set_Item(GameText::Of(kVersionKey), &OrvixEngine::Application::get_version()->object);
    Send(event, data);
}
} // namespace

KestromClass* AnalyticsReporter::ManagedClass()
{
    // The function static builds the class on the first call and returns the same one afterwards,
    // whether New or the registrar below asks first.
    static KestromClass* s_Class =
        ManagedClassDefinition<AnalyticsReporter>(GameImage(), "", "AnalyticsReporter", nullptr)
            .Field<&AnalyticsReporter::currentLevel>("currentLevel", kKestromFieldPrivate)
            .Field<&AnalyticsReporter::attempts>("attempts", kKestromFieldPrivate)
            .Field<&AnalyticsReporter::stopwatch>("stopwatch", kKestromFieldPrivate)
            .Method<&AnalyticsReporter::BeginLevel>("BeginLevel")
            .Method<&AnalyticsReporter::CompleteLevel>("CompleteLevel")
            .Method<&AnalyticsReporter::LevelAbandoned>("LevelAbandoned")
            .Method<&AnalyticsReporter::ReportValue>("ReportValue")
            .Method<&AnalyticsReporter::ReportLinkChoice>("ReportLinkChoice")
            .Method<&AnalyticsReporter::ReportStoreChoice>("ReportStoreChoice")
            .Method<&AnalyticsReporter::PauseTiming>("PauseTiming")
            .Method<&AnalyticsReporter::AbandonIfActive>("AbandonIfActive")
            .Done();
    return s_Class;
}

// Sets no field itself. BeginLevel reads currentLevel before anything here assigns it, so the
// reporter relies on the allocation to hand back null references.
AnalyticsReporter* AnalyticsReporter::New()
{
    return static_cast<AnalyticsReporter*>(KestromAllocateObject(ManagedClass()));
}

void AnalyticsReporter::BeginLevel(KestromString* level)
{
    // A repeated start of the level under way leaves the stopwatch running and only counts. Three
    // starts in a row leave attempts at 2, because the first one sets it to 0.
    if (currentLevel != nullptr && GameText::Equals(currentLevel, level))
    {
        ++attempts;
        return;
    }
    // Another level takes over without an event for the one before it; a caller that wants the
    // abandon event has to call AbandonIfActive first.
    if (currentLevel != nullptr)
        GameText::Log("Analytics: " + GameText::Utf8(currentLevel) + " was left without a report");
    currentLevel = level;
    attempts = 0;
    stopwatch = Stopwatch::StartNew();
}

// Closes the attempt whether or not an event goes out. It uses the stopwatch straight away, so an
// attempt must be under way; the callers test currentLevel for that.
void AnalyticsReporter::Report(const char* prefix, bool send)
{
    stopwatch->Stop();
    if (send)
    {
        EventData* data = EventData::New();
        data->set_Item(GameText::Of(kTimeKey), ManagedBox<int64_t>(stopwatch->get_ElapsedMilliseconds()));
        data->set_Item(GameText::Of(kAttemptsKey), ManagedBox<int32_t>(attempts));
        Send(prefix + GameText::Utf8(currentLevel), data);
    }
    // Cleared only after the event has read these fields. A null currentLevel means that nothing
    // is being timed, so a second report of the same attempt does nothing.
    currentLevel = nullptr;
    stopwatch = nullptr;
    attempts = 0;
}

// The attempt closed is the one BeginLevel recorded; the level argument is not read. A repeat
// completion sends nothing but still ends the attempt.
void AnalyticsReporter::CompleteLevel(KestromString*, bool firstTime)
{
    if (currentLevel != nullptr)
        Report(kCompletedPrefix, firstTime);
}

void AnalyticsReporter::LevelAbandoned(KestromString*)
{
    if (currentLevel != nullptr)
        Report(kAbandonedPrefix, true);
}

void AnalyticsReporter::ReportValue(KestromString*, int32_t value)
{
    EventData* data = EventData::New();
    data->set_Item(GameText::Of(kValueKey), ManagedBox<int32_t>(value));
    Send(kValuePrefix + GameText::Utf8(currentLevel), data);
}

void AnalyticsReporter::ReportLinkChoice(int32_t choice, int32_t answer)
{
    SendChoice(kLinkEvent, choice == 1 ? kParentsChoice : kOtherChoice, answer);
}

// Kind 2 is reported as "parents" and 1 as "rate"; any other kind falls to "more".
void AnalyticsReporter::ReportStoreChoice(int32_t kind, int32_t answer)
{
    SendChoice(kStoreEvent, kind == 2 ? kParentsChoice : kind == 1 ? kRateChoice : kMoreChoice, answer);
}

// Starting a stopped stopwatch adds to the time already measured: 30 seconds of play, a pause and
// 30 more report about 60000 ms. Without a level there is no stopwatch, hence the early return.
void AnalyticsReporter::PauseTiming(bool paused)
{
    if (currentLevel == nullptr)
        return;
    if (paused)
        stopwatch->Stop();
    else
        stopwatch->Start();
}

void AnalyticsReporter::AbandonIfActive()
{
    if (currentLevel != nullptr)
        LevelAbandoned(currentLevel);
}

namespace
{
const KestromImageRegistrar s_AnalyticsReporterRegistrar([] { AnalyticsReporter::ManagedClass(); });
} // namespace
