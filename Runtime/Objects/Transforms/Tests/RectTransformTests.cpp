// The rect transform: layout maths with exact values, the setters' tolerance,
// moves made by others, fitting to a sprite, animation of depth, removal
// messages, driven properties and the rect kept across re-parenting.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Transforms/RectTransformHooks.h"
#include "Runtime/Objects/Transforms/RectTransformPropertyBinding.h"
#include "Runtime/Objects/Transforms/Tests/RectTransformTestSupport.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Objects/Types/PseudoTypes.h"

static void ExpectRect(const Rectf& rect, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(rect.x, x);
    EXPECT_FLOAT_EQ(rect.y, y);
    EXPECT_FLOAT_EQ(rect.width, width);
    EXPECT_FLOAT_EQ(rect.height, height);
}

static float NextFloatUp(float value, int32_t steps)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    bits += uint32_t(steps);
    memcpy(&value, &bits, sizeof(bits));
    return value;
}

TEST_F(RectTransformTest, ConstructionUsesTheLayoutDefaults)
{
    UI::RectTransform* rect = Produce<UI::RectTransform>();
    EXPECT_EQ(rect->GetAnchorMin(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rect->GetAnchorMax(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(100.0f, 100.0f));
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_TRUE(rect->IsDirty());
    EXPECT_EQ(rect->GetTypeRecord()->classID, 224);
    EXPECT_STREQ(rect->GetTypeRecord()->className, "RectTransform");
    EXPECT_TRUE(rect->Is<Transform>());
}

TEST_F(RectTransformTest, DefaultsUnderAParentRectCentreOnTheAnchorPoint)
{
    GameObject* parent = NewRectParent("Parent", 200.0f, 100.0f);
    ExpectRect(RectOf(parent)->GetRect(), 0.0f, 0.0f, 200.0f, 100.0f);
    GameObject* child = NewRectGameObject("Child", parent);
    UI::RectTransform* rect = RectOf(child);

    ExpectRect(rect->GetRectInParentSpace(), 50.0f, 0.0f, 100.0f, 100.0f);
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(100.0f, 50.0f, 0.0f));
    ExpectRect(rect->GetRect(), -50.0f, -50.0f, 100.0f, 100.0f);
    EXPECT_FALSE(rect->IsDirty());
}

struct LayoutCase
{
    const char* name;
    Vector2f anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
    Rectf expectedInParent;
    Vector2f expectedLocal;
};

TEST_F(RectTransformTest, LayoutInA200By100Parent)
{
    const LayoutCase cases[] = {
        {"stretched", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0, 200, 100}, {100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0, 0}, {-20, -10}, {0.5f, 0.5f}, {10, 5, 180, 90}, {100, 50}},
        {"corner pivot", {0, 0}, {0, 0}, {30, 40}, {50, 20}, {0, 0}, {30, 40, 50, 20}, {30, 40}},
        {"top right", {1, 1}, {1, 1}, {-10, -10}, {40, 40}, {1, 1}, {150, 50, 40, 40}, {190, 90}},
        {"horizontal stretch", {0, 0.5f}, {1, 0.5f}, {0, 5}, {0, 30}, {0.5f, 0.5f}, {0, 40, 200, 30}, {100, 55}},
    };
    GameObject* parent = NewRectParent("Parent", 200.0f, 100.0f);
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* child = NewRectGameObject(c.name, parent);
        UI::RectTransform* rect = RectOf(child);
        rect->SetAnchorMin(c.anchorMin);
        rect->SetAnchorMax(c.anchorMax);
        rect->SetAnchoredPosition(c.anchoredPosition);
        rect->SetSizeDelta(c.sizeDelta);
        rect->SetPivot(c.pivot);
        const Rectf& expected = c.expectedInParent;
        ExpectRect(rect->GetRectInParentSpace(), expected.x, expected.y, expected.width, expected.height);
        EXPECT_EQ(rect->GetLocalPosition(), Vector3f(c.expectedLocal.x, c.expectedLocal.y, 0.0f));
        ExpectRect(rect->GetRect(), -expected.width * c.pivot.x, -expected.height * c.pivot.y, expected.width,
                   expected.height);
    }
}

TEST_F(RectTransformTest, UnderAPlainTransformTheParentRectHasNoSize)
{
    GameObject* root = NewGameObject("Root");
    GameObject* child = NewRectGameObject("Child", root);
    UI::RectTransform* rect = RectOf(child);
    rect->SetAnchorMin(Vector2f(0.0f, 0.0f));
    rect->SetAnchorMax(Vector2f(1.0f, 1.0f));
    ExpectRect(rect->GetRectInParentSpace(), -50.0f, -50.0f, 100.0f, 100.0f);
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(RectTransformTest, SettersIgnoreChangesWithinTenUnitsInTheLastPlace)
{
    GameObject* parent = NewRectParent("Parent", 200.0f, 100.0f);
    GameObject* child = NewRectGameObject("Child", parent);
    LayoutListener* listener = AddListener(child);
    UI::RectTransform* rect = RectOf(child);
    rect->SetAnchoredPosition(Vector2f(3.0f, 4.0f));
    listener->m_ChangedFlags.clear();

    rect->SetAnchoredPosition(Vector2f(NextFloatUp(3.0f, 10), 4.0f));
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(3.0f, 4.0f));
    EXPECT_TRUE(listener->m_ChangedFlags.empty());

    rect->SetAnchoredPosition(Vector2f(NextFloatUp(3.0f, 11), 4.0f));
    EXPECT_EQ(rect->GetAnchoredPosition().x, NextFloatUp(3.0f, 11));

    // Across the sign only zeros are equal.
    EXPECT_TRUE(RectTransformValuesApproximatelyEqual(Vector2f(0.0f, 1.0f), Vector2f(-0.0f, 1.0f)));
    EXPECT_FALSE(RectTransformValuesApproximatelyEqual(Vector2f(1e-45f, 0.0f), Vector2f(-1e-45f, 0.0f)));
}

TEST_F(RectTransformTest, ALayoutChangeNotifiesTheMovedTransformAndResizesChildren)
{
    GameObject* parent = NewRectParent("Parent", 200.0f, 100.0f);
    GameObject* child = NewRectGameObject("Child", parent);
    UI::RectTransform* childRect = RectOf(child);
    childRect->SetAnchorMin(Vector2f(0.0f, 0.0f));
    childRect->SetAnchorMax(Vector2f(1.0f, 1.0f));
    childRect->SetSizeDelta(Vector2f(0.0f, 0.0f));
    LayoutListener* parentListener = AddListener(parent);
    LayoutListener* childListener = AddListener(child);

    RectOf(parent)->SetSizeDelta(Vector2f(300.0f, 100.0f));

    EXPECT_EQ(parentListener->m_DimensionsChanged, 1);
    EXPECT_EQ(childListener->m_DimensionsChanged, 1);
    ExpectRect(childRect->GetRect(), -150.0f, -50.0f, 300.0f, 100.0f);
    EXPECT_EQ(childRect->GetLocalPosition(), Vector3f(150.0f, 50.0f, 0.0f));
    // The layout's own move carries the engine bit, so the anchored position stays.
    ASSERT_FALSE(childListener->m_ChangedFlags.empty());
    EXPECT_EQ(childListener->m_ChangedFlags.back() & (kPositionChanged | kPositionSetByEngine),
              kPositionChanged | kPositionSetByEngine);
    EXPECT_EQ(childRect->GetAnchoredPosition(), Vector2f(0.0f, 0.0f));
}

TEST_F(RectTransformTest, MovesMadeByOthersBecomeTheAnchoredPosition)
{
    GameObject* parent = NewRectParent("Parent", 200.0f, 100.0f);
    GameObject* child = NewRectGameObject("Child", parent);
    UI::RectTransform* rect = RectOf(child);

    rect->SetLocalPositionAndNotify(Vector3f(110.0f, 45.0f, 2.0f));
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(10.0f, -5.0f));
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(110.0f, 45.0f, 2.0f));

    // A move flagged as the engine's own leaves the anchored position alone.
    rect->SetLocalPosition(Vector3f(130.0f, 45.0f, 2.0f));
    rect->SetChangedFlags(kPositionChanged | kPositionSetByEngine);
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(10.0f, -5.0f));

    // With the adopt bit the value is stored without a further layout pass.
    rect->OnTransformChanged(kPositionChanged | kAdoptAnchoredPosition);
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(30.0f, -5.0f));
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(130.0f, 45.0f, 2.0f));
}

TEST_F(RectTransformTest, ReparentingKeepsTheRectSizeAndWorldPosition)
{
    GameObject* first = NewRectParent("First", 200.0f, 100.0f);
    GameObject* second = NewRectParent("Second", 400.0f, 300.0f);
    TransformOf(second)->SetPosition(Vector3f(50.0f, 20.0f, 0.0f));
    GameObject* child = NewRectGameObject("Child", first);
    UI::RectTransform* rect = RectOf(child);
    rect->SetAnchorMin(Vector2f(0.0f, 0.0f));
    rect->SetAnchorMax(Vector2f(1.0f, 1.0f));
    rect->SetSizeDelta(Vector2f(-20.0f, -20.0f));
    const Vector3f world = rect->GetPosition();

    ASSERT_TRUE(rect->SetParent(TransformOf(second), Transform::kWorldPositionStays));

    EXPECT_FLOAT_EQ(rect->GetRect().width, 180.0f);
    EXPECT_FLOAT_EQ(rect->GetRect().height, 80.0f);
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(-220.0f, -220.0f));
    EXPECT_EQ(rect->GetPosition(), world);
}

TEST_F(RectTransformTest, TakingAPlainTransformsPlaceAdoptsItsPosition)
{
    GameObject* gameObject = NewGameObject("Plain");
    TransformOf(gameObject)->SetLocalPositionAndNotify(Vector3f(7.0f, 8.0f, 9.0f));
    UI::RectTransform* rect = Produce<UI::RectTransform>();
    rect->SetDefaultValues();
    gameObject->ReplaceTransform(rect);
    EXPECT_EQ(RectOf(gameObject), rect);
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(7.0f, 8.0f));
}

struct SpriteFitCase
{
    const char* name;
    RectTransformSpriteLookup lookup;
    Vector2f expectedSizeDelta;
    Vector2f expectedPivot;
};

static RectTransformSpriteLookup s_SpriteLookup;
static RectTransformSpriteLookup FindTestSprite(GameObject&, RectTransformSprite& sprite)
{
    // 64 x 32 pixels at 32 per unit with its origin at the lower-left quarter point.
    sprite.rectSize = Vector2f(64.0f, 32.0f);
    sprite.pixelsPerUnit = 32.0f;
    sprite.boundsCenter = Vector3f(0.5f, 0.25f, 0.0f);
    sprite.boundsExtents = Vector3f(1.0f, 0.5f, 0.0f);
    return s_SpriteLookup;
}

TEST_F(RectTransformTest, ResetFromContextFitsToTheSprite)
{
    const SpriteFitCase cases[] = {
        {"no renderer", kNoSpriteRenderer, {100, 100}, {0.5f, 0.5f}},
        {"renderer without sprite", kSpriteRendererWithoutSprite, {1, 1}, {0.5f, 0.5f}},
        {"sprite", kSpriteFound, {2, 1}, {0.25f, 0.25f}},
    };
    GetRectTransformHooks().findSprite = &FindTestSprite;
    for (const SpriteFitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_SpriteLookup = c.lookup;
        UI::RectTransform* rect = RectOf(NewRectGameObject(c.name));
        rect->ResetFromContext();
        EXPECT_EQ(rect->GetSizeDelta(), c.expectedSizeDelta);
        EXPECT_EQ(rect->GetPivot(), c.expectedPivot);
    }
}

TEST_F(RectTransformTest, ResetLayoutToDefaultsKeepsTheAnchoredPosition)
{
    UI::RectTransform* rect = RectOf(NewRectGameObject("Rect"));
    rect->SetAnchorMin(Vector2f(0.0f, 0.0f));
    rect->SetPivot(Vector2f(1.0f, 1.0f));
    rect->SetAnchoredPosition(Vector2f(5.0f, 6.0f));
    rect->ResetLayoutToDefaults();
    EXPECT_EQ(rect->GetAnchorMin(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(5.0f, 6.0f));
    EXPECT_TRUE(rect->IsDirty());
}

TEST_F(RectTransformTest, AnimatingDepthChangesOnlyZ)
{
    GameObject* parent = NewRectParent("Parent", 200.0f, 100.0f);
    UI::RectTransform* rect = RectOf(NewRectGameObject("Child", parent));
    RectTransformPropertyBinding binding;

    uint32_t attribute = 0;
    EXPECT_FALSE(binding.GenerateBinding("m_LocalPosition.x", false, attribute));
    EXPECT_FALSE(binding.GenerateBinding("m_LocalPosition.z", true, attribute));
    ASSERT_TRUE(binding.GenerateBinding("m_LocalPosition.z", false, attribute));
    EXPECT_EQ(attribute, AnimationPathChecksum("m_LocalPosition.z"));
    EXPECT_EQ(binding.GetBindingValueType(attribute), &PseudoTypes::Float);
    EXPECT_EQ(binding.GetBindingValueType(attribute + 1), nullptr);
    EXPECT_STREQ(binding.AttributeToPath("m_LocalPosition.z").c_str(), "m_LocalPosition.z");
    EXPECT_STREQ(binding.AttributeToPath("m_LocalPosition.y").c_str(), "");

    binding.SetFloatValue(rect, -3.0f);
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(100.0f, 50.0f, -3.0f));
    EXPECT_EQ(binding.GetFloatValue(rect), -3.0f);
    EXPECT_EQ(binding.GetFloatValue(TransformOf(NewGameObject("Plain"))), 0.0f);
}

TEST_F(RectTransformTest, DestroyingTheComponentTellsEveryDescendant)
{
    GameObject* root = NewRectGameObject("Root");
    GameObject* child = NewRectGameObject("Child", root);
    GameObject* grandChild = NewGameObject("GrandChild", child);
    LayoutListener* listeners[] = {AddListener(root), AddListener(child), AddListener(grandChild)};

    RectOf(root)->Deactivate(kNormalDeactivate);
    for (LayoutListener* listener : listeners)
        EXPECT_EQ(listener->m_Removed, 0);
    RectOf(root)->Deactivate(kDeactivateToDestroyComponent);
    for (LayoutListener* listener : listeners)
        EXPECT_EQ(listener->m_Removed, 1);
}

static int32_t s_ReapplyCount = 0;
static void CountReapply(UI::RectTransform&)
{
    ++s_ReapplyCount;
}

TEST_F(RectTransformTest, DrivenPropertiesAreReappliedOnlyWhileScriptingRuns)
{
    s_ReapplyCount = 0;
    GetRectTransformHooks().sendReapplyDrivenProperties = &CountReapply;
    UI::RectTransform* rect = RectOf(NewRectGameObject("Rect"));
    rect->AwakeAfterLoad(0);
    EXPECT_EQ(s_ReapplyCount, 0);

    Object* scriptingManager = Produce<LayoutListener>();
    SetManagerInTable(kMonoManagerSlot, scriptingManager);
    rect->AwakeAfterLoad(0);
    rect->AwakeAfterLoad(16);
    rect->AwakeAfterLoad(kAwakeActivation);
    rect->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(s_ReapplyCount, 2);
    SetManagerInTable(kMonoManagerSlot, nullptr);
}

TEST_F(RectTransformTest, AwakeModesThatSkipTheLayoutLeaveTheRectDirty)
{
    GameObject* parent = NewRectParent("Parent", 200.0f, 100.0f);
    UI::RectTransform* rect = Produce<UI::RectTransform>();
    rect->SetDefaultValues();
    rect->SetParent(TransformOf(parent), Transform::kLocalPositionStays);
    rect->SetAnchoredPositionWithoutUpdate(Vector2f(10.0f, 0.0f));
    rect->AwakeAfterLoad(kAwakeActivation);
    EXPECT_NE(rect->GetLocalPosition().x, 110.0f);
    rect->AwakeAfterLoad(0);
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(110.0f, 50.0f, 0.0f));
}

static std::vector<std::pair<const ObjectTypeInfo*, int32_t>> s_RegisteredBindings;
static void RecordBinding(const ObjectTypeInfo* type, int32_t kind, RectTransformPropertyBinding* binding)
{
    if (binding != nullptr)
        s_RegisteredBindings.push_back({type, kind});
}

TEST_F(RectTransformTest, TheClassRegistersItsBindingOnlyWithAnAnimationSystem)
{
    // The fixture initialised the class without one.
    s_RegisteredBindings.clear();
    GetRectTransformHooks().registerAnimationBinding = &RecordBinding;
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    registry->CallCleanupCallbacks();
    registry->CallInitializeCallbacks();
    ASSERT_EQ(s_RegisteredBindings.size(), 1u);
    EXPECT_EQ(s_RegisteredBindings[0].first, UI::RectTransform::GetClassTypeRecord());
    EXPECT_EQ(s_RegisteredBindings[0].second, 28);
}
