// The game's flow between levels: the analytics reporter over a stepped clock, the level document
// and its catalogue, the scene flow over the two chapters of the game's catalogue, the application
// root and its bootstrap, and the loading scene, over recording platform calls.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Game/Scripts/Common/AnalyticsReporter.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/LevelCatalog.h"
#include "Game/Scripts/Flow/LevelDocumentParser.h"
#include "Game/Scripts/Flow/LoadingOverlay.h"
#include "Game/Scripts/Flow/LoadingScene.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Game/Scripts/Flow/ServicesBootstrap.h"
#include "Game/Scripts/Tests/FlowStandIns.h"
#include "Game/Scripts/Tests/GameWorld.h"
#include "Game/Scripts/Tests/ResourceStandIn.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace oe = OrvixEngine;

namespace
{
KestromString* T(const std::string& text)
{
    return GameText::Of(text);
}

std::string U(const KestromString* text)
{
    return GameText::Utf8(text);
}

// The game's catalogue as the content tool writes it.
const char kGameLevels[] = R"(<levels>
  <chapter name="c1" title="chapter.c1"><group name="g1"><set name="s1">
    <level name="L01"/><level name="L02"/><level name="L03" marked="true"/>
  </set></group></chapter>
  <chapter name="c2" title="chapter.c2"><group name="g1"><set name="s1">
    <level name="L04"/><level name="L05" reward="r1"/>
  </set></group></chapter>
</levels>)";

// The time the stopwatch reads, in ticks of 100 nanoseconds: 10000 of them make a millisecond,
// which is why tests add 10000 * ms.
int64_t s_Ticks = 0;
int64_t SteppedClock()
{
    return s_Ticks;
}

// Counts the scene flow's three notices.
struct FlowListener : KestromObject
{
    // The counters have no initialisers; the tests compare absolute counts, so they count on a
    // freshly allocated object starting at zero.
    int32_t leaving;
    int32_t loading;
    int32_t changing;

    // The definition is made on the first call and kept in a static, so every listener shares one
    // class. A new handler has to be added to this chain as well as to the struct.
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class = ManagedClassDefinition<FlowListener>(GameImage(), "", "FlowListener", nullptr)
                                           .Field<&FlowListener::leaving>("leaving")
                                           .Field<&FlowListener::loading>("loading")
                                           .Field<&FlowListener::changing>("changing")
                                           .Method<&FlowListener::OnLeaving>("OnLeaving")
                                           .Method<&FlowListener::OnLoading>("OnLoading")
                                           .Method<&FlowListener::OnChanging>("OnChanging")
                                           .Done();
        return s_Class;
    }
    // Both event arguments are ignored: the tests ask only how often a notice came.
    void OnLeaving(KestromObject*, KestromObject*) { ++leaving; }
    void OnLoading(KestromObject*, KestromObject*) { ++loading; }
    void OnChanging(KestromObject*, KestromObject*) { ++changing; }
};

class FlowTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        FlowStandIns::Install();
        m_Resources.emplace();
        FlowStandIns::platform = 1;
        Forget();
        SystemDiagnostics::Stopwatch::SetClock(&SteppedClock);
        s_Ticks = 0;
    }
    // Undoes SetUp from the top down. The stepped clock is taken out first, the static instances
    // are dropped while the world that holds their objects still exists, and the game world goes
    // last.
    void TearDown() override
    {
        SystemDiagnostics::Stopwatch::SetClock(nullptr);
        Forget();
        m_Resources.reset();
        FlowStandIns::Uninstall();
        GameWorld::TearDown();
    }
    // Clears the static instances and the pair of chapter names. The first instance of a service
    // wins and later ones are refused, so a test that builds a second set of services has to call
    // this first.
    static void Forget()
    {
        AppSettings::set_Instance(nullptr);
        LevelCatalog::ClearInstance();
        SceneFlow::ClearInstance();
        LoadingOverlay::ClearInstance();
        ChapterTransition::enteringChapter() = nullptr;
        ChapterTransition::leavingChapter() = nullptr;
    }

    AppSettings* NewRoot() { return NewObject("Root")->AddComponent<AppSettings>(); }

    // A catalogue woken with its document (it reads the document at its wake-up).
    LevelCatalog* NewCatalog(const char* document)
    {
        m_Resources->Put("levels", document);
        oe::GameObject* holder = NewObject("catalogue");
        // The holder is inactive while the component is added, which holds back its wake-up until
        // `source` is set. Activating it wakes the catalogue, which then parses the document; with
        // an active holder it would wake without one.
        holder->SetActive(false);
        LevelCatalog* catalog = holder->AddComponent<LevelCatalog>();
        catalog->source = oe::Resources::Load<oe::TextAsset>(T("levels"));
        holder->SetActive(true);
        return catalog;
    }

    // Root, the game's catalogue and a flow, the progress at the level given.
    SceneFlow* NewFlow(const char* level = "L01")
    {
        // The flow picks its current level when it wakes, from the saved progress and the
        // catalogue, so both have to be ready before the component is added. A level the catalogue
        // lacks makes it start at the first one.
        AppSettings* root = NewRoot();
        root->get_Progress()->get_Progress()->currentLevel = T(level);
        NewCatalog(kGameLevels);
        SceneFlow* flow = NewObject("flow")->AddComponent<SceneFlow>();
        // Drops loads recorded during the set-up, so a test's counts begin with its own first
        // action.
        FlowStandIns::sceneLoads.clear();
        return flow;
    }

    // Attaches one listener to all three events, so its counters show which notices a single call
    // of the flow sent.
    FlowListener* Listen(SceneFlow* flow)
    {
        auto* listener = static_cast<FlowListener*>(KestromAllocateObject(FlowListener::ManagedClass()));
        flow->add_SceneLeaving(ManagedDelegateTo<SceneFlow::FlowEvent, &FlowListener::OnLeaving>(listener));
        flow->add_LevelLoading(ManagedDelegateTo<SceneFlow::FlowEvent, &FlowListener::OnLoading>(listener));
        flow->add_LevelSceneChanging(ManagedDelegateTo<SceneFlow::FlowEvent, &FlowListener::OnChanging>(listener));
        return listener;
    }

    static PlayerProgress* Progress() { return AppSettings::get_Instance()->get_Progress()->get_Progress(); }

    std::optional<ResourceStandIn> m_Resources;
};

TEST_F(FlowTest, AnAttemptSeriesIsReportedOnceAtItsFirstCompletion)
{
    AnalyticsReporter* reporter = AnalyticsReporter::New();
    // The first BeginLevel opens the series with no attempts counted; each further one for the
    // same level adds one. Three calls therefore report 2 attempts, and the time runs from the
    // first: 400 + 1100 = 1500 ms.
    reporter->BeginLevel(T("A"));
    s_Ticks += 10000 * 400;
    reporter->BeginLevel(T("A"));
    reporter->BeginLevel(T("A"));
    s_Ticks += 10000 * 1100;
    // The event is named after the level that was begun, not after the argument, hence
    // level_complete_A.
    reporter->CompleteLevel(T("ignored"), true);
    ASSERT_EQ(FlowStandIns::events.size(), 1u);
    EXPECT_EQ(FlowStandIns::events[0].name, "level_complete_A");
    EXPECT_EQ(FlowStandIns::events[0].values["attempts"], "2");
    EXPECT_EQ(FlowStandIns::events[0].values["time_ms"], "1500") << "the whole series";

    reporter->BeginLevel(T("A"));
    // With false for a first completion nothing is sent, yet the series still ends, so the next
    // BeginLevel counts from 0 again.
    reporter->CompleteLevel(T("A"), false);
    EXPECT_EQ(FlowStandIns::events.size(), 1u) << "only first completions are sent";
    reporter->BeginLevel(T("A"));
    EXPECT_EQ(reporter->attempts, 0) << "a new series";

    s_Ticks += 10000 * 300;
    // Beginning another level while A is open logs A as left and restarts the timing, so the 300
    // ms spent in A do not count for B.
    reporter->BeginLevel(T("B"));
    EXPECT_EQ(CoreApiWorld::CountLogged("A was left without a report"), 1);
    s_Ticks += 10000 * 200;
    // Time between the two PauseTiming calls is left out: 200 + 50 = 250 ms are reported, not
    // 5250.
    reporter->PauseTiming(true);
    s_Ticks += 10000 * 5000;
    reporter->PauseTiming(false);
    s_Ticks += 10000 * 50;
    reporter->LevelAbandoned(T("B"));
    ASSERT_EQ(FlowStandIns::events.size(), 2u);
    EXPECT_EQ(FlowStandIns::events[1].name, "level_abandon_B");
    EXPECT_EQ(FlowStandIns::events[1].values["time_ms"], "250") << "from B's start, the pause left out";
    EXPECT_EQ(FlowStandIns::events[1].values["attempts"], "0");

    // The abandon above closed the series, so none of these three calls has a level to report, and
    // the event count stays at 2.
    reporter->LevelAbandoned(T("B"));
    reporter->AbandonIfActive();
    reporter->CompleteLevel(T("B"), true);
    EXPECT_EQ(FlowStandIns::events.size(), 2u) << "nothing without a current level";
}

TEST_F(FlowTest, ValuesAndPromptAnswersAreSentAsTheyCome)
{
    AnalyticsReporter* reporter = AnalyticsReporter::New();
    // No level has begun yet, so the event name ends after its prefix; after BeginLevel the same
    // call carries the level's name.
    reporter->ReportValue(T("x"), 7);
    reporter->BeginLevel(T("L02"));
    reporter->ReportValue(T("x"), 9);
    // The first number selects the choice and the second the answer. For the store prompt 2 is
    // parents, 1 is rate and 0 is more; an answer of 1 is opened and 0 is asked.
    reporter->ReportLinkChoice(1, 0);
    reporter->ReportStoreChoice(2, 1);
    reporter->ReportStoreChoice(1, 0);
    reporter->ReportStoreChoice(0, 0);
    ASSERT_EQ(FlowStandIns::events.size(), 6u);
    EXPECT_EQ(FlowStandIns::events[0].name, "level_value_");
    EXPECT_EQ(FlowStandIns::events[0].values["value"], "7");
    EXPECT_EQ(FlowStandIns::events[1].name, "level_value_L02");
    const struct
    {
        const char* name;
        const char* choice;
        const char* answer;
    } prompts[] = {{"link_prompt", "parents", "asked"},
                   {"store_prompt", "parents", "opened"},
                   {"store_prompt", "rate", "asked"},
                   {"store_prompt", "more", "asked"}};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // The first two events are the value reports, so the prompts start at index 2. `at` is
        // used because the event is const; a missing key throws and fails the test instead of
        // adding an empty value.
        const FlowStandIns::Event& event = FlowStandIns::events[2 + i];
        EXPECT_EQ(event.name, prompts[i].name);
        EXPECT_EQ(event.values.at("choice"), prompts[i].choice);
        EXPECT_EQ(event.values.at("answer"), prompts[i].answer);
        EXPECT_EQ(event.values.at("version"), "1.0");
    }
}

TEST_F(FlowTest, TheLevelDocumentKeepsOnlyItsSetsAndLevels)
{
    ManagedList<LevelChapter>* game = LevelDocumentParser::Parse(T(kGameLevels));
    ASSERT_EQ(game->Count(), 2);
    LevelChapter* first = (*game)[0];
    EXPECT_EQ(U(first->name), "c1");
    EXPECT_EQ(U(first->titleKey), "chapter.c1");
    ASSERT_EQ(first->groups->Count(), 1);
    LevelGroup* group = (*first->groups)[0];
    EXPECT_EQ(U(group->key), "g1");
    EXPECT_EQ(group->index, 0);
    ASSERT_EQ(group->levels->Count(), 3);
    EXPECT_EQ(U((*group->levels)[2]->name), "L03");
    EXPECT_EQ(U((*group->levels)[2]->setKey), "s1");
    EXPECT_TRUE((*group->levels)[2]->marked);
    EXPECT_FALSE((*group->levels)[0]->marked);
    EXPECT_EQ((*group->levels)[0]->rewardRecord, nullptr);
    // The second level of the second chapter's first group, which is L05.
    LevelEntry* last = (*(*(*game)[1]->groups)[0]->levels)[1];
    EXPECT_EQ(U(last->rewardRecord), "r1");

    // Text, comments and unknown elements are mixed in at several depths. The parser has to step
    // over them without losing the level that follows: between `one` and `two` stand a comment and
    // an unknown element, and still exactly two levels come out.
    ManagedList<LevelChapter>* mixed = LevelDocumentParser::Parse(
        T(R"(<x><chapter name="a" title="t"><group name="g"> text <!-- note --><other name="o"/>
              <set name="s">words<level name="one" marked="True"/><!-- c --><lvl name="no"/><level name="two"/></set>
            </group><group name="empty"/></chapter><wrap><chapter name="b" title="u"/></wrap></x>)"));
    ASSERT_EQ(mixed->Count(), 2) << "chapters anywhere in the document";
    LevelChapter* a = (*mixed)[0];
    ASSERT_EQ(a->groups->Count(), 2);
    ManagedList<LevelEntry>* levels = (*a->groups)[0]->levels;
    ASSERT_EQ(levels->Count(), 2);
    EXPECT_EQ(U((*levels)[0]->name), "one");
    // Only the lower-case literal sets the mark: marked="True" reads as false, where marked="true"
    // in the game's catalogue reads as true.
    EXPECT_FALSE((*levels)[0]->marked) << "the true literal in another case";
    EXPECT_EQ(U((*levels)[1]->name), "two");
    // The index counts groups within their chapter, and a group without sets still takes one and
    // has an empty level list, not a null one.
    EXPECT_EQ((*a->groups)[1]->index, 1);
    EXPECT_EQ((*a->groups)[1]->levels->Count(), 0);
    EXPECT_EQ((*mixed)[1]->groups->Count(), 0);

    // Each document lacks one required attribute: the chapter's name, its title, the group's name,
    // the set's name, the level's name. They raise rather than yield a half-filled entry. The last
    // is not closed, which the XML reader itself refuses.
    const struct
    {
        const char* document;
        const char* raised;
    } refused[] = {
        {R"(<chapter title="t"/>)", "NullReferenceException"},
        {R"(<chapter name="c"/>)", "NullReferenceException"},
        {R"(<chapter name="c" title="t"><group/></chapter>)", "NullReferenceException"},
        {R"(<chapter name="c" title="t"><group name="g"><set><level name="l"/></set></group></chapter>)",
         "NullReferenceException"},
        {R"(<chapter name="c" title="t"><group name="g"><set name="s"><level/></set></group></chapter>)",
         "NullReferenceException"},
        {R"(<chapter name="c" title="t">)", "XmlException"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(CatchRaised([&] { LevelDocumentParser::Parse(T(c.document)); }).className, c.raised);
    }
}

TEST_F(FlowTest, TheCatalogueFindsChaptersByName)
{
    // The name c1 stands twice, at positions 0 and 2, because the two lookups settle a duplicate
    // differently: IndexOfChapter gives position 0, while FindChapter gives the chapter titled "c"
    // at position 2.
    LevelCatalog* catalog = NewCatalog(
        R"(<l><chapter name="c1" title="a"/><chapter name="c2" title="b"/><chapter name="c1" title="c"/></l>)");
    EXPECT_EQ(LevelCatalog::get_Instance(), catalog);
    EXPECT_EQ(catalog->get_Chapters()->Count(), 3);
    EXPECT_EQ(catalog->IndexOfChapter(T("c1")), 0) << "the first of the name";
    EXPECT_EQ(U(catalog->FindChapter(T("c1"))->titleKey), "c") << "the last of the name";
    // An unknown name gives null here and -1 from the index lookup, and the two calls together log
    // one message.
    EXPECT_EQ(catalog->FindChapter(T("c9")), nullptr);
    EXPECT_EQ(catalog->IndexOfChapter(T("c9")), -1);
    EXPECT_EQ(CoreApiWorld::CountLogged("No chapter \"c9\""), 1);
    // The first catalogue keeps its chapters although the document under "levels" is replaced
    // here, since it was read at its wake-up.
    LevelCatalog* second = NewCatalog(kGameLevels);
    EXPECT_EQ(LevelCatalog::get_Instance(), catalog);
    EXPECT_EQ(second->get_Chapters()->Count(), 0) << "a duplicate reads nothing";
    EXPECT_EQ(CoreApiWorld::CountLogged("A second level catalogue"), 1);
}

TEST_F(FlowTest, CompletingALevelMovesAlongTheSequenceAndThroughTheChapterMap)
{
    // One row per kind of step. From L01 and L04 the next level of the same chapter is loaded
    // directly. From L03 the chapter ends, so the map is loaded while the current level already
    // becomes L04. L05 is the last of all and wraps round to L01, leaving c2 and entering c1. A
    // null chapter means that no transition was set.
    const struct
    {
        const char* from;
        const char* loaded;
        const char* current;
        const char* leaving;
        const char* entering;
    } cases[] = {
        {"L01", "L02", "L02", nullptr, nullptr},
        {"L03", "ChapterMap", "L04", "c1", "c2"},
        {"L04", "L05", "L05", nullptr, nullptr},
        {"L05", "ChapterMap", "L01", "c2", "c1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from);
        // Each row builds a new root, catalogue and flow; without this the previous row's
        // instances would still hold the place and the new ones would count as duplicates.
        Forget();
        SceneFlow* flow = NewFlow(c.from);
        ASSERT_EQ(SceneFlow::get_Instance(), flow);
        EXPECT_EQ(U(flow->CurrentLevelName()), c.from);
        // Emptied after the set-up, so the saved text and the single event checked below can only
        // come from this completion.
        FlowStandIns::prefs.clear();
        FlowStandIns::events.clear();
        // The reporter sends a completion only for a level that was begun, so the attempt is
        // opened by hand before the flow completes it.
        AppSettings::get_Instance()->get_Analytics()->BeginLevel(T(c.from));
        flow->CompleteCurrent();
        ASSERT_EQ(FlowStandIns::events.size(), 1u);
        EXPECT_EQ(FlowStandIns::events[0].name, std::string("level_complete_") + c.from) << "a first completion";
        ASSERT_EQ(FlowStandIns::sceneLoads.size(), 1u);
        EXPECT_EQ(FlowStandIns::sceneLoads[0].name, c.loaded);
        // A level or map replaces the scene on screen, unlike the additive loads of the loading
        // scene.
        EXPECT_FALSE(FlowStandIns::sceneLoads[0].additive);
        EXPECT_TRUE(FlowStandIns::sceneLoads[0].mustCompleteNextFrame);
        EXPECT_EQ(U(flow->CurrentLevelName()), c.current);
        EXPECT_TRUE(Progress()->IsLevelCompleted(T(c.from)));
        EXPECT_TRUE(Progress()->IsLevelUnlocked(T(c.current)));
        EXPECT_EQ(U(Progress()->currentLevel), c.current);
        // Looks for the field inside the saved JSON text, which shows that the new current level
        // was set before the save. If the save came first, the text would still name the completed
        // level.
        EXPECT_NE(FlowStandIns::prefs["progress"].find(std::string("\"currentLevel\":\"") + c.current + "\""),
                  std::string::npos)
            << "saved";
        // The chapter statics may be null, so null is compared as empty text on both sides rather
        // than passed on to U().
        EXPECT_EQ(ChapterTransition::leavingChapter() == nullptr ? "" : U(ChapterTransition::leavingChapter()),
                  c.leaving == nullptr ? "" : c.leaving);
        EXPECT_EQ(ChapterTransition::enteringChapter() == nullptr ? "" : U(ChapterTransition::enteringChapter()),
                  c.entering == nullptr ? "" : c.entering);
    }
}

// A build without the chapter map: the last level's completion is saved, the engine is asked for
// the map and has none, and the flow says so and stays in the level, its objects not told to leave.
TEST_F(FlowTest, WithoutAChapterMapInTheBuildTheCompletedLevelStays)
{
    SceneFlow* flow = NewFlow("L05");
    FlowListener* listener = Listen(flow);
    FlowStandIns::missingScenes = {"ChapterMap"};
    flow->CompleteCurrent();
    ASSERT_EQ(FlowStandIns::sceneLoads.size(), 1u);
    EXPECT_EQ(FlowStandIns::sceneLoads[0].name, "ChapterMap");
    // The leaving notice may go out only once the load has been accepted, because objects that
    // were told to leave would remain on screen in a level that stays.
    EXPECT_EQ(listener->leaving, 0) << "nothing leaves";
    EXPECT_EQ(CoreApiWorld::CountLogged("The chapter map is not in this build; the level stays"), 1);
    EXPECT_TRUE(Progress()->IsLevelCompleted(T("L05")));
    EXPECT_EQ(U(flow->CurrentLevelName()), "L01") << "the next chapter's first level, as with the map";
}

TEST_F(FlowTest, GoingBackCompletesTheLevelAndLoadsThePreviousOne)
{
    SceneFlow* flow = NewFlow("L02");
    // Going back counts the level being left as completed: L02 is marked although the player moves
    // to L01.
    flow->GoPrevious();
    ASSERT_EQ(FlowStandIns::sceneLoads.size(), 1u);
    EXPECT_EQ(FlowStandIns::sceneLoads[0].name, "L01");
    EXPECT_TRUE(Progress()->IsLevelCompleted(T("L02")));
    EXPECT_EQ(U(flow->CurrentLevelName()), "L01");

    // Emptied so that any save by the second call would show. At L01 the call has to return before
    // it completes, saves or loads anything.
    FlowStandIns::prefs.clear();
    flow->GoPrevious();
    EXPECT_EQ(FlowStandIns::sceneLoads.size(), 1u) << "nothing before the first level";
    EXPECT_TRUE(FlowStandIns::prefs.empty()) << "and nothing saved";
}

TEST_F(FlowTest, RestartingTheLevelOnScreenDoesNotSayTheSceneChanges)
{
    SceneFlow* flow = NewFlow("L02");
    FlowListener* listener = Listen(flow);
    // The flow compares the wanted level with the active scene's name. L02 over L02 is a restart,
    // so the leaving and loading notices come without the changing one; the next load, L04,
    // differs from the active scene and sends all three.
    FlowStandIns::activeScene = "L02";
    flow->LoadByName(T("L02"));
    EXPECT_EQ(listener->leaving, 1);
    EXPECT_EQ(listener->loading, 1);
    EXPECT_EQ(listener->changing, 0);
    flow->LoadByName(T("L04"));
    EXPECT_EQ(listener->loading, 2);
    EXPECT_EQ(listener->changing, 1);
    EXPECT_EQ(U(flow->CurrentLevelName()), "L04");
    // The map is not a level: the third leaving notice comes, while the loading count stays at 2.
    flow->ReturnToChapterMap();
    EXPECT_EQ(listener->leaving, 3);
    EXPECT_EQ(listener->loading, 2);
    // This is a newly made delegate, not the one added in Listen(); the removal works because
    // delegates compare by target and method.
    flow->remove_SceneLeaving(ManagedDelegateTo<SceneFlow::FlowEvent, &FlowListener::OnLeaving>(listener));
    flow->NotifySceneLeaving();
    EXPECT_EQ(listener->leaving, 3) << "removed";

    // The lookup must fail before the flow changes its current level, otherwise an unknown name
    // would leave it pointing at nothing.
    const RaisedException unknown = CatchRaised([&] { flow->LoadByName(T("L09")); });
    EXPECT_EQ(unknown.className, "KeyNotFoundException");
    EXPECT_EQ(U(flow->CurrentLevelName()), "L04") << "the state stays";
}

TEST_F(FlowTest, ASavedLevelTheCatalogueLacksStartsAtTheFirstLevel)
{
    SceneFlow* flow = NewFlow("L77");
    EXPECT_EQ(U(flow->CurrentLevelName()), "L01");
    EXPECT_EQ(CoreApiWorld::CountLogged("The saved level \"L77\" is not in the catalogue"), 1);
    // The second flow is refused as it wakes: the first stays the instance, and the second never
    // gets a current level.
    SceneFlow* second = NewObject("another flow")->AddComponent<SceneFlow>();
    EXPECT_EQ(SceneFlow::get_Instance(), flow);
    EXPECT_EQ(second->current, nullptr);
    EXPECT_EQ(CoreApiWorld::CountLogged("A second scene flow"), 1);
}

TEST_F(FlowTest, TheRootOwnsTheServicesOnceAndKeepsTheScreenAwake)
{
    AppSettings* root = NewRoot();
    EXPECT_EQ(AppSettings::get_Instance(), root);
    EXPECT_NE(root->get_Prefs(), nullptr);
    EXPECT_EQ(U(root->get_Progress()->get_Progress()->currentLevel), "L01");
    EXPECT_NE(root->get_Analytics(), nullptr);
    // -1 is the engine's value for a screen that never sleeps.
    EXPECT_EQ(FlowStandIns::sleepTimeout, -1);
    AppSettings* second = NewObject("Root")->AddComponent<AppSettings>();
    // A refused root makes no services of its own, so its preferences stay null and the first
    // root's remain in use.
    EXPECT_EQ(AppSettings::get_Instance(), root);
    EXPECT_EQ(second->get_Prefs(), nullptr);
    // Awake is called by hand to catch the exception it raises and read its text; the check after
    // it shows that the refused call did not displace the first root.
    const RaisedException again = CatchRaised([&] { second->Awake(); });
    EXPECT_EQ(again.className, "Exception");
    EXPECT_EQ(again.message, "An application root exists already; a scene may hold at most one");
    EXPECT_EQ(AppSettings::get_Instance(), root);
}

TEST_F(FlowTest, TheBootstrapMakesNothingWhenThePersistentObjectsExist)
{
    oe::GameObject* holder = NewObject("bootstrap");
    // Kept inactive so that adding the component does not run its wake-up; the test calls
    // EnsureServices itself, once per step.
    holder->SetActive(false);
    ServicesBootstrap* bootstrap = holder->AddComponent<ServicesBootstrap>();
    // No prefab is set, so each missing object raises. The order is root, overlay, popups:
    // supplying one moves the message on to the next, and with all three present nothing is
    // raised, which CatchRaised reports as "not raised".
    EXPECT_EQ(CatchRaised([&] { bootstrap->EnsureServices(); }).message,
              "The scene needs the application root, and no root prefab is set");
    NewRoot();
    EXPECT_EQ(CatchRaised([&] { bootstrap->EnsureServices(); }).message,
              "The scene needs the loading overlay, and no overlay prefab is set");
    NewObject("overlay")->AddComponent<LoadingOverlay>();
    EXPECT_EQ(CatchRaised([&] { bootstrap->EnsureServices(); }).message,
              "The scene needs the popups, and no popups prefab is set");
    // A plain object with the right name is enough for the popups; no component is needed for them
    // to count as present.
    NewObject("Popups");
    EXPECT_EQ(CatchRaised([&] { bootstrap->EnsureServices(); }).message, "not raised");

    // The suffix stands twice, as on a clone of a clone, and both have to go, not only the last.
    oe::GameObject* clone = NewObject("Root(Clone)(Clone)");
    ServicesBootstrap::StripCloneSuffix(clone);
    EXPECT_EQ(U(clone->get_name()), "Root");
}

TEST_F(FlowTest, TheLoadingSceneLoadsFiveScenesThenGoes)
{
    oe::GameObject* holder = NewObject("loading");
    LoadingScene* loading = holder->AddComponent<LoadingScene>();
    // The coroutine object is made and stepped by hand, so each MoveNext is one resumption and the
    // test decides what happens between them. Its owner has to be set, as the routine destroys the
    // owner's object at the end.
    auto* routine = static_cast<LoadingRoutine*>(KestromAllocateObject(LoadingRoutine::ManagedClass()));
    routine->owner = loading;
    EXPECT_TRUE(routine->MoveNext());
    EXPECT_TRUE(FlowStandIns::sceneLoads.empty()) << "after the first wait";
    // The second step issues all five loads together, before any of them is waited for.
    EXPECT_TRUE(routine->MoveNext());
    ASSERT_EQ(FlowStandIns::sceneLoads.size(), 5u);
    // The five named in the game's build list; the fourth must not be the start scene itself, which
    // would load the loader again.
    const char* const names[] = {"Services", "Popups", "Music", "Backdrop", "ChapterMap"};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(FlowStandIns::sceneLoads[i].name, names[i]);
        // Additive, so that each scene joins the ones already loaded instead of replacing them and
        // the loader with them.
        EXPECT_TRUE(FlowStandIns::sceneLoads[i].additive);
        EXPECT_FALSE(FlowStandIns::sceneLoads[i].mustCompleteNextFrame);
    }
    // While the operations report that they are not done, the routine keeps yielding however often
    // it is stepped; only loadsDone lets it finish.
    EXPECT_TRUE(routine->MoveNext());
    EXPECT_TRUE(routine->MoveNext()) << "the loads are not done";
    EXPECT_TRUE(routine->MoveNext());
    FlowStandIns::loadsDone = true;
    EXPECT_FALSE(routine->MoveNext());
    // Destruction takes effect in the course of a frame, so one has to run before the holder
    // compares as gone.
    RunFrame();
    EXPECT_FALSE(oe::Object::op_Implicit(holder));
}

TEST_F(FlowTest, ASecondOverlayRemovesItselfAndTheFirstHidesAfterALoad)
{
    oe::GameObject* first = NewObject("overlay");
    LoadingOverlay* overlay = first->AddComponent<LoadingOverlay>();
    EXPECT_EQ(LoadingOverlay::get_Instance(), overlay);
    // The overlay hides its own object as it wakes, so it starts inactive until Show() is called.
    EXPECT_FALSE(first->get_activeSelf());
    oe::GameObject* second = NewObject("overlay");
    second->AddComponent<LoadingOverlay>();
    // The duplicate overlay destroys its whole game object, which is visible only after a frame.
    RunFrame();
    EXPECT_FALSE(oe::Object::op_Implicit(second));
    EXPECT_EQ(CoreApiWorld::CountLogged("A second loading overlay"), 1);
    // Shown twice on purpose: the handler must be attached once, or a later load would leave one
    // copy behind.
    overlay->Show();
    overlay->Show();
    EXPECT_TRUE(first->get_activeSelf());
    EXPECT_EQ(KestromDelegateCount(oe::SceneManagement::SceneManager::SceneLoadedHandlers()), 1) << "attached once";
    // Plays the engine's notice that a scene has loaded. The overlay hides and detaches its
    // handler, so the count returns to 0 and the next Show() attaches it afresh.
    oe::SceneManagement::SceneManager::Internal_SceneLoaded({1}, oe::SceneManagement::LoadSceneMode::Single);
    EXPECT_FALSE(first->get_activeSelf());
    EXPECT_EQ(KestromDelegateCount(oe::SceneManagement::SceneManager::SceneLoadedHandlers()), 0);
}

// Hands the registrar a callback that makes the listener's class. ManagedClass() keeps its result,
// so a later Listen() gets that same class and does not define a second one.
const KestromImageRegistrar s_FlowTestsRegistrar([] { FlowListener::ManagedClass(); });
} // namespace
