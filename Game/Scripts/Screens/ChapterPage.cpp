// A chapter page: its group's texts and the grid of level buttons.
#include "Game/Scripts/Screens/ChapterPage.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Flow/Localization.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Game/Scripts/Screens/ChapterTexts.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
// Fills a carousel page with its group's texts and one button per level, placed on a grid. Setup
// keeps a pool of button objects that grows when needed and is never shortened, while the buttons
// list is rebuilt to hold just the levels now shown. The current-level search and the move
// callbacks walk that list, so hidden spare buttons do not affect them. Buttons stop being
// clickable when a move starts and become clickable at its end only on the selected page.
const int32_t kTitleFont = 0;
const int32_t kJapaneseTitleFont = 2;
} // namespace

KestromClass* ChapterPage::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ChapterPage>(GameImage(), "", "ChapterPage", ManagedClassOf<CarouselItem>())
            .Field<&ChapterPage::title>("title")
            .Field<&ChapterPage::subtitle>("subtitle")
            .Field<&ChapterPage::grid>("grid")
            .Field<&ChapterPage::buttonTemplate>("buttonTemplate")
            .Field<&ChapterPage::buttonObjects>("buttonObjects", kKestromFieldPrivate)
            .Field<&ChapterPage::gridX>("gridX")
            .Field<&ChapterPage::gridDX>("gridDX")
            .Field<&ChapterPage::gridDY>("gridDY")
            .Field<&ChapterPage::buttons>("buttons", kKestromFieldPrivate)
            .Method<&ChapterPage::Construct>(".ctor")
            .Method<&ChapterPage::Setup>("Setup")
            .Method<&ChapterPage::ContainsCurrentLevel>("ContainsCurrentLevel")
            .Method<&ChapterPage::OnMoveStarted>("OnMoveStarted", kKestromMethodVirtual)
            .Overriding()
            .Method<&ChapterPage::OnMoveEnded>("OnMoveEnded", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

void ChapterPage::Construct()
{
    // Both lists exist from construction on, so a page not yet set up reports no current level and
    // its move callbacks loop over nothing.
    buttonObjects = ManagedList<OrvixEngine::GameObject>::New();
    gridX = 90;
    gridDX = 95;
    gridDY = 75;
    buttons = ManagedList<LevelButton>::New();
}

OrvixEngine::Vector2 ChapterPage::SlotOf(int32_t i) const
{
    // Integer division gives the row and the remainder the column. With the default spacing,
    // button 7 is in column 2 of row 1: x = 90 + 95 * 2 = 280, y = -75.
    return OrvixEngine::Vector2{float(gridX + gridDX * (i % kColumns)), float(-gridDY * (i / kColumns))};
}

void ChapterPage::Setup(KestromString* groupKey, ManagedList<LevelEntry>* levels, int32_t firstNumber)
{
    ChapterTextEntry* texts = NotNull(ChapterTexts::get_Instance())->Get(groupKey);
    Localization* localization = NotNull(Localization::get_Instance());
    title->set_text(localization->Translate(texts->get_titleKey()));
    // Only the title changes font for Japanese; the subtitle uses the same font index in every
    // language.
    title->set_font(localization->GetFont(localization->get_Language() == GameLanguage::Japanese ? kJapaneseTitleFont
                                                                                                 : kTitleFont));
    subtitle->set_text(localization->Translate(texts->get_subtitleKey()));
    subtitle->set_font(localization->GetFont(kTitleFont));

    // Replaced, not reused, so buttons of levels from an earlier Setup drop out; the objects
    // themselves stay in buttonObjects.
    buttons = ManagedList<LevelButton>::New();
    for (int32_t i = 0; i < levels->Count(); ++i)
    {
        // One clone per pass is enough because i rises by one. If ten objects exist and twelve
        // levels come in, passes 0 to 9 reuse and passes 10 and 11 clone.
        if (buttonObjects->Count() <= i)
            buttonObjects->Add(OrvixEngine::Object::CloneObject(buttonTemplate));
        OrvixEngine::GameObject* object = (*buttonObjects)[i];
        // A reused object may have been hidden by an earlier Setup with fewer levels.
        object->SetActive(true);
        // Parented first, since the anchored position and local scale set next are relative to the
        // parent.
        object->get_transform()->SetParent(grid);
        ManagedCastTo<OrvixEngine::RectTransform>(object->get_transform())->set_anchoredPosition(SlotOf(i));
        object->get_transform()->set_localScale(OrvixEngine::Vector3{kButtonScale, kButtonScale, kButtonScale});
        LevelButton* button = object->GetComponent<LevelButton>();
        buttons->Add(button);
        // Numbering continues from firstNumber: with 11, the button at i = 4 shows level number
        // 15. The delegate leads to this page's own OnClick.
        button->Setup((*levels)[i], firstNumber + i, ManagedDelegateTo<HostCallback, &CarouselItem::OnClick>(this));
    }
    // With twelve objects and nine levels, objects 9 to 11 are hidden and kept for a later, longer
    // page.
    for (int32_t i = levels->Count(); i < buttonObjects->Count(); ++i)
        (*buttonObjects)[i]->SetActive(false);
}

bool ChapterPage::ContainsCurrentLevel()
{
    KestromString* current = NotNull(SceneFlow::get_Instance())->CurrentLevelName();
    for (int32_t i = 0; i < buttons->Count(); ++i)
        if (GameText::Equals((*buttons)[i]->level->name, current))
            return true;
    return false;
}

void ChapterPage::OnMoveStarted()
{
    for (int32_t i = 0; i < buttons->Count(); ++i)
        (*buttons)[i]->clickable = false;
}

void ChapterPage::OnMoveEnded()
{
    // With page 1 selected, the buttons of pages 0 and 2 stay unclickable after the move.
    for (int32_t i = 0; i < buttons->Count(); ++i)
        (*buttons)[i]->clickable = index == owner->selected;
}

namespace
{
const KestromImageRegistrar s_ChapterPageRegistrar([] { ChapterPage::ManagedClass(); });
} // namespace
