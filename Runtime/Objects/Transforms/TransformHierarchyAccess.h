#pragma once
// The transform's implementation of the game object layer's TransformAccess:
// the hierarchy walk, replacing a game object's transform, detaching for
// destruction, scenes and path lookup.
#include "Runtime/Objects/GameObjects/TransformAccess.h"

class TransformHierarchyAccess : public TransformAccess
{
public:
    const ObjectTypeInfo* GetTransformType() const override;
    // The registered class with the rect transform's class ID, when it derives from Transform.
    const ObjectTypeInfo* GetRectTransformType() const override;
    Orvix::Component* GetParent(const Orvix::Component& transform) const override;
    int32_t GetChildCount(const Orvix::Component& transform) const override;
    Orvix::Component* GetChild(const Orvix::Component& transform, int32_t index) const override;
    void TakeOverHierarchyPlace(Orvix::Component& from, Orvix::Component& to, bool copyLocalState) override;
    void DetachFromHierarchy(Orvix::Component& transform) override;
    void CheckLoadedLinks(const dynamic_array<Orvix::Component*>& attached,
                          const dynamic_array<Orvix::Component*>& detached, LoadedReferenceCheck& check) override;
    int32_t GetSceneHandle(const Orvix::Component& transform) const override;
    Orvix::Component* FindActiveTransformWithPath(const char* path) const override;
};
