// The chapter screen's level buttons (locked, open, current), the grid they sit in, the pages of a
// chapter and the screen around them, and the chapter map's back key beside the links menu.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/SoundPlayer.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/LevelCatalog.h"
#include "Game/Scripts/Flow/LevelNode.h"
#include "Game/Scripts/Flow/Localization.h"
#include "Game/Scripts/Flow/PlayerProgress.h"
#include "Game/Scripts/Flow/ProgressService.h"
#include "Game/Scripts/Pieces/PersistentSound.h"
#include "Game/Scripts/Screens/ChapterCarousel.h"
#include "Game/Scripts/Screens/ChapterMap.h"
#include "Game/Scripts/Screens/ChapterPage.h"
#include "Game/Scripts/Screens/ChapterPager.h"
#include "Game/Scripts/Screens/ChapterTexts.h"
#include "Game/Scripts/Screens/LevelButton.h"
#include "Game/Scripts/Screens/LinksMenu.h"
#include "Game/Scripts/Tests/FlowStandIns.h"
#include "Game/Scripts/Tests/ScreenWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Player/Input/InputManager.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
int32_t s_Quits = 0;
int32_t s_AnimationStops = 0;
// Registered in place of the engine's own quit call, so a test can drive the map as far as
// quitting and then read the count while the process runs on.
void Quit()
{
    ++s_Quits;
}
void StopAnimation(oe::Animation*)
{
    ++s_AnimationStops;
}
// Managed strings are what the game code takes; this shortens the conversion from the literals
// used throughout the tests.
KestromString* S(const char* text)
{
    return KestromStringFromUTF8(text);
}
// The key code pressed for "back". KeyDown presses it; the Back helper further down also releases
// it.
const int32_t kEscapeKey = 27;

// Hears which chapter was chosen.
struct ChoiceRecorder : KestromObject
{
    // Null until Choose runs, which is how a test tells "nothing was chosen yet" from a choice.
    KestromString* chosen;

    // The class is defined on the first call and kept in a function-local static, so later calls
    // hand back the same definition. Choose has to be registered as a method here because the
    // chosen delegate is bound to it.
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

// Fixture for the buttons, the map and the row. It adds counted engine calls to the screen world
// and keeps the links menu's static instance from passing between tests. The pager fixture further
// down derives from it and reuses NewButton and Progress.
class LevelSelectionTest : public ScreenWorld
{
protected:
    // The base world comes first, then this fixture's calls are registered over it. The counters
    // are cleared before any test object exists, so a count in a test covers that test alone.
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
        // Call slots keep what they have resolved. Forgetting that after the registration makes
        // the next use look up the table again and find the counters above; without it an earlier
        // target could still be called.
        InternalCallSlot::ForgetAllResolved();
        LinksMenu::ClearInstance();
    }
    void TearDown() override
    {
        // The menu's instance is static, so it is dropped before the world that holds its object
        // is taken down.
        LinksMenu::ClearInstance();
        ScreenWorld::TearDown();
    }

    // A level button on the object given (a plain one when none).
    LevelButton* NewButton(oe::GameObject* object = nullptr)
    {
        // With no object given, a fresh one is made. The pager fixture passes its own UI object
        // instead, which then serves as the template for the pages' buttons.
        if (object == nullptr)
            object = NewObject("button");
        LevelButton* button = object->AddComponent<LevelButton>();
        button->image = NewObject("image", object)->AddComponent<oe::UI::Image>();
        button->label = NewObject("label", object)->AddComponent<oe::UI::Text>();
        // Two separate sprites, so a test can tell by pointer which of them the button shows.
        button->openSprite = FakeComponents::NewSprite(1.0f, 1.0f);
        button->lockedSprite = FakeComponents::NewSprite(1.0f, 1.0f);
        button->openColour = oe::Color{1, 1, 1, 1};
        button->lockedColour = oe::Color{0.5f, 0.5f, 0.5f, 1};
        // The three markers are plain child objects. The tests read their active flags to see
        // which look was applied.
        button->currentMarker = NewObject("current", object);
        button->lockedMarkedMarker = NewObject("lockedMarked", object);
        button->openMarkedMarker = NewObject("openMarked", object);
        return button;
    }
    // Goes through the settings instance at each call, so it follows whichever progress is in
    // place at that moment.
    static PlayerProgress* Progress() { return AppSettings::get_Instance()->get_Progress()->get_Progress(); }
};

TEST_F(LevelSelectionTest, AButtonShowsLockedOpenOrCurrentAndTheCurrentLevelPlays)
{
    // Inputs and the look expected from them. Being current outranks the rest: the last three rows
    // give kCurrent whether or not the level is unlocked or marked. With allOpen set, a level the
    // progress has as locked still comes out as kOpen.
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
        // Picks a level that is, or is not, the current one. With L01 current, a row with
        // isCurrent false takes L02; once L02 has been played and become current, the next such
        // row takes L01.
        const std::string name = c.isCurrent ? current : current == "L01" ? "L02" : "L01";
        // Written for false as well as true: the same few level names come round again, and a lock
        // state left by an earlier row would otherwise carry over.
        Progress()->SetLevelUnlocked(S(name.c_str()), c.unlocked);
        // Also set on each pass, so the one row with everything open does not affect the rows
        // after it.
        m_Popup->set_Unlocked(c.allOpen);
        LevelEntry* entry = LevelEntry::New(S(name.c_str()), S("s1"));
        entry->marked = c.marked;
        LevelButton* button = NewButton();
        button->Setup(entry, 7, nullptr);
        // Refresh both applies the look to the button's parts and returns it, so the checks below
        // compare the parts with the same expected value.
        const int32_t look = button->Refresh();
        const std::string what = name + (c.unlocked ? " open" : " locked") + (c.marked ? " marked" : "");
        EXPECT_EQ(look, c.look) << what;
        // Relies on the order of the look constants: the two locked looks lie below kOpen, while
        // kOpenMarked and kCurrent lie above it. A new look has to be placed with that in mind.
        EXPECT_EQ(button->canPlay, c.look >= LevelButton::kOpen) << what;
        // The number is written for each look, even where the label is then switched off.
        EXPECT_EQ(KestromStringToUTF8(button->label->get_text()), "7");
        // The number is visible in the two plain looks. Marked and current buttons show their
        // marker object instead.
        EXPECT_EQ(button->label->get_enabled(), c.look == LevelButton::kLocked || c.look == LevelButton::kOpen) << what;
        EXPECT_EQ(button->currentMarker->get_activeSelf(), c.look == LevelButton::kCurrent) << what;
        EXPECT_EQ(button->lockedMarkedMarker->get_activeSelf(), c.look == LevelButton::kLockedMarked) << what;
        EXPECT_EQ(button->openMarkedMarker->get_activeSelf(), c.look == LevelButton::kOpenMarked) << what;
        EXPECT_EQ(button->image->get_sprite(), c.look >= LevelButton::kOpen ? button->openSprite : button->lockedSprite)
            << what;

        // Emptied just before the click, so the size afterwards counts this click alone: 1 for a
        // playable button, 0 for a locked one.
        FlowStandIns::sceneLoads.clear();
        button->OnClick();
        EXPECT_EQ(FlowStandIns::sceneLoads.size(), button->canPlay ? 1u : 0u) << what;
        // EXPECT does not stop the test, so the emptiness check keeps back() from being called on
        // an empty list when no scene was loaded.
        if (button->canPlay && !FlowStandIns::sceneLoads.empty())
        {
            EXPECT_EQ(FlowStandIns::sceneLoads.back().name, name);
        }
    }
    // A click on a locked button is logged with the level's name. The first two rows are the
    // locked ones, which makes two messages; which name they carry depends on the level that was
    // current, so both names are added up.
    int32_t lockedClicks = 0;
    for (const char* level : {"L01", "L02"})
        lockedClicks +=
            CountLogged((std::string(LevelButton::kLockedPrefix) + level + LevelButton::kLockedSuffix).c_str());
    EXPECT_EQ(lockedClicks, 2);
}

TEST_F(LevelSelectionTest, AButtonDuringARowMoveDoesNotPlay)
{
    // The current level is used because its button would otherwise play, as the test above shows.
    // An empty scene list can then be put down to the cleared clickable flag.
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
    // SlotOf takes an index from 0, while the table counts buttons from 1. Columns are 95 apart
    // from x = 90 and rows go down by 75. Button 7 has index 6, so row 1 and column 1: x = 90 + 95
    // = 185, y = -75. Button 11 has index 10, so row 2 and column 0: (90, -150).
    ChapterPage* page = NewObject("page")->AddComponent<ChapterPage>();
    // A group of 7: buttons 6 and 7 open the second row at x = 90 and 185.
    const struct
    {
        int32_t button;
        float x, y;
    } cases[] = {{1, 90, 0}, {2, 185, 0}, {5, 470, 0}, {6, 90, -75}, {7, 185, -75}, {11, 90, -150}};
    for (const auto& c : cases)
    {
        // The expected values are whole numbers that a float holds exactly, so they are compared
        // without a tolerance.
        const oe::Vector2 at = page->SlotOf(c.button - 1);
        EXPECT_EQ(at.x, c.x) << c.button;
        EXPECT_EQ(at.y, c.y) << c.button;
    }
}

TEST_F(LevelSelectionTest, BackOnTheMapQuitsUnlessTheLinksMenuIsOpen)
{
    oe::GameObject* links = NewObject("Links");
    // The menu has to exist before the map opens it.
    links->AddComponent<LinksMenu>();
    oe::GameObject* row = NewObject("row");
    ChapterMap* map = NewObject("map")->AddComponent<ChapterMap>();
    map->carousel = row->AddComponent<ChapterCarousel>();
    // Opening the menu marks the map busy and disables the row, so the chapters behind the menu do
    // not move. Closing it has to undo this, which is checked after OnPopupClosed.
    map->OpenPopup();
    EXPECT_TRUE(map->busy);
    EXPECT_FALSE(map->carousel->get_enabled());
    KeyDown(kEscapeKey);
    // Update is called by hand, without running a frame. The key pressed above is therefore still
    // down at the second Update, and the same press that was ignored while the map was busy then
    // quits.
    map->Update();
    EXPECT_EQ(s_Quits, 0);
    map->OnPopupClosed();
    EXPECT_TRUE(map->carousel->get_enabled());
    map->Update();
    EXPECT_EQ(s_Quits, 1);
}

TEST_F(LevelSelectionTest, ChapterTextsReadTheirGroupsAndRefuseAnUnknownOne)
{
    // Drops any instance held before, so the components made here are the ones that register
    // themselves.
    ChapterTexts::ClearInstance();
    // Without its text asset the wake-up raises (the exception is logged), and no group is known.
    oe::GameObject* bare = NewObject("ChapterTexts");
    // Adding a component to an inactive object puts off its wake-up until the object is activated.
    // This gives the test a moment in between: here to take the log's size, further down to set
    // the source.
    bare->SetActive(false);
    ChapterTexts* empty = bare->AddComponent<ChapterTexts>();
    const size_t loggedBefore = Logged().size();
    bare->SetActive(true);
    EXPECT_EQ(Logged().size() - loggedBefore, 1u);
    // The component whose wake-up failed can still be asked. It answers with the same exception as
    // for an unknown group.
    EXPECT_EQ(CatchRaised([&] { empty->Get(S("g1")); }).className, "ArgumentException");
    // Cleared between the two halves, so the second component can become the instance, as the
    // ASSERT below requires.
    ChapterTexts::ClearInstance();
    oe::GameObject* holder = NewObject("ChapterTexts");
    holder->SetActive(false);
    ChapterTexts* texts = holder->AddComponent<ChapterTexts>();
    // Must be set before the object is activated, since the groups are read from it during the
    // wake-up. g2 has no subtitle key, which shows that a group may leave it out.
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
    // The message has to name the group asked for, so that a wrong name in the data can be found
    // from the log.
    EXPECT_NE(raised.message.find("g9"), std::string::npos);
    ChapterTexts::ClearInstance();
}

TEST_F(LevelSelectionTest, ClickingTheCentredChapterChoosesItAnotherOnlyMovesTheRow)
{
    oe::GameObject* row = NewObject("row");
    ChapterCarousel* carousel = row->AddComponent<ChapterCarousel>();
    // Allocated through its managed class rather than with new, because the delegate below calls
    // it as a managed object.
    auto* recorder = static_cast<ChoiceRecorder*>(KestromAllocateObject(ChoiceRecorder::ManagedClass()));
    ChapterChosen* chosen = ManagedDelegateTo<ChapterChosen, &ChoiceRecorder::Choose>(recorder);
    const char* const names[] = {"c1", "c2", "c3"};
    for (int32_t i = 0; i < 3; ++i)
    {
        // Three items at x = 0, 100 and 200, each bound to the row with its own index. They share
        // one delegate, so the recorder hears a choice from whichever item makes it.
        ChapterCarouselItem* item = NewObject(names[i], row)->AddComponent<ChapterCarouselItem>();
        item->get_transform()->set_localPosition(oe::Vector3{100.0f * float(i), 0.0f, 0.0f});
        item->Bind(carousel, i);
        item->chapter = LevelChapter::New(S(names[i]), S("title"));
        item->callback = chosen;
        // A Carousel component stands in for the button here; the test reads just its enabled
        // flag.
        item->button = NewObject("button", row)->AddComponent<Carousel>();
        item->animation = m_Fakes->Add<oe::Animation>(item->get_gameObject());
        carousel->items->Add(item);
    }
    // Centres c2, so that c3 is a neighbour when it is clicked for the first time.
    carousel->SelectIndex(1);
    // The row's list holds the general item type, so the cast is needed to reach the chapter
    // click. This first click selects index 2 and starts the snap but must not report a choice.
    static_cast<ChapterCarouselItem*>((*carousel->items)[2])->OnChapterClick();
    EXPECT_EQ(recorder->chosen, nullptr);
    EXPECT_EQ(carousel->get_Selected(), 2);
    EXPECT_EQ(carousel->state, Carousel::kBeginSnap);
    // The move disables every item's button and stops its animation.
    EXPECT_FALSE(static_cast<ChapterCarouselItem*>((*carousel->items)[0])->button->get_enabled());
    // One stop for each of the three items. The count has run since SetUp, so selecting index 1
    // beforehand must not have added to it.
    EXPECT_EQ(s_AnimationStops, 3);
    // No frames run here, so the move is ended by hand. c3 is now the selected item of a resting
    // row, and the same click chooses it.
    carousel->state = Carousel::kIdle;
    static_cast<ChapterCarouselItem*>((*carousel->items)[2])->OnChapterClick();
    ASSERT_NE(recorder->chosen, nullptr);
    EXPECT_EQ(KestromStringToUTF8(recorder->chosen), "c3");
}

namespace
{
// Two chapters: c1 with groups of 7 and 3 levels, c2 with one group of 2.
const char kPagerLevels[] = R"(<levels><chapter name="c1" title="chapter.c1">
<group name="g1"><set name="s1"><level name="L01"/><level name="L02"/><level name="L03"/><level name="L04"/>
<level name="L05"/><level name="L06"/><level name="L07"/></set></group>
<group name="g2"><set name="s2"><level name="L08"/><level name="L09"/><level name="L10"/></set></group></chapter>
<chapter name="c2" title="chapter.c2"><group name="g3"><set name="s3"><level name="M01"/><level name="M02"/></set>
</group></chapter></levels>)";
// English texts by key. The title of chapter c2 and that of group g3 are the same word, so the
// subtitle "Cut in three" is what identifies the group on a page.
const char kPagerTexts[] = R"(<texts><t key="chapter.c1">Halves</t><t key="chapter.c2">Thirds</t>
<t key="group.g1">First steps</t><t key="group.g1.sub">Cut once</t><t key="group.g2">Quarters</t>
<t key="group.g2.sub">Cut twice</t><t key="group.g3">Thirds</t><t key="group.g3.sub">Cut in three</t></texts>)";
// Names the text keys of each group. Keys here must also occur in the texts above, and group names
// in the level list, for a page to show its title and subtitle.
const char kPagerChapterTexts[] = R"({"g1":{"titleKey":"group.g1","subtitleKey":"group.g1.sub"},
"g2":{"titleKey":"group.g2","subtitleKey":"group.g2.sub"},"g3":{"titleKey":"group.g3","subtitleKey":"group.g3.sub"}})";

// The pages' grids and buttons are UI objects.
void RegisterPagerClasses()
{
    RegisterInputManagerClass();
    RegisterRectTransformClass();
}

oe::UI::Text* NewText(oe::GameObject* object)
{
    return object->AddComponent<oe::UI::Text>();
}
} // namespace

// The chapter screen over a catalogue of two chapters, the flow at L09 (c1's second group), with
// English texts and three pages.
class ChapterPagerTest : public LevelSelectionTest
{
protected:
    // Builds on the base fixture, then replaces its catalogue and flow with ones made from the
    // data above. The order matters: catalogue first, then the current level, then the flow, which
    // takes its position from both.
    void SetUp() override
    {
        // Set before the base SetUp runs, so that the extra classes are registered while the world
        // is being built and before any UI object is made.
        m_MoreClasses = &RegisterPagerClasses;
        LevelSelectionTest::SetUp();
        // The base world has already made a catalogue and a flow. Their instances are dropped so
        // the components added below can take their place.
        LevelCatalog::ClearInstance();
        SceneFlow::ClearInstance();
        ChapterTexts::ClearInstance();
        oe::GameObject* catalogue = NewObject("pagerCatalogue");
        // Kept inactive until the source is set, because the catalogue reads its levels when it
        // wakes.
        catalogue->SetActive(false);
        catalogue->AddComponent<LevelCatalog>()->source = ResourceStandIn::NewTextAsset("pager-levels", kPagerLevels);
        catalogue->SetActive(true);
        // Stored before the flow is created, so that the flow starts at L09. It is the second
        // level of g2, on c1's second page.
        Progress()->currentLevel = S("L09");
        m_Flow = NewObject("pagerFlow")->AddComponent<SceneFlow>();

        oe::GameObject* texts = NewObject("texts");
        texts->SetActive(false);
        auto* localization = texts->AddComponent<Localization>();
        localization->language = GameLanguage::English;
        localization->languages->Add(
            LanguageData::New(GameLanguage::English, ResourceStandIn::NewTextAsset("texts-en", kPagerTexts)));
        // Shares its object with the localization, so both wake at the one activation below, after
        // their sources have been filled in.
        ChapterTexts* groups = texts->AddComponent<ChapterTexts>();
        groups->source = ResourceStandIn::NewTextAsset("game/chapter-texts", kPagerChapterTexts);
        texts->SetActive(true);

        oe::GameObject* templateObject = NewUiObject("levelButton");
        // Gives the template its image, label and markers. The pages make their buttons from this
        // one object, so a change here shows in all of them.
        NewButton(templateObject);
        oe::GameObject* row = NewObject("pager");
        m_Pager = row->AddComponent<ChapterPager>();
        m_Pager->title = NewText(NewObject("title", row));
        m_Pager->pages = ManagedList<ChapterPage>::New();
        // One page more than the larger chapter needs: c1 fills two and c2 one, so there is a page
        // to hide in both cases.
        for (int32_t i = 0; i < 3; ++i)
        {
            ChapterPage* page = NewObject("page", row)->AddComponent<ChapterPage>();
            page->title = NewText(NewObject("pageTitle", page->get_gameObject()));
            page->subtitle = NewText(NewObject("pageSubtitle", page->get_gameObject()));
            // A UI object's transform is a RectTransform, which the cast needs. The buttons are
            // placed by anchored position inside it.
            page->grid = ManagedCastTo<oe::RectTransform>(NewUiObject("grid")->get_transform());
            page->buttonTemplate = templateObject;
            m_Pager->pages->Add(page);
        }
    }
    // These statics keep managed strings across scenes, and so would across tests. They are
    // cleared before the base takes the world down.
    void TearDown() override
    {
        ChapterTexts::ClearInstance();
        ChapterMap::chapterToOpen() = nullptr;
        ChapterTransition::leavingChapter() = nullptr;
        ChapterTransition::enteringChapter() = nullptr;
        LevelSelectionTest::TearDown();
    }

    // Indexes all three pages, hidden ones included. The pager's items list holds just the shown
    // ones.
    ChapterPage* Page(int32_t i) { return (*m_Pager->pages)[i]; }
    // The page's shown buttons: their level names and numbers, in grid order.
    static std::vector<std::pair<std::string, std::string>> ButtonsOf(ChapterPage* page)
    {
        // Reads the buttons in use, not buttonObjects, which also keeps the ones put away. After
        // c2 that makes two against seven.
        std::vector<std::pair<std::string, std::string>> shown;
        for (int32_t i = 0; i < page->buttons->Count(); ++i)
        {
            LevelButton* button = (*page->buttons)[i];
            shown.emplace_back(KestromStringToUTF8(button->level->name),
                               KestromStringToUTF8(button->label->get_text()));
        }
        return shown;
    }
    static oe::Vector2 AnchoredAt(LevelButton* button)
    {
        return ManagedCastTo<oe::RectTransform>(button->get_transform())->get_anchoredPosition();
    }
    // One complete press: down, one Update, then the frame's state is cleared and the key
    // released. Without the release a second call would not count as a new press.
    void Back(ChapterScreen* screen)
    {
        KeyDown(kEscapeKey);
        screen->Update();
        m_Input->ClearPerFrameState();
        m_Input->SetKeyState(kEscapeKey, false);
    }

    ChapterPager* m_Pager = nullptr;
};

TEST_F(ChapterPagerTest, PagesShowTheChaptersGroupsNumberedOnAndTheCurrentLevelsPageSelected)
{
    using Buttons = std::vector<std::pair<std::string, std::string>>;
    // Numbers run on over a chapter's groups: g1 has 7 levels, so g2 starts at 8. The selected
    // page is the one holding L09, index 1 in c1. L09 is not in c2, so the first page is selected
    // there.
    const struct
    {
        const char* chapter;
        const char* title;
        std::vector<Buttons> pages;
        int32_t selected;
    } cases[] = {
        {"c1",
         "Halves",
         {{{"L01", "1"}, {"L02", "2"}, {"L03", "3"}, {"L04", "4"}, {"L05", "5"}, {"L06", "6"}, {"L07", "7"}},
          {{"L08", "8"}, {"L09", "9"}, {"L10", "10"}}},
         1},
        // Numbers start again at 1 in each chapter; the first page's seven buttons are reused.
        {"c2", "Thirds", {{{"M01", "1"}, {"M02", "2"}}}, 0},
    };
    for (const auto& c : cases)
    {
        // The same pager is set up twice, without being rebuilt, so the second row also tests that
        // c1's content has been cleared away.
        m_Pager->Setup(S(c.chapter));
        EXPECT_EQ(KestromStringToUTF8(m_Pager->title->get_text()), c.title);
        // Pages without a group are hidden and left out of the row.
        ASSERT_EQ(m_Pager->items->Count(), int32_t(c.pages.size())) << c.chapter;
        // The count was asserted above because items is indexed below; a short list would
        // otherwise be read past its end.
        for (int32_t i = 0; i < 3; ++i)
        {
            const bool shown = i < int32_t(c.pages.size());
            EXPECT_EQ(Page(i)->get_gameObject()->get_activeSelf(), shown) << c.chapter << " page " << i;
            if (!shown)
                continue;
            EXPECT_EQ((*m_Pager->items)[i], Page(i));
            EXPECT_EQ(ButtonsOf(Page(i)), c.pages[i]) << c.chapter << " page " << i;
        }
        EXPECT_EQ(m_Pager->get_Selected(), c.selected) << c.chapter;
    }
    // Seven button objects made for c1's first group, five of them put away for c2's two.
    ASSERT_EQ(Page(0)->buttonObjects->Count(), 7);
    // Buttons that are no longer needed stay in the list but inactive, ready for a longer group.
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ((*Page(0)->buttonObjects)[i]->get_activeSelf(), i < 2) << i;
    EXPECT_EQ(KestromStringToUTF8(Page(0)->title->get_text()), "Thirds");
    EXPECT_EQ(KestromStringToUTF8(Page(0)->subtitle->get_text()), "Cut in three");
}

TEST_F(ChapterPagerTest, SevenLevelsPutButtonsSixAndSevenInTheSecondRowAtHalfScale)
{
    m_Pager->Setup(S("c1"));
    ChapterPage* page = Page(0);
    ASSERT_EQ(page->buttons->Count(), 7);
    // The same slots as SlotOf gives, now read back from the buttons that were laid out.
    const struct
    {
        int32_t button;
        float x, y;
    } cases[] = {{1, 90, 0}, {2, 185, 0}, {5, 470, 0}, {6, 90, -75}, {7, 185, -75}};
    for (const auto& c : cases)
    {
        LevelButton* button = (*page->buttons)[c.button - 1];
        EXPECT_EQ(AnchoredAt(button).x, c.x) << c.button;
        EXPECT_EQ(AnchoredAt(button).y, c.y) << c.button;
        // Both are checked because position and scale are relative to the parent: the expected
        // values hold for a button placed directly in the grid.
        EXPECT_EQ(button->get_transform()->get_parent(), page->grid) << c.button;
        EXPECT_EQ(button->get_transform()->get_localScale().x, 0.5f) << c.button;
    }
}

TEST_F(ChapterPagerTest, TheCurrentLevelPlaysAndOnlyTheSelectedPageIsClickableAfterAMove)
{
    m_Pager->Setup(S("c1"));
    // L09 is current, though the progress never recorded it open.
    ASSERT_FALSE(Progress()->IsLevelUnlocked(S("L09")));
    // Page 1 is g2, whose second button is L09. Being the current level is enough to make it
    // playable, although the check above has found it locked.
    LevelButton* current = (*Page(1)->buttons)[1];
    EXPECT_EQ(current->Refresh(), LevelButton::kCurrent);
    EXPECT_TRUE(current->canPlay);
    EXPECT_TRUE(current->currentMarker->get_activeSelf());
    FlowStandIns::sceneLoads.clear();
    current->OnClick();
    ASSERT_EQ(FlowStandIns::sceneLoads.size(), 1u);
    EXPECT_EQ(FlowStandIns::sceneLoads[0].name, "L09");

    // c1 fills two pages, so the hidden third is left out of the loops.
    for (int32_t page = 0; page < 2; ++page)
        Page(page)->OnMoveStarted();
    EXPECT_FALSE(current->clickable);
    for (int32_t page = 0; page < 2; ++page)
        Page(page)->OnMoveEnded();
    // With page 1 selected, its three buttons become clickable again while the seven of page 0
    // stay off. Ending a move therefore does not simply undo its start.
    for (int32_t page = 0; page < 2; ++page)
        for (int32_t i = 0; i < Page(page)->buttons->Count(); ++i)
            EXPECT_EQ((*Page(page)->buttons)[i]->clickable, page == m_Pager->get_Selected()) << page << " " << i;
}

TEST_F(ChapterPagerTest, TheScreenOpensTheChosenChapterOrTheCurrentOneAndBackReturnsToTheMap)
{
    const struct
    {
        const char* toOpen;
        const char* chapter;
        int32_t pages, selected;
    } cases[] = {
        {"c2", "c2", 1, 0},
        // Without a choice: the current level's chapter at its group.
        {nullptr, "c1", 2, 1},
    };
    for (const auto& c : cases)
    {
        // Must be set before Start, which takes the choice and clears it. A choice left standing
        // would open the same chapter at the next visit.
        ChapterMap::chapterToOpen() = c.toOpen != nullptr ? S(c.toOpen) : nullptr;
        // A new screen for each row, over the one shared pager, which is set up anew by Start.
        ChapterScreen* screen = NewObject("screen")->AddComponent<ChapterScreen>();
        screen->pager = m_Pager;
        screen->Start();
        EXPECT_EQ(ChapterMap::chapterToOpen(), nullptr) << c.chapter;
        EXPECT_EQ(KestromStringToUTF8(screen->chapterName), c.chapter);
        EXPECT_EQ(m_Pager->items->Count(), c.pages) << c.chapter;
        EXPECT_EQ(m_Pager->get_Selected(), c.selected) << c.chapter;

        // Back does nothing while the screen is hidden, then goes to the map, leaving the chapter.
        FlowStandIns::sceneLoads.clear();
        // Cleared so that the check at the end sees what this row's Back stored, not the value
        // from the row before.
        ChapterTransition::leavingChapter() = nullptr;
        // Update is called directly and so reaches the screen even while its object is inactive.
        // The screen has to check for that itself before it acts on the key.
        screen->get_gameObject()->SetActive(false);
        Back(screen);
        EXPECT_TRUE(FlowStandIns::sceneLoads.empty()) << c.chapter;
        screen->get_gameObject()->SetActive(true);
        Back(screen);
        ASSERT_EQ(FlowStandIns::sceneLoads.size(), 1u) << c.chapter;
        EXPECT_EQ(FlowStandIns::sceneLoads[0].name, SceneFlow::kChapterMapScene);
        // A scene load that is not additive replaces the chapter screen.
        EXPECT_FALSE(FlowStandIns::sceneLoads[0].additive);
        ASSERT_NE(ChapterTransition::leavingChapter(), nullptr);
        EXPECT_EQ(KestromStringToUTF8(ChapterTransition::leavingChapter()), c.chapter);
    }
}

namespace
{
bool s_MusicPlaying = false;
bool MusicPlaying(oe::AudioSource*)
{
    return s_MusicPlaying;
}
} // namespace

TEST_F(ChapterPagerTest, TheMapStartsTheMusicWithItsClipsOnlyWhenTheMusicHasNoneAndIsSilent)
{
    // Registered in this test alone, on top of the fixture's calls. The resolved slots are
    // forgotten again for the same reason as in SetUp.
    const InternalCallEntry calls[] = {InternalCallOf("OrvixEngine.AudioSource::get_isPlaying", &MusicPlaying)};
    RegisterInternalCallTable(calls);
    InternalCallSlot::ForgetAllResolved();
    oe::AudioClip* mapClip = FakeComponents::NewClip(2.0f);
    oe::AudioClip* ownClip = FakeComponents::NewClip(3.0f);
    const struct
    {
        const char* what;
        bool music, ownClips, playing;
        // The clip expected on the source, or null when nothing must be started.
        oe::AudioClip* played;
    } cases[] = {
        {"no music object", false, false, false, nullptr},
        {"silent, no clips", true, false, false, mapClip},
        {"already playing", true, false, true, nullptr},
        {"clips of its own", true, true, false, ownClip},
    };
    for (const auto& c : cases)
    {
        s_MusicPlaying = c.playing;
        PersistentSound* sound = nullptr;
        if (c.music)
        {
            // The map looks for the music object by this name, so the first row, which makes none,
            // is the case of a failed search.
            oe::GameObject* music = NewObject(ChapterMap::kMusicObjectName);
            sound = music->AddComponent<PersistentSound>();
            sound->player->source = m_Fakes->Add<oe::AudioSource>(music);
            sound->player->loop = true;
            if (c.ownClips)
            {
                // The settings sit on an object of their own, to which the player points. Clips
                // found there win over those the map offers.
                SoundSettings* settings = NewObject("musicSettings")->AddComponent<SoundSettings>();
                settings->clips->Add(ownClip);
                settings->loop = true;
                sound->player->settingsSource = settings->get_gameObject();
            }
        }
        ChapterMap* map = NewObject("map")->AddComponent<ChapterMap>();
        map->carousel = NewObject("row")->AddComponent<ChapterCarousel>();
        map->musicClips = ManagedList<oe::AudioClip>::New();
        map->musicClips->Add(mapClip);
        map->Start();
        // Without a music object there is nothing to inspect; the row shows that Start gets
        // through without one.
        if (sound == nullptr)
            continue;
        const FakeRecord& source = FakeComponents::Of(sound->player->source);
        EXPECT_EQ(source.plays, c.played != nullptr ? 1 : 0) << c.what;
        EXPECT_EQ(source.clip, c.played) << c.what;
        // Compares the lists themselves, not their contents. This also holds for the row that is
        // already playing: the player is handed the map's clips but is not started again.
        EXPECT_EQ(sound->player->clips == map->musicClips, !c.ownClips) << c.what;
        if (c.played != nullptr)
        {
            EXPECT_TRUE(source.loop) << c.what;
        }
        // The next case's music is found by name: this one steps aside.
        sound->get_gameObject()->set_name(S("earlier music"));
    }
}

TEST_F(ChapterPagerTest, TheMapOpensAtTheChapterLeftOrTheCurrentOneHandsOnTheChosenAndMovesToTheEntered)
{
    // The chapter left decides where the row opens: c2 gives index 1. With none, the current level
    // L09 gives c1, index 0. In the last row the map still stands at c1 right after Start, because
    // the move to c2 comes later.
    const struct
    {
        const char* leaving;
        const char* entering;
        int32_t at;
    } cases[] = {{"c2", nullptr, 1}, {nullptr, nullptr, 0}, {"c1", "c2", 0}};
    for (const auto& c : cases)
    {
        ChapterTransition::leavingChapter() = c.leaving != nullptr ? S(c.leaving) : nullptr;
        ChapterTransition::enteringChapter() = c.entering != nullptr ? S(c.entering) : nullptr;
        ChapterMap* map = NewObject("map")->AddComponent<ChapterMap>();
        map->carousel = NewObject("row")->AddComponent<ChapterCarousel>();
        map->Start();
        EXPECT_EQ(map->carousel->get_Selected(), c.at) << (c.leaving != nullptr ? c.leaving : "current");
        // Each is read once.
        EXPECT_EQ(ChapterTransition::leavingChapter(), nullptr);
        EXPECT_EQ(ChapterTransition::enteringChapter(), nullptr);
    }
    // Choosing a chapter hands it to the chapter screen, which replaces the map.
    ChapterMap* map = NewObject("map")->AddComponent<ChapterMap>();
    map->carousel = NewObject("row")->AddComponent<ChapterCarousel>();
    FlowStandIns::sceneLoads.clear();
    // Called directly, as the delegate of a clicked chapter would do. It stores the name for the
    // chapter screen and then loads that scene.
    map->OnChapterChosen(S("c2"));
    ASSERT_NE(ChapterMap::chapterToOpen(), nullptr);
    EXPECT_EQ(KestromStringToUTF8(ChapterMap::chapterToOpen()), "c2");
    ASSERT_EQ(FlowStandIns::sceneLoads.size(), 1u);
    EXPECT_EQ(FlowStandIns::sceneLoads[0].name, ChapterMap::kChapterScreenScene);
    EXPECT_FALSE(FlowStandIns::sceneLoads[0].additive);

    // The move to the chapter entered: a quarter second's wait, then an animated move at speed 0.25.
    ChapterCarousel* row = NewObject("row")->AddComponent<ChapterCarousel>();
    // The coroutine's object is made and stepped by hand, so no real time passes. The first
    // MoveNext stops at the wait, with the row still idle; the second starts the move and returns
    // false, as nothing is left to run.
    auto* move = static_cast<ChapterMapEntering*>(KestromAllocateObject(ChapterMapEntering::ManagedClass()));
    move->carousel = row;
    move->index = 1;
    ASSERT_TRUE(move->MoveNext());
    ASSERT_NE(move->get_Current(), nullptr);
    EXPECT_EQ(row->state, Carousel::kIdle);
    EXPECT_FALSE(move->MoveNext());
    EXPECT_EQ(row->get_Selected(), 1);
    EXPECT_EQ(row->state, Carousel::kBeginSnap);
    EXPECT_EQ(row->speed, 0.25f);
}
