// The next-scene loader, the random animator trigger and the joint watcher.
#include "Game/Scripts/Screens/SceneTriggers.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::SceneManagement::SceneManager;

namespace
{
// The animator's bool that says whether the object plays its random moves at all.
const char* const kFlagName = "Active";
// Delays in seconds, passed to Invoke. The first firing comes 4 to 16 seconds after Start, each
// later one 9 to 25 seconds after the one before.
const float kFirstDelayMin = 4.0f;
const float kFirstDelayMax = 16.0f;
const float kNextDelayMin = 9.0f;
const float kNextDelayMax = 25.0f;
} // namespace

KestromClass* SceneAdvancer::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<SceneAdvancer>(GameImage(), "", "SceneAdvancer",
                                                                         ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Method<&SceneAdvancer::LoadNext>("LoadNext")
                                       .Done();
    return s_Class;
}

// Loads by position in the build list and passes no name: with scene 2 active, scene 3 is asked
// for. The call is the asynchronous one, so the code after it must not count on the new scene
// being there.
void SceneAdvancer::LoadNext()
{
    // Past the last scene the scene manager reports the missing index itself.
    SceneManager::LoadSceneAsyncNameIndexInternal(nullptr, SceneManager::GetActiveScene().GetBuildIndex() + 1, false,
                                                  false);
}

// Fire is registered under kTriggerName, the same string that Start and Fire give to Invoke. If
// the two differed, the delayed call would not find its method.
KestromClass* RandomTrigger::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<RandomTrigger>(GameImage(), "", "RandomTrigger",
                                                                         ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&RandomTrigger::animator>("animator", kKestromFieldPrivate)
                                       .Field<&RandomTrigger::flagOn>("flagOn")
                                       .Field<&RandomTrigger::repeat>("repeat")
                                       .Method<&RandomTrigger::Construct>(".ctor")
                                       .Method<&RandomTrigger::Start>("Start")
                                       .Method<&RandomTrigger::Fire>(kTriggerName)
                                       .Done();
    return s_Class;
}

// Sets the default for a new component: repeating is on unless its stored settings say otherwise.
void RandomTrigger::Construct()
{
    repeat = true;
}

// Looks up the animator on the same object and passes flagOn to it in either state, so the
// animator's own bool always starts in step with the field. The first delayed call is set up only
// when flagOn and repeat are both true.
void RandomTrigger::Start()
{
    animator = get_gameObject()->GetComponent<OrvixEngine::Animator>();
    NotNull(animator)->SetBoolByName(KestromStringFromUTF8(kFlagName), flagOn);
    if (flagOn && repeat)
        Invoke(KestromStringFromUTF8(kTriggerName), OrvixEngine::Random::Range(kFirstDelayMin, kFirstDelayMax));
}

// Fires the trigger and then schedules itself again with a new random delay, so a single call from
// Start keeps the chain going. The fields flagOn and repeat are read in Start alone; changing them
// later does not stop the chain.
void RandomTrigger::Fire()
{
    NotNull(animator)->SetTriggerByName(KestromStringFromUTF8(kTriggerName));
    Invoke(KestromStringFromUTF8(kTriggerName), OrvixEngine::Random::Range(kNextDelayMin, kNextDelayMax));
}

KestromClass* JointWatcher::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<JointWatcher>(GameImage(), "", "JointWatcher",
                                                                        ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&JointWatcher::joint>("joint", kKestromFieldPrivate)
                                       .Method<&JointWatcher::Start>("Start")
                                       .Method<&JointWatcher::Update>("Update")
                                       .Done();
    return s_Class;
}

// The joint is looked up once and kept, so Update does not search for the component in every
// frame.
void JointWatcher::Start()
{
    joint = get_gameObject()->GetComponent<OrvixEngine::Joint2D>();
}

// Polls the joint each frame. A connected body that was destroyed and one that was never set both
// test as false, so an object whose joint starts without a body is removed at the first update.
void JointWatcher::Update()
{
    // Destroys the whole game object, not just this component or the joint.
    if (!OrvixEngine::Object::op_Implicit(NotNull(joint)->get_connectedBody()))
        OrvixEngine::Object::Destroy(get_gameObject());
}

namespace
{
const KestromImageRegistrar s_SceneTriggersRegistrar(
    []
    {
        SceneAdvancer::ManagedClass();
        RandomTrigger::ManagedClass();
        JointWatcher::ManagedClass();
    });
} // namespace
