#pragma once
// The clip stack of one GUI display: maps GUI coordinates (relative to the innermost clip and scrolled
// by it) to absolute screen coordinates through the GUI matrix, rewrites the event's mouse into the
// innermost clip's coordinates, and during a repaint sets the device's viewport, projection and the
// clip-texture matrix the GUI shaders cut pixels with. Every pass here runs on the root entry alone.
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

struct InputEvent;
class GfxDevice;

struct GUIClipEntry
{
    Rectf physicalRect;
    Rectf screenRect;
    Vector2f scrollOffset;
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
    float scale = 1.0f;
};

class GUIClipStack
{
public:
    GUIClipStack();

    // Starts a GUI pass on the event: the root entry alone, identity matrix, the event's mouse in it.
    void BeginClip(InputEvent& event);
    // Removes the root and gives the event back its absolute mouse and delta.
    void EndClip(InputEvent& event);
    // After a GUI callback raised: nothing is left for the next pass.
    void ClearClips() { m_Entries.clear(); }

    Vector2f Unclip(const Vector2f& absolute) const;
    float GetTopScale() const { return m_Entries.empty() ? 1.0f : m_Entries.back().scale; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool IsMouseInTopClip() const { return m_MouseInTopClip != 0; }
    size_t GetEntryCount() const { return m_Entries.size(); }
    const Matrix4x4f& GetGUIMatrix() const { return m_GUIMatrix; }

private:
    // What a pass derives from the root entry and the two absolute mouse positions, before it sets
    // up the device.
    struct DerivedRoot
    {
        Vector2f absoluteMouse;
        Vector2f previousAbsoluteMouse;
        Vector2f mousePosition;
        Vector2f delta;
        Rectf visibleRect;
        float scale = 1.0f;
        int32_t mouseInTopClip = 0;
        bool valid = false;
    };

    void ApplyTop(InputEvent& event);
    void DeriveTop();
    void SetUpDevice(int32_t display);

    std::vector<GUIClipEntry> m_Entries;
    Matrix4x4f m_GUIMatrix;
    Matrix4x4f m_InverseGUIMatrix;
    Vector2f m_AbsoluteMouse;
    Vector2f m_PreviousAbsoluteMouse;
    Rectf m_VisibleRect;
    Rectf m_RootRect;
    int32_t m_MouseInTopClip = 0;
    // Every pass starts from the same root under the identity matrix, and the passes of one dispatch
    // (two or more per behaviour) see the same mouse: the last derivation is reused while the mouse
    // positions are bit for bit the same.
    DerivedRoot m_Derived;
};

// The rectangle GUI coordinates are clipped to, as the GUI shaders' matrix maps it onto the opaque
// interior (1/16 to 15/16) of the 16 x 16 clip texture; written into the device's built-in matrix.
Matrix4x4f ComputeGUIClipTextureMatrix(const Rectf& rect);
void SetGUIClipTextureMatrix(GfxDevice& device, const Rectf& rect);
const Rectf& GetCurrentGUIClipRect();

// The size a repaint maps GUI coordinates onto: the render texture behind the active target, else the
// display's size. Replaceable for tests.
typedef bool (*GUIRepaintTargetSizeFunc)(int32_t display, float& width, float& height);
GUIRepaintTargetSizeFunc SetGUIRepaintTargetSizeFunc(GUIRepaintTargetSizeFunc func);
