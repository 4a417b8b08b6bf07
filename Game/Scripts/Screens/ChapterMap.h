#pragma once
// The chapter map: one carousel page per chapter; choosing one opens the chapter screen, the back
// key quits unless the links menu is open over the map.
#include "Game/Scripts/Screens/Carousel.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioClip.h"

struct ChapterMap : OrvixEngine::MonoBehaviour
{
    Carousel* carousel;
    ManagedList<OrvixEngine::AudioClip>* musicClips;
    bool busy;

    static constexpr const char* kChapterScreenScene = "ChapterScreen";

    static KestromClass* ManagedClass();
    // Read (and cleared) by the chapter screen.
    static KestromString*& chapterToOpen();
    void Update();
    void OnChapterChosen(KestromString* chapterName);
    void OpenPopup();
    void OnPopupClosed();
};
