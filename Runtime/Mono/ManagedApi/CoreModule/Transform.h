#pragma once
// OrvixEngine.Transform (position, rotation and scale in the hierarchy, and its children as an
// enumeration) and OrvixEngine.RectTransform. No managed state: every property is an internal
// call with its value by address; MoveBy, RotateByEuler, the Euler angles and LookAt at a target
// are computed here from those calls.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "StandIns/Kestrom/KestromDelegates.h"

namespace OrvixEngine
{
// OrvixEngine.Space: the frame a move or turn is expressed in.
enum class Space : int32_t
{
    World = 0,
    Self = 1,
};
KestromClass* SpaceClass();
} // namespace OrvixEngine

template <> struct ManagedTypeOf<OrvixEngine::Space>
{
    static KestromClass* Class() { return OrvixEngine::SpaceClass(); }
    static std::string Name() { return "OrvixEngine.Space"; }
};

namespace OrvixEngine
{
struct Transform : Component
{
    static KestromClass* ManagedClass();

    // Children in index order; the count is read on every step, so a child added meanwhile is seen.
    struct ChildEnumerator : KestromObject
    {
        Transform* owner;
        int32_t index;

        static KestromClass* ManagedClass();
        static ChildEnumerator* New(Transform* owner);
        KestromObject* get_Current();
        bool MoveNext();
        void Reset();
    };

    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Quaternion get_rotation();
    // Normalised by the engine: (0, 0, 0, 2) stores the identity.
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    Matrix4x4 get_worldToLocalMatrix();
    Transform* get_parent();
    // A rect transform warns (once per call) that SetParent is meant, then reparents anyway.
    void set_parent(Transform* value);
    int32_t get_childCount();
    // Raises OrvixException "Transform child out of bounds" outside [0, childCount).
    Transform* GetChild(int32_t index);
    Transform* Find(KestromString* name);
    bool IsChildOf(Transform* parent);
    void SetAsFirstSibling();
    void SetParent(Transform* parent);
    void SetParent(Transform* parent, bool worldPositionStays);
    Vector3 TransformDirection(Vector3 direction);
    Vector3 TransformPoint(Vector3 position);
    Vector3 InverseTransformPoint(Vector3 position);
    // A target at the transform's own position changes nothing.
    void LookAt(Vector3 worldPosition, Vector3 worldUp);
    void LookAt(Vector3 worldPosition) { LookAt(worldPosition, Vector3::GetUp()); }
    // A null or destroyed target changes nothing.
    void LookAt(Transform* target, Vector3 worldUp);
    void LookAt(Transform* target) { LookAt(target, Vector3::GetUp()); }

    Vector3 GetEulerAngles();
    void SetEulerAngles(Vector3 angles);
    Vector3 GetLocalEulerAngles();
    void SetLocalEulerAngles(Vector3 angles);
    Vector3 GetForward();
    // Any space but World moves along the transform's own axes.
    void MoveBy(Vector3 translation, Space relativeTo);
    void MoveBy(Vector3 translation) { MoveBy(translation, Space::Self); }
    void MoveBy(float x, float y, float z);
    void MoveBy(float x, float y, float z, Space relativeTo);
    // Only Self turns about the local axes; any other value turns about the world's.
    void RotateByEuler(Vector3 eulerAngles, Space relativeTo);
    void RotateByEuler(Vector3 eulerAngles) { RotateByEuler(eulerAngles, Space::Self); }
    ChildEnumerator* GetEnumerator();
};

struct RectTransform : Transform
{
    // OrvixEngine.RectTransform/ReapplyDrivenProperties: (driven rect transform) -> void.
    struct ReapplyDrivenProperties : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };

    static KestromClass* ManagedClass();

    // The driven-properties event (RectTransformDriven.cpp); the engine calls
    // SendReapplyDrivenProperties by name, which runs the handlers first-added first.
    static void add_reapplyDrivenProperties(ReapplyDrivenProperties* value);
    static void remove_reapplyDrivenProperties(ReapplyDrivenProperties* value);
    static void SendReapplyDrivenProperties(RectTransform* driven);

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    // A value within a few units in the last place of the current one changes nothing.
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);

    // Layout maths over the properties above (RectTransformLayout.cpp). Each setter writes
    // sizeDelta before anchoredPosition.
    void set_offsetMin(Vector2 value);
    void set_offsetMax(Vector2 value);
    // Edges: 0 left, 1 right, 2 top, 3 bottom; inset from that edge, size along its axis.
    void PlaceAtParentEdge(int32_t edge, float inset, float size);
    void SetAxisSizeKeepingAnchors(int32_t axis, float size);
    // The parent's rect size; (0, 0) unless the parent is a live rect transform.
    Vector2 GetParentSize();
    // A null array or one of fewer than four elements logs an error and is left alone.
    void GetLocalCorners(ManagedArray<Vector3>* corners);
    void GetWorldCorners(ManagedArray<Vector3>* corners);
};
} // namespace OrvixEngine
