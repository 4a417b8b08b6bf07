// State-machine behaviours of a controller played by the controller playable, on managed classes of
// the runtime stand-in: the instances it makes, the order and arguments of their messages, unknown
// messages, a reset from a behaviour's Awake, and why a controller with behaviours stays on the
// main thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Authoring/ClipAuthoring.h"
#include "Modules/Animation/Authoring/ClipClassesWorld.h"
#include "Modules/Animation/Authoring/ControllerAssetAuthoring.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Modules/Animation/Controller/AnimatorControllerPlayable.h"
#include "Modules/Animation/Director/PlayableGraph.h"
#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Modules/Animation/Module/GenericAnimationBindingCache.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Mono/TestSupport/ScriptLifecycleWorld.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
// The managed methods below are free functions without access to the fixture, so what they log and
// what they compare against is kept at file level. SetUp clears the log and the reset pointer for
// each test.
std::vector<std::string> s_Calls;
AnimatorController* s_ResetDuringAwake = nullptr;
PlayableHandle s_ExpectedPlayable;

// Reads the managed "id" field. Clones carry the value of the behaviour they were copied from, so
// a log line names the source asset even though the message went to a clone.
std::string Id(KestromObject* self)
{
    return std::to_string(ScriptLifecycle::ManagedFieldOf<int32_t>(self, "id"));
}
// The hash is held as a signed number and logged as unsigned, so that the text matches kA for
// hashes with the top bit set.
void Enter(KestromObject* self, KestromObject*, const AnimatorStateInfo& info, int32_t layer)
{
    s_Calls.push_back(Id(self) + " enter " + std::to_string(uint32_t(info.m_FullPathHash)) + " layer " +
                      std::to_string(layer));
}
// Logs whether the handle passed in is that of the playable made last by Play, which tells a
// correct fourth argument from a wrong or empty one.
void EnterWithPlayable(KestromObject* self, KestromObject*, const AnimatorStateInfo&, int32_t layer,
                       const PlayableHandle& playable)
{
    s_Calls.push_back(Id(self) + " enter+playable layer " + std::to_string(layer) +
                      (playable == s_ExpectedPlayable ? " own playable" : " other playable"));
}
void MachineEnter(KestromObject* self, KestromObject*, int32_t path)
{
    s_Calls.push_back(Id(self) + " machine " + std::to_string(path));
}
void MachineEnterWithPlayable(KestromObject* self, KestromObject*, int32_t path, const PlayableHandle& playable)
{
    s_Calls.push_back(Id(self) + " machine+playable " + std::to_string(path) +
                      (playable == s_ExpectedPlayable ? " own playable" : " other playable"));
}
// Logs no id, because the pinger's class defines no such field.
void Ping(KestromObject*)
{
    s_Calls.push_back("ping");
}
// Empties the controller's behaviour list from inside managed code, while the playable is still
// making its instances from it. With the pointer null it does nothing, which lets the behaviour
// asset itself awake without harm.
void ResettingAwake(KestromObject*)
{
    if (s_ResetDuringAwake != nullptr)
        s_ResetDuringAwake->GetBehavioursForEditing().clear();
}

// The variants differ in how many parameters their methods take, since that count decides whether
// a message carries the playable.
struct BehaviourClasses
{
    KestromClass* stateInfo;
    KestromClass* plain;    // OnStateEnter with 3 parameters, OnStateMachineEnter with 2
    KestromClass* playable; // OnStateEnter with 4, OnStateMachineEnter with 3 (the playable third)
    KestromClass* shared;   // as plain, marked shared between animators
    KestromClass* resetter; // Awake resets the animator
    KestromClass* sharedAttribute;
    KestromClass* pinger; // a script of the animated game object; "Ping" is a clip event
};

// Defines the managed classes once, on the first call, and keeps them for the rest of the process.
// The tests share them, so a test must not alter a class.
const BehaviourClasses& Classes()
{
    static const BehaviourClasses* classes = []
    {
        const ScriptLifecycle::LifecycleClasses& life = ScriptLifecycle::Classes();
        const KestromCorlibClasses& corlib = KestromCorlib();
        KestromImage* game = KestromFindImage("Assembly-LifecycleTests.dll");
        KestromType* voidType = &corlib.voidClass->type;
        KestromType* intType = &corlib.int32Class->type;
        BehaviourClasses* c = new BehaviourClasses();
        // The state info and the playable handle are value types, as the thunks take them by
        // reference to the native structs.
        c->stateInfo = KestromDefineClass(game, "OrvixEngine", "AnimatorStateInfo", nullptr, kKestromClassValueType);
        KestromClass* handle =
            KestromDefineClass(game, "OrvixEngine.Playables", "PlayableHandle", nullptr, kKestromClassValueType);
        c->sharedAttribute =
            KestromDefineClass(game, "OrvixEngine", "SharedBetweenAnimatorsAttribute", corlib.objectClass);
        KestromClass* base = KestromDefineClass(game, "OrvixEngine", "StateMachineBehaviour", life.monoBehaviour);
        KestromType* objectType = &life.object->type;
        // Gives each behaviour class the common base and the integer "id" that NewBehaviour fills
        // in and the log prints.
        auto behaviour = [&](const char* name)
        {
            KestromClass* klass = KestromDefineClass(game, "Game", name, base);
            KestromAddField(klass, "id", intType);
            return klass;
        };
        c->plain = behaviour("Plain");
        KestromAddMethod(c->plain, "OnStateEnter", voidType, {objectType, &c->stateInfo->type, intType}, 0,
                         KestromInstanceThunk<&Enter>);
        KestromAddMethod(c->plain, "OnStateMachineEnter", voidType, {objectType, intType}, 0,
                         KestromInstanceThunk<&MachineEnter>);
        c->playable = behaviour("WithPlayable");
        KestromAddMethod(c->playable, "OnStateEnter", voidType,
                         {objectType, &c->stateInfo->type, intType, &handle->type}, 0,
                         KestromInstanceThunk<&EnterWithPlayable>);
        KestromAddMethod(c->playable, "OnStateMachineEnter", voidType, {objectType, intType, &handle->type}, 0,
                         KestromInstanceThunk<&MachineEnterWithPlayable>);
        // Defines no OnStateMachineEnter, so NewBehaviour finds none by that name and leaves the
        // slot null.
        c->shared = behaviour("Shared");
        KestromAddMethod(c->shared, "OnStateEnter", voidType, {objectType, &c->stateInfo->type, intType}, 0,
                         KestromInstanceThunk<&Enter>);
        // The mark is recognised by class identity: SetUp puts this same attribute class into the
        // animation class list.
        c->shared->attributes.push_back(c->sharedAttribute);
        c->resetter = behaviour("Resetter");
        KestromAddMethod(c->resetter, "Awake", voidType, {}, 0, KestromInstanceThunk<&ResettingAwake>);
        // Derives from the plain script base and not from the state-machine one, as it sits on a
        // game object and is called by a clip event.
        c->pinger = KestromDefineClass(game, "Game", "Pinger", life.monoBehaviour);
        KestromAddMethod(c->pinger, "Ping", voidType, {}, 0, KestromInstanceThunk<&Ping>);
        return c;
    }();
    return *classes;
}

// Searches the methods defined on the class itself and returns the first with this name, whatever
// its parameters. A class without it gives null.
ScriptingMethodPtr MethodNamed(KestromClass* klass, const char* name)
{
    for (KestromMethod* method : klass->methods)
        if (method->name == name)
            return method;
    return nullptr;
}

void RegisterControllerClasses()
{
    RegisterMotionClass();
    RegisterAnimationClipClass();
    RegisterRuntimeAnimatorControllerClass();
    RegisterAnimatorControllerClass();
}

// With the animator and the renderer base its culling looks for.
void RegisterAnimatorWorldClasses()
{
    RegisterControllerClasses();
    RegisterRendererClass();
    RegisterAnimatorClass();
}

class AnimatorControllerBehaviourTest : public ::testing::Test
{
protected:
    // The order matters: the world starts before the class list is fetched, and the list is saved
    // before it is changed. The test's own log capture begins last, so messages from the setup do
    // not reach tests that compare the whole log.
    void SetUp() override
    {
        Classes();
        s_Calls.clear();
        s_ResetDuringAwake = nullptr;
        m_World.Start(Registration());
        {
            // The animation list is built on first use and names classes this world lacks.
            LogCapture quiet;
            // Saved by value, because the list is global and TearDown has to put the old contents
            // back for tests that run later in the process.
            m_Saved = GetAnimationScriptingClasses();
        }
        // Without this entry the playable could not tell the shared class from the others, and it
        // would be cloned too.
        GetAnimationScriptingClasses().sharedBetweenAnimatorsAttribute = Classes().sharedAttribute;
        CreatePlayableGraphManager();
        m_Graph = GetPlayableGraphManager()->CreateGraph();
        m_Log.reset(new LogCapture());
    }
    // Undoes SetUp roughly backwards. The graph's outputs go before the manager that owns the
    // graph, and both go while the world that holds their objects is still running.
    void TearDown() override
    {
        m_Graph->DestroyOutputs();
        DestroyPlayableGraphManager();
        GetAnimationScriptingClasses() = m_Saved;
        m_World.Stop();
        m_Log.reset();
    }

    // Lets a derived fixture start the world with more classes. It is called from SetUp and not
    // from a constructor, so the override takes effect.
    virtual void (*Registration())() { return &RegisterControllerClasses; }

    // A state-machine behaviour asset (no game object) whose cache has the animator slots filled, as
    // the animator's registration of their names does.
    MonoBehaviour* NewBehaviour(KestromClass* klass, int32_t id)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassTypeRecord(),
                                                                               MonoBehaviour::GetClassTypeRecord(), 0,
                                                                               kMemBaseObject, kCreateObjectDefault));
        MonoScript* script = m_World.NewScript(klass->name.c_str());
        // The script must be set and the object awake before the id is written, since the id lives
        // in the managed instance and not in the native object.
        behaviour->SetScript(script->GetInstanceID(), nullptr);
        behaviour->AwakeAfterLoad(0);
        ScriptLifecycle::ManagedFieldOf<int32_t>(behaviour->GetInstance(), "id") = id;
        MonoScriptCache* cache = behaviour->GetScriptCache();
        cache->isStateMachineBehaviour = 1;
        // Message 1 (2 to the power 0) uses the first slot and message 32 (2 to the power 5) the
        // one five further on, which is why these two are filled.
        cache->methods[kSlotFirstAnimatorState] = MethodNamed(klass, "OnStateEnter");
        cache->methods[kSlotFirstAnimatorState + 5] = MethodNamed(klass, "OnStateMachineEnter");
        return behaviour;
    }

    // The two-state controller (states "Base.A" and "Base.B") with these behaviours and ranges.
    AnimatorController* MakeController(std::vector<MonoBehaviour*> behaviours,
                                       std::vector<std::pair<StateKey, StateRange>> ranges,
                                       std::vector<uint32_t> indices, std::vector<AnimationClip*> clips = {})
    {
        // Lookup goes through three lists: a range gives a start and a count in the index list,
        // and the indices found there pick behaviours. Indices are appended as given, so the
        // caller must keep them below the number of behaviours.
        AnimatorController* controller = static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::GetClassTypeRecord(), AnimatorController::GetClassTypeRecord(), 0,
                            kMemBaseObject, kCreateObjectDefault));
        std::string error;
        EXPECT_TRUE(AuthorAnimatorController(TwoStateExampleController(0.5f), clips, *controller, &error)) << error;
        // A null entry is allowed and becomes a reference with ID 0, which keeps its place in the
        // list so that later indices stay right.
        for (MonoBehaviour* behaviour : behaviours)
            controller->GetBehavioursForEditing().push_back(PPtr<MonoBehaviour>(behaviour));
        StateMachineBehaviourVectorDescription& description = controller->GetBehaviourDescriptionForEditing();
        for (const auto& range : ranges)
            description.m_StateMachineBehaviourRanges.push_back(range);
        for (uint32_t index : indices)
            description.m_StateMachineBehaviourIndices.push_back(index);
        return controller;
    }

    AnimatorControllerPlayable* Play(AnimatorController* controller)
    {
        // The graph creates the playable, and setting the controller makes the behaviour instances
        // at once. The expected handle is stored after that, so it is right for messages a test
        // sends later, and a second call replaces it.
        AnimatorControllerPlayable* playable = m_Graph->CreatePlayable<AnimatorControllerPlayable>();
        playable->SetAnimatorController(controller);
        s_ExpectedPlayable = playable->GetHandle();
        return playable;
    }

    // Fills in the full path hash alone, which together with the layer is the key the state's
    // range is stored under.
    static AnimatorStateInfo StateA()
    {
        AnimatorStateInfo info;
        info.m_FullPathHash = int32_t(ControllerNameHash("Base.A"));
        return info;
    }

    ScriptLifecycle::ScriptLifecycleWorld m_World;
    AnimationScriptingClasses m_Saved = {};
    PlayableGraph* m_Graph = nullptr;
    std::unique_ptr<LogCapture> m_Log;
};

// The hash as unsigned decimal text, the form in which Enter logs it. It is computed during static
// initialisation, so the hash function must not depend on globals of other source files.
const std::string kA = std::to_string(ControllerNameHash("Base.A"));

TEST_F(AnimatorControllerBehaviourTest, StateMessagesFollowTheRangeAndTheMethodsParameterCount)
{
    MonoBehaviour* plain = NewBehaviour(Classes().plain, 1);
    MonoBehaviour* withPlayable = NewBehaviour(Classes().playable, 2);
    // The key pairs the hash of the full path "Base.A" with layer 0.
    const StateKey a{ControllerNameHash("Base.A"), 0};
    // The range of A lists behaviour 1, then behaviour 0.
    AnimatorController* controller = MakeController({plain, withPlayable}, {{a, {0, 2}}}, {1, 0});
    // The range {0, 2} reads indices 1 and 0, so the behaviour with id 2 is called first and the
    // one with id 1 second. The order comes from the index list and not from the order of the
    // behaviours.
    AnimatorControllerPlayable* playable = Play(controller);
    ASSERT_TRUE(playable->HasBehaviourInstances());
    // The last two arguments are the layer and the message. The result is true because the range
    // was found and its methods were called.
    EXPECT_TRUE(SendStateMachineBehaviourStateMessage(playable->GetBehaviourPlayer(), StateA(), 0, 1));
    EXPECT_EQ(s_Calls,
              (std::vector<std::string>{"2 enter+playable layer 0 own playable", "1 enter " + kA + " layer 0"}));

    s_Calls.clear();
    EXPECT_FALSE(SendStateMachineBehaviourStateMessage(playable->GetBehaviourPlayer(), StateA(), 1, 1))
        << "the same state under another layer has no behaviours";
    // State B exists in the controller but has no range. That is a normal case, so the send
    // returns false and logs nothing.
    AnimatorStateInfo b;
    b.m_FullPathHash = int32_t(ControllerNameHash("Base.B"));
    EXPECT_FALSE(SendStateMachineBehaviourStateMessage(playable->GetBehaviourPlayer(), b, 0, 1));
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_TRUE(m_Log->Messages().empty());
}

TEST_F(AnimatorControllerBehaviourTest, UnknownMessageWarnsOncePerBehaviour)
{
    MonoBehaviour* first = NewBehaviour(Classes().plain, 1);
    MonoBehaviour* second = NewBehaviour(Classes().plain, 2);
    const StateKey a{ControllerNameHash("Base.A"), 0};
    AnimatorControllerPlayable* playable = Play(MakeController({first, second}, {{a, {0, 2}}}, {0, 1}));
    // A range exists for this state, yet the result is false since no method ran. 0x30 is 16 + 32
    // and so no single message. Both behaviours in the range report it, and the text shows the
    // number in hexadecimal without a prefix.
    EXPECT_FALSE(SendStateMachineBehaviourStateMessage(playable->GetBehaviourPlayer(), StateA(), 0, 0x30));
    EXPECT_EQ(m_Log->Messages(), (std::vector<std::string>{"Unknow Message ID: 30", "Unknow Message ID: 30"}));
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(AnimatorControllerBehaviourTest, MachineMessagesTakeThePlayableAsTheirThirdArgument)
{
    MonoBehaviour* plain = NewBehaviour(Classes().plain, 1);
    MonoBehaviour* withPlayable = NewBehaviour(Classes().playable, 2);
    // Machine messages use the same range table, keyed by the machine's path and the layer. No
    // machine in the controller has to bear the path 77.
    const StateKey machine{77, 0};
    AnimatorControllerPlayable* playable = Play(MakeController({plain, withPlayable}, {{machine, {0, 2}}}, {0, 1}));
    // The path 77 serves both as the key and as the argument handed to the method. The method with
    // three parameters gets the playable after it, and the one with two gets the path as its last
    // argument.
    EXPECT_TRUE(SendStateMachineBehaviourMachineMessage(playable->GetBehaviourPlayer(), 77, 0, 32));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"1 machine 77", "2 machine+playable 77 own playable"}));
}

TEST_F(AnimatorControllerBehaviourTest, InstancesAreHiddenClonesUnlessShared)
{
    MonoBehaviour* plain = NewBehaviour(Classes().plain, 1);
    MonoBehaviour* shared = NewBehaviour(Classes().shared, 2);
    // The null third entry checks that instances stay parallel to the controller's behaviours,
    // with an empty place kept.
    AnimatorControllerPlayable* playable = Play(MakeController({plain, shared, nullptr}, {}, {}));
    const dynamic_array<int32_t>& instances = playable->GetBehaviourInstances();
    ASSERT_EQ(instances.size(), 3u);
    // A clone has an ID of its own, so what an animator changes in it does not touch the asset.
    EXPECT_NE(instances[0], plain->GetInstanceID());
    MonoBehaviour* clone = dynamic_object_cast<MonoBehaviour>(PPtrResolveInstanceID(instances[0]));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetHideFlags(), 61u);
    EXPECT_EQ(instances[1], shared->GetInstanceID()) << "a shared behaviour is used as it is";
    EXPECT_EQ(instances[2], 0) << "a reference to nothing keeps its ID";

    // Copied out first, because the instance list is held by reference and is empty once the
    // controller is taken away.
    const int32_t cloneID = instances[0];
    playable->SetAnimatorController(nullptr);
    EXPECT_EQ(PPtrResolveInstanceID(cloneID), nullptr) << "the clone goes with the controller";
    // The shared behaviour was not made by the playable, so releasing the instances must leave it
    // alive.
    EXPECT_NE(PPtrResolveInstanceID(shared->GetInstanceID()), nullptr);
    EXPECT_TRUE(playable->GetBehaviourInstances().empty());
}

TEST_F(AnimatorControllerBehaviourTest, ControllerWithBehavioursIsNotJobSafe)
{
    AnimatorController* without = MakeController({}, {}, {});
    AnimatorController* with = MakeController({NewBehaviour(Classes().plain, 1)}, {}, {});
    // The flag is on in the controller with behaviours as well, so the refusal below comes from
    // the behaviours and not from the setting.
    ASSERT_TRUE(with->GetMultiThreadedStateMachine());
    AnimatorControllerPlayable* playable = Play(without);
    EXPECT_TRUE(playable->CanEvaluateInJob());
    // Its machine enter and exit messages would run managed code inside the job's state-machine update.
    playable->SetAnimatorController(with);
    EXPECT_FALSE(playable->CanEvaluateInJob());
}

TEST_F(AnimatorControllerBehaviourTest, ResetDuringAwakeLeavesThePlayableNotValid)
{
    MonoBehaviour* resetter = NewBehaviour(Classes().resetter, 1);
    AnimatorController* controller = MakeController({resetter, NewBehaviour(Classes().plain, 2)}, {}, {});
    // Set only after both behaviours are made, because NewBehaviour awakes the assets and would
    // trigger the reset too early.
    s_ResetDuringAwake = controller;
    // Play makes the instance of the resetter, whose Awake empties the controller's list. The
    // playable notices this, gives up the instances made so far and stays not valid.
    AnimatorControllerPlayable* playable = Play(controller);
    EXPECT_FALSE(playable->IsValid());
    EXPECT_TRUE(playable->GetBehaviourInstances().empty());
    EXPECT_EQ(m_Log->Messages(),
              (std::vector<std::string>{
                  "An animator Reset was caused during Resetter::Awake. This will lead to undefined behaviour"}));
    // A parameter query on such a playable answers with an error code and does not reach for
    // controller data.
    float rate = 0.0f;
    EXPECT_EQ(playable->GetFloat(ControllerNameHash("Rate"), rate), kParameterControllerNotValid);
}

// The animator in the script world: its game object carries a script whose "Ping" a clip event names.
class AnimatorCullingScriptTest : public AnimatorControllerBehaviourTest
{
protected:
    void (*Registration())() override { return &RegisterAnimatorWorldClasses; }
    // The cache is installed after the base has started the world and taken out again before the
    // base stops it. It is a member of the fixture, so the global pointer would dangle if it were
    // left set.
    void SetUp() override
    {
        AnimatorControllerBehaviourTest::SetUp();
        SetGenericAnimationBindingCache(&m_Cache);
    }
    void TearDown() override
    {
        SetGenericAnimationBindingCache(nullptr);
        AnimatorControllerBehaviourTest::TearDown();
    }

    // A looping second moving "child" along x from 0 to 1, with the event "Ping" at 0.05 s.
    static AnimationClip* PingingClip()
    {
        // All three position axes get a curve, though x alone moves, so the position is described
        // in full.
        AuthoredClip authored;
        authored.loop = true;
        for (const char* axis : {"m_LocalPosition.x", "m_LocalPosition.y", "m_LocalPosition.z"})
        {
            AuthoredCurve curve;
            curve.path = "child";
            curve.type = Transform::GetClassTypeRecord();
            curve.attribute = axis;
            // "m_LocalPosition." is 16 characters long, so index 16 is the axis letter. The slope
            // also serves as the value at 1 s: x runs in a straight line from 0 to 1, while y and
            // z stay at 0.
            const float slope = axis[16] == 'x' ? 1.0f : 0.0f;
            curve.keys = {{0.0f, 0.0f, slope, slope}, {1.0f, slope, slope, slope}};
            authored.curves.push_back(curve);
        }
        AnimationEvent ping;
        // Placed inside the first 0.1 s frame and away from its ends, so it fires exactly once in
        // the two frames played.
        ping.time = 0.05f;
        ping.functionName = "Ping";
        authored.events.push_back(ping);
        AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassTypeRecord(),
                                                                          AnimationClip::GetClassTypeRecord(), 0,
                                                                          kMemBaseObject, kCreateObjectDefault));
        std::string error;
        EXPECT_TRUE(AuthorAnimationClip(authored, *clip, &error)) << error;
        return clip;
    }

    GenericAnimationBindingCache m_Cache;
};

// Culling transform writes leaves out only the writes: with no renderer to show it the animator is
// invisible, yet its prepare step runs, so the state's behaviour hears OnStateEnter and the clip's
// event reaches the game object's script, while the animated child stays where it was.
TEST_F(AnimatorCullingScriptTest, AnInvisibleCullTransformWritesAnimatorStillFiresEventsAndBehaviours)
{
    // The always-animating round is the control: it shows that the same setup does move the child,
    // so a child at rest in the other round is due to culling.
    for (const int32_t culling : {kAnimatorAlwaysAnimate, kAnimatorCullTransformWrites})
    {
        SCOPED_TRACE(culling);
        // Both rounds run within one test, so the log must be emptied here and not just in SetUp.
        s_Calls.clear();
        MonoBehaviour* pinger = m_World.NewBehaviour(Classes().pinger);
        GameObject& owner = pinger->GetGameObject();
        GameObject* child =
            static_cast<GameObject*>(Object::Produce(GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(),
                                                     0, kMemBaseObject, kCreateObjectDefault));
        child->SetDefaultValues();
        // The clip's curves find their target by the path "child", so this name and the parent set
        // below must match it.
        child->SetName("child");
        Transform* childTransform = static_cast<Transform*>(Object::Produce(
            Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        child->AddComponentInternal(childTransform);
        childTransform->SetParent(static_cast<Transform*>(owner.GetTransformComponent()));
        child->Activate();

        const StateKey a{ControllerNameHash("Base.A"), 0};
        AnimatorController* controller =
            MakeController({NewBehaviour(Classes().plain, 1)}, {{a, {0, 1}}}, {0}, {PingingClip(), PingingClip()});
        controller->AwakeAfterLoad(0);
        Animator* animator = static_cast<Animator*>(Object::Produce(
            Animator::GetClassTypeRecord(), Animator::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        animator->SetDefaultValues();
        // The controller is referenced by instance ID and set before the animator awakes, so the
        // animator has it at that point.
        animator->GetStoredFields().m_Controller.m_InstanceID = controller->GetInstanceID();
        owner.AddComponentInternal(animator);
        animator->AwakeAfterLoad(0);
        animator->SetCullingMode(culling);
        // No renderer exists under this object, so visibility depends on the culling mode alone.
        EXPECT_EQ(animator->IsVisible(), culling == kAnimatorAlwaysAnimate);

        for (int frame = 0; frame < 2; ++frame)
        {
            // Two steps of 0.1 s bring the clip to 0.2 s. The "frame" marks divide the log, which
            // shows in which step a call was made.
            StepAnimatorFrame(0.1f);
            s_Calls.push_back("frame");
        }
        // The event fires first (0.05 s is in the first frame), then the behaviours; A is entered once.
        EXPECT_EQ(s_Calls, (std::vector<std::string>{"ping", "1 enter " + kA + " layer 0", "frame", "frame"}));
        // At slope 1 the child stands at x = 0.2 after 0.2 s if its transform was written. With
        // writes culled it keeps exactly 0, so that branch compares without a tolerance.
        const float x = childTransform->GetLocalPosition().x;
        if (culling == kAnimatorAlwaysAnimate)
        {
            EXPECT_NEAR(x, 0.2f, 1e-5f);
        }
        else
        {
            EXPECT_EQ(x, 0.0f) << "writes culled";
        }
        // Removes this round's animator with its game object, so the next round does not step it
        // as well and log its calls twice.
        DestroyObjectImmediate(&owner, false);
    }
}
} // namespace
