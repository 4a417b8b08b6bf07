/*
 * Provides a fixture that exercises the lightmap settings with small substitute renderers and
 * textures in place of the real layers. Setup registers the classes, then installs hooks that read
 * and write the substitutes and find scene managers by handle. A test creates a manager for each
 * scene, makes one active and creates renderers with chosen indices, after which it can load,
 * unload or switch scenes and read the indices back. The hooks hold no state of their own, so the
 * scene table is static and is emptied before each test.
 */
#pragma once
// A fresh object registry with the lightmap settings registered, a stand-in renderer class carrying
// the lightmap index word, scenes as handles with their own managers, and textures as plain objects.
#include <gtest/gtest.h>

#include <map>

#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettingsHooks.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// What renderers will be: an object with the two 16-bit lightmap indices in one word.
class LightmapTestRenderer : public Object
{
    DECLARE_OBJECT_CLASS(LightmapTestRenderer)
public:
    LightmapTestRenderer(MemoryLabel label, ObjectCreationMode) : Object(label) {}
    // Both halves start at 0xFFFF, meaning no static and no realtime lightmap.
    uint32_t word = 0xFFFFFFFFu;

protected:
    ~LightmapTestRenderer() override = default;
};

// What the texture hook takes for a texture.
class LightmapTestTexture : public Object
{
    DECLARE_OBJECT_CLASS(LightmapTestTexture)
public:
    LightmapTestTexture(MemoryLabel label, ObjectCreationMode) : Object(label) {}

protected:
    ~LightmapTestTexture() override = default;
};

class LightmapSettingsTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scope comes first because the registrations below go into the registry it provides.
        m_Scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterLightProbesClass();
        RegisterGameManagerClasses();
        RegisterLightmapSettingsClass();
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
            LightmapTestRenderer::s_TypeRecord, Object::GetClassTypeRecord(), "LightmapTestRenderer", "", 9157,
            sizeof(LightmapTestRenderer), &ProduceObjectOfClass<LightmapTestRenderer>, false));
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
            LightmapTestTexture::s_TypeRecord, Object::GetClassTypeRecord(), "LightmapTestTexture", "", 9158,
            sizeof(LightmapTestTexture), &ProduceObjectOfClass<LightmapTestTexture>, false));
        // Runs after the last registration, so that the two test classes receive their indices as
        // well.
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        // The table is static and outlives each fixture; entries from an earlier test would name
        // objects of a registry that is gone.
        s_Scenes.clear();
        LightmapSettingsHooks hooks;
        hooks.rendererType = LightmapTestRenderer::GetClassTypeRecord();
        // The hooks are plain function pointers, so these lambdas can capture nothing. The
        // unchecked cast relies on the callers passing only objects of the renderer type set
        // above.
        hooks.getLightmapIndexWord = [](Object& o) { return static_cast<LightmapTestRenderer&>(o).word; };
        hooks.setLightmapIndexWord = [](Object& o, uint32_t w) { static_cast<LightmapTestRenderer&>(o).word = w; };
        hooks.getSceneLevelManager = [](int32_t handle, int32_t slot) -> Object*
        {
            auto it = s_Scenes.find(handle);
            // Only the lightmap settings slot is answered; another slot or an unknown handle gives
            // null, as for a scene that is not loaded.
            return it != s_Scenes.end() && slot == kLightmapSettingsSlot ? Object::IDToPointer(it->second) : nullptr;
        };
        // A test texture's identifier is its instance ID; anything else gets the black texture's, 7.
        hooks.getTextureID = [](Object* object, int32_t& id)
        {
            const bool texture = dynamic_object_cast<LightmapTestTexture>(object) != nullptr;
            id = texture ? object->GetInstanceID() : kBlackTextureID;
            return texture;
        };
        // The hooks are global, so the earlier ones are kept for TearDown to put back.
        m_PreviousHooks = SetLightmapSettingsHooks(hooks);
    }
    void TearDown() override
    {
        // The slot is emptied before the scope is deleted, so the manager table does not keep a
        // pointer to an object from the registry being torn down.
        SetManagerInTable(kLightmapSettingsSlot, nullptr);
        SetLightmapSettingsHooks(m_PreviousHooks);
        delete m_Scope;
    }

    // The object is produced from T's own type record, which is what makes the static cast valid.
    // T must have been registered in SetUp.
    template <class T> static T* Produce()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // A scene's own manager, known to the scene lookup under its handle.
    static LightmapSettings* NewSceneManager(int32_t sceneHandle)
    {
        LightmapSettings* manager = Produce<LightmapSettings>();
        // The scene is tied to an instance ID, not a pointer, so each lookup resolves the object
        // anew. The manager does not become the active one until MakeActive is called.
        s_Scenes[sceneHandle] = manager->GetInstanceID();
        return manager;
    }
    static void MakeActive(LightmapSettings& manager) { SetManagerInTable(kLightmapSettingsSlot, &manager); }
    static LightmapTestRenderer* NewRenderer(uint16_t staticIndex, uint16_t dynamicIndex = 0xFFFF)
    {
        LightmapTestRenderer* renderer = Produce<LightmapTestRenderer>();
        // NewRenderer(2) gives the word 0xFFFF0002, with no realtime lightmap, and NewRenderer(2,
        // 1) gives 0x00010002.
        renderer->word = uint32_t(staticIndex) | (uint32_t(dynamicIndex) << 16);
        return renderer;
    }
    static uint16_t StaticIndex(const LightmapTestRenderer& r) { return uint16_t(r.word & 0xFFFFu); }
    static uint16_t DynamicIndex(const LightmapTestRenderer& r) { return uint16_t(r.word >> 16); }
    // `count` lightmaps, each with a colour texture of its own when `withTextures` (other references null).
    static dynamic_array<LightmapData> Lightmaps(int count, bool withTextures = true)
    {
        dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
        lightmaps.resize_initialized(size_t(count), LightmapData());
        // Without textures the loop does not run and every reference stays null, which suits tests
        // that only count lightmaps.
        for (int i = 0; withTextures && i < count; ++i)
            lightmaps[size_t(i)].m_Lightmap = PPtr<Object>(Produce<LightmapTestTexture>());
        return lightmaps;
    }

    static constexpr int32_t kBlackTextureID = 7;
    // Maps a scene handle to its manager's instance ID; static so that the captureless scene hook
    // can reach it.
    static inline std::map<int32_t, int32_t> s_Scenes;
    ObjectRegistryTestScope* m_Scope = nullptr;
    LightmapSettingsHooks m_PreviousHooks;
};
