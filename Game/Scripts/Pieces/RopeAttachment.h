#pragma once
// The hidden mark a rope leaves on each of its bodies: it hears the body's cuts and teardown and
// tells the owning rope. The owner is held through the interface and never serialized, so a copy
// made with the body has none and removes itself once validated.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct RopeAttachment : OrvixEngine::MonoBehaviour
{
    KestromObject* owner;

    static KestromClass* ManagedClass();

    void SetOwner(KestromObject* newOwner);
    bool HasNoOwner() const { return owner == nullptr; }
    // Keeps the owner only while it still holds this body; otherwise forgets it and goes.
    void Validate();
    void SaveOwnerDrags();

    // ICutStartListener and ICutListener.
    void OnCutStarted();
    void OnCut(OrvixEngine::GameObject*, OrvixEngine::GameObject*) {}
    void OnCutFinished(OrvixEngine::GameObject* pieceA, OrvixEngine::GameObject* pieceB);
    void OnSiblingCreated(OrvixEngine::GameObject* other);

    // The body's teardown: its destruction, and the end of the run.
    void OnDestroy() { TellRemoved(); }
    void OnApplicationQuit() { TellRemoved(); }

private:
    void TellRemoved();
};
