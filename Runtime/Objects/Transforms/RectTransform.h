#pragma once
// The transform of 2D layout: a rectangle placed in its parent's rectangle by
// two anchors, an anchored position, a size delta and a pivot. The local x and y
// follow from the layout, so world matrices and change dispatch carry rect
// layout like any other placement.
#include <cstdint>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

struct MessageDescriptor;

namespace UI
{
class RectTransform : public Transform
{
    DECLARE_OBJECT_CLASS(RectTransform)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kClassID = kClassIDRectTransform,
    };

    RectTransform(MemoryLabel label, ObjectCreationMode mode);
    static Object* Create(MemoryLabel label, ObjectCreationMode mode);

    // Object and component operations.
    void AwakeAfterLoad(int32_t mode) override;
    void SetDefaultValues() override;
    void ResetFromContext() override;
    void CheckConsistency() override;
    void Deactivate(int32_t mode) override;
    void ResetLayoutToDefaults() override;

    // The rectangle in this transform's own space, relative to the pivot;
    // brought up to date (without notification) when dirty.
    const Rectf& GetRect();
    // Recomputes the local position and the rect, updates child rect transforms
    // when the rect changed and, with notify, tells listeners.
    void UpdateRectTransform(bool notify);
    Rectf GetRectInParentSpace();
    bool IsDirty() const { return m_Dirty; }

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    // Each stores only a value that differs by more than 10 units in the last
    // place, then updates with notification.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);
    // Used when a plain transform is replaced by a rect transform.
    void SetAnchoredPositionWithoutUpdate(const Vector2f& value) { m_AnchoredPosition = value; }

    // Asks scripts to re-apply the values they drive.
    void SendReapplyDrivenProperties();
    // The class's handler of "OnTransformChanged".
    void OnTransformChanged(int32_t changeFlags);

    // Keeping the rect size and world position across a re-parent that keeps the world placement.
    void SaveRectForReparenting(Vector2f& size, Vector3f& worldPosition);
    void RestoreRectAfterReparenting(const Vector2f& size, const Vector3f& worldPosition, bool notify);

protected:
    ~RectTransform() override = default;

    void RecordLayoutBeforeReparent(ReparentLayout& layout) override;
    void RestoreLayoutAfterReparent(const ReparentLayout& layout) override;
    void AdoptTakenOverLocalPosition(const Vector3f& localPosition) override;

private:
    void SetLayoutDefaults();
    // Stores a value that is not approximately equal and updates with notification.
    void SetLayoutValue(Vector2f& field, const Vector2f& value);
    // The local position the layout puts the pivot at, for a rectangle in the parent's space.
    Vector3f LayoutLocalPosition(const Rectf& rectInParent);

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    bool m_Dirty;
};
} // namespace UI

// Sent to scripts and native handlers when a rect transform's rect changed size.
extern MessageDescriptor kRectTransformDimensionsChangeMessage;
// Broadcast down the hierarchy when a rect transform is destroyed on its own.
extern MessageDescriptor kRectTransformRemovedMessage;

// The setters' equality: within 10 units in the last place per component, and
// +0 equals -0.
bool RectTransformValuesApproximatelyEqual(const Vector2f& a, const Vector2f& b);

// Registers the class on the process-wide type registry (tests call it directly).
void RegisterRectTransformClass();
