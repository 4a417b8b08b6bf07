#pragma once
// The legacy screen-space GUI element: the abstract base of GUI textures and GUI texts, the element
// manager they join while enabled, and the drawing of a camera's elements through its GUI layer.
#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

class GUILayer;

class GUIElement : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUIElement)
public:
    GUIElement(MemoryLabel label, ObjectCreationMode mode);

    // Draws the element for a screen rectangle (pixels); channels is the pass's channel assignment.
    virtual void Render(const Rectf& screenRect, uint32_t channels) = 0;
    // The element's rectangle in screen pixels, for a screen rectangle of that size.
    virtual Rectf GetScreenRect(const Rectf& screenRect) = 0;

    // Whether the point (pixels) lies inside GetScreenRect: left and bottom edges in, right and top out.
    bool HitTest(const Vector2f& point, const Rectf& screenRect);

protected:
    ~GUIElement() override = default;

    void RegisterWithManager() override;
    void UnregisterFromManager() override;
};

// The enabled elements by instance ID (ascending), changed only by the pending adds and removes
// that rendering applies first, so that registering during a draw or a hit test changes nothing.
class GUIElementManager
{
public:
    void QueueAdd(int32_t instanceID) { m_Pending.push_back(Pending{true, instanceID}); }
    void QueueRemove(int32_t instanceID) { m_Pending.push_back(Pending{false, instanceID}); }
    // Applies the pending operations in order and clears them.
    void ApplyPending();

    const std::set<int32_t>& GetElementIDs() const { return m_Elements; }
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    struct Pending
    {
        bool add;
        int32_t instanceID;
    };
    std::set<int32_t> m_Elements;
    std::vector<Pending> m_Pending;
};

// Null outside the GUI layer class's lifetime (its initialisation to its cleanup).
GUIElementManager* GetGUIElementManager();
void CreateGUIElementManager();
void DestroyGUIElementManager();

// Draws the enabled elements whose game object's layer is in the culling mask, by ascending local z;
// elements of equal z in ascending instance-ID order.
void RenderGUIElements(GUILayer& layer, uint32_t cullingMask, uint32_t channels, const Rectf& screenRect);
// The element of the instance ID; null when it is gone or is no GUI element.
GUIElement* ResolveGUIElement(int32_t instanceID);

void RegisterGUIElementClass();
