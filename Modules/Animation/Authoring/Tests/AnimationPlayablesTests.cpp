// Animation playables built by hand over authored clips: the clip playable's times, events and
// defaults, the mixer's weighted sums, the layer mixer's paths, the state-machine mixer's wiring,
// a state machine playing through them, and one graph evaluated in a job and on the main thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Modules/Animation/Authoring/ClipAuthoring.h"
#include "Modules/Animation/Authoring/ClipClassesWorld.h"
#include "Modules/Animation/Authoring/ControllerAuthoring.h"
#include "Modules/Animation/Director/PlayableGraph.h"
#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Modules/Animation/Motivra/Memory/Allocator.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"
#include "Modules/Animation/Playables/AnimationStateMachineMixerPlayable.h"
#include "Modules/Animation/Playables/ClipSetBindings.h"
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"

namespace
{

using namespace motivra;

// Two keys with zero slopes hold the value flat from 0 to the given length, so samples taken
// between them return exactly that value and the tests can predict results by hand.
AuthoredCurve Constant(const char* path, const char* attribute, const ObjectTypeInfo* type, float value,
                       float length = 1.0f)
{
    AuthoredCurve curve;
    curve.path = path;
    curve.attribute = attribute;
    curve.type = type;
    curve.keys = {{0.0f, value, 0.0f, 0.0f}};
    // At length 0 a second key would fall on the same time as the first, so the curve keeps its
    // single key. That is how the tests get a clip of length zero.
    if (length > 0.0f)
        curve.keys.push_back({length, value, 0.0f, 0.0f});
    return curve;
}

// A clip animating the rotation of "bone" (one quaternion binding over four curves) and the float
// "m_Value" of "thing".
struct ClipRecipe
{
    // Not explicit, so tests can write a recipe as nested braces right in the call to MakeClip.
    // The array reference accepts exactly four components, in x, y, z, w order.
    ClipRecipe(const float (&q)[4], float v, float clipLength = 1.0f) : value(v), length(clipLength)
    {
        std::memcpy(rotation, q, sizeof(rotation));
    }
    float rotation[4];
    float value;
    float length;
    std::vector<AnimationEvent> events;
    std::vector<AuthoredCurve> extra; // after the rotation and the value
};

// Tests work in a fixed order: make the clips, call Bind once to build the set and defaults from
// them, create a graph, then evaluate. The bindings, defaults and constant are shared by every
// graph of one test; GoogleTest builds a new fixture for each test, so flags set on the constant
// don't carry over.
class AnimationPlayablesTest : public ::testing::Test
{
protected:
    void SetUp() override { CreatePlayableGraphManager(); }
    void TearDown() override
    {
        // Outputs go first, while the manager that created the graphs still exists. Tests that
        // never call Bind arrive here with null bindings and defaults, so both destroy calls below
        // must go on accepting null.
        for (PlayableGraph* graph : m_Graphs)
            graph->DestroyOutputs();
        DestroyAnimationSetBindings(m_Bindings, m_Allocator);
        DestroyValueArray(m_Defaults, m_Allocator);
        DestroyPlayableGraphManager();
    }

    // Authors a clip from the recipe, then rewrites its bindings by position. The four rotation
    // curves must therefore be added first and in axis order, with the value and the extras behind
    // them.
    AnimationClip* MakeClip(const ClipRecipe& recipe)
    {
        AuthoredClip authored;
        const char* axes[4] = {"q.x", "q.y", "q.z", "q.w"};
        for (int i = 0; i < 4; ++i)
            authored.curves.push_back(
                Constant("bone", axes[i], Transform::GetClassTypeRecord(), recipe.rotation[i], recipe.length));
        authored.curves.push_back(
            Constant("thing", "m_Value", GameObject::GetClassTypeRecord(), recipe.value, recipe.length));
        authored.events = recipe.events;
        authored.curves.insert(authored.curves.end(), recipe.extra.begin(), recipe.extra.end());
        AnimationClip* clip = NewObject<AnimationClip>();
        std::string error;
        // A failed authoring is reported but does not stop the helper, since a function that
        // returns a value cannot use the ASSERT macros.
        EXPECT_TRUE(AuthorAnimationClip(authored, *clip, &error)) << error;
        // The four rotation curves are one quaternion binding of the transform.
        dynamic_array<GenericBinding>& bindings = clip->m_ClipBindingConstant.genericBindings;
        // Binding 0 stands for all four axes after its attribute is changed, and bindings 1 to 3
        // are dropped. A plain recipe goes from five bindings to two: the quaternion and the
        // float.
        GenericBinding quaternion = bindings[0];
        quaternion.attribute = 2;
        // The remaining bindings are copied out before the clear, which would otherwise destroy
        // them.
        const std::vector<GenericBinding> rest(bindings.begin() + 4, bindings.end());
        bindings.clear();
        bindings.push_back(quaternion);
        for (const GenericBinding& b : rest)
            bindings.push_back(b);
        // The order of creation is the order in which Bind hands the clips to the set.
        m_Clips.push_back(clip);
        return clip;
    }

    // The set of every clip made so far, with defaults 10 for the float and identity rotation.
    void Bind()
    {
        // Only clips made before this call are in the set, so a test makes all its clips first. An
        // ASSERT that fails in here leaves this helper only; the test itself carries on.
        m_Bindings = CreateAnimationSetBindings(m_Clips.data(), uint32_t(m_Clips.size()), m_Allocator);
        ASSERT_NE(m_Bindings, nullptr);
        const AnimationSet* set = m_Bindings->m_AnimationSet;
        m_Defaults = CreateValueArray(*set->m_Values, m_Allocator);
        // Clips that animate the same targets share slots: two clips from MakeClip still give one
        // float and one quaternion. The tests rely on this when they read index 0 of either array.
        ASSERT_EQ(m_Defaults->m_FloatCount, 1u);
        ASSERT_EQ(m_Defaults->m_QuaternionCount, 1u);
        // 10 differs from the values the clips hold, so a default that shows through in a result
        // can be told from a clip's value.
        m_Defaults->m_FloatValues[0] = 10.0f;
        // The constant stores plain pointers to the set and the defaults, which the fixture owns
        // and frees in TearDown. Playables and outputs that use the constant must be finished with
        // by then.
        m_Constant.m_AnimationSet = set;
        m_Constant.m_DefaultValues = m_Defaults;
        m_Constant.m_HasBoundValues = true;
    }

    // Records the graph so that TearDown can destroy its outputs. Table-driven tests take a new
    // graph for each case, so no playable state passes from one case to the next.
    PlayableGraph* NewGraph()
    {
        PlayableGraph* graph = GetPlayableGraphManager()->CreateGraph();
        m_Graphs.push_back(graph);
        return graph;
    }

    // A null clip is allowed and gives a playable without one. Setting a clip makes the playable
    // need new bindings, so binding comes after this.
    AnimationClipPlayable* ClipPlayable(PlayableGraph& graph, AnimationClip* clip)
    {
        AnimationClipPlayable* playable = graph.CreatePlayable<AnimationClipPlayable>();
        playable->SetClip(clip);
        return playable;
    }

    // Input i of the list goes to port i with its weight, taken from the source's output port 0.
    // The list holds base-class pointers, so playables that are not animation playables can be
    // connected too.
    template <class Mixer> Mixer* MixerOf(PlayableGraph& graph, std::vector<std::pair<Playable*, float>> inputs)
    {
        Mixer* mixer = graph.CreatePlayable<Mixer>();
        // The ports have to exist before the loop connects to them and sets their weights.
        mixer->SetInputCount(int32_t(inputs.size()));
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            AnimationPlayable::Connect(inputs[i].first, mixer, 0, int32_t(i));
            mixer->SetInputWeight(int32_t(i), inputs[i].second);
        }
        return mixer;
    }

    // Binds the tree (each playable once) and runs both passes into a fresh output.
    std::unique_ptr<AnimationEvaluationOutput, void (*)(AnimationEvaluationOutput*)>
    Evaluate(AnimationPlayable& root, std::vector<AnimationPlayable*> tree, float fill = 99.0f)
    {
        // Only the listed playables are bound, in the order given, and callers that pass a whole
        // tree put the inputs before their mixer. A later call may list fewer if the others still
        // hold valid bindings.
        for (AnimationPlayable* p : tree)
        {
            // A playable whose clip has changed gives up its old bindings before Bind makes new
            // ones.
            if (p->NeedsBinding())
                p->DeallocateBindings();
            p->Bind(m_Constant);
        }
        AnimationEvaluationOutput* output = CreateAnimationEvaluationOutput(m_Constant, m_Allocator);
        // The fill marks floats that no playable touched: 99 in a result means nothing was
        // written, while 10 means the default was.
        for (uint32_t i = 0; i < output->m_Values->m_FloatCount; ++i)
            output->m_Values->m_FloatValues[i] = fill;
        AnimationEvaluationInput input;
        // Both passes share one output, root motion first. A playable that counts its calls
        // therefore sees two for each evaluation that reaches it.
        root.EvaluateRootMotion(m_Constant, input, *output);
        root.EvaluateAnimation(m_Constant, input, *output);
        // The deleter is a plain function pointer, so the lambda can capture nothing and cannot
        // use the fixture's allocator. It keeps a static one with the same memory label instead.
        return {output, [](AnimationEvaluationOutput* o)
                {
                    static memory::MotivraAllocator allocator(kMemTempAlloc);
                    DestroyAnimationEvaluationOutput(o, allocator);
                }};
    }

    // Declared first, so the world is built before the other members and destroyed after them. It
    // has to exist before SetUp runs and before any clip is created.
    GameObjectWorld m_World{
        {&kDidModifyMotionMessage, &kDidDeleteMotionMessage}, nullptr, &RegisterClipAuthoringClasses};
    memory::MotivraAllocator m_Allocator{kMemTempAlloc};
    std::vector<AnimationClip*> m_Clips;
    std::vector<PlayableGraph*> m_Graphs;
    AnimationSetBindings* m_Bindings = nullptr;
    ValueArray* m_Defaults = nullptr;
    // Tests set its root-motion and human flags themselves, before creating the outputs that are
    // built from it.
    AnimationEvaluationConstant m_Constant;
};

// Counts the passes and event requests that reach it, and remembers what it was given.
class CountingPlayable final : public AnimationPlayable
{
public:
    CountingPlayable() : AnimationPlayable(kClassBase) {}
    void EvaluateRootMotion(const AnimationEvaluationConstant&, const AnimationEvaluationInput& input,
                            AnimationEvaluationOutput&) override
    {
        // Both passes raise the same counter, so one full evaluation adds 2 and a direct call to
        // one pass adds 1.
        ++passes;
        additive = input.m_Additive;
    }
    void EvaluateAnimation(const AnimationEvaluationConstant&, const AnimationEvaluationInput& input,
                           AnimationEvaluationOutput& output) override
    {
        ++passes;
        additive = input.m_Additive;
        // Only the written marks are set; the values stay as they were. That is enough for tests
        // of masks, which look at what a layer claims to have written.
        if (writeAll && output.m_Written != nullptr)
            ValueArrayMaskFill(*output.m_Written, true);
    }
    void ProcessEvents(AnimationEventList&, float) override { ++eventRequests; }
    int32_t passes = 0;
    int32_t eventRequests = 0;
    bool additive = false;
    bool writeAll = false;
};

// A playable of another kind, which effective inputs look through.
class OtherKindPlayable final : public Playable
{
public:
    OtherKindPlayable() : Playable(1) {}
};

// Checks that a mixer sees the clip behind a playable of another kind, and how far up the tree a
// clip's need for bindings is marked. Nothing is evaluated, so Bind is never called.
TEST_F(AnimationPlayablesTest, EffectiveInputsAndBindingMarks)
{
    PlayableGraph* graph = NewGraph();
    AnimationClipPlayable* clip = graph->CreatePlayable<AnimationClipPlayable>();
    AnimationClipPlayable* lone = graph->CreatePlayable<AnimationClipPlayable>();
    OtherKindPlayable* between = graph->CreatePlayable<OtherKindPlayable>();
    between->SetInputCount(1);
    Playable::Connect(clip, between, 0, 0);
    AnimationMixerPlayable* mixer = MixerOf<AnimationMixerPlayable>(*graph, {{between, 1.0f}, {lone, 1.0f}});
    EXPECT_EQ(mixer->GetEffectiveInput(0), clip) << "looked through at the same port";
    EXPECT_EQ(mixer->GetEffectiveInput(1), lone);
    // The mixer has two inputs, so index 2 is past the end and must give null.
    EXPECT_EQ(mixer->GetEffectiveInput(2), nullptr);
    // At port 1 an other-kind playable with one input has none to look through to.
    OtherKindPlayable* shallow = graph->CreatePlayable<OtherKindPlayable>();
    shallow->SetInputCount(1);
    AnimationMixerPlayable* third = graph->CreatePlayable<AnimationMixerPlayable>();
    third->SetInputCount(2);
    // The port number on the mixer is also the port searched on the playable in between. Here that
    // is port 1, and the playable has only port 0.
    AnimationPlayable::Connect(shallow, third, 0, 1);
    EXPECT_EQ(third->GetEffectiveInput(1), nullptr);

    // A clip that needs new bindings marks the topmost animation playable above it; above the mixer
    // there is none, so the mixer is the topmost.
    EXPECT_FALSE(mixer->SubtreeNeedsBinding());
    // The clip is set after the playable was connected, because the mark travels upwards along the
    // connections that exist at that moment. The check just before shows that the mixer started
    // unmarked.
    lone->SetClip(MakeClip({{0, 0, 0, 1}, 1.0f}));
    EXPECT_TRUE(lone->NeedsBinding());
    EXPECT_EQ(lone->FindTopmost(), mixer);
    EXPECT_TRUE(mixer->SubtreeNeedsBinding());
    // Under a playable of another kind the clip is its own topmost: nothing else is marked.
    EXPECT_EQ(clip->FindTopmost(), clip);
}

// An empty reference keeps its place in the set as an entry without an owner, so the clip count
// equals the number of references and the indices of the others don't shift.
TEST_F(AnimationPlayablesTest, ControllerClipReferencesThatResolveToNothingBecomeEmptyEntries)
{
    AnimationClip* clip = MakeClip({{0, 0, 0, 1}, 1.0f});
    dynamic_array<PPtr<AnimationClip>> references(kMemTempAlloc);
    references.push_back(PPtr<AnimationClip>(clip));
    references.push_back(PPtr<AnimationClip>());
    AnimationSetBindings* bindings = CreateAnimationSetBindingsForController(references, m_Allocator);
    ASSERT_NE(bindings, nullptr);
    ASSERT_EQ(bindings->m_AnimationSet->m_ClipCount, 2u);
    EXPECT_EQ(bindings->m_AnimationSet->m_Clips[0].m_Owner, clip);
    EXPECT_EQ(bindings->m_AnimationSet->m_Clips[0].m_Clip, clip->GetMuscleClip());
    EXPECT_EQ(bindings->m_AnimationSet->m_Clips[1].m_Owner, nullptr);
    EXPECT_EQ(bindings->m_FloatBindingCount, 1u);
    // These bindings belong to the test, not to the fixture's member, so TearDown won't free them.
    DestroyAnimationSetBindings(bindings, m_Allocator);
}

// The time is set to 0.75 on a clip of length 0, where dividing time by length has no usable
// result. The normalized time must be 0, and the single key must still give its value of 1.
TEST_F(AnimationPlayablesTest, ClipOfLengthZeroHasNormalizedTimeZero)
{
    ClipRecipe recipe{{0, 0, 0, 1}, 1.0f};
    recipe.length = 0.0f;
    AnimationClip* clip = MakeClip(recipe);
    Bind();
    PlayableGraph* graph = NewGraph();
    AnimationClipPlayable* playable = ClipPlayable(*graph, clip);
    playable->SetTime(0.75);
    auto output = Evaluate(*playable, {playable});
    EXPECT_EQ(playable->GetClipLength(), 0.0f);
    EXPECT_EQ(playable->GetNormalizedTime(), 0.0f);
    EXPECT_EQ(output->m_Values->m_FloatValues[0], 1.0f);
}

// Follows one event at time 0 through three stages: no advance yet gives no record, the first
// advance fires it, and the next step, from 0.1 to 0.2, does not fire it again.
TEST_F(AnimationPlayablesTest, FirstAdvanceFiresEventsAtTheStart)
{
    ClipRecipe recipe{{0, 0, 0, 1}, 1.0f};
    AnimationEvent atStart;
    atStart.time = 0.0f;
    atStart.functionName = "Begin";
    recipe.events = {atStart};
    AnimationClip* clip = MakeClip(recipe);
    Bind();
    PlayableGraph* graph = NewGraph();
    AnimationClipPlayable* playable = ClipPlayable(*graph, clip);
    playable->Bind(m_Constant);

    int32_t fired = 0;
    // ProcessEvents only collects records of a clip and a time span. This helper replays them
    // through the clip to find the events inside, and passes the counter as a void pointer because
    // the callback captures nothing.
    const auto fire = [&](AnimationEventList& events)
    {
        for (const AnimationEventRecord& record : events)
        {
            AnimationClipPlayRecord play;
            play.previousTime = record.m_PreviousTime;
            play.currentTime = record.m_Time;
            play.speed = record.m_Speed;
            record.m_Clip->FireAnimationEvents(
                play,
                [](const AnimationEvent&, const AnimationClipPlayRecord&, void* count)
                { ++*static_cast<int32_t*>(count); },
                &fired);
        }
    };
    AnimationEventList events(kMemTempAlloc);
    playable->ProcessEvents(events, 1.0f);
    EXPECT_TRUE(events.empty()) << "never advanced: no events";

    playable->AdvanceTime(0.1);
    EXPECT_EQ(playable->GetEventMode(), 1);
    playable->ProcessEvents(events, 1.0f);
    ASSERT_EQ(events.size(), 1u);
    // The event lies exactly at 0, so the first step has to begin below 0 in order to pass over
    // it.
    EXPECT_LT(events[0].m_PreviousTime, 0.0f);
    fire(events);
    EXPECT_EQ(fired, 1);

    // Without the clear, a record left from the first step would be replayed by the next call to
    // fire and count the start event again.
    events.clear();
    playable->AdvanceTime(0.1);
    EXPECT_EQ(playable->GetEventMode(), 128);
    playable->ProcessEvents(events, 1.0f);
    fire(events);
    EXPECT_EQ(fired, 1) << "a later advance does not fire the start again";
}

// The playable is moved from 0.25 to 0.5, so the step lasts a quarter second. Velocity is 2 per
// second with linear blending, and 2 × 0.25 = 0.5 as a plain step without it.
TEST_F(AnimationPlayablesTest, ClipRootMotionThroughThePlayable)
{
    // The root walks 2 along x over the one-second clip.
    ClipRecipe recipe({0, 0, 0, 1}, 1.0f);
    AuthoredCurve root;
    root.attribute = "RootT.x";
    root.type = GetAnimatorStandInType();
    // Both slopes equal the overall rise of 2 per second, which makes the curve a straight line: x
    // is 1.0 at time 0.5, as checked below in every case.
    root.keys = {{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f, 2.0f}};
    recipe.extra = {root};
    AnimationClip* clip = MakeClip(recipe);
    Bind();
    m_Constant.m_HasRootMotion = true;
    const struct
    {
        bool linearVelocityBlending;
        bool rootMotionNode;
        float velocityX;
        float heightWeight;
    } cases[] = {
        {true, false, 2.0f, 1.0f},  // velocity per second
        {false, false, 0.5f, 1.0f}, // velocity times the quarter second: the step itself
        {false, true, 0.5f, 0.0f},  // a root-motion node without loop-blended height
    };
    for (const auto& c : cases)
    {
        PlayableGraph* graph = NewGraph();
        AnimationClipPlayable* playable = ClipPlayable(*graph, clip);
        // Two calls are needed: the first leaves the previous time at 0.25 and the second makes
        // 0.5 the current time. The velocity is measured between them.
        playable->SetTime(0.25);
        playable->SetTime(0.5);
        m_Constant.m_HasRootMotionNode = c.rootMotionNode;
        playable->Bind(m_Constant);
        // The pass is called directly instead of through Evaluate, which uses a default input and
        // offers no way to choose the velocity blending.
        AnimationEvaluationOutput* output = CreateAnimationEvaluationOutput(m_Constant, m_Allocator);
        AnimationEvaluationInput input;
        input.m_LinearVelocityBlending = c.linearVelocityBlending;
        playable->EvaluateRootMotion(m_Constant, input, *output);
        EXPECT_TRUE(output->m_HasRootMotion);
        EXPECT_NEAR(output->m_Motion->m_Velocity.x(), c.velocityX, 1e-4f);
        EXPECT_EQ(output->m_Motion->m_PositionYWeight, c.heightWeight);
        EXPECT_NEAR(output->m_Motion->m_MotionX.t.x(), 1.0f, 1e-4f);
        DestroyAnimationEvaluationOutput(output, m_Allocator);
    }
}

// The body mask lists only "bone". The float belongs to "thing", which the mask doesn't mention,
// and still passes in both cases.
TEST_F(AnimationPlayablesTest, LayerMasksFromBodyMasks)
{
    MakeClip({{0, 0, 0, 1}, 1.0f});
    Bind();
    // The mask names the transform by the CRC32 of its path. The length 4 counts the letters
    // without the terminating zero.
    const uint32_t bone = ComputeCRC32("bone", 4);
    const struct
    {
        float boneWeight;
        bool rotationIncluded;
    } cases[] = {{1.0f, true}, {0.0f, false}};
    for (const auto& c : cases)
    {
        PlayableGraph* graph = NewGraph();
        CountingPlayable* base = graph->CreatePlayable<CountingPlayable>();
        CountingPlayable* top = graph->CreatePlayable<CountingPlayable>();
        AnimationLayerMixerPlayable* layers = MixerOf<AnimationLayerMixerPlayable>(*graph, {{base, 1.0f}, {top, 1.0f}});
        SkeletonMaskElement elements[1] = {{bone, c.boneWeight}};
        SkeletonMask mask;
        mask.m_Count = 1;
        mask.m_Data.Set(elements);
        // The mask is set before the mixer is bound, and it goes on layer 1 only, so layer 0 stays
        // unmasked.
        layers->SetLayerMask(1, nullptr, &mask);
        layers->Bind(m_Constant);
        // The top layer writes everything; its mask keeps the float always and the rotation of
        // "bone" only where the body mask weighs it.
        AnimationEvaluationOutput* output = CreateAnimationEvaluationOutput(m_Constant, m_Allocator);
        // The base layer writes no marks, so every mark found in the output came from the top
        // layer through its mask.
        top->writeAll = true;
        layers->EvaluateAnimation(m_Constant, AnimationEvaluationInput(), *output);
        EXPECT_TRUE(output->m_Written->m_FloatValues[0]);
        EXPECT_EQ(output->m_Written->m_QuaternionValues[0], c.rotationIncluded);
        DestroyAnimationEvaluationOutput(output, m_Allocator);
    }
}

TEST_F(AnimationPlayablesTest, EventsOfAStateEndAtItsTransition)
{
    ClipRecipe recipe({0, 0, 0, 1}, 1.0f);
    AnimationEvent event;
    event.time = 0.8f;
    event.functionName = "Late";
    recipe.events = {event};
    AnimationClip* clip = MakeClip(recipe);
    // Looping is switched on after authoring because one case runs to 1.1, past the end of the
    // clip.
    clip->GetMuscleClip()->m_LoopTime = true;
    Bind();
    const struct
    {
        float stateTime, duration; // the state's normalized time and remaining duration (clip lengths)
        double current;            // the step runs from 0.6 to here
        float end;
        bool fire;
    } cases[] = {
        {0.5f, 0.25f, 0.9, 0.75f, true}, // the step stops where the state ends
        {0.5f, 0.5f, 1.1, 1.0f, false},  // ending on a whole cycle: the last time is not fired again
        {0.5f, 0.6f, 0.9, 0.9f, true},   // the state outlasts the step
    };
    for (const auto& c : cases)
    {
        PlayableGraph* graph = NewGraph();
        AnimationClipPlayable* playable = ClipPlayable(*graph, clip);
        playable->Bind(m_Constant);
        // A playable that was never advanced gives no event records, so one advance is made first.
        // The mode is set after it, since advancing sets a mode of its own.
        playable->AdvanceTime(0.1);
        playable->SetEventMode(2);
        // As elsewhere, the first call supplies the previous time and the second the current one,
        // which gives the span from 0.6.
        playable->SetTime(0.6);
        playable->SetTime(c.current);
        // The playable receives a pointer to this local, so it has to stay alive until
        // ProcessEvents has run.
        ClipStateReference reference{c.stateTime, c.duration, false};
        playable->SetStateReference(&reference);
        AnimationEventList events(kMemTempAlloc);
        playable->ProcessEvents(events, 1.0f);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_NEAR(events[0].m_Time, c.end, 1e-6f) << c.duration;
        EXPECT_NEAR(events[0].m_PreviousTime, 0.6f, 1e-6f);
        EXPECT_EQ(events[0].m_Fire, c.fire) << c.duration;
    }
}

// The result is 10 and not the fill of 99, so the playable does write the defaults, yet it leaves
// the float unmarked as written. A clip is still made here, because the set takes its float and
// quaternion slots from it.
TEST_F(AnimationPlayablesTest, ClipPlayableWithoutAClipGivesTheDefaults)
{
    MakeClip({{0, 0, 0, 1}, 1.0f});
    Bind();
    PlayableGraph* graph = NewGraph();
    AnimationClipPlayable* playable = ClipPlayable(*graph, nullptr);
    auto output = Evaluate(*playable, {playable});
    EXPECT_EQ(output->m_Values->m_FloatValues[0], 10.0f);
    EXPECT_FALSE(output->m_Written->m_FloatValues[0]);
}

TEST_F(AnimationPlayablesTest, MixerWeights)
{
    AnimationClip* a = MakeClip({{0, 0, 0, 1}, 1.0f});
    AnimationClip* b = MakeClip({{0.0f, 0.70710678f, 0.0f, 0.70710678f}, 3.0f});
    Bind();
    // Clip A holds 1 and clip B holds 3. At 0.25 each the clips give 0.25 + 0.75 = 1, and the
    // missing half of the weight adds 0.5 × 10, which makes 6.
    const struct
    {
        float weightA, weightB;
        float value;
    } cases[] = {
        {1.0f, 0.0f, 1.0f},   // one input at weight 1 writes straight through
        {0.5f, 0.5f, 2.0f},   // full weight: the plain weighted sum
        {0.25f, 0.25f, 6.0f}, // half weight: the sum plus half the default 10
        {0.0f, 0.0f, 99.0f},  // nothing weighted: nothing written
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.weightA << " + " << c.weightB);
        PlayableGraph* graph = NewGraph();
        AnimationClipPlayable* pa = ClipPlayable(*graph, a);
        AnimationClipPlayable* pb = ClipPlayable(*graph, b);
        AnimationMixerPlayable* mixer = MixerOf<AnimationMixerPlayable>(*graph, {{pa, c.weightA}, {pb, c.weightB}});
        auto output = Evaluate(*mixer, {pa, pb, mixer});
        EXPECT_NEAR(output->m_Values->m_FloatValues[0], c.value, 1e-5f);
        // With no weight at all nothing is written, so there is no blended rotation to compare.
        if (c.weightA + c.weightB == 0.0f)
            continue;
        // Rotations: identity and a quarter turn about Y, completed by the identity default and
        // normalised.
        const double w = c.weightA + c.weightB * 0.70710678 + (1.0 - c.weightA - c.weightB);
        const double y = c.weightB * 0.70710678;
        // At 0.25 each, w is 0.25 + 0.1768 + 0.5 = 0.9268 and y is 0.1768. Their length is 0.9435,
        // so the expected rotation is about y 0.1874 and w 0.9823.
        const double length = std::sqrt(w * w + y * y);
        const Float4Storage& q = output->m_Values->m_QuaternionValues[0];
        EXPECT_NEAR(q.y, y / length, 1e-5);
        EXPECT_NEAR(q.w, w / length, 1e-5);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0, 1e-5);
    }
}

// The counting playable shows whether a layer is reached at all. At weight 0 neither pass nor the
// event request gets to it; at 0.5 all of them do.
TEST_F(AnimationPlayablesTest, LayerAtWeightZeroIsNeitherEvaluatedNorAskedForEvents)
{
    AnimationClip* a = MakeClip({{0, 0, 0, 1}, 1.0f});
    Bind();
    PlayableGraph* graph = NewGraph();
    AnimationClipPlayable* pa = ClipPlayable(*graph, a);
    CountingPlayable* counting = graph->CreatePlayable<CountingPlayable>();
    AnimationLayerMixerPlayable* layers = MixerOf<AnimationLayerMixerPlayable>(*graph, {{pa, 1.0f}, {counting, 0.0f}});
    auto output = Evaluate(*layers, {pa, counting, layers});
    EXPECT_EQ(counting->passes, 0);
    AnimationEventList events(kMemTempAlloc);
    layers->ProcessEvents(events, 1.0f);
    EXPECT_EQ(counting->eventRequests, 0);
    EXPECT_NEAR(output->m_Values->m_FloatValues[0], 1.0f, 1e-6f);

    layers->SetInputWeight(1, 0.5f);
    // Only the mixer is bound again. The inputs keep their bindings from the first call, and a
    // change of weight does not require new ones for them.
    auto again = Evaluate(*layers, {layers});
    // Both passes reached the layer, which makes 2; the count was still 0 before.
    EXPECT_EQ(counting->passes, 2);
    layers->ProcessEvents(events, 1.0f);
    EXPECT_EQ(counting->eventRequests, 1);
}

// Writes a human pose whose body muscles all hold `value`.
class PosePlayable final : public AnimationPlayable
{
public:
    explicit PosePlayable(float poseValue = 0.0f) : AnimationPlayable(kClassBase), value(poseValue) {}
    // An output without a pose is left alone. Otherwise the flag is raised along with the muscles,
    // so that the layer above can tell that there is a pose to blend.
    void EvaluateAnimation(const AnimationEvaluationConstant&, const AnimationEvaluationInput&,
                           AnimationEvaluationOutput& output) override
    {
        if (output.m_Pose == nullptr)
            return;
        for (float& muscle : output.m_Pose->m_DoFArray)
            muscle = value;
        output.m_HasHumanPose = true;
    }
    float value;
};

// On humanoids a layer blends the human parts its body mask names: none names every part, an
// all-zero mask none (so the lower layer's pose stays), a mask of the first muscle only that one.
TEST_F(AnimationPlayablesTest, LayersBlendTheHumanPartsOfTheirBodyMasks)
{
    MakeClip({{0, 0, 0, 1}, 1.0f});
    Bind();
    // The flag has to be set before Evaluate creates the output, because the pose is part of what
    // is built from the constant.
    m_Constant.m_IsHuman = true;
    PlayableGraph* graph = NewGraph();
    PosePlayable* below = graph->CreatePlayable<PosePlayable>(0.25f);
    PosePlayable* above = graph->CreatePlayable<PosePlayable>(1.0f);
    AnimationLayerMixerPlayable* layers = MixerOf<AnimationLayerMixerPlayable>(*graph, {{below, 1.0f}, {above, 1.0f}});

    human::HumanPoseMask none, first;
    first.Set(human::kMaskFirstMuscleBit);
    const struct
    {
        const char* what;
        const human::HumanPoseMask* mask;
        float firstMuscle, otherMuscles;
    } cases[] = {
        {"no mask", nullptr, 1.0f, 1.0f},
        {"all-zero mask", &none, 0.25f, 0.25f},
        {"first muscle only", &first, 1.0f, 0.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The mask is replaced on one mixer from case to case. This works because Evaluate binds
        // the whole tree again and creates a new output each time.
        layers->SetLayerMask(1, nullptr, nullptr, c.mask);
        auto output = Evaluate(*layers, {below, above, layers});
        ASSERT_NE(output->m_Pose, nullptr);
        EXPECT_TRUE(output->m_HasHumanPose);
        // The upper layer has weight 1, so a muscle its mask lets through becomes exactly 1.0, and
        // one that is held back keeps the 0.25 from below. Muscle 1 stands for all those outside
        // the first-muscle mask.
        EXPECT_EQ(output->m_Pose->m_DoFArray[0], c.firstMuscle);
        EXPECT_EQ(output->m_Pose->m_DoFArray[1], c.otherMuscles);
    }
}

// With one layer the mixer can pass the output straight on. An additive layer must take the
// layered path instead, and the input has to be told that it is additive.
TEST_F(AnimationPlayablesTest, SingleLayerPaths)
{
    MakeClip({{0, 0, 0, 1}, 1.0f});
    Bind();
    for (bool additive : {false, true})
    {
        SCOPED_TRACE(additive ? "additive" : "override");
        PlayableGraph* graph = NewGraph();
        CountingPlayable* counting = graph->CreatePlayable<CountingPlayable>();
        AnimationLayerMixerPlayable* layers = MixerOf<AnimationLayerMixerPlayable>(*graph, {{counting, 1.0f}});
        layers->SetLayerAdditive(0, additive);
        layers->Bind(m_Constant);
        AnimationEvaluationOutput* output = CreateAnimationEvaluationOutput(m_Constant, m_Allocator);
        // All marks are set beforehand and the counting playable writes none, so the final mark
        // shows the path: still set after the direct one, cleared after the layered one.
        ValueArrayMaskFill(*output->m_Written, true);
        layers->EvaluateAnimation(m_Constant, AnimationEvaluationInput(), *output);
        // Only the animation pass is called here, so the count is 1 and not 2.
        EXPECT_EQ(counting->passes, 1);
        EXPECT_EQ(counting->additive, additive);
        // The layered path starts from an output with nothing written; the direct one leaves the
        // output to its only layer.
        EXPECT_EQ(output->m_Written->m_FloatValues[0], !additive);
        DestroyAnimationEvaluationOutput(output, m_Allocator);
    }
}

// The wiring of a state-machine mixer: two state mixers of two clips and a pose each, and the
// interruption pose.
struct Wiring
{
    AnimationStateMachineMixerPlayable* machine;
    // These names give the starting positions only: current at port 0 and next at port 1. The
    // machine swaps its inputs later without updating this struct, so the tests ask GetInput where
    // each mixer is now.
    AnimationMixerPlayable* current;
    AnimationMixerPlayable* next;
    AnimationPosePlayable* pose;
    AnimationClipPlayable* clips[2][2];
};

// Builds the starting state: each state mixer has its two clip playables at ports 0 and 1 and a
// pose at port 2, all at weight 0. The machine gives full weight to port 0 and none to the next
// state or the interruption pose.
Wiring Wire(PlayableGraph& graph)
{
    Wiring w{};
    w.machine = graph.CreatePlayable<AnimationStateMachineMixerPlayable>();
    for (int m = 0; m < 2; ++m)
    {
        AnimationMixerPlayable* mixer = graph.CreatePlayable<AnimationMixerPlayable>();
        mixer->SetInputCount(3);
        for (int c = 0; c < 2; ++c)
        {
            w.clips[m][c] = graph.CreatePlayable<AnimationClipPlayable>();
            AnimationPlayable::Connect(w.clips[m][c], mixer, 0, c);
            mixer->SetInputWeight(c, 0.0f);
        }
        // This pose is reached only through the mixer; the struct doesn't keep it, and Tree
        // doesn't list it.
        AnimationPlayable::Connect(graph.CreatePlayable<AnimationPosePlayable>(), mixer, 0, 2);
        mixer->SetInputWeight(2, 0.0f);
        AnimationPlayable::Connect(mixer, w.machine, 0, m);
        (m == 0 ? w.current : w.next) = mixer;
    }
    w.pose = graph.CreatePlayable<AnimationPosePlayable>();
    AnimationPlayable::Connect(w.pose, w.machine, 0, 2);
    w.machine->SetInputWeight(0, 1.0f);
    w.machine->SetInputWeight(1, 0.0f);
    w.machine->SetInputWeight(2, 0.0f);
    return w;
}

// Lists inputs before the mixers that use them, so Evaluate binds from the bottom up. The pose
// inside each state mixer is left out and so is not bound; it starts at weight 0.
std::vector<AnimationPlayable*> Tree(const Wiring& w)
{
    return {w.clips[0][0], w.clips[0][1], w.clips[1][0], w.clips[1][1], w.current, w.next, w.pose, w.machine};
}

// Checks which mixer sits at which port after each call. The order of the calls matters, because
// each one starts from the ports the previous one left.
TEST_F(AnimationPlayablesTest, StateMachineMixerInterruptionWiring)
{
    AnimationClip* a = MakeClip({{0, 0, 0, 1}, 1.0f});
    Bind();
    PlayableGraph* graph = NewGraph();
    Wiring w = Wire(*graph);
    w.clips[0][0]->SetClip(a);
    w.current->SetInputWeight(0, 1.0f);
    // A weight on the mixer's own pose, so the test can see that clearing the mixer resets its
    // clips but not this input.
    w.current->SetInputWeight(2, 0.4f);

    // A matching sync changes nothing.
    w.machine->SyncInterruption(false, false);
    EXPECT_EQ(w.machine->GetInput(0), w.current);
    EXPECT_EQ(w.machine->GetInterruptionPort(), 2);

    // Called without an interruption, it just swaps the two state mixers. The one that moves to
    // port 1 loses its clip and its clip weight.
    w.machine->EndInterruption();
    EXPECT_EQ(w.machine->GetInput(0), w.next);
    EXPECT_EQ(w.machine->GetInput(1), w.current);
    EXPECT_EQ(w.current->GetInputWeight(0), 0.0f);
    EXPECT_EQ(w.clips[0][0]->GetClip(), nullptr);
    EXPECT_EQ(w.current->GetInputWeight(2), 0.4f) << "its pose keeps its weight";
    EXPECT_EQ(w.machine->GetInputWeight(1), 0.0f);

    // Begin, then end: the pose is back at port 2, the former next state's mixer at port 0.
    w.machine->BeginInterruption(true);
    EXPECT_EQ(w.machine->GetInput(0), w.pose);
    EXPECT_EQ(w.machine->GetInput(2), w.next);
    EXPECT_EQ(w.machine->GetInterruptionPort(), 0);
    EXPECT_TRUE(w.pose->GetWrittenFlag());
    // Asking for a state that already holds must not swap again; a second swap would put the pose
    // back at port 2.
    w.machine->SyncInterruption(true, true);
    EXPECT_EQ(w.machine->GetInput(0), w.pose) << "already interrupted: nothing to do";
    w.machine->EndInterruption();
    // Ending does two things: the pose and the mixer at port 2 trade places, and then the state
    // mixers swap as before. Since the first swap had put the next mixer in front, the current one
    // is back at port 0.
    EXPECT_EQ(w.machine->GetInput(0), w.current);
    EXPECT_EQ(w.machine->GetInput(1), w.next);
    EXPECT_EQ(w.machine->GetInput(2), w.pose);
    EXPECT_EQ(w.machine->GetInterruptionPort(), 2);
    EXPECT_FALSE(w.pose->GetWrittenFlag());
    // The index of GetStateMixer is not a port number: 1 gives the mixer at port 0 here, while
    // port 1 holds the other one.
    EXPECT_EQ(w.machine->GetStateMixer(1), w.current);
}

// Runs a two-state machine in steps of 0.25 and reads the blended float after each stage. Clip A
// gives 1 and clip B gives 3, so the value shows how far the transition has come.
TEST_F(AnimationPlayablesTest, StateMachinePlaysThroughTheMixers)
{
    AnimationClip* a = MakeClip({{0, 0, 0, 1}, 1.0f});
    AnimationClip* b = MakeClip({{0, 0, 0, 1}, 3.0f, 2.0f});
    Bind();
    const AuthoredController authored = TwoStateExampleController(0.5f);
    CompiledController compiled;
    std::string error;
    ASSERT_TRUE(CompileController(authored, compiled, &error)) << error;
    const StateMachineConstant& constant = *compiled.constant->m_StateMachineArray[0];

    PlayableGraph* graph = NewGraph();
    Wiring w = Wire(*graph);
    w.machine->SetAnimationSet(m_Bindings->m_AnimationSet);
    StateMachineMemory* memory = CreateStateMachineMemory(constant, m_Allocator);
    StateMachineWorkspace* workspace = CreateStateMachineWorkspace(constant, 4, m_Allocator);
    uint8_t triggers[2] = {};
    // The workspace takes the address of this pointer, not the array itself, so both locals must
    // live until the last update.
    uint8_t* triggerMask = triggers;
    workspace->m_Parameters = compiled.constant->m_Values.Get();
    workspace->m_TriggerResetMask = &triggerMask;
    ValueArray* parameters = CreateValueArray(*compiled.constant->m_Values, m_Allocator);
    StateMachineOutput output;
    StateMachineMixerOps* mixers[1] = {w.machine};
    output.m_Mixers = mixers;
    struct : StateMachineMessenger
    {
        bool IsAnimatorGone() const override { return false; }
        bool AcceptsStateMachineMessages() const override { return false; }
        void SendStateMachineMessage(int32_t, uint32_t, int32_t) override {}
    } messenger;
    GotoStateRequest request;
    StateMachineInput input;
    input.m_Values = parameters;
    input.m_AnimationSet = m_Bindings->m_AnimationSet;
    input.m_GotoState = &request;
    input.m_Messenger = &messenger;

    // Starting already puts clip A into the first state mixer, before any time has passed.
    StartStateMachine(constant, input, output, *memory, *workspace);
    EXPECT_EQ(w.clips[0][0]->GetClip(), a);
    input.m_DeltaTime = 0.25f;
    UpdateStateMachine(constant, input, output, *memory, *workspace);
    // Clip A is one second long: a quarter in.
    EXPECT_FLOAT_EQ(float(w.clips[0][0]->GetTime()), 0.25f);
    auto values = Evaluate(*w.machine, Tree(w));
    EXPECT_NEAR(values->m_Values->m_FloatValues[0], 1.0f, 1e-6f);

    // The parameter that sets off the transition. It takes four more updates: one to start, one to
    // reach half way, one to complete and one to swap the mixers.
    parameters->m_BoolValues[0] = true;
    UpdateStateMachine(constant, input, output, *memory, *workspace); // starts the transition
    UpdateStateMachine(constant, input, output, *memory, *workspace); // half way
    EXPECT_EQ(w.clips[1][0]->GetClip(), b);
    EXPECT_NEAR(w.machine->GetInputWeight(1), 0.5f, 1e-5f);
    // The whole tree is passed again because the machine has given the second mixer a clip since
    // the last evaluation, and that needs bindings. The result is 0.5 × 1 + 0.5 × 3 = 2.
    auto blended = Evaluate(*w.machine, Tree(w));
    EXPECT_NEAR(blended->m_Values->m_FloatValues[0], 2.0f, 1e-5f);

    UpdateStateMachine(constant, input, output, *memory, *workspace);
    EXPECT_TRUE(output.m_TransitionCompleted);
    UpdateStateMachine(constant, input, output, *memory, *workspace); // swaps the mixers
    // Completion is reported one update before the swap. After it, the mixer that was next sits at
    // port 0 and the old one has dropped its clip, so the value is clip B's 3 alone.
    EXPECT_EQ(w.machine->GetInput(0), w.next);
    EXPECT_EQ(w.clips[0][0]->GetClip(), nullptr);
    auto after = Evaluate(*w.machine, Tree(w));
    EXPECT_NEAR(after->m_Values->m_FloatValues[0], 3.0f, 1e-5f);

    // The test created these three itself, so it frees them here; TearDown knows only the
    // fixture's own members.
    DestroyValueArray(parameters, m_Allocator);
    DestroyStateMachineWorkspace(workspace, m_Allocator);
    DestroyStateMachineMemory(memory, m_Allocator);
}

// A job takes a single pointer, so everything it needs travels in this struct. It owns nothing,
// and whoever schedules the job must keep it and its targets alive until the job is done.
struct JobEvaluation
{
    AnimationPlayable* root;
    const AnimationEvaluationConstant* constant;
    AnimationEvaluationOutput* output;
};

// Runs the same two passes in the same order as Evaluate. The test calls it directly as well as
// through the scheduler, so both runs execute the same code.
void EvaluateJob(void* data)
{
    JobEvaluation& job = *static_cast<JobEvaluation*>(data);
    AnimationEvaluationInput input;
    job.root->EvaluateRootMotion(*job.constant, input, *job.output);
    job.root->EvaluateAnimation(*job.constant, input, *job.output);
}

TEST_F(AnimationPlayablesTest, GraphEvaluatedInAJobGivesTheSameBytesAsOnTheMainThread)
{
    // The values are chosen to use every part of the blend. The weights 0.3 and 0.45 leave 0.25
    // for the default, so the float comes to 0.45 - 0.9 + 2.5 = 2.05.
    AnimationClip* a = MakeClip({{0.1f, 0.2f, 0.3f, 0.9f}, 1.5f});
    AnimationClip* b = MakeClip({{0.0f, 0.70710678f, 0.0f, 0.70710678f}, -2.0f});
    Bind();
    m_Constant.m_HasRootMotion = true;
    std::vector<std::vector<uint8_t>> results;
    for (bool inJob : {false, true})
    {
        PlayableGraph* graph = NewGraph();
        AnimationClipPlayable* pa = ClipPlayable(*graph, a);
        AnimationClipPlayable* pb = ClipPlayable(*graph, b);
        pa->SetTime(0.3);
        pb->SetTime(0.7);
        AnimationMixerPlayable* mixer = MixerOf<AnimationMixerPlayable>(*graph, {{pa, 0.3f}, {pb, 0.45f}});
        // Binding is finished on the main thread in both runs, so the job does nothing but
        // evaluate.
        for (AnimationPlayable* p : std::initializer_list<AnimationPlayable*>{pa, pb, mixer})
            p->Bind(m_Constant);
        AnimationEvaluationOutput* output = CreateAnimationEvaluationOutput(m_Constant, m_Allocator);
        JobEvaluation job{mixer, &m_Constant, output};
        if (inJob)
        {
            JobWorkersTestScope workers(2);
            JobFence fence;
            ScheduleJob(fence, &EvaluateJob, &job);
            // Waiting here guarantees that the job has stopped writing before the output is read,
            // and that the workers are still there to run it, since their scope ends right after.
            fence.Complete();
        }
        else
            EvaluateJob(&job);
        std::vector<uint8_t> bytes;
        // The results are compared as raw bytes with no tolerance, so a difference in the last bit
        // of one float is enough to fail.
        const auto append = [&bytes](const void* data, size_t size)
        {
            const uint8_t* p = static_cast<const uint8_t*>(data);
            bytes.insert(bytes.end(), p, p + size);
        };
        append(output->m_Values->m_QuaternionValues.Get(), sizeof(Float4Storage) * output->m_Values->m_QuaternionCount);
        append(output->m_Values->m_FloatValues.Get(), sizeof(float) * output->m_Values->m_FloatCount);
        append(output->m_Motion, sizeof(MotionOutput));
        results.push_back(bytes);
        DestroyAnimationEvaluationOutput(output, m_Allocator);
    }
    EXPECT_EQ(results[0], results[1]);
}

} // namespace
