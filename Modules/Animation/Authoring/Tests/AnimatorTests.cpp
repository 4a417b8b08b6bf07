// The animator on authored clips and controllers: what it binds in its hierarchy, its graph and
// output, the two frame steps, parameters and state queries, and the frame recorder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Modules/Animation/Animator/AnimationPlayableOutput.h"
#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorScriptCalls.h"
#include "Modules/Animation/Animator/AnimatorWriteGroups.h"
#include "Modules/Animation/Authoring/ClipAuthoring.h"
#include "Modules/Animation/Authoring/ClipClassesWorld.h"
#include "Modules/Animation/Authoring/ControllerAssetAuthoring.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Modules/Animation/Controller/AnimatorControllerPlayable.h"
#include "Modules/Animation/Director/PlayableGraph.h"
#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Modules/Animation/Module/GenericAnimationBindingCache.h"
#include "Modules/Animation/Motivra/Controller/AvatarRecords.h"
#include "Modules/Animation/Motivra/Controller/ControllerMemory.h"
#include "Modules/Animation/Motivra/Human/HumanToSkeleton.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonSpace.h"
#include "Modules/Animation/Motivra/TestSupport/TestHumanoid.h"
#include "Modules/Animation/Motivra/Values/GraphPlugNames.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"
#include "Modules/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

// Sent on adding a component; declared where it is sent.
extern MessageDescriptor kDidAddComponentMessage;

namespace
{
// A clip moving the path's local x from `from` to `to` over a second (looping).
AnimationClip* MoveClip(const char* path, float from, float to)
{
    // Each field of the curve is set before push_back stores a copy of it, so the one curve object
    // serves all three axes and keeps its path and type between them.
    AuthoredClip authored;
    authored.loop = true;
    AuthoredCurve curve;
    curve.path = path;
    curve.type = Transform::GetClassTypeRecord();
    // With both key tangents equal to the rise over one second, the curve between the keys is a
    // straight line: from 0 to 1 it reads 0.25 at 0.25 s, from 0 to 2 it reads 0.5. The positions
    // the tests expect are worked out from this, so easing the tangents would break them.
    const float slope = to - from;
    curve.attribute = "m_LocalPosition.x";
    curve.keys = {{0.0f, from, slope, slope}, {1.0f, to, slope, slope}};
    authored.curves.push_back(curve);
    // The other two axes are held flat at 0, so the clip supplies a whole local position and only
    // x ever moves.
    for (const char* axis : {"m_LocalPosition.y", "m_LocalPosition.z"})
    {
        curve.attribute = axis;
        curve.keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
        authored.curves.push_back(curve);
    }
    AnimationClip* clip = NewObject<AnimationClip>();
    std::string error;
    // An ASSERT macro returns without a value and so cannot stand in a function that returns a
    // pointer. A failed authoring is recorded as a test failure, with the reason in the message,
    // and the clip is still returned.
    EXPECT_TRUE(AuthorAnimationClip(authored, *clip, &error)) << error;
    return clip;
}

// "A" plays clip 0, "B" clip 1; the trigger "Go" crosses from A to B; "Speed" is a float.
AuthoredController TwoStates()
{
    // Callers rely on A being the state that plays first: with clip 0 sliding from 0 to 1 and clip
    // 1 fixed at 5, the child stands at 0.5 after half a second. Nothing leads back from B, so
    // only a direct Play returns to A.
    AuthoredController controller;
    // The states name their clips by index into the list handed to Controller(), so each test
    // passes two clips even when it never leaves A.
    controller.clipCount = 2;
    // No condition reads "Speed". It is there as a parameter that exists but is no trigger, for
    // the type mismatch case.
    controller.parameters = {{"Go", motivra::kTriggerType, 0.0f}, {"Speed", motivra::kFloatType, 1.0f}};
    controller.layers = {{"Base Layer", 0, 1.0f, motivra::kLayerOverride}};
    AuthoredStateMachine machine;
    machine.name = "Base";
    AuthoredTransition go;
    go.destination = "B";
    go.conditions = {{motivra::kConditionIf, "Go", 0.0f}};
    AuthoredState a;
    a.name = "A";
    a.clip = 0;
    a.loop = true;
    a.transitions = {go};
    AuthoredState b;
    b.name = "B";
    b.clip = 1;
    b.loop = true;
    machine.states = {a, b};
    controller.stateMachines = {machine};
    return controller;
}

// The shared set-up of the animator tests. The derived fixtures change only the world they run in,
// by overriding MakeWorld(); the helpers that build clips, controllers and animators stay the
// same. An animator made here is bound as soon as its helper returns, provided it has a controller
// and its object is active.
class AnimatorTest : public ::testing::Test
{
protected:
    // The manager comes first, since the animators made in the world create graphs that it runs.
    // The world must exist before a test makes its first object.
    void SetUp() override
    {
        CreatePlayableGraphManager();
        m_World = MakeWorld();
        SetGenericAnimationBindingCache(&m_Cache);
    }
    // Called from SetUp() and not from a constructor, so the call reaches the override of a
    // derived fixture. An override replaces the whole list of messages and classes; nothing of
    // this one is added to it.
    virtual std::unique_ptr<GameObjectWorld> MakeWorld()
    {
        return std::make_unique<GameObjectWorld>(
            std::initializer_list<MessageDescriptor*>{&kDidModifyMotionMessage, &kDidDeleteMotionMessage,
                                                      &kDidModifyAnimatorControllerMessage,
                                                      &kDidModifyOverrideClipMessage, &kDidModifyAvatarMessage},
            nullptr, &RegisterClipAuthoringClasses);
    }
    // Takes down in the reverse order of SetUp(): the world, and with it the animators and their
    // graphs, goes while the playable graph manager is still there.
    void TearDown() override
    {
        // The global pointer refers to a member of this fixture, and gtest makes a new fixture for
        // each test, so it must not outlive this one.
        SetGenericAnimationBindingCache(nullptr);
        m_World.reset();
        DestroyPlayableGraphManager();
    }

    // The clips are given in the order of the state machine's clip indices. The asset is awoken
    // only after it has been authored, as a loaded one would be with its data already in place.
    AnimatorController* Controller(std::vector<AnimationClip*> clips, const AuthoredController& authored = TwoStates())
    {
        AnimatorController* controller = NewObject<AnimatorController>();
        std::string error;
        EXPECT_TRUE(AuthorAnimatorController(authored, clips, *controller, &error)) << error;
        controller->AwakeAfterLoad(0);
        return controller;
    }

    // An animator on a new root "rig" with a child "child", playing the controller.
    Animator* MakeAnimator(RuntimeAnimatorController* controller, GameObject** rootOut = nullptr)
    {
        // The child has to exist before the animator is added, because the animator binds to the
        // hierarchy it finds at that moment and tests check the binding right after this returns.
        GameObject* root = GameObjectWorld::NewGameObject("rig");
        GameObjectWorld::NewGameObject("child", root);
        if (rootOut != nullptr)
            *rootOut = root;
        return AddAnimator(*root, controller);
    }
    Animator* AddAnimator(GameObject& owner, RuntimeAnimatorController* controller)
    {
        // The controller is stored by instance ID before the component is added and awoken, so
        // that waking finds it and binds. An ID of 0 stands for no controller; such an animator
        // has no bound playables and its setters return kAnimatorParameterNotBound.
        Animator* animator = NewObject<Animator>();
        animator->SetDefaultValues();
        animator->GetStoredFields().m_Controller.m_InstanceID = controller != nullptr ? controller->GetInstanceID() : 0;
        owner.AddComponentInternal(animator);
        animator->AwakeAfterLoad(0);
        return animator;
    }

    static Transform* Child(GameObject& root, const char* name)
    {
        return GameObjectWorld::TransformOf(&root)->Find(name, false);
    }

    // One frame in the order a playing player runs it: the graphs of phase 3 advance, then the
    // animators' prepare and process steps (registered in phases 2 and 5 while nothing plays).
    void Step(float deltaTime) { StepAnimatorFrame(deltaTime); }

    // TearDown() empties this pointer explicitly. Left to the destructor, the world would go after
    // m_Cache, since members are destroyed in reverse order of declaration, and after the manager
    // too.
    std::unique_ptr<GameObjectWorld> m_World;
    GenericAnimationBindingCache m_Cache;
};

TEST_F(AnimatorTest, PathHashesAreTheCrcOfThePathBelowTheRoot)
{
    GameObject* root = GameObjectWorld::NewGameObject("rig");
    GameObject* arm = GameObjectWorld::NewGameObject("arm", root);
    GameObjectWorld::NewGameObject("hand", arm);
    dynamic_array<AnimatorPathEntry> paths(kMemTempAlloc);
    // The entries come parent before child: the root, "arm", then "arm/hand". The root's own name
    // is no part of any path, so renaming "rig" would change no hash. The lengths 3 and 8 leave
    // out the terminating NUL.
    CollectAnimatorPaths(*GameObjectWorld::TransformOf(root), paths);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0].pathHash, 0u) << "the root's own path is empty";
    EXPECT_EQ(paths[1].pathHash, ComputeCRC32("arm", 3));
    EXPECT_EQ(paths[2].pathHash, ComputeCRC32("arm/hand", 8));
}

TEST_F(AnimatorTest, AnimatorWithoutAvatarDrivesItsOwnHierarchy)
{
    GameObject* root = nullptr;
    Animator* animator =
        MakeAnimator(Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 5.0f, 5.0f)}), &root);
    ASSERT_TRUE(animator->IsBound());
    EXPECT_TRUE(animator->HasBoundPlayables()) << "its own output has a source";
    // Both clips animate "child", and the controller's bindings merge them into one transform
    // entry instead of one for each clip.
    ASSERT_EQ(animator->GetControllerBindings().transforms.size(), 1u);
    EXPECT_EQ(animator->GetControllerBindings().transforms[0].target, Child(*root, "child"));
    // Two steps of 0.25 s bring A's clip to 0.5. Had B been playing, the child would stand at 5.
    Step(0.25f);
    Step(0.25f);
    EXPECT_NEAR(Child(*root, "child")->GetLocalPosition().x, 0.5f, 1e-4f) << "a second's clip at half a second";
}

TEST_F(AnimatorTest, OfEqualPathsTheFirstInPreOrderWins)
{
    GameObject* root = GameObjectWorld::NewGameObject("rig");
    GameObject* first = GameObjectWorld::NewGameObject("child", root);
    GameObject* second = GameObjectWorld::NewGameObject("child", root);
    // Both clips hold x at 2, so the result depends neither on the state nor on the time:
    // whichever object is written shows 2, and the other keeps its initial 0.
    Animator* animator = AddAnimator(*root, Controller({MoveClip("child", 2.0f, 2.0f), MoveClip("child", 2.0f, 2.0f)}));
    ASSERT_EQ(animator->GetControllerBindings().transforms.size(), 1u);
    EXPECT_EQ(animator->GetControllerBindings().transforms[0].target, GameObjectWorld::TransformOf(first));
    Step(0.1f);
    Step(0.1f);
    EXPECT_NEAR(GameObjectWorld::TransformOf(first)->GetLocalPosition().x, 2.0f, 1e-5f);
    EXPECT_EQ(GameObjectWorld::TransformOf(second)->GetLocalPosition().x, 0.0f);
}

TEST_F(AnimatorTest, ADestroyedTargetIsSkippedByLaterWrites)
{
    GameObject* root = nullptr;
    Animator* animator =
        MakeAnimator(Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 0.0f, 1.0f)}), &root);
    Step(0.1f);
    // Destroying the object after a step has already written it checks that the binding made
    // earlier hears of the loss. The entry stays in the array with a null target, so the count is
    // still 1 and the animator need not bind again.
    DestroyObjectImmediate(Child(*root, "child")->GetGameObjectPtr(), false);
    ASSERT_EQ(animator->GetControllerBindings().transforms.size(), 1u);
    EXPECT_EQ(animator->GetControllerBindings().transforms[0].target, nullptr);
    Step(0.1f); // would write through the freed transform (the sanitizer's run catches it)
    EXPECT_TRUE(animator->IsBound());
}

TEST_F(AnimatorTest, ConstantsAfterTheLastOneTheSceneLacksAreNotWritten)
{
    // A set whose only transform values are the constant positions of "a" (x 1) and "b" (x 2), in
    // that order. A constant needs writing when the scene differs by more than 1e-5; so does every
    // constant before it.
    const struct
    {
        const char* name;
        // These are the x positions given to "a" and "b" before the bindings are built. `kept` is
        // how many transform entries should remain: one past the last constant that differs. With
        // b at 2.5 instead of 2 the last is entry 1, so 2 remain although a matches. With a at 1.5
        // the last is entry 0, so 1 remains. A shift of 5e-6 lies below 1e-5 and counts as a
        // match.
        float sceneA, sceneB;
        bool optimize;
        size_t kept;
        // Expected only when the comparison was made and found no difference. Without the
        // optimisation it stays false even for a scene that matches exactly.
        bool allMatch;
    } cases[] = {
        {"both match", 1.0f, 2.0f, true, 0, true},
        {"within the tolerance", 1.0f + 5e-6f, 2.0f - 5e-6f, true, 0, true},
        {"a differs", 1.5f, 2.0f, true, 1, false},
        {"b differs: a is kept before it", 1.0f, 2.5f, true, 2, false},
        {"without the optimisation", 1.0f, 2.0f, false, 2, false},
    };
    motivra::memory::MotivraAllocator allocator(kMemAnimation);
    motivra::TransformBindingKey keys[2] = {{ComputeCRC32("a", 1), 1}, {ComputeCRC32("b", 1), 1}};
    // Three floats for each transform, in the order of the keys: x, y, z of "a", then x, y, z of
    // "b".
    float constants[6] = {1.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f};
    motivra::AnimationSetBindings set;
    set.m_TransformBindingCount = 2;
    // The keys and constants are borrowed from the stack and must outlive each use of the set. The
    // animation set is made through the allocator instead, and is destroyed through the same one
    // after the last case.
    set.m_TransformBindings = keys;
    // No transform is animated, so both positions are taken from the constants and both are open
    // to being dropped.
    set.m_AnimatedTransformCount = 0;
    set.m_ConstantValueCount = 6;
    set.m_ConstantValues = constants;
    set.m_AnimationSet = motivra::CreateAnimationSet(0, allocator);
    set.m_AnimationSet->m_Values = motivra::CreateValueArrayConstant(motivra::kLastType, 2, allocator);
    // The entries follow the order of the keys, a then b. That order decides the result, because a
    // constant before a differing one is kept with it.
    for (uint32_t v = 0; v < 2; ++v)
        set.m_AnimationSet->m_Values->m_ValueArray[v] = motivra::ValueConstant{keys[v].path, motivra::kPositionType, v};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* root = GameObjectWorld::NewGameObject("rig");
        Transform* a = GameObjectWorld::TransformOf(GameObjectWorld::NewGameObject("a", root));
        Transform* b = GameObjectWorld::TransformOf(GameObjectWorld::NewGameObject("b", root));
        // The positions must be in place before the bindings are built: the comparison is made
        // against the scene as it stands at that call, not at a later write.
        a->SetLocalPosition(Vector3f(c.sceneA, 0.0f, 0.0f));
        b->SetLocalPosition(Vector3f(c.sceneB, 0.0f, 0.0f));
        AnimatorControllerBindings bindings;
        ASSERT_TRUE(
            BuildAnimatorControllerBindings(set, *GameObjectWorld::TransformOf(root), c.optimize, allocator, bindings));
        EXPECT_EQ(bindings.transforms.size(), c.kept);
        EXPECT_EQ(bindings.allConstantsMatch, c.allMatch);
        // A case that keeps nothing has no entry to look at. In the others the first is "a", even
        // when only b differs, which shows that entries are cut from the end and not picked out
        // one by one.
        if (c.kept > 0)
        {
            EXPECT_EQ(bindings.transforms[0].target, a);
        }
        // The bindings hold pointers to the transforms under the root, so they are released before
        // the hierarchy is destroyed. Each case builds a new root, while the set is shared by all
        // of them.
        ReleaseAnimatorControllerBindings(bindings, allocator);
        DestroyObjectImmediate(root, false);
    }
    motivra::DestroyAnimationSet(set.m_AnimationSet, allocator);
}

TEST_F(AnimatorTest, ModifyingTheControllerDropsBindingsAndPlayable)
{
    AnimatorController* controller = Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 0.0f, 1.0f)});
    Animator* animator = MakeAnimator(controller);
    ASSERT_NE(animator->GetControllerPlayable(), nullptr);
    ASSERT_TRUE(animator->IsBound());
    // The message is sent by hand without a change to the controller; hearing it is enough.
    // Dropping happens during the send, while rebuilding waits for the next step.
    controller->NotifyObjectUsers(kDidModifyAnimatorControllerMessage);
    EXPECT_FALSE(animator->IsBound());
    EXPECT_EQ(animator->GetControllerPlayable(), nullptr);
    Step(0.1f);
    EXPECT_TRUE(animator->IsBound()) << "the next update binds again";
    EXPECT_NE(animator->GetControllerPlayable(), nullptr);
}

TEST_F(AnimatorTest, PhysicsModePutsTheGraphInPhaseZero)
{
    const struct
    {
        int32_t mode;
        int32_t phase;
    } cases[] = {{kAnimatorUpdateNormal, 3}, {kAnimatorUpdateAnimatePhysics, 0}, {kAnimatorUpdateUnscaledTime, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Animator* animator = MakeAnimator(Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 0.0f, 1.0f)}));
        animator->SetEnabled(false); // the phase changes only while the graph is stopped
        // Disabling alone is not relied on to stop the graph at once. Running the manager's
        // commands here makes sure it has stopped before the mode, and with it the phase, is
        // changed.
        GetPlayableGraphManager()->ProcessCommands();
        animator->SetUpdateMode(c.mode);
        ASSERT_NE(animator->GetGraph(), nullptr);
        EXPECT_EQ(animator->GetGraph()->GetUpdatePhase(), c.phase);
    }
    // The starting value -1 is no phase, so an output left unset would show. The flag tells
    // whether the world is playing. While it plays, the steps follow the mode: 0 and 1 for
    // physics, 3 and 4 for normal. While it does not, even physics mode gets 2 and 5, which is why
    // StepAnimatorFrame can drive these tests.
    int32_t prepare = -1, process = -1;
    AnimationPlayableOutput::GetPhases(kAnimatorUpdateAnimatePhysics, true, prepare, process);
    EXPECT_EQ(prepare, 0);
    EXPECT_EQ(process, 1);
    AnimationPlayableOutput::GetPhases(kAnimatorUpdateNormal, true, prepare, process);
    EXPECT_EQ(prepare, 3);
    EXPECT_EQ(process, 4);
    AnimationPlayableOutput::GetPhases(kAnimatorUpdateAnimatePhysics, false, prepare, process);
    EXPECT_EQ(prepare, 2);
    EXPECT_EQ(process, 5);
}

// A world with sprite renderers, whose addition and visibility the animators hear.
class AnimatorCullingTest : public AnimatorTest
{
protected:
    std::unique_ptr<GameObjectWorld> MakeWorld() override
    {
        // Beyond the sprite classes, the world must register the message sent on adding a
        // component, through which an animator learns of a new renderer, and the two visibility
        // messages, through which it learns that the renderer is shown or hidden.
        return std::make_unique<GameObjectWorld>(
            std::initializer_list<MessageDescriptor*>{&kDidModifyAnimatorControllerMessage, &kDidAddComponentMessage,
                                                      &kBecameVisibleMessage, &kBecameInvisibleMessage},
            nullptr, &RegisterClipAuthoringClasses, &RegisterRendererClass, &RegisterSpriteClass,
            &RegisterSpriteRendererClass);
    }
};

// A culling animator tracks the first renderer of each game object of its hierarchy. One with
// none is invisible; a renderer added to its game object later is tracked at once (the addition
// re-runs the culling set-up), so its becoming visible makes the animator visible.
TEST_F(AnimatorCullingTest, AnAddedRendererRerunsCulling)
{
    GameObject* root = nullptr;
    Animator* animator =
        MakeAnimator(Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 0.0f, 1.0f)}), &root);
    // Culling is switched on while the hierarchy has no renderer at all, so what the animator
    // tracks later can come only from the set-up being run again.
    animator->SetCullingMode(kAnimatorCullTransformWrites);
    EXPECT_FALSE(animator->IsVisible()) << "no renderer to show it";
    core::string error;
    auto* renderer =
        dynamic_object_cast<SpriteRenderer>(AddComponent(*root, SpriteRenderer::GetClassTypeRecord(), &error));
    ASSERT_NE(renderer, nullptr) << error.c_str();
    EXPECT_FALSE(animator->IsVisible()) << "the added renderer is not visible yet";
    // Nothing is drawn in this test, so the renderer is told directly that it became visible. The
    // animator turns visible only if it already tracks this renderer.
    renderer->RendererBecameVisible();
    EXPECT_TRUE(animator->IsVisible());
}

// In physics mode the graph advances in the fixed steps, by the fixed delta, and never by a frame's:
// two fixed steps of 0.02 s, then frames of 0.25 s (whose output steps write the pose: outside play
// the animators' steps sit in the frame's phases 2 and 5), leave the child where two frames of
// 0.02 s leave it in the normal mode: 0.04 along its slide from 0 to 1 over a second.
TEST_F(AnimatorTest, AnimatePhysicsStepsPerFixedStepWithTheFixedDelta)
{
    PlayableGraphManager& manager = *GetPlayableGraphManager();
    // Index 0 holds the result of the normal mode, index 1 that of the physics mode.
    float positions[2] = {0.0f, 0.0f};
    for (const int32_t mode : {kAnimatorUpdateNormal, kAnimatorUpdateAnimatePhysics})
    {
        SCOPED_TRACE(mode);
        GameObject* root = nullptr;
        Animator* animator =
            MakeAnimator(Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 0.0f, 1.0f)}), &root);
        animator->SetEnabled(false); // the phase changes only while the graph is stopped
        manager.ProcessCommands();
        animator->SetUpdateMode(mode);
        // The graph has to run again before any time passes, and it starts from 0 in both modes,
        // so the positions can be compared.
        animator->SetEnabled(true);
        const bool physics = mode == kAnimatorUpdateAnimatePhysics;
        for (int i = 0; i < 2; ++i)
        {
            if (!physics)
            {
                Step(0.02f);
                continue;
            }
            // One fixed step by hand: pending commands first, so the enabled graph is playing,
            // then the times, the graph's advance, and the output steps on either side of physics.
            // The advance must come before the output steps, which work from what it evaluated.
            manager.ProcessCommands();
            manager.UpdateFixedFrameTimes(1.0f, 0.02f, 0.02f);
            manager.UpdatePhase(kPlayablePhaseFixedAfterScripts);
            manager.RunOutputProcessors(kPlayablePhaseFixedAfterScripts);
            manager.RunOutputProcessors(kPlayablePhaseFixedAfterPhysics);
        }
        // The normal mode has already written its pose within its own steps. In physics mode these
        // two frames only write: if they also advanced the graph by 0.25 s each, the child would
        // end near 0.54 instead of 0.04.
        for (int frame = 0; frame < (physics ? 2 : 0); ++frame)
            Step(0.25f);
        positions[physics ? 1 : 0] = Child(*root, "child")->GetLocalPosition().x;
        // The rig goes before the next mode begins, so the manager never runs both animators
        // together.
        DestroyObjectImmediate(root, false);
    }
    EXPECT_NEAR(positions[0], 0.04f, 1e-6f);
    EXPECT_NEAR(positions[1], 0.04f, 1e-6f);
}

// A world whose transforms hear the built-in mover's message and, when asked for, "OnAnimatorMove":
// every game object then has a receiver of it. The counts are the sends each heard.
class AnimatorMoveTest : public AnimatorTest
{
protected:
    // Static, because the callbacks are lambdas that capture nothing. The flag is read only while
    // a world is being made, so it must be set before SetUp() runs.
    static inline bool s_MoveReceivers = false;
    static inline int s_MoveSends = 0, s_BuiltinSends = 0;

    std::unique_ptr<GameObjectWorld> MakeWorld() override
    {
        // Each world starts its counts from 0, so a count covers the sends of one world alone.
        s_MoveSends = s_BuiltinSends = 0;
        return std::make_unique<GameObjectWorld>(
            std::initializer_list<MessageDescriptor*>{&kDidModifyAnimatorControllerMessage, &kAnimatorMoveMessage,
                                                      &kAnimatorMoveBuiltinMessage},
            []
            {
                MessageDispatchTable& table = GetMessageDispatchTable();
                table.RegisterMessageCallback(
                    Transform::GetClassTypeRecord(), kAnimatorMoveBuiltinMessage,
                    [](Object*, int32_t, MessageData&) { ++s_BuiltinSends; }, &PseudoTypes::RootMotionData);
                // Without this registration no object has a receiver for the message, which is
                // what sends the animator to its built-in mover. The built-in message is heard in
                // either case, so a send of it beside the other would be counted.
                if (s_MoveReceivers)
                    table.RegisterMessageCallback(
                        Transform::GetClassTypeRecord(), kAnimatorMoveMessage,
                        [](Object*, int32_t, MessageData&) { ++s_MoveSends; }, nullptr);
            },
            &RegisterClipAuthoringClasses);
    }
};

// With root motion applied, each frame the animator moves its object itself through the built-in
// mover, unless a receiver of "OnAnimatorMove" is there: that one is told instead and the built-in
// mover is not asked.
TEST_F(AnimatorMoveTest, AnOnAnimatorMoveReceiverStopsSelfMovement)
{
    for (const bool receivers : {false, true})
    {
        SCOPED_TRACE(receivers ? "a receiver" : "no receiver");
        // gtest has already run SetUp() with the flag as it stood, so the world is taken down and
        // made again for each case. The last SetUp() is matched by the TearDown() that gtest runs
        // after the test.
        TearDown();
        s_MoveReceivers = receivers;
        SetUp();
        Animator* animator = MakeAnimator(Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 0.0f, 1.0f)}));
        animator->SetApplyRootMotion(true);
        for (int frame = 0; frame < 3; ++frame)
            Step(0.1f);
        // Three frames give three sends to one side and none to the other. Both counts are
        // checked, so a frame that told both, or neither, would fail.
        EXPECT_EQ(s_MoveSends, receivers ? 3 : 0);
        EXPECT_EQ(s_BuiltinSends, receivers ? 0 : 3);
    }
    // The flag is static and outlives the fixture, so it is put back for whatever test makes the
    // next world.
    s_MoveReceivers = false;
}

// A world whose transforms hear "OnAnimatorIK"; each send records its layer.
class AnimatorIKTest : public AnimatorTest
{
protected:
    // Shared with the capture-free callback. It is emptied for each new world and also before each
    // case, as the cases of the test share one world.
    static inline std::vector<int32_t> s_Layers;

    std::unique_ptr<GameObjectWorld> MakeWorld() override
    {
        s_Layers.clear();
        return std::make_unique<GameObjectWorld>(
            // Every message the frame sends is registered, so none keeps the number an earlier world gave it.
            std::initializer_list<MessageDescriptor*>{&kDidModifyAnimatorControllerMessage, &kAnimatorMoveMessage,
                                                      &kAnimatorMoveBuiltinMessage, &kAnimatorIKMessage},
            []
            {
                GetMessageDispatchTable().RegisterMessageCallback(
                    Transform::GetClassTypeRecord(), kAnimatorIKMessage,
                    [](Object*, int32_t, MessageData& data) { s_Layers.push_back(data.GetData<int32_t>()); },
                    &PseudoTypes::Int);
            },
            &RegisterClipAuthoringClasses);
    }
};

// A human animator hears "OnAnimatorIK" once a frame for each layer whose controller asks for an IK
// pass, with the layer's index; a generic one, or a layer without the pass, hears nothing.
TEST_F(AnimatorIKTest, HumanAnimatorsHearOnAnimatorIKForLayersWithAnIKPass)
{
    // The avatar constant is built from this humanoid's skeleton, poses and human, so the humanoid
    // is declared first and outlives it.
    motivra::testing::TestHumanoid humanoid;
    motivra::memory::MotivraAllocator allocator(kMemAnimation);
    motivra::AvatarConstant* constant =
        motivra::CreateAvatarConstant(&humanoid.GetSkeleton(), &humanoid.DefaultPose(), &humanoid.DefaultPose(),
                                      &humanoid.Human(), nullptr, -1, motivra::xform::Identity(), allocator);
    ASSERT_NE(constant, nullptr);
    const struct
    {
        const char* what;
        bool human, ikPass;
        size_t sends;
    } cases[] = {{"human, IK pass", true, true, 3}, {"human, no IK pass", true, false, 0}, {"generic", false, true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        s_Layers.clear();
        AnimatorController* controller = Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 0.0f, 1.0f)});
        // Each case authors its own controller and sets the flag before an animator uses it, so no
        // case sees the setting of another.
        controller->GetControllerConstant()->m_LayerArray[0]->m_IKPass = c.ikPass;
        GameObject* root = nullptr;
        Animator* animator = MakeAnimator(controller, &root);
        if (c.human)
            animator->SetHumanAvatar(constant);
        for (int frame = 0; frame < 3; ++frame)
            Step(0.1f);
        // With these parentheses the vector holds c.sends copies of 0: three sends must be exactly
        // {0, 0, 0}, layer 0 once in each frame. The comparison covers the number of sends and the
        // layer together.
        EXPECT_EQ(s_Layers, std::vector<int32_t>(c.sends, 0));
        // The animator refers to the avatar constant, so each rig is destroyed here, ahead of the
        // constant that the cases share.
        DestroyObjectImmediate(root, false);
    }
    motivra::DestroyAvatarConstant(constant, allocator);
}

// A playable of another kind than animation.
class OtherKindPlayable final : public Playable
{
public:
    // One past the animation kind is enough to differ from it; the output refuses a source by its
    // kind.
    OtherKindPlayable() : Playable(kPlayableKindAnimation + 1) {}
};

TEST_F(AnimatorTest, ASourceOfAnotherKindFailsYetTheOutputIsRegisteredAgain)
{
    Animator* animator = MakeAnimator(Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 0.0f, 1.0f)}));
    AnimationPlayableOutput* output = animator->GetAnimatorOutput();
    ASSERT_EQ(animator->GetOutputs().size(), 1u);
    OtherKindPlayable* other = animator->GetGraph()->CreatePlayable<OtherKindPlayable>();
    // The refusal must leave the animator's list as it was. Removing the output without adding it
    // back would give 0 entries, and adding it without removing it would give 2.
    EXPECT_FALSE(output->SetSourcePlayable(other));
    ASSERT_EQ(animator->GetOutputs().size(), 1u) << "removed and added back";
    EXPECT_EQ(animator->GetOutputs()[0].output, output);
    EXPECT_EQ(animator->GetControllerPlayables().size(), 1u) << "the controller playables collected again";
}

TEST_F(AnimatorTest, ADisabledAnimatorIsNotUpdated)
{
    GameObject* root = nullptr;
    Animator* animator =
        MakeAnimator(Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 0.0f, 1.0f)}), &root);
    Step(0.25f);
    const float before = Child(*root, "child")->GetLocalPosition().x;
    // The first step left the child at 0.25, and a second would carry it to 0.5. The comparison is
    // exact because a disabled animator writes nothing at all.
    animator->SetEnabled(false);
    Step(0.25f);
    EXPECT_EQ(Child(*root, "child")->GetLocalPosition().x, before);
}

TEST_F(AnimatorTest, AnInactiveAnimatorBuildsNothingUntilActivated)
{
    GameObject* root = GameObjectWorld::NewGameObject("rig");
    GameObjectWorld::NewGameObject("child", root);
    // Deactivated before the animator is added, so that waking finds an inactive object. The
    // controller is valid, yet a setter gives the same answer as an animator without one: not
    // bound.
    root->Deactivate(0);
    Animator* animator = AddAnimator(*root, Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 0.0f, 1.0f)}));
    EXPECT_FALSE(animator->IsBound());
    EXPECT_FALSE(animator->HasBoundPlayables());
    EXPECT_EQ(animator->SetTrigger(Animator::StringToHash("Go")), kAnimatorParameterNotBound);
    // The binding is checked after a step has followed the activation. No controller has to be
    // assigned again.
    root->Activate();
    Step(0.1f);
    EXPECT_TRUE(animator->IsBound());
}

TEST_F(AnimatorTest, ABoundTreeStaysBoundThroughItsFrames)
{
    // The controller sets its layers' weights every frame; only a changed layer count may ask for
    // new bindings, else every frame would rebind the whole tree.
    Animator* animator = MakeAnimator(Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 0.0f, 1.0f)}));
    Step(0.1f);
    AnimationLayerMixerPlayable* layers = animator->GetControllerPlayable()->GetLayerMixer();
    ASSERT_NE(layers, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        Step(0.1f);
        EXPECT_FALSE(animator->GetControllerPlayable()->SubtreeNeedsBinding()) << i;
        EXPECT_FALSE(layers->NeedsBinding()) << i;
    }
    // A weight is only a value used in blending and leaves the bindings as they are. One more
    // input changes which layers there are to bind, and that is what raises the request.
    layers->SetLayerWeight(0, 0.5f);
    EXPECT_FALSE(layers->NeedsBinding());
    layers->SetInputCount(layers->GetInputCount() + 1);
    EXPECT_TRUE(layers->NeedsBinding()) << "another layer count";
}

// The process step writes each transform hierarchy in one job: the records of one hierarchy are
// put side by side in record order and cut into one group per hierarchy. Animators on a root and
// on a child below it share the root's hierarchy, and so their write job; each is still written.
TEST_F(AnimatorTest, TwoAnimatorsUnderOneRootShareAWriteJob)
{
    GameObject* rigs[3];
    const TransformHierarchy* hierarchy[3];
    for (int i = 0; i < 3; ++i)
    {
        rigs[i] = GameObjectWorld::NewGameObject(("rig" + std::to_string(i)).c_str());
        GameObjectWorld::NewGameObject("child", rigs[i]);
        // The hierarchy pointers are what the grouping compares. Three separate roots give three
        // different ones.
        hierarchy[i] = GameObjectWorld::TransformOf(rigs[i])->GetHierarchy();
    }
    EXPECT_EQ(Child(*rigs[0], "child")->GetHierarchy(), hierarchy[0]) << "a child shares its root's hierarchy";
    const struct
    {
        const char* what;
        // For the interleaved case {0, 1, 0, 2, 1}, rig 0 owns records 0 and 2, rig 1 owns 1 and
        // 4, rig 2 owns 3. The order therefore holds the runs 0 2, 1 4 and 3. The checks below
        // leave open which hierarchy comes first.
        std::vector<int> records; // the rig of each record
    } cases[] = {
        {"no records", {}},        {"one record", {1}}, {"each its own", {0, 1, 2}}, {"interleaved", {0, 1, 0, 2, 1}},
        {"all of one", {2, 2, 2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<const TransformHierarchy*> records;
        for (int rig : c.records)
            records.push_back(hierarchy[rig]);
        dynamic_array<uint32_t> order(kMemTempAlloc);
        dynamic_array<AnimatorWriteGroup> groups(kMemTempAlloc);
        GroupAnimatorRecordsByHierarchy(records.data(), uint32_t(records.size()), order, groups);
        ASSERT_EQ(order.size(), records.size());
        // Counts how often each record turns up in the order. Each must be used exactly once: a
        // record left out would mean an animator not written, a repeated one an animator written
        // twice.
        std::vector<int> seen(records.size(), 0);
        std::vector<const TransformHierarchy*> groupHierarchies;
        // The position where the next group must start. It also has to reach the end of the order,
        // so no record lies outside the groups; with no records it stays 0.
        uint32_t next = 0;
        for (const AnimatorWriteGroup& group : groups)
        {
            EXPECT_EQ(group.first, next) << "groups cover the order without gaps";
            next += group.count;
            // Stops the test before the loop below could read past the order if a group's count
            // were too large.
            ASSERT_LE(next, order.size());
            for (uint32_t i = group.first; i < group.first + group.count; ++i)
            {
                EXPECT_EQ(records[order[i]], records[order[group.first]]) << "one hierarchy per group";
                // The first record of a group has no predecessor within it; the one before it
                // belongs to another group and may have a higher index.
                if (i > group.first)
                {
                    EXPECT_LT(order[i - 1], order[i]) << "record order within a group";
                }
                ++seen[order[i]];
            }
            for (const TransformHierarchy* other : groupHierarchies)
                EXPECT_NE(other, records[order[group.first]]) << "one group per hierarchy";
            // Remembered so that later groups can be compared with it. Two groups of one hierarchy
            // would mean two jobs writing the same transforms.
            groupHierarchies.push_back(records[order[group.first]]);
        }
        EXPECT_EQ(next, order.size());
        for (int count : seen)
            EXPECT_EQ(count, 1);
    }

    // One animator on a root plays the child, another on that child plays its own child: one
    // hierarchy, one job, both written.
    GameObject* root = GameObjectWorld::NewGameObject("shared");
    GameObject* child = GameObjectWorld::NewGameObject("child", root);
    GameObjectWorld::NewGameObject("leaf", child);
    // The two animators do not overlap: the root's moves "child" and the child's moves "leaf".
    // After 0.25 s the first slope of 1 gives 0.25 and the second slope of 2 gives 0.5, so a
    // missing write on either side shows.
    AddAnimator(*root, Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 0.0f, 1.0f)}));
    AddAnimator(*child, Controller({MoveClip("leaf", 0.0f, 2.0f), MoveClip("leaf", 0.0f, 2.0f)}));
    Step(0.25f);
    EXPECT_NEAR(GameObjectWorld::TransformOf(child)->GetLocalPosition().x, 0.25f, 1e-6f);
    EXPECT_NEAR(Child(*child, "leaf")->GetLocalPosition().x, 0.5f, 1e-6f);
}

// Given a human avatar (the kernels' test humanoid), the animator's frame runs the body steps: each
// frame the avatar output's skeleton pose is written, node 0 where the animator's transform stands
// and every other node where the human pose the frame evaluated puts it (placed there too); the
// generic values are still written, and the avatar's first evaluation ends with a frame that has time.
TEST_F(AnimatorTest, AHumanAvatarRunsTheBodyStepsInTheFrame)
{
    motivra::testing::TestHumanoid humanoid;
    const motivra::Skeleton& skeleton = humanoid.GetSkeleton();
    motivra::memory::MotivraAllocator allocator(kMemAnimation);
    motivra::AvatarConstant* constant =
        motivra::CreateAvatarConstant(&skeleton, &humanoid.DefaultPose(), &humanoid.DefaultPose(), &humanoid.Human(),
                                      nullptr, -1, motivra::xform::Identity(), allocator);
    ASSERT_NE(constant, nullptr);
    GameObject* root = nullptr;
    Animator* animator =
        MakeAnimator(Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 0.0f, 1.0f)}), &root);
    // A position with three different values, none of them 0, so that node 0 can match only if it
    // was taken from the animator's transform, axis by axis.
    GameObjectWorld::TransformOf(root)->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(animator->GetHumanAvatarOutput(), nullptr) << "generic until given a human";
    animator->SetHumanAvatar(constant);
    const motivra::AvatarOutput* output = animator->GetHumanAvatarOutput();
    const motivra::AvatarMemory* memory = animator->GetHumanAvatarMemory();
    // Fatal, because these pointers are followed in the rest of the test. They are fetched once
    // and read again after the step, which fills the same output and memory.
    ASSERT_TRUE(output != nullptr && memory != nullptr && output->m_SkeletonPose != nullptr);
    EXPECT_TRUE(memory->m_FirstEval);
    EXPECT_FALSE(memory->m_SkeletonPoseOutputReady);

    Step(0.25f);
    EXPECT_TRUE(memory->m_SkeletonPoseOutputReady);
    EXPECT_FALSE(memory->m_FirstEval);
    EXPECT_NEAR(Child(*root, "child")->GetLocalPosition().x, 0.25f, 1e-6f);
    // Node 0 is compared exactly, since it is copied from the transform and not computed from the
    // human pose.
    const motivra::xform& placed = output->m_SkeletonPose->m_Transforms[0];
    EXPECT_EQ(placed.t.x(), 1.0f);
    EXPECT_EQ(placed.t.y(), 2.0f);
    EXPECT_EQ(placed.t.z(), 3.0f);
    // `expected` is rebuilt from the human pose the frame left in the output, using the same
    // placed root, and `written` comes from the skeleton pose of that frame. Both are carried from
    // local to model space before they are compared, so a wrong parent shows in its descendants
    // too.
    motivra::testing::ScopedPose local(skeleton), expected(skeleton), written(skeleton);
    motivra::human::HumanPose avatarSpace;
    motivra::human::HumanPoseToSkeletonPose(humanoid.Human(), *output->m_HumanPose, nullptr, placed, avatarSpace,
                                            *local, *expected);
    motivra::PoseLocalToModel(skeleton, *local, *expected);
    motivra::PoseLocalToModel(skeleton, *output->m_SkeletonPose, *written);
    // Starts at 1 because node 0 was checked above. Only the translations are compared, within
    // 1e-4 to leave room for rounding along the chain of parents.
    for (uint32_t node = 1; node < skeleton.m_NodeCount; ++node)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(written[int32_t(node)].t[i], expected[int32_t(node)].t[i], 1e-4f) << "node " << node;

    // Taking the avatar away returns the animator to generic. `output` and `memory` belong to the
    // avatar and are not read past this point.
    animator->SetHumanAvatar(nullptr);
    EXPECT_EQ(animator->GetHumanAvatarOutput(), nullptr);
    Step(0.25f);
    // The controller's time runs on through both changes of avatar: 0.25 s with the human and 0.25
    // s without give 0.5.
    EXPECT_NEAR(Child(*root, "child")->GetLocalPosition().x, 0.5f, 1e-6f);
    // The rig goes before the constant it was given, and the constant goes back to the allocator
    // that made it.
    DestroyObjectImmediate(root, false);
    motivra::DestroyAvatarConstant(constant, allocator);
}

TEST_F(AnimatorTest, NameHashes)
{
    const struct
    {
        const char* name;
        const char* text;
        // The hash is a signed 32-bit value, so the CRC is cast bit for bit: 0xCBF43926 becomes
        // -873187034. A null name and an empty one both give 0. "Go\0ne" is read as a C string, so
        // only its first two characters count.
        int32_t expected;
    } cases[] = {
        {"null", nullptr, 0},
        {"empty", "", 0},
        {"stops at an embedded NUL", "Go\0ne", int32_t(ComputeCRC32("Go", 2))},
        {"the graph plug name at 43", "GravityWeight", int32_t(motivra::GetGraphPlugID(43))},
        // Published reference: zlib's crc32("123456789") is 0xCBF43926.
        {"the check value", "123456789", int32_t(0xCBF43926u)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Animator::StringToHash(c.text), c.expected) << c.name;
}

TEST_F(AnimatorTest, ParametersStatesAndSpeed)
{
    // Captures from here on, so that the check for silence covers each setter called in the table
    // below.
    LogCapture log;
    GameObject* root = nullptr;
    Animator* animator =
        MakeAnimator(Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 3.0f, 3.0f)}), &root);
    Animator* empty = MakeAnimator(nullptr);
    const int32_t go = Animator::StringToHash("Go");
    // The calls run while the table is built, from the first row to the last, and they act on the
    // animator. The trigger is set, cleared, and set again by SetBool(true), so it is still raised
    // when the step below looks at it. Moving the reset row after the bool row would keep the
    // animator in A.
    const struct
    {
        const char* name;
        int32_t result;
        int32_t expected;
    } results[] = {
        {"a trigger", animator->SetTrigger(go), kAnimatorParameterSuccess},
        {"reset", animator->ResetTrigger(go), kAnimatorParameterSuccess},
        {"a bool on the trigger", animator->SetBool(go, true), kAnimatorParameterSuccess},
        {"an unknown name", animator->SetBool(Animator::StringToHash("Missing"), true), kParameterDoesNotExist},
        {"a float parameter", animator->SetTrigger(Animator::StringToHash("Speed")), kParameterTypeMismatch},
        {"no controller, so nothing bound", empty->SetTrigger(go), kAnimatorParameterNotBound},
    };
    for (const auto& r : results)
        EXPECT_EQ(r.result, r.expected) << r.name;
    EXPECT_TRUE(log.Messages().empty()) << "the native setters never log";
    EXPECT_FALSE(empty->HasBoundPlayables());

    Step(0.1f);
    AnimatorStateInfo info;
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0, info));
    EXPECT_EQ(uint32_t(info.m_ShortNameHash), ControllerNameHash("B")) << "the trigger set above was taken";
    // B has no transition to A, so this jump is what brings A back. It shows in the state query
    // only after a step.
    animator->Play(0, Animator::StringToHash("A"), 0.0f);
    Step(0.1f);
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0, info));
    EXPECT_EQ(uint32_t(info.m_ShortNameHash), ControllerNameHash("A"));

    AnimatorStateInfo none;
    // Cleared first, so that the fields have known values when the query fails and the checks can
    // read them.
    std::memset(static_cast<void*>(&none), 0, sizeof(none));
    EXPECT_FALSE(empty->GetCurrentAnimatorStateInfo(0, none));
    EXPECT_EQ(none.m_FullPathHash, 0);
    EXPECT_EQ(none.m_NormalizedTime, 0.0f);

    const struct
    {
        float set;
        // A negative speed and a NaN are both stored as 0; a positive one is kept as given. The
        // row with 2 has to stay last, because the check after StopPlayback() reads the speed it
        // leaves behind.
        float stored;
    } speeds[] = {{-1.0f, 0.0f}, {0.5f, 0.5f}, {std::nanf(""), 0.0f}, {2.0f, 2.0f}};
    for (const auto& s : speeds)
    {
        animator->SetSpeed(s.set);
        EXPECT_EQ(animator->GetSpeed(), s.stored) << s.set;
    }
    animator->StopPlayback();
    EXPECT_EQ(animator->GetSpeed(), 2.0f) << "a positive speed survives the stop";
}

TEST_F(AnimatorTest, ParameterFailuresWarnOncePerAnimatorAndName)
{
    LogCapture log;
    Animator* animator = MakeAnimator(Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 0.0f, 1.0f)}));
    Animator* other = MakeAnimator(Controller({MoveClip("child", 0.0f, 1.0f), MoveClip("child", 0.0f, 1.0f)}));
    // The result tells whether a warning was logged. What has been reported is remembered by each
    // animator for itself, so a name is silenced only for the animator that already warned of it.
    EXPECT_TRUE(animator->ReportParameterError(kParameterDoesNotExist, "Missing"));
    EXPECT_FALSE(animator->ReportParameterError(kParameterDoesNotExist, "Missing")) << "once per name";
    EXPECT_TRUE(animator->ReportParameterError(kParameterTypeMismatch, "Speed"));
    EXPECT_TRUE(animator->ReportParameterError(kParameterIsControlledByCurve, "Curve"));
    EXPECT_TRUE(other->ReportParameterError(kParameterDoesNotExist, "Missing")) << "once per animator";
    EXPECT_FALSE(animator->ReportParameterError(kAnimatorParameterNotBound, "Unbound")) << "not a parameter's fault";
    // Six reports leave four messages, in the order of the calls: the repeated name and the
    // unbound case add none. "Missing" appears twice because two animators share this log.
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"Parameter 'Missing' does not exist.", "Parameter type 'Speed' does not match.",
                                        "Parameter 'Curve' is controlled by a curve.",
                                        "Parameter 'Missing' does not exist."}));
}
TEST_F(AnimatorTest, ScriptCallsOnNullReceiversRaiseAnEmptyNullReference)
{
    const struct
    {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so calls with different
        // signatures fit in one table.
        void (*call)();
    } calls[] = {
        {"SetBoolString", [] { Animator_CUSTOM_SetBoolString(nullptr, nullptr, true); }},
        {"SetTriggerString", [] { Animator_CUSTOM_SetTriggerString(nullptr, nullptr); }},
        {"ResetTriggerString", [] { Animator_CUSTOM_ResetTriggerString(nullptr, nullptr); }},
        {"GetCurrentAnimatorStateInfo", [] { Animator_CUSTOM_GetCurrentAnimatorStateInfo(nullptr, 0); }},
        {"Play", [] { Animator_CUSTOM_Play(nullptr, 0, 0, 0.0f); }},
        {"set_speed", [] { Animator_Set_Custom_PropSpeed(nullptr, 1.0f); }},
        {"StopPlayback", [] { Animator_CUSTOM_StopPlayback(nullptr); }},
        {"get_hasBoundPlayables", [] { Animator_Get_Custom_PropHasBoundPlayables(nullptr); }},
    };
    // The three string calls also pass a null name. The exception is the same as for the calls
    // without a name, and its message is empty in each case.
    for (const auto& c : calls)
    {
        const RaisedException raised = CatchRaised(c.call);
        EXPECT_EQ(raised.className, "NullReferenceException") << c.name;
        EXPECT_EQ(raised.message, "") << c.name;
    }
    // The call takes no receiver, so there is none to be missing, and its null name gives 0 just
    // as it does in Animator::StringToHash.
    EXPECT_EQ(Animator_CUSTOM_StringToHash(nullptr), 0) << "static: a null name is no error";
}
} // namespace
