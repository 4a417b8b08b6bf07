// libFuzzer target: texts and images, each perhaps with a shadow, an outline or a position-as-UV
// effect, whose stored fields (text, font settings, colours; the image's type, fill and sprite,
// the sprite's rectangles, border, uvs and texture size; effect colour, distance and alpha switch)
// come from the input as a loaded scene gives them, the after-load steps included; then the canvas
// rebuild. No input may crash it, and no renderer may receive a mesh of 65000 vertices or more.
// Input: a count byte, then per graphic: a kind byte (32: an image), two size bytes, then a
// text's settings' bytes, colour, a length byte and that many UTF-16 units of text (each from two
// bytes), or an image's fields and its sprite's; then the effect's fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Managed/UI/Core/CanvasGraphicRegistry.h"
#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/Core/ClipRegionRegistry.h"
#include "Managed/UI/Fuzz/FuzzBytes.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Outline.h"
#include "Managed/UI/Graphics/PositionAsUV1.h"
#include "Managed/UI/Graphics/Shadow.h"
#include "Managed/UI/Layout/LayoutRebuildQueue.h"
#include "Managed/UI/Text/Text.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;
using namespace OrvixEngine::UI;

// The package tests' stand-ins (Graphics/Tests/CanvasStandIns.h, Graphics/Tests/SpriteStandIn.h,
// Text/Tests/TextLayoutStandIn.h), built into this target from their sources; fuzz code includes
// no test headers.
namespace UITest
{
void RegisterCanvasStandIns(::Object* standInNative);
void ClearCanvasStandIns();
void ResetPackageStatics();
CanvasRenderer* NewStandInRenderer();
int32_t LastMeshVertices(const CanvasRenderer* renderer);
void RegisterTextStandIns();
Font* NewStandInFont(bool dynamic, int32_t size);
Texture* NewStandInTexture(int32_t width, int32_t height);
void RegisterSpriteStandIns();
void ClearSpriteStandIns();
Sprite* NewStandInSpriteOf(Rect rect, Vector4 border, Vector4 outer, Vector4 inner, Vector4 padding,
                           float pixelsPerUnit, bool packed, Texture2D* texture);
int32_t& StandInWrapMode();
} // namespace UITest

namespace
{
struct Reader : FuzzBytes
{
    float Float() { return FloatBits(); }
    Color Colour() { return Color{Float(), Float(), Float(), Float()}; }
    Vector4 Four() { return Vector4{Float(), Float(), Float(), Float()}; }
};

void RegisterRectTransform()
{
    RegisterRectTransformClass();
}

class FuzzWorld : public CoreApiWorld
{
public:
    void Start()
    {
        StartWithEngineClasses(kUIImage, &RegisterRectTransform);
        UITest::RegisterCanvasStandIns(NewGameObject("Stand-in natives"));
        UITest::RegisterTextStandIns();
        UITest::RegisterSpriteStandIns();
    }
    void Stop()
    {
        UITest::ClearSpriteStandIns();
        UITest::ResetPackageStatics();
        KestromCollect();
        StopWithEngineClasses();
        UITest::ClearCanvasStandIns();
    }
    OrvixEngine::GameObject* NewRectObject(Vector2 size)
    {
        auto* native = static_cast<::GameObject*>(::Object::Produce(::GameObject::GetClassTypeRecord(),
                                                                    ::GameObject::GetClassTypeRecord(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
        native->SetDefaultValues();
        native->SetName("Text");
        auto* rect = static_cast<::UI::RectTransform*>(::Object::Produce(::UI::RectTransform::GetClassTypeRecord(),
                                                                         ::UI::RectTransform::GetClassTypeRecord(), 0,
                                                                         kMemBaseObject, kCreateObjectDefault));
        rect->SetDefaultValues();
        native->AddComponentInternal(rect);
        native->Activate();
        auto* gameObject = static_cast<OrvixEngine::GameObject*>(GetOrCreateScriptingWrapper(native));
        static_cast<OrvixEngine::RectTransform*>(gameObject->get_transform())->set_sizeDelta(size);
        return gameObject;
    }
    template <class T> T* Add(OrvixEngine::GameObject* gameObject)
    {
        ::MonoBehaviour* behaviour =
            AddScript(*static_cast<::GameObject*>(gameObject->GetNativePointer()), ManagedClassOf<T>());
        return static_cast<T*>(GetOrCreateScriptingWrapper(static_cast<::Object*>(behaviour)));
    }
};

void ReadSettings(Reader& in, TextFontSettings* settings)
{
    settings->fontSize = in.Int();
    settings->fontStyle = FontStyle(in.Int());
    settings->resizeTextForBestFit = in.Byte() & 1;
    settings->resizeTextMinSize = in.Int();
    settings->resizeTextMaxSize = in.Int();
    settings->alignment = TextAnchor(in.Int());
    settings->alignByGeometry = in.Byte() & 1;
    settings->richText = in.Byte() & 1;
    settings->horizontalOverflow = HorizontalWrapMode(in.Int());
    settings->verticalOverflow = VerticalWrapMode(in.Int());
    settings->lineSpacing = in.Float();
    settings->OnAfterDeserialize();
}

KestromString* ReadText(Reader& in)
{
    const int32_t length = in.Byte() * 16;
    uint16_t units[255 * 16];
    for (int32_t i = 0; i < length; ++i)
        units[i] = uint16_t(in.Byte() | (in.Byte() << 8));
    KestromString* text = KestromStringFromUTF8("");
    if (length == 0)
        return text;
    // A managed string of that many units, written in place as the loader writes one.
    std::string placeholder(size_t(length), 'x');
    text = KestromStringFromUTF8(placeholder.c_str());
    std::memcpy(text->chars, units, size_t(length) * sizeof(uint16_t));
    return text;
}

Text* ReadTextGraphic(Reader& in, FuzzWorld& world, OrvixEngine::GameObject* holder, uint8_t kind, Font* const* fonts)
{
    Text* text = world.Add<Text>(holder);
    text->m_CanvasRenderer = UITest::NewStandInRenderer();
    if (kind & 1)
        text->m_Canvas = nullptr;
    text->set_font((kind & 2) != 0 ? fonts[(kind >> 2) & 1] : nullptr);
    ReadSettings(in, text->m_FontData);
    text->m_Color = in.Colour();
    text->m_Text = ReadText(in);
    return text;
}

// The stored fields as written, then the after-load repair; the sprite (when kind bit 2 is set)
// with any rectangles, border, uvs and pixels per unit over a texture of any size and wrap mode.
Image* ReadImageGraphic(Reader& in, FuzzWorld& world, OrvixEngine::GameObject* holder, uint8_t kind)
{
    Image* image = world.Add<Image>(holder);
    image->m_CanvasRenderer = UITest::NewStandInRenderer();
    image->m_ImageType = ImageType(in.Int());
    image->m_FillMethod = FillMethod(in.Int());
    image->m_FillOrigin = in.Int();
    image->m_FillAmount = in.Float();
    const uint8_t switches = in.Byte();
    image->m_FillCenter = switches & 1;
    image->m_PreserveAspect = switches & 2;
    image->m_FillClockwise = switches & 4;
    image->m_Color = in.Colour();
    if (kind & 2)
    {
        const Rect rect{in.Float(), in.Float(), in.Float(), in.Float()};
        const Vector4 border = in.Four(), outer = in.Four(), inner = in.Four(), padding = in.Four();
        const float pixelsPerUnit = in.Float();
        const int32_t width = in.Int();
        const int32_t height = in.Int();
        auto* texture = static_cast<Texture2D*>(UITest::NewStandInTexture(width, height));
        UITest::StandInWrapMode() = in.Byte() % 3;
        image->m_Sprite = UITest::NewStandInSpriteOf(rect, border, outer, inner, padding, pixelsPerUnit,
                                                     (switches & 8) != 0, texture);
    }
    image->OnAfterDeserialize();
    return image;
}

void ReadShadow(Reader& in, Shadow* shadow)
{
    shadow->m_EffectColor = in.Colour();
    shadow->m_EffectDistance = Vector2{in.Float(), in.Float()};
    shadow->m_UseGraphicAlpha = in.Byte() & 1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{{data, size}};
    FuzzWorld world;
    world.Start();
    Font* fonts[2] = {UITest::NewStandInFont(true, 0), UITest::NewStandInFont(false, 32)};
    const int32_t count = 1 + in.Byte() % 4;
    Graphic* graphics[4] = {};
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t kind = in.Byte();
        OrvixEngine::GameObject* holder = world.NewRectObject(Vector2{float(in.Byte()), float(in.Byte())});
        Graphic* graphic = (kind & 32) != 0 ? static_cast<Graphic*>(ReadImageGraphic(in, world, holder, kind))
                                            : ReadTextGraphic(in, world, holder, kind, fonts);
        switch ((kind >> 3) % 4)
        {
        case 1:
            ReadShadow(in, world.Add<Shadow>(holder));
            break;
        case 2:
            ReadShadow(in, world.Add<Outline>(holder));
            break;
        case 3:
            world.Add<PositionAsUV1>(holder);
            ReadShadow(in, world.Add<Outline>(holder));
            break;
        default:
            break;
        }
        graphic->MarkAllDirty();
        graphics[i] = graphic;
    }
    Canvas::SendWillRenderCanvases();
    for (int32_t i = 0; i < count; ++i)
        if (UITest::LastMeshVertices(graphics[i]->m_CanvasRenderer) >= VertexHelper::kVertexLimit)
            std::abort();
    world.Stop();
    return 0;
}
