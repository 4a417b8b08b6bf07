// The chapter map's and the chapter screen's files, their scripts' stored fields filled through
// live instances.
#include "Tools/GameContent/GameChapterContent.h"

#include "Game/Scripts/Flow/SceneFlow.h"
#include "Game/Scripts/Screens/ChapterMap.h"
#include "Game/Scripts/Screens/ChapterPager.h"
#include "Game/Scripts/Screens/ChapterTexts.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Text/Text.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Scripts/TextAsset.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoData.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GameChapterPauseMenu.h"
#include "Tools/GameContent/GameFlowContent.h"
#include "Tools/GameContent/GameLooks.h"
#include "Tools/GameContent/GamePrefabs.h"
#include "Tools/GameContent/GameScreenParts.h"
#include "Tools/GameContent/GameScriptList.h"
#include "Tools/GameContent/GameTitleCanvas.h"
#include "Tools/GameContent/OtherFileObject.h"

using namespace DemoAuthoring;

namespace
{
// Builds two scene files, the chapter map and the chapter screen, and supplies the chapter texts:
// their document, resource path and behaviour. WriteChapterFile gives both scenes the same
// settings, camera and flow objects, then calls the function that adds the scene's own screen.
// Each screen is a canvas with a tree of menu parts; scripts are attached to the parts as
// behaviours, and their stored fields are filled through live instances before the canvas is
// written. Failures travel up as null or false, so a scene with a missing part is not written.
const char kChapterMapFile[] = "level12";
const char kChapterScreenFile[] = "level13";
const char* const kChapterNames[] = {"c1", "c2"};
// The chapter screen shows at most this many groups of a chapter.
const int kChapterPages = 4;
// Laid out for the 600 x 450 a 4:3 screen shows of the reference: chapters 420 apart, so that the
// neighbour shows at the edge, and pages a reference width apart.
const float kChapterSpacing = 420.0f;
// As wide as a page, so that neighbouring pages meet without overlapping: the four lie at x = 0,
// 600, 1200 and 1800.
const float kPageSpacing = 600.0f;
const OrvixEngine::Color kChapterColor = {0.55f, 0.75f, 0.95f, 1.0f};
const OrvixEngine::Color kMarkerColor = {0.85f, 0.2f, 0.2f, 1.0f};
const OrvixEngine::Color kLockedColour = {0.5f, 0.5f, 0.5f, 1.0f};

// The middle of the parent, which the carousel and the pager both take as their centre.
OrvixEngine::Vector3 CentreSlot()
{
    return OrvixEngine::Vector3{0.0f, 0.0f, 0.0f};
}

// A text child of the part, without a label: its script writes it.
OrvixEngine::UI::Text* AddScriptText(DemoFile& file, int32_t sharedFile, MenuCanvas& parts, MenuPart& parent,
                                     const char* name, Vector2f centre, Vector2f size)
{
    MenuPart& part = parts.Child(name, *parent.rect, centre, size);
    // The font size is 0.6 of the box's height, cut to a whole number: a box 34 high gets 20, one
    // 60 high gets 36.
    return StoredScreenText(file, sharedFile, parts.Behaviour(part, GameUIScriptLocalIDOf("Text")),
                            int32_t(size.y * 0.6f));
}

// One chapter of the map's row: its picture, the animation it plays while it holds the current
// level, and its title under it.
ChapterCarouselItem* AddChapterItem(DemoFile& file, int32_t sharedFile, MenuCanvas& parts, MenuPart& row, int index)
{
    // The second chapter is centred at 420 and 300 wide, so it starts at 270 and shows 30 units
    // inside the screen's right edge at 300.
    MenuPart& part = parts.Child(kChapterNames[index], *row.rect, Vector2f(kChapterSpacing * float(index), 30.0f),
                                 Vector2f(300.0f, 240.0f));
    OrvixEngine::UI::Image* image = nullptr;
    OrvixEngine::UI::Button* button = nullptr;
    auto* item = AddClickable<ChapterCarouselItem>(parts, part, "ChapterCarouselItem", "OnChapterClick", kChapterColor,
                                                   image, button);
    if (item == nullptr)
        return nullptr;
    Animation* animation = Produce<Animation>();
    animation->SetDefaultValues();
    // The animation is no script, so its ID is worked out here: three past the part's own, plus
    // one for each behaviour already there. With three behaviours that is part.id + 6. It has to
    // be computed before the push below, which changes the count.
    const int64_t animationID = part.id + 3 + int64_t(part.behaviours.size());
    // Registered under its ID before anything refers to it, so that the item's stored animation
    // field can be written as a reference.
    s_FileReferences->AddMade(*animation, animationID);
    part.behaviours.push_back({animation, animationID});
    item->animation = GameWrapperOf<OrvixEngine::Animation>(*animation);
    item->button = button;
    item->titleLabel =
        AddScriptText(file, sharedFile, parts, part, "Title", Vector2f(0.0f, -140.0f), Vector2f(420.0f, 60.0f));
    // A title that could not be made fails the whole item.
    return item->titleLabel != nullptr ? item : nullptr;
}

bool AddChapterMap(DemoFile& file, int32_t sharedFile)
{
    // IDs are unique within one file only, so both screens start their canvas at 40 and their
    // parts at 100.
    ScreenCanvas screen;
    // After the camera's IDs.
    screen.id = 40;
    if (!MakeScreenCanvas(file, "Chapter Map", "ChapterMap", screen))
        return false;
    // The first behaviour is the screen's own script, named in the MakeScreenCanvas call.
    ChapterMap* map = MakeStoredInstance<ChapterMap>(*screen.behaviours[0]);
    MenuCanvas parts(file, 100);
    // The reference to the row stays in use while more children are added, so MenuCanvas must not
    // move its parts as it grows.
    MenuPart& row = parts.Child("Row", *screen.rect, Vector2f(0.0f, 0.0f), Vector2f(600.0f, 800.0f));
    MonoBehaviour* rowBehaviour = parts.Behaviour(row, GameScriptLocalIDOf("ChapterCarousel"));
    auto* carousel = rowBehaviour != nullptr ? MakeStoredInstance<ChapterCarousel>(*rowBehaviour) : nullptr;

    if (map == nullptr || carousel == nullptr)
        return false;
    carousel->centre = CentreSlot();
    // This list is made here, whereas items is used as the live instance already holds it; each
    // chapter goes into both, in the order of kChapterNames.
    carousel->buttons = ManagedList<ChapterCarouselItem>::New();
    for (int i = 0; i < int(std::size(kChapterNames)); ++i)
    {
        ChapterCarouselItem* item = AddChapterItem(file, sharedFile, parts, row, i);
        if (item == nullptr)
            return false;
        carousel->buttons->Add(item);
        carousel->items->Add(item);
    }
    map->carousel = carousel;
    map->musicClips = ManagedList<OrvixEngine::AudioClip>::New();
    // The clip lives in the shared assets, so the field holds a reference by file index and local
    // ID and no copy of the clip.
    map->musicClips->Add(
        GameWrapperOf<OrvixEngine::AudioClip>(*OtherFileObject<AudioClip>(file, sharedFile, kMapMusicClipLocalID)));
    // Comes last, once the stored fields of the map, the carousel and the items are filled.
    WriteScreenCanvas(file, screen, parts);
    return true;
}

// The template the pages clone their buttons from, hidden: the number, and the markers of the
// current level and of marked levels, locked or open. The button's own object takes IDs after its
// children's (from rootCanvas), so that a clone copies the number's text before the button that
// refers to it.
LevelButton* AddLevelButtonTemplate(DemoFile& file, int32_t sharedFile, MenuCanvas& parts, MenuCanvas& rootCanvas,
                                    UI::RectTransform& parent, GameObject*& made)
{
    // Placed 1000 units below the centre, well outside the 800-high pages.
    MenuPart& part = rootCanvas.Child("Level Button", parent, Vector2f(0.0f, -1000.0f), Vector2f(150.0f, 150.0f));
    OrvixEngine::UI::Image* image = nullptr;
    OrvixEngine::UI::Button* button = nullptr;
    // The button's behaviours come from rootCanvas, as the button itself does; its label and
    // markers below come from parts, which gives them the lower IDs.
    auto* level =
        AddClickable<LevelButton>(rootCanvas, part, "LevelButton", "OnClick", kScreenButtonColor, image, button);
    if (level == nullptr)
        return nullptr;
    level->image = image;
    level->label =
        AddScriptText(file, sharedFile, parts, part, "Number", Vector2f(0.0f, 0.0f), Vector2f(150.0f, 110.0f));
    level->lockedColour = kLockedColour;
    level->openColour = kScreenInkColor;
    // Pairs each marker's name and place with the field that receives its object, so that one loop
    // fills all three. The two marked ones share a corner because they show the same mark in its
    // locked and open state.
    const struct
    {
        const char* name;
        Vector2f centre;
        OrvixEngine::GameObject** field;
    } markers[] = {{"Current", Vector2f(0.0f, -90.0f), &level->currentMarker},
                   {"Locked Marked", Vector2f(60.0f, 60.0f), &level->lockedMarkedMarker},
                   {"Open Marked", Vector2f(60.0f, 60.0f), &level->openMarkedMarker}};
    for (const auto& marker : markers)
    {
        MenuPart& shown = parts.Child(marker.name, *part.rect, marker.centre, Vector2f(40.0f, 40.0f));
        if (StoredMenuImage(parts.Behaviour(shown, GameUIScriptLocalIDOf("Image")), kMarkerColor) == nullptr)
            return nullptr;
        *marker.field = GameWrapperOf<OrvixEngine::GameObject>(*shown.gameObject);
    }
    made = part.gameObject;
    // Stored inactive, so the template itself stays hidden when the scene loads.
    made->SetSelfActiveForLoading(false);
    return level->label != nullptr ? level : nullptr;
}

// One page of the pager: two titles, an empty grid and the template for the buttons. No level
// buttons are stored; the page makes them from the template.
ChapterPage* AddChapterPage(DemoFile& file, int32_t sharedFile, MenuCanvas& parts, MenuPart& pager, int index,
                            GameObject& buttonTemplate)
{
    const std::string name = "Page " + std::to_string(index + 1);
    MenuPart& part =
        parts.Child(name.c_str(), *pager.rect, Vector2f(kPageSpacing * float(index), 0.0f), Vector2f(600.0f, 800.0f));
    MonoBehaviour* behaviour = parts.Behaviour(part, GameScriptLocalIDOf("ChapterPage"));
    auto* page = behaviour != nullptr ? MakeStoredInstance<ChapterPage>(*behaviour) : nullptr;
    if (page == nullptr)
        return nullptr;
    page->title =
        AddScriptText(file, sharedFile, parts, part, "Title", Vector2f(0.0f, 140.0f), Vector2f(560.0f, 50.0f));
    page->subtitle =
        AddScriptText(file, sharedFile, parts, part, "Subtitle", Vector2f(0.0f, 100.0f), Vector2f(560.0f, 34.0f));
    // The buttons' slots run from x 90 to 470: the grid's origin sits 280 left of the centre; four
    // rows of five fit under the titles.
    MenuPart& grid = parts.Child("Grid", *part.rect, Vector2f(-280.0f, 40.0f), Vector2f(0.0f, 0.0f));
    // Slots at x 90 and 470 land at -190 and 190 from the page's centre, so the columns lie evenly
    // about it. The grid has no size of its own, only a position.
    page->grid = GameWrapperOf<OrvixEngine::RectTransform>(*grid.rect);
    // All the pages refer to the same template object.
    page->buttonTemplate = GameWrapperOf<OrvixEngine::GameObject>(buttonTemplate);
    return page->title != nullptr && page->subtitle != nullptr ? page : nullptr;
}

bool AddChapterScreen(DemoFile& file, int32_t sharedFile)
{
    ScreenCanvas screen;
    // After the camera's IDs.
    screen.id = 40;
    if (!MakeScreenCanvas(file, "Chapter Screen", "ChapterScreen", screen))
        return false;
    ChapterScreen* chapterScreen = MakeStoredInstance<ChapterScreen>(*screen.behaviours[0]);
    MenuCanvas parts(file, 100);
    MenuPart& pagerPart = parts.Child("Pager", *screen.rect, Vector2f(0.0f, 0.0f), Vector2f(600.0f, 800.0f));
    MonoBehaviour* pagerBehaviour = parts.Behaviour(pagerPart, GameScriptLocalIDOf("ChapterPager"));
    auto* pager = pagerBehaviour != nullptr ? MakeStoredInstance<ChapterPager>(*pagerBehaviour) : nullptr;
    GameObject* buttonTemplate = nullptr;
    // A second canvas just for the template's button, with IDs from 800. The parts count up from
    // 100 and must stay below 800, or the two ranges would collide.
    MenuCanvas templateRoot(file, 800);
    // The template is built inside the test, after the null checks, and has to exist before the
    // pages that refer to it.
    if (chapterScreen == nullptr || pager == nullptr ||
        AddLevelButtonTemplate(file, sharedFile, parts, templateRoot, *screen.rect, buttonTemplate) == nullptr)
        return false;
    pager->centre = CentreSlot();
    // The chapter's title belongs to the pager and sits at 190, above the pages' own titles at 140
    // and 100.
    pager->title = AddScriptText(file, sharedFile, parts, pagerPart, "Chapter Title", Vector2f(0.0f, 190.0f),
                                 Vector2f(560.0f, 60.0f));
    pager->pages = ManagedList<ChapterPage>::New();
    for (int i = 0; i < kChapterPages; ++i)
    {
        ChapterPage* page = AddChapterPage(file, sharedFile, parts, pagerPart, i, *buttonTemplate);
        if (page == nullptr)
            return false;
        pager->pages->Add(page);
    }
    chapterScreen->pager = pager;
    // The template's canvas needs its own write, since WriteScreenCanvas is handed only parts.
    templateRoot.Write();
    WriteScreenCanvas(file, screen, parts);
    // The title is tested only here, but a null one still stops the caller before it writes the
    // file.
    return pager->title != nullptr && AddChapterPauseMenu(file, sharedFile);
}

// The calls run from left to right and stop at the first failure, with the write to disk last. The
// flow objects start at ID 20 and the screen's canvas at 40, so the screens leave the lower IDs to
// the camera and the flow.
bool WriteChapterFile(const std::string& dataFolder, const char* fileName, bool (*addScreen)(DemoFile&, int32_t))
{
    DemoFile file;
    AddSceneSettings(file, fileName);
    const int32_t sharedFile = file.AddExternal(kGameSharedAssets);
    if (!AddMainCamera(file, sharedFile, "L01") || !AddLevelFlowObjects(file, sharedFile, 20) ||
        !addScreen(file, sharedFile) || !file.Write(dataFolder + "/" + fileName))
    {
        PrintConsole("GameContentBuilder: %s could not be written\n", fileName);
        return false;
    }
    return true;
}
} // namespace

// One group, "g1", placed in chapter "c1", the first of kChapterNames. Its title and subtitle are
// given as keys and not as finished text.
std::string GameChapterTextsDocument()
{
    return R"({
  "g1": {"name": "g1", "chapter": "c1", "art": "", "colour": "", "titleKey": "group.g1",
         "music": "", "hint": "", "subtitleKey": "group.g1.subtitle"}
}
)";
}

// The ID must be the one MakeChapterTextsBehaviour refers to, or the path and the script's source
// would name different objects.
void AppendChapterTextsPath(std::vector<std::pair<std::string, int64_t>>& paths)
{
    paths.push_back({"game/chapter-texts", kChapterTextsLocalID});
}

MonoBehaviour* MakeChapterTextsBehaviour(DemoFile& shared, int32_t resourcesFile)
{
    const int64_t script = GameScriptLocalIDOf("ChapterTexts");
    // A negative ID means that the script is not in the game's list.
    if (script < 0)
        return nullptr;
    MonoBehaviour* behaviour = MakeScriptBehaviour(shared, script);
    ChapterTexts* texts = MakeStoredInstance<ChapterTexts>(*behaviour);
    if (texts == nullptr)
        return nullptr;
    texts->source =
        GameWrapperOf<OrvixEngine::TextAsset>(*GameFileObject<TextAsset>(shared, resourcesFile, kChapterTextsLocalID));
    return behaviour;
}

// The map comes before the screen, matching level12 and level13. Level files are named by build
// index, so the list must already hold twelve scenes when these are appended. The names come from
// the scripts' own constants, which keeps the build list in step with them.
void AppendChapterScenes(std::vector<std::string>& scenes)
{
    scenes.push_back(std::string("Assets/Scenes/") + SceneFlow::kChapterMapScene + ".orvix");
    scenes.push_back(std::string("Assets/Scenes/") + ChapterMap::kChapterScreenScene + ".orvix");
}

// The screen's file is not attempted when the map's fails. If the second one fails, the first
// stays on disk.
bool WriteChapterScenes(const std::string& dataFolder)
{
    return WriteChapterFile(dataFolder, kChapterMapFile, &AddChapterMap) &&
           WriteChapterFile(dataFolder, kChapterScreenFile, &AddChapterScreen);
}
