#pragma once
// A merging piece that sounds while it waits, with its label shown at a size of its own and an
// effect child; a hit by an absorbing piece silences it.
#include "Game/Scripts/Common/SoundPlayer.h"
#include "Game/Scripts/Pieces/MergingPiece.h"

struct FractionPiece;

struct SoundingPiece : MergingPiece
{
    ManagedList<OrvixEngine::AudioClip>* sounds;
    SoundPlayer* sound;
    OrvixEngine::GameObject* effectChild;
    bool removeChildOnHit;
    float labelScale;
    FractionPiece* piece;

    static const char* const kEffectChildName;

    static KestromClass* ManagedClass();
    void Construct();

    void Awake();
    void Start();
    void OnCollisionEnter2D(OrvixEngine::Collision2D* collision);
    // After the meeting: a hit by an absorbing piece removes the effect and the sound.
    void Hit(OrvixEngine::GameObject* other);
    void Quiet();
};

// Plays one of its clips and goes once the animator's current state has run, and a second more.
struct TimedSoundObject : OrvixEngine::MonoBehaviour
{
    ManagedList<OrvixEngine::AudioClip>* sounds;
    SoundPlayer* sound;

    static KestromClass* ManagedClass();
    void Construct();
    void Awake();
    void Start();
};
