// The clip stack's passes and the clip-texture matrix (see GUIClip.h).
#include "Modules/IMGUI/GUIClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Modules/IMGUI/GUIState.h"
#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// BeginClip saves the event's absolute mouse, pushes one root entry and has ApplyTop rewrite the
// mouse and delta into that entry's coordinates; EndClip pops the entry and writes the absolute
// values back. What ApplyTop needs comes from DeriveTop, which runs again when the mouse positions
// change. On a repaint with a device, SetUpDevice then turns the top entry and the GUI matrix into
// viewport, projection and clip-texture matrix, asking s_TargetSize for the size of the target.
// The rectangle last given to the clip-texture matrix stays readable through
// GetCurrentGUIClipRect.
const Rectf kRootRect(-10000.0f, -10000.0f, 40000.0f, 40000.0f);

GUIClipEntry MakeRootEntry()
{
    GUIClipEntry root;
    root.physicalRect = kRootRect;
    root.screenRect = kRootRect;
    // Cancels the rectangle's own position in Unclip: a mouse x of 250 becomes 250 - 10000 + 10000
    // = 250, so root coordinates equal absolute ones.
    root.scrollOffset = Vector2f(10000.0f, 10000.0f);
    return root;
}
// Copied whole into each pass: an entry built field by field on the stack was read back across its
// partial writes when copied into the stack's storage, a stall on every pass.
const GUIClipEntry kRootEntry = MakeRootEntry();

Rectf s_CurrentClipRect;

bool DefaultTargetSize(int32_t display, float& width, float& height)
{
    // An active render texture wins over the display index, whatever that index is.
    if (RenderTexture* texture = GetRenderTextureFromSurface(0))
    {
        width = float(texture->GetDataWidth());
        height = float(texture->GetDataHeight());
        return true;
    }
    const CameraHooks& hooks = GetCameraHooks();
    Vector2f size;
    // Displays 0 and below, and a display whose size can't be read, take the screen's size.
    if (display < 1 || !hooks.GetDisplaySize(display, size))
        size = hooks.GetScreenSize();
    width = size.x;
    height = size.y;
    return true;
}

GUIRepaintTargetSizeFunc s_TargetSize = &DefaultTargetSize;

// The point through the matrix with the division by w; the origin when w is (nearly) zero.
Vector2f ProjectPoint(const Matrix4x4f& m, const Vector2f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(x / w, y / w);
}

bool SameBits(const Vector2f& a, const Vector2f& b)
{
    // Comparing bits lets a NaN position match itself, so it does not force a new derivation each
    // time; 0 and -0 differ, which costs just one more derivation.
    return std::memcmp(&a, &b, sizeof(Vector2f)) == 0;
}

float ColumnLength(const Matrix4x4f& m, int column)
{
    // The length of a column is the scale along that axis, and a rotation leaves it unchanged.
    const float x = m.Get(0, column), y = m.Get(1, column), z = m.Get(2, column);
    return std::sqrt(x * x + y * y + z * z);
}
} // namespace

GUIClipStack::GUIClipStack()
{
    m_GUIMatrix.SetIdentity();
    m_InverseGUIMatrix.SetIdentity();
    m_RootRect = kRootRect;
}

void GUIClipStack::BeginClip(InputEvent& event)
{
    // Both absolute positions must be taken before ApplyTop overwrites the event: mouse (100, 50)
    // with delta (4, 0) gives the previous position (96, 50).
    m_AbsoluteMouse = event.mousePosition;
    m_PreviousAbsoluteMouse = event.mousePosition - event.delta;
    m_GUIMatrix = Matrix4x4f::identity;
    m_InverseGUIMatrix = Matrix4x4f::identity;
    m_Entries.clear();
    m_Entries.push_back(kRootEntry);
    m_RootRect = kRootRect;
    ApplyTop(event);
}

void GUIClipStack::EndClip(InputEvent& event)
{
    // ClearClips may have emptied the stack already; the mouse is restored either way.
    if (!m_Entries.empty())
        m_Entries.pop_back();
    event.mousePosition = m_AbsoluteMouse;
    event.delta = m_AbsoluteMouse - m_PreviousAbsoluteMouse;
}

Vector2f GUIClipStack::Unclip(const Vector2f& absolute) const
{
    if (m_Entries.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipEntry& top = m_Entries.back();
    // The inverse matrix comes first because the entry's position and scroll are in GUI space, not
    // in screen space.
    return ProjectPoint(m_InverseGUIMatrix, absolute) - top.scrollOffset - top.physicalRect.GetPosition();
}

void GUIClipStack::ApplyTop(InputEvent& event)
{
    // The two mouse positions are the whole key. The entry and the matrices are not compared,
    // which works because BeginClip resets them to the same values before this call; code that
    // changes them elsewhere must clear the valid flag.
    if (!m_Derived.valid || !SameBits(m_Derived.absoluteMouse, m_AbsoluteMouse) ||
        !SameBits(m_Derived.previousAbsoluteMouse, m_PreviousAbsoluteMouse))
        DeriveTop();
    // Written on a reused derivation too, since the entry just pushed is a fresh copy with scale
    // 1.
    m_Entries.back().scale = m_Derived.scale;
    event.mousePosition = m_Derived.mousePosition;
    m_MouseInTopClip = m_Derived.mouseInTopClip;
    // A wheel event keeps the delta it came with instead of the mouse movement.
    if (event.type != kGUIEventScrollWheel)
        event.delta = m_Derived.delta;
    m_VisibleRect = m_Derived.visibleRect;
    if (event.type == kGUIEventRepaint && IsGfxDevicePresent())
        SetUpDevice(event.displayIndex);
}

void GUIClipStack::DeriveTop()
{
    GUIClipEntry& top = m_Entries.back();
    DerivedRoot& d = m_Derived;
    d.absoluteMouse = m_AbsoluteMouse;
    d.previousAbsoluteMouse = m_PreviousAbsoluteMouse;
    // The mean of both axes: scales of 2 and 4 give 3.
    d.scale = (ColumnLength(m_GUIMatrix, 0) + ColumnLength(m_GUIMatrix, 1)) * 0.5f;

    // Unclip reads the top entry only, whose scale is not part of it.
    d.mousePosition = Unclip(m_AbsoluteMouse);
    // Tested before the scroll offset is taken off, because physicalRect is not scrolled;
    // d.mousePosition would be in the wrong space here.
    d.mouseInTopClip = top.physicalRect.Contains(ProjectPoint(m_InverseGUIMatrix, m_AbsoluteMouse)) ? -1 : 0;
    d.delta = d.mousePosition - Unclip(m_PreviousAbsoluteMouse);

    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    // All four corners are needed: under a rotation any of them can become the leftmost or
    // topmost, and the loop keeps their bounding box.
    const Vector2f corners[4] = {m_RootRect.GetMin(), Vector2f(m_RootRect.GetXMax(), m_RootRect.y),
                                 Vector2f(m_RootRect.x, m_RootRect.GetYMax()), m_RootRect.GetMax()};
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f p = m_InverseGUIMatrix.MultiplyPoint3(Vector3f(corners[i].x, corners[i].y, 0.0f));
        minX = i == 0 ? p.x : std::min(minX, p.x);
        maxX = i == 0 ? p.x : std::max(maxX, p.x);
        minY = i == 0 ? p.y : std::min(minY, p.y);
        maxY = i == 0 ? p.y : std::max(maxY, p.y);
    }
    const float ox = top.physicalRect.x + top.scrollOffset.x;
    const float oy = top.physicalRect.y + top.scrollOffset.y;
    Rectf& visible = d.visibleRect;
    // Intersects that box with the entry's own rectangle, both in clip coordinates. For the root,
    // x is -10000 and the width is 30000 - (-10000) = 40000.
    visible.x = std::max(-top.scrollOffset.x, minX - ox);
    visible.y = std::max(-top.scrollOffset.y, minY - oy);
    visible.width = std::min(maxX - ox, top.physicalRect.width - top.scrollOffset.x) - visible.x;
    visible.height = std::min(maxY - oy, top.physicalRect.height - top.scrollOffset.y) - visible.y;
    d.valid = true;
}

void GUIClipStack::SetUpDevice(int32_t display)
{
    const GUIClipEntry& top = m_Entries.back();
    float width = 0.0f, height = 0.0f;
    s_TargetSize(display, width, height);
    // A zero-sized target would divide by zero; nothing can be drawn onto it anyway.
    if (width <= 0.0f || height <= 0.0f)
        return;
    GfxDevice& device = GetGfxDevice();
    // With the root on an 800 pixel wide target this is 40000 / 800 = 50. GUI x then maps to 50x -
    // 500000 and the projection starts at -500000, so x = 0 falls on the left edge and x = 800 on
    // the right one.
    const float sx = std::max(top.physicalRect.width, 0.0f) / width;
    const float sy = std::max(top.physicalRect.height, 0.0f) / height;
    const Vector2f v = ProjectPoint(
        m_GUIMatrix, Vector2f(top.physicalRect.x - top.renderOffset.x, top.physicalRect.y - top.renderOffset.y));
    Matrix4x4f scale;
    scale.SetScale(Vector3f(sx, sy, 1.0f));
    Matrix4x4f translate;
    translate.SetTranslate(Vector3f(sx * v.x, sy * v.y, 0.0f));
    const Matrix4x4f t = translate * scale;
    device.SetViewport(RectInt(0, 0, int(width), int(height)));
    const Vector2f u = ProjectPoint(m_GUIMatrix, Vector2f(-top.scrollOffset.x, -top.scrollOffset.y));
    const float left = sx * u.x;
    const float topEdge = sy * u.y;
    const float ppp = GetCurrentGUIState().pixelsPerPoint;
    Matrix4x4f ortho;
    // The bottom is the larger value, so y grows downwards. With 2 pixels per point the range is
    // halved, and 400 points fill 800 pixels.
    ortho.SetOrtho(left, left + top.physicalRect.width / ppp, topEdge + top.physicalRect.height / ppp, topEdge, -1.0f,
                   100.0f);
    device.SetProjectionMatrix(ortho * t * m_GUIMatrix);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);
    // Reads m_VisibleRect, so ApplyTop has to store it before it calls this method.
    SetGUIClipTextureMatrix(device, m_VisibleRect);
}

Matrix4x4f ComputeGUIClipTextureMatrix(const Rectf& rect)
{
    Matrix4x4f m;
    m.SetZero();
    // An empty side gets scale 0 instead of a division by zero. For x = 100 and width 200 the
    // scale is 0.004375 and the offset -0.375: 100 maps to 0.0625 and 300 to 0.9375.
    const float sx = rect.width != 0.0f ? 0.875f / rect.width : 0.0f;
    const float sy = rect.height != 0.0f ? 0.875f / rect.height : 0.0f;
    m.Get(0, 0) = sx;
    m.Get(0, 3) = 0.0625f - rect.x * sx;
    m.Get(1, 1) = sy;
    m.Get(1, 3) = 0.0625f - rect.y * sy;
    m.Get(2, 3) = 1.0f;
    m.Get(3, 3) = 1.0f;
    return m;
}

void SetGUIClipTextureMatrix(GfxDevice& device, const Rectf& rect)
{
    s_CurrentClipRect = rect;
    WriteBuiltinMatrix(device, "orvix_GUIClipTextureMatrix", ComputeGUIClipTextureMatrix(rect));
    device.GetBuiltinState().builtinsDirty = 1;
}

const Rectf& GetCurrentGUIClipRect()
{
    return s_CurrentClipRect;
}

GUIRepaintTargetSizeFunc SetGUIRepaintTargetSizeFunc(GUIRepaintTargetSizeFunc func)
{
    GUIRepaintTargetSizeFunc previous = s_TargetSize;
    // Null brings the default back, so SetUpDevice can call the pointer without a check.
    s_TargetSize = func != nullptr ? func : &DefaultTargetSize;
    return previous;
}
