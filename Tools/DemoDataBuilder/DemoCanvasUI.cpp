/*
 * Authors the canvas's raycaster and a masked, clickable checker image into the data file.
 * AddClippedRawImage makes the texture, the clip and the image under it, registers their local
 * IDs, attaches the behaviours and writes rects and game objects last. A click reaches the
 * trigger's stored listener, which switches the raw image off. The script functions write and list
 * the package scripts behind these behaviours, except the trigger's, and MakeRectChild also serves
 * the other canvas builders.
 */
#include "Tools/DemoDataBuilder/DemoCanvasUI.h"

#include <cstring>

#include "Managed/UI/EventSystems/EventTrigger.h"
#include "Managed/UI/EventSystems/Receivers.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/RawImage.h"
#include "Managed/UI/Graphics/RectMask2D.h"
#include "Managed/UI/UIImage.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/SerializedListeners.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoCanvasLayout.h"
#include "Tools/DemoDataBuilder/DemoCanvasParts.h"
#include "Tools/DemoDataBuilder/DemoEventSystem.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"

namespace DemoAuthoring
{
namespace
{
namespace ManagedUI = OrvixEngine::UI;
namespace EventUI = OrvixEngine::EventSystems;

// The package's graphics scripts at local IDs of the global managers' assets past the event
// system's; the event trigger's script is the event system's.
const PackageScript kCanvasScripts[] = {
    {"GraphicRaycaster", 44}, {"RectMask2D", kCanvasRectMaskScriptID}, {"RawImage", 46}};
// The first three repeat the IDs in kCanvasScripts and have to change with it: the table decides
// where a script is written, these decide which script a behaviour is made from.
const int64_t kGraphicRaycasterScriptID = 44, kRectMaskScriptID = kCanvasRectMaskScriptID, kRawImageScriptID = 46,
              kImageTriggerScriptID = 43;
// First scene objects, clear of the canvas's and the event system's.
const int64_t kGraphicRaycasterLocalID = 7720, kClipObjectLocalID = 7721, kImageLocalID = 7725, kCheckerLocalID = 7730;

// Light and dark squares, repeating.
Texture2D* MakeCheckerTexture()
{
    Texture2D* texture = Produce<Texture2D>();
    texture->SetName("Checker");
    // A texture that cannot be initialised is freed here, and AddClippedRawImage then adds nothing
    // at all.
    if (!texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0))
    {
        DestroyAndFreeObject(texture);
        return nullptr;
    }
    // Needed by the image's UV rect, which runs to 2 and so reads past the texture's edge.
    texture->SetWrapMode(kTexWrapRepeat);
    texture->SetFilterMode(kTexFilterNearest);
    texture->UnshareTextureData();
    SharedTextureData* data = texture->GetTextureData();
    uint8_t* pixels = data != nullptr ? data->GetImage(0) : nullptr;
    const uint8_t light[4] = {250, 250, 250, 255}, dark[4] = {200, 40, 120, 255};
    // Four bytes a pixel in rows of four: pixel (1, 2) starts at byte 4 * (2 * 4 + 1) = 36 and,
    // its sum of 3 being odd, is dark. Without pixel data the loop is skipped and the texture is
    // still returned.
    for (int y = 0; pixels != nullptr && y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(pixels + 4 * (y * 4 + x), (x + y) % 2 == 0 ? light : dark, 4);
    return texture;
}

// One click entry whose stored listener calls the image's set_enabled with false.
void DescribeImageTrigger(MonoBehaviour& trigger, MonoBehaviour& image)
{
    using namespace OrvixEngine::Events;
    EventUI::EventTrigger* instance = MakeStoredInstance<EventUI::EventTrigger>(trigger);
    if (instance == nullptr)
        return;
    EventUI::TriggerEntry* entry = EventUI::TriggerEntry::New();
    entry->kind = int32_t(EventUI::EventKind::PointerClick);
    SerializedListener* listener = SerializedListener::New();
    // The target is the managed wrapper of the image's behaviour. The method is stored as text, so
    // the compiler does not check that the name matches.
    listener->m_Target = static_cast<OrvixEngine::Object*>(GetOrCreateScriptingWrapper(&image));
    listener->m_MethodName = KestromStringFromUTF8("set_enabled");
    listener->m_Mode = ListenerArgumentMode::BoolArgument;
    listener->m_Arguments->m_BoolArgument = false;
    listener->m_ListenerState = ListenerCallState::RuntimeOnly;
    entry->callback->m_SerializedListeners->m_Entries->Add(listener);
    instance->get_triggers()->Add(entry);
}
} // namespace

GameObject* MakeRectChild(const char* name, UI::RectTransform& parent, UI::RectTransform*& rect, Vector2f position,
                          Vector2f size)
{
    GameObject* child = Produce<GameObject>();
    child->SetDefaultValues();
    child->SetName(name);
    child->SetSelfActiveForLoading(true);
    // The rect goes back through the reference parameter. Nothing gets a local ID here, and
    // writing both the rect and the game object is left to the caller.
    rect = Produce<UI::RectTransform>();
    rect->SetDefaultValues();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    child->AddComponentInternal(rect);
    // The child's parent and the parent's child list are set by separate calls, and the link needs
    // both. Appending makes sibling order the order of the calls.
    rect->SetParentInternal(&parent);
    parent.GetChildrenInternal().push_back(rect);
    return child;
}

void AddCanvasScriptAssets(DemoFile& file)
{
    AddPackageScriptAssets(file, kCanvasScripts);
}

void ListCanvasScripts(MonoManager& manager, int32_t assetsFile)
{
    ListPackageScripts(manager, assetsFile, kCanvasScripts);
}

void AddCanvasRaycaster(DemoFile& file, GameObject& canvas)
{
    MonoBehaviour* raycaster = MakePackageBehaviour(file, kGraphicRaycasterScriptID);
    // The result is dropped because no field is changed from what the new instance holds.
    MakeStoredInstance<ManagedUI::GraphicRaycaster>(*raycaster);
    AttachDetached(file, canvas, {{raycaster, kGraphicRaycasterLocalID}});
}

void AddClippedRawImage(DemoFile& file, UI::RectTransform& canvasRect)
{
    Texture2D* checker = MakeCheckerTexture();
    if (checker == nullptr)
        return;
    file.Add(checker, kCheckerLocalID);
    s_FileReferences->AddMade(*checker, kCheckerLocalID);

    UI::RectTransform* clipRect = nullptr;
    // The clip is 75 units wide and the image 120, on the same centre, so 22.5 units, one and a
    // half squares, are cut off on either side.
    GameObject* clip = MakeRectChild("Clip", canvasRect, clipRect, CanvasLayout::kClipCentre, CanvasLayout::kClipSize);
    MonoBehaviour* mask = MakePackageBehaviour(file, kRectMaskScriptID);
    MakeStoredInstance<ManagedUI::RectMask2D>(*mask);

    UI::RectTransform* imageRect = nullptr;
    GameObject* image = MakeRectChild("Image", *clipRect, imageRect, Vector2f(0.0f, 0.0f), CanvasLayout::kImageSize);
    UI::CanvasRenderer* renderer = Produce<UI::CanvasRenderer>();
    MonoBehaviour* rawImage = MakePackageBehaviour(file, kRawImageScriptID);
    if (ManagedUI::RawImage* instance = MakeStoredInstance<ManagedUI::RawImage>(*rawImage))
    {
        instance->m_Texture = static_cast<OrvixEngine::Texture*>(GetOrCreateScriptingWrapper(checker));
        // Two repeats of four squares make eight across the image's 120 units, 15 units a square.
        instance->m_UVRect = OrvixEngine::Rect{0.0f, 0.0f, 2.0f, 2.0f};
    }
    MonoBehaviour* trigger = MakePackageBehaviour(file, kImageTriggerScriptID);

    // The game objects first: the behaviours, written as they join, refer to them.
    s_FileReferences->AddMade(*clip, kClipObjectLocalID);
    // The image's block runs from 7725 (object) to 7729 (trigger), between the clip's 7721 to 7723
    // and the checker's 7730, so one more component on the image would need an ID from elsewhere.
    s_FileReferences->AddMade(*image, kImageLocalID);
    s_FileReferences->AddMade(*clipRect, kClipObjectLocalID + 1);
    s_FileReferences->AddMade(*imageRect, kImageLocalID + 1);
    AttachDetached(file, *clip, {{mask, kClipObjectLocalID + 2}});
    AttachDetached(file, *image, {{renderer, kImageLocalID + 2}, {rawImage, kImageLocalID + 3}});
    // The listener targets the raw image, so the trigger is filled and attached after it and has
    // the higher ID, 7729 against 7728.
    DescribeImageTrigger(*trigger, *rawImage);
    AttachDetached(file, *image, {{trigger, kImageLocalID + 4}});
    // Components go first: a game object's destruction leaves its components to their own.
    file.Add(imageRect, kImageLocalID + 1);
    file.Add(clipRect, kClipObjectLocalID + 1);
    file.Add(image, kImageLocalID);
    file.Add(clip, kClipObjectLocalID);
}
} // namespace DemoAuthoring
