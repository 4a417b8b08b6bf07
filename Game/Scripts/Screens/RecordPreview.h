#pragma once
// The record menu's panel: it slides open with the camera moving towards it, and closes once, on
// the back key or while the player presses outside it, the opening played backwards.
#include "Game/Scripts/Screens/RecordMenu.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/Animation.h"

struct CameraFraming;

struct RecordPreview : OrvixEngine::MonoBehaviour
{
    static constexpr const char* kOpenState = "Open";
    // The object whose traveller shows the chosen record.
    static constexpr const char* kTravellerName = "Traveller";
    static constexpr OrvixEngine::Vector2 kCameraOffset{0.0f, -2.0f};
    static constexpr float kCameraMoveTime = 0.6666f;

    OrvixEngine::Animation* openAnimation;
    RecordMenu* carousel;
    OrvixEngine::RectTransform* panelRect;
    CameraFraming* cameraFraming;
    StateMover* character;
    bool closing;

    static KestromClass* ManagedClass();
    void Start();
    void Update();
    void Show(int32_t index);
    void Close();
};

// After the closing animation the traveller goes back to waiting.
struct RecordPreviewClosed : KestromObject
{
    RecordPreview* preview;
    int32_t step;
    KestromObject* current;

    static KestromClass* ManagedClass();
    bool MoveNext();
    KestromObject* get_Current() { return current; }
    void Reset() {}
};
