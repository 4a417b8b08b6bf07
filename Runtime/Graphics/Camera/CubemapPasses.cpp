// Cube blends and cube mip-chain convolutions: each face quad drawn under an orthographic 0..1 view
// with a built-in cube shader, its texture coordinates the face's corner directions.
#include "Runtime/Graphics/Camera/CubemapPasses.h"

#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/Graphics/Camera/CameraCubemap.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

namespace
{
// Draws blends and blurred mip chains into cube render textures, one face quad at a time. A
// convolution is first planned as a plain list of draws, without touching the device, and
// ConvolveCubemap then replays that list in order, choosing material, source cube and filtering
// for each entry. The order matters, because later draws read levels that earlier ones wrote. Both
// passes draw inside a CubePassScope, which sets the 0..1 view and restores the matrices, and
// share materials that are created on first use and then cached.
enum CubePassMaterial
{
    kCubeBlendMaterial = 0,
    kCubeCopyMaterial = 1,
    kCubeBlurMaterial = 2,
    kCubePassMaterialCount = 3,
};
const char* const kCubePassShaderNames[kCubePassMaterialCount] = {"Hidden/CubeBlend", "Hidden/CubeCopy",
                                                                  "Hidden/CubeBlur"};
// Hidden and never saved.
const uint32_t kCubePassHideFlags = 61;
Material* s_CubePassMaterials[kCubePassMaterialCount] = {};

// The first face draw is just in front of the far end of the quads' depth range; each later one of
// a convolution a step nearer.
const float kDepthStep = 1.0f / 65536.0f;
const float kFirstDepth = 1.0f - kDepthStep;
const int kFilterPoint = 0;
const int kFilterTrilinear = 2;

// Null when there is no mapper or the shader is not found. That failure is not cached, so the next
// call looks again.
Material* GetCubePassMaterial(int kind)
{
    if (s_CubePassMaterials[kind] != nullptr)
        return s_CubePassMaterials[kind];
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kCubePassShaderNames[kind]) : nullptr;
    if (shader == nullptr)
        return nullptr;
    s_CubePassMaterials[kind] = Material::CreateMaterial(shader, kCubePassHideFlags);
    return s_CubePassMaterials[kind];
}

// Callers keep the results in function statics, so each name is resolved once.
FastPropertyName PropertyName(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property;
}

// The device's view, world and projection around a cube pass, which draws in 0..1 with an identity
// view; the back buffer is the target afterwards.
class CubePassScope
{
public:
    // The current matrices are read in the initialiser list, before the body overwrites them.
    explicit CubePassScope(GfxDevice& device)
        : m_Device(device), m_View(device.GetViewMatrix()), m_World(device.GetWorldMatrix()),
          m_Projection(device.GetProjectionMatrix())
    {
        Matrix4x4f ortho;
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(ortho);
        device.SetViewMatrix(Matrix4x4f::identity);
        device.SetWorldMatrix(Matrix4x4f::identity);
    }
    ~CubePassScope()
    {
        RenderTexture::ActivateAsTarget(nullptr);
        m_Device.SetProjectionMatrix(m_Projection);
        m_Device.SetViewMatrix(m_View);
        m_Device.SetWorldMatrix(m_World);
    }
    CubePassScope(const CubePassScope&) = delete;
    CubePassScope& operator=(const CubePassScope&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
};

// The index of the 1-texel level, not the number of levels: width 128 gives 7, for levels 0 to 7.
// Widths of 1 and 0 give 0.
int LevelCount(int width)
{
    int levels = 0;
    while ((width >> (levels + 1)) >= 1)
        ++levels;
    return levels;
}

// Queues one draw for each face set in the mask, overwriting the template's face and depth.
void AddFaceDraws(CubeConvolutionPlan& plan, uint32_t faceMask, CubePassDraw draw)
{
    for (int face = 0; face < int(kCubeFaceCount); ++face)
    {
        if ((faceMask & (1u << face)) == 0)
            continue;
        draw.face = face;
        // Depth follows the position in the whole plan, not in this call: the third draw planned
        // lies at 1 - 3/65536.
        draw.z = kFirstDepth - kDepthStep * float(plan.draws.size());
        plan.draws.push_back(draw);
    }
}

// A copy always crosses to the other cube. The level written and the level sampled are separate,
// which the convolution uses to read a blurrier level than it fills.
CubePassDraw Copy(int level, bool readsB, float sampleLevel)
{
    return {CubePassDraw::kCopy, readsB, !readsB, level, 0, sampleLevel, 0.0f, 0.0f};
}
} // namespace

// The face becomes the render target before the pass is set. If there is no pass context or the
// pass fails, nothing is drawn but the target stays bound; CubePassScope resets it.
void DrawCubeFaceQuad(GfxDevice& device, Material& material, RenderTexture& target, int mipLevel, int face, float z)
{
    RenderTexture::ActivateAsTarget(&target, mipLevel, face);
    // No device here needs its targets cleared before they are drawn into.
    PassContext* context = GetGlobalPassContext();
    if (context == nullptr || material.SetPass(0, *context) < 0)
        return;
    const Vector3f* corners = GetCubeFaceCorners(face);
    static const float kQuad[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The quad is walked up the left side first, while the face corners run the other way round,
    // so (0,1) takes corner 3 and (1,0) takes corner 1.
    static const int kCorner[4] = {0, 3, 2, 1};
    device.ImmediateBegin(kPrimitiveQuads, (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& direction = corners[kCorner[i]];
        // In immediate mode the texture coordinate has to come before the vertex it belongs to.
        device.ImmediateTexCoord(0, direction.x, direction.y, direction.z);
        device.ImmediateVertex(kQuad[i][0], kQuad[i][1], z);
    }
    device.ImmediateEnd();
}

bool BlendCubemaps(Texture* a, Texture* b, RenderTexture* target, float weight)
{
    if (a == nullptr || b == nullptr || target == nullptr || !IsGfxDevicePresent())
        return false;
    Material* material = GetCubePassMaterial(kCubeBlendMaterial);
    if (material == nullptr)
        return false;
    static const FastPropertyName texA = PropertyName("_TexA"), texB = PropertyName("_TexB"),
                                  value = PropertyName("_value"), level = PropertyName("_Level");
    material->SetTexture(texA, a);
    material->SetTexture(texB, b);
    material->SetFloat(value, std::clamp(weight, 0.0f, 1.0f));
    GfxDevice& device = GetGfxDevice();
    CubePassScope scope(device);
    // A target that generates its own mips would overwrite the lower levels, so only level 0 is
    // drawn.
    const bool oneLevel =
        target->GetMipmapCount() <= 1 || (target->GetDesc().flags & RenderTextureDesc::kFlagGenerateMips) != 0;
    // Halves the width down to 1: a width of 8 draws levels 0 to 3.
    for (int mip = 0, width = target->GetDataWidth(); width > 0; ++mip, width >>= 1)
    {
        material->SetFloat(level, float(mip));
        for (int face = 0; face < int(kCubeFaceCount); ++face)
            DrawCubeFaceQuad(device, *material, *target, mip, face, kFirstDepth);
        if (oneLevel)
            break;
    }
    return true;
}

float GetCubeConvolutionSampleLevel(int level, int width, bool smallestLevel)
{
    if (smallestLevel)
        return 7.0f;
    // The spread, in texels, grows with the level: for width 128, level 3 gives 0.5^1.9 * 256,
    // about 68.6.
    const float spread = std::pow(float(level) / 6.0f, 1.9f) * 2.0f * float(width);
    for (int exponent = 8; exponent >= 0; --exponent)
    {
        const float step = std::ldexp(1.0f, exponent);
        // The largest power of two that fits, plus the remaining ratio, approximates log2(spread)
        // - 1 in straight segments. A spread of 68.6 gives 6 + 1.07 - 2, about 5.07, and 256 gives
        // exactly 7.
        if (step <= spread)
            return float(exponent) + spread / step - 2.0f;
    }
    // Below one texel of spread the sharpest level serves.
    return 0.0f;
}

// Blurs alternate between the cubes so that with two cubes no draw reads the one it writes: odd
// levels go from A to B, even ones from B to A. For width 8 with all levels, B gets level 1 from
// A's level 0, A gets level 2 from B's level 1, and B gets level 3 from A's level 2. All masked
// faces of a level are queued before the next level starts. Width 1 leaves the plan empty with
// result 0.
void PlanCubemapConvolution(int width, bool distinctCubes, uint32_t options, uint32_t faceMask, uint32_t firstLevel,
                            uint32_t lastLevel, bool convolve, CubeConvolutionPlan& plan)
{
    plan = CubeConvolutionPlan();
    const int smallest = LevelCount(width);
    bool reachedSmallest = false;
    for (int i = 1; i <= smallest; ++i)
    {
        const uint32_t level = uint32_t(i);
        if (level > lastLevel)
            continue;
        // Set even when the smallest level lies before firstLevel, so a call that blurs nothing
        // can still convolve.
        reachedSmallest = i == smallest;
        if (level >= firstLevel)
        {
            const bool odd = (i & 1) != 0;
            // The texel size is that of the level being written: level 1 of a cube 8 wide gives
            // 1/4.
            const CubePassDraw blur = {CubePassDraw::kBlur,      !odd, odd, i, 0, float(i - 1),
                                       1.0f / float(width >> i), 0.0f};
            AddFaceDraws(plan, faceMask, blur);
        }
        // An even first level reads its odd predecessor from B, so A's copy is put there first:
        // starting at 4, level 3 is copied and level 4 then reads it. An odd first level reads A
        // and needs no copy. With option bit 0 set, B must already hold that level.
        if (level + 1 == firstLevel && (i & 1) != 0 && distinctCubes && (options & 1u) == 0)
            AddFaceDraws(plan, faceMask, Copy(i, false, float(i)));
    }

    if (reachedSmallest && convolve)
    {
        // B gets every level the blur left in A, so that the convolution reads the whole chain.
        if (distinctCubes)
            for (int v = 0; v <= smallest; ++v)
                if (uint32_t(v) < firstLevel || (v & 1) == 0)
                    AddFaceDraws(plan, faceMask, Copy(v, false, float(v)));
        // Marks where the filtering changes. The draws before it are blurs and copies that read a
        // single level with point filtering. Level 0 is not convolved, so A keeps its sharp image
        // there.
        plan.trilinearFrom = int32_t(plan.draws.size());
        for (int v = 1; v <= smallest; ++v)
            AddFaceDraws(plan, faceMask, Copy(v, true, GetCubeConvolutionSampleLevel(v, width, v == smallest)));
        // Bit 5 is the last face, so a caller working face by face gets 1 only from the call that
        // includes it.
        plan.result = (faceMask & 32u) != 0 ? 1 : 0;
    }
    else if (distinctCubes && width >= 2)
    {
        // The odd levels were blurred into B; A takes them back. The cube is complete once its
        // smallest level has been drawn.
        for (int i = 1; i <= smallest; i += 2)
            if (uint32_t(i) >= firstLevel && uint32_t(i) <= lastLevel)
                AddFaceDraws(plan, faceMask, Copy(i, true, float(i)));
        // With width 8 and levels 1 to 2, level 1 is copied back but level 3 was never drawn, so
        // the result stays 0.
        const bool smallestDrawn = uint32_t(smallest) >= firstLevel && uint32_t(smallest) <= lastLevel;
        plan.result = (faceMask & 32u) != 0 && smallestDrawn ? 1 : 0;
    }
}

int ConvolveCubemap(RenderTexture* a, RenderTexture* b, uint32_t options, uint32_t faceMask, uint32_t firstLevel,
                    uint32_t lastLevel, bool convolve)
{
    if (a == nullptr || b == nullptr || !IsGfxDevicePresent())
        return -1;
    Material* copy = GetCubePassMaterial(kCubeCopyMaterial);
    Material* blur = GetCubePassMaterial(kCubeBlurMaterial);
    if (copy == nullptr || blur == nullptr)
        return -1;
    static const FastPropertyName mainTex = PropertyName("_MainTex"), level = PropertyName("_Level"),
                                  texel = PropertyName("_Texel"), scale = PropertyName("_Scale"),
                                  radius = PropertyName("_Radius");
    // Point filtering holds for the blurs and the plain copies; the plan decides when B changes.
    a->SetFilterMode(kFilterPoint);
    b->SetFilterMode(kFilterPoint);
    GfxDevice& device = GetGfxDevice();
    // A frame is opened only if the caller has none, and only that one is closed again. The
    // failure returns come earlier, so none of them leaves a frame open.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();

    CubeConvolutionPlan plan;
    PlanCubemapConvolution(a->GetDataWidth(), a != b, options, faceMask, firstLevel, lastLevel, convolve, plan);
    {
        CubePassScope scope(device);
        for (size_t i = 0; i < plan.draws.size(); ++i)
        {
            const CubePassDraw& draw = plan.draws[i];
            if (int32_t(i) == plan.trilinearFrom)
                b->SetFilterMode(kFilterTrilinear);
            Material& material = draw.shader == CubePassDraw::kBlur ? *blur : *copy;
            // The two materials are shared by all draws, so source and level are set again before
            // each quad.
            material.SetTexture(mainTex, draw.readsB ? b : a);
            material.SetFloat(level, draw.sampleLevel);
            if (draw.shader == CubePassDraw::kBlur)
            {
                material.SetFloat(texel, draw.texel);
                material.SetFloat(scale, 1.0f);
                material.SetFloat(radius, 3.0f);
            }
            DrawCubeFaceQuad(device, material, draw.writesB ? *b : *a, draw.level, draw.face, draw.z);
        }
        // Reached when the convolution is planned but has no draws, as with an empty face mask:
        // the loop never meets the index, yet B still ends up trilinear. A value of -1 never
        // passes this test.
        if (plan.trilinearFrom >= int32_t(plan.draws.size()))
            b->SetFilterMode(kFilterTrilinear);
    }
    // A stays on point filtering while the cube is incomplete, since later calls still read its
    // levels one at a time.
    if (plan.result == 1)
        a->SetFilterMode(kFilterTrilinear);
    if (beganFrame)
        device.EndFrame();
    return plan.result;
}

// The next pass finds empty slots and creates its materials afresh.
void ForgetCubePassMaterials()
{
    std::fill(s_CubePassMaterials, s_CubePassMaterials + kCubePassMaterialCount, nullptr);
}
