// The chapter screen's set-up as the player runs it: on the game's bundle (null device), once L01
// settled, a chapter of 4 groups of 20 levels joins the live catalogue and `ChapterPager::Setup`
// lays it out on four fresh pages (each page's texts, 20 buttons cloned from the level-button
// template, placed in the grid, numbered and refreshed against the live progress, flow and popup).
// Beside it, the same template cloned 80 times alone: the clones are what the set-up cannot do
// without. Each round builds its pages untimed and removes them (and the clones) untimed; all rounds
// run in one child process, one benchmark iteration each (manual time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Benchmarks/Game/GamePlayerRun.h"
#include "Game/Scripts/Common/SingleInstance.h"
#include "Game/Scripts/Flow/LevelCatalog.h"
#include "Game/Scripts/Screens/ChapterPage.h"
#include "Game/Scripts/Screens/ChapterPager.h"
#include "Game/Scripts/Screens/ChapterTexts.h"
#include "Game/Scripts/Screens/LevelButton.h"
#include "Game/Scripts/Screens/PopupManager.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Mono/Scripts/TextAsset.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
const int kRounds = 20;
const int kGroups = 4, kLevelsPerGroup = 20;
const int kSetupFrame = 30;
const char kChapterName[] = "bench chapter";

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

KestromString* S(const char* text)
{
    return KestromStringFromUTF8(text);
}

struct PagerRun
{
    double setup[kRounds] = {};
    double clone[kRounds] = {};
    int32_t rounds = 0;
    // Of the last set-up: its buttons and the last button's number.
    int32_t buttons = 0, lastNumber = 0;
};
PagerRun s_Run;

oe::GameObject* NewObject(const char* name, oe::GameObject* parent = nullptr)
{
    oe::GameObject* object = oe::GameObject::New(S(name));
    if (parent != nullptr)
        object->get_transform()->SetParent(parent->get_transform());
    return object;
}

// A UI object: a game object made with a rect transform.
oe::GameObject* NewUiObject(const char* name)
{
    ManagedArray<ManagedSystemType*>* components = ManagedArray<ManagedSystemType*>::New(1);
    components->Elements()[0] = oe::TypeOf<oe::RectTransform>();
    return oe::GameObject::New(S(name), components);
}

oe::UI::Text* NewText(const char* name, oe::GameObject* parent)
{
    return NewObject(name, parent)->AddComponent<oe::UI::Text>();
}

oe::TextAsset* NewTextAsset(const char* name, const std::string& text)
{
    auto* asset = static_cast<::TextAsset*>(::Object::Produce(
        ::TextAsset::GetClassTypeRecord(), ::TextAsset::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    asset->SetScriptString(core::string(text.data(), text.size()));
    asset->SetName(name);
    return static_cast<oe::TextAsset*>(GetOrCreateScriptingWrapper(asset));
}

// The chapter of 4 x 20 levels in the live catalogue, its groups' texts the catalogue's first
// chapter's title (a key the game's texts hold); the chapter texts and the popup when the bundle
// has none.
bool AddBenchChapter()
{
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    if (catalog == nullptr || catalog->get_Chapters()->Count() == 0)
        return false;
    KestromString* titleKey = (*catalog->get_Chapters())[0]->titleKey;
    const std::string title = KestromStringToUTF8(titleKey);
    LevelChapter* chapter = LevelChapter::New(S(kChapterName), titleKey);
    std::string texts = "{";
    for (int g = 0; g < kGroups; ++g)
    {
        char key[16], level[16];
        snprintf(key, sizeof(key), "bench%d", g);
        LevelGroup* group = LevelGroup::New(S(key), g);
        for (int l = 0; l < kLevelsPerGroup; ++l)
        {
            snprintf(level, sizeof(level), "B%02d", g * kLevelsPerGroup + l + 1);
            group->levels->Add(LevelEntry::New(S(level), S(key)));
        }
        chapter->groups->Add(group);
        if (g > 0)
            texts += ',';
        texts.append("\"").append(key).append("\":{\"titleKey\":\"").append(title);
        texts.append("\",\"subtitleKey\":\"").append(title).append("\"}");
    }
    texts += "}";
    catalog->chaptersByName->set_Item(chapter->name, chapter);
    if (SingleInstance<ChapterTexts>::Live() == nullptr)
    {
        oe::GameObject* holder = NewObject("ChapterTexts");
        holder->SetActive(false);
        holder->AddComponent<ChapterTexts>()->source = NewTextAsset("game/chapter-texts", texts);
        holder->SetActive(true);
    }
    // The buttons of locked levels ask the popup whether every level is open.
    if (SingleInstance<PopupManager>::Live() == nullptr)
    {
        oe::GameObject* object = NewObject("Popup");
        object->SetActive(false);
        PopupManager* popup = object->AddComponent<PopupManager>();
        popup->panel = NewObject("panel", object);
        popup->background = NewObject("background", object)->AddComponent<oe::UI::Image>();
        popup->digits = NewText("digits", object);
        object->SetActive(true);
    }
    return true;
}

// The chapter screen's level button: its image, label and three markers. Its script is listed, as a
// bundle lists the scripts of its prefabs, so that its clones carry it.
oe::GameObject* NewButtonTemplate()
{
    if (FindMonoScriptForClass(LevelButton::ManagedClass()) == nullptr)
        CreateMonoScriptForClass(LevelButton::ManagedClass());
    oe::GameObject* object = NewUiObject("Level Button");
    LevelButton* button = object->AddComponent<LevelButton>();
    button->image = NewObject("image", object)->AddComponent<oe::UI::Image>();
    button->label = NewText("label", object);
    button->openColour = oe::Color{1, 1, 1, 1};
    button->lockedColour = oe::Color{0.5f, 0.5f, 0.5f, 1};
    button->currentMarker = NewObject("current", object);
    button->lockedMarkedMarker = NewObject("lockedMarked", object);
    button->openMarkedMarker = NewObject("openMarked", object);
    return object;
}

// Four fresh pages over fresh grids; the objects to remove afterwards in made.
void NewPages(ChapterPager* pager, oe::GameObject* buttonTemplate, std::vector<oe::GameObject*>& made)
{
    pager->pages = ManagedList<ChapterPage>::New();
    for (int p = 0; p < kGroups; ++p)
    {
        ChapterPage* page = NewObject("page", pager->get_gameObject())->AddComponent<ChapterPage>();
        page->title = NewText("pageTitle", page->get_gameObject());
        page->subtitle = NewText("pageSubtitle", page->get_gameObject());
        oe::GameObject* grid = NewUiObject("grid");
        page->grid = ManagedCastTo<oe::RectTransform>(grid->get_transform());
        page->buttonTemplate = buttonTemplate;
        pager->pages->Add(page);
        made.push_back(page->get_gameObject());
        made.push_back(grid);
    }
}

// The buttons the set-up made, and the number on the last one.
int32_t ButtonsOf(ChapterPager* pager, int32_t& lastNumber)
{
    int32_t buttons = 0;
    lastNumber = 0;
    for (int p = 0; p < pager->pages->Count(); ++p)
    {
        ManagedList<LevelButton>* shown = (*pager->pages)[p]->buttons;
        buttons += shown->Count();
        if (shown->Count() > 0)
            lastNumber = std::stoi(KestromStringToUTF8((*shown)[shown->Count() - 1]->label->get_text()));
    }
    return buttons;
}

void MeasurePager(int frame)
{
    if (frame != kSetupFrame || !AddBenchChapter())
        return;
    oe::GameObject* buttonTemplate = NewButtonTemplate();
    ChapterPager* pager = NewObject("Pager")->AddComponent<ChapterPager>();
    pager->title = NewText("title", pager->get_gameObject());
    for (int round = 0; round < kRounds; ++round)
    {
        std::vector<oe::GameObject*> made;
        NewPages(pager, buttonTemplate, made);
        double start = Now();
        pager->Setup(S(kChapterName));
        s_Run.setup[round] = Now() - start;
        s_Run.buttons = ButtonsOf(pager, s_Run.lastNumber);
        // The grids take their buttons with them.
        for (oe::GameObject* object : made)
            oe::Object::DestroyImmediate(object);

        std::vector<oe::GameObject*> clones(kGroups * kLevelsPerGroup);
        start = Now();
        for (oe::GameObject*& clone : clones)
            clone = oe::Object::CloneObject(buttonTemplate);
        s_Run.clone[round] = Now() - start;
        for (oe::GameObject* clone : clones)
            oe::Object::DestroyImmediate(clone);
        ++s_Run.rounds;
    }
}

const PagerRun& PagerRunResult()
{
    static const PagerRun s_Result = []
    {
        GameRunHooks hooks;
        hooks.frameStart = &MeasurePager;
        return RecordOf<PagerRun>(RunGameInChildProcess("GameChapterPagerBenchmarks", "L01", kSetupFrame + 10, hooks,
                                                        [] { return RecordBytes(s_Run); }));
    }();
    return s_Result;
}

// Argument 0: the pager's set-up of the chapter; 1: the 80 clones alone.
void BM_ChapterPagerSetup(benchmark::State& state)
{
    const PagerRun& run = PagerRunResult();
    if (run.rounds != kRounds || run.buttons != kGroups * kLevelsPerGroup ||
        run.lastNumber != kGroups * kLevelsPerGroup)
    {
        state.SkipWithError(("the pager set up " + std::to_string(run.buttons) + " buttons (the last numbered " +
                             std::to_string(run.lastNumber) + ") in " + std::to_string(run.rounds) + " rounds")
                                .c_str());
        return;
    }
    const double* times = state.range(0) == 0 ? run.setup : run.clone;
    int i = 0;
    for (auto _ : state)
        state.SetIterationTime(times[i++ % kRounds]);
    state.counters["buttons"] = run.buttons;
}
} // namespace

BENCHMARK(BM_ChapterPagerSetup)
    ->ArgName("clones_only")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
