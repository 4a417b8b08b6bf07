/*
 * Keeps the settings of a graphic that shows a sprite, describes its class to the managed runtime,
 * and works out its material, texture, preferred size and alpha hit test. The setters defined here
 * mark the graphic dirty only when the stored value changes. Drawing choices, sizes and hits go
 * through get_shownSprite, so an override sprite affects them alike. The hit test turns a screen
 * point into a point in the rect, then into sprite pixels, then into a texture sample. Loaded data
 * does not pass through the setters, so OnAfterDeserialize restores the ranges afterwards.
 */
#include "Managed/UI/Graphics/Image.h"

#include <string>

#include "Managed/UI/Core/PropertySetUtility.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/OrvixException.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SerializationCallbackReceiver.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
const uint32_t kVirtual = kKestromMethodVirtual;
// Private and left out of serialization (the field attribute NotSerialized).
const uint32_t kNotSerialized = kKestromFieldPrivate | 0x80;
// Shared by all images: filled on first use by get_alphaSplitDefaultMaterial and dropped by
// ResetStatics.
Material* s_AlphaSplitDefaultMaterial = nullptr;
} // namespace

// The class is described once, on the first call, and the function static hands the same pointer
// to later callers. Overriding() belongs to the Method entry just before it, so the two must stay
// together when entries are moved. The override sprite is the one field flagged as not serialized,
// so it does not survive a save and load.
KestromClass* Image::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Image>(UIImage(), "OrvixEngine.UI", "Image", ManagedClassOf<MaskableGraphic>())
            .Field<&Image::m_Sprite>("m_Sprite")
            .Field<&Image::m_OverrideSprite>("m_OverrideSprite", kNotSerialized)
            .Field<&Image::m_ImageType>("m_ImageType")
            .Field<&Image::m_PreserveAspect>("m_PreserveAspect")
            .Field<&Image::m_FillCenter>("m_FillCenter")
            .Field<&Image::m_FillMethod>("m_FillMethod")
            .Field<&Image::m_FillAmount>("m_FillAmount")
            .Field<&Image::m_FillClockwise>("m_FillClockwise")
            .Field<&Image::m_FillOrigin>("m_FillOrigin")
            .Field<&Image::m_AlphaHitTestMinimumThreshold>("m_AlphaHitTestMinimumThreshold")
            .Method<&Image::Construct>(".ctor")
            .Method<&Image::get_sprite>("get_sprite")
            .Method<&Image::set_sprite>("set_sprite")
            .Method<&Image::get_overrideSprite>("get_overrideSprite")
            .Method<&Image::set_overrideSprite>("set_overrideSprite")
            .Method<&Image::get_shownSprite>("get_shownSprite")
            .Method<&Image::get_imageType>("get_imageType")
            .Method<&Image::set_imageType>("set_imageType")
            .Method<&Image::get_preserveAspect>("get_preserveAspect")
            .Method<&Image::set_preserveAspect>("set_preserveAspect")
            .Method<&Image::get_fillCenter>("get_fillCenter")
            .Method<&Image::set_fillCenter>("set_fillCenter")
            .Method<&Image::get_fillMethod>("get_fillMethod")
            .Method<&Image::set_fillMethod>("set_fillMethod")
            .Method<&Image::get_fillAmount>("get_fillAmount")
            .Method<&Image::set_fillAmount>("set_fillAmount")
            .Method<&Image::get_fillClockwise>("get_fillClockwise")
            .Method<&Image::set_fillClockwise>("set_fillClockwise")
            .Method<&Image::get_fillOrigin>("get_fillOrigin")
            .Method<&Image::set_fillOrigin>("set_fillOrigin")
            .Method<&Image::get_alphaHitTestMinimumThreshold>("get_alphaHitTestMinimumThreshold")
            .Method<&Image::set_alphaHitTestMinimumThreshold>("set_alphaHitTestMinimumThreshold")
            .Method<&Image::get_eventAlphaThreshold>("get_eventAlphaThreshold")
            .Method<&Image::set_eventAlphaThreshold>("set_eventAlphaThreshold")
            .Method<&Image::get_alphaSplitDefaultMaterial>("get_alphaSplitDefaultMaterial")
            .Method<&Image::get_spriteHasBorder>("get_spriteHasBorder")
            .Method<&Image::get_pixelsPerUnitScale>("get_pixelsPerUnitScale")
            .Method<&Image::get_material>("get_material", kVirtual)
            .Overriding()
            .Method<&Image::get_mainTexture>("get_mainTexture", kVirtual)
            .Overriding()
            .Method<&Image::ApplyNativeSize>("ApplyNativeSize", kVirtual)
            .Overriding()
            .Method<&Image::RefreshMaterial>("RefreshMaterial", kVirtual)
            .Overriding()
            .Method<&Image::OnPopulateMesh>("OnPopulateMesh", kVirtual)
            .Overriding()
            .Method<&Image::OnBeforeSerialize>("OnBeforeSerialize")
            .Method<&Image::OnAfterDeserialize>("OnAfterDeserialize")
            .Method<&Image::PrepareHorizontal>("PrepareHorizontal")
            .Method<&Image::PrepareVertical>("PrepareVertical")
            .Method<&Image::get_minWidth>("get_minWidth")
            .Method<&Image::get_preferredWidth>("get_preferredWidth")
            .Method<&Image::get_flexibleWidth>("get_flexibleWidth")
            .Method<&Image::get_minHeight>("get_minHeight")
            .Method<&Image::get_preferredHeight>("get_preferredHeight")
            .Method<&Image::get_flexibleHeight>("get_flexibleHeight")
            .Method<&Image::get_layoutPriority>("get_layoutPriority")
            .Method<&Image::AcceptsRaycastAt>("AcceptsRaycastAt", kVirtual)
            .Implementing(SerializationCallbackReceiverInterface())
            .Implementing(ManagedClassOf<ILayoutMetrics>())
            .Implementing(ManagedClassOf<IRaycastLocationFilter>())
            .Done();
    return s_Class;
}

void Image::Construct()
{
    m_ImageType = ImageType::Simple;
    m_FillCenter = true;
    m_FillMethod = FillMethod::Radial360;
    m_FillAmount = 1.0f;
    m_FillClockwise = true;
    m_FillOrigin = 0;
    m_AlphaHitTestMinimumThreshold = 0.0f;
    MaskableGraphic::Construct();
    // Set after the base constructor, so this value stands whatever the base leaves in the field.
    m_LegacyMeshPath = false;
}

// A new sprite can change the preferred size, the material and the texture as well as the mesh, so
// everything is marked dirty and not just the vertices.
void Image::set_sprite(Sprite* value)
{
    if (PropertySetUtility::SetClass(m_Sprite, value))
        MarkAllDirtyVirtual();
}

// Setting null, or losing the override later, brings m_Sprite back, because get_shownSprite makes
// the choice again on each call.
void Image::set_overrideSprite(Sprite* value)
{
    if (PropertySetUtility::SetClass(m_OverrideSprite, value))
        MarkAllDirtyVirtual();
}

void Image::set_imageType(ImageType value)
{
    if (PropertySetUtility::SetStruct(m_ImageType, value))
        MarkVerticesDirtyVirtual();
}

void Image::set_preserveAspect(bool value)
{
    if (PropertySetUtility::SetStruct(m_PreserveAspect, value))
        MarkVerticesDirtyVirtual();
}

void Image::set_fillCenter(bool value)
{
    if (PropertySetUtility::SetStruct(m_FillCenter, value))
        MarkVerticesDirtyVirtual();
}

void Image::set_fillMethod(FillMethod value)
{
    if (!PropertySetUtility::SetStruct(m_FillMethod, value))
        return;
    MarkVerticesDirtyVirtual();
    // The same origin number means a different edge or corner under another method, and the linear
    // methods have only 0 and 1. A caller that wants another origin must therefore set it after
    // the method.
    m_FillOrigin = 0;
}

void Image::set_fillAmount(float value)
{
    // The value is clamped before it is compared, so setting 1.5 on an image already at 1 changes
    // nothing and marks nothing dirty.
    if (PropertySetUtility::SetStruct(m_FillAmount, Mathf::ClampToUnit(value)))
        MarkVerticesDirtyVirtual();
}

void Image::set_fillClockwise(bool value)
{
    if (PropertySetUtility::SetStruct(m_FillClockwise, value))
        MarkVerticesDirtyVirtual();
}

void Image::set_fillOrigin(int32_t value)
{
    if (PropertySetUtility::SetStruct(m_FillOrigin, value))
        MarkVerticesDirtyVirtual();
}

Sprite* Image::get_shownSprite()
{
    return Object::op_Implicit(m_OverrideSprite) ? m_OverrideSprite : m_Sprite;
}

Material* Image::get_alphaSplitDefaultMaterial()
{
    // The test also fails for a material that has been destroyed, so the canvas is then asked for
    // it again.
    if (!Object::op_Implicit(s_AlphaSplitDefaultMaterial))
        s_AlphaSplitDefaultMaterial = Canvas::GetETC1SupportedCanvasMaterial();
    return s_AlphaSplitDefaultMaterial;
}

void Image::ResetStatics()
{
    s_AlphaSplitDefaultMaterial = nullptr;
}

bool Image::get_spriteHasBorder()
{
    Sprite* sprite = get_shownSprite();
    if (!Object::op_Implicit(sprite))
        return false;
    const Vector4 b = sprite->get_border();
    // The sum of squares is above zero as soon as one side has a border: (0, 0, 4, 0) gives 16.
    return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w > 0.0f;
}

// Gives the number of sprite pixels that make one canvas unit. A sprite at 200 pixels per unit on
// a canvas with a reference of 100 gives 2, so 64 pixels measure 32 units. A missing sprite or
// canvas counts as 100, and with neither the result is 1.
float Image::get_pixelsPerUnitScale()
{
    Sprite* sprite = get_shownSprite();
    const float spritePixels = Object::op_Implicit(sprite) ? sprite->get_pixelsPerUnit() : 100.0f;
    Canvas* canvas = get_canvas();
    const float referencePixels = Object::op_Implicit(canvas) ? canvas->get_referencePixelsPerUnit() : 100.0f;
    return spritePixels / referencePixels;
}

// A material set on the graphic wins over the rest. Otherwise a sprite that keeps its alpha in a
// separate texture needs the material that can read it, and other sprites take the default.
Material* Image::get_material()
{
    if (Object::op_Implicit(m_Material))
        return m_Material;
    Sprite* sprite = get_shownSprite();
    if (Object::op_Implicit(sprite) && Object::op_Implicit(sprite->get_associatedAlphaSplitTexture()))
        return get_alphaSplitDefaultMaterial();
    return get_defaultMaterial();
}

// Falls back in steps, from the sprite's texture to the material's main texture and then to plain
// white, so a graphic without a sprite still draws as a solid colour.
Texture* Image::get_mainTexture()
{
    if (Sprite* sprite = get_shownSprite(); Object::op_Implicit(sprite))
        return sprite->get_texture();
    Material* material = MaterialVirtual();
    if (Object::op_Implicit(material))
        if (Texture* texture = material->GetMainTexture(); Object::op_Implicit(texture))
            return texture;
    return WhiteTexture();
}

void Image::ApplyNativeSize()
{
    Sprite* sprite = get_shownSprite();
    if (!Object::op_Implicit(sprite))
        return;
    const Rect r = sprite->get_rect();
    const float scale = get_pixelsPerUnitScale();
    RectTransform* rect = get_rectTransform();
    // sizeDelta is measured against the distance between the anchors. Bringing the anchors
    // together makes it the full size of the rect; with stretched anchors the parent's size would
    // be added.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{r.m_Width / scale, r.m_Height / scale});
    MarkAllDirtyVirtual();
}

void Image::RefreshMaterial()
{
    Graphic::RefreshMaterial();
    Sprite* sprite = get_shownSprite();
    if (!Object::op_Implicit(sprite))
    {
        // Without a sprite the alpha texture is cleared, so that one from an earlier sprite does
        // not stay on the renderer.
        get_canvasRenderer()->SetAlphaTexture(nullptr);
        return;
    }
    if (Texture2D* alpha = sprite->get_associatedAlphaSplitTexture(); Object::op_Implicit(alpha))
        get_canvasRenderer()->SetAlphaTexture(alpha);
}

void Image::OnAfterDeserialize()
{
    // Linear methods accept origins 0 and 1, radial ones 0 to 3. A vertical fill loaded with
    // origin 3 goes back to 0, while a radial one keeps it.
    const bool linear = m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical;
    if (m_FillOrigin < 0 || (linear && m_FillOrigin >= 2) || (!linear && m_FillOrigin >= 4))
        m_FillOrigin = 0;
    m_FillAmount = Mathf::ClampToUnit(m_FillAmount);
}

// Axis 0 is the width and any other value the height. Nine-patch and tiled images can grow from
// their smallest size, so they ask for that, while the other modes ask for the whole sprite. A
// sprite 100 pixels wide at scale 2 prefers 50 units; without a sprite the answer is 0.
float Image::PreferredSize(int32_t axis)
{
    Sprite* sprite = get_shownSprite();
    if (!Object::op_Implicit(sprite))
        return 0.0f;
    float size;
    if (m_ImageType == ImageType::NinePatch || m_ImageType == ImageType::Tiled)
    {
        const Vector2 minSize = Sprites::DataUtility::GetMinSize(sprite);
        size = axis == 0 ? minSize.x : minSize.y;
    }
    else
    {
        const Rect r = sprite->get_rect();
        size = axis == 0 ? r.m_Width : r.m_Height;
    }
    return size / get_pixelsPerUnitScale();
}

// Takes a point measured from the rect's lower left corner and gives the sprite pixel shown there.
// The sprite is used without a check, so the caller must make sure there is one.
Vector2 Image::MapToSpritePixels(Vector2 local, Rect rect)
{
    Sprite* sprite = get_shownSprite();
    const Rect sp = sprite->get_rect();
    // These modes stretch the whole sprite evenly: at 100 in a rect 200 wide, a sprite of 50
    // pixels is hit at pixel 25.
    if (m_ImageType == ImageType::Simple || m_ImageType == ImageType::Filled)
        return Vector2{local.x * sp.m_Width / rect.m_Width, local.y * sp.m_Height / rect.m_Height};
    const Vector4 b = sprite->get_border();
    const float k = get_pixelsPerUnitScale();
    // Two sets of borders are in play from here. The b values are sprite pixels, while the a
    // values are the same borders in rect units, shrunk where the rect is too small for them.
    const Vector4 a = FitBorders(Vector4{b.x / k, b.y / k, b.z / k, b.w / k}, rect);
    float point[2] = {local.x, local.y};
    const float size[2] = {rect.m_Width, rect.m_Height};
    const float spriteSize[2] = {sp.m_Width, sp.m_Height};
    const float low[2] = {a.x, a.y}, high[2] = {a.z, a.w};
    const float borderLow[2] = {b.x, b.y}, borderHigh[2] = {b.z, b.w};
    for (int32_t i = 0; i < 2; ++i)
    {
        // Inside the low border the coordinate is kept as it is. The examples below use a rect of
        // 200, a sprite of 50 and borders of 10 on both sides.
        if (point[i] <= low[i])
            continue;
        // In the high border the distance to the far edge is kept, so 195 becomes 195 - 150 = 45.
        // The nine-patch middle is stretched: 100 lies halfway between 10 and 190 and lands on 25,
        // halfway between 10 and 40. The tiled middle repeats every 30 pixels: 105 is 95 past the
        // border, which leaves 5 and gives pixel 15.
        if (size[i] - point[i] <= high[i])
            point[i] -= size[i] - spriteSize[i];
        else if (m_ImageType == ImageType::NinePatch)
            point[i] = Mathf::LerpClamped(borderLow[i], spriteSize[i] - borderHigh[i],
                                          Mathf::InverseLerpClamped(low[i], size[i] - high[i], point[i]));
        else
            point[i] =
                Mathf::RepeatInRange(point[i] - low[i], spriteSize[i] - borderLow[i] - borderHigh[i]) + borderLow[i];
    }
    return Vector2{point[0], point[1]};
}

bool Image::AcceptsRaycastAt(Vector2 screenPoint, Camera* eventCamera)
{
    const float threshold = m_AlphaHitTestMinimumThreshold;
    // At or below zero every point passes, and the texture is not read at all, so it need not be
    // readable. Above 1 no alpha could reach the threshold, so the answer is no without sampling.
    if (threshold <= 0.0f)
        return true;
    if (threshold > 1.0f)
        return false;
    Sprite* sprite = get_shownSprite();
    if (!Object::op_Implicit(sprite))
        return true;
    Vector2 local{};
    RectTransform* rectTransform = get_rectTransform();
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform, screenPoint, eventCamera, &local))
        return false;
    const Rect r = GetPixelSnappedRect();
    const Vector2 pivot = rectTransform->get_pivot();
    // The local point is relative to the pivot, and the mapping needs it from the lower left
    // corner. With a pivot of 0.5 and a width of 200, -100 becomes 0.
    local.x += pivot.x * r.m_Width;
    local.y += pivot.y * r.m_Height;
    local = MapToSpritePixels(local, r);
    try
    {
        // A tightly packed sprite has no texture rectangle: the engine raises, as for unreadable pixels.
        const Rect s = sprite->get_textureRect();
        Texture2D* texture = sprite->get_texture();
        const float nx = local.x / s.m_Width, ny = local.y / s.m_Height;
        // The clamped interpolation keeps the sample inside the sprite's own part of the texture,
        // away from neighbours in an atlas. For a part starting at 64 and 32 wide in a texture of
        // 256, a local x of 16 gives 80 / 256 = 0.3125.
        const float u = Mathf::LerpClamped(s.m_XMin, s.m_XMin + s.m_Width, nx) / float(texture->get_width());
        const float v = Mathf::LerpClamped(s.m_YMin, s.m_YMin + s.m_Height, ny) / float(texture->get_height());
        return texture->GetPixelBilinear(u, v).a >= threshold;
    }
    catch (const KestromException& thrown)
    {
        // Only engine exceptions are turned into a logged error; any other kind is passed on
        // unchanged to the caller.
        if (!ManagedIsInstanceOf(thrown.GetObject(), ManagedClassOf<OrvixException>()))
            throw;
        const std::string message = "The image's alpha hit test cannot read its sprite's texture: " +
                                    KestromStringToUTF8(KestromExceptionMessage(thrown.GetObject())) +
                                    " (the texture must be readable; the hit is accepted)";
        Debug::LogErrorMessageInContext(ManagedStringObject(KestromStringFromUTF8(message.c_str())), this);
        return true;
    }
}

namespace
{
// Hands the registrar a callback that defines both enums and then Image. Each class lives in a
// function static, so it does no harm if one was already asked for elsewhere.
const KestromImageRegistrar s_ImageRegistrar(
    []
    {
        ManagedTypeOf<ImageType>::Class();
        ManagedTypeOf<FillMethod>::Class();
        Image::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI

// The lambda runs once, so the values are added a single time. They must match the C++ enum,
// because m_ImageType holds the same number on both sides.
KestromClass* ManagedTypeOf<OrvixEngine::UI::ImageType>::Class()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = KestromDefineEnum(UIImage(), "OrvixEngine.UI", "ImageType", KestromCorlib().int32Class);
        KestromAddEnumValue(klass, "Simple", 0);
        KestromAddEnumValue(klass, "NinePatch", 1);
        KestromAddEnumValue(klass, "Tiled", 2);
        KestromAddEnumValue(klass, "Filled", 3);
        return klass;
    }();
    return s_Class;
}

// The numbers must stay equal to those of the C++ enum here too, since a renumbered value would
// make stored images fill in another way.
KestromClass* ManagedTypeOf<OrvixEngine::UI::FillMethod>::Class()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = KestromDefineEnum(UIImage(), "OrvixEngine.UI", "FillMethod", KestromCorlib().int32Class);
        KestromAddEnumValue(klass, "Horizontal", 0);
        KestromAddEnumValue(klass, "Vertical", 1);
        KestromAddEnumValue(klass, "Radial90", 2);
        KestromAddEnumValue(klass, "Radial180", 3);
        KestromAddEnumValue(klass, "Radial360", 4);
        return klass;
    }();
    return s_Class;
}
