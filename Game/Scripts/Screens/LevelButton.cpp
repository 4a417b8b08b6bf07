// The level button's look from the progress and the current level, and its click.
#include "Game/Scripts/Screens/LevelButton.h"

#include <string>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/LoadingOverlay.h"
#include "Game/Scripts/Flow/PlayerProgress.h"
#include "Game/Scripts/Flow/ProgressService.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Game/Scripts/Screens/PopupManager.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

KestromClass* LevelButton::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<LevelButton>(GameImage(), "", "LevelButton",
                                                                       ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&LevelButton::image>("image")
                                       .Field<&LevelButton::openSprite>("openSprite")
                                       .Field<&LevelButton::lockedSprite>("lockedSprite")
                                       .Field<&LevelButton::label>("label")
                                       .Field<&LevelButton::lockedColour>("lockedColour")
                                       .Field<&LevelButton::openColour>("openColour")
                                       .Field<&LevelButton::currentMarker>("currentMarker")
                                       .Field<&LevelButton::lockedMarkedMarker>("lockedMarkedMarker")
                                       .Field<&LevelButton::openMarkedMarker>("openMarkedMarker")
                                       .Field<&LevelButton::canPlay>("canPlay", kKestromFieldPrivate)
                                       .Field<&LevelButton::onClick>("onClick", kKestromFieldPrivate)
                                       .Field<&LevelButton::clickable>("clickable", kKestromFieldPrivate)
                                       .Field<&LevelButton::level>("level", kKestromFieldPrivate)
                                       .Method<&LevelButton::Construct>(".ctor")
                                       .Method<&LevelButton::Setup>("Setup")
                                       .Method<&LevelButton::Refresh>("Refresh")
                                       .Method<&LevelButton::OnClick>("OnClick")
                                       .Done();
    return s_Class;
}

// The level must be stored before Refresh, which reads its name and mark. The number is only for
// display; the level itself is found by name. A null action is allowed, as OnClick tests for it.
void LevelButton::Setup(LevelEntry* entry, int32_t number, HostCallback* action)
{
    level = entry;
    onClick = action;
    label->set_text(GameText::Of(std::to_string(number)));
    Refresh();
}

int32_t LevelButton::Refresh()
{
    PlayerProgress* progress = NotNull(NotNull(AppSettings::get_Instance())->get_Progress())->get_Progress();
    const bool current = GameText::Equals(level->name, NotNull(SceneFlow::get_Instance())->CurrentLevelName());
    int32_t look;
    // A level counts as locked only if the progress lacks it and the popup manager reports no
    // general unlock. The popup manager is asked only when the progress says no.
    if (!progress->IsLevelUnlocked(level->name) && !NotNull(PopupManager::get_Instance())->get_Unlocked())
        look = level->marked ? kLockedMarked : kLocked;
    else
        look = current ? kCurrent : level->marked ? kOpenMarked : kOpen;
    // The current level plays even when the progress has not recorded it open.
    if (current)
        look = kCurrent;
    // The comparisons here and below rely on the order of the Look values: 1 and 2 are locked, 3
    // to 5 playable. A new look must keep to that split.
    canPlay = look >= kOpen;
    // The number shows only on the plain looks; the others show a marker in its place. An open,
    // marked level that isn't current gets look 4: no number, the open marked marker, the open
    // sprite, and canPlay true.
    label->set_enabled(look == kLocked || look == kOpen);
    // Each marker is set on every refresh, so the one from an earlier look is switched off and at
    // most one of the three is on.
    currentMarker->SetActive(look == kCurrent);
    lockedMarkedMarker->SetActive(look == kLockedMarked);
    openMarkedMarker->SetActive(look == kOpenMarked);
    image->set_sprite(look <= kLockedMarked ? lockedSprite : openSprite);
    label->set_color(look <= kLockedMarked ? lockedColour : openColour);
    return look;
}

void LevelButton::OnClick()
{
    // The callback runs before the checks below, so the owner hears of clicks on a locked or
    // unclickable button as well.
    if (onClick != nullptr)
        SceneHost::InvokeCallback(onClick);
    if (!clickable)
        return;
    // canPlay is the value from the last Refresh; a change in progress since then counts only
    // after another one.
    if (!canPlay)
    {
        GameText::Log(kLockedPrefix + GameText::Utf8(level->name) + kLockedSuffix);
        return;
    }
    // The overlay is optional, and the level loads without it. It is shown before the load is
    // requested.
    if (LoadingOverlay* overlay = LoadingOverlay::get_Instance())
        overlay->Show();
    NotNull(SceneFlow::get_Instance())->LoadByName(level->name);
}

namespace
{
const KestromImageRegistrar s_LevelButtonRegistrar([] { LevelButton::ManagedClass(); });
} // namespace
