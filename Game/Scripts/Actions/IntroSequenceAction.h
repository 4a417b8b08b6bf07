#pragma once
// The short introduction: an animated prefab timed to the intro's duration, a caption picked from
// an XML list by id, three sounds at set moments, a camera shake and a white flash of the screen.
// The scene host runs its sequence.
#include "Game/Scripts/Actions/ActionAsset.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TextAsset.h"

struct SoundPlayer;

namespace OrvixEngine::UI
{
struct Text;
}

struct IntroSequenceAction : PlainAction<false, true>
{
    static constexpr const char* kTemplate = "game/actions/intro";
    // The object whose audio sources play the intro's sounds.
    static constexpr const char* kSoundHost = "Sounds";
    static constexpr const char* kNoSoundHost =
        "IntroSequenceAction: there is no sound object; the intro does not start";
    static constexpr const char* kIdAttribute = "id";
    static constexpr const char* kKeyAttribute = "key";
    static constexpr float kFlashTime = 0.3f;
    static constexpr int32_t kFadeDepth = 200;

    OrvixEngine::GameObject* introPrefab;
    SoundPlayer* soundA;
    SoundPlayer* soundB;
    SoundPlayer* soundC;
    OrvixEngine::TextAsset* captions;
    float duration;
    KestromString* captionId;
    OrvixEngine::GameObject* spawned;
    ActionAsset* extraAction;

    static KestromClass* ManagedClass();
    void Construct();
    void Prepare(EventArgs* args, KestromObject* source);
    void Execute(EventArgs* args, KestromObject* source);
    // The key of the caption entry whose id is captionId; null when none matches.
    KestromString* FindCaptionKey();
    KestromObject* MakeSequence();
};

// The sequence: a frame, then the animation timed and the first sound, the second sound with the
// shake and flash a tenth of the duration later, the third a twentieth after that.
struct IntroSequenceTask : KestromObject
{
    IntroSequenceAction* intro;
    int32_t step;
    KestromObject* current;

    static KestromClass* ManagedClass();
    bool MoveNext();
    KestromObject* get_Current() { return current; }
    void Reset() {}
};

// The caption on the intro's prefab.
struct IntroText : OrvixEngine::MonoBehaviour
{
    // The font kind of the languages drawn in their own script.
    static constexpr int32_t kJapaneseFont = 2;

    OrvixEngine::UI::Text* label;

    static KestromClass* ManagedClass();
    void SetTextKey(KestromString* key);
};
