// The music object of a level.
#include "Tools/GameContent/GameMusic.h"

#include "Game/Scripts/Pieces/PersistentSound.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GameScriptList.h"

using namespace DemoAuthoring;

// Makes an audio source and a persistent sound script that plays through it, then hangs both, with
// a transform, on one "Music" object in the level. The script is looked up and its instance filled
// first, so either failing returns false before the source and the object are produced and leaves
// the level without a music object.
bool AddMusicObject(DemoFile& level, int64_t firstID)
{
    const int64_t script = GameScriptLocalIDOf("PersistentSound");
    if (script < 0)
        return false;
    MonoBehaviour* behaviour = MakeScriptBehaviour(level, script);
    PersistentSound* music = MakeStoredInstance<PersistentSound>(*behaviour);
    if (music == nullptr)
        return false;
    AudioSource* source = Produce<AudioSource>();
    source->SetDefaultValues();
    // No sound settings: the chapter map hands it its music clips and plays one each time it opens
    // while nothing plays.
    music->player->source = GameWrapperOf<OrvixEngine::AudioSource>(*source);
    // Looping is set on the script's player, not on the audio source itself.
    music->player->loop = true;
    GameObject* gameObject = Produce<GameObject>();
    gameObject->SetDefaultValues();
    gameObject->SetName("Music");
    Transform* transform = Produce<Transform>();
    transform->SetDefaultValues();
    s_FileReferences->AddMade(*gameObject, firstID);
    // The components take the three IDs after the object's own: with firstID 40 the transform gets
    // 41, the source 42 and the script 43.
    AttachDetached(level, *gameObject, {{transform, firstID + 1}, {source, firstID + 2}, {behaviour, firstID + 3}});
    gameObject->SetSelfActiveForLoading(true);
    level.Add(gameObject, firstID);
    return true;
}
