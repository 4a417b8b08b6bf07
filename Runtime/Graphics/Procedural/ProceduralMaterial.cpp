// The procedural material's life: resolving its package and textures, queueing by loading
// behaviour, clones and their texture copies, input setting with its sanitising, the animation tick,
// reloads and the return of work items.
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Procedural/SubstancePackage.h"
#include "Runtime/Graphics/Procedural/SubstanceSystem.h"
#include "Runtime/Graphics/Procedural/SubstanceWorkItems.h"
#include "Runtime/Objects/BaseClasses/NewObjectOfClass.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// Drives generation through one record, m_Data: Resolve fills it from the package and textures,
// work items are copies of it, and ApplyWorkItem puts a returned copy back. Setting an input
// changes the record but queues nothing, so QueueGeneration has to follow, as it does in
// UpdateAnimation. A clone starts with its source's texture references and swaps them for copies
// at its first QueueGeneration. The processor can be absent, so its pointer is tested before each
// use.
ObjectTypeInfo ProceduralMaterial::s_TypeRecord;

namespace
{
// Inputs that can be linked in as constants; SetInputValue has to undo that linking when one of
// them is set.
bool IsConstantName(const core::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}

// The argument order matters for NaN: std::min(high, NaN) returns high, so NaN ends up as the
// upper bound. If the bounds are crossed, low wins.
float ClampFloat(float value, float low, float high)
{
    return std::max(low, std::min(high, value));
}

int32_t ClampInt(int32_t value, int32_t low, int32_t high)
{
    return std::max(low, std::min(high, value));
}
} // namespace

// Overwrites the whole item, then sets hasData again for outputs whose ID matches one of the
// material's textures: here it only says that the texture resolves, a looser test than the one in
// Resolve. The const_cast is there because GetTextures has no const form.
void CopyFromMaterial(SubstanceWorkItem& item, const ProceduralMaterial& material)
{
    item = material.GetData();
    ProceduralMaterial& source = const_cast<ProceduralMaterial&>(material);
    for (ProceduralOutput& output : item.outputs)
        for (const PPtr<ProceduralTexture>& texture : source.GetTextures())
            if (texture.GetInstanceID() == output.textureID)
                output.hasData = static_cast<ProceduralTexture*>(texture) != nullptr;
}

// The caller owns the result and releases it with DestroyWorkItem, which uses the same memory
// label.
SubstanceWorkItem* CopyWorkItemFromMaterial(const ProceduralMaterial& material)
{
    SubstanceWorkItem* item = EngineNew<SubstanceWorkItem>(kMemSubstance);
    CopyFromMaterial(*item, material);
    return item;
}

void DestroyWorkItem(SubstanceWorkItem* item)
{
    if (item != nullptr)
        EngineDelete(item, kMemSubstance);
}

// The load count stays 0 when there is no processor at construction.
ProceduralMaterial::ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode) : Material(label, mode)
{
    if (SubstanceSystem* system = GetSubstanceProcessor())
        m_CreationLoadCount = system->GetLoadCounter();
}

ProceduralMaterial::~ProceduralMaterial() = default;

ProceduralMaterial* ProceduralMaterial::Create(MemoryLabel label)
{
    return NewObjectOfClass<ProceduralMaterial>(4, label);
}

// Rebuilds the record's package, input images and outputs from the stored references. It can run
// again after the references change, as CloneTextures does. A failure sets the broken flag and
// returns early, leaving the later parts as they were, and nothing here clears that flag.
void ProceduralMaterial::Resolve()
{
    if (m_Textures.empty())
    {
        m_Data.flags |= kProceduralBroken;
        return;
    }
    SubstancePackageData* package = ResolveSubstancePackage(m_SubstancePackage.instanceID);
    if (package == nullptr)
    {
        m_SubstancePackage.instanceID = 0;
        // Behaviour 3 goes on without a package, and SetPackage then receives null; any other
        // behaviour needs one to generate from.
        if (m_Data.loadingBehavior != 3)
        {
            m_Data.flags |= kProceduralBroken;
            return;
        }
    }
    m_Data.SetPackage(package);

    // Counts image inputs only, so the nth input of internal type 5 owns the nth input image. With
    // internal types 0, 5, 1, 5 the second and fourth inputs use images 0 and 1.
    size_t imageIndex = 0;
    for (SubstanceInput& input : m_Data.inputs)
    {
        if (input.internalType != 5)
            continue;
        Texture2D* texture = input.value.texture;
        const int32_t id = texture != nullptr ? texture->GetInstanceID() : 0;
        if (texture == nullptr)
            input.value.texture.SetInstanceID(0);
        if (imageIndex < m_Data.inputImages.size())
            m_Data.inputImages[imageIndex].textureID = id;
        else
        {
            ProceduralInputImage image;
            image.textureID = id;
            m_Data.inputImages.push_back(image);
        }
        ++imageIndex;
    }

    // Outputs run parallel to m_Textures: index i means the same texture in both.
    m_Data.outputs.resize(m_Textures.size());
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i];
        if (texture == nullptr)
        {
            m_Textures[i].SetInstanceID(0);
            m_Data.outputs[i] = ProceduralOutput();
            m_Data.flags |= kProceduralBroken;
            return;
        }
        ProceduralOutput& output = m_Data.outputs[i];
        output = texture->GetOutput();
        // GetOutput does not settle these two fields, so they are filled from the texture after
        // the copy. Data counts as present only if the texture also has a nonzero width.
        output.lightmapFormat = texture->GetUsageMode();
        output.hasData = texture->HasGeneratedData() && texture->GetTextureParameters().width != 0;
        // Takes a texture over only when its recorded owner is no longer alive, so a clone that
        // shares textures does not take them from a living source.
        if (FindLiveObject(texture->GetOwnerMaterialID()) == nullptr)
            texture->SetOwnerMaterialID(GetInstanceID());
    }
}

// The record's instance ID is set before Resolve, and the alpha links come after it because they
// search the outputs that Resolve has just filled.
void ProceduralMaterial::AwakeAfterLoad(int32_t mode)
{
    Material::AwakeAfterLoad(mode);
    m_Data.instanceID = GetInstanceID();
    Resolve();
    m_Data.flags |= kProceduralRegenerateAll;
    for (ProceduralOutput& output : m_Data.outputs)
    {
        // Zero means no alpha source, and a package UID that is already there is kept.
        if (output.alphaSource == 0 || output.AlphaPackageUID() != 0)
            continue;
        for (const ProceduralOutput& source : m_Data.outputs)
            if (source.type == output.alphaSource)
            {
                // The source output's package UID goes into the upper 32 bits and the linked UID
                // stays in the lower 32. The first output of the matching type wins.
                output.alphaSourceUID = (uint64_t(source.PackageUID()) << 32) | output.AlphaLinkedUID();
                break;
            }
    }
    SubstanceSystem* system = GetSubstanceProcessor();
    // Behaviours 1 and 4 generate on load; the others wait for a later QueueGeneration.
    if ((m_Data.loadingBehavior == 1 || m_Data.loadingBehavior == 4) && !IsBroken())
    {
        // Assigned, not incremented, so waking starts the count afresh.
        m_PendingGenerations = 1;
        if (system != nullptr)
            system->QueueSubstance(*this, false);
    }
    if (system != nullptr)
        system->AddAnimated(*this);
}

// The material leaves the handle's set first, because the handle is reached through m_Data.linked,
// which the record's own release then drops.
void ProceduralMaterial::ReleaseGeneratedState()
{
    SubstanceSystem* system = GetSubstanceProcessor();
    if (system != nullptr && m_Data.linked != nullptr)
        system->RemoveHandleMaterial(m_Data.linked->handle, GetInstanceID());
    m_Data.ReleaseGeneratedState();
}

void ProceduralMaterial::CleanupBeforeDestroy()
{
    Material::CleanupBeforeDestroy();
    ReleaseGeneratedState();
    SubstanceSystem* system = GetSubstanceProcessor();
    if (system != nullptr && m_Data.Has(kProceduralAnimated))
        system->RemoveAnimated(GetInstanceID());
}

// Copies references and input values but not the source's outputs or linked package; Resolve
// rebuilds the outputs. Returns null if the object cannot be created.
ProceduralMaterial* ProceduralMaterial::Clone(ProceduralMaterial& source)
{
    ProceduralMaterial* clone = Create(kMemBaseObject);
    if (clone == nullptr)
        return nullptr;
    clone->m_SubstancePackage = source.m_SubstancePackage;
    clone->m_Data.prototypeName = source.m_Data.prototypeName;
    clone->m_Width = source.m_Width;
    clone->m_Height = source.m_Height;
    clone->m_GenerateMipmaps = source.m_GenerateMipmaps;
    clone->m_Textures = source.m_Textures;
    clone->m_AnimationUpdateRate = source.m_AnimationUpdateRate;
    clone->m_Data.inputs = source.m_Data.inputs;
    clone->m_Data.loadingBehavior = source.m_Data.loadingBehavior;
    clone->m_Data.hash = source.m_Data.hash;
    // The constants bit belongs to the source's linking, so the clone starts without it. The
    // shared-textures bit makes the first QueueGeneration copy the textures.
    clone->m_Data.flags = (source.m_Data.flags & ~kProceduralConstants) | kProceduralSharedTextures | kProceduralClone;
    clone->m_Data.SetPackage(source.m_Data.package);
    // A clone of a frozen source is left unresolved.
    if (!source.m_Data.Has(kProceduralFrozen))
        clone->Resolve();
    return clone;
}

// For a material that still shares textures, this call only makes the copies; CloneTextures does
// its own queueing, so falling through would queue the material twice.
void ProceduralMaterial::QueueGeneration()
{
    if (m_Data.Has(kProceduralSharedTextures))
    {
        CloneTextures(true);
        return;
    }
    if (ProceduralIsPlaying() && m_Data.loadingBehavior == 3)
        return;
    ++m_PendingGenerations;
    if (SubstanceSystem* system = GetSubstanceProcessor())
        system->QueueSubstance(*this, false);
}

// Replaces each shared texture with a copy that belongs to this material. An element that is null
// or cannot be copied keeps its old reference.
void ProceduralMaterial::CloneTextures(bool rename)
{
    // Cleared before the early return, so a behaviour 3 material in play mode goes on using the
    // shared textures and is not sent here again by QueueGeneration.
    m_Data.flags &= ~kProceduralSharedTextures;
    if (ProceduralIsPlaying() && m_Data.loadingBehavior == 3)
        return;
    for (PPtr<ProceduralTexture>& element : m_Textures)
    {
        ProceduralTexture* source = element;
        if (source == nullptr)
            continue;
        ProceduralTexture* copy = ProceduralTexture::CreateForMaterial(*source, this);
        if (copy == nullptr)
            continue;
        if (rename)
            copy->SetName((core::string(source->GetName()) + " (Clone)").c_str());
        element.SetInstanceID(copy->GetInstanceID());
    }
    m_Data.MarkInputsDirty();
    m_Data.flags |= kProceduralRegenerateAll;
    // Has to follow the loop: it reads the outputs from m_Textures, which now point at the copies.
    Resolve();
    if (m_Data.loadingBehavior == 0 || m_Data.loadingBehavior == 5)
        m_Data.flags |= kProceduralExplicit;
    // The pending count rises only when QueueForPacking returns false.
    if (SubstanceSystem* system = GetSubstanceProcessor())
        if (!system->QueueForPacking(*this))
            ++m_PendingGenerations;
}

bool ProceduralMaterial::CanSetInputs() const
{
    if (ProceduralIsPlaying() && m_Data.loadingBehavior == 3)
    {
        LogMessage(
            FormatString("ProceduralMaterial %s is in 'BakeAndDiscard' mode and its inputs cannot be set.", GetName())
                .c_str(),
            0, "", __LINE__, kLogModeWarning, GetInstanceID());
        return false;
    }
    return true;
}

// Searches all names before any label, so an input named "b" wins over an earlier one labelled
// "b". The pointer refers into m_Data.inputs and is valid only until that array is reassigned or
// resized.
SubstanceInput* ProceduralMaterial::FindInput(const char* name)
{
    for (SubstanceInput& input : m_Data.inputs)
        if (input.name == name)
            return &input;
    for (SubstanceInput& input : m_Data.inputs)
        if (input.label == name)
            return &input;
    return nullptr;
}

// An unknown name or a broken material is ignored without a message.
void ProceduralMaterial::SetInput(const char* name, const SubstanceValue& value)
{
    if (!CanSetInputs())
        return;
    SubstanceInput* input = FindInput(name);
    if (input == nullptr || IsBroken())
        return;
    SetInputValue(*input, value);
}

// Sanitises a copy of the value in order: enumeration choice, then rounding and clamping. It
// stores the result and marks the record only if the stored value differs.
void ProceduralMaterial::SetInputValue(SubstanceInput& input, const SubstanceValue& given)
{
    SubstanceValue value = given;
    const int count = SubstanceScalarCount(input.internalType);
    // A value outside the list falls back to the first item: with items 1 and 2, a 5 becomes 1.
    if (input.type == 7 && !input.enumValues.empty())
    {
        const int32_t chosen = SaturatingFloatToInt(value.scalar[0]);
        bool known = false;
        for (const SubstanceEnumItem& item : input.enumValues)
            known = known || item.value == chosen;
        if (!known)
            value.scalar[0] = float(input.enumValues[0].value);
    }
    const bool integer = IsIntegerSubstanceInput(input.internalType);
    // Rounding and the bounds saturate: the default bounds are the float extremes, whose plain
    // conversion to int (like that of NaN) is undefined.
    for (int c = 0; c < count; ++c)
    {
        float& x = value.scalar[c];
        if ((input.flags & kInputClamp) != 0)
        {
            // Adding one half before the conversion rounds to nearest: 2.6 becomes 3.1 and then 3,
            // and a maximum of 2 brings it down to 2.
            if (integer)
                x = float(ClampInt(SaturatingFloatToInt(x + 0.5f), SaturatingFloatToInt(input.minimum),
                                   SaturatingFloatToInt(input.maximum)));
            else
                x = ClampFloat(x, input.minimum, input.maximum);
        }
        else if (integer)
            x = float(SaturatingFloatToInt(x + 0.5f));
    }
    bool changed = false;
    if (input.type == 9)
    {
        changed = input.value.stringvalue != value.stringvalue;
        input.value.stringvalue = value.stringvalue;
    }
    else if (input.type == 8)
    {
        changed = input.value.texture != value.texture;
        input.value.texture = value.texture;
    }
    else
    {
        // Compares bits, not numbers: 0.0 and -0.0 count as a change, while a NaN with the same
        // bits does not.
        changed = std::memcmp(input.value.scalar, value.scalar, size_t(count) * sizeof(float)) != 0;
        std::memcpy(input.value.scalar, value.scalar, size_t(count) * sizeof(float));
    }
    if (changed)
    {
        input.flags |= kInputChanged;
        // Behaviours 4 and 5 also mark the cache stale, because what was cached came from the old
        // values.
        if (m_Data.loadingBehavior == 4 || m_Data.loadingBehavior == 5)
        {
            m_Data.flags |= kProceduralCacheStale | kProceduralRegenerateAll;
            m_Data.MarkInputsDirty();
        }
    }
    // Runs even when the value is unchanged, since it depends on the input's name and the
    // constants bit.
    if (m_Data.Has(kProceduralConstants) && IsConstantName(input.name))
    {
        // The next packing links without the constants.
        m_Data.flags &= ~kProceduralConstants;
        ReleaseGeneratedState();
        // The release drops the package data, so the package is looked up again from the stored
        // ID.
        m_Data.SetPackage(ResolveSubstancePackage(m_SubstancePackage.instanceID));
    }
}

// The rate is a minimum interval in milliseconds, and zero or less turns animation off. At 42,
// after a tick at 1.0 s, a call at 1.04 s does nothing and one at 1.05 s generates. Time running
// backwards, as after a restart, triggers a tick at once.
void ProceduralMaterial::UpdateAnimation(float time)
{
    const int32_t rate = m_AnimationUpdateRate;
    if (rate <= 0)
        return;
    if (time < m_LastAnimationTime || time > m_LastAnimationTime + float(rate) / 1000.0f)
    {
        m_LastAnimationTime = time;
        SubstanceValue value;
        value.scalar[0] = time;
        SetInput("$time", value);
        QueueGeneration();
    }
}

void ProceduralMaterial::ReloadAll(bool unload, bool reload)
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(GetClassTypeRecord(), found, true);
    if (found.empty())
        return;
    SubstanceSystem* system = GetSubstanceProcessor();
    // Work in progress must end before the textures it would fill are cleared.
    if (system != nullptr)
        system->WaitForAll(nullptr);
    for (Object* object : found)
    {
        ProceduralMaterial& material = *static_cast<ProceduralMaterial*>(object);
        // Turns false when unloading meets a live texture that is neither baked nor generated;
        // that material is then flagged as reloaded but not regenerated.
        bool regenerate = true;
        if (unload)
            for (PPtr<ProceduralTexture>& element : material.m_Textures)
            {
                ProceduralTexture* texture = element;
                if (texture == nullptr)
                    continue;
                const int32_t state = texture->GetOutput().uploadState;
                if (state == kUploadBaked || state == kUploadGenerated)
                {
                    texture->ClearGeneratedData();
                    texture->UnloadFromGfxDevice(false);
                }
                else
                    regenerate = false;
            }
        material.m_Data.flags |= kProceduralReloaded;
        if (!reload || !regenerate)
            continue;
        // Behaviour 3 uploads what its textures hold instead of generating.
        if (material.m_Data.loadingBehavior == 3)
        {
            for (PPtr<ProceduralTexture>& element : material.m_Textures)
                if (ProceduralTexture* texture = element)
                    texture->UploadToGfxDevice();
        }
        else
        {
            material.m_Data.MarkInputsDirty();
            material.m_Data.flags |= kProceduralRegenerateAll;
            material.QueueGeneration();
        }
    }
    // Waits again so that the work queued above is finished on return.
    if (system != nullptr)
        system->WaitForAll(nullptr);
}

// Takes over the returned record whole, then puts current input values back by name and passes
// each output to its texture.
void ProceduralMaterial::ApplyWorkItem(const SubstanceWorkItem& item)
{
    // Has to be a copy, taken before the assignment below replaces the inputs.
    const ExactArray<SubstanceInput> kept = m_Data.inputs;
    m_Data = item;
    // Values set while the work item was away survive its return.
    for (SubstanceInput& input : m_Data.inputs)
        for (const SubstanceInput& held : kept)
            if (held.name == input.name)
            {
                input.value = held.value;
                break;
            }
    for (ProceduralOutput& output : m_Data.outputs)
    {
        Object* object = FindLiveObject(output.textureID);
        // The texture may have been destroyed while the item was away, and the ID is checked for
        // its type before the cast.
        if (object == nullptr || !object->Is<ProceduralTexture>())
            continue;
        ProceduralTexture& texture = *static_cast<ProceduralTexture*>(object);
        texture.RefreshFromOutput(output);
        // Read back after the refresh, so the record agrees with what the texture now holds.
        output.hasData = texture.GetOutput().hasData;
    }
}

void RegisterProceduralMaterialClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        ProceduralMaterial::s_TypeRecord, Material::GetClassTypeRecord(), "ProceduralMaterial", "",
        ProceduralMaterial::kClassID, sizeof(ProceduralMaterial), &ProduceObjectOfClass<ProceduralMaterial>, false));
}
