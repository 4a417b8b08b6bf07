// A custom render texture's zones, faces and second buffer.
#include "Runtime/Graphics/Texture/CustomRenderTexture.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Texture/CustomRenderTextureManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Objects/BaseClasses/NewObjectOfClass.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Turns the settings of a custom render texture into what an update draw needs. Zones are
// flattened into parallel arrays and grouped into batches, each small enough for one draw; batches
// store only counts, so their order must match the order of the arrays. Separately, the faces or
// depth layers to draw are worked out from the mask or the zones. For double buffering, a second
// render texture is kept in the same shape as the first and is recreated when that shape changes.
const uint32_t kSecondBufferHideFlags = 61;
// Only these bits are compared and copied. The second buffer keeps its own values for the others,
// and a difference there does not cause it to be recreated.
const uint32_t kComparedFlags =
    RenderTextureDesc::kFlagMipMap | RenderTextureDesc::kFlagGenerateMips | RenderTextureDesc::kFlagSRGB;

bool SameShape(const RenderTextureDesc& a, const RenderTextureDesc& b)
{
    // Each field compared here is also copied in UpdateSecondBuffer. One that was compared but not
    // copied could make the buffer look outdated on every check and be recreated each time.
    return a.width == b.width && a.height == b.height && a.volumeDepth == b.volumeDepth &&
           a.colorFormat == b.colorFormat && a.dimension == b.dimension &&
           (a.flags & kComparedFlags) == (b.flags & kComparedFlags) && a.depthFormat == b.depthFormat;
}
} // namespace

CustomRenderTexture::~CustomRenderTexture()
{
    // The manager can already be gone, in which case there is nothing to leave. Unregistering uses
    // the dependency sets, so it has to happen while this object still holds them.
    if (CustomRenderTextureManager* manager = GetCustomRenderTextureManager())
        manager->Unregister(*this);
    ReleaseSecondBuffer();
}

int32_t CustomRenderTexture::GetInstanceID() const
{
    return m_Texture.GetInstanceID();
}

void CustomRenderTexture::AddZone(const Vector3f& center, const Vector4f& sizeAndRotation, float primitiveID,
                                  int32_t pass, bool needSwap)
{
    // The three arrays grow together, so one index names the same zone in all of them.
    m_ZoneCenters.push_back(Vector4f(center.x, center.y, center.z, 0.0f));
    m_ZoneSizesAndRotations.push_back(sizeAndRotation);
    m_ZonePrimitiveIDs.push_back(primitiveID);
    // -1 and the texture's own pass name the same pass.
    const int32_t own = m_Settings.shaderPass;
    const auto isOwn = [own](int32_t p) { return p == -1 || p == own; };
    if (!m_ZoneBatches.empty())
    {
        // Only the last batch may grow. Adding to an earlier one would change the draw order and
        // shift the array offsets of the batches behind it.
        CustomRenderTextureZoneBatch& last = m_ZoneBatches.back();
        const bool samePass = last.pass == pass || (isOwn(last.pass) && isOwn(pass));
        // A swap takes place between batches, so a zone that asks for one must open a new batch.
        // Twenty plain zones of one pass become batches of 16 and 4.
        if (last.count < kMaxZonesPerBatch && !needSwap && samePass)
        {
            ++last.count;
            return;
        }
    }
    CustomRenderTextureZoneBatch batch;
    batch.pass = pass;
    batch.count = 1;
    batch.needSwap = needSwap;
    m_ZoneBatches.push_back(batch);
}

void CustomRenderTexture::RebuildZones()
{
    m_ZoneCenters.clear();
    m_ZoneSizesAndRotations.clear();
    m_ZonePrimitiveIDs.clear();
    m_ZoneBatches.clear();
    const RenderTextureDesc& desc = m_Texture.GetDesc();
    const float width = float(desc.width), height = float(desc.height), depth = float(desc.volumeDepth);
    const bool pixels = m_Settings.updateZoneSpace == kCustomRenderTextureZonePixel;
    const std::vector<CustomRenderTextureUpdateZone>& zones = m_Settings.updateZones;
    if (zones.empty())
    {
        // Without zones one zone covers the whole texture. In pixel space, a 256 by 128 texture
        // gets its centre at (128, 64) and a size of 256 by 128.
        const Vector3f center = pixels ? Vector3f(width / 2, height / 2, depth / 2) : Vector3f(0.5f, 0.5f, 0.5f);
        const Vector4f size = pixels ? Vector4f(width, height, depth, 0.0f) : Vector4f(1.0f, 1.0f, 1.0f, 0.0f);
        AddZone(center, size, 0.0f, -1, false);
        return;
    }
    // One texture width and height in the zones' space.
    const float shiftX = pixels ? width : 1.0f;
    const float shiftY = pixels ? height : 1.0f;
    for (size_t i = 0; i < zones.size(); ++i)
    {
        const CustomRenderTextureUpdateZone& zone = zones[i];
        const Vector4f sizeAndRotation(zone.size.x, zone.size.y, zone.size.z, zone.rotation);
        // Wrapped copies reuse this value, so it stays the zone's index in the settings even when
        // copies push later zones further along the arrays.
        const float primitiveID = float(i);
        AddZone(zone.center, sizeAndRotation, primitiveID, zone.pass, zone.needSwap);
        if (!m_Settings.wrapUpdateZones)
            continue;
        // The border test runs in normalised coordinates: in pixel space the size is divided by the
        // texture's size too, so that the half diagonal and the centre are in the same units.
        const float x = pixels && width > 0 ? zone.center.x / width : zone.center.x;
        // A zero height is not divided by; the coordinate is then used as it stands.
        const float y = pixels && height > 0 ? zone.center.y / height : zone.center.y;
        const float sx = pixels && width > 0 ? zone.size.x / width : zone.size.x;
        const float sy = pixels && height > 0 ? zone.size.y / height : zone.size.y;
        // Half the diagonal is the radius of a circle around the zone, so the test covers any
        // rotation, at the price of some copies that may fall outside. A 0.6 by 0.8 zone has h =
        // 0.5; centred at (0.4, 0.6) it crosses left (-0.1) and top (1.1), and so gets three
        // copies: left, top and the corner.
        const float h = std::sqrt((sx / 2) * (sx / 2) + (sy / 2) * (sy / 2));
        const bool right = x + h > 1.0f, left = x - h<0.0f, top = y + h> 1.0f, bottom = y - h < 0.0f;
        // Each copy moves the zone one texture size away from the crossed edge, so the part cut
        // off there reappears on the opposite side.
        const struct
        {
            bool crossed;
            float dx, dy;
        } copies[] = {
            {right, -shiftX, 0.0f},
            {left, shiftX, 0.0f},
            {top, 0.0f, -shiftY},
            {bottom, 0.0f, shiftY},
            {right && top, -shiftX, -shiftY},
            {right && bottom, -shiftX, shiftY},
            {left && top, shiftX, -shiftY},
            {left && bottom, shiftX, shiftY},
        };
        // The copies draw right after their zone, after its swap.
        for (const auto& copy : copies)
            if (copy.crossed)
                AddZone(Vector3f(zone.center.x + copy.dx, zone.center.y + copy.dy, zone.center.z), sizeAndRotation,
                        primitiveID, zone.pass, false);
    }
}

std::vector<int> CustomRenderTexture::GetUpdateFaces() const
{
    std::vector<int> faces;
    const RenderTextureDesc& desc = m_Texture.GetDesc();
    if (desc.dimension == kTexDimCUBE)
    {
        // Bit n selects face n: a mask of 0x05 gives faces 0 and 2, and a zero mask gives none.
        for (int face = 0; face < 6; ++face)
            if ((m_Settings.cubeFaceMask & (1u << face)) != 0)
                faces.push_back(face);
        return faces;
    }
    if (desc.dimension != kTexDim3D)
    {
        faces.push_back(0);
        return faces;
    }
    const int depth = desc.volumeDepth;
    int first = 0, end = depth;
    const std::vector<CustomRenderTextureUpdateZone>& zones = m_Settings.updateZones;
    if (!zones.empty())
    {
        // Pixel-space depth is already counted in layers, while normalised depth has to be
        // multiplied by the layer count.
        const float scale = m_Settings.updateZoneSpace == kCustomRenderTextureZonePixel ? 1.0f : float(depth);
        float lowest = zones[0].center.z - zones[0].size.z / 2, highest = lowest + zones[0].size.z;
        for (const CustomRenderTextureUpdateZone& zone : zones)
        {
            const float start = zone.center.z - zone.size.z / 2;
            lowest = std::min(lowest, start);
            highest = std::max(highest, start + zone.size.z);
        }
        // The casts drop the fraction and the end is exclusive. With 8 layers, a normalised centre
        // of 0.5 and a size of 0.5 span 0.25 to 0.75, giving layers 2 to 5. Layers in a gap
        // between two zones are included, because only the overall lowest and highest bounds are
        // kept.
        first = int(lowest * scale);
        end = int(highest * scale);
    }
    // Layers outside the texture do not exist.
    for (int layer = std::max(first, 0); layer < std::min(end, depth); ++layer)
        faces.push_back(layer);
    return faces;
}

void CustomRenderTexture::UpdateSecondBuffer()
{
    if (!m_Settings.doubleBuffered)
    {
        ReleaseSecondBuffer();
        return;
    }
    const RenderTextureDesc& desc = m_Texture.GetDesc();
    // After this check, a buffer that still exists has the texture's present shape and can be
    // kept.
    if (m_SecondBuffer != nullptr && !SameShape(m_SecondBuffer->GetDesc(), desc))
        ReleaseSecondBuffer();
    if (m_SecondBuffer != nullptr)
        return;
    m_SecondBuffer = NewObjectOfClass<RenderTexture>(0, kMemBaseObject);
    if (m_SecondBuffer == nullptr)
        return;
    m_SecondBuffer->SetHideFlags(kSecondBufferHideFlags);
    m_SecondBuffer->SetName((core::string(m_Texture.GetName()) + "_2").c_str());
    // Starting from the new texture's own description leaves the fields not copied below at their
    // existing values.
    RenderTextureDesc second = m_SecondBuffer->GetDesc();
    second.colorFormat = desc.colorFormat;
    second.width = desc.width;
    second.height = desc.height;
    second.volumeDepth = desc.volumeDepth;
    second.flags = (second.flags & ~kComparedFlags) | (desc.flags & kComparedFlags);
    second.depthFormat = desc.depthFormat;
    second.dimension = desc.dimension;
    // The description is set before creation, so that the surfaces are made in this shape.
    m_SecondBuffer->SetDesc(second);
    m_SecondBuffer->Create();
}

void CustomRenderTexture::ReleaseSecondBuffer()
{
    if (m_SecondBuffer == nullptr)
        return;
    // Destruction gives the device surfaces back.
    DestroyObjectImmediate(m_SecondBuffer, true);
    // Cleared so that a second release does nothing and the next check can make a new buffer.
    m_SecondBuffer = nullptr;
}
