// The game's script list, one place for the scripting manager and the files' behaviours.
#include "Tools/GameContent/GameScriptList.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Tools/DemoDataBuilder/DemoData.h"

const std::vector<std::string>& GameScriptClasses()
{
    static const std::vector<std::string> s_Classes = {
        "TablePreloader", "PolygonShape", "FractionPiece", "FractionLabel", "RopeBuilder", "RopeLine", "SoundSettings",
        // The flow between levels.
        "AppSettings", "LevelCatalog", "LoadingOverlay", "ServicesBootstrap", "SceneFlow",
        // The cut.
        "PieceCutter", "LineMaterials", "MouseInput",
        // Added to pieces as they play; listed so a cut's copies of a piece keep them.
        "RopeAttachment", "PointerInputRelay",
        // Texts and records, on "Root".
        "Localization", "RecordCatalog",
        // Every level's title canvas.
        "CanvasAdapter", "LocalizedLabel",
        // Every level's main camera.
        "ViewportFitter", "CameraFraming",
        // L05's music.
        "PersistentSound",
        // Contacts and events: every piece's hub, the merging and cancelling pieces, each level's counter.
        "EventHub", "PieceBehaviour", "MergingPiece", "CountingEventHub",
        // L05's traveller and its path.
        "StateMover", "Waypoint", "AreaCheck",
        // The main menu and the exit scene.
        "MainMenu", "HintMover", "PlatformLinkButton", "PausingOverlay",
        // Every level's scene host and the action assets its win listeners run.
        "SceneHost", "CompleteLevelAction", "CameraShakeAction", "ValueListCondition",
        // L02's hint.
        "TimedPopupAction", "TimedPopup",
        // The start scene's loader, the gate, the group texts on "Root" and the level selection.
        "LoadingScene", "PopupManager", "ChapterTexts", "ChapterMap", "ChapterCarousel", "ChapterCarouselItem",
        "ChapterScreen", "ChapterPager", "ChapterPage", "LevelButton",
        // Every level's error reporter and the panel it shows.
        "ErrorReporter", "ErrorPanel", "ErrorConsole",
        // Every level's pause screen.
        "PauseController", "VolumeToggle",
        // L04's merge and L01's intro.
        "SlowMotionAction", "IntroOnceAction",
        // The persistent popups besides the gate.
        "LinksMenu", "PersistentPanel",
        // The chapter screen's menu and L05's record menu.
        "PauseMenu", "RecordPreview", "RecordMenu", "RecordMenuItem",
        // L05's intro, its caption and its first-start condition.
        "IntroSequenceAction", "IntroText", "CountRangeCondition"};
    return s_Classes;
}

int64_t GameScriptLocalIDOf(const char* className)
{
    const std::vector<std::string>& classes = GameScriptClasses();
    for (size_t i = 0; i < classes.size(); ++i)
        if (classes[i] == className)
            return GameScriptLocalID(i);
    PrintConsole("GameContentBuilder: %s is not among the game's scripts\n", className);
    return -1;
}
