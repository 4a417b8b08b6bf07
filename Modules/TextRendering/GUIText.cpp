// The GUI text element: its font and material choice, placement and drawing.
#include "Modules/TextRendering/GUIText.h"

#include <cmath>
#include <vector>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Modules/TextRendering/TextMeshDrawing.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/UTF8.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/DeviceMatrices.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Resources/BuiltinResources.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

using TextRendering::Font;

namespace TextRenderingPrivate
{
// Storage for the type record the class declares. RegisterGUITextClass passes it to the registry.
ObjectTypeInfo GUIText::s_TypeRecord;
}

namespace
{
// The built-in font once found, and whether the call that found it has answered yet.
int32_t s_BuiltinFontID = 0;

// An ID of 0 means unset and skips the lookup. An object of another type fails the cast and gives
// null as well, so callers need just one test.
Material* ResolveMaterial(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<Material>(Object::IDToPointer(instanceID)) : nullptr;
}

// The built-in font, kept once found. While it is missing every call says so; the call that finds it
// without a usable default material says that once and answers nothing.
Font* BuiltinFontForGUIText()
{
    // The ID is kept rather than a pointer and is resolved again on each call. If the object is
    // gone or is no longer a font, the search below runs again.
    if (s_BuiltinFontID != 0)
        if (Font* kept = dynamic_object_cast<Font>(Object::IDToPointer(s_BuiltinFontID)))
            return kept;
    Font* font = GetBuiltinFont();
    if (font == nullptr)
    {
        LogString("Couldn't load default font!");
        return nullptr;
    }
    // Kept before the material is checked. Later calls therefore return the font from the shortcut
    // above without testing its material, which is why the message below appears once per search,
    // and why callers must cope with a font whose material does not resolve.
    s_BuiltinFontID = font->GetInstanceID();
    if (ResolveMaterial(font->GetMaterial().instanceID) == nullptr)
    {
        ErrorString("Couldn't load default font material!");
        return nullptr;
    }
    return font;
}

// Null for a component without a game object. The two readers below then fall back to position 0
// and scale 1, so such an element is still placed.
const Transform* TransformOf(const Orvix::Component& component)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<const Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

Vector3f WorldPosition(const Orvix::Component& component)
{
    const Transform* transform = TransformOf(component);
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f WorldScale(const Orvix::Component& component)
{
    const Transform* transform = TransformOf(component);
    return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
}

// The screen-unit scale of one layout pixel: y is flipped, since layouts are y-down.
Vector2f UnitScale(const Orvix::Component& component, const Font& font)
{
    // With a world scale of 1 and a pixel scale of 1 this gives (0.05, -0.05): one layout pixel is
    // a twentieth of the screen in each direction.
    const Vector3f s = WorldScale(component);
    const float ps = font.GetImpl().m_PixelScale;
    return Vector2f(s.x * ps * 0.05f, s.y * ps * -0.05f);
}

} // namespace

void ResetGUITextBuiltinFont()
{
    s_BuiltinFontID = 0;
}

namespace TextRenderingPrivate
{
GUIText::GUIText(MemoryLabel label, ObjectCreationMode mode) : GUIElement(label, mode)
{
    SetEnabledByteForLoading(1);
}

template <class V> void GUIText::Transfer(V& transfer)
{
    // The order of these calls is the stored layout, so moving, adding or dropping one changes
    // what existing data means.
    Behaviour::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    // The text can end at any byte. This brings the stream back to a boundary before the
    // fixed-size fields, as the last call does after the two bools.
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    // The member is a PPtr<Object>, so the type name is given by hand to have the reference
    // recorded as one to a Font.
    transfer.TransferWithTypeString(m_Font, "m_Font", "PPtr<Font>");
    transfer.TransferWithTypeString(m_Material, "m_Material", "PPtr<Material>");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(GUIText)

void GUIText::SetDefaultValues()
{
    // Text, font, material, font size, style, colour and rich text are not set here. A new element
    // has them from the member initialisers.
    GUIElement::SetDefaultValues();
    m_PixelCorrect = true;
    m_Alignment = 0;
    m_Anchor = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

bool GUIText::GetFontAndMaterial(Font*& font, Material*& material)
{
    font =
        m_Font.GetInstanceID() != 0 ? dynamic_object_cast<Font>(Object::IDToPointer(m_Font.GetInstanceID())) : nullptr;
    material = ResolveMaterial(m_Material.GetInstanceID());
    // The element's own material wins. The font's is looked at just when that one is unset or does
    // not resolve.
    if (font != nullptr && material == nullptr)
        material = ResolveMaterial(font->GetMaterial().instanceID);
    // The built-in font fills in whichever half is missing, so an element's own font can end up
    // drawn with the built-in font's material. If the built-in font cannot be had, both results
    // are cleared, even a font found above.
    if (font == nullptr || material == nullptr)
    {
        Font* builtin = BuiltinFontForGUIText();
        if (builtin == nullptr)
        {
            font = nullptr;
            material = nullptr;
            return false;
        }
        if (font == nullptr)
            font = builtin;
        if (material == nullptr)
            material = ResolveMaterial(builtin->GetMaterial().instanceID);
    }
    // False can also come with font set: the kept built-in font is returned without a test of its
    // material. Render stops on the false result, while GetScreenRect needs the font alone.
    return font != nullptr && material != nullptr;
}

void GUIText::SetMaterial(Material* material)
{
    m_Material = PPtr<Object>(material != nullptr ? material->GetInstanceID() : 0);
}

Material* GUIText::GetInstantiatedMaterial()
{
    Font* font = nullptr;
    Material* material = nullptr;
    // The result is ignored because the material is tested directly, and a missing one still has
    // the "Font.mat" resource to fall back on.
    GetFontAndMaterial(font, material);
    if (material == nullptr)
        if (BuiltinResources* resources = GetBuiltinResources())
            material =
                dynamic_object_cast<Material>(resources->GetResource(Material::GetClassTypeRecord(), "Font.mat"));
    if (material == nullptr)
        return nullptr;
    Material* instance = Material::GetInstantiatedMaterial(material, GetInstanceID(), true);
    // Getting the same pointer back means the element already refers to this material, so there is
    // nothing to store.
    if (instance != nullptr && instance != material)
        SetMaterial(instance);
    return instance;
}

CachedTextMesh* GUIText::GetTextMesh(Font& font)
{
    if (m_Text.empty())
        return nullptr;
    // UTF-16 never needs more units than UTF-8 needs bytes: a two-byte character becomes one unit,
    // a four-byte one becomes two. The byte count is therefore always enough room.
    std::vector<uint16_t> utf16(m_Text.size() + 1);
    size_t units = 0;
    UTF8ToUTF16(m_Text.c_str(), m_Text.size(), utf16.data(), &units);
    TextMeshRequest request;
    // Points into the local buffer, which is gone when this function returns.
    request.text = utf16.data();
    request.length = int32_t(units);
    request.font = &font;
    request.anchor = m_Anchor;
    request.alignment = m_Alignment;
    request.richText = m_RichText;
    request.pixelCorrect = m_PixelCorrect;
    request.color = m_Color;
    request.fontSize = m_FontSize;
    request.wrapWidth = 0.0f;
    request.tabSize = m_TabSize;
    request.lineSpacing = m_LineSpacing;
    request.pixelGrid = 1.0f;
    request.fontStyle = m_FontStyle;
    return GetTextMeshGenerator(request);
}

Vector2f GUIText::PixelOrigin(float width, float height) const
{
    const Vector3f p = WorldPosition(*this);
    return Vector2f(std::floor(p.x * width + m_PixelOffset.x + 0.5f),
                    std::floor(p.y * height + m_PixelOffset.y + 0.5f));
}

// GetScreenRect uses this offset as it is, while Render adds a shift for centred and right-aligned
// text on top of it.
Vector2f GUIText::TextOffset(const CachedTextMesh& mesh) const
{
    const float w = mesh.GetBounds().width, h = mesh.GetBounds().height;
    return mesh.GetTextOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
}

Rectf GUIText::GetScreenRect(const Rectf&)
{
    Font* font = nullptr;
    Material* material = nullptr;
    GetFontAndMaterial(font, material);
    if (m_Text.empty() || font == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    CachedTextMesh* mesh = GetTextMesh(*font);
    if (mesh == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector2f screen = GetCameraHooks().GetScreenSize();
    const float w = mesh->GetBounds().width, h = mesh->GetBounds().height;
    const Vector2f o = TextOffset(*mesh);
    if (m_PixelCorrect)
    {
        const Vector2f origin = PixelOrigin(screen.x, screen.y);
        // Agrees with the flip in Render, where layout row y lands at origin.y + o.y - y. Row h is
        // the lowest, so it gives the bottom edge of this y-up rectangle.
        return Rectf(o.x + origin.x, o.y + origin.y - h, w, h);
    }
    const Vector3f p = WorldPosition(*this);
    const Vector2f scale = UnitScale(*this, *font);
    Rectf r(screen.x * (p.x + o.x * scale.x), screen.y * (p.y - o.y * scale.y), screen.x * w * scale.x,
            screen.y * h * scale.y);
    // UnitScale's y is negative for an upright element, so the height comes out negative. With h
    // 20, scale -0.05 and a screen 600 high, y 300 and height -600 become y -300 and height 600,
    // the same span measured from its lower edge.
    if (r.height < 0.0f)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

void GUIText::Render(const Rectf& screenRect, uint32_t)
{
    if (m_Text.empty() || !IsGfxDevicePresent())
        return;
    Font* font = nullptr;
    Material* material = nullptr;
    if (!GetFontAndMaterial(font, material))
        return;
    CachedTextMesh* cached = GetTextMesh(*font);
    if (cached == nullptr || cached->GetMesh() == nullptr || cached->GetMesh()->GetVertexCount() == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // Taken before any matrix is set below, since what it saves has to be the state from before
    // this draw.
    SavedDeviceMatrices saved(device);
    const float w = cached->GetBounds().width;
    Vector2f o = TextOffset(*cached);
    // Centred text moves by half its width, rounded in pixel-correct mode so that glyphs stay on
    // whole pixels: a width of 15 moves by 8, not 7.5.
    if (m_Alignment == 1)
        o.x += m_PixelCorrect ? std::floor(w / 2.0f + 0.5f) : w / 2.0f;
    else if (m_Alignment == 2)
        o.x += w;
    Matrix4x4f world;
    if (m_PixelCorrect)
    {
        LoadPixelMatrix(device, Rectf(0.0f, 0.0f, screenRect.width, screenRect.height), true);
        const Vector2f origin = PixelOrigin(screenRect.width, screenRect.height);
        Matrix4x4f translate, flip, offset;
        translate.SetTranslate(Vector3f(origin.x, origin.y, 0.0f));
        flip.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
        offset.SetTranslate(Vector3f(o.x, -o.y, 0.0f));
        // Applied from right to left: offset, flip, then move to the origin. With o.y 2 and
        // origin.y 300, layout row 12 becomes 10, then -10, then 290. Flipping last would turn the
        // origin over too.
        world = translate * flip * offset;
    }
    else
    {
        Matrix4x4f projection;
        // The projection spans 0 to 1 on both axes, so the transform's position is used directly,
        // without the screen size that GetScreenRect multiplies by.
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(Matrix4x4f::identity);
        const Vector3f p = WorldPosition(*this);
        const Vector2f scale = UnitScale(*this, *font);
        Matrix4x4f translate, scaling;
        // The translation is applied after the scaling, so the text offset has to be brought to
        // screen units here.
        translate.SetTranslate(Vector3f(p.x + o.x * scale.x, p.y - o.y * scale.y, 0.0f));
        scaling.SetScale(Vector3f(scale.x, scale.y, 1.0f));
        world = translate * scaling;
    }
    device.SetWorldMatrix(world);
    DrawTextMeshGeometry(*cached->GetMesh(), *material);
}
} // namespace TextRenderingPrivate

void RegisterGUITextClass()
{
    using TextRenderingPrivate::GUIText;
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        GUIText::s_TypeRecord, GUIElement::GetClassTypeRecord(), "GUIText", "TextRenderingPrivate", kClassIDGUIText,
        sizeof(GUIText), &ProduceObjectOfClass<GUIText>, false, true));
}

// Constructed during static initialisation with the function's address, so this source file must
// be linked in for the class to be offered this way.
static ClassRegistrar s_GUITextRegistrar(&RegisterGUITextClass);
