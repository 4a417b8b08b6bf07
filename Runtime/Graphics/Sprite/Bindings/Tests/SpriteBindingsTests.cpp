// The managed sprite API's internal calls: found by their managed names, answering from the sprite
// behind the wrapper, and raising the managed exceptions for a wrapper without a sprite or a tight-packed one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Materials/Bindings/TestSupport/WrapperStandIn.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite/Bindings/SpriteBindings.h"
#include "Runtime/Graphics/Sprite/Bindings/SpriteRendererBindings.h"
#include "Runtime/Graphics/Sprite/TestSupport/SpriteTestSupport.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

// Fake stacks would hide the managed objects' roots from the collector.
extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=0";
}

namespace
{
// A managed texture object of a small stand-in class, for the texture getters to hand back.
ScriptingObjectPtr NewManagedTexture()
{
    // The lambda runs on the first call only. Later calls reuse the class and create just a new
    // object, so two textures in one test are distinct objects of the same class.
    static KestromClass* const textureClass = []
    {
        KestromImage* image = KestromDefineImage("SpriteBindingsTests.dll");
        KestromClass* klass = KestromDefineClass(image, "OrvixEngine", "Texture2D", nullptr);
        KestromAddField(klass, "m_CachedPtr", &KestromCorlib().intPtrClass->type, 0x3);
        return klass;
    }();
    return CreateScriptingObject(textureClass);
}

// Holds the managed wrappers that native objects keep, in place of a running managed runtime.
class HandleTable : public ScriptingGCHandleBackend
{
public:
    // A handle is the object's index in m_Targets: the first is 0, the next 1. Indices are not
    // reused after a free, and the flag argument is ignored.
    int64_t NewHandle(KestromObject* object, bool) override
    {
        m_Targets.push_back(object);
        return int64_t(m_Targets.size() - 1);
    }
    // The handle must be one that NewHandle returned, as the index is not checked. A freed handle
    // gives null.
    KestromObject* GetTarget(int64_t handle) override { return m_Targets[size_t(handle)]; }
    // The slot is cleared, not erased, because erasing would shift the handles behind it: with 0,
    // 1 and 2 in use, erasing 1 would leave 2 past the end.
    void FreeHandle(int64_t handle) override { m_Targets[size_t(handle)] = nullptr; }

private:
    std::vector<KestromObject*> m_Targets;
};

// Gives each test one live sprite and a handle table of its own. The sprite starts without a
// texture, and tests change its render data directly to reach the state they need.
class SpriteBindingsTest : public SpriteObjectTest
{
protected:
    void SetUp() override
    {
        SpriteObjectTest::SetUp();
        // Installed before any object is made, so that wrappers bound during the test keep their
        // handles in this table. The previous backend is kept for TearDown.
        m_PreviousHandles = SetScriptingGCHandleBackend(&m_Handles);
        m_Sprite = NewSprite();
    }
    void TearDown() override
    {
        // Null when SetUp stopped before it made the sprite.
        if (m_Sprite != nullptr)
            Destroy(m_Sprite);
        SpriteObjectTest::TearDown();
        // Comes last, because destroying objects above may still free handles through the table.
        // It cannot be left out: m_Handles dies with the fixture, and the global backend would
        // then point at freed memory.
        SetScriptingGCHandleBackend(m_PreviousHandles);
    }

    HandleTable m_Handles;
    ScriptingGCHandleBackend* m_PreviousHandles = nullptr;
    Sprite* m_Sprite = nullptr;
};
} // namespace

TEST_F(SpriteBindingsTest, CallsAreRegisteredUnderTheirManagedNames)
{
    // Called directly, so the lookups below do not depend on the engine's start-up having run.
    RegisterSpriteInternalCalls();
    // Each name is paired with the function it must lead to. Comparing addresses also catches two
    // calls of the same signature being swapped, such as GetInnerUV and GetOuterUV, which a check
    // for non-null would let through.
    const std::pair<const char*, const void*> calls[] = {
        {"OrvixEngine.Sprite::INTERNAL_get_bounds", reinterpret_cast<const void*>(&Sprite_CUSTOM_INTERNAL_get_bounds)},
        {"OrvixEngine.Sprite::INTERNAL_get_rect", reinterpret_cast<const void*>(&Sprite_CUSTOM_INTERNAL_get_rect)},
        {"OrvixEngine.Sprite::get_pixelsPerUnit", reinterpret_cast<const void*>(&Sprite_Get_Custom_PropPixelsPerUnit)},
        {"OrvixEngine.Sprite::get_texture", reinterpret_cast<const void*>(&Sprite_Get_Custom_PropTexture)},
        {"OrvixEngine.Sprite::get_associatedAlphaSplitTexture",
         reinterpret_cast<const void*>(&Sprite_Get_Custom_PropAssociatedAlphaSplitTexture)},
        {"OrvixEngine.Sprite::INTERNAL_get_textureRect",
         reinterpret_cast<const void*>(&Sprite_CUSTOM_INTERNAL_get_textureRect)},
        {"OrvixEngine.Sprite::get_packed", reinterpret_cast<const void*>(&Sprite_Get_Custom_PropPacked)},
        {"OrvixEngine.Sprite::INTERNAL_get_border", reinterpret_cast<const void*>(&Sprite_CUSTOM_INTERNAL_get_border)},
        {"OrvixEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV",
         reinterpret_cast<const void*>(&DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV)},
        {"OrvixEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV",
         reinterpret_cast<const void*>(&DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV)},
        {"OrvixEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding",
         reinterpret_cast<const void*>(&DataUtility_CUSTOM_INTERNAL_CALL_GetPadding)},
        {"OrvixEngine.Sprites.DataUtility::Internal_GetMinSize",
         reinterpret_cast<const void*>(&DataUtility_CUSTOM_Internal_GetMinSize)},
    };
    for (const auto& call : calls)
        EXPECT_EQ(RuntimeLookupInternalCall(call.first), call.second) << call.first;
}

TEST_F(SpriteBindingsTest, PropertiesComeFromTheSpriteBehindTheWrapper)
{
    // 200 x 100 pixels at 100 pixels per unit: a 2 x 1 box round the pivot, 0.2 deep.
    m_Sprite->SetRect(Rectf(10, 20, 200, 100));
    // x and z lie along the width, y and w along the height. The minimum size expected below is
    // their sums: 4 + 8 = 12 by 2 + 6 = 8.
    m_Sprite->SetBorder(Vector4f(4, 2, 8, 6));
    WrapperStandIn self(m_Sprite);

    AABB bounds;
    Sprite_CUSTOM_INTERNAL_get_bounds(self.Get(), &bounds);
    // The rectangle's origin of (10, 20) plays no part in the bounds. The extents are half sizes:
    // 200 / 100 / 2 = 1, 100 / 100 / 2 = 0.5 and 0.2 / 2 = 0.1.
    EXPECT_EQ(bounds.GetCenter(), Vector3f(0, 0, 0));
    EXPECT_EQ(bounds.GetExtent(), Vector3f(1, 0.5f, 0.1f));
    Rectf rect;
    Sprite_CUSTOM_INTERNAL_get_rect(self.Get(), &rect);
    EXPECT_EQ(rect, Rectf(10, 20, 200, 100));
    EXPECT_EQ(Sprite_Get_Custom_PropPixelsPerUnit(self.Get()), 100.0f);
    Vector4f border;
    Sprite_CUSTOM_INTERNAL_get_border(self.Get(), &border);
    EXPECT_EQ(border, Vector4f(4, 2, 8, 6));
    Vector2f minSize;
    DataUtility_CUSTOM_Internal_GetMinSize(self.Get(), &minSize);
    EXPECT_EQ(minSize, Vector2f(12, 8));

    // Packed is bit 0 of the settings alone.
    const struct
    {
        uint32_t settings;
        bool packed;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {2u << 2, false}};
    // The last case, 2 << 2 = 8, sets a higher bit and leaves bit 0 clear, so a test for any
    // non-zero setting would fail it.
    for (const auto& c : cases)
    {
        m_Sprite->GetRenderData().settingsRaw = c.settings;
        EXPECT_EQ(Sprite_Get_Custom_PropPacked(self.Get()), c.packed) << c.settings;
    }
}

// The sprite is 32 x 16, but only 28 x 14 of it is stored in the texture, at (16, 8). The offset
// (2, 1) is what was cut from the left and bottom, so all three results have to account for the
// trimming.
TEST_F(SpriteBindingsTest, NinePatchValuesAreInTextureSpace)
{
    m_Sprite->SetRect(Rectf(0, 0, 32, 16));
    m_Sprite->SetBorder(Vector4f(4, 2, 8, 6));
    // A reference into the sprite, so the texture assigned further down reaches the getters
    // without another call.
    SpriteRenderData& data = m_Sprite->GetRenderData();
    data.textureRect = Rectf(16, 8, 28, 14);
    data.textureRectOffset = Vector2f(2, 1);
    WrapperStandIn self(m_Sprite);

    // Without a texture the UVs cover the whole (missing) texture.
    Vector4f outer, inner, padding;
    DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV(self.Get(), &outer);
    DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV(self.Get(), &inner);
    // The border and texture rectangle are already set, yet both results stay at 0 to 1, since
    // there is no texture size to divide by.
    EXPECT_EQ(outer, Vector4f(0, 0, 1, 1));
    EXPECT_EQ(inner, Vector4f(0, 0, 1, 1));

    // Both sides are powers of two, so the divisions are exact and the results can be compared
    // with EXPECT_EQ.
    Texture2D* texture = NewTexture(64, 32);
    data.texture = texture;
    DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV(self.Get(), &outer);
    DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV(self.Get(), &inner);
    DataUtility_CUSTOM_INTERNAL_CALL_GetPadding(self.Get(), &padding);
    // Outer: (16, 8, 16 + 28, 8 + 14) over 64 x 32.
    EXPECT_EQ(outer, Vector4f(16.0f / 64, 8.0f / 32, 44.0f / 64, 22.0f / 32));
    // Inner: (16 - 2 + 4, 8 - 1 + 2, 16 - 2 + 32 - 8, 8 - 1 + 16 - 6) over 64 x 32.
    EXPECT_EQ(inner, Vector4f(18.0f / 64, 9.0f / 32, 38.0f / 64, 17.0f / 32));
    // Padding: (2, 1, 32 - (2 + 28), 16 - (1 + 14)) pixels.
    EXPECT_EQ(padding, Vector4f(2, 1, 2, 1));
    Destroy(texture);
}

// Follows both texture references through three states: never set, set to a texture with a managed
// object, and set to one since destroyed.
TEST_F(SpriteBindingsTest, TexturesResolveToTheirManagedObjectsOrNull)
{
    WrapperStandIn self(m_Sprite);
    EXPECT_EQ(Sprite_Get_Custom_PropTexture(self.Get()), nullptr);
    EXPECT_EQ(Sprite_Get_Custom_PropAssociatedAlphaSplitTexture(self.Get()), nullptr);

    Texture2D* texture = NewTexture(8, 8);
    Texture2D* alpha = NewTexture(8, 8);
    // Two separate managed objects, so a getter that returned the other texture's object would be
    // caught.
    ScriptingObjectPtr managedTexture = NewManagedTexture();
    ScriptingObjectPtr managedAlpha = NewManagedTexture();
    BindScriptingWrapperToObject(managedTexture, texture);
    BindScriptingWrapperToObject(managedAlpha, alpha);
    m_Sprite->GetRenderData().texture = texture;
    m_Sprite->GetRenderData().alphaTexture = alpha;
    // Pointer equality: the getter must return the very object bound to the texture, not a fresh
    // wrapper for it.
    EXPECT_EQ(Sprite_Get_Custom_PropTexture(self.Get()), managedTexture);
    EXPECT_EQ(Sprite_Get_Custom_PropAssociatedAlphaSplitTexture(self.Get()), managedAlpha);

    // A reference to a texture that is gone reads as null again.
    Destroy(texture);
    Destroy(alpha);
    // The render data was not touched after the textures were destroyed, so the null comes from
    // the reference no longer resolving.
    EXPECT_EQ(Sprite_Get_Custom_PropTexture(self.Get()), nullptr);
    EXPECT_EQ(Sprite_Get_Custom_PropAssociatedAlphaSplitTexture(self.Get()), nullptr);
}

TEST_F(SpriteBindingsTest, TextureRectIsRefusedForTightPackedSprites)
{
    WrapperStandIn self(m_Sprite);
    m_Sprite->GetRenderData().textureRect = Rectf(1, 2, 3, 4);
    // Packed (bit 0) without rectangle packing (bit 1) has no rectangle; every other mix has one.
    const struct
    {
        uint32_t settings;
        bool raises;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, false}, {1 | (3u << 2), true}};
    // The last case is 1 | 12 = 13: bit 0 is set and bit 1 clear, so it raises whatever the higher
    // bits hold. Settings 3 has both bits and returns the rectangle.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settings);
        m_Sprite->GetRenderData().settingsRaw = c.settings;
        // A marker value that differs from the sprite's rectangle, so the checks can tell whether
        // the call wrote its result.
        Rectf rect(9, 9, 9, 9);
        const RaisedException raised = CatchRaised([&] { Sprite_CUSTOM_INTERNAL_get_textureRect(self.Get(), &rect); });
        if (c.raises)
        {
            EXPECT_EQ(raised.message, "Sprite is not rectangle-packed. TextureRect is invalid.");
            // The marker must survive, which means the call has to raise before it writes through
            // the out pointer.
            EXPECT_EQ(rect, Rectf(9, 9, 9, 9));
        }
        else
        {
            // CatchRaised reports this text when the call returns normally.
            EXPECT_EQ(raised.message, "not raised");
            EXPECT_EQ(rect, Rectf(1, 2, 3, 4));
        }
    }
}

// Covers two ways for a live wrapper to have no sprite: no native object at all, and a native
// object of another class.
TEST_F(SpriteBindingsTest, AWrapperWithoutASpriteRaisesNullReference)
{
    WrapperStandIn empty(nullptr);
    Texture2D* texture = NewTexture(4, 4);
    WrapperStandIn notASprite(texture);
    // One call returns its value and the other writes it through a pointer, so both shapes of
    // getter are checked for each wrapper.
    for (WrapperStandIn* self : {&empty, &notASprite})
    {
        Vector4f value;
        EXPECT_EQ(CatchRaised([&] { Sprite_Get_Custom_PropPixelsPerUnit(self->Get()); }).className,
                  "NullReferenceException");
        EXPECT_EQ(CatchRaised([&] { DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV(self->Get(), &value); }).className,
                  "NullReferenceException");
    }
    Destroy(texture);
}

namespace
{
// The sprite renderer's calls, on a renderer without a game object.
class SpriteRendererBindingsTest : public SpriteBindingsTest
{
protected:
    // Adds the classes a sprite renderer needs, each base ahead of the class derived from it:
    // component, then renderer, then sprite renderer. They have to be registered by the time SetUp
    // produces the renderer.
    void RegisterExtraClasses() override
    {
        SpriteBindingsTest::RegisterExtraClasses();
        RegisterGameObjectClass();
        RegisterComponentClass();
        RegisterTransformClass();
        RegisterRendererClass();
        RegisterSpriteRendererClass();
    }
    void SetUp() override
    {
        SpriteBindingsTest::SetUp();
        // Needs the base SetUp first, which prepares the registered classes and the handle table.
        m_Renderer = Produce<SpriteRenderer>();
    }
    void TearDown() override
    {
        // The renderer goes first, while the sprite, the registry and the handle table of the base
        // fixture still stand.
        Destroy(m_Renderer);
        SpriteBindingsTest::TearDown();
    }
    SpriteRenderer* m_Renderer = nullptr;
};
} // namespace

TEST_F(SpriteRendererBindingsTest, SpriteGoesInAndComesBackAsItsManagedObject)
{
    // Only the sprite registration is called, yet the renderer's names are looked up next: the
    // test expects this one call to cover the renderer's calls too.
    RegisterSpriteInternalCalls();
    for (const char* name : {"OrvixEngine.SpriteRenderer::GetSprite_INTERNAL",
                             "OrvixEngine.SpriteRenderer::SetSprite_INTERNAL",
                             "OrvixEngine.SpriteRenderer::INTERNAL_set_color"})
        EXPECT_NE(RuntimeLookupInternalCall(name), nullptr) << name;

    WrapperStandIn self(m_Renderer);
    EXPECT_EQ(SpriteRenderer_CUSTOM_GetSprite_INTERNAL(self.Get()), nullptr);
    ScriptingObjectPtr managedSprite = NewManagedTexture();
    BindScriptingWrapperToObject(managedSprite, m_Sprite);
    SpriteRenderer_CUSTOM_SetSprite_INTERNAL(self.Get(), managedSprite);
    EXPECT_EQ(m_Renderer->GetSpriteInstanceID(), m_Sprite->GetInstanceID());
    EXPECT_EQ(SpriteRenderer_CUSTOM_GetSprite_INTERNAL(self.Get()), managedSprite);
    // Null, or an object that is no sprite, clears it.
    WrapperStandIn notASprite(m_Renderer);
    // The argument is a live wrapper around the renderer itself, so the cast to Sprite fails on a
    // real object.
    SpriteRenderer_CUSTOM_SetSprite_INTERNAL(self.Get(), notASprite.Get());
    EXPECT_EQ(m_Renderer->GetSpriteInstanceID(), 0);
    // The sprite is set again so that the null on the next call has something to clear.
    SpriteRenderer_CUSTOM_SetSprite_INTERNAL(self.Get(), managedSprite);
    SpriteRenderer_CUSTOM_SetSprite_INTERNAL(self.Get(), nullptr);
    EXPECT_EQ(SpriteRenderer_CUSTOM_GetSprite_INTERNAL(self.Get()), nullptr);
}

TEST_F(SpriteRendererBindingsTest, ColourIsStoredAsGivenAndMissingRenderersRaise)
{
    WrapperStandIn self(m_Renderer);
    // The 2.0 lies above 1 on purpose: a setter that clamped its channels would fail the
    // comparison.
    const ColorRGBA colour(0.25f, 2.0f, 0.5f, 0.75f);
    SpriteRenderer_CUSTOM_INTERNAL_set_color(self.Get(), &colour);
    EXPECT_EQ(m_Renderer->GetColor(), colour);

    WrapperStandIn sprite(m_Sprite);
    // A null receiver and a live wrapper of another class must fail alike, in the setter as well
    // as the getter.
    for (ScriptingObjectPtr receiver : {ScriptingObjectPtr(nullptr), sprite.Get()})
    {
        EXPECT_EQ(CatchRaised([&] { SpriteRenderer_CUSTOM_INTERNAL_set_color(receiver, &colour); }).className,
                  "NullReferenceException");
        EXPECT_EQ(CatchRaised([&] { SpriteRenderer_CUSTOM_GetSprite_INTERNAL(receiver); }).className,
                  "NullReferenceException");
    }
}
