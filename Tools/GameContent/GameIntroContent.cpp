// L05's intro prefab and caption list, the scripts' stored fields filled through live instances.
#include "Tools/GameContent/GameIntroContent.h"

#include <string>

#include "Game/Scripts/Actions/IntroSequenceAction.h"
#include "Game/Scripts/Common/SoundPlayer.h"
#include "Game/Scripts/Screens/CanvasAdapter.h"
#include "Managed/UI/Core/CanvasScaler.h"
#include "Managed/UI/Text/Text.h"
#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Scripts/TextAsset.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GameLevelActions.h"
#include "Tools/GameContent/GamePauseClosing.h"
#include "Tools/GameContent/GamePrefabs.h"
#include "Tools/GameContent/GameTexts.h"

using namespace DemoAuthoring;

// Used twice, in the caption list and as the action's captionId, so the two cannot drift apart.
// The action finds its caption by this match.
const char* const kIntroCaptionId = "L05";
const char* const kIntroCaptionKey = "intro.l05";

namespace
{
// Over the title (0) and the hint (5), under the main menu (10).
const int16_t kIntroSortingOrder = 7;
const float kIntroPlaneDistance = 3.0f;
const OrvixEngine::Color kIntroCaptionColor = {0.15f, 0.15f, 0.3f, 1.0f};
const int32_t kIntroFontSize = 40;
} // namespace

// One entry a level that has an intro.
std::string IntroCaptionsDocument()
{
    // Gives one line, <caption id="L05" key="intro.l05"/>, inside the captions element. The
    // strings go in unescaped, so neither may hold a quote, an ampersand or an angle bracket.
    return std::string("<captions>\n  <caption id=\"") + kIntroCaptionId + "\" key=\"" + kIntroCaptionKey +
           "\"/>\n</captions>\n";
}

// Builds the prefab, then the caption list, then fills the action. From 1700 the root's objects
// take 1700 to 1706, the panel's 1710 to 1713, the animator controller starts at 1720 and the
// caption list is at 1730. The action itself is not written here: the caller must add it to the
// file after this returns, or the fields set below would be missing from it.
bool AddIntroContent(DemoFile& shared, IntroSequenceAction& intro)
{
    const int64_t id = kIntroLocalID;
    // The intro's animator only times it: its first state holds the caption's "Panel" at full size.
    AnimatorController* controller = AddPauseClosingController(shared, id + 20);
    MonoBehaviour* introBehaviour = GameScriptBehaviourOf(shared, "IntroText");
    MonoBehaviour* textBehaviour = GameScriptBehaviourOf(shared, "Text", true);
    // Drawn by the main camera at the game's reference sizes, as every canvas of the game.
    MonoBehaviour* scalerBehaviour = GameScriptBehaviourOf(shared, "CanvasScaler", true);
    MonoBehaviour* adapterBehaviour = GameScriptBehaviourOf(shared, "CanvasAdapter");
    if (controller == nullptr || introBehaviour == nullptr || textBehaviour == nullptr || scalerBehaviour == nullptr ||
        adapterBehaviour == nullptr)
        return false;
    auto* caption = MakeStoredInstance<IntroText>(*introBehaviour);
    auto* text = MakeStoredInstance<OrvixEngine::UI::Text>(*textBehaviour);
    auto* scaler = MakeStoredInstance<OrvixEngine::UI::CanvasScaler>(*scalerBehaviour);
    // The adapter's instance is made only so that its default fields are written; nothing on it is
    // changed.
    if (caption == nullptr || text == nullptr || scaler == nullptr ||
        MakeStoredInstance<CanvasAdapter>(*adapterBehaviour) == nullptr)
        return false;
    scaler->scaleMode = OrvixEngine::UI::ScaleMode::ScaleWithScreen;
    text->m_FontData->fontSize = kIntroFontSize;
    text->m_FontData->alignment = OrvixEngine::TextAnchor::MiddleCenter;
    text->m_Color = kIntroCaptionColor;
    // The label is the live text instance; in the file it becomes a reference to the text
    // behaviour at id + 13.
    caption->label = text;

    UI::RectTransform* rect = nullptr;
    UI::Canvas* canvas = nullptr;
    GameObject* root = MakeOverlayCanvas(rect, canvas);
    root->SetName("Intro");
    canvas->SetSortingOrder(kIntroSortingOrder);
    canvas->m_PlaneDistance = kIntroPlaneDistance;
    UI::RectTransform* panelRect = nullptr;
    UI::CanvasRenderer* renderer = nullptr;
    // The name ties the object to the controller, whose first state holds "Panel" at full size.
    // Under another name that state would no longer find it.
    GameObject* panel = MakeCanvasChild("Panel", *rect, panelRect, renderer);
    panelRect->SetSizeDelta(Vector2f(600.0f, 120.0f));
    Animator* animator = Produce<Animator>();
    animator->SetDefaultValues();
    // The controller is linked by instance ID, not by pointer, and after the defaults are set so
    // that they do not replace it.
    animator->GetStoredFields().m_Controller.m_InstanceID = controller->GetInstanceID();
    // The first pair spells out its type and the others take it over, since the objects are of
    // different classes and are all held as Object*. The animator and the root's three scripts are
    // not in the list: they get their IDs when they are attached below.
    for (const auto& [object, at] : {std::pair<Object*, int64_t>{root, id},
                                     {rect, id + 1},
                                     {canvas, id + 2},
                                     {panel, id + 10},
                                     {panelRect, id + 11},
                                     {renderer, id + 12},
                                     // Known before the caption, whose label it is, is written.
                                     {textBehaviour, id + 13}})
        s_FileReferences->AddMade(*object, at);

    // The intro script is written here, before the text it names is attached to the panel. That
    // works only because the text was registered above.
    AttachDetached(
        shared, *root,
        {{animator, id + 3}, {introBehaviour, id + 4}, {scalerBehaviour, id + 5}, {adapterBehaviour, id + 6}});
    AttachDetached(shared, *panel, {{textBehaviour, id + 13}});
    AddMadeObjects(shared, {{renderer, id + 12}, {panelRect, id + 11}, {panel, id + 10}});
    AddMadeObjects(shared, {{canvas, id + 2}, {rect, id + 1}, {root, id}});

    TextAsset* captions = MakeTextAssetNamed("game/intro-captions", IntroCaptionsDocument());
    AddMadeObjects(shared, {{captions, id + 30}});

    intro.introPrefab = GameWrapperOf<OrvixEngine::GameObject>(*root);
    intro.captions = GameWrapperOf<OrvixEngine::TextAsset>(*captions);
    intro.captionId = KestromStringFromUTF8(kIntroCaptionId);
    // The restart's chime as it appears, the cut's snap with the shake and flash, the merge's close.
    const std::pair<SoundPlayer*, int64_t> sounds[] = {
        {intro.soundA, kRestartSoundLocalID}, {intro.soundB, kCutSoundLocalID}, {intro.soundC, kMergeSoundLocalID}};
    // The action's three players must exist already, as only their settings source is set here. A
    // null one returns false after the prefab and the caption list have joined the file, so the
    // caller has to give up the whole file.
    for (const auto& [player, settingsID] : sounds)
    {
        if (player == nullptr)
            return false;
        // File index 0 is the shared file itself, where the sounds' settings objects lie beside
        // this action; a level would pass the index from AddExternal instead.
        player->settingsSource =
            GameWrapperOf<OrvixEngine::GameObject>(*GameFileObject<GameObject>(shared, 0, settingsID));
    }
    return true;
}
