// State objects of the GLES device: made once per distinct description, applied
// by sending only what differs from the record applied before.
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

namespace
{
// Not owned: the setter only stores the pointer, which is null until the first call.
DeviceStateGLES* s_CurrentState = nullptr;

GLenum DepthCompare(uint8_t function)
{
    // Index 0 and index 8 both mean GL_ALWAYS, and so does anything from 9 up, so the noDepth
    // record in Init with its depthFunc of 0 passes every fragment.
    static const GLenum kFunctions[] = {GL_ALWAYS, GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return function < 9 ? kFunctions[function] : GL_ALWAYS;
}

GfxBlendState OpaqueBlend(uint8_t writeMask)
{
    GfxBlendState state;
    for (auto& target : state.renderTargetBlend)
    {
        // Element 7 of a target is its write mask, the same element that BlendVariantWithMask
        // rewrites later.
        target[1] = 1; // one
        target[3] = 1;
        target[7] = writeMask;
    }
    return state;
}

// ApplyBlend passes bits 3, 2, 1 and 0 as red, green, blue and alpha, so a mask of 8 writes red
// alone and 15 writes all four.
GLboolean Bit(uint8_t mask, int bit) { return (mask >> bit) & 1u ? GL_TRUE : GL_FALSE; }

bool SameFactors(const GLBlendStateDesc::Target& a, const GLBlendStateDesc::Target& b)
{
    return a.sourceColor == b.sourceColor && a.destinationColor == b.destinationColor &&
           a.sourceAlpha == b.sourceAlpha && a.destinationAlpha == b.destinationAlpha;
}
bool SameEquations(const GLBlendStateDesc::Target& a, const GLBlendStateDesc::Target& b)
{
    return a.colorEquation == b.colorEquation && a.alphaEquation == b.alphaEquation;
}
} // namespace

DeviceStateGLES* GetCurrentDeviceStateGLES() { return s_CurrentState; }
void SetCurrentDeviceStateGLES(DeviceStateGLES* state) { s_CurrentState = state; }

// Returns one record per distinct description, so the Apply methods can compare pointers instead
// of contents. The key is the raw bytes of the description, padding included: two descriptions
// that differ in any byte get two records. Records are held by pointer in the map, so their
// addresses survive later insertions.
template <typename Record, typename Description>
const Record* DeviceStateGLES::FindOrInsert(std::map<std::string, std::unique_ptr<Record>>& map,
                                            const Description& key, uint8_t extra, void (*fill)(Record&))
{
    std::string bytes(reinterpret_cast<const char*>(&key), sizeof(key));
    bytes.push_back(char(extra));
    // Indexing creates an empty slot for an unknown key, so one lookup serves both the search and
    // the insertion.
    std::unique_ptr<Record>& slot = map[bytes];
    if (!slot)
    {
        slot = std::make_unique<Record>();
        // The description has to be stored before fill runs, since the fill functions translate
        // from sourceState.
        slot->sourceState = key;
        fill(*slot);
    }
    return slot.get();
}

const BlendStateGLES* DeviceStateGLES::CreateBlend(const GfxBlendState& description)
{
    return FindOrInsert<BlendStateGLES>(m_BlendStates, description, 0, [](BlendStateGLES& record) {
        // The translator reads a 72-byte block. Whatever the description does not cover stays
        // zero, and the description must not outgrow the block.
        uint8_t source[72] = {};
        std::memcpy(source, &record.sourceState, sizeof(GfxBlendState));
        record.gl = TranslateBlendState(source);
    });
}

const DepthStateGLES* DeviceStateGLES::CreateDepth(const GfxDepthState& description)
{
    return FindOrInsert<DepthStateGLES>(m_DepthStates, description, 0, [](DepthStateGLES& record) {
        record.compare = DepthCompare(record.sourceState.depthFunc);
    });
}

const StencilStateGLES* DeviceStateGLES::CreateStencil(const GfxStencilState& description)
{
    return FindOrInsert<StencilStateGLES>(m_StencilStates, description, 0, [](StencilStateGLES& record) {
        // The record is copied byte for byte into the GL description, so a change to the size of
        // either struct has to stop the build here.
        static_assert(sizeof(GLStencilStateDesc) == sizeof(GfxStencilState));
        std::memcpy(&record.gl, &record.sourceState, sizeof(GLStencilStateDesc));
    });
}

const RasterStateGLES* DeviceStateGLES::CreateRaster(const GfxRasterState& description, uint8_t depthClip)
{
    // The clip flag is not part of the description, so it goes into the key as the extra byte. The
    // same description with clip 0 and clip 1 gives two records.
    const RasterStateGLES* record =
        FindOrInsert<RasterStateGLES>(m_RasterStates, description, depthClip, [](RasterStateGLES&) {});
    // The fill function captures nothing and cannot see the flag, so it is stored afterwards. On a
    // record that already existed this rewrites the same value, as the flag is part of its key.
    const_cast<RasterStateGLES*>(record)->depthClip = depthClip;
    return record;
}

// Null stands for the current blend state, which must then exist. If every target already has the
// mask, the given record comes back without a lookup.
const BlendStateGLES* DeviceStateGLES::BlendVariantWithMask(const BlendStateGLES* state, uint8_t writeMask)
{
    if (state == nullptr)
        state = m_Blend;
    GfxBlendState variant = state->sourceState;
    bool same = true;
    for (auto& target : variant.renderTargetBlend)
    {
        // The comparison has to come before the overwrite, or every state would seem to have the
        // wanted mask already.
        same = same && target[7] == writeMask;
        target[7] = writeMask;
    }
    return same ? state : CreateBlend(variant);
}

const DepthStateGLES* DeviceStateGLES::DepthVariantWithWrite(const DepthStateGLES* state, bool write)
{
    if (state == nullptr)
        state = m_Depth;
    // Null comes back only when neither a state was given nor one is current; ApplyDepth ignores
    // it.
    if (state == nullptr || (state->sourceState.depthWrite != 0) == write)
        return state;
    GfxDepthState variant = state->sourceState;
    variant.depthWrite = write ? 1 : 0;
    return CreateDepth(variant);
}

const StencilStateGLES* DeviceStateGLES::StencilVariantWithWriteMask(const StencilStateGLES* state, uint8_t writeMask)
{
    if (state == nullptr)
        state = m_Stencil;
    if (state == nullptr || state->sourceState.writeMask == writeMask)
        return state;
    GfxStencilState variant = state->sourceState;
    variant.writeMask = writeMask;
    return CreateStencil(variant);
}

// glClear obeys the color, depth and stencil write masks, so each one that matters for the
// requested bits is opened first. The forced variants stay current afterwards, and the next Apply
// call compares against them and sends the masks that draws need.
void DeviceStateGLES::ClearWithForcedMasks(GLbitfield bits, const float color[4], float depth, int stencil)
{
    if (bits == 0)
        return;
    if ((bits & GL_COLOR_BUFFER_BIT) && m_Blend != nullptr)
    {
        // A count of 8 opens the mask of every target when the state has separate masks, however
        // many targets are bound.
        ApplyBlend(BlendVariantWithMask(nullptr, 15), 8);
        if (GetGraphicsCapsGLES().hasCoverageSample)
            bits |= GL_COVERAGE_BUFFER_BIT_NV;
    }
    if ((bits & GL_DEPTH_BUFFER_BIT) && m_Depth != nullptr)
        ApplyDepth(DepthVariantWithWrite(nullptr, true));
    // Only the write mask is to change, so the reference in use is passed along again.
    if ((bits & GL_STENCIL_BUFFER_BIT) && m_Stencil != nullptr)
        ApplyStencil(StencilVariantWithWriteMask(nullptr, 255), m_StencilReference);
    m_GL->Clear(bits, color, false, depth, stencil);
}

void DeviceStateGLES::Init(GLWrapperGLES& gl)
{
    m_GL = &gl;
    GfxDepthState noDepth;
    noDepth.depthWrite = 0;
    noDepth.depthFunc = 0;
    // This must precede Reset, which ends in ApplyDefaults and makes this record the current depth
    // state.
    m_DefaultDepth = CreateDepth(noDepth);
    m_NoColorBlend = CreateBlend(OpaqueBlend(0));
    Reset();
    // Sampler names are dropped here without a GL delete, so names that still exist in a living
    // context have to go through DestroySamplers first.
    std::memset(m_Samplers, 0, sizeof(m_Samplers));
    m_StencilReference = -1;
}

void DeviceStateGLES::DestroySamplers()
{
    if (m_GL == nullptr || !GetGraphicsCapsGLES().hasSamplerObjects)
        return;
    for (GLuint& sampler : m_Samplers)
        if (sampler != 0)
            m_GL->DeleteSampler(sampler);
    // Zero marks a sampler as not made yet, and BindTexture then creates it again on demand.
    std::memset(m_Samplers, 0, sizeof(m_Samplers));
}

void DeviceStateGLES::Reset()
{
    for (TextureUnit& unit : m_Units)
        unit = {kInvalidGLName, -1, 0};
    m_UnitsInUse = 0;
    // BindTexture refuses negative units, so -1 matches no request and the next bind selects its
    // unit explicitly.
    m_ActiveUnit = -1;
    // With -1 stored, a stencil state applied with a reference of 0 or more is sent even if its
    // record is already the current one.
    m_StencilReference = -1;
    ApplyDefaults();
}

void DeviceStateGLES::ApplyDefaults()
{
    m_GL->Invalidate();
    // These mirror what Invalidate just sent, so the caches agree with the driver.
    m_Depth = m_DefaultDepth;
    // The current records are assigned directly, not through the Apply methods, so no GL calls
    // follow from them.
    m_Blend = CreateBlend(OpaqueBlend(15));
    m_Stencil = CreateStencil(GfxStencilState());
    m_Raster = CreateRaster(GfxRasterState(), 1);
}

// Sends the difference between the current record and next. While blending is off only the write
// mask is kept up to date, so factors and equations in the driver may be older than the current
// record says.
void DeviceStateGLES::ApplyBlend(const BlendStateGLES* next, int colorCount)
{
    const BlendStateGLES* previous = m_Blend;
    if (next == previous || next == nullptr)
        return;
    m_Blend = next;
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    GLFunctionTable& gl = m_GL->gl;
    const bool separate = next->sourceState.separateMRTBlend != 0;
    const bool separateChanged = previous == nullptr || previous->sourceState.separateMRTBlend != separate;
    const bool previousBlending = previous == nullptr || previous->gl.blendingNeeded;

    if (next->gl.blendingNeeded)
    {
        if (!previousBlending || previous == nullptr)
            m_GL->Enable(kGLBlend);
        // Everything is sent again when the previous record cannot be trusted to match the driver:
        // there was none, its blending was off and its factors were never sent, or the switch
        // between shared and separate targets changed which calls set them.
        const bool full = previous == nullptr || !previous->gl.blendingNeeded || separateChanged;
        // With separate blending and 4 color targets the loop runs 4 times, with 12 it stops at 8;
        // shared blending needs one pass, as its calls set all targets.
        const int count = separate ? (colorCount < 8 ? colorCount : 8) : 1;
        for (int i = 0; i < count; ++i)
        {
            const GLBlendStateDesc::Target& t = next->gl.targets[i];
            const GLBlendStateDesc::Target* p = full ? nullptr : &previous->gl.targets[i];
            const uint8_t mask = next->WriteMask(i);
            if (p == nullptr || mask != previous->WriteMask(i))
            {
                if (separate)
                    gl.glColorMaski(GLuint(i), Bit(mask, 3), Bit(mask, 2), Bit(mask, 1), Bit(mask, 0));
                else
                    gl.glColorMask(Bit(mask, 3), Bit(mask, 2), Bit(mask, 1), Bit(mask, 0));
            }
            if (p == nullptr || !SameFactors(t, *p))
            {
                if (separate)
                    gl.glBlendFuncSeparatei(GLuint(i), t.sourceColor, t.destinationColor, t.sourceAlpha,
                                            t.destinationAlpha);
                else
                    gl.glBlendFuncSeparate(t.sourceColor, t.destinationColor, t.sourceAlpha, t.destinationAlpha);
            }
            if (p != nullptr && SameEquations(t, *p))
                continue;
            // Advanced equations cover color and alpha together and are not accepted by the
            // separate calls, so they take the single-equation ones. Without the capability the
            // equation is left as it was.
            if (t.equationKind & 2)
            {
                if (caps.hasAdvancedBlend)
                {
                    if (separate)
                        gl.glBlendEquationi(GLuint(i), t.colorEquation);
                    else
                        gl.glBlendEquation(t.colorEquation);
                }
            }
            else if ((t.equationKind & 1) && !caps.hasBlendMinMax)
            {
                // Min and max need the extension; without it the equation stays as it was.
            }
            else if (separate)
                gl.glBlendEquationSeparatei(GLuint(i), t.colorEquation, t.alphaEquation);
            else
                gl.glBlendEquationSeparate(t.colorEquation, t.alphaEquation);
        }
    }
    else
    {
        if (previousBlending)
            m_GL->Disable(kGLBlend);
        // The mask of target 0 goes to all draw buffers here, as glColorMask is not indexed.
        const uint8_t mask = next->WriteMask(0);
        if (previous == nullptr || separateChanged || previous->WriteMask(0) != mask)
            gl.glColorMask(Bit(mask, 3), Bit(mask, 2), Bit(mask, 1), Bit(mask, 0));
    }
    // Unlike the rest, this switch is passed on at each change of record without a comparison with
    // the previous one.
    if (next->sourceState.alphaToMask)
        m_GL->Enable(kGLSampleAlphaToCoverage);
    else
        m_GL->Disable(kGLSampleAlphaToCoverage);
}

void DeviceStateGLES::ApplyDepth(const DepthStateGLES* next)
{
    const DepthStateGLES* previous = m_Depth;
    if (next == previous || next == nullptr)
        return;
    m_Depth = next;
    // GL_DEPTH_TEST is not switched here; a state without a depth test is expressed by GL_ALWAYS.
    if (previous == nullptr || previous->compare != next->compare)
        m_GL->gl.glDepthFunc(next->compare);
    if (previous == nullptr || previous->sourceState.depthWrite != next->sourceState.depthWrite)
        m_GL->gl.glDepthMask(next->sourceState.depthWrite ? GL_TRUE : GL_FALSE);
}

void DeviceStateGLES::ApplyStencil(const StencilStateGLES* next, int reference)
{
    // The reference is not part of the record, so the same record with another reference still has
    // to be sent.
    if (next == nullptr || (next == m_Stencil && reference == m_StencilReference))
        return;
    m_Stencil = next;
    m_StencilReference = reference;
    m_GL->SetStencilState(&next->gl, uint32_t(reference));
}

void DeviceStateGLES::ApplyRaster(const RasterStateGLES* next)
{
    const RasterStateGLES* previous = m_Raster;
    if (next == previous || next == nullptr)
        return;
    m_Raster = next;
    const GfxRasterState& n = next->sourceState;
    if (previous == nullptr || previous->sourceState.cullMode != n.cullMode)
        m_GL->SetCullMode(n.cullMode);
    // Clamping is the inverse of clipping: depthClip 1 disables the clamp and 0 enables it.
    // Without the capability the flag has no effect.
    if (GetGraphicsCapsGLES().hasDepthClamp && (previous == nullptr || previous->depthClip != next->depthClip))
    {
        if (next->depthClip)
            m_GL->Disable(kGLDepthClamp);
        else
            m_GL->Enable(kGLDepthClamp);
    }
    if (previous == nullptr || previous->sourceState.depthBias != n.depthBias ||
        previous->sourceState.slopeScaledDepthBias != n.slopeScaledDepthBias)
    {
        // GL takes the slope factor first and the constant units second. The offset is enabled if
        // either is nonzero, so a bias of 0 with a slope of 1 still counts.
        m_GL->gl.glPolygonOffset(n.slopeScaledDepthBias, float(n.depthBias));
        if (n.depthBias != 0 || n.slopeScaledDepthBias != 0.0f)
            m_GL->Enable(kGLPolygonOffsetFill);
        else
            m_GL->Disable(kGLPolygonOffsetFill);
    }
}

// GL may hand a deleted name out again. Without this, BindTexture would take the new texture for
// the old one and skip the bind. A texture can sit on several units, so all are searched.
void DeviceStateGLES::ForgetTextureName(GLuint name)
{
    for (TextureUnit& unit : m_Units)
        if (unit.name == name)
            unit.name = kInvalidGLName;
}

void DeviceStateGLES::BindTexture(GLuint name, GLenum target, int unit, int sampler)
{
    if (unit < 0 || unit >= kGLMaxTextureUnits)
        return;
    // The unit must be active before the texture bind below, which acts on whichever unit is
    // active.
    if (unit != m_ActiveUnit)
    {
        m_GL->ActiveTexture(unit);
        m_ActiveUnit = unit;
    }
    TextureUnit& cached = m_Units[unit];
    if (sampler != cached.sampler && (GetGraphicsCaps().shaderCaps & kDeviceStateComputeCapsBit) != 0)
    {
        // Sampler object 0 makes the texture's own parameters apply; it is used for any index
        // outside the table.
        GLuint object = 0;
        if (sampler >= 0 && sampler < kDeviceStateSamplerCount)
        {
            GLuint& slot = m_Samplers[sampler];
            // Samplers are made on first use. The index packs four 2-bit settings, lowest first:
            // 27 gives 3, 2, 1 and 0.
            if (slot == 0)
                slot = m_GL->CreateSampler(sampler & 3, (sampler >> 2) & 3, (sampler >> 4) & 3, (sampler >> 6) & 3, 1);
            object = slot;
        }
        m_GL->BindSampler(unit, object);
        cached.sampler = sampler;
    }
    // A unit at or above the high-water mark is bound without looking at its cached name. Below
    // it, an equal name is enough to skip the bind, since a GL texture keeps the target it was
    // first bound to.
    if (unit >= m_UnitsInUse)
        m_UnitsInUse = unit + 1;
    else if (cached.name == name)
        return;
    m_GL->BindTextureOnActiveUnit(name, target);
    cached.name = name;
    cached.target = target;
}

void DeviceStateGLES::SetProgram(GLuint program, bool tessellation, int patchVertices, uint32_t clipMask)
{
    // The comparison uses the wrapper's own record of the program, so no second copy here can fall
    // out of step.
    if (program != m_GL->GetCurrentProgram())
        m_GL->UseProgram(program, tessellation);
    if (tessellation && (GetGraphicsCaps().shaderCaps & kDeviceStateTessellationCapsBit) != 0)
        m_GL->SetPatchVertices(patchVertices);
    m_GL->SetClipDistances(clipMask);
    // Set even when the program was already current.
    objectMatricesDirty = true;
}
