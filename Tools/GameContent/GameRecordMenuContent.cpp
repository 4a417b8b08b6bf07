// L05's record menu and the button that shows it.
#include "Tools/GameContent/GameRecordMenuContent.h"

#include "Game/Scripts/Screens/RecordMenu.h"
#include "Game/Scripts/Screens/RecordPreview.h"
#include "Modules/Animation/Authoring/ClipAuthoring.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoClips.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GameLooks.h"
#include "Tools/GameContent/GameScreenParts.h"
#include "Tools/GameContent/OtherFileObject.h"

using namespace DemoAuthoring;

namespace
{
// Clear of the level's pause screens (7000 to 8999).
const int64_t kRecordMenuLocalID = 9000, kRecordMenuPartsLocalID = 9100, kRecordAnimationLocalID = 9080,
              kRecordOpenClipLocalID = 9081, kRecordButtonLocalID = 9600, kRecordButtonPartsLocalID = 9700;
// Over the level's screens, under the links menu and the gate.
const int16_t kRecordButtonSortingOrder = 11, kRecordMenuSortingOrder = 12;
// One more than the carousel's visibleCount of 3.
const int kRecordSlots = 4;
// Slots are 150 wide, so this leaves 10 between neighbours. Three of them span 2 * 160 + 150 =
// 470, which fits the panel's width of 560.
const float kRecordSpacing = 160.0f;
const float kRecordOpenSeconds = 0.25f;
const OrvixEngine::Color kRecordPanelColor = {0.1f, 0.1f, 0.2f, 0.8f};

// The panel grows from nothing to its full size.
AnimationClip* MakeRecordOpenClip()
{
    // Three curves, one for each scale axis, so the panel keeps its proportions while it grows.
    AuthoredClip authored;
    authored.legacy = true;
    // The slope of the straight line from 0 to 1: 1 / 0.25 = 4. Using it at both keys makes the
    // growth linear, so the scale is 0.5 at 0.125 seconds.
    const float slope = 1.0f / kRecordOpenSeconds;
    for (const char* axis : {"m_LocalScale.x", "m_LocalScale.y", "m_LocalScale.z"})
    {
        AuthoredCurve curve;
        // Relative to the object with the Animation, so it has to match the name of the canvas
        // child made in AddRecordMenuCanvas.
        curve.path = "Panel";
        curve.attribute = axis;
        curve.type = Transform::GetClassTypeRecord();
        curve.keys = {{0.0f, 0.0f, slope, slope}, {kRecordOpenSeconds, 1.0f, slope, slope}};
        authored.curves.push_back(curve);
    }
    return MakeAuthoredClip(RecordPreview::kOpenState, authored);
}

// Fills menu for the caller, who needs its game object afterwards. The canvas and its scripts take
// IDs from 9000 and the parts go up in tens from 9100: the panel 9100, the row 9110, the first
// slot 9120.
bool AddRecordMenuCanvas(DemoFile& level, int32_t sharedFile, ScreenCanvas& menu)
{
    // Set before MakeScreenCanvas, which derives the IDs it registers from it.
    menu.id = kRecordMenuLocalID;
    if (!MakeScreenCanvas(level, "Record Menu", "RecordPreview", menu))
        return false;
    menu.canvas->SetSortingOrder(kRecordMenuSortingOrder);
    // Slot 0 holds the script named in the call above.
    auto* preview = MakeStoredInstance<RecordPreview>(*menu.behaviours[0]);
    AnimationClip* open = MakeRecordOpenClip();
    if (preview == nullptr || open == nullptr)
        return false;
    Animation* animation = Produce<Animation>();
    animation->SetDefaultValues();
    // The clip is both the default one and an entry in the list of clips. Automatic play is off,
    // which leaves the start to the preview script.
    animation->m_Animation = PPtr<AnimationClip>(open);
    animation->m_Animations.push_back(PPtr<AnimationClip>(open));
    animation->m_PlayAutomatically = false;
    // Both are registered before the preview's field refers to the animation and before the
    // animation, which names the clip, is written.
    s_FileReferences->AddMade(*animation, kRecordAnimationLocalID);
    s_FileReferences->AddMade(*open, kRecordOpenClipLocalID);
    level.Add(open, kRecordOpenClipLocalID);
    preview->openAnimation = GameWrapperOf<OrvixEngine::Animation>(*animation);

    MenuCanvas parts(level, kRecordMenuPartsLocalID);
    MenuPart& panel = parts.Child("Panel", *menu.rect, Vector2f(0.0f, 0.0f), Vector2f(560.0f, 260.0f));
    if (StoredMenuImage(parts.Behaviour(panel, GameUIScriptLocalIDOf("Image")), kRecordPanelColor) == nullptr)
        return false;
    MenuPart& row = parts.Child("Row", *panel.rect, Vector2f(0.0f, 0.0f), Vector2f(560.0f, 260.0f));
    MonoBehaviour* rowBehaviour = parts.Behaviour(row, GameScriptLocalIDOf("RecordMenu"));
    auto* carousel = rowBehaviour != nullptr ? MakeStoredInstance<RecordMenu>(*rowBehaviour) : nullptr;
    if (carousel == nullptr)
        return false;
    carousel->spacing = OrvixEngine::Vector3{kRecordSpacing, 0.0f, 0.0f};
    carousel->visibleCount = 3;
    carousel->itemSlots = ManagedList<RecordMenuItem>::New();
    // One sprite from the shared file, referred to by all the slots.
    auto* locked =
        GameWrapperOf<OrvixEngine::Sprite>(*OtherFileObject<Sprite>(level, sharedFile, kGameDotSpriteLocalID));
    for (int i = 0; i < kRecordSlots; ++i)
    {
        const std::string name = "Item " + std::to_string(i);
        // Centres lie at x = 0, 160, 320 and 480 from the row's centre.
        MenuPart& slot =
            parts.Child(name.c_str(), *row.rect, Vector2f(kRecordSpacing * float(i), 0.0f), Vector2f(150.0f, 150.0f));
        OrvixEngine::UI::Image* icon = nullptr;
        OrvixEngine::UI::Button* button = nullptr;
        auto* item = AddClickable<RecordMenuItem>(parts, slot, "RecordMenuItem", "OnActivated", kScreenButtonColor,
                                                  icon, button);
        if (item == nullptr)
            return false;
        item->icon = icon;
        item->button = button;
        item->lockedSprite = locked;
        carousel->itemSlots->Add(item);
    }
    preview->carousel = carousel;
    // Attached before WriteScreenCanvas, which writes the game object last and with it the
    // finished set of components.
    AttachDetached(level, *menu.gameObject, {{animation, kRecordAnimationLocalID}});
    // Stored inactive, so the menu stays hidden until the records button activates it. This has to
    // come before the object is written.
    menu.gameObject->SetSelfActiveForLoading(false);
    WriteScreenCanvas(level, menu, parts);
    return true;
}
} // namespace

bool AddRecordMenu(DemoFile& level, int32_t sharedFile)
{
    ScreenCanvas menu;
    // The menu is built first because the button's listener needs its game object as the target.
    if (!AddRecordMenuCanvas(level, sharedFile, menu))
        return false;
    return AddShowingButton(level, sharedFile,
                            {"Records Button", "Records", "menu.records", Vector2f(-250.0f, 180.0f),
                             kRecordButtonLocalID, kRecordButtonPartsLocalID, kRecordButtonSortingOrder},
                            *menu.gameObject);
}
