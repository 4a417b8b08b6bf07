// Capability defaults and the built-in shader parameter name tables.
#include <string>

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"

// Pins down the capability values the null device starts with and checks the parameter name tables
// in both directions, from name to index and from index to name. The name cases go through one
// table whose group picks the lookup function, and array sizes are then asked for with the index
// that lookup returned. The name tables are global state, so the last test tears them down and
// expects the next lookup to work again.
TEST_F(NullDeviceTest, CapabilityDefaultsBeforeABackendFillsThem)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.activeTier, 2);
    EXPECT_EQ(caps.shaderCaps, uint32_t(kShaderCapsBase));
    EXPECT_EQ(caps.dynamicBatchingVertexLimit, 4);
    EXPECT_EQ(caps.dynamicBatchingScaleLimit, 16.0f);
    EXPECT_FALSE(caps.usesOpenGLClipSpace);
    EXPECT_FALSE(caps.usesReverseZ);
    EXPECT_EQ(caps.GetMaxRenderTextureSize(), 128);
    // The limit of 128 is inclusive, and width and height are tested separately: one more on
    // either side is enough for a refusal.
    EXPECT_TRUE(Device().IsRenderTargetSizeSupported(128, 128, 0, 0));
    EXPECT_FALSE(Device().IsRenderTargetSizeSupported(129, 128, 0, 0));
    EXPECT_FALSE(Device().IsRenderTargetSizeSupported(128, 129, 0, 0));
}

TEST(BuiltinShaderParamNames, LookupTable)
{
    enum Group
    {
        kInstance,
        kVector,
        kMatrix,
        kTexture
    };
    // An array name and its elements share one index range: orvix_WorldToShadow starts at 6 with 4
    // elements, so _World2Shadow2 is found at 6 + 2 = 8.
    struct Case
    {
        Group group;
        const char* name;
        bool found;
        int index;
        int arraySize; // 0: not checked
    } cases[] = {
        {kInstance, "_Object2World", true, 0, 0},
        {kInstance, "orvix_ObjectToWorld", true, 0, 0},
        {kInstance, "_World2Object", true, 1, 0},
        {kInstance, "orvix_MatrixVP", true, 5, 0},
        {kVector, "orvix_LightColor", true, 0, 8},
        {kVector, "orvix_LightColor3", true, 3, 1},
        {kVector, "glstate_light2_position", true, 10, 0},
        {kVector, "_ProjectionParams", true, 38, 1},
        {kVector, "_ShadowOffsets", true, 47, 4},
        {kVector, "orvix_CameraWorldClipPlanes", true, 87, 6},
        {kVector, "orvix_MotionVectorsParams", true, 113, 1},
        {kVector, "orvix_lightcolor0", false, 0, 0}, // case matters
        {kMatrix, "orvix_WorldToShadow", true, 6, 4},
        {kMatrix, "_World2Shadow2", true, 8, 0},
        {kMatrix, "_LightMatrix0", true, 15, 0},
        {kMatrix, "orvix_MatrixNonJitteredVP", true, 21, 1},
        {kTexture, "white", true, 0, 0},
        {kTexture, "orvix_ProbeVolumeSH", true, 22, 0},
        {kTexture, "White", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        int index = -1;
        bool found = false;
        switch (c.group)
        {
        case kInstance: found = FindBuiltinInstanceMatrixParam(c.name, &index); break;
        case kVector: found = FindBuiltinVectorParam(c.name, &index); break;
        case kMatrix: found = FindBuiltinMatrixParam(c.name, &index); break;
        case kTexture: found = FindBuiltinTextureParam(c.name, &index); break;
        }
        EXPECT_EQ(found, c.found) << c.name;
        // A miss leaves no index to compare, and the size queries below need a valid one.
        if (!c.found)
            continue;
        EXPECT_EQ(index, c.index) << c.name;
        if (c.arraySize && c.group == kVector)
        {
            EXPECT_EQ(GetBuiltinVectorArraySize(index), c.arraySize) << c.name;
        }
        if (c.arraySize && c.group == kMatrix)
        {
            EXPECT_EQ(GetBuiltinMatrixArraySize(index), c.arraySize) << c.name;
        }
    }
    // The index pointer is optional, so a caller can ask just whether a name exists.
    EXPECT_TRUE(FindBuiltinVectorParam("orvix_SHC", nullptr));
}

TEST(BuiltinShaderParamNames, NamesByIndex)
{
    EXPECT_STREQ(GetBuiltinVectorParamName(0), "orvix_LightColor0");
    EXPECT_STREQ(GetBuiltinVectorParamName(113), "orvix_MotionVectorsParams");
    // An index without a name, such as 114 here or -1 below, gives placeholder text and not a null
    // pointer.
    EXPECT_STREQ(GetBuiltinVectorParamName(114), "<noninit>");
    EXPECT_STREQ(GetBuiltinMatrixParamName(3), "orvix_MatrixVP");
    EXPECT_STREQ(GetBuiltinMatrixParamName(22), "<noninit>");
    EXPECT_STREQ(GetBuiltinMatrixParamName(-1), "<noninit>");
    EXPECT_STREQ(GetBuiltinTextureParamName(22), "orvix_ProbeVolumeSH");
    EXPECT_STREQ(GetBuiltinTextureParamName(23), "<noninit>");
}

TEST(BuiltinShaderParamNames, TablesCanBeRebuiltAfterCleanup)
{
    // Initialising twice before a single cleanup is allowed; the calls need not be paired.
    InitializeBuiltinShaderParamNames();
    InitializeBuiltinShaderParamNames();
    CleanupBuiltinShaderParamNames();
    int index = -1;
    // No initialisation stands between the cleanup and this lookup, so the lookup has to work
    // without the caller rebuilding the tables.
    EXPECT_TRUE(FindBuiltinMatrixParam("orvix_Projector", &index));
    EXPECT_EQ(index, 11);
}
