// The tree links of freshly read transforms, cut where they leave their file or disagree, so that
// building the hierarchies, activation and destruction only ever walk transforms of one consistent
// tree. Each cut names the transform once (LoadedReferenceCheck).
#include <algorithm>

#include "Runtime/Objects/GameObjects/LoadedReferenceCheck.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformConsistency.h"

static Transform* AsTransform(Orvix::Component* component)
{
    return static_cast<Transform*>(component);
}

static bool ListedBefore(const Transform::TransformList& children, size_t index)
{
    return std::find(children.begin(), children.begin() + index, children[index]) != children.begin() + index;
}

static void CutForeignChildren(Transform& transform, LoadedReferenceCheck& check)
{
    Transform::TransformList& children = transform.GetChildrenInternal();
    size_t i = 0;
    while (i < children.size())
    {
        const Transform* child = children[i];
        if (child != nullptr && check.IsLoadedWith(child) && child->GetParent() == &transform &&
            !ListedBefore(children, i))
        {
            ++i;
            continue;
        }
        check.ReportCut(transform, "lists a child that is missing, of another file or of another parent, or twice");
        children.erase(children.begin() + i);
    }
}

void CheckLoadedTransformLinks(const dynamic_array<Orvix::Component*>& transforms,
                               const dynamic_array<Orvix::Component*>& detached, LoadedReferenceCheck& check)
{
    for (Orvix::Component* component : transforms)
    {
        Transform& transform = *AsTransform(component);
        if (transform.GetParent() != nullptr && !check.IsLoadedWith(transform.GetParent()))
        {
            check.ReportCut(transform, "has a parent of another file");
            transform.SetParentInternal(nullptr);
        }
        CutForeignChildren(transform, check);
    }
    // The child lists hold only children that name their parent; a parent must list its child too.
    for (Orvix::Component* component : transforms)
    {
        Transform& transform = *AsTransform(component);
        Transform* parent = transform.GetParent();
        if (parent == nullptr || parent->FindChildSlot(&transform) != parent->GetChildrenInternal().end())
            continue;
        check.ReportCut(transform, "has a parent that does not list it");
        transform.SetParentInternal(nullptr);
    }
    // Agreeing links may still loop: the transform that finds itself on a loop heads its own tree.
    for (Orvix::Component* component : transforms)
    {
        Transform& transform = *AsTransform(component);
        if (transform.GetParent() == nullptr || !IsOnParentLoop(transform))
            continue;
        check.ReportCut(transform, "has parents that form a loop");
        Transform::TransformList& siblings = transform.GetParent()->GetChildrenInternal();
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &transform), siblings.end());
        transform.SetParentInternal(nullptr);
    }
    // Every link to a detached transform was cut above (it left the load).
    for (Orvix::Component* component : detached)
    {
        Transform& transform = *AsTransform(component);
        transform.SetParentInternal(nullptr);
        transform.GetChildrenInternal().clear();
    }
}
