// The texture base: ID lifetime, sampler application, setters that skip
// unchanged values, and the walks over all textures for limit and reload changes.
#include "Runtime/Graphics/Texture/Texture.h"

#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Texture/AsyncUploadCommand.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

// Holds what textures have in common: a device texture ID, the sampler settings and the streamed
// upload. The constructor takes the ID, the setters store a changed value and send the whole
// sampler record again, and cleanup returns the ID before the object goes away. The lookup map
// from ID to texture exists only between the class's init and cleanup callbacks, and outside that
// span registering and finding quietly do nothing. The mip limit and anisotropic mode are
// process-wide, and changing them can walk over all textures.
ObjectTypeInfo Texture::s_TypeRecord;

namespace
{
TextureIdMap* s_TextureIDMap = nullptr;
int s_MasterTextureLimit = 0;
// Matches the limits 1..16 that SetAnisotropicFilteringMode uses for mode 1.
int s_AnisoMode = 1;

bool IsPowerOfTwo(int value)
{
    // Subtracting 1 flips the lowest set bit and those below it: 64 & 63 = 0, but 100 & 99 = 96.
    // Zero passes as well, so a texture with no size yet is not treated as an odd size.
    return (value & (value - 1)) == 0;
}

void AllTextures(dynamic_array<Object*>& result, bool sorted)
{
    Object::FindObjectsOfType(Texture::GetClassTypeRecord(), result, sorted);
}
} // namespace

Texture::Texture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // Without a backend device no ID is requested; elsewhere in the class an ID of 0 means there
    // is none.
    if (GfxDevice* device = GetBackendGfxDevicePointer())
        m_TexID = device->CreateTextureID();
}

// Does not release the ID. That happens in CleanupBeforeDestroy, which has to run first.
Texture::~Texture() = default;

void Texture::SetDefaultValues()
{
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

void Texture::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    // Compared before the base class stores the new name, while GetName() still returns the old
    // one. Afterwards the two would be equal and the device would not be told.
    if (m_TexID != 0 && std::strcmp(name, GetName()) != 0)
        if (GfxDevice* device = GetGfxDevicePointer())
            device->SetTextureName(m_TexID, name);
    NamedObject::SetName(name);
}

void Texture::ApplySamplerSettings()
{
    // The stored colour space counts only while the active one is 1; otherwise 0 is sent and the
    // stored value is kept for later.
    const int colorSpace = TextureHookActiveColorSpace() == 1 ? m_ColorSpace : 0;
    // Uses the size on the GPU, which may differ from the data size, and one odd side is enough:
    // 100 x 64 counts as not a power of two.
    const bool npot = !(IsPowerOfTwo(GetGPUWidth()) && IsPowerOfTwo(GetGPUHeight()));
    TextureSettings::Apply(m_TextureSettings, m_TexID, GetTextureDimension(), HasMipMaps(), colorSpace,
                           GetShadowSamplingMode(), npot);
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    // Stored as given, with no range check; limits and fallbacks are applied when the device
    // record is made.
    m_TextureSettings.m_FilterMode = mode;
    ApplySamplerSettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySamplerSettings();
}

void Texture::SetUsageMode(int mode)
{
    if (m_UsageMode == mode)
        return;
    m_UsageMode = mode;
    ApplySamplerSettings();
}

void Texture::SetStoredColorSpace(int value)
{
    if (m_ColorSpace == value)
        return;
    m_ColorSpace = value;
    ApplySamplerSettings();
}

void Texture::SetWrapMode(int mode)
{
    GLTextureSettings& s = m_TextureSettings;
    // All three axes must match before the call is skipped, since they can be set separately.
    if (s.m_WrapU == mode && s.m_WrapV == mode && s.m_WrapW == mode)
        return;
    s.m_WrapU = s.m_WrapV = s.m_WrapW = mode;
    ApplySamplerSettings();
}

Texture* Texture::FindTextureByID(TextureID texture)
{
    return s_TextureIDMap != nullptr ? static_cast<Texture*>(s_TextureIDMap->Get(texture)) : nullptr;
}

void Texture::RegisterTextureID()
{
    if (s_TextureIDMap != nullptr && m_TexID != 0)
        s_TextureIDMap->Set(m_TexID, this);
}

// Makes this texture findable under an ID other than its own. ReleaseTextureID removes only
// m_TexID, so whoever registers here must also call UnregisterTextureIDOf, or the map keeps
// pointing to a destroyed object.
void Texture::RegisterTextureIDAs(TextureID texture)
{
    if (s_TextureIDMap != nullptr && texture != 0)
        s_TextureIDMap->Set(texture, this);
}

void Texture::UnregisterTextureID()
{
    if (s_TextureIDMap != nullptr && m_TexID != 0)
        s_TextureIDMap->Remove(m_TexID);
}

void Texture::UnregisterTextureIDOf(TextureID texture)
{
    if (s_TextureIDMap != nullptr && texture != 0)
        s_TextureIDMap->Remove(texture);
}

void Texture::CleanupBeforeDestroy()
{
    // Runs before the base cleanup, while the object is still complete.
    ReleaseTextureID();
    NamedObject::CleanupBeforeDestroy();
}

void Texture::ReleaseTextureID()
{
    if (m_TexID == 0)
        return;
    // The ID leaves the map and the global bindings before it is freed, because the device may
    // hand a freed number out again and a leftover entry would then refer to the wrong texture.
    // Setting it to 0 at the end turns a second call into a no-op.
    UnregisterTextureID();
    TextureHookClearGlobalTextureID(m_TexID);
    if (GfxDevice* device = GetBackendGfxDevicePointer())
        device->FreeTextureID(m_TexID);
    m_TexID = 0;
}

void Texture::ReloadAll(bool unload, bool reload, bool force)
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    // Asks for sorted results, unlike the limit and anisotropy walks, so the reload order does not
    // hang on how the search happens to run.
    AllTextures(textures, true);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (Object* object : textures)
        ids.push_back(object->GetInstanceID());
    // An earlier texture's reload may destroy a later one: look each up again.
    for (int32_t id : ids)
    {
        Texture* texture = ResolveTextureReference(id);
        // The resolved object is checked for null and for type, as ResolveTextureReference casts
        // without checking.
        if (texture == nullptr || !texture->Is<Texture>())
            continue;
        if (TextureHookIsProcedural(*texture))
            continue;
        if (unload)
            texture->UnloadFromGfxDevice(force);
        if (reload)
            texture->UploadToGfxDevice();
    }
    // Procedural textures were skipped in the loop; their materials are reloaded here in one step,
    // with sprites marked after that.
    TextureHookReloadProceduralMaterials(unload, reload);
    TextureHookMarkAllSpritesDirty();
}

Texture* ResolveTextureReference(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    // Only positive IDs are tried from storage. Zero and negative IDs can refer only to objects
    // already in memory.
    if (object == nullptr && instanceID >= 1)
        object = LoadObjectByInstanceID(instanceID);
    return static_cast<Texture*>(object);
}

AsyncUploadCommand* GetTextureAsyncUploadFence(Object* object, uint32_t& fence)
{
    // Cleared first, so that every null return also leaves the fence at 0.
    fence = 0;
    if (object == nullptr || !object->Is<Texture>())
        return nullptr;
    const Texture* texture = static_cast<const Texture*>(object);
    if (texture->GetUploadCommand() == nullptr)
        return nullptr;
    fence = texture->GetUploadFence();
    return texture->GetUploadCommand();
}

void Texture::CreateAsyncUploadCommand(uint32_t uploadFlags, int fillArgument)
{
    AsyncUploadManager* manager = GetAsyncUploadManager();
    // Only a texture with a stream path gets a command; without one or without a manager, the
    // stored command and fence stay as they were.
    if (m_StreamData.path.empty() || manager == nullptr)
        return;
    AsyncUploadCommand* command = manager->AllocateCommand();
    command->textureID = m_TexID;
    command->name = GetName();
    command->imageCount = 1;
    command->cubemapCount = 0;
    command->dataWidth = GetDataWidth();
    command->dataHeight = GetDataHeight();
    command->uploadFlags = int32_t(uploadFlags);
    command->mipBias = m_TextureSettings.m_MipBias;
    command->fillArgument = fillArgument;
    AsyncUploadSettings settings;
    settings.mipCount = GetMipmapCount();
    settings.anisoLevel = m_TextureSettings.m_Aniso;
    settings.dimension = GetTextureDimension();
    settings.usageMode = m_UsageMode;
    settings.filterMode = m_TextureSettings.m_FilterMode;
    settings.wrapU = m_TextureSettings.m_WrapU;
    settings.wrapV = m_TextureSettings.m_WrapV;
    settings.wrapW = m_TextureSettings.m_WrapW;
    command->settings = PackAsyncUploadSettings(settings);
    const int colorSpace = TextureHookActiveColorSpace() == 1 ? m_ColorSpace : 0;
    // Replaces only the colour space bits and keeps the other flags the command came with.
    command->flags =
        uint8_t((command->flags & ~kAsyncUploadColorSpaceMask) | (colorSpace & kAsyncUploadColorSpaceMask));
    command->owner = this;
    command->jobScheduled = false;
    // Must finish before QueueCommand, since the manager may start on the command as soon as it is
    // queued.
    FillUploadCommand(*command, fillArgument);
    // The fence belongs with the command pointer: IsDone and the wait in AwaitAsyncUpload need
    // both to identify this upload.
    m_UploadFence = manager->QueueCommand(command);
    m_UploadCommand = command;
}

bool Texture::AwaitAsyncUpload()
{
    // False means only that the texture is not streamed, so the caller must upload it another way.
    // Each path below returns true, including the one that logs an error.
    if (m_StreamData.path.empty())
        return false;
    RegisterTextureID();
    if (m_UploadCommand == nullptr)
    {
        ErrorStringObject("No texture data available. Please mark the texture readable or don't instantiate it.",
                          GetInstanceID());
        return true;
    }
    if (AsyncUploadManager::IsDone(m_UploadCommand, m_UploadFence))
        return true;
    // Waits for an unfinished upload; with no device there is nothing to wait on, and the result
    // is still true.
    if (GfxDevice* device = GetGfxDevicePointer())
        SyncAsyncResourceUpload(*device, m_TexID, m_UploadCommand, m_UploadFence, TextureHookAsyncUploadBufferSize());
    return true;
}

bool Texture::CanReloadFromDisk() const
{
    return IsPersistent() && TextureHookIsObjectOnDisk(*this);
}

bool Texture::ReloadFromDiskKeepSettings(bool hasImageData, bool readable)
{
    // Returns false before changing anything, which leaves the work to the caller.
    if (hasImageData || readable)
        return false;
    // Reading the object from disk would overwrite sampler settings changed at run time, so a copy
    // is put back and sent again. An object that is not persistent skips the read but still has
    // its settings applied.
    const GLTextureSettings saved = m_TextureSettings;
    if (IsPersistent())
        TextureHookReloadObjectFromDisk(*this);
    m_TextureSettings = saved;
    ApplySamplerSettings();
    return true;
}

void Texture::InitializeClass()
{
    // A second call keeps the existing map and its entries.
    if (s_TextureIDMap == nullptr)
        s_TextureIDMap = new TextureIdMap();
}

void Texture::CleanupClass()
{
    delete s_TextureIDMap;
    // With the pointer null, later lookups return null instead of touching freed memory.
    s_TextureIDMap = nullptr;
}

template <class TransferFunction> void Texture::Transfer(TransferFunction& transfer)
{
    // Only the base class fields are transferred here; the sampler settings, usage mode and colour
    // space are not part of it.
    NamedObject::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Texture)

template <class TransferFunction> void StreamingInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(offset, "offset");
    transfer.Transfer(size, "size");
    transfer.Transfer(path, "path");
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(StreamingInfo)

int GetGlobalTextureMipLimit()
{
    return s_MasterTextureLimit;
}

void SetGlobalTextureMipLimit(int limit, bool reupload)
{
    if (limit == s_MasterTextureLimit)
        return;
    // Stored before the walk, so uploads made during it that ask for the limit get the new one.
    s_MasterTextureLimit = limit;
    if (!reupload)
        return;
    dynamic_array<Object*> textures(kMemTempAlloc);
    AllTextures(textures, false);
    for (Object* object : textures)
    {
        Texture* texture = static_cast<Texture*>(object);
        // Procedural textures are left to the hook after the loop, and those that cannot be
        // reloaded keep their current upload.
        if (TextureHookIsProcedural(*texture) || !texture->IsReloadable())
            continue;
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
    TextureHookReloadProceduralMaterials(true, true);
    TextureHookMarkAllSpritesDirty();
}

void SetAnisotropicFilteringMode(int mode, bool force)
{
    if (mode == s_AnisoMode && !force)
        return;
    s_AnisoMode = mode;
    // Mode 2 raises low levels to 9, and mode 0 pins the level at 1. Any other value, not just 1,
    // gets the full range 1..16.
    if (mode == 2)
        SetAnisoLimits(9, 16);
    else if (mode == 0)
        SetAnisoLimits(1, 1);
    else
        SetAnisoLimits(1, 16);
    dynamic_array<Object*> textures(kMemTempAlloc);
    AllTextures(textures, false);
    // Comes after the limits are set, since they are read while each record is made. The textures'
    // own levels are not changed, so returning to mode 1 restores the earlier result.
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySamplerSettings();
}

void SetAnisotropicFiltering(int mode)
{
    SetAnisotropicFilteringMode(mode, false);
}

int GetAnisotropicFilteringMode()
{
    return s_AnisoMode;
}

// Puts the globals back without sending anything to existing textures, which keep their last
// sampler record until it is next applied.
void ResetTextureGlobals()
{
    s_MasterTextureLimit = 0;
    s_AnisoMode = 1;
    SetAnisoLimits(1, 16);
}

void RegisterTextureClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(Texture::s_TypeRecord, NamedObject::GetClassTypeRecord(), "Texture", "",
                                  kClassIDTexture, sizeof(Texture), nullptr, true);
    // Both callbacks are filled in before the description is registered; they create and delete
    // the ID map.
    desc.initCallback = &Texture::InitializeClass;
    desc.cleanupCallback = &Texture::CleanupClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// Hands the function over during static initialisation; nothing else here calls it.
static ClassRegistrar s_TextureRegistrar(&RegisterTextureClass);
