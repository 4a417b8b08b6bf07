// The GUI texture element.
#include "Runtime/Graphics/GUI/GUITexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/DeviceMatrices.h"
#include "Runtime/Graphics/GUI/DrawGUITexture.h"
#include "Runtime/Graphics/GUI/GUITextureGeometry.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"

// Places and draws one textured screen rectangle. Render takes the pixel rectangle from the
// transform and inset, has BuildBorderedGUITexture cut it into cells and hands the grid to
// DrawGUITextureMesh. The material is shared between elements, so a texture binding lasts only
// until another element sets its own, and Render binds again before it draws. The colour travels
// in the vertices instead. Image size and mip limit are remembered and compared at draw time,
// because the border uvs depend on the size.
ObjectTypeInfo GUITexture::s_TypeRecord;

namespace
{
int32_t MipLimitOf(const Texture* texture)
{
    // A texture without mips reports 0, so a change of the global limit is not seen as a change to
    // it.
    return texture != nullptr && texture->HasMipMaps() ? GetGlobalTextureMipLimit() : 0;
}
} // namespace

GUITexture::GUITexture(MemoryLabel label, ObjectCreationMode mode) : GUIElement(label, mode)
{
    SetEnabledByteForLoading(1);
}

template <class V> void GUITexture::Transfer(V& transfer)
{
    // Names and order form the stored layout, so changing them affects existing data. The
    // remembered image size and mip limit are not stored; after loading they are 0 until
    // SetTexture or Render fills them in.
    Behaviour::Transfer(transfer);
    transfer.TransferWithTypeString(m_Texture, "m_Texture", "PPtr<Texture>");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

void GUITexture::AwakeAfterLoad(int32_t mode)
{
    GUIElement::AwakeAfterLoad(mode);
    // Runs after loading because it needs m_Texture to be read already.
    UpdateMaterialProperties();
}

void GUITexture::SetDefaultValues()
{
    GUIElement::SetDefaultValues();
    m_Color = ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f);
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_PixelInset = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

Texture* GUITexture::GetTexture() const
{
    if (m_Texture.GetInstanceID() == 0)
        return nullptr;
    // The reference is typed as Object, so the cast is what turns a reference to some other class
    // into null.
    return dynamic_object_cast<Texture>(static_cast<Object*>(m_Texture));
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Object>(texture != nullptr ? texture->GetInstanceID() : 0);
    // A null texture keeps the old size, which goes unused because Render returns before reading
    // it.
    if (texture != nullptr)
    {
        m_ImageWidth = texture->GetDataWidth();
        m_ImageHeight = texture->GetDataHeight();
    }
    m_MipLimit = MipLimitOf(texture);
    UpdateMaterialProperties();
}

void GUITexture::SetColor(const ColorRGBA& color)
{
    m_Color = color;
    UpdateMaterialProperties();
}

void GUITexture::UpdateMaterialProperties()
{
    Material* material = GetGUITextureMaterial();
    Texture* texture = GetTexture();
    // Returning here leaves the shared material with whatever texture was bound last.
    if (material == nullptr || texture == nullptr)
        return;
    static FastPropertyName s_MainTex;
    s_MainTex.Init("_MainTex");
    material->SetTexture(s_MainTex, texture);
    // The mesh's uvs run from 0 to 1 over the image; this scale fits them to the GPU copy. An
    // image 100 wide in a copy 128 wide gets 0.78125.
    material->SetTextureScaleAndOffset(s_MainTex, GetGUITextureScale(*texture), Vector2f(0.0f, 0.0f));
}

Rectf GUITexture::GetScreenRect(const Rectf& screenRect)
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform =
        gameObject != nullptr ? static_cast<const Transform*>(gameObject->GetTransformComponent()) : nullptr;
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f s = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    // Only the size of the screen rectangle counts; its x and y are ignored, so the result is
    // relative to its corner.
    const float W = screenRect.width, H = screenRect.height;
    Rectf r;
    r.x = (p.x - s.x / 2.0f) * W + m_PixelInset.x;
    r.y = (p.y - s.y / 2.0f) * H + m_PixelInset.y;
    // The right edge minus r.x, which must therefore be assigned first. With p.x = 0.5, s.x = 0.5,
    // W = 200, inset x 10 and inset width 20, x is 60, the right edge 180 and the width 120.
    r.width = (p.x + s.x / 2.0f) * W + m_PixelInset.x + m_PixelInset.width - r.x;
    r.height = (p.y + s.y / 2.0f) * H + m_PixelInset.y + m_PixelInset.height - r.y;
    return r;
}

void GUITexture::Render(const Rectf& screenRect, uint32_t)
{
    Texture* texture = GetTexture();
    if (texture == nullptr || !IsGfxDevicePresent())
        return;
    const int32_t mipLimit = MipLimitOf(texture);
    // The border uvs are divided by this size, so it has to be current before the mesh is built.
    if (texture->GetDataWidth() != m_ImageWidth || texture->GetDataHeight() != m_ImageHeight || mipLimit != m_MipLimit)
    {
        m_ImageWidth = texture->GetDataWidth();
        m_ImageHeight = texture->GetDataHeight();
        m_MipLimit = mipLimit;
    }
    // The material is shared by every GUI texture: each binds its own texture before it draws.
    UpdateMaterialProperties();
    Material* material = GetGUITextureMaterial();
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Has to stand before the matrix changes below, so that it captures the caller's matrices.
    SavedDeviceMatrices saved(device);
    // The origin is 0, 0 to match GetScreenRect, which leaves out the rectangle's position.
    LoadPixelMatrix(device, Rectf(0.0f, 0.0f, screenRect.width, screenRect.height), true);
    device.SetWorldMatrix(Matrix4x4f::identity);
    GUITextureMesh mesh;
    BuildBorderedGUITexture(GetScreenRect(screenRect), m_LeftBorder, m_RightBorder, m_TopBorder, m_BottomBorder,
                            m_ImageWidth, m_ImageHeight, PackedColorRGBA::FromColorRGBA(m_Color), mesh);
    DrawGUITextureMesh(mesh, *material, -1);
}

namespace
{
void CleanupGUITextureClass()
{
    // Drops the stored pointers, so that a later use makes a new material instead of returning an
    // old one.
    ForgetGUITextureMaterials();
}
} // namespace

void RegisterGUITextureClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(GUITexture::s_TypeRecord, GUIElement::GetClassTypeRecord(),
                                                          "GUITexture", "", kClassIDGUITexture, sizeof(GUITexture),
                                                          &ProduceObjectOfClass<GUITexture>, false, true);
    desc.cleanupCallback = &CleanupGUITextureClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_GUITextureRegistrar(&RegisterGUITextureClass);
