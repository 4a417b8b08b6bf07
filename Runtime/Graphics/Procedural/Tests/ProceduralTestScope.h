/*
 * Gives the procedural tests a small world of global hooks and objects that is built before each
 * test and taken down after it. SetUp points the graphics device, package resolver and play-mode
 * query at the fixture's own; the resolver reads a static map that AddPackage fills, so a package
 * must be added before a material naming it is woken. The makers build a material first, then its
 * textures, and note their instance IDs. TearDown destroys those objects in reverse order before
 * it releases the packages and clears the resolver.
 */
#pragma once
// The procedural tests' fixture: the material test scope with both procedural classes registered, a
// device that records uploads, deletions and fences, packages made from the kit's assembly text and
// found through the package resolver, and makers of textures and materials woken as loading wakes
// them. A processor is made only by tests that ask (ProceduralTestProcessor).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Procedural/SubstancePackage.h"
#include "Runtime/Graphics/Procedural/SubstanceSystem.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/ProceduralKit/ProceduralAssembly.h"
#include "StandIns/ProceduralKit/ProceduralKit.h"

class ProceduralRecordingDevice : public GfxDeviceNull
{
public:
    struct Upload
    {
        TextureID texture;
        std::vector<uint8_t> bytes;
        int width, height, format, mipCount;
    };
    // The bytes are copied because the caller's buffer need not outlive the call; the unnamed
    // parameters are not recorded.
    void UploadTexture2D(TextureID texture, int, const uint8_t* data, size_t size, int width, int height, int format,
                         int mipCount, uint32_t, int) override
    {
        uploads.push_back({texture, std::vector<uint8_t>(data, data + size), width, height, format, mipCount});
    }
    void DeleteTexture(TextureID texture) override { deleted.push_back(texture); }
    // Fences count up from 1, and since no GPU runs, waiting on one returns at once.
    uint32_t InsertCPUFence() override { return ++fences; }
    void WaitOnCPUFence(uint32_t) override {}
    std::vector<Upload> uploads;
    std::vector<TextureID> deleted;
    uint32_t fences = 0;
};

// One output of a texture: its package UID, `Format` and usage.
struct ProceduralTestOutput
{
    const char* name;
    uint32_t packageUID;
    int32_t format;
};

class ProceduralTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Scope.LoadErrorShader();
        SetBackendGfxDevice(&m_Device);
        SetGfxDevice(&m_Device);
        ProceduralKitReset();
        s_Packages.clear();
        // The resolver takes a plain function address, so FindPackage and the map it reads have to
        // be static; the same holds for Playing.
        SetSubstancePackageResolver(&FindPackage);
        s_Playing = true;
        SetProceduralPlayModeQuery(&Playing);
    }
    void TearDown() override
    {
        // Newest first, so a material's textures go before the material. The lookup by ID skips
        // objects already destroyed by the test and IDs tracked twice.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = FindLiveObject(*it))
                DestroyObjectImmediate(object, true);
        m_Objects.clear();
        // Packages are released after the objects, which may still refer to them while being
        // destroyed.
        for (auto& entry : s_Packages)
            entry.second->Release();
        s_Packages.clear();
        SetSubstancePackageResolver(nullptr);
        SetProceduralPlayModeQuery(nullptr);
        ResetTextureHooks();
        ProceduralKitReset();
        SetGfxDevice(nullptr);
    }

    // A package object ID with that assembly text.
    int32_t AddPackage(const std::string& assembly)
    {
        // Entries stay until TearDown, so the size gives a fresh ID: 1000, then 1001. The map
        // keeps the reference that CreateSubstancePackageData returns.
        const int32_t id = 1000 + int32_t(s_Packages.size());
        s_Packages[id] = CreateSubstancePackageData(assembly.data(), assembly.size());
        return id;
    }
    SubstancePackageData* Package(int32_t id) { return s_Packages[id]; }

    // T must be the class its own type record describes, or the cast is wrong. The ID is kept, not
    // the pointer, so an object destroyed early leaves nothing dangling.
    template <class T> T* Produce()
    {
        T* object = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }
    void Track(Object* object) { m_Objects.push_back(object->GetInstanceID()); }

    // A texture woken as loading wakes one (no baked data: the placeholder).
    ProceduralTexture* MakeTexture(const ProceduralTestOutput& output)
    {
        ProceduralTexture* texture = Produce<ProceduralTexture>();
        texture->SetName(output.name);
        // The package UID fills both halves: 20 gives 0x0000001400000014.
        texture->GetOutput().substanceTextureUID = uint64_t(output.packageUID) << 32 | output.packageUID;
        texture->GetOutput().format = output.format;
        texture->AwakeAfterLoad(0);
        return texture;
    }
    // A material of the package's graph with these outputs and inputs, not yet woken.
    ProceduralMaterial* NewMaterial(int32_t package, const char* prototype,
                                    const std::vector<ProceduralTestOutput>& outputs,
                                    const std::vector<SubstanceInput>& inputs, int32_t loadingBehavior)
    {
        // Produced before its textures because SetMaterialID needs its instance ID.
        ProceduralMaterial* material = Produce<ProceduralMaterial>();
        material->SetName(prototype);
        material->SetPackageID(package);
        material->GetData().prototypeName = prototype;
        material->GetData().loadingBehavior = loadingBehavior;
        for (const ProceduralTestOutput& output : outputs)
        {
            ProceduralTexture* texture = MakeTexture(output);
            texture->SetMaterialID(material->GetInstanceID());
            material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
        }
        for (const SubstanceInput& input : inputs)
            material->GetData().inputs.push_back(input);
        return material;
    }
    ProceduralMaterial* MakeMaterial(int32_t package, const char* prototype,
                                     const std::vector<ProceduralTestOutput>& outputs,
                                     const std::vector<SubstanceInput>& inputs, int32_t loadingBehavior)
    {
        ProceduralMaterial* material = NewMaterial(package, prototype, outputs, inputs, loadingBehavior);
        // Waking comes last, when the package, textures and inputs are in place for it to read.
        material->AwakeAfterLoad(0);
        return material;
    }
    static SubstanceInput Input(const char* name, int32_t internalType, uint32_t identifier, uint32_t index,
                                std::set<uint32_t> altered = {})
    {
        SubstanceInput input;
        input.name = name;
        input.internalType = internalType;
        // Both types start equal; a test that needs them to differ overwrites them afterwards.
        input.type = internalType;
        input.internalIdentifier = identifier;
        input.internalIndex = index;
        input.alteredTexturesUID = altered;
        return input;
    }
    // The kit's graph "Brick": a float input 10, an int2 "$outputsize" 11 and outputs 20 and 21.
    static std::string BrickAssembly()
    {
        return WriteProceduralAssembly(
            {{"Brick", {{10, 0, "roughness"}, {11, 8, "$outputsize"}}, {{20, 2, 2, "diffuse"}, {21, 1, 1, "normal"}}},
             {"Tile", {{30, 0, "gap"}}, {{40, 1, 1, "diffuse"}}}});
    }
    static std::vector<SubstanceInput> BrickInputs()
    {
        // The identifiers 10 and 11 match BrickAssembly. "roughness" alters output 20 alone,
        // "$outputsize" alters both 20 and 21.
        return {Input("roughness", 0, 10, 0, {20}), Input("$outputsize", 8, 11, 1, {20, 21})};
    }

    static bool Playing() { return s_Playing; }
    static SubstancePackageData* FindPackage(int32_t id)
    {
        auto found = s_Packages.find(id);
        // Null for an unknown ID, which is how a missing package is simulated.
        return found != s_Packages.end() ? found->second : nullptr;
    }
    static inline std::map<int32_t, SubstancePackageData*> s_Packages;
    static inline bool s_Playing = true;

    // First member, so it is built before the device and destroyed after it.
    MaterialTestScope m_Scope{&RegisterProceduralTextureClass, &RegisterProceduralMaterialClass};
    ProceduralRecordingDevice m_Device;
    std::vector<int32_t> m_Objects;
};
