/*
 * Shows a texture as a four-vertex quad tinted with the graphic's colour. The setters store a
 * value and mark the vertices dirty, and the material too when the texture changes. Sizing and
 * mesh building both ask the virtual main-texture getter, so they follow its fallbacks and any
 * override in a derived class.
 */
#include "Managed/UI/Graphics/RawImage.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
KestromClass* RawImage::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    static KestromClass* s_Class =
        ManagedClassDefinition<RawImage>(UIImage(), "OrvixEngine.UI", "RawImage", ManagedClassOf<MaskableGraphic>())
            .Field<&RawImage::m_Texture>("m_Texture")
            .Field<&RawImage::m_UVRect>("m_UVRect")
            .Method<&RawImage::Construct>(".ctor")
            .Method<&RawImage::get_mainTexture>("get_mainTexture", kVirtual)
            .Overriding()
            .Method<&RawImage::get_texture>("get_texture")
            .Method<&RawImage::set_texture>("set_texture")
            .Method<&RawImage::get_uvRect>("get_uvRect")
            .Method<&RawImage::set_uvRect>("set_uvRect")
            .Method<&RawImage::SizeToTexture>("ApplyNativeSize", kVirtual)
            .Overriding()
            .Method<&RawImage::OnPopulateMesh>("OnPopulateMesh", kVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

void RawImage::Construct()
{
    // The whole texture, once across and once up.
    m_UVRect = Rect{0.0f, 0.0f, 1.0f, 1.0f};
    MaskableGraphic::Construct();
    // Written after the base constructor, so false stands whatever the base stored.
    m_LegacyMeshPath = false;
}

Texture* RawImage::get_mainTexture()
{
    if (Object::op_Implicit(m_Texture))
        return m_Texture;
    // The virtual getter is used, so an overridden material also supplies the fallback texture.
    Material* material = MaterialVirtual();
    if (Object::op_Implicit(material))
        if (Texture* texture = material->GetMainTexture(); Object::op_Implicit(texture))
            return texture;
    return WhiteTexture();
}

void RawImage::set_texture(Texture* value)
{
    if (Object::op_Equality(m_Texture, value))
        return;
    m_Texture = value;
    // The vertices depend on the texture as well as the material does: the UV scale comes from its
    // size and texel size, and without a texture there is no quad.
    MarkVerticesDirtyVirtual();
    MarkMaterialDirtyVirtual();
}

void RawImage::set_uvRect(Rect value)
{
    if (m_UVRect.m_XMin == value.m_XMin && m_UVRect.m_YMin == value.m_YMin && m_UVRect.m_Width == value.m_Width &&
        m_UVRect.m_Height == value.m_Height)
        return;
    m_UVRect = value;
    MarkVerticesDirtyVirtual();
}

void RawImage::SizeToTexture()
{
    Texture* texture = MainTextureVirtual();
    if (!Object::op_Implicit(texture))
        return;
    // A 256 pixel wide texture with a UV width of 0.5 gives 128; a 5 pixel one gives 2.5, which
    // rounds to 2.
    const int32_t w = Mathf::RoundToInteger(float(texture->get_width()) * m_UVRect.m_Width);
    const int32_t h = Mathf::RoundToInteger(float(texture->get_height()) * m_UVRect.m_Height);
    RectTransform* rect = get_rectTransform();
    // The size delta is measured relative to the anchors, so they are brought together first; with
    // stretched anchors it would be added to the anchor span instead of being the size.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{float(w), float(h)});
}

void RawImage::OnPopulateMesh(VertexHelper* vh)
{
    Texture* texture = MainTextureVirtual();
    // Cleared before the texture test, so a graphic without a texture ends with an empty mesh
    // rather than its previous one.
    vh->Clear();
    if (!Object::op_Implicit(texture))
        return;
    const Rect r = GetPixelSnappedRect();
    const float x0 = r.m_XMin, y0 = r.m_YMin, x1 = r.m_XMin + r.m_Width, y1 = r.m_YMin + r.m_Height;
    const Vector2 texel = texture->get_texelSize();
    // Width times texel width is 1 when the texel size is the reciprocal of the size (256 *
    // 1/256), which leaves the UVs as given; a texture reporting another texel size has them
    // scaled to match.
    const float sx = float(texture->get_width()) * texel.x, sy = float(texture->get_height()) * texel.y;
    const float u0 = m_UVRect.m_XMin, v0 = m_UVRect.m_YMin;
    const float u1 = m_UVRect.m_XMin + m_UVRect.m_Width, v1 = m_UVRect.m_YMin + m_UVRect.m_Height;
    const Color32 color = Color::OperatorToColor32(ColorVirtual());
    // The corners run bottom left, top left, top right, bottom right; the two triangles below
    // index them in this order and share the diagonal from 0 to 2.
    vh->AddVert(Vector3{x0, y0, 0.0f}, color, Vector2{u0 * sx, v0 * sy});
    vh->AddVert(Vector3{x0, y1, 0.0f}, color, Vector2{u0 * sx, v1 * sy});
    vh->AddVert(Vector3{x1, y1, 0.0f}, color, Vector2{u1 * sx, v1 * sy});
    vh->AddVert(Vector3{x1, y0, 0.0f}, color, Vector2{u1 * sx, v0 * sy});
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

namespace
{
const KestromImageRegistrar s_RawImageRegistrar([] { RawImage::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
