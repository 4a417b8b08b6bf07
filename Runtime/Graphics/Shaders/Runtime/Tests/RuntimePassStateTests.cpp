// Pass state: descriptors from literal and property-named values (clamps, conversions, stencil
// faces), the state-block cache per material key, referenced properties, value lookup sources,
// the time vectors, and a whole pass application on a recording device.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <xxhash.h>

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/RenderPipelineHooks.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderTimeValues.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderValues.h"
#include "Runtime/Graphics/Shaders/Runtime/Tests/ShaderRuntimeTestDevice.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// Fixture that gives each test its own recording device, installed as the current one, and two
// empty sheets. A test puts a property in the material sheet, the global sheet or both, and so
// decides where a named value can be found.
class PassStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Device = new PassRecordingDevice();
        // The device has to be the installed one and not just a local object: value lookups such
        // as ShaderValues::LookupFloat take no device argument, yet must read the built-in slots
        // that tests fill through m_Device.
        SetGfxDevice(m_Device);
        m_Value = GetPropertyNameID("_TestValue");
        m_Other = GetPropertyNameID("_TestOther");
    }
    void TearDown() override
    {
        // The installed pointer is cleared before the delete, so the sheets, which as members are
        // destroyed after TearDown, never run with a deleted device installed.
        SetGfxDevice(nullptr);
        delete m_Device;
    }

    // Declared first, so it is constructed before SetUp registers the two names and is destroyed
    // after the sheets that use them.
    PropertyNameRegistryTestScope m_Names;
    PassRecordingDevice* m_Device = nullptr;
    ShaderPropertySheet m_Material{kMemShader};
    ShaderPropertySheet m_Global{kMemShader};
    // Stays -1 until SetUp has registered the name. -1 is also the value that lookups treat as "no
    // name", so an unregistered index would read as a literal.
    int m_Value = -1;
    int m_Other = -1;
};

// A plain cast from float to int is undefined in C++ for NaN and for values outside the int range.
// The conversion must give a defined result there: 0 for NaN, and the nearest int limit for the
// rest.
TEST(SaturatingConversionTest, TruncatesTowardZeroAndSaturatesWhereTheCastIsUndefined)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        int expected;
    };
    // The edge rows depend on float spacing. Just below 2^31 floats are 128 apart, so 2147483520
    // is 2^31 - 128 and is the last one that fits. The negative edge differs: -2^31 is INT_MIN
    // itself, so it converts exactly instead of saturating.
    const Case cases[] = {
        {1.7f, 1},
        {-1.7f, -1},
        {0.0f, 0},
        {nan, 0},
        {1e30f, INT_MAX},
        {-1e30f, INT_MIN},
        {inf, INT_MAX},
        {-inf, INT_MIN},
        // The largest float below 2^31 still converts exactly; 2^31 itself does not fit.
        {2147483520.0f, 2147483520},
        {2147483648.0f, INT_MAX},
        {-2147483648.0f, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, SaturatingFloatToInt(c.value)) << c.value;
}

// Each row writes one literal into a fresh state, builds the descriptors without any sheet, and
// reads back the one field it should reach. Null sheets are enough here because a pair without a
// property name uses its own value.
TEST_F(PassStateTest, LiteralValuesAreClampedAndConverted)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        // Lambdas without captures convert to plain function pointers, so a row can carry its own
        // setter and reader and the loop below needs no switch over the fields.
        void (*set)(RuntimePassState&, float);
        float value;
        int (*read)(const PassStateDescriptors&);
        int expected;
    };
    // Three rules are mixed here. Enumerated values are clamped to their range, so cull 3 gives 2
    // and blend op 40 gives 35. Stencil masks are not clamped but keep their low eight bits, so
    // 256 gives 0 and 257 gives 1. Depth write is a test against zero, so 0.5 gives 1 although
    // truncation would give 0, and NaN gives 1 because it compares unequal to zero.
    const Case cases[] = {
        {"cull 3", [](RuntimePassState& s, float v) { s.culling.value = v; }, 3.0f,
         [](const PassStateDescriptors& d) { return d.raster.cullMode; }, 2},
        {"cull NaN", [](RuntimePassState& s, float v) { s.culling.value = v; }, nan,
         [](const PassStateDescriptors& d) { return d.raster.cullMode; }, 0},
        {"depth test -1", [](RuntimePassState& s, float v) { s.zTest.value = v; }, -1.0f,
         [](const PassStateDescriptors& d) { return int(d.depth.depthFunc); }, 0},
        {"depth test 1e30", [](RuntimePassState& s, float v) { s.zTest.value = v; }, 1e30f,
         [](const PassStateDescriptors& d) { return int(d.depth.depthFunc); }, 8},
        {"blend op 40", [](RuntimePassState& s, float v) { s.rtBlend[0].blendOp.value = v; }, 40.0f,
         [](const PassStateDescriptors& d) { return int(d.blend.renderTargetBlend[0][5]); }, 35},
        {"source factor -1e30", [](RuntimePassState& s, float v) { s.rtBlend[0].srcBlend.value = v; }, -1e30f,
         [](const PassStateDescriptors& d) { return int(d.blend.renderTargetBlend[0][1]); }, 0},
        {"colour mask 20", [](RuntimePassState& s, float v) { s.rtBlend[0].colMask.value = v; }, 20.0f,
         [](const PassStateDescriptors& d) { return int(d.blend.renderTargetBlend[0][0]); }, 15},
        {"offset units 1.7", [](RuntimePassState& s, float v) { s.offsetUnits.value = v; }, 1.7f,
         [](const PassStateDescriptors& d) { return d.raster.depthBias; }, 1},
        {"offset units 1e30", [](RuntimePassState& s, float v) { s.offsetUnits.value = v; }, 1e30f,
         [](const PassStateDescriptors& d) { return d.raster.depthBias; }, INT_MAX},
        {"offset units -1e30", [](RuntimePassState& s, float v) { s.offsetUnits.value = v; }, -1e30f,
         [](const PassStateDescriptors& d) { return d.raster.depthBias; }, INT_MIN},
        {"stencil read mask 256", [](RuntimePassState& s, float v) { s.stencilReadMask.value = v; }, 256.0f,
         [](const PassStateDescriptors& d) { return int(d.stencil.readMask); }, 0},
        {"stencil write mask 257", [](RuntimePassState& s, float v) { s.stencilWriteMask.value = v; }, 257.0f,
         [](const PassStateDescriptors& d) { return int(d.stencil.writeMask); }, 1},
        {"depth write 0.5", [](RuntimePassState& s, float v) { s.zWrite.value = v; }, 0.5f,
         [](const PassStateDescriptors& d) { return int(d.depth.depthWrite); }, 1},
        {"depth write NaN", [](RuntimePassState& s, float v) { s.zWrite.value = v; }, nan,
         [](const PassStateDescriptors& d) { return int(d.depth.depthWrite); }, 1},
    };
    for (const Case& c : cases)
    {
        // A new state per row keeps the value set by one row out of the descriptors read by the
        // next.
        RuntimePassState state;
        c.set(state, c.value);
        EXPECT_EQ(c.expected, c.read(state.BuildDescriptors(nullptr, nullptr))) << c.what;
    }

    RuntimePassState state;
    // Unlike the offset units, which become an integer bias (1.7 gives 1), the factor stays a
    // float. The exact comparison shows that it is passed on without rounding or clamping.
    state.offsetFactor.value = 1.7f;
    EXPECT_EQ(1.7f, state.BuildDescriptors(nullptr, nullptr).raster.slopeScaledDepthBias);
}

// Sets the six pairs whose device default is not zero and leaves the rest as constructed; the
// descriptors must then equal what the device assumes by itself.
TEST_F(PassStateTest, TheStartingPairsGiveTheDeviceDefaults)
{
    RuntimePassState state;
    state.rtBlend[0].srcBlend.value = 1.0f;
    state.rtBlend[0].srcBlendAlpha.value = 1.0f;
    state.rtBlend[0].colMask.value = 15.0f;
    state.zWrite.value = 1.0f;
    state.zTest.value = 4.0f;
    state.culling.value = 2.0f;
    const PassStateDescriptors d = state.BuildDescriptors(nullptr, nullptr);
    // Only entry 0 of rtBlend was filled, but every target is checked. Without separate blending
    // the other targets are not taken from the state, so they must already hold mask 15, source
    // factor 1 and destination factor 0, for colour and alpha alike.
    for (const auto& target : d.blend.renderTargetBlend)
    {
        EXPECT_EQ(15, target[0]);
        EXPECT_EQ(1, target[1]);
        EXPECT_EQ(0, target[2]);
        EXPECT_EQ(1, target[3]);
        EXPECT_EQ(0, target[4]);
    }
    // With the stencil operations untouched the stencil stays off, yet its comparisons still read
    // 8, the upper end of the comparison range, and not 0.
    EXPECT_EQ(0, d.stencil.stencilEnable);
    EXPECT_EQ(255, d.stencil.readMask);
    EXPECT_EQ(8, d.stencil.front[0]);
    EXPECT_EQ(8, d.stencil.back[0]);
    EXPECT_EQ(1u, d.raster.reserved); // depth clip
}

// The same state is built three times while the sheets change, which shows the order of the search
// and that the descriptors follow the sheets' present values.
TEST_F(PassStateTest, ADepthWriteNamingAPropertyReadsItsValueAndAMissingPropertyIsZero)
{
    RuntimePassState state;
    // The literal 1 is not a fallback. Once a pair has a name, a property missing from both sheets
    // reads as 0, so depth write is off here although the literal says on.
    state.zWrite = ShaderValuePair{1.0f, m_Value};
    EXPECT_EQ(0, state.BuildDescriptors(&m_Material, &m_Global).depth.depthWrite) << "missing from both sheets";
    m_Global.SetFloat(m_Value, 0, 1.0f);
    EXPECT_EQ(1, state.BuildDescriptors(&m_Material, &m_Global).depth.depthWrite) << "global sheet";
    // A zero in the material still counts as found. It hides the global sheet's 1, so the search
    // must stop at the first sheet that has the property and not at the first value that is
    // non-zero.
    m_Material.SetFloat(m_Value, 0, 0.0f);
    EXPECT_EQ(0, state.BuildDescriptors(&m_Material, &m_Global).depth.depthWrite) << "material before global";
}

// Three groups of operations compete for two faces. The culling decides whether a face takes the
// both-faces group or its own group, and this holds only while the both-faces group is set.
TEST_F(PassStateTest, StencilFacesFollowTheCullModeWhenBothFacesAreSet)
{
    struct Case
    {
        int cull;
        int front; // pass operation expected on the front face
        int back;
    };
    // Both-faces pass 1, front-face pass 2, back-face pass 3.
    const Case cases[] = {{0, 1, 1}, {1, 2, 1}, {2, 1, 3}};
    // Traced by row: cull 0 gives both faces the shared operation 1. Cull 1 gives the front face
    // its own 2 and leaves the back on the shared 1. Cull 2 turns this round, with the front on
    // the shared 1 and the back on its own 3.
    for (const Case& c : cases)
    {
        RuntimePassState state;
        state.culling.value = float(c.cull);
        state.stencilOp.pass.value = 1.0f;
        state.stencilOpFront.pass.value = 2.0f;
        state.stencilOpBack.pass.value = 3.0f;
        const PassStateDescriptors d = state.BuildDescriptors(nullptr, nullptr);
        // In a face's array, element 0 is the comparison, 1 the pass operation and 2 the fail
        // operation. The distinct values 1, 2 and 3 therefore tell which group a face was filled
        // from.
        EXPECT_EQ(c.front, d.stencil.front[1]) << c.cull;
        EXPECT_EQ(c.back, d.stencil.back[1]) << c.cull;
        EXPECT_EQ(1, d.stencil.stencilEnable);
    }

    // Without both-faces operations the front and back ones apply whatever the culling.
    RuntimePassState state;
    // Cull 0 is the case in which the loop above ignored the back group. Here the back group is
    // used, because the both-faces operations keep their starting values.
    state.culling.value = 0.0f;
    // Out of range on purpose: comparisons are clamped to 8 and operations to 7, so 20 and 9
    // become 8 and 7.
    state.stencilOpBack.comp.value = 20.0f;
    state.stencilOpBack.fail.value = 9.0f;
    const PassStateDescriptors d = state.BuildDescriptors(nullptr, nullptr);
    EXPECT_EQ(8, d.stencil.front[0]);
    EXPECT_EQ(8, d.stencil.back[0]);
    EXPECT_EQ(7, d.stencil.back[2]);
}

// Every entry of rtBlend gets destination factor 5, so a target that still shows 0 was not read
// from the state.
TEST_F(PassStateTest, SeparateBlendFillsEveryTargetElseOnlyTheFirst)
{
    for (uint8_t separate : {uint8_t(0), uint8_t(1)})
    {
        RuntimePassState state;
        state.rtSeparateBlend = separate;
        for (auto& target : state.rtBlend)
            target.destBlend.value = 5.0f;
        const PassStateDescriptors d = state.BuildDescriptors(nullptr, nullptr);
        EXPECT_EQ(5, d.blend.renderTargetBlend[0][2]);
        // The last target stands for those after the first. Without separate blending it keeps the
        // default 0, and with it the 5 from its own entry.
        EXPECT_EQ(separate ? 5 : 0, d.blend.renderTargetBlend[7][2]);
        EXPECT_EQ(separate, d.blend.separateMRTBlend);
    }
}

// Shows the two sides of the cache: a key prepared by GetStateBlock applies its own objects, while
// a key that was never prepared falls back to the entry of key 0 even if the material asks for
// something else.
TEST_F(PassStateTest, AnUnprewarmedKeyAppliesTheKeyZeroStateObjects)
{
    RuntimePassState state;
    state.culling = ShaderValuePair{2.0f, m_Value};
    dynamic_array<int> shaderReferenced(kMemShader);
    m_Material.SetFloat(m_Value, 0, 2.0f); // declared: no rebuild per apply
    // Must run before the key is computed, because it appends the state's property names to
    // shaderReferenced. With an empty list ComputeStateKey returns 0, and the second material
    // would share the first one's entry.
    state.CollectReferencedProperties(&m_Material, shaderReferenced);
    ASSERT_FALSE(state.UsesUndeclaredProperties());

    // GetStateBlock returns true when it makes an entry and false when the key is already there,
    // so the second call must not build again.
    EXPECT_TRUE(state.GetStateBlock(*m_Device, 0, &m_Material, nullptr));
    EXPECT_FALSE(state.GetStateBlock(*m_Device, 0, &m_Material, nullptr));
    ShaderPropertySheet cullOff(kMemShader);
    cullOff.SetFloat(m_Value, 0, 0.0f);
    // The key comes from the referenced values alone. This sheet holds cull 0 where m_Material
    // holds 2, so it needs an entry apart from key 0.
    const int key = ComputeStateKey(shaderReferenced, &cullOff, nullptr);
    EXPECT_NE(0, key);
    EXPECT_TRUE(state.GetStateBlock(*m_Device, key, &cullOff, nullptr));

    PassContext context;
    ApplyPassState(*m_Device, state, key, &cullOff, context, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, m_Device->raster);
    EXPECT_EQ(0, m_Device->raster->sourceState.cullMode);
    // No entry has key 12345. The sheet still asks for cull 0, but the apply does not build a
    // block for it and uses the key 0 objects made from m_Material, hence the 2.
    ApplyPassState(*m_Device, state, 12345, &cullOff, context, nullptr, nullptr, nullptr);
    EXPECT_EQ(2, m_Device->raster->sourceState.cullMode) << "key 0 entry";
}

// A property that the shader's defaults do not declare cannot be trusted to change the key, so the
// state is built again from the material at each apply.
TEST_F(PassStateTest, AnUndeclaredPropertyRebuildsTheStateAtEveryApply)
{
    RuntimePassState state;
    state.culling = ShaderValuePair{2.0f, m_Value};
    dynamic_array<int> shaderReferenced(kMemShader);
    ShaderPropertySheet defaults(kMemShader);
    // The defaults are empty, so the name used for culling counts as undeclared. This call sets
    // the flag that the applies below depend on.
    state.CollectReferencedProperties(&defaults, shaderReferenced);
    ASSERT_TRUE(state.UsesUndeclaredProperties());
    // Without a sheet this entry has no way to hold cull mode 1, so the 1 expected after the first
    // apply can come only from a rebuild.
    state.GetStateBlock(*m_Device, 0, nullptr, nullptr);

    PassContext context;
    m_Material.SetFloat(m_Value, 0, 1.0f);
    ApplyPassState(*m_Device, state, 0, &m_Material, context, nullptr, nullptr, nullptr);
    EXPECT_EQ(1, m_Device->raster->sourceState.cullMode);
    // The key stays 0 in both applies and only the material changes. A result taken from the cache
    // would still be 1.
    m_Material.SetFloat(m_Value, 0, 0.0f);
    ApplyPassState(*m_Device, state, 0, &m_Material, context, nullptr, nullptr, nullptr);
    EXPECT_EQ(0, m_Device->raster->sourceState.cullMode);
}

// The state names one property twice, one only in a blend entry that is not read, and one that is
// a built-in. Two ordinary names must remain in its own list, and the shader's list must gain only
// the one it lacks.
TEST_F(PassStateTest, ReferencedPropertiesListOrdinaryNamesOnceAndJoinTheShadersList)
{
    RuntimePassState state;
    state.zWrite.name = m_Value;
    state.zTest.name = m_Other;
    // A repeat of the depth write's name, placed in a nested stencil pair, so that removal of
    // duplicates has to work across the whole state.
    state.stencilOpBack.zFail.name = m_Value;
    state.rtBlend[3].srcBlend.name = m_Other; // not read without separate blend
    // The flag bits mark a device slot and not a sheet property. Such a name must stay out of the
    // list, and must not count as undeclared although the defaults have no entry for it.
    state.culling.name = kPropertyNameBuiltinVector | 1;
    dynamic_array<int> shaderReferenced(kMemShader);
    // Already in the shader's list before the call, so only m_Value may be appended and it lands
    // at index 1.
    shaderReferenced.push_back(m_Other);
    ShaderPropertySheet defaults(kMemShader);
    defaults.SetFloat(m_Value, 0, 1.0f);
    defaults.SetFloat(m_Other, 0, 1.0f);
    state.CollectReferencedProperties(&defaults, shaderReferenced);
    ASSERT_EQ(2u, state.GetReferencedProperties().size());
    EXPECT_EQ(m_Value, state.GetReferencedProperties()[0]);
    EXPECT_EQ(m_Other, state.GetReferencedProperties()[1]);
    EXPECT_FALSE(state.UsesUndeclaredProperties());
    ASSERT_EQ(2u, shaderReferenced.size());
    EXPECT_EQ(m_Value, shaderReferenced[1]);
}

// The key must be a function of the values alone: equal values give the same key again and changed
// ones a different key, whichever materials are drawn in between.
TEST_F(PassStateTest, TheStateKeyHashesTheReferencedFloatValues)
{
    dynamic_array<int> referenced(kMemShader);
    // Nothing referenced means key 0, the same key under which the default state block is kept.
    EXPECT_EQ(0, ComputeStateKey(referenced, &m_Material, &m_Global));
    referenced.push_back(m_Value);
    m_Material.SetFloat(m_Value, 0, 1.0f);
    const int one = ComputeStateKey(referenced, &m_Material, &m_Global);
    m_Material.SetFloat(m_Value, 0, 2.0f);
    EXPECT_NE(one, ComputeStateKey(referenced, &m_Material, &m_Global));
    // Going back to the earlier value must give the earlier key, otherwise a material would not
    // find the block prepared for it.
    m_Material.SetFloat(m_Value, 0, 1.0f);
    EXPECT_EQ(one, ComputeStateKey(referenced, &m_Material, &m_Global));
}

// Runs one full apply with the stencil flag on and one with it off, and checks what reached the
// device: programs, stencil reference, state objects and the cleared dirty flag.
TEST_F(PassStateTest, ApplyingSetsProgramsStatesAndTheStencilReferenceByTheContextsFlag)
{
    RuntimeProgram* vertex = RuntimeProgram::Create(kStageVertex, 0);
    vertex->AddVariant(MakeVariant(Keywords({})));
    RuntimeProgram* fragment = RuntimeProgram::Create(kStageFragment, 0);
    fragment->AddVariant(MakeVariant(Keywords({})));
    RuntimePassState state;
    state.InstallProgram(kStageVertex, vertex);
    state.InstallProgram(kStageFragment, fragment);
    // InstallProgram takes its own reference, so the creator's can go now. The raw pointers stay
    // usable below only because the state keeps both programs alive.
    vertex->Release();
    fragment->Release();
    state.stencilRef = ShaderValuePair{0.0f, m_Value};
    // The reference value is looked up when the pass is applied and is truncated, so 7.9 arrives
    // as 7. The state block is built without a sheet and so cannot be the source of it.
    m_Material.SetFloat(m_Value, 0, 7.9f);
    state.GetStateBlock(*m_Device, 0, nullptr, nullptr);

    for (uint8_t applyStencil : {uint8_t(1), uint8_t(0)})
    {
        m_Device->stencilStateCalls = 0;
        // Raised by hand in each round so that the apply has something to clear.
        m_Device->GetBuiltinState().builtinsDirty = 1;
        PassContext context;
        context.applyStencil = applyStencil;
        RuntimeSubProgram* results[kStageSlotCount];
        const int channels = ApplyPassState(*m_Device, state, 0, &m_Material, context, nullptr, results, nullptr);
        // The return value is the chosen vertex variant's input channels, which the test device
        // reports as 3. Without a vertex variant it would be -1.
        EXPECT_EQ(3, channels);
        EXPECT_EQ(vertex->GetVariant(0), results[kStageVertex]);
        EXPECT_EQ(results[kStageVertex]->GetGpuProgram(), m_Device->setPrograms[kShaderVertex]);
        EXPECT_EQ(results[kStageFragment]->GetGpuProgram(), m_Device->setPrograms[kShaderFragment]);
        EXPECT_EQ(7, m_Device->stencilRef);
        EXPECT_EQ(applyStencil ? 1 : 0, m_Device->stencilStateCalls);
        EXPECT_EQ(0u, m_Device->GetBuiltinState().builtinsDirty);
        EXPECT_EQ(state.GetStateBlocks()[0].objects.blend, m_Device->blend);
    }
}

// Draws of one pass with a material each, as a render loop sends them: every draw hands the device
// the values of its own material, then of the global sheet, and the built-ins of the device's
// slots, for each stage with a program (the other stages get no values). The expected words follow
// the prepared format: per value a header (count << 16 | index) and its payload, sorted floats,
// vectors, matrices; the end word 0xFFFF; no textures, the buffer end 0xFFFFFFFF, no entries.
TEST_F(PassStateTest, EachDrawHandsTheDeviceItsOwnMaterialsValues)
{
    // A built-in is named by its kind flag combined with its slot number, which lets the same
    // parameter lists hold built-ins and ordinary properties.
    const int viewProjection = kPropertyNameBuiltinMatrix | int(kBuiltinMatViewProjection);
    // The variants are made with a ready GpuProgram and a hand-written layout, so the expected
    // words below depend on this test alone and not on what a device would report.
    RuntimeSubProgram* vertexVariant =
        EngineNew<RuntimeSubProgram>(kMemShader, EngineNew<GpuProgram>(kMemGfxDevice), kGpuProgramGLESFirst);
    // Index 0 here and 64 below return as the low half of the headers: the vector's header is (1
    // << 16) | 64 = 65600. The vector is still written first, since vectors come before matrices
    // whatever their indices.
    vertexVariant->GetParams().AddValueParam("orvix_MatrixVP", viewProjection, 0, 0, 4, 4, 1, -1);
    vertexVariant->GetParams().AddVectorParam("_TestValue", m_Value, 64, 0, 4, -1);
    vertexVariant->GetParams().FinishLayout();
    RuntimeSubProgram* fragmentVariant =
        EngineNew<RuntimeSubProgram>(kMemShader, EngineNew<GpuProgram>(kMemGfxDevice), kGpuProgramGLESFirst);
    fragmentVariant->GetParams().AddVectorParam("_TestOther", m_Other, 3, 0, 1, -1);
    fragmentVariant->GetParams().FinishLayout();
    RuntimeProgram* vertex = RuntimeProgram::Create(kStageVertex, 0);
    vertex->AddVariant(vertexVariant);
    RuntimeProgram* fragment = RuntimeProgram::Create(kStageFragment, 0);
    fragment->AddVariant(fragmentVariant);
    RuntimePassState state;
    state.InstallProgram(kStageVertex, vertex);
    state.InstallProgram(kStageFragment, fragment);
    vertex->Release();
    fragment->Release();
    state.GetStateBlock(*m_Device, 0, nullptr, nullptr);

    Matrix4x4f slot = Matrix4x4f::identity;
    // One element off the diagonal makes the matrix differ from its transpose, so elements copied
    // in the wrong order would show up.
    slot[12] = 0.25f;
    m_Device->GetBuiltinState().matrices[kBuiltinMatViewProjection] = slot;
    PassContext context;
    // Only the second material depends on this value. The first one has its own _TestOther of 5,
    // which must win over the 11.
    context.GetProperties().SetFloat(m_Other, 0, 11.0f);
    ShaderPropertySheet first{kMemShader};
    first.SetVector(m_Value, Vector4f(1, 2, 3, 4), 0);
    first.SetFloat(m_Other, 0, 5.0f);
    ShaderPropertySheet second{kMemShader}; // no _TestOther: the global sheet's
    second.SetVector(m_Value, Vector4f(6, 7, 8, 9), 0);

    // Values are compared as raw words. The copy through memcpy reads a float's bits without
    // breaking the aliasing rules.
    auto bits = [](float f)
    {
        uint32_t word;
        std::memcpy(&word, &f, sizeof(word));
        return word;
    };
    // Gives 26 words: one header and four floats for the vector, one header and sixteen floats for
    // the matrix, and four closing words.
    auto vertexWords = [&](const Vector4f& value)
    {
        std::vector<uint32_t> words = {(1u << 16) | 64u, bits(value.x), bits(value.y),
                                       bits(value.z),    bits(value.w), (1u << 16) | 0u};
        for (int i = 0; i < 16; ++i)
            words.push_back(bits(slot.m_Data[i]));
        words.insert(words.end(), {0xFFFFu, 0u, 0xFFFFFFFFu, 0u});
        return words;
    };
    auto fragmentWords = [&](float other)
    { return std::vector<uint32_t>{(1u << 16) | 3u, bits(other), 0xFFFFu, 0u, 0xFFFFFFFFu, 0u}; };
    struct Draw
    {
        const ShaderPropertySheet* material;
        std::vector<uint32_t> vertex;
        std::vector<uint32_t> fragment;
    };
    // The two materials take turns, so a value left over from the previous draw would appear as
    // the other material's number, such as 5 where 11 is expected.
    const Draw draws[] = {
        {&first, vertexWords(Vector4f(1, 2, 3, 4)), fragmentWords(5.0f)},
        {&second, vertexWords(Vector4f(6, 7, 8, 9)), fragmentWords(11.0f)},
        {&first, vertexWords(Vector4f(1, 2, 3, 4)), fragmentWords(5.0f)},
        {&second, vertexWords(Vector4f(6, 7, 8, 9)), fragmentWords(11.0f)},
    };
    for (size_t i = 0; i < sizeof(draws) / sizeof(draws[0]); ++i)
    {
        // Kind 0 is a normal pass, the kind that sets programs, and -1 means it has no grab name.
        const ShaderPassView pass{0, &state, -1};
        ApplyShaderPass(*m_Device, pass, 0, draws[i].material, context, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(draws[i].vertex, m_Device->setValues[kShaderVertex]) << "draw " << i;
        EXPECT_EQ(draws[i].fragment, m_Device->setValues[kShaderFragment]) << "draw " << i;
        // Stages without a program must get neither a program nor an empty value buffer; even a
        // buffer with no values in it would hold closing words.
        for (int stage : {int(kShaderNone), int(kShaderGeometry), int(kShaderHull), int(kShaderDomain)})
        {
            EXPECT_TRUE(m_Device->setValues[stage].empty()) << "draw " << i << ", stage " << stage;
            EXPECT_EQ(nullptr, m_Device->setPrograms[stage]) << "draw " << i << ", stage " << stage;
        }
    }
}

// The mask decides which parts of an override are used. Depth is flagged and must replace the
// cached object, while raster is filled in but not flagged and must be ignored.
TEST_F(PassStateTest, AStateOverrideReplacesOnlyTheFlaggedStates)
{
    RuntimePassState state;
    state.GetStateBlock(*m_Device, 0, nullptr, nullptr);
    GfxDepthState noWrite;
    noWrite.depthWrite = 0;
    RenderStateOverride override;
    override.depth = m_Device->CreateDepthState(noWrite);
    // The address is a dummy that must not be dereferenced. It only has to differ from the cached
    // raster object, so that using it by mistake would be noticed.
    override.raster = reinterpret_cast<const DeviceRasterState*>(uintptr_t(8)); // not flagged: never set
    override.mask = kOverrideDepth;
    PassContext context;
    ApplyPassState(*m_Device, state, 0, nullptr, context, nullptr, nullptr, &override);
    EXPECT_EQ(override.depth, m_Device->depth);
    EXPECT_EQ(state.GetStateBlocks()[0].objects.raster, m_Device->raster);
    // The state has no programs, so there are no input channels to return and -1 says so.
    EXPECT_EQ(-1, ApplyPassState(*m_Device, state, 0, nullptr, context, nullptr, nullptr, nullptr))
        << "no vertex variant";
}

// Each lookup reports where it found the value as well as the value itself, so a zero that was
// found can be told from a zero that stands for nothing.
TEST_F(PassStateTest, ValueLookupsSearchTheMaterialThenTheGlobalSheetThenTheBuiltinSlots)
{
    m_Material.SetFloat(m_Value, 0, 3.0f);
    m_Global.SetFloat(m_Value, 0, 4.0f);
    m_Global.SetFloat(m_Other, 0, 5.0f);
    int timeIndex = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_Time", &timeIndex));
    m_Device->GetBuiltinState().vectors[timeIndex] = Vector4f(6.0f, 7.0f, 8.0f, 9.0f);
    // The flag sends the lookup to a device slot. The same index without the flag would be taken
    // for an ordinary property.
    const int timeName = kPropertyNameBuiltinVector | timeIndex;

    struct Case
    {
        int name;
        int source;
        float value;
    };
    // The first name is in both sheets and must give the material's 3, not the global 4. A
    // built-in vector read as a single float gives its x, here 6. An absent name and the index -1
    // both read 0 but report different sources.
    const Case cases[] = {
        {m_Value, kValueFromMaterial, 3.0f},
        {m_Other, kValueFromGlobal, 5.0f},
        {GetPropertyNameID("_TestAbsent"), kValueNotFound, 0.0f},
        {-1, kValueUnnamed, 0.0f},
        {timeName, kValueFromBuiltin, 6.0f},
    };
    for (const Case& c : cases)
    {
        const ShaderValueLookup lookup = ShaderValues::LookupFloat(&m_Material, &m_Global, c.name);
        EXPECT_EQ(c.source, lookup.source) << c.name;
        EXPECT_EQ(c.value, ShaderValues::ReadFloat(lookup)) << c.name;
    }
    const ShaderValueLookup matrix = ShaderValues::LookupMatrix(&m_Material, &m_Global, -1);
    EXPECT_EQ(kValueUnnamed, matrix.source);
    // A matrix lookup without a name still gives a readable value, the identity, so its first
    // element is 1.
    EXPECT_EQ(1.0f, static_cast<const float*>(matrix.value)[0]) << "identity";
    // The lookup returns the slot number with the flag bits removed, and a built-in needs neither
    // sheet.
    EXPECT_EQ(timeIndex, ShaderValues::LookupVector(nullptr, nullptr, timeName).index);
}

// A texture counts as found only if its dimension fits the request. A material texture that does
// not fit is passed over, and the search goes on as if the material had none.
TEST_F(PassStateTest, ATextureOfTheWrongDimensionFallsBackToTheGlobalSheetThenTheDefault)
{
    const int name = GetPropertyNameID("_TestTex");
    constexpr int kCube = 4;
    constexpr int k2D = 2;
    m_Material.SetTextureByID(name, 100, kCube, 0);
    const ShaderTextureLookup fallback = ShaderValues::LookupTextureWithDimension(&m_Material, &m_Global, name, k2D);
    EXPECT_EQ(kValueNotFound, fallback.source);
    // When nothing fits, the lookup still carries the dimension that was asked for, which tells
    // the caller which kind of default texture is needed.
    EXPECT_EQ(k2D, fallback.dimension);

    m_Global.SetTextureByID(name, 200, k2D, 0);
    const ShaderTextureLookup global = ShaderValues::LookupTextureWithDimension(&m_Material, &m_Global, name, k2D);
    EXPECT_EQ(kValueFromGlobal, global.source);
    // The material's cube 100 is still set, but a 2D request skips it and takes texture 200 from
    // the global sheet.
    EXPECT_EQ(200, global.textureID);
    // Any dimension takes the material's cube.
    const ShaderTextureLookup any = ShaderValues::LookupTextureWithDimension(&m_Material, &m_Global, name, 1);
    EXPECT_EQ(kValueFromMaterial, any.source);
    EXPECT_EQ(100, any.textureID);
    EXPECT_EQ(kValueFromMaterial, ShaderValues::LookupTexture(&m_Material, &m_Global, name).source);
}

// The arguments are the time, the frame delta and the smoothed delta. The two deltas lie outside
// the allowed range, one below and one above, to show both limits.
TEST_F(PassStateTest, TimeValuesFollowTheLevelTimeAndClampedDeltas)
{
    UpdateShaderTimeValues(*m_Device, 2.0f, 0.001f, 0.5f);
    int index = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_Time", &index));
    const Vector4f time = m_Device->GetBuiltinState().vectors[index];
    // The vector holds t/20, t, 2t and 3t, so a time of 2 gives 0.1, 2, 4 and 6.
    EXPECT_FLOAT_EQ(0.1f, time.x);
    EXPECT_EQ(2.0f, time.y);
    EXPECT_EQ(4.0f, time.z);
    EXPECT_EQ(6.0f, time.w);
    ASSERT_TRUE(FindBuiltinVectorParam("_PiTime", &index));
    // This vector holds multiples of the time modulo pi. 2 is less than pi, so x is unchanged; the
    // last check of this test uses a value that does wrap round.
    EXPECT_EQ(2.0f, m_Device->GetBuiltinState().vectors[index].x);
    ASSERT_TRUE(FindBuiltinVectorParam("_SinTime", &index));
    EXPECT_FLOAT_EQ(std::sin(2.0f), m_Device->GetBuiltinState().vectors[index].w);
    ASSERT_TRUE(FindBuiltinVectorParam("orvix_DeltaTime", &index));
    const Vector4f delta = m_Device->GetBuiltinState().vectors[index];
    // The delta 0.001 is raised to 0.005 and the smoothed 0.5 is lowered to 0.2. The reciprocals
    // are taken after the clamp, giving 200 and 5 and not 1000 and 2.
    EXPECT_EQ(0.005f, delta.x);
    EXPECT_FLOAT_EQ(200.0f, delta.y);
    EXPECT_EQ(0.2f, delta.z);
    EXPECT_FLOAT_EQ(5.0f, delta.w);
    // The slots were rewritten, so they must be marked for the next apply, which clears the flag
    // again.
    EXPECT_EQ(1u, m_Device->GetBuiltinState().builtinsDirty);

    // 4t mod pi for t = 1: the floating remainder of 4 by 3.1415927.
    EXPECT_FLOAT_EQ(4.0f - 3.1415927f, ComputeShaderTimeValues(1.0f, 0.1f, 0.1f).piTime.w);
}

// These live outside the test because the grab callback captures nothing and can reach only
// variables with static storage.
int s_Grabs = 0;
int s_GrabName = 0;

// Runs the same state through pass kinds 0, 1 and 2. Each counts as one pass change; only kind 0
// sets shaders, and only kind 2 calls the grab function.
TEST_F(PassStateTest, EveryPassKindCountsAPassChangeButOnlyNormalPassesSetPrograms)
{
    RuntimePassState state;
    state.GetStateBlock(*m_Device, 0, nullptr, nullptr);
    s_Grabs = 0;
    SetGrabPassFunction(
        [](GfxDevice&, int name, void*)
        {
            ++s_Grabs;
            s_GrabName = name;
        });
    struct Case
    {
        int kind;
        int grabs;
        int setShaderCalls;
    };
    const Case cases[] = {{0, 0, 1}, {1, 0, 0}, {2, 1, 0}};
    for (const Case& c : cases)
    {
        m_Device->passCalls = 0;
        m_Device->setShaderCalls = 0;
        s_Grabs = 0;
        PassContext context;
        RuntimeSubProgram* results[kStageSlotCount];
        // A dummy that is not null, so the test can see that the apply clears the result for each
        // kind, including those that choose no program at all.
        results[kStageVertex] = reinterpret_cast<RuntimeSubProgram*>(uintptr_t(8));
        // 77 is the grab name. It is given to every kind, but only the grab pass may hand it to
        // the callback.
        ShaderPassView pass{c.kind, &state, 77};
        EXPECT_EQ(-1, ApplyShaderPass(*m_Device, pass, 0, nullptr, context, nullptr, nullptr, results, nullptr));
        EXPECT_EQ(1, m_Device->passCalls) << c.kind;
        EXPECT_EQ(c.grabs, s_Grabs) << c.kind;
        EXPECT_EQ(c.setShaderCalls, m_Device->setShaderCalls) << c.kind;
        EXPECT_EQ(nullptr, results[kStageVertex]) << c.kind;
    }
    EXPECT_EQ(77, s_GrabName);
    // The callback is global and would otherwise stay installed for the tests that run after this
    // one.
    SetGrabPassFunction(nullptr);
}
TEST_F(PassStateTest, ThePassValuesHashCoversThePassTheKeywordsAndTheProgramsPreparedValues)
{
    // A pass without programs hashes its address and the keywords alone, as the definition reads.
    RuntimePass* grab = RuntimePass::Create(RuntimePass::kKindGrab);
    PassContext context;
    const ShaderKeywordSet keyed = Keywords({9});
    // The hashed block is 8 bytes of address followed by 32 bytes of keywords, 40 in all, copied
    // with memcpy so that no padding gets into the hash.
    uint8_t head[40];
    // Widened to 64 bits first, so the block has the same length where pointers are shorter.
    const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(grab));
    std::memcpy(head, &address, 8);
    std::memcpy(head + 8, &keyed, 32);
    EXPECT_EQ(int(XXH32(head, sizeof(head), 0x8f37154b)), ComputePassValuesHash(*grab, keyed, &m_Material, context));
    grab->Release();

    // Normal passes: the vertex variant reads one material colour.
    m_Device->reportParameters = true;
    // The variants made below carry no layout of their own. They take this one from the device,
    // and it is what makes the material's colour part of the hash.
    m_Device->reported.AddVectorParam("_TestValue", m_Value, 0, 0, 4, -1);
    // Each pass gets a variant without keywords and one for keyword 9, so both keyword sets used
    // below match a variant exactly. The state is handed to the pass and not released here.
    auto makePass = []
    {
        RuntimeProgram* vertex = RuntimeProgram::Create(kStageVertex, 0);
        vertex->AddVariant(MakeVariant(Keywords({})));
        vertex->AddVariant(MakeVariant(Keywords({9})));
        RuntimePassState* state = EngineNew<RuntimePassState>(kMemShader);
        state->InstallProgram(kStageVertex, vertex);
        vertex->Release();
        RuntimePass* pass = RuntimePass::Create(RuntimePass::kKindNormal);
        pass->SetState(state);
        return pass;
    };
    RuntimePass* pass = makePass();
    // Equal to the first pass in content but at another address. Since the address is hashed, its
    // hash must differ.
    RuntimePass* twin = makePass();
    ShaderPropertySheet same(kMemShader);
    m_Material.SetVector(m_Value, Vector4f(1, 0, 0, 1), 0);
    same.SetVector(m_Value, Vector4f(1, 0, 0, 1), 0);
    const int red = ComputePassValuesHash(*pass, ShaderKeywordSet(), &m_Material, context);
    // Another sheet with the same colour gives the same hash: the values are hashed, not the sheet
    // they come from.
    EXPECT_EQ(red, ComputePassValuesHash(*pass, ShaderKeywordSet(), &same, context));
    EXPECT_NE(red, ComputePassValuesHash(*twin, ShaderKeywordSet(), &m_Material, context));
    EXPECT_NE(red, ComputePassValuesHash(*pass, keyed, &m_Material, context));
    same.SetVector(m_Value, Vector4f(0, 1, 0, 1), 0);
    EXPECT_NE(red, ComputePassValuesHash(*pass, ShaderKeywordSet(), &same, context));
    // A value the material lacks comes from the context's global sheet.
    ShaderPropertySheet empty(kMemShader);
    // The empty material makes the lookup fall through to the global sheet. The colour found there
    // is the same, so the hash must equal that of the material that had its own.
    context.GetProperties().SetVector(m_Value, Vector4f(1, 0, 0, 1), 0);
    EXPECT_EQ(red, ComputePassValuesHash(*pass, ShaderKeywordSet(), &empty, context));
    pass->Release();
    twin->Release();
}
} // namespace
