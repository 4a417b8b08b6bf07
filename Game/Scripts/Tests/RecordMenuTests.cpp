// The record menu's row: one shown slot per catalogue record, locked ones with the lock and no
// button, icons fitted into their square.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/RecordCatalog.h"
#include "Game/Scripts/Screens/RecordMenu.h"
#include "Game/Scripts/Screens/RecordPreview.h"
#include "Game/Scripts/Tests/FlowStandIns.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Game/Scripts/Tests/ScreenWorld.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/AnimationEvent.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Player/Input/InputManager.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
// The size each fake sprite reports, keyed by its pointer. Looking up a sprite that was not
// entered adds a default rectangle for it, so sprites should come from NewSprite below.
std::map<oe::Sprite*, oe::Rect> s_SpriteRects;

void SpriteRect(oe::Sprite* sprite, oe::Rect* out)
{
    *out = s_SpriteRects[sprite];
}
// The catalogue wakes without images; WakeCatalog then puts its own in.
ManagedArray<oe::Object*>* NoAssets(KestromString*, ManagedSystemType*)
{
    return ManagedArray<oe::Object*>::New(0);
}

// All five share one picture name, so a single sprite serves the whole catalogue.
const char kFiveRecords[] = R"(<records>
<record id="r0"><picture name="pic"/></record><record id="r1"><picture name="pic"/></record>
<record id="r2"><picture name="pic"/></record><record id="r3"><picture name="pic"/></record>
<record id="r4"><picture name="pic"/></record></records>)";
} // namespace

class RecordMenuTest : public PieceWorld
{
protected:
    void SetUp() override
    {
        // Set before the base set-up, which registers the classes; the icons need the rect
        // transform class to exist by the time they are made.
        m_MoreClasses = &RegisterRectTransformClass;
        PieceWorld::SetUp();
        FlowStandIns::Install();
        s_SpriteRects.clear();
        const InternalCallEntry calls[] = {
            InternalCallOf("OrvixEngine.Sprite::INTERNAL_get_rect", &SpriteRect),
            InternalCallOf("OrvixEngine.Resources::LoadAll", &NoAssets),
        };
        RegisterInternalCallTable(calls);
        // Makes the call slots look up the functions just registered instead of keeping any they
        // resolved earlier.
        InternalCallSlot::ForgetAllResolved();
        AppSettings::set_Instance(nullptr);
        NewObject("Root")->AddComponent<AppSettings>();
    }
    void TearDown() override
    {
        AppSettings::set_Instance(nullptr);
        FlowStandIns::Uninstall();
        PieceWorld::TearDown();
    }

    // Enters the size in the map as well, so that asking the sprite for its rectangle gives the
    // same width and height.
    oe::Sprite* NewSprite(float width, float height)
    {
        oe::Sprite* sprite = FakeComponents::NewSprite(width, height);
        s_SpriteRects[sprite] = oe::Rect{0.0f, 0.0f, width, height};
        return sprite;
    }
    // The catalogue of five records, every picture the one sprite given.
    RecordCatalog* WakeCatalog(oe::Sprite* picture)
    {
        m_Resources->Put("game/records", kFiveRecords);
        oe::GameObject* holder = NewObject("Records");
        holder->SetActive(false);
        auto* catalog = holder->AddComponent<RecordCatalog>();
        catalog->source = oe::Resources::Load<oe::TextAsset>(KestromStringFromUTF8("game/records"));
        catalog->imageFolder = KestromStringFromUTF8("Records");
        holder->SetActive(true);
        // Possible only after the holder is activated, because the wake-up makes the images
        // object. The two arrays run in parallel: the name at index 0 belongs to the sprite at
        // index 0.
        catalog->images->assets = ManagedArray<oe::Object*>::New(1);
        catalog->images->assets->Elements()[0] = picture;
        catalog->images->names = ManagedArray<KestromString*>::New(1);
        catalog->images->names->Elements()[0] = KestromStringFromUTF8("pic");
        return catalog;
    }
    // The button is another menu item on an object of its own, used merely as a component that can
    // be enabled and disabled. The icon needs a UI object, since its size is read from a rect
    // transform.
    RecordMenuItem* NewSlot(oe::Sprite* lockedSprite)
    {
        oe::GameObject* object = NewObject("slot");
        RecordMenuItem* item = object->AddComponent<RecordMenuItem>();
        item->icon = NewUiObject("icon")->AddComponent<oe::UI::Image>();
        item->button = NewObject("button")->AddComponent<RecordMenuItem>();
        item->lockedSprite = lockedSprite;
        return item;
    }
    static oe::Vector2 IconSize(RecordMenuItem* item) { return item->icon->get_rectTransform()->get_rect().GetSize(); }
};

TEST_F(RecordMenuTest, IconsFitTheirSquareWithoutGrowing)
{
    // One factor serves both sides, so the proportions hold: the longer side comes down to 130,
    // and the factor stops at 1. For 260 x 65 it is 130 / 260 = 0.5, giving 130 x 32.5; 100 x 50
    // already fits and keeps its size.
    const struct
    {
        float width, height, shownWidth, shownHeight;
    } cases[] = {
        {260.0f, 65.0f, 130.0f, 32.5f},   {100.0f, 300.0f, 43.333f, 130.0f}, {100.0f, 50.0f, 100.0f, 50.0f},
        {130.0f, 130.0f, 130.0f, 130.0f}, {400.0f, 200.0f, 130.0f, 65.0f},
    };
    for (const auto& c : cases)
    {
        const float scale = RecordMenuItem::IconScale(c.width, c.height);
        EXPECT_NEAR(scale * c.width, c.shownWidth, 0.001f) << c.width << "x" << c.height;
        EXPECT_NEAR(scale * c.height, c.shownHeight, 0.001f) << c.width << "x" << c.height;
    }
}

TEST_F(RecordMenuTest, FiveRecordsInEightSlotsHideTheLastThree)
{
    oe::Sprite* picture = NewSprite(260.0f, 65.0f);
    // A tall sprite, unlike the wide picture, so the icon's width also tells which one was fitted:
    // 100 * 130 / 300 = 43.333 for the lock, 130 for the picture.
    oe::Sprite* lock = NewSprite(100.0f, 300.0f);
    WakeCatalog(picture);
    oe::GameObject* row = NewObject("menu");
    RecordMenu* menu = row->AddComponent<RecordMenu>();
    menu->itemSlots = ManagedList<RecordMenuItem>::New();
    for (int32_t i = 0; i < 8; ++i)
        menu->itemSlots->Add(NewSlot(lock));
    menu->Start();

    // The row moves through the items, one per record, while itemSlots keeps all eight slots, the
    // hidden ones included.
    ASSERT_EQ(menu->items->Count(), 5);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ((*menu->itemSlots)[i]->get_gameObject()->get_activeSelf(), i < 5) << i;
    // Only the default record is open on a fresh progress.
    RecordMenuItem* open = (*menu->itemSlots)[0];
    EXPECT_FALSE(open->locked);
    EXPECT_TRUE(open->button->get_enabled());
    EXPECT_EQ(open->icon->get_sprite(), picture);
    EXPECT_NEAR(IconSize(open).x, 130.0f, 0.001f);
    EXPECT_NEAR(IconSize(open).y, 32.5f, 0.001f);
    RecordMenuItem* closed = (*menu->itemSlots)[3];
    EXPECT_TRUE(closed->locked);
    EXPECT_FALSE(closed->button->get_enabled());
    EXPECT_EQ(closed->icon->get_sprite(), lock);
    EXPECT_NEAR(IconSize(closed).x, 43.333f, 0.001f);

    // A move disables every button; its end brings back only the open ones.
    open->OnMoveStarted();
    closed->OnMoveStarted();
    EXPECT_FALSE(open->button->get_enabled());
    open->OnMoveEnded();
    closed->OnMoveEnded();
    EXPECT_TRUE(open->button->get_enabled());
    // The end of a move must not simply enable the button, or a locked record could be chosen
    // after the first move.
    EXPECT_FALSE(closed->button->get_enabled());
}

namespace
{
struct PanelStand
{
    bool inside = true;
    int32_t plays = 0;
    std::vector<float> speeds;
};
PanelStand s_Panel;

// Hands out a new state on each call. That does no harm, because the speeds are recorded in
// s_Panel and not on the state.
oe::AnimationState* OpenState(oe::Animation*, KestromString*)
{
    return static_cast<oe::AnimationState*>(KestromAllocateObject(oe::AnimationState::ManagedClass()));
}
void StateSpeed(oe::AnimationState*, float speed)
{
    s_Panel.speeds.push_back(speed);
}
// Accepted and dropped: the tests look at the speed and the number of plays, not at where playing
// starts.
void StateTime(oe::AnimationState*, float) {}
float StateLength(oe::AnimationState*)
{
    return 0.5f;
}
// Reports an idle animation on every call, so a second play cannot be held back by one still
// running; the panel itself has to remember that it is closing.
bool NotPlaying(oe::Animation*)
{
    return false;
}
bool PlayOpen(oe::Animation*, oe::PlayMode)
{
    ++s_Panel.plays;
    return true;
}
oe::AnimationClip* NoClip(oe::Animation*)
{
    return nullptr;
}
// Ignores the point and the camera; the answer is whatever the test case put in s_Panel.
bool PointerInside(oe::RectTransform*, oe::Vector2*, oe::Camera*)
{
    return s_Panel.inside;
}
} // namespace

class RecordPanelTest : public ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        s_Panel = PanelStand{};
        const InternalCallEntry calls[] = {
            InternalCallOf("OrvixEngine.Animation::GetState", &OpenState),
            InternalCallOf("OrvixEngine.AnimationState::set_speed", &StateSpeed),
            InternalCallOf("OrvixEngine.AnimationState::set_time", &StateTime),
            InternalCallOf("OrvixEngine.AnimationState::get_length", &StateLength),
            InternalCallOf("OrvixEngine.Animation::get_isPlaying", &NotPlaying),
            InternalCallOf("OrvixEngine.Animation::PlayDefaultAnimation", &PlayOpen),
            InternalCallOf("OrvixEngine.Animation::get_clip", &NoClip),
            InternalCallOf("OrvixEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
                           &PointerInside),
        };
        RegisterInternalCallTable(calls);
        InternalCallSlot::ForgetAllResolved();
    }
    RecordPreview* NewPanel()
    {
        oe::GameObject* object = NewObject("panel");
        RecordPreview* panel = object->AddComponent<RecordPreview>();
        // Set by hand before the first Update, since the panel plays this animation when it
        // closes.
        panel->openAnimation = m_Fakes->Add<oe::Animation>(object);
        return panel;
    }
    // One frame's look at the panel's input, the pointer held or not, back pressed or not.
    void Frame(RecordPreview* panel, bool held, bool back)
    {
        // The pointer is set on each frame and stays as it was left, which is why the loop below
        // releases it after each case.
        m_Input->SetKeyState(kPrimaryButton, held);
        if (back)
            KeyDown(kEscape);
        panel->Update();
        // Ends the frame: the key presses that count for one frame are dropped, and escape is let
        // go so that the next KeyDown is a new press.
        m_Input->ClearPerFrameState();
        m_Input->SetKeyState(kEscape, false);
    }
    static constexpr int32_t kPrimaryButton = 323;
    static constexpr int32_t kEscape = 27;
};

TEST_F(RecordPanelTest, ThePanelClosesOnceOnBackOrAPressOutside)
{
    // A pointer outside closes the panel only while held, and the back key closes it even with the
    // pointer inside.
    const struct
    {
        bool held, inside, back;
        bool closes;
    } cases[] = {
        {true, true, false, false}, // held inside the panel
        {false, false, false, false},
        {true, false, false, true}, // held outside
        {false, true, true, true},  // the back key
    };
    for (const auto& c : cases)
    {
        // A new panel for each case, because a closing one stays closing.
        RecordPreview* panel = NewPanel();
        s_Panel.inside = c.inside;
        s_Panel.plays = 0;
        s_Panel.speeds.clear();
        Frame(panel, c.held, c.back);
        EXPECT_EQ(panel->closing, c.closes) << c.held << c.inside << c.back;
        EXPECT_EQ(s_Panel.plays, c.closes ? 1 : 0);
        if (c.closes)
        {
            // Played backwards, once: a second back or press changes nothing.
            EXPECT_EQ(s_Panel.speeds, std::vector<float>{-1.0f});
            // The same input again; the number of plays must stay at 1 although the animation
            // reports that it is idle.
            Frame(panel, c.held, c.back);
            EXPECT_EQ(s_Panel.plays, 1);
        }
        // Otherwise the next case's panel would begin with the button still down.
        m_Input->SetKeyState(kPrimaryButton, false);
    }
}

namespace
{
// No touch is reported, so only the keys can move the row.
int32_t NoTouches()
{
    return 0;
}
} // namespace

// The record row's arrow keys, on three bare slots (the row's own start, without the catalogue).
class RecordMenuKeysTest : public ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        const InternalCallEntry calls[] = {InternalCallOf("OrvixEngine.Input::get_touchCount", &NoTouches)};
        RegisterInternalCallTable(calls);
        InternalCallSlot::ForgetAllResolved();
    }
    // Fills the items directly, 100 units apart, and sets the selection before the start, so that
    // the row begins at the record the case names.
    RecordMenu* NewRow(int32_t selected)
    {
        oe::GameObject* row = NewObject("menu");
        RecordMenu* menu = row->AddComponent<RecordMenu>();
        for (int32_t i = 0; i < 3; ++i)
        {
            RecordMenuItem* item = NewObject("slot", row)->AddComponent<RecordMenuItem>();
            item->get_transform()->set_localPosition(oe::Vector3{100.0f * float(i), 0.0f, 0.0f});
            item->button = NewObject("button")->AddComponent<RecordMenuItem>();
            menu->items->Add(item);
        }
        menu->selected = selected;
        // The qualified call runs the base class's start alone; RecordMenu's own start would need
        // a catalogue, and this fixture has none.
        menu->Carousel::Start();
        return menu;
    }
    // One frame with the key going down, then its release, so that pressing the same key in a
    // later case counts as a new press.
    void Press(RecordMenu* menu, int32_t key)
    {
        KeyDown(key);
        menu->Update();
        m_Input->ClearPerFrameState();
        m_Input->SetKeyState(key, false);
    }
    static constexpr int32_t kLeft = 276;
    static constexpr int32_t kRight = 275;
    static constexpr int32_t kUp = 273;
};

TEST_F(RecordMenuKeysTest, TheArrowsMoveOneRecordAndStopAtEitherEnd)
{
    // The last column is the selection after one press: right from 1 gives 2, right from 2 stays
    // at 2 rather than wrapping to 0, and up moves nothing.
    const struct
    {
        int32_t from, key, to;
    } cases[] = {
        {0, kRight, 1}, {1, kRight, 2}, {2, kRight, 2}, // the right arrow on the last record does nothing
        {2, kLeft, 1},  {0, kLeft, 0},  {1, kUp, 1},
    };
    for (const auto& c : cases)
    {
        RecordMenu* menu = NewRow(c.from);
        // Checks that the start kept the selection; without that, the expected move would be
        // measured from the wrong record.
        ASSERT_EQ(menu->get_Selected(), c.from);
        Press(menu, c.key);
        const bool moves = c.to != c.from;
        EXPECT_EQ(menu->get_Selected(), c.to) << c.from << " key " << c.key;
        // One Update takes the row only as far as beginning its snap, although the selection has
        // already changed. A press with no effect leaves it idle.
        EXPECT_EQ(menu->state, moves ? Carousel::kBeginSnap : Carousel::kIdle) << c.from << " key " << c.key;
        EXPECT_EQ(menu->speed, 1.0f);
        // A move tells the slots, whose buttons wait for its end.
        EXPECT_EQ(static_cast<RecordMenuItem*>((*menu->items)[0])->button->get_enabled(), !moves) << c.from;
    }
}
