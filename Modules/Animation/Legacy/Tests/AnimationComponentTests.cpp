// The legacy Animation component: playing, queueing, stopping and fading states by name, its
// stored form, and the blend of its states into the hierarchy. Expected values follow the play
// and blend rules by hand (constant curves, so every sample is the curve's value).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Modules/Animation/Clip/Tests/AnimationClipTestSupport.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationManager.h"
#include "Modules/Animation/Legacy/AnimationStateSnapshot.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
double s_Time = 0.0;
double Clock()
{
    return s_Time;
}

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

class AnimationComponentTest : public AnimationClipTest
{
protected:
    void SetUp() override
    {
        AnimationClipTest::SetUp();
        s_Time = 0.0;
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
            Advance(*animation, 0.5);
            EXPECT_FALSE(clone->IsEnabled()) << "walk still has 0.25 s to go";
            Advance(*animation, 0.5);
            EXPECT_TRUE(clone->IsEnabled()) << "walk ended: the clone starts";
            EXPECT_TRUE(animation->GetQueue().empty());
            // walk is sampled one last time at weight 0.0001001 beside the clone.
            EXPECT_NEAR(ChildPosition().x, 3.0f, 1e-3f);
            Advance(*animation, 1.5);
            EXPECT_EQ(animation->GetState(core::string("jump - Queued Clone")), nullptr) << "deleted once stopped";
            EXPECT_EQ(animation->GetStateCount(), 2);
            break;
        }
        case kStopAllLayers:
            jumpState->SetLayer(1);
            jumpState->SetEnabled(true);
            animation->QueueCrossFade(core::string("jump"), false, kStopSameLayer, 0.0f);
            animation->Play(core::string("walk"), kStopSameLayer);
            EXPECT_TRUE(jumpState->IsEnabled()) << "another layer keeps playing";
            EXPECT_EQ(animation->GetQueue().size(), 1u) << "and keeps its queue";
            animation->Play(core::string("walk"), kStopAll);
            EXPECT_FALSE(jumpState->IsEnabled());
            EXPECT_TRUE(animation->GetQueue().empty());
            break;
        }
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
            const float weightB = c.check == kHigherLayerLeaves ? 0.3f : (c.check == kSameLayerAverage ? 0.5f : 1.0f);
            play(sa, c.check == kSameLayerAverage ? 0.5f : 1.0f, 0);
            play(sb, weightB, c.check == kSameLayerAverage || c.check == kSharedBinding ? 0 : 1);
            Advance(*animation, 0.1);
            EXPECT_EQ(animation->GetBoundCurves().size(), 1u);
            const float expected = c.check == kHigherLayerHides    ? 3.0f
                                   : c.check == kHigherLayerLeaves ? 0.3f * 3.0f + 0.7f * 1.0f
                                                                   : 2.0f;
            EXPECT_FLOAT_EQ(childTransform->GetLocalPosition().x, expected);
            break;
        }
        case kMissingPath:
        {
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
            play(animation->GetState(core::string("b")), 0.2f, 0);
            Advance(*animation, 0.1);
            EXPECT_FLOAT_EQ(childTransform->GetLocalPosition().x, 3.0f);
            break;
        case kOppositeQuaternions:
        {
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
            DestroyObjectImmediate(extra, false);
            Advance(*animation, 0.1);
            EXPECT_EQ(animation->GetBoundCurves().size(), 1u) << "rebuilt without the lost child";
            EXPECT_FLOAT_EQ(childTransform->GetLocalPosition().x, 2.0f);
            break;
        }
        case kUncachedBlend:
        {
            std::vector<AnimationClip*> clips;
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
    Animation* copy = AddAnimation({walk, jump}, m_Child);
    AnimationStateNetworkProvider provider;
    EXPECT_EQ(provider.GetNetworkedStateCount(*source), 2) << "the states are built on request";
    source->Play(core::string("jump"), kStopSameLayer);
    source->GetState(core::string("jump"))->SetTime(0.5f);
    uint8_t buffer[2 * kAnimationStateSnapshotSize] = {};
    provider.Serialize(*source, buffer, 2);
    provider.Deserialize(*copy, buffer, 2);
    EXPECT_FALSE(copy->GetState(core::string("walk"))->IsEnabled());
    AnimationState* copied = copy->GetState(core::string("jump"));
    EXPECT_TRUE(copied->IsEnabled());
    EXPECT_EQ(copied->GetWeight(), 1.0f);
    EXPECT_EQ(copied->GetTime(), 0.5);

    SetAnimationClipChangedCallback(&AnimationState::OnClipChanged);
    AnimationState* walking = source->GetState(core::string("walk"));
    DestroyObjectImmediate(walk, false);
    SetAnimationClipChangedCallback(nullptr);
    EXPECT_EQ(walking->GetClip(), nullptr);
    EXPECT_EQ(copy->GetState(core::string("walk"))->GetClip(), nullptr);
    EXPECT_EQ(walking->GetName(), core::string("walk")) << "the state keeps its name";
    Advance(*source, 0.1);
    EXPECT_FLOAT_EQ(ChildPosition().x, 3.0f) << "the remaining clip still plays";
}
