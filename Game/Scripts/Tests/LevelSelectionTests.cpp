// The chapter screen's level buttons (locked, open, current), the grid they sit in, and the chapter
// map's back key beside the links menu.
#include <gtest/gtest.h>

#include <string>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/PlayerProgress.h"
#include "Game/Scripts/Flow/ProgressService.h"
#include "Game/Scripts/Screens/ChapterCarousel.h"
#include "Game/Scripts/Screens/ChapterMap.h"
#include "Game/Scripts/Screens/ChapterPage.h"
#include "Game/Scripts/Screens/ChapterTexts.h"
#include "Game/Scripts/Screens/LevelButton.h"
#include "Game/Scripts/Screens/LinksMenu.h"
#include "Game/Scripts/Tests/FlowStandIns.h"
#include "Game/Scripts/Tests/ScreenWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
int32_t s_Quits = 0;
int32_t s_AnimationStops = 0;
void Quit()
{
    ++s_Quits;
}
void StopAnimation(oe::Animation*)
{
    ++s_AnimationStops;
}
KestromString* S(const char* text)
{
    return KestromStringFromUTF8(text);
}
const int32_t kEscapeKey = 27;

// Hears which chapter was chosen.
struct ChoiceRecorder : KestromObject
{
    KestromString* chosen;

    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<ChoiceRecorder>(GameImage(), "", "ChoiceRecorder", nullptr)
                .Field<&ChoiceRecorder::chosen>("chosen")
                .Method<&ChoiceRecorder::Choose>("Choose")
                .Done();
        return s_Class;
    }
    void Choose(KestromString* name) { chosen = name; }
};
} // namespace

class LevelSelectionTest : public ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        s_Quits = 0;
        s_AnimationStops = 0;
        const InternalCallEntry calls[] = {
            InternalCallOf("OrvixEngine.Application::Quit", &Quit),
            InternalCallOf("OrvixEngine.Animation::INTERNAL_CALL_Stop", &StopAnimation),
        };
        RegisterInternalCallTable(calls);
        InternalCallSlot::ForgetAllResolved();
        LinksMenu::ClearInstance();
    }
    void TearDown() override
    {
        LinksMenu::ClearInstance();
        ScreenWorld::TearDown();
    }

    LevelButton* NewButton()
    {
        oe::GameObject* object = NewObject("button");
        LevelButton* button = object->AddComponent<LevelButton>();
        button->image = NewObject("image", object)->AddComponent<oe::UI::Image>();
        button->label = NewObject("label", object)->AddComponent<oe::UI::Text>();
        button->openSprite = FakeComponents::NewSprite(1.0f, 1.0f);
        button->lockedSprite = FakeComponents::NewSprite(1.0f, 1.0f);
        button->openColour = oe::Color{1, 1, 1, 1};
        button->lockedColour = oe::Color{0.5f, 0.5f, 0.5f, 1};
        button->currentMarker = NewObject("current", object);
        button->lockedMarkedMarker = NewObject("lockedMarked", object);
        button->openMarkedMarker = NewObject("openMarked", object);
        return button;
    }
    static PlayerProgress* Progress() { return AppSettings::get_Instance()->get_Progress()->get_Progress(); }
};

TEST_F(LevelSelectionTest, AButtonShowsLockedOpenOrCurrentAndTheCurrentLevelPlays)
{
    const struct
    {
        bool isCurrent, unlocked, marked, allOpen;
        int32_t look;
    } cases[] = {
        {false, false, false, false, LevelButton::kLocked},
        {false, false, true, false, LevelButton::kLockedMarked},
        {false, true, false, false, LevelButton::kOpen},
        {false, true, true, false, LevelButton::kOpenMarked},
        {false, false, false, true, LevelButton::kOpen},
        // Playable although the progress never recorded it open.
        {true, false, false, false, LevelButton::kCurrent},
        {true, false, true, false, LevelButton::kCurrent},
        {true, true, true, false, LevelButton::kCurrent},
    };
    for (const auto& c : cases)
    {
        // A played level becomes the current one: the other is taken afresh each time.
        const std::string current = KestromStringToUTF8(m_Flow->CurrentLevelName());
        const std::string name = c.isCurrent ? current : current == "L01" ? "L02" : "L01";
        Progress()->SetLevelUnlocked(S(name.c_str()), c.unlocked);
        m_Popup->set_Unlocked(c.allOpen);
        LevelEntry* entry = LevelEntry::New(S(name.c_str()), S("s1"));
        entry->marked = c.marked;
        LevelButton* button = NewButton();
        button->Setup(entry, 7, nullptr);
        const int32_t look = button->Refresh();
        const std::string what = name + (c.unlocked ? " open" : " locked") + (c.marked ? " marked" : "");
        EXPECT_EQ(look, c.look) << what;
        EXPECT_EQ(button->canPlay, c.look >= LevelButton::kOpen) << what;
        EXPECT_EQ(KestromStringToUTF8(button->label->get_text()), "7");
        EXPECT_EQ(button->label->get_enabled(), c.look == LevelButton::kLocked || c.look == LevelButton::kOpen) << what;
        EXPECT_EQ(button->currentMarker->get_activeSelf(), c.look == LevelButton::kCurrent) << what;
        EXPECT_EQ(button->lockedMarkedMarker->get_activeSelf(), c.look == LevelButton::kLockedMarked) << what;
        EXPECT_EQ(button->openMarkedMarker->get_activeSelf(), c.look == LevelButton::kOpenMarked) << what;
        EXPECT_EQ(button->image->get_sprite(), c.look >= LevelButton::kOpen ? button->openSprite : button->lockedSprite)
            << what;

        FlowStandIns::sceneLoads.clear();
        button->OnClick();
        EXPECT_EQ(FlowStandIns::sceneLoads.size(), button->canPlay ? 1u : 0u) << what;
        if (button->canPlay && !FlowStandIns::sceneLoads.empty())
        {
            EXPECT_EQ(FlowStandIns::sceneLoads.back().name, name);
        }
    }
    int32_t lockedClicks = 0;
    for (const char* level : {"L01", "L02"})
        lockedClicks +=
            CountLogged((std::string(LevelButton::kLockedPrefix) + level + LevelButton::kLockedSuffix).c_str());
    EXPECT_EQ(lockedClicks, 2);
}

TEST_F(LevelSelectionTest, AButtonDuringARowMoveDoesNotPlay)
{
    LevelEntry* entry = LevelEntry::New(m_Flow->CurrentLevelName(), S("s1"));
    LevelButton* button = NewButton();
    button->Setup(entry, 1, nullptr);
    button->clickable = false;
    FlowStandIns::sceneLoads.clear();
    button->OnClick();
    EXPECT_TRUE(FlowStandIns::sceneLoads.empty());
}

TEST_F(LevelSelectionTest, TheGridHasFiveColumnsGoingDown)
{
    ChapterPage* page = NewObject("page")->AddComponent<ChapterPage>();
    // A group of 7: buttons 6 and 7 open the second row at x = 90 and 185.
    const struct
    {
        int32_t button;
        float x, y;
    } cases[] = {{1, 90, 0}, {2, 185, 0}, {5, 470, 0}, {6, 90, -75}, {7, 185, -75}, {11, 90, -150}};
    for (const auto& c : cases)
    {
        const oe::Vector2 at = page->SlotOf(c.button - 1);
        EXPECT_EQ(at.x, c.x) << c.button;
        EXPECT_EQ(at.y, c.y) << c.button;
    }
}

TEST_F(LevelSelectionTest, BackOnTheMapQuitsUnlessTheLinksMenuIsOpen)
{
    oe::GameObject* links = NewObject("Links");
    links->AddComponent<LinksMenu>();
    oe::GameObject* row = NewObject("row");
    ChapterMap* map = NewObject("map")->AddComponent<ChapterMap>();
    map->carousel = row->AddComponent<ChapterCarousel>();
    map->OpenPopup();
    EXPECT_TRUE(map->busy);
    EXPECT_FALSE(map->carousel->get_enabled());
    KeyDown(kEscapeKey);
    map->Update();
    EXPECT_EQ(s_Quits, 0);
    map->OnPopupClosed();
    EXPECT_TRUE(map->carousel->get_enabled());
    map->Update();
    EXPECT_EQ(s_Quits, 1);
}

TEST_F(LevelSelectionTest, ChapterTextsReadTheirGroupsAndRefuseAnUnknownOne)
{
    ChapterTexts::ClearInstance();
    oe::GameObject* holder = NewObject("ChapterTexts");
    holder->SetActive(false);
    ChapterTexts* texts = holder->AddComponent<ChapterTexts>();
    texts->source = ResourceStandIn::NewTextAsset(
        "game/chapter-texts",
        R"({"g1":{"titleKey":"group.g1","subtitleKey":"group.g1.sub"},"g2":{"titleKey":"group.g2"}})");
    holder->SetActive(true);
    ASSERT_EQ(ChapterTexts::get_Instance(), texts);
    EXPECT_EQ(KestromStringToUTF8(texts->Get(S("g1"))->get_titleKey()), "group.g1");
    EXPECT_EQ(KestromStringToUTF8(texts->Get(S("g1"))->get_subtitleKey()), "group.g1.sub");
    EXPECT_EQ(KestromStringToUTF8(texts->Get(S("g2"))->get_titleKey()), "group.g2");
    const RaisedException raised = CatchRaised([&] { texts->Get(S("g9")); });
    EXPECT_EQ(raised.className, "ArgumentException");
    EXPECT_NE(raised.message.find("g9"), std::string::npos);
    ChapterTexts::ClearInstance();
}

TEST_F(LevelSelectionTest, ClickingTheCentredChapterChoosesItAnotherOnlyMovesTheRow)
{
    oe::GameObject* row = NewObject("row");
    ChapterCarousel* carousel = row->AddComponent<ChapterCarousel>();
    auto* recorder = static_cast<ChoiceRecorder*>(KestromAllocateObject(ChoiceRecorder::ManagedClass()));
    ChapterChosen* chosen = ManagedDelegateTo<ChapterChosen, &ChoiceRecorder::Choose>(recorder);
    const char* const names[] = {"c1", "c2", "c3"};
    for (int32_t i = 0; i < 3; ++i)
    {
        ChapterCarouselItem* item = NewObject(names[i], row)->AddComponent<ChapterCarouselItem>();
        item->get_transform()->set_localPosition(oe::Vector3{100.0f * float(i), 0.0f, 0.0f});
        item->Bind(carousel, i);
        item->chapter = LevelChapter::New(S(names[i]), S("title"));
        item->callback = chosen;
        item->button = NewObject("button", row)->AddComponent<Carousel>();
        item->animation = m_Fakes->Add<oe::Animation>(item->get_gameObject());
        carousel->items->Add(item);
    }
    carousel->SelectIndex(1);
    static_cast<ChapterCarouselItem*>((*carousel->items)[2])->OnChapterClick();
    EXPECT_EQ(recorder->chosen, nullptr);
    EXPECT_EQ(carousel->get_Selected(), 2);
    EXPECT_EQ(carousel->state, Carousel::kBeginSnap);
    // The move disables every item's button and stops its animation.
    EXPECT_FALSE(static_cast<ChapterCarouselItem*>((*carousel->items)[0])->button->get_enabled());
    EXPECT_EQ(s_AnimationStops, 3);
    carousel->state = Carousel::kIdle;
    static_cast<ChapterCarouselItem*>((*carousel->items)[2])->OnChapterClick();
    ASSERT_NE(recorder->chosen, nullptr);
    EXPECT_EQ(KestromStringToUTF8(recorder->chosen), "c3");
}
