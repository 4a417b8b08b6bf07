// The legacy GUI API's internal calls: found by their managed names, forwarding to the GUI texture
// or layer behind the wrapper, and raising the managed null-reference exception without one.
#include <gtest/gtest.h>

#include "Runtime/Graphics/GUI/Bindings/GUIBindings.h"
#include "Runtime/Graphics/GUI/GUIElement.h"
#include "Runtime/Graphics/GUI/GUILayer.h"
#include "Runtime/Graphics/GUI/GUITexture.h"
#include "Runtime/Graphics/Materials/Bindings/TestSupport/WrapperStandIn.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
class GUIBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterGameObjectClass();
        RegisterComponentClass();
        RegisterTransformClass();
        RegisterBehaviourClass();
        RegisterTextureClass();
        RegisterTexture2DClass();
        RegisterGUIElementClass();
        RegisterGUITextureClass();
        RegisterGUILayerClass();
        // This comes last because the indices are given out over the classes registered so far; a
        // class added to the fixture belongs above this line.
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    }
    void TearDown() override
    {
        // Objects must go while the registry scope still exists, so this loop runs before the
        // delete. The list is newest first, so an object made later is destroyed before the ones
        // it may refer to.
        for (Object* object : m_Made)
            DestroyObjectImmediate(object, true);
        delete m_Scope;
    }
    // Produces an object of T's own type and gives it default values, as nothing else here would.
    // The fixture keeps ownership: tests must not destroy the result themselves, or TearDown would
    // destroy it a second time.
    template <class T> T* Make()
    {
        T* object = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        object->SetDefaultValues();
        // Inserting at the front gives TearDown its reverse order: making A and then B leaves B,
        // A.
        m_Made.insert(m_Made.begin(), object);
        return object;
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
    std::vector<Object*> m_Made;
};

TEST_F(GUIBindingsTest, CallsAreRegisteredUnderTheirManagedNames)
{
    RegisterGUIInternalCalls();
    // Checks only that each name resolves to some function, not that it is the right one; the
    // tests below call the functions directly and don't go through the names.
    for (const char* name : {"OrvixEngine.GUILayer::INTERNAL_CALL_HitTest", "OrvixEngine.GUITexture::set_texture",
                             "OrvixEngine.GUITexture::INTERNAL_set_color", "OrvixEngine.GUITexture::INTERNAL_get_color",
                             "OrvixEngine.GUITexture::get_texture"})
        EXPECT_NE(RuntimeLookupInternalCall(name), nullptr) << name;
}

TEST_F(GUIBindingsTest, TextureAndColourReachTheGUITexture)
{
    GUITexture* element = Make<GUITexture>();
    Texture2D* texture = Make<Texture2D>();
    WrapperStandIn self(element);
    WrapperStandIn textureWrapper(texture);
    GUITexture_Set_Custom_PropTexture(self.Get(), textureWrapper.Get());
    EXPECT_EQ(element->GetTexture(), texture);
    // Anything but a texture clears it.
    WrapperStandIn notATexture(element);
    // The wrapper here holds a live GUITexture component, so it is the cast to Texture that yields
    // null, not a missing object.
    GUITexture_Set_Custom_PropTexture(self.Get(), notATexture.Get());
    EXPECT_EQ(element->GetTexture(), nullptr);

    // The 1.5 lies above the usual 0 to 1 range, so the comparisons also show that colours are
    // stored and read back unclamped.
    const ColorRGBA colour(0.25f, 0.5f, 1.5f, 0.75f);
    GUITexture_CUSTOM_INTERNAL_set_color(self.Get(), &colour);
    EXPECT_EQ(element->GetColor(), colour);
    ColorRGBA read(0, 0, 0, 0);
    GUITexture_CUSTOM_INTERNAL_get_color(self.Get(), &read);
    EXPECT_EQ(read, colour);
    // Relies on the texture having been cleared above; with one still set, a wrapper would be
    // expected.
    EXPECT_EQ(GUITexture_Get_Custom_PropTexture(self.Get()), nullptr) << "no texture, no wrapper";
}

TEST_F(GUIBindingsTest, ALayerWithoutACameraHitsNothing)
{
    // The layer is made alone, with no game object or camera attached, so the hit test has to cope
    // with that and return null.
    GUILayer* layer = Make<GUILayer>();
    WrapperStandIn self(layer);
    const Vector3f point(10.0f, 10.0f, 0.0f);
    EXPECT_EQ(GUILayer_CUSTOM_INTERNAL_CALL_HitTest(self.Get(), &point), nullptr);
}

// Covers three kinds of bad receiver: a null reference, a wrapper whose native object is null, and
// a wrapper of the wrong component type. All must raise the same exception.
TEST_F(GUIBindingsTest, MissingOrForeignReceiversRaiseNullReference)
{
    const ColorRGBA colour(1, 1, 1, 1);
    const Vector3f point(0, 0, 0);
    GUILayer* layer = Make<GUILayer>();
    WrapperStandIn dead(nullptr);
    WrapperStandIn layerWrapper(layer);
    // Wrapped in lambdas so that each call runs inside CatchRaised. They capture by reference, so
    // the locals above must outlive the loop.
    const std::function<void()> calls[] = {
        [&] { GUITexture_CUSTOM_INTERNAL_set_color(dead.Get(), &colour); },
        [&] { GUITexture_Set_Custom_PropTexture(nullptr, nullptr); },
        [&] { GUITexture_CUSTOM_INTERNAL_set_color(layerWrapper.Get(), &colour); },
        [&] { GUILayer_CUSTOM_INTERNAL_CALL_HitTest(dead.Get(), &point); },
        [&]
        {
            ColorRGBA read;
            GUITexture_CUSTOM_INTERNAL_get_color(dead.Get(), &read);
        },
        [&] { GUITexture_Get_Custom_PropTexture(layerWrapper.Get()); },
    };
    for (const std::function<void()>& call : calls)
        EXPECT_EQ(CatchRaised(call).className, "NullReferenceException");
}
} // namespace
