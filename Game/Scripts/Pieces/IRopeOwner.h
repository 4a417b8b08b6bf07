#pragma once
// What a rope answers to the attachments on its two bodies: cuts of a body, its removal, the
// settling of a new piece and the saving of the held body's drags. Called through the interface, so
// an attachment reaches whichever rope class owns it.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct IRopeOwner
{
    static KestromClass* ManagedClass();
    static void BeforeBodyCut(KestromObject* owner, OrvixEngine::GameObject* body);
    static void BodyRemoved(KestromObject* owner, OrvixEngine::GameObject* body);
    static void AfterBodyCut(KestromObject* owner, OrvixEngine::GameObject* body, OrvixEngine::GameObject* pieceA,
                             OrvixEngine::GameObject* pieceB);
    static bool IsAttachedTo(KestromObject* owner, OrvixEngine::GameObject* body);
    static void PieceSettled(KestromObject* owner, OrvixEngine::GameObject* otherPiece);
    static void SaveDrags(KestromObject* owner);
};
