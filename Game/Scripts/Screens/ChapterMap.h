#pragma once
// The chapter map: one carousel page per chapter; choosing one opens the chapter screen, the back
// key quits unless the links menu is open over the map.
#include "Game/Scripts/Screens/ChapterCarousel.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioClip.h"

struct ChapterMap : OrvixEngine::MonoBehaviour
{
    ChapterCarousel* carousel;
    ManagedList<OrvixEngine::AudioClip>* musicClips;
    bool busy;

    static constexpr const char* kChapterScreenScene = "ChapterScreen";
    // The music object the "Music" scene keeps across scene loads.
    static constexpr const char* kMusicObjectName = "Music";

    static KestromClass* ManagedClass();
    // Read (and cleared) by the chapter screen.
    static KestromString*& chapterToOpen();
    // The music plays on, or starts with the map's clips when it has none of its own; then the
    // row at the chapter just left (or the current level's), filled with the catalogue's
    // chapters, then moved to the chapter just entered.
    void Start();
    void StartMusic();
    void Update();
    void OnChapterChosen(KestromString* chapterName);
    void OpenPopup();
    void OnPopupClosed();
};

// A quarter second after the map opens, the row moves on to the chapter entered.
struct ChapterMapEntering : KestromObject
{
    ChapterCarousel* carousel;
    int32_t index;
    int32_t step;
    KestromObject* current;

    static constexpr float kDelay = 0.25f;
    static constexpr float kMoveSpeed = 0.25f;

    static KestromClass* ManagedClass();
    bool MoveNext();
    KestromObject* get_Current() { return current; }
    void Reset() {}
};
