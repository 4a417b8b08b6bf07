#pragma once
// A rope between two bodies: its ends and anchors, the drag settings it gives the bodies, the
// attachments it leaves on them and the save and restore of the held body's drags. How the chain
// is built is the builder's; the base only starts it, once, when both bodies are there.
#include "Game/Scripts/Geometry/GeometryTypes.h"
#include "Game/Scripts/Pieces/RopeAttachment.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Joint2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

struct RopeBase : OrvixEngine::MonoBehaviour
{
    OrvixEngine::GameObject* bodyA;
    Vector2 anchorA;
    OrvixEngine::GameObject* bodyB;
    Vector2 anchorB;
    OrvixEngine::GameObject* linkPrefab;
    float segmentsPerUnit;
    float dragA;
    float linkDrag;
    float dragB;
    float angularDragA;
    float linkAngularDrag;
    float angularDragB;
    float extraDistance;
    OrvixEngine::SpringJoint2D* firstJoint;
    OrvixEngine::Rigidbody2D* savedConnectedBody;
    Vector2 savedConnectedAnchor;
    OrvixEngine::SpringJoint2D* lastJoint;
    ManagedList<OrvixEngine::GameObject>* links;
    RopeAttachment* attachmentA;
    RopeAttachment* attachmentB;
    float savedAngularDragB;
    float savedDragB;
    bool dragSaved;

    static KestromClass* ManagedClass();
    void Construct();

    void Start();
    bool HasBothBodies() const;
    // The chain's virtual steps, dispatched to the rope's own class.
    void Connect();
    void Clear();
    void Detach();
    void Release();
    void OnDestroy() { Release(); }

    void ApplyDragB();
    void SaveDrags();
    void RestoreDrags(OrvixEngine::GameObject* body);
    void RefreshAnchorA();
    void RefreshAnchorB();

    void BodyRemoved(OrvixEngine::GameObject* body);
    bool IsAttachedTo(OrvixEngine::GameObject* body) const;
    void PieceSettled(OrvixEngine::GameObject* otherPiece);

protected:
    void BaseConnect() {}
    void BaseClear() {}
    void BaseDetach();
    // B's 2D body, or null.
    OrvixEngine::Rigidbody2D* HeldBody() const;
    RopeAttachment* AttachTo(OrvixEngine::GameObject* body);
    static void DropAttachment(RopeAttachment* attachment);
};
