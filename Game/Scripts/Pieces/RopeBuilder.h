#pragma once
// The rope as a chain of spring joints: a joint on A, one link body per further segment, each
// drawn as a line, the last joint holding B. Links grow heavier towards B so the chain hangs
// steadily. Ends move to the right piece when a cut splits a body.
#include "Game/Scripts/Pieces/RopeBase.h"
#include "Game/Scripts/Pieces/RopeLine.h"

struct RopeBuilder : RopeBase
{
    float linkMass;
    float massStep;
    float dampingRatio;
    float frequency;
    OrvixEngine::Material* lineMaterial;
    RopeLine* firstLine;
    RopeLine* lastLine;
    float segmentDistance;

    static const char* const kMissingLineMessage;
    static KestromClass* ManagedClass();
    void Construct();

    void BuildChain();
    void ClearChain();
    void BeforeBodyCut(OrvixEngine::GameObject* body);
    void AfterBodyCut(OrvixEngine::GameObject* body, OrvixEngine::GameObject* pieceA, OrvixEngine::GameObject* pieceB);

private:
    void MakeFirstJoint();
    void SetJoint(OrvixEngine::SpringJoint2D* joint) const;
    // A link prefab that cannot draw its segment would leave a half-built chain.
    bool PrefabUsable(int32_t segments) const;
};
