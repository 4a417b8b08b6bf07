#pragma once
// The canvas group: a behaviour whose alpha fades every canvas renderer below it, with the
// interactable and blocks-raycasts switches the managed UI package reads. Groups nest; one that
// ignores parent groups ends the product at itself.
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

struct MessageDescriptor;
class Transform;

// "OnCanvasGroupChanged", without argument: broadcast over a group's subtree when it changes.
extern MessageDescriptor kCanvasGroupChangedMessage;

namespace UI
{
class CanvasGroup : public Behaviour
{
    DECLARE_OBJECT_CLASS(CanvasGroup)
    // The behaviour's fields, alpha, interactable, blocks raycasts, ignore parent groups; version 1.
    DECLARE_OBJECT_SERIALIZE()
public:
    CanvasGroup(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;

    float GetAlpha() const { return m_Alpha; }
    // Unchanged values do nothing; the value is kept in [0, 1] (a NaN is stored as it is); an
    // enabled group tells its subtree.
    void SetAlpha(float alpha);
    // Broadcasts "OnCanvasGroupChanged" over the subtree while the game object is active.
    void NotifyChanged();

    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;

protected:
    ~CanvasGroup() override = default;
    void RegisterWithManager() override { NotifyChanged(); }
    void UnregisterFromManager() override { NotifyChanged(); }
};

// The product of the enabled groups' alphas from start up to (not including) stop, or to the top;
// a group that ignores its parents returns the product at once, without the factor.
float ComputeCanvasGroupAlpha(const Transform* start, const Transform* stop, float factor);
} // namespace UI

void RegisterCanvasGroupClass();
