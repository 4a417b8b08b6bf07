#pragma once
// What the game object layer needs of the transform hierarchy. The transform
// component lives above this layer and installs its implementation at start-up;
// until then game objects have no transform: every game object is a root, and
// activation walks no children.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class LoadedReferenceCheck;
struct ObjectTypeInfo;
namespace Orvix
{
class Component;
}

class TransformAccess
{
public:
    virtual ~TransformAccess() {}

    // The Transform class record; its subtree includes the rect transform.
    virtual const ObjectTypeInfo* GetTransformType() const = 0;
    // The rect transform class record, or null.
    virtual const ObjectTypeInfo* GetRectTransformType() const = 0;

    // The parent transform, null for a root.
    virtual Orvix::Component* GetParent(const Orvix::Component& transform) const = 0;
    virtual int32_t GetChildCount(const Orvix::Component& transform) const = 0;
    virtual Orvix::Component* GetChild(const Orvix::Component& transform, int32_t index) const = 0;

    // `to` takes the place of `from`: its place in the parent's child list or
    // among its scene's root transforms, its children (whose parent becomes
    // `to`) and its slot in the hierarchy storage. With copyLocalState `to` also
    // takes the local position, rotation and scale, and a rect transform takes
    // the x and y of that position as its anchored position.
    virtual void TakeOverHierarchyPlace(Orvix::Component& from, Orvix::Component& to, bool copyLocalState) = 0;
    // Removes the transform from its parent's children (or its scene's roots)
    // and from the hierarchy storage; used when a hierarchy is destroyed.
    virtual void DetachFromHierarchy(Orvix::Component& transform) = 0;

    // Loaded transforms before they awake (see LoadedReferenceCheck): a parent or child outside
    // the load, a child of another parent, a parent that does not list its child and a loop of
    // parents are cut, and so are duplicate child entries. The detached transforms leave the load
    // with no links of their own.
    virtual void CheckLoadedLinks(const dynamic_array<Orvix::Component*>& attached,
                                  const dynamic_array<Orvix::Component*>& detached, LoadedReferenceCheck& check)
    {
        (void)attached;
        (void)detached;
        (void)check;
    }

    // The handle of the scene the transform's root belongs to, -1 when none.
    virtual int32_t GetSceneHandle(const Orvix::Component& transform) const = 0;
    // The active transform named by a name or a "/"-separated path, or null.
    virtual Orvix::Component* FindActiveTransformWithPath(const char* path) const = 0;
};

// Null until the transform installs its implementation. Returns the previous one.
TransformAccess* GetTransformAccess();
TransformAccess* SetTransformAccess(TransformAccess* access);
