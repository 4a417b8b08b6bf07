// Grab textures and the per-loop grab cache; the textures and copies themselves come from the
// services the layers above install.
#include "Runtime/Graphics/Shaders/Runtime/GrabPass.h"

#include <algorithm>

#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// Null until SetServices is called, and grabbing does nothing while it is null. This pointer and
// the textures below are shared by every caller and have no lock.
GrabPassServices* s_Services = nullptr;
void* s_DefaultTexture = nullptr;
// One texture per name grabbed since the last release.
std::vector<std::pair<int, void*>>& NamedTextures()
{
    static std::vector<std::pair<int, void*>> s_Named;
    return s_Named;
}

int s_DefaultGrabName = -1;
} // namespace

// Example: x -10 and width 100 against a texture 64 wide give x 0 and width 90, then 64. An area
// wholly left of the target, x -100 and width 50, reaches width -50 and ends at 0.
GrabRect ClipGrabRect(const GrabRect& area, int textureWidth, int textureHeight)
{
    GrabRect clipped = area;
    if (clipped.x < 0)
    {
        clipped.width += clipped.x;
        clipped.x = 0;
    }
    if (clipped.y < 0)
    {
        clipped.height += clipped.y;
        clipped.y = 0;
    }
    clipped.width = std::max(0, std::min(clipped.width, textureWidth));
    clipped.height = std::max(0, std::min(clipped.height, textureHeight));
    return clipped;
}

int GrabPass::GetDefaultGrabName()
{
    // Looked up while a registry exists; the ID stays the same for the registry's life.
    if (s_DefaultGrabName == -1)
        s_DefaultGrabName = GetPropertyNameID("_GrabTexture");
    return s_DefaultGrabName;
}

void GrabPass::SetServices(GrabPassServices* services)
{
    s_Services = services;
    // The next GetDefaultGrabName call looks the ID up again instead of keeping one from before
    // the change.
    s_DefaultGrabName = -1;
}

GrabPassServices* GrabPass::GetServices()
{
    return s_Services;
}

void* GrabPass::GetGrabTexture(int nameID, bool isDefault, bool grabNow, bool& reused)
{
    reused = false;
    if (s_Services == nullptr)
        return nullptr;
    const GrabRect area = s_Services->GetGrabRect();
    void* texture = nullptr;
    if (isDefault)
    {
        // At most one default texture is held: each default request gives back the one before, so
        // its old handle must not be used after this.
        if (s_DefaultTexture != nullptr)
            s_Services->ReleaseTemporaryTexture(s_DefaultTexture);
        s_DefaultTexture = texture = s_Services->GetTemporaryTexture(area.width, area.height);
    }
    else
    {
        // A hit returns before the copy below, even with grabNow set. An entry whose texture is
        // null does not match, so a failed request is tried again on the next call.
        for (const auto& named : NamedTextures())
            if (named.first == nameID && named.second != nullptr)
            {
                reused = true;
                return named.second;
            }
        texture = s_Services->GetTemporaryTexture(area.width, area.height);
        NamedTextures().emplace_back(nameID, texture);
    }
    if (texture != nullptr && grabNow)
    {
        int width = 0, height = 0;
        // The clip uses the size the texture itself reports, not the size asked for.
        s_Services->GetTextureSize(texture, width, height);
        s_Services->CopyColorTarget(texture, ClipGrabRect(area, width, height));
    }
    return texture;
}

void GrabPass::GrabNow(int nameID)
{
    if (s_Services == nullptr || !s_Services->HasCurrentCamera())
        return;
    const int name = nameID == -1 ? GetDefaultGrabName() : nameID;
    bool reused = false;
    // The default path depends on the argument being -1, not on the resolved ID: passing the ID of
    // the default name explicitly takes the shared named path.
    void* texture = GetGrabTexture(name, nameID == -1, true, reused);
    if (texture != nullptr)
        s_Services->BindTexture(name, texture);
}

void GrabPass::ReleaseAll()
{
    if (s_Services != nullptr)
    {
        // Textures go back before Reset drops the only list of them. Records in a GrabPassCache
        // keep the same handles and are not cleared here, so its Apply calls belong before this.
        if (s_DefaultTexture != nullptr)
            s_Services->ReleaseTemporaryTexture(s_DefaultTexture);
        for (const auto& named : NamedTextures())
            if (named.second != nullptr)
                s_Services->ReleaseTemporaryTexture(named.second);
    }
    Reset();
}

void GrabPass::Reset()
{
    s_DefaultTexture = nullptr;
    NamedTextures().clear();
}

GrabPassCache::~GrabPassCache() = default;

int GrabPassCache::Prepare(int nameID)
{
    GrabPassServices* services = GrabPass::GetServices();
    const bool isDefault = nameID == -1;
    const int name = isDefault ? GrabPass::GetDefaultGrabName() : nameID;
    // A name is prepared once per cache; repeats keep the first texture and area.
    if (m_Records.find(name) != m_Records.end())
        return 1;
    bool reused = false;
    void* texture = GrabPass::GetGrabTexture(name, isDefault, false, reused);
    // Also covers missing services, for which GetGrabTexture returns null, so services can be used
    // below. No record is stored, and a later Prepare tries again.
    if (texture == nullptr)
        return 0;
    Record record;
    record.texture = texture;
    int width = 0, height = 0;
    services->GetTextureSize(texture, width, height);
    record.area = ClipGrabRect(services->GetGrabRect(), width, height);
    record.flags = uint8_t((isDefault ? kFlagDefaultName : 0) | (reused ? kFlagHoldsGrab : 0));
    m_Records[name] = record;
    services->BindTexture(name, texture);
    return 1;
}

void GrabPassCache::Apply(int nameID)
{
    GrabPassServices* services = GrabPass::GetServices();
    const int name = nameID == -1 ? GrabPass::GetDefaultGrabName() : nameID;
    const auto it = m_Records.find(name);
    if (it == m_Records.end() || services == nullptr)
        return;
    Record& record = it->second;
    // A named grab is copied once per camera; the default one at every use.
    if ((record.flags & (kFlagDefaultName | kFlagHoldsGrab)) != kFlagHoldsGrab)
    {
        // Traced through the test above: a new named record goes from flags 0 to 2 and is not
        // copied again, a reused one starts at 2, and a default one goes from 1 to 3, which still
        // differs from 2 and so copies each time.
        services->CopyColorTarget(record.texture, record.area);
        record.flags |= kFlagHoldsGrab;
    }
    services->BindTexture(name, record.texture);
}

// The untyped cache pointer must be a GrabPassCache. With one, a name that was not prepared is
// skipped; without one, the texture is fetched and copied on the spot.
static void ApplyGrab(GfxDevice&, int grabTextureName, void* grabTextureCache)
{
    if (grabTextureCache != nullptr)
        static_cast<GrabPassCache*>(grabTextureCache)->Apply(grabTextureName);
    else
        GrabPass::GrabNow(grabTextureName);
}

void InstallGrabPassApplication()
{
    SetGrabPassFunction(&ApplyGrab);
}
