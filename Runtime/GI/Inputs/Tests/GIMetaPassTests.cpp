// The meta pass without a GPU: it refuses to claim an image when no device draws (albedo and
// emission alike), the emission material test, the meta pass lookup and the exact-type lookups.
// The drawing itself is tested on Mesa with the OpenGL ES device's goldens.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GI/Enlighten/Tests/GITestSupport.h"
#include "Runtime/GI/Inputs/GIMetaPass.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"

namespace
{
// Checks the parts of the GI meta pass that can be tested without drawing. Both render calls must
// fail, log one error each and leave their output buffers as they were, with a null device as well
// as with no device. The other tests run a table of flag pairs through the emission test, look for
// the meta pass in shaders built on the spot, and ask the instance ID lookups for objects of the
// wrong class. The first test also changes the global device and sets it back to null at the end
// of each round.
TEST(GIMetaPass, NoDrawingDeviceRendersNeitherAlbedoNorEmission)
{
    GIMetaPassRenderer renderer;
    // The fill patterns make any write visible. Both buffers live outside the loop and are not
    // refilled, so a write in either round is caught.
    std::vector<uint8_t> albedo(4 * 4 * 4, 0xAB);
    std::vector<uint16_t> emission(4 * 4 * 4, 0xABCD);
    for (bool nullDevice : {false, true})
    {
        SCOPED_TRACE(nullDevice ? "null device" : "no device");
        GfxDevice* device = nullDevice ? CreateGfxDeviceNull() : nullptr;
        SetGfxDevice(device);
        GILogCapture log;
        EXPECT_FALSE(RenderGIAlbedo(8, 8, &renderer, 1, albedo.data(), 1, 1, kGIMetaAlbedo, true, nullptr,
                                    GIMetaPassSettings()));
        EXPECT_FALSE(RenderGIEmission(8, 8, &renderer, 1, emission.data(), 1, 1, kGIMetaEmission, true, nullptr,
                                      GIMetaPassSettings()));
        EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                    "Error: Global Illumination requires a graphics device to render albedo.",
                                    "Error: Global Illumination requires a graphics device to render emission."}));
        EXPECT_EQ(albedo, std::vector<uint8_t>(albedo.size(), 0xAB)) << "output untouched";
        EXPECT_EQ(emission, std::vector<uint16_t>(emission.size(), 0xABCD));
        // The device is taken out of global use before it is deleted. A failed EXPECT does not end
        // the test, so this cleanup still runs.
        SetGfxDevice(nullptr);
        if (device != nullptr)
            DeleteGfxDeviceObject(device);
    }
}

TEST(GIMetaPass, EmissionTestOfTheLightmapFlags)
{
    struct Row
    {
        uint32_t flags;
        uint32_t lightmapFlags;
        bool drawn;
    };
    // Bit 1 lets realtime emission draw and bit 2 baked emission, while bit 4 blocks both: 5 is 1
    // with the blocking bit, 6 is 2 with it. With both emission flags asked for, one matching bit
    // is enough.
    const Row rows[] = {
        {kGIMetaEmission, 1, true},       {kGIMetaEmission, 5, false},
        {kGIMetaEmission, 2, false},      {kGIMetaEmission, 4, false},
        {kGIMetaEmission, 3, true},       {kGIMetaEmissionBaked, 2, true},
        {kGIMetaEmissionBaked, 6, false}, {kGIMetaEmissionBaked, 1, false},
        {kGIMetaEmissionBaked, 3, true},  {kGIMetaEmission | kGIMetaEmissionBaked, 2, true},
        {kGIMetaAlbedo, 1, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PassesGIEmissionTest(row.flags, row.lightmapFlags), row.drawn)
            << row.flags << " " << row.lightmapFlags;
}

TEST(GIMetaPass, FindsTheLastMetaPassOfTheActiveSubShader)
{
    MaterialTestScope scope;
    scope.LoadErrorShader();
    // "Meta" stands at indices 0 and 2, so the expected 2 tells a search for the last match from
    // one that stops at the first.
    Shader* withMeta = scope.MakeShader("Test/Meta", {},
                                        {MaterialTestScope::Pass("Meta"), MaterialTestScope::Pass("ForwardBase"),
                                         MaterialTestScope::Pass("Meta"), MaterialTestScope::Pass("ShadowCaster")});
    Shader* withoutMeta = scope.MakeShader("Test/Plain", {}, {MaterialTestScope::Pass("ForwardBase")});
    EXPECT_EQ(FindMetaPass(scope.Create(withMeta)), 2);
    EXPECT_EQ(FindMetaPass(scope.Create(withoutMeta)), -1);
    EXPECT_EQ(FindMetaPass(nullptr), -1);
}

TEST(GIMetaPass, LookupsAnswerOnlyForTheExactClass)
{
    MaterialTestScope scope;
    scope.LoadErrorShader();
    Material* material = scope.Create(scope.MakeShader("Test/Plain", {}, {MaterialTestScope::Pass()}));
    // This shows that the ID is live, so the null results below come from the class and not from
    // an unknown ID.
    EXPECT_EQ(FindObjectByInstanceID(material->GetInstanceID()), material);
    EXPECT_EQ(FindMeshRendererByInstanceID(material->GetInstanceID()), nullptr);
    EXPECT_EQ(FindLightByInstanceID(material->GetInstanceID()), nullptr);
    EXPECT_EQ(FindObjectByInstanceID(0), nullptr);
    EXPECT_EQ(FindObjectByInstanceID(-987654), nullptr);
}
} // namespace
