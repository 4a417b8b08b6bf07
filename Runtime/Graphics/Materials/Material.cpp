// The material's life, its shared data and the lazily built sheet: creation paths, shader changes,
// property access by ID, keywords and tags, hashes, pass set-up and per-renderer instances.
#include "Runtime/Graphics/Materials/Material.h"

#include <algorithm>

#include <xmmintrin.h>

#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Materials/BuiltinMaterials.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeProgram.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Objects/BaseClasses/NewObjectOfClass.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

// RegisterMaterialClass passes this record to the object type registry, with NamedObject's record
// as the base.
ObjectTypeInfo Material::s_TypeRecord;

namespace
{
// Null until SetMaterialPlayModeQuery supplies a query. GetInstantiatedMaterial then skips its
// edit mode message, since it cannot tell whether the game is playing.
bool (*s_IsPlaying)() = nullptr;

// Scale sits in x and y, offset in z and w: a scale of one and no offset leave texture coordinates
// as they are.
const Vector4f kDefaultScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);

// Copies the components unchanged. Gamma conversion is left to the sheet, which goes by the
// property's descriptor.
Vector4f ToVector(const ColorRGBA& color)
{
    return Vector4f(color.r, color.g, color.b, color.a);
}

// The inverse of ToVector, again without a colour space conversion.
ColorRGBA ToColor(const Vector4f& value)
{
    return ColorRGBA(value.x, value.y, value.z, value.w);
}

// The texture entry's scale and offset from the sheet's "_ST" companion, or the identity tiling.
Vector4f SheetScaleOffset(const ShaderPropertySheet& sheet, const ShaderTextureProperty& texture)
{
    // The index counts from the sheet's first vector, and a negative one means the texture has no
    // companion. With vectors beginning at entry 5, an index of 2 reads entry 7.
    if (texture.scaleOffsetIndex < 0)
        return kDefaultScaleOffset;
    return sheet.GetVector(sheet.GetKindBegin(kShaderPropVector) + texture.scaleOffsetIndex);
}

// Every property of the shader's default sheet that the saved maps lack joins them with the
// shader's value; companion vectors ("_ST" and the like) are not properties of their own.
void AddMissingShaderProperties(const ShaderPropertySheet& defaults, OrvixPropertySheet& saved)
{
    FastPropertyName name;
    // emplace leaves an existing key alone, so a value the material already saved wins over the
    // shader's default.
    for (int i = defaults.GetKindBegin(kShaderPropFloat); i < defaults.GetKindEnd(kShaderPropFloat); ++i)
    {
        name.index = defaults.GetNameID(i);
        saved.m_Floats.emplace(name, defaults.GetFloat(i));
    }
    for (int i = defaults.GetKindBegin(kShaderPropVector); i < defaults.GetKindEnd(kShaderPropVector); ++i)
    {
        if ((defaults.GetDescriptor(i) & ShaderPropertySheet::kCompanionFlag) != 0)
            continue;
        name.index = defaults.GetNameID(i);
        saved.m_Colors.emplace(name, ToColor(defaults.GetVector(i)));
    }
    for (int i = defaults.GetKindBegin(kShaderPropTexture); i < defaults.GetKindEnd(kShaderPropTexture); ++i)
    {
        name.index = defaults.GetNameID(i);
        // Looked up first so that a texture the material already has skips the tiling work below.
        if (saved.m_TexEnvs.find(name) != saved.m_TexEnvs.end())
            continue;
        const Vector4f tiling = SheetScaleOffset(defaults, *defaults.GetTexture(name.index));
        // Only the tiling comes from the shader's sheet; the new entry's texture reference stays
        // as OrvixTexEnv constructs it.
        OrvixTexEnv env;
        env.m_Scale = Vector2f(tiling.x, tiling.y);
        env.m_Offset = Vector2f(tiling.z, tiling.w);
        saved.m_TexEnvs.emplace(name, env);
    }
}

// Two pairs of floats read one by one: a caller's colour or vector was most likely just written
// that way on its stack, and a single wide load of it would wait until those narrower stores retire.
__m128 LoadByComponents(const float* low, const float* high)
{
    // Each unpack joins two scalars into the low half of a register and the final move puts the
    // second pair on top, giving low[0], low[1], high[0], high[1]. Passing &color.r and &color.b
    // therefore yields r, g, b, a, and passing &scale.x and &offset.x yields both scales, then
    // both offsets. The pairs need not be adjacent in memory, but the two floats within a pair
    // must be.
    const __m128 first = _mm_unpacklo_ps(_mm_load_ss(low), _mm_load_ss(low + 1));
    const __m128 second = _mm_unpacklo_ps(_mm_load_ss(high), _mm_load_ss(high + 1));
    return _mm_movelh_ps(first, second);
}

// Takes the running value by reference, so that ComputeCRC can feed its fields one after another.
void UpdateCRC(uint32_t& crc, const void* bytes, size_t count)
{
    crc = CRC32Update(crc, bytes, count);
}
} // namespace

// Range insertion skips keys that are already present, so this object's own values survive and
// only absent names are taken from the other.
void OrvixPropertySheet::MergeMissingFrom(const OrvixPropertySheet& other)
{
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
}

// Life

Material::Material(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

// CleanupBeforeDestroy may have let go of the data already. ReleaseSharedData nulls the pointer,
// so a second call does nothing.
Material::~Material()
{
    ReleaseSharedData();
}

// Gives up this material's one reference. Other holders keep theirs, and the data lives on for as
// long as they do.
void Material::ReleaseSharedData()
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    m_SharedData = nullptr;
}

void Material::CleanupBeforeDestroy()
{
    // A renderer still holding the data keeps drawing what it took; only the material lets go.
    ReleaseSharedData();
    NamedObject::CleanupBeforeDestroy();
}

// Gives the material an empty block when it has none. The block's sheet is not built by this, so
// callers that need values go through EnsureBuilt.
void Material::CreateSharedDataIfNeeded()
{
    if (m_SharedData == nullptr)
        m_SharedData = SharedMaterialData::Create(kMemMaterial);
}

// The copy-on-write step that comes before changes to the shared data. With a count of 1 the
// material is the sole holder and may write in place; with a count of 3 it clones, drops its own
// reference so that the other two holders keep the old contents, and continues with the clone. A
// reference or pointer into m_SharedData taken before this call may therefore point at the old
// block afterwards, so take it after. Property slots survive, because they address the sheet by
// offset.
void Material::UnshareSharedMaterialData()
{
    CreateSharedDataIfNeeded();
    if (m_SharedData->GetRefCount() == 1)
        return;
    SharedMaterialData* copy = SharedMaterialData::Clone(*m_SharedData);
    m_SharedData->Release();
    m_SharedData = copy;
}

// The shared first step of the creation paths. They check its result for null before touching the
// new material.
Material* Material::CreateObject(int32_t awakeMode, MemoryLabel label)
{
    return NewObjectOfClass<Material>(awakeMode, label);
}

// Returns null if the object cannot be created. A null shader is accepted: the material keeps its
// default name and GetShader supplies the error shader.
Material* Material::CreateMaterial(Shader* shader, uint32_t hideFlags)
{
    Material* material = CreateObject(4, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    material->m_Shader = PPtr<Shader>(shader);
    material->UnshareSharedMaterialData();
    // Set here as well as in BuildProperties, which returns before storing the shader when that
    // shader has no run-time form.
    material->m_SharedData->shader = material->GetShader();
    material->BuildProperties();
    return material;
}

// Makes an independent material from the source's saved values and settings. The source is const
// here and is not built first, unlike in GetInstantiatedMaterial, which clones a built sheet.
Material* Material::CreateMaterialCopy(const Material& source, uint32_t hideFlags)
{
    Material* material = CreateObject(4, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->UnshareSharedMaterialData();
    material->m_SharedData->shader = material->GetShader();
    // The saved values must be in place before the build, which writes them over the shader's
    // defaults in the new sheet.
    material->m_SavedProperties.MergeMissingFrom(source.m_SavedProperties);
    material->BuildProperties();
    material->CopySettingsFrom(source);
    return material;
}

// Copies what lies outside the property values: keywords, instancing, lightmap settings, render
// queue, override tags and disabled passes. Shader, name and saved properties are the caller's
// task.
void Material::CopySettingsFrom(const Material& source)
{
    EnsureBuilt();
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_EnableInstancingVariants = source.m_EnableInstancingVariants;
    m_DoubleSidedGI = source.m_DoubleSidedGI;
    m_LightmapFlags = source.m_LightmapFlags;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    UnshareSharedMaterialData();
    // A source with no shared data has just its own fields to give, and those are copied by now.
    if (source.m_SharedData == nullptr)
        return;
    const SharedMaterialData& from = *source.m_SharedData;
    m_SharedData->keywords = from.keywords;
    m_SharedData->overrideTags.assign(from.overrideTags.begin(), from.overrideTags.end());
    m_SharedData->disabledPasses.assign(from.disabledPasses.begin(), from.disabledPasses.end());
    // Only the instancing bit crosses over. The built and stale bits describe this material's own
    // sheet and must not be taken from another's.
    m_SharedData->flags = uint8_t((m_SharedData->flags & ~SharedMaterialData::kFlagInstancingVariants) |
                                  (from.flags & SharedMaterialData::kFlagInstancingVariants));
}

// Returns the material a renderer may change without affecting others. A material already owned by
// that renderer comes back as it is, so repeated calls do not pile up copies; otherwise a clone
// marked with the renderer's ID is made. A null material stands for the renderer default, and null
// is returned if that is missing too or the copy cannot be created.
Material* Material::GetInstantiatedMaterial(Material* material, int32_t rendererInstanceID, bool allowWithoutPlaying)
{
    if (material == nullptr)
        material = GetRendererDefaultMaterial();
    if (material == nullptr)
        return nullptr;
    if (material->m_OwnerRendererInstanceID == rendererInstanceID)
        return material;
    // The message does not stop the call: the instance is still made.
    if (!allowWithoutPlaying && s_IsPlaying != nullptr && !s_IsPlaying())
        ErrorStringObject("Instantiating material due to calling renderer.material during edit mode. This will leak "
                          "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                          rendererInstanceID);
    // Guarantees that the source has shared data to clone below, and spares the copy a build of
    // its own when the sheet is fresh.
    material->EnsureBuilt();

    Material* copy = CreateObject(4, kMemBaseObject);
    if (copy == nullptr)
        return nullptr;
    copy->SetName((core::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_OwnerRendererInstanceID = rendererInstanceID;
    // Creating the object may have given it shared data, whose reference would be lost if the
    // pointer were simply overwritten.
    copy->ReleaseSharedData();
    copy->m_SharedData = SharedMaterialData::Clone(*material->m_SharedData);
    // The clone carries the source's owner ID until it is replaced with the copy's.
    copy->m_SharedData->owner = copy->GetInstanceID();
    copy->CopySettingsFrom(*material);
    copy->m_SavedProperties = material->m_SavedProperties;
    // The cloned sheet is built, so the copy gathers no hash inputs of its own until a rebuild:
    // without the source's, a write to a value the pass states read would leave the key stale.
    copy->m_HashInputs = material->m_HashInputs;
    // Slots point into the saved maps, which were just replaced as a whole. The next setter that
    // needs slots makes them afresh.
    copy->m_Slots.Invalidate();
    return copy;
}

// Passes the material's own shader, not GetShader's fallback, so that ResetWithShader can tell a
// missing shader from a present one.
void Material::SetDefaultValues()
{
    NamedObject::SetDefaultValues();
    ResetWithShader(ResolveShader());
}

// Returns the material to the shader's defaults: the saved values are dropped, so the build at the
// end fills them again from the shader. Compare SetShader, which keeps them.
void Material::ResetWithShader(Shader* shader)
{
    UnshareSharedMaterialData();
    m_SharedData->properties.Clear(false);
    m_SharedData->flags &= uint8_t(~SharedMaterialData::kFlagBuilt);
    m_SavedProperties.Clear();
    // Clearing the saved maps destroyed the entries the slots point to.
    m_Slots.Invalidate();
    m_SharedData->shader = shader;
    // With neither a shader nor the error shader there is nothing to build from, so the sheet
    // stays empty and unbuilt.
    if (shader == nullptr && GetErrorShader() == nullptr)
        return;
    m_EnableInstancingVariants = false;
    m_DoubleSidedGI = false;
    ResetForShaderChange();
}

// Drops the queue and render type overrides chosen for the previous shader, then rebuilds. The
// saved properties stay, so a value whose name and kind the new shader also declares carries over.
void Material::ResetForShaderChange()
{
    m_CustomRenderQueue = -1;
    SetOverrideTag(GetBuiltinShaderTags().renderType.id, 0);
    UnshareSharedMaterialData();
    // Keywords are read again from their string form, which KeywordsChanged keeps in step with the
    // set.
    ParseShaderKeywords(m_ShaderKeywords.c_str(), m_SharedData->keywords);
    BuildProperties();
}

// Loading fills the material's own fields, and the shared data is derived from them here: the
// keyword set from its string, the instancing bit from its bool and the sheet from the saved
// properties. The old sheet is cleared and its built flag dropped first, so that if no shader can
// be built from, stale values do not pass for built ones.
void Material::AwakeAfterLoad(int32_t mode)
{
    NamedObject::AwakeAfterLoad(mode);
    UnshareSharedMaterialData();
    ParseShaderKeywords(m_ShaderKeywords.c_str(), m_SharedData->keywords);
    m_SharedData->properties.Clear(false);
    m_SharedData->flags &= uint8_t(~SharedMaterialData::kFlagBuilt);
    if (m_EnableInstancingVariants)
        m_SharedData->flags |= SharedMaterialData::kFlagInstancingVariants;
    else
        m_SharedData->flags &= uint8_t(~SharedMaterialData::kFlagInstancingVariants);
    BuildProperties();
}

// The sheet counts once it is built, and in full even when other holders share it.
int64_t Material::GetExtraMemoryBytes() const
{
    int64_t bytes = NamedObject::GetExtraMemoryBytes();
    if (m_SharedData != nullptr && m_SharedData->IsBuilt())
        bytes += int64_t(ShaderPropertySheet::GetSerializedSize(m_SharedData->properties)) +
                 int64_t(sizeof(ShaderPropertySheet));
    return bytes;
}

// Shader

Shader* Material::ResolveShader() const
{
    if (m_Shader.IsNull())
        return nullptr;
    // Resolves the reference anew on each call, so a destroyed shader or an ID that belongs to
    // another type of object gives null rather than a dangling pointer.
    return dynamic_object_cast<Shader>(PPtrResolveInstanceID(m_Shader.GetInstanceID()));
}

// The shader to draw with: the material's own or, failing that, the error shader. The result can
// still be null, and callers check for it. Code that must know whether the material has a shader
// of its own uses ResolveShader instead.
Shader* Material::GetShader() const
{
    Shader* shader = ResolveShader();
    return shader != nullptr ? shader : GetErrorShader();
}

// Null is allowed and leads to the error shader through GetShader. The rebuild happens even when
// the same shader is set again.
void Material::SetShader(Shader* shader)
{
    m_Shader = PPtr<Shader>(shader);
    ResetForShaderChange();
}

// Counts the passes of the active subshader of the shader actually drawn with, so a material
// without its own shader reports the error shader's. Anything missing on the way, or an active
// index out of range, counts as 0.
int Material::GetPassCount() const
{
    const Shader* shader = GetShader();
    const RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return 0;
    const int index = shader->GetActiveSubShaderIndex();
    if (index < 0 || index >= runtime->GetSubShaderCount())
        return 0;
    return runtime->GetSubShader(index)->GetPassCount();
}

// The built sheet

void Material::EnsureBuilt()
{
    // Afterwards m_SharedData is not null, but it may still lack a fresh sheet if no shader has a
    // run-time form. Callers that depend on a built sheet check again.
    if (m_SharedData == nullptr || !m_SharedData->IsFresh())
        BuildProperties();
}

// Rebuilds the sheet in layers: the shader's defaults first, then the material's saved values over
// them. If the shader defaults a float to 0.5 and the material saved 0.8, the sheet ends with 0.8;
// had nothing been saved, 0.5 would stay and also join the saved values.
void Material::BuildProperties()
{
    // The build may add saved entries and lay the sheet out anew, and slots refer to both.
    m_Slots.Invalidate();
    CreateSharedDataIfNeeded();
    Shader* shader = GetShader();
    const RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // Runs before the early return so that the list of a previous shader is emptied even when
    // nothing can be built.
    GatherHashInputs();
    if (runtime == nullptr)
        return;
    // The sheet is about to be rewritten in place, so other holders must be split off before the
    // reference to it is taken.
    UnshareSharedMaterialData();
    ShaderPropertySheet& sheet = m_SharedData->properties;
    if (const ShaderPropertySheet* defaults = runtime->GetDefaultProperties())
    {
        sheet.CopyFrom(*defaults);
        AddMissingShaderProperties(*defaults, m_SavedProperties);
    }
    else
        sheet.Clear(false);

    // Saved values the shader does not declare are left out of the sheet but stay in the maps,
    // where they wait for a shader that does declare them. The colours and textures below follow
    // the same rule.
    for (const auto& entry : m_SavedProperties.m_Floats)
        if (sheet.FindPropertyIndex(entry.first.index, kShaderPropFloat) >= 0)
            sheet.SetFloat(entry.first.index, 0, entry.second);
    // The descriptors of the shader's colours carry their gamma flag, so the saved values go in as
    // they are and the sheet converts them.
    for (const auto& entry : m_SavedProperties.m_Colors)
        if (sheet.FindPropertyIndex(entry.first.index, kShaderPropVector) >= 0)
            sheet.SetVector(entry.first.index, ToVector(entry.second), 0);
    for (const auto& entry : m_SavedProperties.m_TexEnvs)
    {
        if (sheet.FindPropertyIndex(entry.first.index, kShaderPropTexture) < 0)
            continue;
        // Carries the names derived from the texture's own, so that texture, scale and offset go
        // into the sheet in one call.
        FastTexturePropertyName names(entry.first.index);
        sheet.SetTextureWithScaleOffset(names, entry.second.m_Texture, entry.second.m_Scale, entry.second.m_Offset);
    }

    m_SharedData->shader = shader;
    // Set before UpdateHashes, which leaves both hashes at zero for a sheet that is not marked as
    // built.
    m_SharedData->flags |= SharedMaterialData::kFlagBuilt;
    m_SharedData->owner = GetInstanceID();
    UpdateHashes();
}

// Computes the two values that depend on the sheet: the shadow caster hash, which also takes in
// the keywords, and the state key, under which passes find their state objects. Property and
// keyword changes merely mark them stale; SetPass and AcquireSharedMaterialData call this when
// they next need them, so a run of writes costs one update.
void Material::UpdateHashes()
{
    UnshareSharedMaterialData();
    SharedMaterialData& data = *m_SharedData;
    // Cleared and zeroed ahead of the early returns: a material without a usable shader of its own
    // settles on zero hashes instead of trying again at each draw.
    data.flags &= uint8_t(~SharedMaterialData::kFlagHashesStale);
    data.shadowCasterHash = 0;
    data.stateKey = 0;
    Shader* shader = ResolveShader();
    RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || !data.IsBuilt())
        return;
    PassContext* context = GetGlobalPassContext();
    const ShaderPropertySheet* global = context != nullptr ? &context->GetProperties() : nullptr;
    int casterIndex = 0;
    const RuntimePass* caster = shader->GetShadowCasterPassForSubShader(shader->GetActiveSubShaderIndex(), casterIndex);
    // The caster hash needs a pass context and stays 0 without one. The state key can do without
    // and is then computed with no global values.
    if (caster != nullptr && context != nullptr)
        data.shadowCasterHash = uint32_t(ComputePassValuesHash(*caster, data.keywords, &data.properties, *context));
    data.stateKey = uint32_t(ComputeStateKey(runtime->GetReferencedProperties(), &data.properties, global));

    // Every pass makes its state objects for this key now rather than during a draw.
    if (!IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    // Covers all subshaders and not just the active one, since SetPass accepts the index of any of
    // them.
    for (int s = 0; s < runtime->GetSubShaderCount(); ++s)
    {
        const RuntimeSubShader& subShader = *runtime->GetSubShader(s);
        for (int p = 0; p < subShader.GetPassCount(); ++p)
            if (RuntimePassState* state = subShader.GetPass(p)->GetState())
                state->GetStateBlock(device, int(data.stateKey), &data.properties, global);
    }
}

// Lists the property names the hashes depend on, so that a setter can tell whether its write makes
// them stale. For a caster reading 7 and 3 and a shader referencing 3 and 9, the joined list 7, 3,
// 3, 9 is sorted to 3, 3, 7, 9 and reduced to 3, 7, 9.
void Material::GatherHashInputs()
{
    m_HashInputs.clear();
    // Only the material's own shader counts: without it there are no hashes to go stale.
    const Shader* shader = ResolveShader();
    const RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return;
    int casterIndex = 0;
    if (const RuntimePass* caster =
            shader->GetShadowCasterPassForSubShader(shader->GetActiveSubShaderIndex(), casterIndex))
        m_HashInputs.assign(caster->GetReferencedProperties().begin(), caster->GetReferencedProperties().end());
    const dynamic_array<int>& used = runtime->GetReferencedProperties();
    m_HashInputs.insert(m_HashInputs.end(), used.begin(), used.end());
    // Sorting serves two readers: unique drops only neighbouring duplicates, and OnPropertyChanged
    // searches the list by halving.
    std::sort(m_HashInputs.begin(), m_HashInputs.end());
    m_HashInputs.resize(size_t(std::unique(m_HashInputs.begin(), m_HashInputs.end()) - m_HashInputs.begin()));
}

// Called after a write to the sheet that did not go through a slot. It marks the hashes stale if
// they depend on this property; an unbuilt sheet needs no mark, because the build computes them
// anyway.
void Material::OnPropertyChanged(int32_t nameID)
{
    // The inputs were gathered when the sheet was built from the material's shader; a shader that
    // changes its form or dies clears the built flag or stops resolving, and the next build gathers
    // them again.
    if (m_SharedData == nullptr || !m_SharedData->IsBuilt())
        return;
    if (!std::binary_search(m_HashInputs.begin(), m_HashInputs.end(), nameID))
        return;
    // The flag lives in the shared block, so other holders are split off first: their values did
    // not change and their hashes still hold.
    UnshareSharedMaterialData();
    m_SharedData->flags |= SharedMaterialData::kFlagHashesStale;
}

// Completes the saved maps with the shader's properties when no build has done so. With a built
// sheet BuildProperties has added them already, so there is nothing to do.
void Material::AddShaderPropertiesBeforeWrite()
{
    if (m_SharedData != nullptr && m_SharedData->IsBuilt())
        return;
    const Shader* shader = ResolveShader();
    const RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime != nullptr && runtime->GetDefaultProperties() != nullptr)
        AddMissingShaderProperties(*runtime->GetDefaultProperties(), m_SavedProperties);
}

// The setters' first step: inline, so that a write to a fresh sheet with its slots made costs one
// probe of the slot table.
inline MaterialPropertySlots::Slot* Material::BuiltWriteSlot(int32_t nameID, MaterialPropertySlots::Kind kind)
{
    // A null result here means that the name has no slot of this kind; the caller then takes its
    // search by name.
    if (m_SharedData != nullptr && m_SharedData->IsFresh() && m_Slots.IsValid())
        return m_Slots.Find(nameID, kind);
    return BuiltWriteSlotAfterBuild(nameID, kind);
}

// The slower half of BuiltWriteSlot: brings the sheet up to date and makes the slot table at the
// first write that needs it. Materials that are not written to after a build do not pay for a
// table.
MaterialPropertySlots::Slot* Material::BuiltWriteSlotAfterBuild(int32_t nameID, MaterialPropertySlots::Kind kind)
{
    EnsureBuilt();
    // The build could not produce a fresh sheet, so there are no value offsets a slot could refer
    // to.
    if (m_SharedData == nullptr || !m_SharedData->IsFresh())
        return nullptr;
    if (!m_Slots.IsValid())
        m_Slots.Build(m_SavedProperties, m_SharedData->properties, m_HashInputs);
    return m_Slots.Find(nameID, kind);
}

// Finds a slot only if the value can be stored in place at once; it neither builds nor copies. The
// sheet must be fresh, the slots made, the material the sole holder and the value bytes the
// sheet's own, or the store would reach data that others read. Null sends the setter to its
// general form.
inline MaterialPropertySlots::Slot* Material::DirectWriteSlot(int32_t nameID, MaterialPropertySlots::Kind kind)
{
    const SharedMaterialData* data = m_SharedData;
    if (data == nullptr || !data->IsFresh() || !m_Slots.IsValid() || data->GetRefCount() != 1 ||
        !data->properties.OwnsValueBytes())
        return nullptr;
    return m_Slots.Find(nameID, kind);
}

// Readies the shared data for a write through a slot and marks the hashes stale if the slot says
// they depend on it. The slot stays usable after a clone, as its sheet position is an offset and
// its saved value lies in the material's own maps.
SharedMaterialData& Material::UnsharedForSlotWrite(const MaterialPropertySlots::Slot& slot)
{
    UnshareSharedMaterialData();
    // The sheet is built (the slot says so): what OnPropertyChanged decides by searching the
    // inputs, the slot knows.
    if (slot.hashInput)
        m_SharedData->flags |= SharedMaterialData::kFlagHashesStale;
    return *m_SharedData;
}

// Repeats in the slot the gamma flag that the sheet has just been given. Without it the slot would
// still say no, and later writes of this colour would keep taking the search by name.
void Material::NoteGammaColor(int32_t nameID)
{
    if (!m_Slots.IsValid())
        return;
    if (MaterialPropertySlots::Slot* slot = m_Slots.Find(nameID, MaterialPropertySlots::kColor))
        slot->gamma = true;
}

// For setters that write straight to the sheet. It does not mark the hashes, so a caller follows
// its write with OnPropertyChanged, and the reference must not be kept past the next build or
// unshare.
ShaderPropertySheet& Material::WritableSheet()
{
    EnsureBuilt();
    UnshareSharedMaterialData();
    return m_SharedData->properties;
}

// Empties the sheet without rebuilding it; the next EnsureBuilt does that from the saved maps.
// Values that were written to the sheet alone, such as those from SetVector or SetMatrix, do not
// come back.
void Material::InvalidateProperties()
{
    m_Slots.Invalidate();
    if (m_SharedData == nullptr)
        return;
    UnshareSharedMaterialData();
    m_SharedData->properties.Clear(false);
    m_SharedData->flags &= uint8_t(~SharedMaterialData::kFlagBuilt);
}

// Drawing

int Material::SetPass(int passIndex, PassContext& context, int subShaderIndex)
{
    Shader* shader = GetShader();
    const RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || subShaderIndex < 0 || subShaderIndex >= runtime->GetSubShaderCount())
        return -1;
    const RuntimeSubShader& subShader = *runtime->GetSubShader(subShaderIndex);
    if (passIndex < 0 || passIndex >= subShader.GetPassCount())
        return -1;
    // The sheet comes first and the hashes second, since the state key passed on below is computed
    // from the sheet's values.
    EnsureBuilt();
    if (m_SharedData->HasStaleHashes())
        UpdateHashes();
    return SetPassWithSharedData(*m_SharedData, context, shader, *subShader.GetPass(passIndex), nullptr, nullptr,
                                 nullptr);
}

// Works from the data it is given and not from the material's members, so a renderer can draw with
// a block it acquired earlier even if the material has changed since.
int Material::SetPassWithSharedData(const SharedMaterialData& sharedData, PassContext& context, Shader* shader,
                                    const RuntimePass& pass, void* grabTextureCache, RuntimeSubProgram** programsOut,
                                    const RenderStateOverride* stateOverride)
{
    const ShaderKeywordSet saved = context.keywords;
    // The material's keywords join the context's for this pass only. With context bits 001 and
    // material bits 100 the pass is applied under 101, and the context returns to 001 afterwards,
    // so one material's keywords do not leak into the next draw.
    context.keywords |= sharedData.keywords;
    // Starts as nulls, so a stage that gets no program is reported as null to the caller.
    RuntimeSubProgram* results[kStageSlotCount] = {};
    const int channels =
        ApplyShaderPass(GetGfxDevice(), pass.GetView(), int(sharedData.stateKey), &sharedData.properties, context,
                        shader, grabTextureCache, results, stateOverride);
    context.keywords = saved;
    if (programsOut != nullptr)
        std::copy(results, results + kStageSlotCount, programsOut);
    return channels;
}

// Hands out the data, built and with current hashes, along with a reference that the caller must
// release. While it is held the count is above 1, so the material's next change goes into a clone
// and the holder keeps what it took.
SharedMaterialData* Material::AcquireSharedMaterialData()
{
    EnsureBuilt();
    if (m_SharedData->HasStaleHashes())
        UpdateHashes();
    m_SharedData->Retain();
    return m_SharedData;
}

// Acquires without doing any work: it succeeds just when the data is ready as it stands, and null
// tells the caller to use the full form.
SharedMaterialData* Material::TryAcquireSharedMaterialData()
{
    // Both bits are tested in one comparison: built must be set and stale must be clear. Built and
    // stale together fail just as unbuilt does.
    const uint8_t mask = SharedMaterialData::kFlagBuilt | SharedMaterialData::kFlagHashesStale;
    if (m_SharedData == nullptr || (m_SharedData->flags & mask) != SharedMaterialData::kFlagBuilt)
        return nullptr;
    m_SharedData->Retain();
    return m_SharedData;
}

// Values

// The setters below store through a direct slot what needs no conversion (a gamma-flagged value
// converts only in the linear colour space) and leave the rest to their general forms, which may
// copy the shared data, convert, or search.

void Material::SetFloat(FastPropertyName name, float value)
{
    const MaterialPropertySlots::Slot* slot = DirectWriteSlot(name.index, MaterialPropertySlots::kFloat);
    if (slot == nullptr || (slot->gamma && TextureHookActiveColorSpace() == 1))
        return SetFloatGeneral(name, value);
    // Read before the stores, which the compiler cannot tell apart from the slot or the material.
    SharedMaterialData& data = *m_SharedData;
    const uint32_t offset = slot->valueOffset;
    if (slot->hashInput)
        data.flags |= SharedMaterialData::kFlagHashesStale;
    *slot->SavedFloat() = value;
    data.properties.StoreOwnedFloatAt(offset, value);
}

__attribute__((noinline)) void Material::SetFloatGeneral(FastPropertyName name, float value)
{
    // This may build the sheet and the slots. A slot also allows a store that converts or follows
    // a clone, cases the direct path refuses.
    if (const MaterialPropertySlots::Slot* slot = BuiltWriteSlot(name.index, MaterialPropertySlots::kFloat))
    {
        // Split off other holders before the stores, so that the sheet written to is this
        // material's own.
        ShaderPropertySheet& sheet = UnsharedForSlotWrite(*slot).properties;
        *slot->SavedFloat() = value;
        sheet.StoreFloatAt(slot->valueOffset, slot->gamma, value);
        return;
    }
    // A name without a saved entry gets none here; its value then lives in the sheet alone until
    // the next build.
    const auto saved = m_SavedProperties.m_Floats.find(name);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    UnshareSharedMaterialData();
    m_SharedData->properties.SetFloat(name.index, 0, value);
    OnPropertyChanged(name.index);
}

// Reads the sheet and not the saved map, so it also finds a float that was set without a saved
// entry. An unknown name gives 0.
float Material::GetFloat(FastPropertyName name)
{
    EnsureBuilt();
    const ShaderPropertySheet& sheet = m_SharedData->properties;
    const int index = sheet.FindPropertyIndex(name.index, kShaderPropFloat);
    return index < 0 ? 0.0f : sheet.GetFloat(index);
}

void Material::SetColor(FastPropertyName name, const ColorRGBA& color)
{
    // A colour whose descriptor lacks the gamma flag gains it on the general path, and one the
    // linear colour space converts goes there too; in gamma space it is stored as given.
    const MaterialPropertySlots::Slot* slot = DirectWriteSlot(name.index, MaterialPropertySlots::kColor);
    if (slot == nullptr || !slot->gamma || TextureHookActiveColorSpace() == 1)
        return SetColorGeneral(name, color);
    // Read in full before either store, in case the caller's colour is the very entry being
    // overwritten.
    const __m128 value = LoadByComponents(&color.r, &color.b);
    SharedMaterialData& data = *m_SharedData;
    const uint32_t offset = slot->valueOffset;
    if (slot->hashInput)
        data.flags |= SharedMaterialData::kFlagHashesStale;
    // One store covers r, g, b and a, which lie next to each other. It is an unaligned store,
    // since a map entry promises no 16-byte alignment.
    _mm_storeu_ps(&slot->SavedColor()->r, value);
    data.properties.StoreOwnedVectorAt(offset, value);
}

__attribute__((noinline)) void Material::SetColorGeneral(FastPropertyName name, const ColorRGBA& color)
{
    // A colour whose descriptor lacks the gamma flag gains it on the general path, once.
    const MaterialPropertySlots::Slot* slot = BuiltWriteSlot(name.index, MaterialPropertySlots::kColor);
    if (slot != nullptr && slot->gamma)
    {
        const __m128 value = LoadByComponents(&color.r, &color.b);
        ShaderPropertySheet& sheet = UnsharedForSlotWrite(*slot).properties;
        // The saved entry takes the colour as given, while the sheet's store below is told that it
        // is a gamma value. Later builds convert the saved value again, so saving a converted one
        // would apply the conversion twice.
        _mm_storeu_ps(&slot->SavedColor()->r, value);
        sheet.StoreVectorAt(slot->valueOffset, true, value);
        return;
    }
    const auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    UnshareSharedMaterialData();
    // Besides storing the value this sets the gamma flag on the descriptor, and NoteGammaColor
    // brings the slot into line.
    m_SharedData->properties.SetVector(name.index, ToVector(color), ShaderPropertySheet::kSetGamma);
    NoteGammaColor(name.index);
    OnPropertyChanged(name.index);
}

// Components 0 to 3 are r, g, b and a; others are ignored, which also keeps the indexing below
// within the colour.
void Material::SetColorComponent(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    EnsureBuilt();
    const auto saved = m_SavedProperties.m_Colors.find(name);
    // Steps through the colour as four consecutive floats, so component 3 is alpha.
    if (saved != m_SavedProperties.m_Colors.end())
        (&saved->second.r)[component] = value;
    UnshareSharedMaterialData();
    m_SharedData->properties.SetVectorComponent(name.index, component, Vector4f(), ShaderPropertySheet::kSetGamma,
                                                value);
    NoteGammaColor(name.index);
    OnPropertyChanged(name.index);
}

// An unknown name gives a default-constructed colour. Colours are kept among the sheet's vectors,
// so a vector's name works here too.
ColorRGBA Material::GetColor(FastPropertyName name)
{
    EnsureBuilt();
    const ShaderPropertySheet& sheet = m_SharedData->properties;
    const int index = sheet.FindPropertyIndex(name.index, kShaderPropVector);
    return index < 0 ? ColorRGBA() : ToColor(sheet.GetVector(index));
}

// Unlike SetColor it passes no gamma flag and leaves the saved colours alone. The value lasts
// until the next build, which starts again from the saved maps.
void Material::SetVector(FastPropertyName name, const Vector4f& value)
{
    WritableSheet().SetVector(name.index, value, 0);
    OnPropertyChanged(name.index);
}

// Matrices have no saved map at all, so the sheet holds the one copy and a rebuild loses it. The
// same is true of the three array setters below.
void Material::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    WritableSheet().SetMatrix(name.index, value, 0);
    OnPropertyChanged(name.index);
}

// The kind passed to SetArray tells the sheet how to read the untyped values, so it must match the
// element type of the pointer.
void Material::SetFloatArray(FastPropertyName name, const float* values, int count)
{
    WritableSheet().SetArray(name.index, kShaderPropFloat, values, count);
    OnPropertyChanged(name.index);
}

void Material::SetVectorArray(FastPropertyName name, const Vector4f* values, int count)
{
    WritableSheet().SetArray(name.index, kShaderPropVector, values, count);
    OnPropertyChanged(name.index);
}

void Material::SetMatrixArray(FastPropertyName name, const Matrix4x4f* values, int count)
{
    WritableSheet().SetArray(name.index, kShaderPropMatrix, values, count);
    OnPropertyChanged(name.index);
}

// The saved entry is updated even when the sheet is not, so a texture set while the shader is
// missing appears once a usable shader is built.
void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    EnsureBuilt();
    const auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = PPtr<Texture>(texture);
    // Without a shader of its own that can draw, the sheet is the error shader's and has no use for it.
    const Shader* shader = ResolveShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    UnshareSharedMaterialData();
    FastTexturePropertyName names(name.index);
    m_SharedData->properties.SetTexture(names, texture);
    OnPropertyChanged(name.index);
}

// Answers from the saved map, unlike GetFloat and GetColor, and so gives null for a name that has
// no saved entry.
Texture* Material::GetTexture(FastPropertyName name)
{
    EnsureBuilt();
    const auto saved = m_SavedProperties.m_TexEnvs.find(name);
    return saved != m_SavedProperties.m_TexEnvs.end() ? static_cast<Texture*>(saved->second.m_Texture) : nullptr;
}

// Stores the tiling in the saved entry and in the companion vector that the slot's offset refers
// to.
void Material::SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset)
{
    const MaterialPropertySlots::Slot* slot = DirectWriteSlot(name.index, MaterialPropertySlots::kTexEnv);
    if (slot == nullptr)
        return SetTextureScaleAndOffsetGeneral(name, scale, offset);
    // Scale (2, 3) and offset (0.5, 0.25) become the register 2, 3, 0.5, 0.25. The low half then
    // goes to m_Scale and the high half to m_Offset.
    const __m128 tiling = LoadByComponents(&scale.x, &offset.x);
    SharedMaterialData& data = *m_SharedData;
    const uint32_t valueOffset = slot->valueOffset;
    OrvixTexEnv& saved = *slot->SavedTexEnv();
    if (slot->hashInput)
        data.flags |= SharedMaterialData::kFlagHashesStale;
    _mm_storel_pi(reinterpret_cast<__m64*>(&saved.m_Scale), tiling);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&saved.m_Offset), tiling);
    data.properties.StoreOwnedVectorAt(valueOffset, ShaderPropertySheet::ScaleOffsetValue(tiling));
}

__attribute__((noinline)) void Material::SetTextureScaleAndOffsetGeneral(FastPropertyName name, const Vector2f& scale,
                                                                         const Vector2f& offset)
{
    // With a slot, the same packed store as on the direct path, but after any build or clone that
    // was needed.
    if (const MaterialPropertySlots::Slot* slot = BuiltWriteSlot(name.index, MaterialPropertySlots::kTexEnv))
    {
        const __m128 tiling = LoadByComponents(&scale.x, &offset.x);
        ShaderPropertySheet& sheet = UnsharedForSlotWrite(*slot).properties;
        _mm_storel_pi(reinterpret_cast<__m64*>(&slot->SavedTexEnv()->m_Scale), tiling);
        _mm_storeh_pi(reinterpret_cast<__m64*>(&slot->SavedTexEnv()->m_Offset), tiling);
        sheet.StoreVectorAt(slot->valueOffset, false, ShaderPropertySheet::ScaleOffsetValue(tiling));
        return;
    }
    const auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Scale = scale;
        saved->second.m_Offset = offset;
    }
    // No slot was found, so the sheet looks up the companion through the texture's derived names.
    UnshareSharedMaterialData();
    FastTexturePropertyName names(name.index);
    m_SharedData->properties.SetTextureScaleOffset(names, scale, offset);
    OnPropertyChanged(name.index);
}

// Changes one number of the tiling and leaves the other three: 0 and 1 are the scale's x and y, 2
// and 3 the offset's.
void Material::SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    EnsureBuilt();
    const auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        // The upper bit picks the pair and the lower bit the axis: component 3 is not below 2, so
        // it takes the offset, and 3 & 1 is 1, so it takes y.
        Vector2f& pair = component < 2 ? saved->second.m_Scale : saved->second.m_Offset;
        (component & 1 ? pair.y : pair.x) = value;
    }
    UnshareSharedMaterialData();
    FastTexturePropertyName names(name.index);
    m_SharedData->properties.SetTextureScaleOffsetComponent(names, component, value);
    OnPropertyChanged(name.index);
}

// The sheet answers first. A texture the shader does not have may still have a saved tiling, which
// comes next, and the identity tiling is the last resort.
Vector4f Material::GetTextureScaleAndOffset(FastPropertyName name)
{
    EnsureBuilt();
    const ShaderPropertySheet& sheet = m_SharedData->properties;
    if (const ShaderTextureProperty* texture = sheet.GetTexture(name.index))
        return SheetScaleOffset(sheet, *texture);
    const auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved == m_SavedProperties.m_TexEnvs.end())
        return kDefaultScaleOffset;
    const OrvixTexEnv& env = saved->second;
    return Vector4f(env.m_Scale.x, env.m_Scale.y, env.m_Offset.x, env.m_Offset.y);
}

// Asks the built sheet, so a value that is merely saved for some other shader does not count.
bool Material::HasProperty(FastPropertyName name)
{
    EnsureBuilt();
    return m_SharedData->properties.HasProperty(name.index);
}

// Keywords and tags

void Material::EnableKeyword(const core::string& name)
{
    UnshareSharedMaterialData();
    const int index = GetOrAddShaderKeyword(name.c_str());
    if (index == kNoShaderKeyword || m_SharedData->keywords.IsEnabled(index))
        return;
    m_SharedData->keywords.Enable(index);
    KeywordsChanged();
}

// Mirrors EnableKeyword, and like it may register a name not seen before; such a keyword is not
// enabled, so nothing else happens.
void Material::DisableKeyword(const core::string& name)
{
    UnshareSharedMaterialData();
    const int index = GetOrAddShaderKeyword(name.c_str());
    if (index == kNoShaderKeyword || !m_SharedData->keywords.IsEnabled(index))
        return;
    m_SharedData->keywords.Disable(index);
    KeywordsChanged();
}

// Writes the set back to its string, from which AwakeAfterLoad and ResetForShaderChange parse it
// again; a change left out of the string would be lost there. The hashes go stale because the
// shadow caster hash includes the keywords.
void Material::KeywordsChanged()
{
    ShaderKeywordsToString(m_SharedData->keywords, m_ShaderKeywords);
    UnshareSharedMaterialData();
    m_SharedData->flags |= SharedMaterialData::kFlagHashesStale;
}

// Does not mark the hashes stale, as neither of them is computed from tags.
void Material::SetOverrideTag(int32_t tagID, int32_t valueID)
{
    UnshareSharedMaterialData();
    m_SharedData->SetOverrideTag(tagID, valueID);
}

// The list holds the tags of switched-off passes, so a tag that is absent means enabled. Looking
// first keeps each tag in the list at most once, and repeating a call changes nothing.
void Material::SetShaderPassEnabled(const core::string& lightMode, bool enabled)
{
    UnshareSharedMaterialData();
    const int32_t id = GetShaderTagID(lightMode).id;
    dynamic_array<int32_t>& disabled = m_SharedData->disabledPasses;
    int32_t* found = std::find(disabled.begin(), disabled.end(), id);
    if (enabled && found != disabled.end())
        disabled.erase(found);
    else if (!enabled && found == disabled.end())
        disabled.push_back(id);
}

// Other

uint32_t Material::ComputeCRC() const
{
    uint32_t crc = CRC32Begin();
    const int32_t shaderID = m_Shader.GetInstanceID();
    UpdateCRC(crc, &shaderID, sizeof(shaderID));
    // Without shared data an empty set is hashed, which gives the same result as shared data with
    // no keyword enabled.
    const ShaderKeywordSet keywords = m_SharedData != nullptr ? m_SharedData->keywords : ShaderKeywordSet();
    for (int i = 0; i < ShaderKeywordSet::kWordCount; ++i)
    {
        const uint64_t word = keywords.GetWord(i);
        UpdateCRC(crc, &word, sizeof(word));
    }
    for (const auto& entry : m_SavedProperties.m_TexEnvs)
    {
        const int32_t textureID = entry.second.m_Texture.GetInstanceID();
        UpdateCRC(crc, &entry.first.index, 4);
        // Eight bytes are the two floats of a pair, and the sixteen used for colours below are
        // their four.
        UpdateCRC(crc, &entry.second.m_Scale, 8);
        UpdateCRC(crc, &entry.second.m_Offset, 8);
        UpdateCRC(crc, &textureID, 4);
    }
    for (const auto& entry : m_SavedProperties.m_Floats)
    {
        UpdateCRC(crc, &entry.first.index, 4);
        UpdateCRC(crc, &entry.second, 4);
    }
    for (const auto& entry : m_SavedProperties.m_Colors)
    {
        UpdateCRC(crc, &entry.first.index, 4);
        UpdateCRC(crc, &entry.second, 16);
    }
    return CRC32End(crc);
}

// Reached through the shader object hooks. A null shader means that run-time forms changed and
// touches all materials with shared data; otherwise those whose data refers to the given shader
// are switched away from it.
void Material::ResetMaterialsUsingShader(Shader* shader)
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(Material::GetClassTypeRecord(), materials, false);
    Shader* error = GetErrorShaderCached();
    // The error shader itself going away leaves nothing to draw with: those materials rebuild.
    if (error == shader)
        error = nullptr;
    for (Object* object : materials)
    {
        Material& material = *static_cast<Material*>(object);
        if (material.m_SharedData == nullptr)
            continue;
        // Null: shaders changed their run-time forms, so every sheet is built again on its next use.
        if (shader == nullptr)
        {
            // The built flag is dropped in the material's own block, so a renderer that holds the
            // old data can still use it.
            material.UnshareSharedMaterialData();
            material.m_SharedData->flags &= uint8_t(~SharedMaterialData::kFlagBuilt);
            material.m_Slots.Invalidate();
            continue;
        }
        // Compares the shader the data refers to and not the material's reference. This also
        // catches materials that fell back on the error shader when that is the one going away.
        if (material.m_SharedData->shader != shader)
            continue;
        // Renderers holding the old data keep their copy; the material's own takes the error shader.
        material.UnshareSharedMaterialData();
        material.m_SharedData->shader = error;
    }
}

// Reads the current hooks and writes them back with one replaced, so hooks installed by others are
// kept.
void InstallMaterialShaderHooks()
{
    ShaderObjectHooks hooks = GetShaderObjectHooks();
    hooks.resetMaterialsUsingShader = &Material::ResetMaterialsUsingShader;
    SetShaderObjectHooks(hooks);
}

// Passing null is allowed and turns the edit mode message off again.
void SetMaterialPlayModeQuery(bool (*isPlaying)())
{
    s_IsPlaying = isPlaying;
}

void RegisterMaterialClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(Material::s_TypeRecord, NamedObject::GetClassTypeRecord(), "Material", "",
                                  Material::kClassID, sizeof(Material), &ProduceObjectOfClass<Material>, false));
}

// Its constructor receives the registration function during static initialisation, so no other
// code has to call RegisterMaterialClass by name.
static ClassRegistrar s_MaterialRegistrar(&RegisterMaterialClass);
