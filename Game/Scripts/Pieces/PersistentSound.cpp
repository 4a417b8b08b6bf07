// Keeps its object across scene loads and stops its player when the scene flow loads a level.
#include "Game/Scripts/Pieces/PersistentSound.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
// Awake and OnDestroy both get their handler here, so they name the same object and method.
// Removal depends on that, as delegates are matched by target and method.
SceneFlow::FlowEvent* HandlerOf(PersistentSound* sound)
{
    return ManagedDelegateTo<SceneFlow::FlowEvent, &PersistentSound::OnLevelLoading>(sound);
}
} // namespace

KestromClass* PersistentSound::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<PersistentSound>(GameImage(), "", "PersistentSound",
                                                                           ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&PersistentSound::player>("player")
                                       .Method<&PersistentSound::Construct>(".ctor")
                                       .Method<&PersistentSound::Awake>("Awake")
                                       .Method<&PersistentSound::OnDestroy>("OnDestroy")
                                       .Method<&PersistentSound::OnLevelLoading>("OnLevelLoading")
                                       .Done();
    return s_Class;
}

void PersistentSound::Construct()
{
    player = SoundPlayer::New();
}

void PersistentSound::Awake()
{
    OrvixEngine::Object::DontDestroyOnLoad(get_gameObject());
    // The flow has to exist by now for the sound to be subscribed, since Awake is the one place
    // that adds the handler.
    if (SceneFlow* flow = SceneFlow::get_Instance())
        flow->add_LevelLoading(HandlerOf(this));
}

void PersistentSound::OnDestroy()
{
    // Takes the handler off again so that the flow does not keep calling a destroyed sound; at
    // teardown the flow may already be gone, hence the check.
    if (SceneFlow* flow = SceneFlow::get_Instance())
        flow->remove_LevelLoading(HandlerOf(this));
}

void PersistentSound::OnLevelLoading(KestromObject*, KestromObject*)
{
    // Only playback ends here: the object, its player and the subscription stay in place for the
    // next load.
    player->Stop();
}

namespace
{
const KestromImageRegistrar s_PersistentSoundRegistrar([] { PersistentSound::ManagedClass(); });
} // namespace
