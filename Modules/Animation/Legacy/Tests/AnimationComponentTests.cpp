// The legacy Animation component: playing, queueing, stopping and fading states by name, its
// stored form, and the blend of its states into the hierarchy. Expected values follow the play
// and blend rules by hand (constant curves, so every sample is the curve's value).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Modules/Animation/Clip/Tests/AnimationClipTestSupport.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationManager.h"
#include "Modules/Animation/Legacy/AnimationStateSnapshot.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// The clock of these tests: Clock hands it to states being enabled, and Advance moves it before
// updating a component. It starts at 0 for each test but runs on between the cases of a table,
// whose results still hold because a state counts from the time at which it is enabled.
double s_Time = 0.0;
double Clock()
{
    return s_Time;
}

// Two keys of one value with zero slopes make the sample the same at any time, so expected values
// need no curve arithmetic. The second key's time sets the clip's length.
Vector3Curve ConstantVector(const char* path, const Vector3f& value, float length)
{
    Vector3Curve record;
    record.path = path;
    for (float time : {0.0f, length})
    {
        AnimationCurveVec3::Keyframe key;
        key.time = time;
        key.value = value;
        key.inSlope = key.outSlope = Vector3f(0.0f, 0.0f, 0.0f);
        record.curve.AddKey(key);
    }
    return record;
}

QuaternionCurve ConstantRotation(const char* path, const Quaternionf& value)
{
    QuaternionCurve record = MakeRotationCurve(path, {0.0f, 1.0f});
    for (int k = 0; k < record.curve.GetKeyCount(); ++k)
        record.curve.GetKey(k).value = value;
    return record;
}

// Builds a root with one child, which the clips address by the path "child", and puts the test
// clock, the animation manager and the binding cache in place. Tests add components with
// AddAnimation and drive them through Advance, without a player loop.
class AnimationComponentTest : public AnimationClipTest
{
protected:
    void SetUp() override
    {
        AnimationClipTest::SetUp();
        s_Time = 0.0;
        // Set before any component exists, so that no state can take its start time from the real
        // clock.
        SetLegacyAnimationTimeSource(&Clock);
        m_OwnManager = GetAnimationManager() == nullptr;
        InitializeAnimationManager();
        m_OwnCache = GetGenericAnimationBindingCache() == nullptr;
        if (m_OwnCache)
            SetGenericAnimationBindingCache(new GenericAnimationBindingCache());
        m_Root = GameObjectWorld::NewGameObject("root");
        m_Child = GameObjectWorld::NewGameObject("child", m_Root);
    }
    void TearDown() override
    {
        m_Root = m_Child = nullptr;
        AnimationClipTest::TearDown();
        if (m_OwnCache)
        {
            delete GetGenericAnimationBindingCache();
            SetGenericAnimationBindingCache(nullptr);
        }
        if (m_OwnManager)
            CleanupAnimationManager();
        SetLegacyAnimationTimeSource(nullptr);
    }

    // A legacy clip of the given length moving the child's position to a constant.
    static AnimationClip* PositionClip(const char* name, const Vector3f& value, float length = 1.0f,
                                       const char* path = "child")
    {
        AnimationClip* clip = NewClip(name);
        clip->m_Legacy = true;
        clip->m_PositionCurves.push_back(ConstantVector(path, value, length));
        clip->AwakeAfterLoad(0);
        return clip;
    }

    // The first clip becomes the default one; an empty list leaves the component without a
    // default. The clips are only referenced here: the states are built later, when something asks
    // for them.
    Animation* AddAnimation(std::initializer_list<AnimationClip*> clips, GameObject* owner = nullptr)
    {
        Animation* animation = NewObject<Animation>();
        for (AnimationClip* clip : clips)
            animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
        if (clips.size() > 0)
            animation->m_Animation = PPtr<AnimationClip>(*clips.begin());
        animation->m_PlayAutomatically = false;
        (owner != nullptr ? owner : m_Root)->AddComponentInternal(animation);
        animation->AwakeAfterLoad(0);
        return animation;
    }

    Vector3f ChildPosition() const { return GameObjectWorld::TransformOf(m_Child)->GetLocalPosition(); }

    // The clock moves before the update, so a state enabled just before the call advances by
    // delta. Other components keep their time until they are advanced themselves, and then see the
    // whole elapsed time.
    static void Advance(Animation& animation, double delta)
    {
        s_Time += delta;
        animation.UpdateAnimation(s_Time);
    }

    GameObject* m_Root = nullptr;
    GameObject* m_Child = nullptr;
    bool m_OwnManager = false;
    bool m_OwnCache = false;
};

const std::string kNotFound =
    "The animation state run could not be played because it couldn't be found!\nPlease attach an animation clip "
    "with the name 'run' or call this function only for existing animations.";
} // namespace

TEST_F(AnimationComponentTest, PlayingByNameAndItsFailures)
{
    AnimationClip* walk = PositionClip("walk", Vector3f(1.0f, 0.0f, 0.0f));
    AnimationClip* generic = PositionClip("generic", Vector3f(1.0f, 0.0f, 0.0f));
    // Cleared after PositionClip has set it, which makes this the one clip the component must
    // refuse.
    generic->m_Legacy = false;
    Animation* animation = AddAnimation({walk, generic});

    EXPECT_FALSE(animation->Play(core::string("run"), kStopSameLayer)) << "nothing plays, and the caller hears it";
    EXPECT_EQ(LogCount(kNotFound), 1u);
    EXPECT_EQ(LogCount("The AnimationClip 'generic' used by the Animation component 'root' must be marked as "
                       "Legacy."),
              1u);
    EXPECT_EQ(animation->GetStateCount(), 1) << "the generic clip gets no state";
    EXPECT_FALSE(animation->IsPlaying());

    EXPECT_TRUE(animation->Play(core::string("walk"), kStopSameLayer));
    EXPECT_TRUE(animation->IsPlaying());
    Advance(*animation, 0.1);
    EXPECT_FLOAT_EQ(ChildPosition().x, 1.0f);

    // The default clip must be one of the attached clips.
    animation->m_Animation = PPtr<AnimationClip>(generic);
    // generic is in m_Animations but has no state, and that is enough for the default clip to
    // count as not attached.
    EXPECT_FALSE(animation->PlayDefaultAnimation(kStopAll));
    EXPECT_EQ(LogCount("Default clip could not be found in attached animations list."), 1u);
}

TEST_F(AnimationComponentTest, FadesQueuesAndStopAll)
{
    enum Check
    {
        kInstantFade,
        kRealFade,
        kQueuedClone,
        kStopAllLayers,
    };
    const struct
    {
        const char* name;
        Check check;
        float fade;
    } cases[] = {
        {"a fade of 0.001 switches at once", kInstantFade, 0.001f},
        {"a fade of 0.5 fades", kRealFade, 0.5f},
        {"a queued play starts when its layer's finite states end", kQueuedClone, 0.0f},
        {"StopAll reaches every layer and the queue", kStopAllLayers, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from new clips and a new component, with walk 0.25 s into its one
        // second; the times below count from there.
        AnimationClip* walk = PositionClip("walk", Vector3f(1.0f, 0.0f, 0.0f));
        AnimationClip* jump = PositionClip("jump", Vector3f(3.0f, 0.0f, 0.0f));
        Animation* animation = AddAnimation({walk, jump});
        AnimationState* walkState = animation->GetState(core::string("walk"));
        AnimationState* jumpState = animation->GetState(core::string("jump"));
        ASSERT_NE(walkState, nullptr);
        ASSERT_NE(jumpState, nullptr);
        animation->Play(core::string("walk"), kStopSameLayer);
        Advance(*animation, 0.25);
        switch (c.check)
        {
        case kInstantFade:
        case kRealFade:
            // 0.001 is the longest fade that still arrives at once, so the first case sits on that
            // boundary.
            animation->CrossFade(core::string("jump"), kStopSameLayer, c.fade);
            if (c.check == kInstantFade)
            {
                EXPECT_EQ(jumpState->GetWeight(), 1.0f);
                EXPECT_FALSE(walkState->IsEnabled());
            }
            else
            {
                EXPECT_EQ(jumpState->GetWeight(), 0.0f);
                EXPECT_TRUE(jumpState->IsFading());
                EXPECT_TRUE(walkState->IsFading());
                // 0.25 s of a 0.5 s fade: jump has risen to 0.5 and walk has fallen to 0.5, so the
                // position is 0.5 x 1 + 0.5 x 3 = 2.
                Advance(*animation, 0.25);
                EXPECT_FLOAT_EQ(jumpState->GetWeight(), 0.5f);
                EXPECT_FLOAT_EQ(ChildPosition().x, 2.0f) << "half way between the two";
            }
            break;
        case kQueuedClone:
        {
            EXPECT_TRUE(animation->Play(core::string("jump"), kPlayQueued));
            AnimationState* clone = animation->GetState(core::string("jump - Queued Clone"));
            ASSERT_NE(clone, nullptr);
            EXPECT_EQ(clone->GetParentName(), core::string("jump"));
            EXPECT_EQ(animation->GetQueue().size(), 1u);
            // walk goes from 0.25 to 0.75 s here, then to 1.25 s, past its end at 1 s. The clone
            // must leave the queue in that second step and not before.
            Advance(*animation, 0.5);
            EXPECT_FALSE(clone->IsEnabled()) << "walk still has 0.25 s to go";
            Advance(*animation, 0.5);
            EXPECT_TRUE(clone->IsEnabled()) << "walk ended: the clone starts";
            // Beside the clone's weight of 1, walk's last sample shifts the average by about
            // 0.0002, from 3 to 2.9998, hence the wide tolerance below.
            EXPECT_TRUE(animation->GetQueue().empty());
            // walk is sampled one last time at weight 0.0001001 beside the clone.
            EXPECT_NEAR(ChildPosition().x, 3.0f, 1e-3f);
            // Longer than the clone's one second, so it ends by itself and is removed; the count
            // falls back to the two states of the clips.
            Advance(*animation, 1.5);
            EXPECT_EQ(animation->GetState(core::string("jump - Queued Clone")), nullptr) << "deleted once stopped";
            EXPECT_EQ(animation->GetStateCount(), 2);
            break;
        }
        case kStopAllLayers:
            jumpState->SetLayer(1);
            jumpState->SetEnabled(true);
            // The entry waits on jump's layer, 1, which was set just before. Playing walk on layer
            // 0 with kStopSameLayer must leave both the entry and the running state; kStopAll must
            // clear both.
            animation->QueueCrossFade(core::string("jump"), false, kStopSameLayer, 0.0f);
            animation->Play(core::string("walk"), kStopSameLayer);
            EXPECT_TRUE(jumpState->IsEnabled()) << "another layer keeps playing";
            EXPECT_EQ(animation->GetQueue().size(), 1u) << "and keeps its queue";
            animation->Play(core::string("walk"), kStopAll);
            EXPECT_FALSE(jumpState->IsEnabled());
            EXPECT_TRUE(animation->GetQueue().empty());
            break;
        }
        // The cases share m_Root, so the component is removed before the next one is added.
        DestroyObjectImmediate(animation, false);
    }
}

TEST_F(AnimationComponentTest, StoredFormReadsOldCullingTypes)
{
    const struct
    {
        int32_t stored, expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        Animation* source = NewObject<Animation>();
        // The raw number is written as stored data. Values 0 and 1 come back unchanged, while 2
        // and 3 both become 1.
        source->m_CullingType = c.stored;
        source->m_WrapMode = kWrapModeLoop;
        source->m_AnimatePhysics = true;
        ByteArray bytes = WriteObjectBytes(*source);
        Animation* read = NewObject<Animation>();
        ReadObjectBytes(*read, bytes);
        EXPECT_EQ(read->m_CullingType, c.expected);
        EXPECT_EQ(read->m_WrapMode, kWrapModeLoop);
        EXPECT_TRUE(read->m_AnimatePhysics);
        DestroyObjectImmediate(source, false);
        DestroyObjectImmediate(read, false);
    }
}

// The stored form before culling types: version 2 with the visibility flag, or without it.
struct Version2Form
{
    int32_t wrapMode = kWrapModeLoop;
    bool onlyIfVisible = false;
    bool hasFlag = true;
    static const char* GetTypeString() { return "Animation"; }
    // Writes version 2 so that the reader takes its path for old data. Without the flag the field
    // is left out of both the bytes and the type tree, not written as false.
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(wrapMode, "m_WrapMode");
        if (hasFlag)
            transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
    }
};

// Stores the old form, reads it into a current component and compares the culling type: a set flag
// becomes 1, a clear or absent one 0.
TEST_F(AnimationComponentTest, Version2ReadsTheVisibilityFlagAsTheCullingType)
{
    const struct
    {
        bool hasFlag, onlyIfVisible;
        int32_t expected;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.hasFlag) + std::to_string(c.onlyIfVisible));
        Version2Form stored;
        // Both fields are set before the tree is built and the bytes are written, since hasFlag
        // decides the layout of each and the two must agree.
        stored.hasFlag = c.hasFlag;
        stored.onlyIfVisible = c.onlyIfVisible;
        TypeTree tree;
        BuildTypeTree(stored, tree);
        ByteArray bytes = WriteToBytes(stored);
        Animation* read = NewObject<Animation>();
        // A culling type the old data does not hold is not kept.
        read->m_CullingType = 1 - c.expected;
        MemoryCacheReader source(bytes);
        SafeReadTransfer transfer(tree.Root(), 0);
        transfer.InitReader(&source, 0, bytes.size());
        read->TransferSafeRead(transfer);
        transfer.GetCachedReader().End();
        EXPECT_EQ(read->m_CullingType, c.expected);
        EXPECT_EQ(read->m_WrapMode, kWrapModeLoop);
        DestroyObjectImmediate(read, false);
    }
}

// Each case builds its own rig, sets up its states, advances once or twice and compares the
// outcome with one worked out by hand. Clip a holds x = 1 and clip b x = 3, so the position shows
// how much each contributed.
TEST_F(AnimationComponentTest, BlendingByLayerAndWeight)
{
    enum Check
    {
        kSharedBinding,
        kMissingPath,
        kSameLayerAverage,
        kHigherLayerHides,
        kHigherLayerLeaves,
        kSingleLightState,
        kOppositeQuaternions,
        kDestroyedChild,
        kUncachedBlend,
    };
    const struct
    {
        const char* name;
        Check check;
    } cases[] = {
        {"two clips on one property share a bound curve", kSharedBinding},
        {"a missing path drops silently", kMissingPath},
        {"0.5 and 0.5 on one layer average", kSameLayerAverage},
        {"a higher layer of total 1 hides the lower", kHigherLayerHides},
        {"a higher layer of 0.3 leaves 0.7 for the lower", kHigherLayerLeaves},
        {"one state at 0.2 writes its full value", kSingleLightState},
        {"opposite quaternions do not cancel", kOppositeQuaternions},
        {"a destroyed animated child rebuilds the bindings", kDestroyedChild},
        {"33 states take the uncached blend", kUncachedBlend},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* root = GameObjectWorld::NewGameObject("rig");
        GameObject* child = GameObjectWorld::NewGameObject("child", root);
        Transform* childTransform = GameObjectWorld::TransformOf(child);
        const size_t logged = m_Log->Messages().size();
        AnimationClip* a = PositionClip("a", Vector3f(1.0f, 0.0f, 0.0f));
        AnimationClip* b = PositionClip("b", Vector3f(3.0f, 0.0f, 0.0f));
        Animation* animation = nullptr;
        // Enables a state at a fixed weight with no fade, so that the weight in the blend is
        // exactly the number given.
        auto play = [&](AnimationState* state, float weight, int32_t layer)
        {
            state->SetLayer(layer);
            state->SetEnabled(true);
            state->SetWeight(weight, false);
        };
        switch (c.check)
        {
        case kSharedBinding:
        case kSameLayerAverage:
        case kHigherLayerHides:
        case kHigherLayerLeaves:
        {
            animation = AddAnimation({a, b}, root);
            AnimationState* sa = animation->GetState(core::string("a"));
            AnimationState* sb = animation->GetState(core::string("b"));
            // The four cases differ only in weights and layers. Sharing: 1 and 1 on layer 0;
            // averaging: 0.5 and 0.5 on layer 0; hiding: 1 on layer 0 under 1 on layer 1; leaving:
            // 1 on layer 0 under 0.3 on layer 1.
            const float weightB = c.check == kHigherLayerLeaves ? 0.3f : (c.check == kSameLayerAverage ? 0.5f : 1.0f);
            play(sa, c.check == kSameLayerAverage ? 0.5f : 1.0f, 0);
            play(sb, weightB, c.check == kSameLayerAverage || c.check == kSharedBinding ? 0 : 1);
            Advance(*animation, 0.1);
            // Both clips drive the child's position, so the component must bind that property
            // once, not once per state.
            EXPECT_EQ(animation->GetBoundCurves().size(), 1u);
            // Hiding gives b alone, 3. With 0.3 above, b adds 0.9 and a keeps 0.7, in all 1.6. On
            // a shared layer the result is (1 + 3) / 2 = 2, and weights of 1 and 1 give the same
            // as 0.5 and 0.5 because the sum is divided by the total weight.
            const float expected = c.check == kHigherLayerHides    ? 3.0f
                                   : c.check == kHigherLayerLeaves ? 0.3f * 3.0f + 0.7f * 1.0f
                                                                   : 2.0f;
            EXPECT_FLOAT_EQ(childTransform->GetLocalPosition().x, expected);
            break;
        }
        case kMissingPath:
        {
            // Both a position curve and a component property curve point at a child that does not
            // exist, which covers two kinds of binding.
            AnimationClip* lost = PositionClip("lost", Vector3f(1.0f, 0.0f, 0.0f), 1.0f, "nowhere");
            lost->m_FloatCurves.push_back(MakeFloatCurveRecord(
                "m_Speed", "nowhere", AnimatedTestComponent::GetClassTypeRecord(), {{0.0f, 1.0f}}));
            animation = AddAnimation({lost}, root);
            animation->Play(core::string("lost"), kStopSameLayer);
            Advance(*animation, 0.1);
            EXPECT_TRUE(animation->GetBoundCurves().empty());
            EXPECT_EQ(m_Log->Messages().size(), logged);
            break;
        }
        case kSingleLightState:
            animation = AddAnimation({b}, root);
            // With nothing else in the blend a weight of 0.2 is scaled up to the whole, giving 3
            // and not 0.6.
            play(animation->GetState(core::string("b")), 0.2f, 0);
            Advance(*animation, 0.1);
            EXPECT_FLOAT_EQ(childTransform->GetLocalPosition().x, 3.0f);
            break;
        case kOppositeQuaternions:
        {
            // s is about 0.7071, so (0, 0, s, s) is a turn of 90 degrees about z. Its negative is
            // the same rotation, but a plain weighted sum of the two would be 0.5q - 0.5q = 0, so
            // the blend has to bring them to one sign.
            const float s = std::sqrt(0.5f);
            AnimationClip* r1 = NewClip("r1");
            r1->m_Legacy = true;
            r1->m_RotationCurves.push_back(ConstantRotation("child", Quaternionf(0.0f, 0.0f, s, s)));
            r1->AwakeAfterLoad(0);
            AnimationClip* r2 = NewClip("r2");
            r2->m_Legacy = true;
            r2->m_RotationCurves.push_back(ConstantRotation("child", Quaternionf(0.0f, 0.0f, -s, -s)));
            r2->AwakeAfterLoad(0);
            animation = AddAnimation({r1, r2}, root);
            play(animation->GetState(core::string("r1")), 0.5f, 0);
            play(animation->GetState(core::string("r2")), 0.5f, 0);
            Advance(*animation, 0.1);
            const Quaternionf q = childTransform->GetLocalRotation();
            // Either sign of the result stands for the same rotation, so only the magnitudes are
            // compared.
            EXPECT_NEAR(std::fabs(q.z), s, 1e-5f);
            EXPECT_NEAR(std::fabs(q.w), s, 1e-5f);
            break;
        }
        case kDestroyedChild:
        {
            GameObject* extra = GameObjectWorld::NewGameObject("extra", root);
            AnimationClip* both = PositionClip("both", Vector3f(2.0f, 0.0f, 0.0f));
            both->m_PositionCurves.push_back(ConstantVector("extra", Vector3f(4.0f, 0.0f, 0.0f), 1.0f));
            animation = AddAnimation({both}, root);
            animation->Play(core::string("both"), kStopSameLayer);
            Advance(*animation, 0.1);
            EXPECT_EQ(animation->GetBoundCurves().size(), 2u);
            // Destroyed between two updates, after its curve was bound. The next update must
            // notice, rebuild the bindings and keep driving the other child.
            DestroyObjectImmediate(extra, false);
            Advance(*animation, 0.1);
            EXPECT_EQ(animation->GetBoundCurves().size(), 1u) << "rebuilt without the lost child";
            EXPECT_FLOAT_EQ(childTransform->GetLocalPosition().x, 2.0f);
            break;
        }
        case kUncachedBlend:
        {
            std::vector<AnimationClip*> clips;
            // Made without clips; they are added to m_Animations before the first state is asked
            // for, so the states cover all 33.
            animation = AddAnimation({}, root);
            for (int i = 0; i < 33; ++i)
            {
                const std::string name = "s" + std::to_string(100 + i);
                clips.push_back(PositionClip(name.c_str(), Vector3f(float(i), 0.0f, 0.0f)));
                animation->m_Animations.push_back(PPtr<AnimationClip>(clips.back()));
            }
            for (int i = 0; i < 33; ++i)
                play(animation->GetStateAt(i), 1.0f, 0);
            Advance(*animation, 0.1);
            // The values 0 to 32 add up to 528, and 528 / 33 = 16. Leaving out the last state
            // would give 15.5, far outside the tolerance.
            EXPECT_NEAR(childTransform->GetLocalPosition().x, 16.0f, 1e-4f)
                << "the average of 0 to 32: every state counts";
            break;
        }
        }
        DestroyObjectImmediate(root, false);
    }
}

// The networking layer reads and writes the states through the provider, which builds them first;
// a destroyed clip leaves its states in place without a clip (through the clip's seam).
TEST_F(AnimationComponentTest, NetworkProviderAndDestroyedClips)
{
    AnimationClip* walk = PositionClip("walk", Vector3f(1.0f, 0.0f, 0.0f));
    AnimationClip* jump = PositionClip("jump", Vector3f(3.0f, 0.0f, 0.0f));
    Animation* source = AddAnimation({walk, jump});
    // Lists the same clips in the same order, which the snapshot depends on: records carry no
    // names, so record 1 goes to state 1 whatever it is called.
    Animation* copy = AddAnimation({walk, jump}, m_Child);
    AnimationStateNetworkProvider provider;
    EXPECT_EQ(provider.GetNetworkedStateCount(*source), 2) << "the states are built on request";
    source->Play(core::string("jump"), kStopSameLayer);
    source->GetState(core::string("jump"))->SetTime(0.5f);
    uint8_t buffer[2 * kAnimationStateSnapshotSize] = {};
    // Two records of 12 bytes. walk is written as disabled and jump as enabled at weight 1 and
    // time 0.5, and copy must show just that without having played anything.
    provider.Serialize(*source, buffer, 2);
    provider.Deserialize(*copy, buffer, 2);
    EXPECT_FALSE(copy->GetState(core::string("walk"))->IsEnabled());
    AnimationState* copied = copy->GetState(core::string("jump"));
    EXPECT_TRUE(copied->IsEnabled());
    EXPECT_EQ(copied->GetWeight(), 1.0f);
    EXPECT_EQ(copied->GetTime(), 0.5);

    // The callback is in place only around the destruction. The clip's list holds the states of
    // both components, so walk loses its clip in source and in copy alike.
    SetAnimationClipChangedCallback(&AnimationState::OnClipChanged);
    AnimationState* walking = source->GetState(core::string("walk"));
    DestroyObjectImmediate(walk, false);
    SetAnimationClipChangedCallback(nullptr);
    EXPECT_EQ(walking->GetClip(), nullptr);
    EXPECT_EQ(copy->GetState(core::string("walk"))->GetClip(), nullptr);
    EXPECT_EQ(walking->GetName(), core::string("walk")) << "the state keeps its name";
    // jump goes from 0.5 to 0.6 s, still within its one second, and the update has to cope with
    // walk, whose clip is now null.
    Advance(*source, 0.1);
    EXPECT_FLOAT_EQ(ChildPosition().x, 3.0f) << "the remaining clip still plays";
}

namespace
{
// A straight line from `from` at 0 to `to` at the length (both slopes on the line).
Vector3Curve LinearVector(const char* path, const Vector3f& from, const Vector3f& to, float length)
{
    Vector3Curve record;
    record.path = path;
    // The slope of the line joining the two keys, used at both ends, keeps the curve straight:
    // from 0 to 2 over 1 s it is 2, and the sample at 0.5 is 1. length must not be 0.
    const Vector3f slope = (to - from) * (1.0f / length);
    for (const auto& [time, value] : {std::pair<float, Vector3f>(0.0f, from), std::pair<float, Vector3f>(length, to)})
    {
        AnimationCurveVec3::Keyframe key;
        key.time = time;
        key.value = value;
        key.inSlope = key.outSlope = slope;
        record.curve.AddKey(key);
    }
    return record;
}

// A child "child" of the rig with a renderer.
AnimatedTestRenderer* RenderedChild(GameObject* rig, GameObject*& child)
{
    child = GameObjectWorld::NewGameObject("child", rig);
    AnimatedTestRenderer* renderer = NewObject<AnimatedTestRenderer>();
    child->AddComponentInternal(renderer);
    return renderer;
}

float AngleAboutZ(const Quaternionf& q)
{
    // A turn by angle a about z has z = sin(a/2) and w = cos(a/2), so atan2 gives half the angle
    // in radians: z = w = 0.7071 gives 45 degrees, doubled to 90. It holds for turns about z
    // alone.
    return 2.0f * std::atan2(q.z, q.w) * 57.29578f;
}
} // namespace

// With culling by renderers a component plays only while a renderer of its hierarchy is visible:
// the first one becoming visible links it and samples it in that same call.
TEST_F(AnimationComponentTest, CullingByRenderersLinksAndSamplesOnVisibility)
{
    enum Event
    {
        kBecomesVisible,
        kBecomesInvisible,
        kRendererDestroyed,
    };
    const struct
    {
        const char* name;
        Event event;
        bool linked;
    } cases[] = {
        {"the first visible renderer links and samples at once", kBecomesVisible, true},
        {"the last renderer going invisible unlinks", kBecomesInvisible, false},
        {"a destroyed renderer leaves the cache and unlinks", kRendererDestroyed, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* rig = GameObjectWorld::NewGameObject("rig");
        GameObject* child = nullptr;
        AnimatedTestRenderer* renderer = RenderedChild(rig, child);
        AnimationClip* walk = PositionClip("walk", Vector3f(1.0f, 0.0f, 0.0f));
        // Put together by hand because the culling type has to be set before the component joins
        // the rig and awakes, which AddAnimation does in one go.
        Animation* animation = NewObject<Animation>();
        animation->m_Animations.push_back(PPtr<AnimationClip>(walk));
        animation->m_PlayAutomatically = false;
        animation->m_CullingType = kCullingBasedOnRenderers;
        rig->AddComponentInternal(animation);
        animation->AwakeAfterLoad(0);
        EXPECT_FALSE(animation->GetManagerNode().IsInList()) << "no states yet";

        // Play returns true even while the component is culled; the link to the manager, and with
        // it the sampling, waits for a visible renderer.
        ASSERT_TRUE(animation->Play(core::string("walk"), kStopSameLayer));
        EXPECT_FALSE(animation->IsVisible());
        EXPECT_FALSE(animation->GetManagerNode().IsInList()) << "every renderer is invisible: culled";
        EXPECT_EQ(GetAnimationManager()->GetCount(AnimationManager::kUpdateList), 0u);
        Transform* animated = GameObjectWorld::TransformOf(child);
        EXPECT_EQ(animated->GetLocalPosition().x, 0.0f);

        // No Advance takes place in this test, so the position of 1 can come only from a sample
        // taken inside this call.
        renderer->BecameVisible();
        EXPECT_TRUE(animation->IsVisible());
        EXPECT_TRUE(animation->GetManagerNode().IsInList());
        EXPECT_EQ(animated->GetLocalPosition().x, 1.0f) << "sampled in the same call";
        switch (c.event)
        {
        case kBecomesVisible:
            break;
        case kBecomesInvisible:
            renderer->BecameInvisible();
            break;
        case kRendererDestroyed:
            // Still visible when destroyed: the component has to drop it from its cache without a
            // BecameInvisible from the test.
            DestroyObjectImmediate(renderer, false);
            break;
        }
        EXPECT_EQ(animation->IsVisible(), c.linked);
        EXPECT_EQ(animation->GetManagerNode().IsInList(), c.linked);
        DestroyObjectImmediate(rig, false);
    }
}

// Material curves: "[n]." picks the renderer's material n, the letter after the property's dot
// its component; a material index the renderer lacks writes nothing.
TEST_F(AnimationComponentTest, MaterialCurvesDriveTheIndexedMaterialsComponent)
{
    const struct
    {
        const char* name;
        const char* attribute;
        int materials;
        int drivenMaterial; // -1: none
        int component;
    } cases[] = {
        {"prefix 1 with 'a' drives component 3 of the second material", "[1]._Color.a", 2, 1, 3},
        {"without a prefix the first material, 'g' component 1", "_Color.g", 2, 0, 1},
        {"prefix 1 with one material writes nothing", "[1]._Color.a", 1, -1, 0},
    };
    FastPropertyName color;
    color.Init("_Color");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* rig = GameObjectWorld::NewGameObject("rig");
        GameObject* child = nullptr;
        AnimatedTestRenderer* renderer = RenderedChild(rig, child);
        std::vector<Material*> shared;
        renderer->SetMaterialCount(c.materials);
        for (int m = 0; m < c.materials; ++m)
        {
            shared.push_back(NewObject<Material>());
            shared.back()->SetName(("shared" + std::to_string(m)).c_str());
            renderer->SetMaterialID(m, shared.back()->GetInstanceID());
        }
        AnimationClip* tint = NewClip("tint");
        tint->m_Legacy = true;
        tint->m_FloatCurves.push_back(
            MakeFloatCurveRecord(c.attribute, "child", Material::GetClassTypeRecord(), {{0.0f, 0.25f}, {1.0f, 0.25f}}));
        tint->AwakeAfterLoad(0);
        Animation* animation = AddAnimation({tint}, rig);
        ASSERT_TRUE(animation->Play(core::string("tint"), kStopSameLayer));
        Advance(*animation, 0.1);

        EXPECT_EQ(renderer->GetMaterialCount(), c.materials) << "no material slot is added";
        for (int m = 0; m < c.materials; ++m)
        {
            SCOPED_TRACE(m);
            // A slot's ID changes once the renderer makes its own copy of the material, so an
            // unchanged ID shows that no copy was made for the slot.
            const int32_t id = renderer->GetMaterials()[size_t(m)].GetInstanceID();
            if (m != c.drivenMaterial)
            {
                EXPECT_EQ(id, shared[size_t(m)]->GetInstanceID()) << "an untouched slot keeps its shared material";
                continue;
            }
            Material* instance = dynamic_object_cast<Material>(Object::IDToPointer(id));
            ASSERT_NE(instance, nullptr);
            EXPECT_NE(instance, shared[size_t(m)]) << "the renderer's own copy is written";
            const ColorRGBA value = instance->GetColor(color);
            const ColorRGBA before = shared[size_t(m)]->GetColor(color);
            // Arranged as r, g, b, a so that the component number in the table can index them: 'a'
            // is 3 and 'g' is 1.
            const float written[] = {value.r, value.g, value.b, value.a};
            const float kept[] = {before.r, before.g, before.b, before.a};
            for (int k = 0; k < 4; ++k)
            {
                SCOPED_TRACE(k);
                EXPECT_EQ(written[k], k == c.component ? 0.25f : kept[k]);
            }
            // Also guards the check itself: were the default value already 0.25, a curve that
            // wrote nothing would pass unnoticed.
            EXPECT_NE(kept[c.component], 0.25f) << "the shared material is left alone";
        }
        DestroyObjectImmediate(rig, false);
    }
}

// The additive pass adds each additive state's change from its curve's first key, weighted by the
// state's weight clamped to [0, 1], onto what the blend wrote (or the current value). Curves run in a
// straight line, so the expected values are the line's, by hand.
TEST_F(AnimationComponentTest, AdditiveStatesAddTheirChangeFromTheFirstKey)
{
    enum Property
    {
        kPosition,
        kEuler,
    };
    const struct
    {
        const char* name;
        Property property;
        bool blendBase; // a blended state writes the base value first
        float weight;
        float expected; // position x, or the angle about z in degrees
    } cases[] = {
        {"half weight over the blend: 1 + 0.5 x 1", kPosition, true, 0.5f, 1.5f},
        {"a weight above 1 counts as 1", kPosition, true, 2.0f, 2.0f},
        {"without a blended state, onto the current value", kPosition, false, 1.0f, 6.0f},
        {"a weight of 0.0001 or less adds nothing", kPosition, true, 0.00005f, 1.0f},
        {"Euler at full weight turns on from the blended 90 degrees", kEuler, true, 1.0f, 135.0f},
        {"Euler at half weight: half the turn from identity", kEuler, true, 0.5f, 112.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* rig = GameObjectWorld::NewGameObject("rig");
        GameObject* child = GameObjectWorld::NewGameObject("child", rig);
        Transform* animated = GameObjectWorld::TransformOf(child);
        // The starting value matters in the case without a blended state: 5 + 1 = 6. In the other
        // position cases the base clip writes 1 over it first.
        animated->SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
        AnimationClip* base = NewClip("base");
        base->m_Legacy = true;
        AnimationClip* extra = NewClip("extra");
        extra->m_Legacy = true;
        const float s = std::sqrt(0.5f);
        if (c.property == kPosition)
        {
            base->m_PositionCurves.push_back(ConstantVector("child", Vector3f(1.0f, 0.0f, 0.0f), 1.0f));
            // The first key is 0, so the change at 0.5 s is 1. Multiplied by the weight and added
            // to the base of 1, that gives 1.5 at weight 0.5, and 2 at weight 2, which is clamped
            // to 1.
            extra->m_PositionCurves.push_back(
                LinearVector("child", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 0.0f, 0.0f), 1.0f));
        }
        else
        {
            base->m_RotationCurves.push_back(ConstantRotation("child", Quaternionf(0.0f, 0.0f, s, s)));
            // At 0.5 s the turn is 45 degrees. At full weight 90 + 45 = 135; at half weight the
            // turn from identity shrinks to 22.5, giving 112.5.
            extra->m_EulerCurves.push_back(
                LinearVector("child", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 90.0f), 1.0f));
        }
        base->AwakeAfterLoad(0);
        extra->AwakeAfterLoad(0);
        Animation* animation = AddAnimation({base, extra}, rig);
        if (c.blendBase)
        {
            AnimationState* blended = animation->GetState(core::string("base"));
            blended->SetEnabled(true);
            blended->SetWeight(1.0f, false);
        }
        AnimationState* additive = animation->GetState(core::string("extra"));
        additive->SetBlendMode(kAnimationBlendModeAdditive);
        additive->SetEnabled(true);
        additive->SetWeight(c.weight, false);
        Advance(*animation, 0.5); // the line's midpoint: a change of 1, or 45 degrees
        // The tolerance of 0.00001 is finer than the 0.00005 that the tiny weight would add, so
        // the cut-off at 0.0001 is really tested.
        if (c.property == kPosition)
            EXPECT_NEAR(animated->GetLocalPosition().x, c.expected, 1e-5f);
        else
            EXPECT_NEAR(AngleAboutZ(animated->GetLocalRotation()), c.expected, 1e-3f);
        DestroyObjectImmediate(rig, false);
    }
}

// The networking layer hands a count of its own: the provider reads and writes no state past the
// component's, and a component that is not an Animation has none.
TEST_F(AnimationComponentTest, NetworkProviderStaysWithinTheStates)
{
    AnimationClip* walk = PositionClip("walk", Vector3f(1.0f, 0.0f, 0.0f));
    AnimationClip* jump = PositionClip("jump", Vector3f(3.0f, 0.0f, 0.0f));
    Animation* animation = AddAnimation({walk, jump});
    AnimatedTestComponent* other = NewObject<AnimatedTestComponent>();
    m_Root->AddComponentInternal(other);
    AnimationStateNetworkProvider provider;
    animation->Play(core::string("jump"), kStopSameLayer);

    // Neither 0 nor 1, the two values an enabled byte can be written as, so a write at the start
    // of a record cannot be mistaken for no write.
    const uint8_t kUntouched = 0xAB;
    // Room for four records, 48 bytes, though the component has two states: bytes 0 to 23 belong
    // to them and 24 to 47 must stay as they are.
    uint8_t buffer[4 * kAnimationStateSnapshotSize];
    std::memset(buffer, kUntouched, sizeof(buffer));
    provider.Serialize(*animation, buffer, 4);
    EXPECT_EQ(buffer[kAnimationStateSnapshotSize], 1) << "the second state, jump, is enabled";
    for (size_t i = 2 * kAnimationStateSnapshotSize; i < sizeof(buffer); ++i)
        ASSERT_EQ(buffer[i], kUntouched) << "byte " << i << " lies past the two states";
    // Records 2 and 3 hold filler that would read as enabled states; they must be ignored, with no
    // state added.
    provider.Deserialize(*animation, buffer, 4);
    EXPECT_EQ(animation->GetStateCount(), 2);
    EXPECT_TRUE(animation->GetState(core::string("jump"))->IsEnabled());

    EXPECT_EQ(provider.GetNetworkedStateCount(*other), 0);
    std::memset(buffer, kUntouched, sizeof(buffer));
    provider.Serialize(*other, buffer, 4);
    provider.Deserialize(*other, buffer, 4);
    EXPECT_EQ(buffer[0], kUntouched);
}
