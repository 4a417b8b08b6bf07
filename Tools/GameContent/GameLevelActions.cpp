// The levels' scene host and win listeners, their scripts' stored fields filled through live
// instances.
#include "Tools/GameContent/GameLevelActions.h"

#include <string>
#include <utility>
#include <vector>

#include "Game/Scripts/Actions/ActionListener.h"
#include "Game/Scripts/Actions/CameraShakeAction.h"
#include "Game/Scripts/Actions/CountingEventHub.h"
#include "Game/Scripts/Actions/EventHub.h"
#include "Game/Scripts/Actions/IntroSequenceAction.h"
#include "Game/Scripts/Actions/LevelActions.h"
#include "Game/Scripts/Actions/SceneActions.h"
#include "Game/Scripts/Actions/SlowMotionAction.h"
#include "Game/Scripts/Actions/TimedPopupAction.h"
#include "Game/Scripts/Actions/ValueConditions.h"
#include "Game/Scripts/Flow/SceneHost.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Player/Loading/PreloadData.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GameFlowContent.h"
#include "Tools/GameContent/GameHintPopup.h"
#include "Tools/GameContent/GameIntroContent.h"
#include "Tools/GameContent/GameLooks.h"
#include "Tools/GameContent/GameScriptList.h"
#include "Tools/GameContent/GameTitleCanvas.h"

using namespace DemoAuthoring;

namespace
{
// L01's shake: ten steps a second for half a second, a tenth of a unit either way.
const float kShakeDuration = 0.5f, kShakeAmplitude = 0.1f, kShakeFrequency = 10.0f;
// The cut's completion waits a second, so the halves are seen apart first.
const float kCompletionDelay = 1.0f;

// The action assets of the shared assets, one a local ID from kWinAssetLocalID: the plain
// completion, the shake, then for each of L02 to L04 a condition and the completion it guards. The
// condition comes first: read on the loading thread, a reference resolves only to an object read
// before it, and a completion read without its condition would accept every rescale.
enum WinAsset : int64_t
{
    kComplete = 0,
    kShake,
    kFirstShareCondition,
    kHint = kFirstShareCondition + 6,
    kSlowMotion,
    kIntroOnce,
    // L05's intro and the condition that holds it to the first start, read before it.
    kFirstStartCondition,
    kIntroSequence,
};
const char* const kShareLevels[] = {"L02", "L03", "L04"};
// L02's hint shows for four seconds: a second to open, two held, a second to close.
const float kHintShowTime = 4.0f;
// The share of a piece's area whose rescale wins each of them.
const float kWinningShares[] = {0.25f, 0.333f, 0.75f};
// L04's merge plays at half speed for half a second of game time (a second of real time). Its
// completion waits past that, so the next level never starts with the game still slowed (the
// restore runs on this level's host, which the next level's load destroys), and long enough for the
// merged 3/4 to be seen whole, its green pulse over.
const float kSlowMotionScale = 0.5f, kSlowMotionHold = 0.5f, kMergeCompletionDelay = 3.5f;
const size_t kMergeLevel = 2;
// L01's intro waits a tenth of a second: the main menu it plays is loaded beside the level by the
// scene host's start, and is there only from the next frame on.
const float kIntroDelay = 0.1f;
// L05's sound object for its intro, beside the scene host.
const int64_t kIntroSoundHostLocalID = kSceneHostLocalID + 10;

int64_t ShareCompletionID(size_t level)
{
    return kWinAssetLocalID + kFirstShareCondition + int64_t(2 * level) + 1;
}

// Scriptable objects of the shared assets: each made at its local ID and filled by the caller, then
// all written at once (a file writes an object as it joins, so one joined before it is filled would
// be written with its defaults).
class SharedAssets
{
public:
    explicit SharedAssets(DemoFile& shared) : m_Shared(shared) {}

    template <class T> T* Add(const char* className, int64_t id)
    {
        MonoBehaviour* behaviour = GameScriptBehaviourOf(m_Shared, className);
        T* instance = behaviour != nullptr ? MakeStoredInstance<T>(*behaviour) : nullptr;
        if (instance == nullptr)
            return nullptr;
        behaviour->SetName(className);
        s_FileReferences->AddMade(*behaviour, id);
        m_Made.push_back({behaviour, id});
        return instance;
    }
    void Write()
    {
        for (const auto& [behaviour, id] : m_Made)
            m_Shared.Add(behaviour, id);
    }

private:
    DemoFile& m_Shared;
    std::vector<std::pair<MonoBehaviour*, int64_t>> m_Made;
};

// The level's reference to the shared asset at the local ID, as its class's instance.
template <class T> T* SharedAsset(DemoFile& level, int32_t sharedFile, int64_t id)
{
    return MakeStoredInstance<T>(*GameFileObject<MonoBehaviour>(level, sharedFile, id));
}

ActionListener* Listener(const char* name, ActionKind kind, ActionAsset* action, float delay, bool keep,
                         bool once = true)
{
    ActionEntry* entry = ActionEntry::New();
    entry->name = KestromStringFromUTF8(name);
    entry->kind = kind;
    entry->action = action;
    entry->once = once;
    entry->keep = keep;
    entry->delay = delay;
    return ActionListener::New(entry);
}

void Listen(EventHub& hub, int32_t channel, ActionListener* listener)
{
    EventChannel* stored = hub.channels->Channel(channel);
    if (stored->authored == nullptr)
        stored->authored = ManagedList<ActionListener>::New();
    stored->authored->Add(listener);
}
} // namespace

MonoBehaviour* GameScriptBehaviourOf(DemoFile& file, const char* className, bool uiPackage)
{
    const int64_t script = uiPackage ? GameUIScriptLocalIDOf(className) : GameScriptLocalIDOf(className);
    return script < 0 ? nullptr : MakeScriptBehaviour(file, script);
}

bool AddSceneHost(DemoFile& level, int64_t id)
{
    MonoBehaviour* host = GameScriptBehaviourOf(level, "SceneHost");
    // Its stored fields are written from an instance: a behaviour written without one has none, and
    // the player, which reads them, would read past the object's end.
    if (host == nullptr || MakeStoredInstance<SceneHost>(*host) == nullptr)
        return false;
    AddFlowObject(level, "Scene Host", id, {host});
    return true;
}

bool AddWinActionAssets(DemoFile& shared)
{
    SharedAssets assets(shared);
    auto* shake = assets.Add<CameraShakeAction>("CameraShakeAction", kWinAssetLocalID + kShake);
    if (assets.Add<CompleteLevelAction>("CompleteLevelAction", kWinAssetLocalID + kComplete) == nullptr ||
        shake == nullptr)
        return false;
    shake->duration = kShakeDuration;
    shake->amplitude = kShakeAmplitude;
    shake->frequency = kShakeFrequency;
    ValueListCondition* mergeCondition = nullptr;
    for (size_t i = 0; i < std::size(kShareLevels); ++i)
    {
        auto* condition = assets.Add<ValueListCondition>("ValueListCondition", ShareCompletionID(i) - 1);
        auto* complete = assets.Add<CompleteLevelAction>("CompleteLevelAction", ShareCompletionID(i));
        if (complete == nullptr || condition == nullptr)
            return false;
        condition->accepted->Add(kWinningShares[i]);
        complete->conditionKind = ConditionKind::ValueListCondition;
        complete->condition = condition;
        if (i == kMergeLevel)
            mergeCondition = condition;
    }
    // L04's slow motion answers the same rescale as its completion: the merge's 3/4, never the 2/4
    // its piece starts with.
    auto* slowMotion = assets.Add<SlowMotionAction>("SlowMotionAction", kWinAssetLocalID + kSlowMotion);
    if (slowMotion == nullptr)
        return false;
    slowMotion->timeScale = kSlowMotionScale;
    slowMotion->holdTime = kSlowMotionHold;
    slowMotion->conditionKind = ConditionKind::ValueListCondition;
    slowMotion->condition = mergeCondition;
    if (assets.Add<IntroOnceAction>("IntroOnceAction", kWinAssetLocalID + kIntroOnce) == nullptr)
        return false;
    auto* firstStart = assets.Add<CountRangeCondition>("CountRangeCondition", kWinAssetLocalID + kFirstStartCondition);
    auto* intro = assets.Add<IntroSequenceAction>("IntroSequenceAction", kWinAssetLocalID + kIntroSequence);
    if (firstStart == nullptr || intro == nullptr || !AddIntroContent(shared, *intro))
        return false;
    // The start count is 0 on the first start since the level was entered.
    firstStart->min = 0;
    firstStart->max = 1;
    intro->conditionKind = ConditionKind::CountRangeCondition;
    intro->condition = firstStart;
    GameObject* hintPopup = AddHintPopupPrefab(shared);
    auto* hint = assets.Add<TimedPopupAction>("TimedPopupAction", kWinAssetLocalID + kHint);
    if (hintPopup == nullptr || hint == nullptr)
        return false;
    hint->showTime = kHintShowTime;
    hint->popupPrefab = GameWrapperOf<OrvixEngine::GameObject>(*hintPopup);
    assets.Write();
    return true;
}

namespace
{
// The start counter's one listener: the shared action asset at the local ID, run after the delay.
template <class T>
bool ListenToStart(DemoFile& level, CountingEventHub& hub, const char* name, ActionKind kind, int64_t id, float delay)
{
    auto* action = SharedAsset<T>(level, level.AddExternal(kGameSharedAssets), kWinAssetLocalID + id);
    if (action == nullptr)
        return false;
    EventChannel* started = hub.channels->Channel();
    started->authored = ManagedList<ActionListener>::New();
    started->authored->Add(Listener(name, kind, action, delay, false));
    return true;
}
} // namespace

bool AddLevelStartListeners(DemoFile& level, const char* levelName, CountingEventHub& hub)
{
    const std::string name = levelName != nullptr ? levelName : "";
    if (name == "L01")
        return ListenToStart<IntroOnceAction>(level, hub, "intro", ActionKind::IntroOnceAction, kIntroOnce,
                                              kIntroDelay);
    if (name == "L02")
        return ListenToStart<TimedPopupAction>(level, hub, "hint", ActionKind::TimedPopupAction, kHint, 0.0f);
    if (name != "L05")
        return true;
    // The intro's sounds play on audio sources it adds to this object.
    AddFlowObject(level, IntroSequenceAction::kSoundHost, kIntroSoundHostLocalID, {});
    return ListenToStart<IntroSequenceAction>(level, hub, "intro", ActionKind::IntroSequenceAction, kIntroSequence,
                                              0.0f);
}

bool AddWinListeners(DemoFile& level, const char* levelName, EventHub& hub)
{
    const int32_t sharedFile = level.AddExternal(kGameSharedAssets);
    const std::string name = levelName;
    if (name == "L01")
    {
        auto* complete = SharedAsset<CompleteLevelAction>(level, sharedFile, kWinAssetLocalID + kComplete);
        auto* shake = SharedAsset<CameraShakeAction>(level, sharedFile, kWinAssetLocalID + kShake);
        if (complete == nullptr || shake == nullptr)
            return false;
        Listen(hub, 6, Listener("complete", ActionKind::CompleteLevelAction, complete, kCompletionDelay, false));
        Listen(hub, 6, Listener("shake", ActionKind::CameraShakeAction, shake, 0.0f, false));
        return true;
    }
    for (size_t i = 0; i < std::size(kShareLevels); ++i)
    {
        if (name != kShareLevels[i])
            continue;
        auto* complete = SharedAsset<CompleteLevelAction>(level, sharedFile, ShareCompletionID(i));
        if (complete == nullptr)
            return false;
        // Kept: the rescale that wins is a cut's new piece's, whose copied hub keeps only these.
        // L04's lying piece wins by its merge, its second rescale: its first, to 2/4 as it starts,
        // would take a one-shot listener away unheard (a channel drops those after any raise).
        const bool merge = i == kMergeLevel;
        Listen(hub, 9,
               Listener("complete", ActionKind::CompleteLevelAction, complete, merge ? kMergeCompletionDelay : 0.0f,
                        true, !merge));
        if (!merge)
            continue;
        auto* slowMotion = SharedAsset<SlowMotionAction>(level, sharedFile, kWinAssetLocalID + kSlowMotion);
        if (slowMotion == nullptr)
            return false;
        Listen(hub, 9, Listener("slow motion", ActionKind::SlowMotionAction, slowMotion, 0.0f, true, false));
    }
    return true;
}

bool WriteLevelPreloads(const std::string& dataFolder, int32_t firstBuildIndex, int32_t levelCount)
{
    for (int32_t index = firstBuildIndex; index < firstBuildIndex + levelCount; ++index)
    {
        const std::string name = "sharedassets" + std::to_string(index) + ".assets";
        DemoFile file;
        PreloadData* preload = Produce<PreloadData>();
        preload->SetName(name.c_str());
        const int32_t shared = file.AddExternal(kGameSharedAssets);
        // The hint's prefab first: the hint's action refers to it.
        preload->m_Assets.push_back(PPtr<Object>(s_FileReferences->Add(shared, kHintPopupLocalID)));
        for (int64_t id = kWinAssetLocalID; id < kWinAssetLocalID + kWinAssetCount; ++id)
            preload->m_Assets.push_back(PPtr<Object>(s_FileReferences->Add(shared, id)));
        file.Add(preload, 1);
        if (!file.Write(dataFolder + "/" + name))
            return false;
    }
    return true;
}
