#pragma once
// AudioBehaviour (class 180): the abstract base of the listener and the audio source. Its subclasses
// register with the audio manager rather than with the behaviour managers.
#include "Runtime/Objects/Behaviours/Behaviour.h"

class AudioBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioBehaviour)
public:
    AudioBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

protected:
    ~AudioBehaviour() override = default;
};

void RegisterAudioBehaviourClass();
