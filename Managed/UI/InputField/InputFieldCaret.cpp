// The caret and the selection highlight: a mesh on a hidden sibling object placed exactly over the
// text and drawn behind it, rebuilt once a frame when marked; and the caret's blinking.
#include <algorithm>
#include <cmath>
#include <string>

#include "Managed/UI/Core/VertexHelper.h"
#include "Managed/UI/InputField/InputField.h"
#include "Managed/UI/InputField/TextLayoutView.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/Text/Text.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Screen.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedText.h"
#include "Runtime/Mono/ManagedApi/UIModule/CanvasRenderer.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
// Not saved in the editor or in builds, and not unloaded while unreferenced.
constexpr int32_t kCaretHideFlags = 52;

// Exact comparison with no tolerance, so even the smallest move of the text makes
// SyncCaretTransform copy its values.
bool CaretSameVector2(Vector2 a, Vector2 b)
{
    return a.x == b.x && a.y == b.y;
}

bool CaretSameVector3(Vector3 a, Vector3 b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool CaretSameRotation(Quaternion a, Quaternion b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The blink: shown at once, then on for the first half of each period of unscaled time.
struct CaretBlinkRoutine : KestromObject
{
    // The field whose caret blinks. The routine reads its rate, start time and focus afresh on
    // each step.
    InputField* owner;
    // Only zero matters: it marks the first call.
    int32_t step;

    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<CaretBlinkRoutine>(UIImage(), "OrvixEngine.UI", "CaretBlinkRoutine", nullptr)
                .Field<&CaretBlinkRoutine::owner>("owner", kKestromFieldPrivate)
                .Field<&CaretBlinkRoutine::step>("step", kKestromFieldPrivate)
                .Method<&CaretBlinkRoutine::MoveNext>("MoveNext")
                .Method<&CaretBlinkRoutine::get_Current>("get_Current")
                .Method<&CaretBlinkRoutine::Reset>("Reset")
                .Implementing(KestromCorlib().ienumerator)
                .Done();
        return s_Class;
    }
    // Each step works out visibility from the clock instead of toggling it, so uneven frame times
    // can't make the blink drift.
    bool MoveNext()
    {
        // The first step returns true without testing focus or rate. Even if StartCoroutine runs
        // it at once, the routine can't clear m_BlinkRoutine before StartBlinking has assigned it.
        if (step++ == 0)
        {
            owner->m_CaretShown = true;
            return true;
        }
        // Clearing the field's reference as the routine ends lets StartBlinking start a new one; a
        // stale reference there would block all later blinking.
        if (!owner->m_Focused || owner->m_BlinkRate <= 0.0f)
        {
            owner->m_BlinkRoutine = nullptr;
            return false;
        }
        // The rate is in blinks per second. At 2 the period is 0.5 s: 0.6 s after the start the
        // remainder is 0.1, below 0.25, so the caret shows; at 0.8 s it is 0.3 and the caret is
        // hidden.
        const float period = 1.0f / owner->m_BlinkRate;
        const bool shown = std::fmod(Time::get_unscaledTime() - owner->m_BlinkStart, period) < period * 0.5f;
        if (shown != owner->m_CaretShown)
        {
            owner->m_CaretShown = shown;
            // The highlight doesn't depend on m_CaretShown, so with a selection the flag still
            // follows the clock but no rebuild is requested.
            if (!owner->HasSelection())
                owner->MarkCaretDirty();
        }
        return true;
    }
    KestromObject* get_Current() { return nullptr; }
    void Reset() { KestromThrowCorlib("NotSupportedException", nullptr); }
};
} // namespace

// Moving the blink's start to now restarts the period, which keeps the caret lit for the next half
// period. It doesn't mark the geometry dirty itself.
void InputField::ShowCaretNow()
{
    if (!m_Focused)
        return;
    m_CaretShown = true;
    m_BlinkStart = Time::get_unscaledTime();
    StartBlinking();
}

void InputField::StartBlinking()
{
    if (!m_Focused)
        return;
    // With a zero or negative rate the caret stays on steadily, and a routine still running ends
    // itself at its next step.
    if (m_BlinkRate > 0.0f)
    {
        // At most one routine runs per field. A running one picks up a new rate or start time by
        // itself, so it needs no restart.
        if (m_BlinkRoutine == nullptr)
        {
            auto* routine = static_cast<CaretBlinkRoutine*>(KestromAllocateObject(CaretBlinkRoutine::ManagedClass()));
            routine->owner = this;
            m_BlinkRoutine = StartCoroutine(routine);
        }
    }
    else
        m_CaretShown = true;
}

void InputField::RebuildForStage(CanvasUpdateStage stage)
{
    // The caret is placed from the text's generated layout, so it is built only in this late
    // stage; other stages are ignored.
    if (stage == CanvasUpdateStage::LateBeforeRender)
        BuildCaretGeometry();
}

void InputField::BuildCaretGeometry()
{
    // While the touch keyboard shows its own text line, the field draws no caret.
    if (!get_hideTouchInput())
        return;
    // The caret object is made on first need and then kept. Without a text component there is
    // nothing to place it over, and the check after this block returns.
    if (m_CaretRenderer == nullptr && Object::op_Implicit(m_TextDisplay))
    {
        const std::string name = KestromStringToUTF8(get_transform()->get_name()) + " (caret)";
        GameObject* caret = GameObject::New(KestromStringFromUTF8(name.c_str()));
        caret->set_hideFlags(kCaretHideFlags);
        auto* rect = caret->AddComponent<RectTransform>();
        auto* renderer = caret->AddComponent<CanvasRenderer>();
        // Sharing the text's parent is what lets SyncCaretTransform copy local values and anchors
        // unchanged. As first sibling the caret is drawn before the text, so the highlight lies
        // behind the letters.
        caret->get_transform()->SetParent(m_TextDisplay->get_transform()->get_parent());
        caret->get_transform()->SetAsFirstSibling();
        caret->set_layer(get_gameObject()->get_layer());
        // Both references must be stored before the two calls below, which return early while
        // theirs is missing.
        m_CaretRect = rect;
        m_CaretRenderer = renderer;
        UpdateCaretMaterial();
        // Keeps a layout group on the shared parent from giving the caret a slot of its own.
        caret->AddComponent<LayoutElement>()->set_ignoreLayout(true);
        SyncCaretTransform();
    }
    if (m_CaretRenderer == nullptr)
        return;
    if (m_CaretMesh == nullptr)
        m_CaretMesh = Mesh::New();
    FillCaretMesh(m_CaretMesh);
    m_CaretRenderer->SetMesh(m_CaretMesh);
}

void InputField::UpdateCaretMaterial()
{
    if (!Object::op_Implicit(m_TextDisplay) || m_CaretRenderer == nullptr)
        return;
    // Passing the default material through the text's own modification gives the caret the same
    // treatment as the text, such as masking. The white texture leaves the vertex colours as they
    // are.
    m_CaretRenderer->SetMaterial(m_TextDisplay->ModifyRenderMaterial(Graphic::get_sharedDefaultMaterial()),
                                 Texture2D::get_whiteTexture());
}

void InputField::SyncCaretTransform()
{
    if (!Object::op_Implicit(m_TextDisplay) || !Object::op_Implicit(m_CaretRect))
        return;
    RectTransform* text = m_TextDisplay->get_rectTransform();
    RectTransform* caret = m_CaretRect;
    // All eight values are compared first, so a text that hasn't moved causes no writes to the
    // caret's transform.
    if (CaretSameVector3(caret->get_localPosition(), text->get_localPosition()) &&
        CaretSameRotation(caret->get_localRotation(), text->get_localRotation()) &&
        CaretSameVector3(caret->get_localScale(), text->get_localScale()) &&
        CaretSameVector2(caret->get_anchorMin(), text->get_anchorMin()) &&
        CaretSameVector2(caret->get_anchorMax(), text->get_anchorMax()) &&
        CaretSameVector2(caret->get_anchoredPosition(), text->get_anchoredPosition()) &&
        CaretSameVector2(caret->get_sizeDelta(), text->get_sizeDelta()) &&
        CaretSameVector2(caret->get_pivot(), text->get_pivot()))
        return;
    // The anchored position and size delta are measured from the anchors, so they are written
    // after them.
    caret->set_localPosition(text->get_localPosition());
    caret->set_localRotation(text->get_localRotation());
    caret->set_localScale(text->get_localScale());
    caret->set_anchorMin(text->get_anchorMin());
    caret->set_anchorMax(text->get_anchorMax());
    caret->set_anchoredPosition(text->get_anchoredPosition());
    caret->set_sizeDelta(text->get_sizeDelta());
    caret->set_pivot(text->get_pivot());
}

void InputField::FillCaretMesh(Mesh* mesh)
{
    VertexHelper* helper = VertexHelper::New();
    // Without focus the helper stays empty, and filling the mesh from it erases the previous caret
    // or highlight.
    if (m_Focused)
    {
        const Vector2 offset = m_TextDisplay->SnapPointToPixels(Vector2{0.0f, 0.0f});
        if (HasSelection())
            AddSelectionQuads(helper, offset);
        else
            AddCaretQuad(helper, offset);
    }
    helper->FillMesh(mesh);
    helper->Dispose();
}

// Returns false with the outputs untouched when there is no generator, and also when the layout
// has no lines, so callers may use a line after true.
bool InputField::ReadShownLayout(TextLayoutView& layout, float& pixelsPerUnit, Rect& rect)
{
    TextGenerator* generator = m_TextDisplay->get_cachedTextGenerator();
    if (generator == nullptr)
        return false;
    layout = TextLayoutView::Of(generator);
    pixelsPerUnit = m_TextDisplay->get_pixelsPerUnit();
    rect = m_TextDisplay->get_rectTransform()->get_rect();
    return layout.lineCount > 0;
}

void InputField::AddCaretQuad(VertexHelper* helper, Vector2 offset)
{
    if (!m_CaretShown)
        return;
    // The four vertices are reused between rebuilds: the defaults and uv are set once, and only
    // colour and position change below.
    if (m_CaretVertices == nullptr)
    {
        m_CaretVertices = ManagedArray<UIVertex>::New(4);
        for (UIVertex& vertex : *m_CaretVertices)
        {
            vertex = UIVertex::simpleVert();
            vertex.uv0 = Vector2{0.0f, 0.0f};
        }
    }
    const float width = static_cast<float>(m_CaretThickness);
    // Turns an index in the whole value into one in the shown part: caret 12 with the visible
    // start at 8 gives 4. A caret before the visible start is held at 0.
    const int32_t index = std::max(CaretIndexInternal() - m_VisibleStart, 0);
    TextLayoutView layout;
    float ppu = 1.0f;
    Rect rect{};
    if (!ReadShownLayout(layout, ppu, rect))
        return;
    // Layout positions are in pixels and are divided by the pixels per unit. An index past the
    // last laid-out character falls back to x 0.
    float x = index < layout.characterCount ? layout.Character(index).cursorPos.x / ppu : 0.0f;
    x = std::min(x, rect.m_XMin + rect.m_Width);
    const UILineInfo& line = layout.Line(std::max(layout.LineOfCharacter(index), 0));
    // The line's top is y and the quad extends downwards: at 2 pixels per unit, a top of 20 and a
    // height of 30 give y from 10 down to -5.
    const float y = line.topY / ppu;
    const float height = static_cast<float>(line.height) / ppu;
    const Color32 color = Color::OperatorToColor32(get_caretTint());
    const Vector3 corners[4] = {
        {x, y - height, 0.0f}, {x + width, y - height, 0.0f}, {x + width, y, 0.0f}, {x, y, 0.0f}};
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex& vertex = m_CaretVertices->Elements()[i];
        vertex.color = color;
        vertex.position = Vector3{corners[i].x + offset.x, corners[i].y + offset.y, 0.0f};
    }
    helper->AddUIVertexQuad(m_CaretVertices);
    if (EventSystems::InputSource* source = get_inputSource())
        source->set_compositionCursorPos(Vector2{x, static_cast<float>(Screen::get_height()) - y});
}

void InputField::AddSelectionQuads(VertexHelper* helper, Vector2 offset)
{
    int32_t start = std::max(CaretIndexInternal() - m_VisibleStart, 0);
    int32_t end = std::max(SelectionIndexInternal() - m_VisibleStart, 0);
    // The focus may lie before the anchor when selecting backwards, so the ends are put in order.
    if (start > end)
        std::swap(start, end);
    // The end becomes the last selected character: ends 3 and 7 cover 3 to 6. If both ends lie
    // before the visible start, both were held at 0, the end is now -1 and the loop draws nothing.
    --end;
    TextLayoutView layout;
    float ppu = 1.0f;
    Rect rect{};
    if (!ReadShownLayout(layout, ppu, rect))
        return;
    const float rightEdge = rect.m_XMin + rect.m_Width;
    UIVertex vertex = UIVertex::simpleVert();
    vertex.uv0 = Vector2{0.0f, 0.0f};
    vertex.color = Color::OperatorToColor32(m_SelectionTint);
    int32_t line = std::max(layout.LineOfCharacter(start), 0);
    int32_t lineEnd = layout.LineEndIndex(line);
    for (int32_t c = start; c <= end && c < layout.characterCount; ++c)
    {
        // One quad is made per line, at its last character or at the selection's end. With a first
        // line ending at 9, a selection of 5 to 14 gives quads for 5 to 9 and 10 to 14.
        if (c != lineEnd && c != end)
            continue;
        const UILineInfo& info = layout.Line(std::min(line, layout.lineCount - 1));
        const float left = layout.Character(start).cursorPos.x / ppu;
        const float top = info.topY / ppu;
        float right = (layout.Character(c).cursorPos.x + layout.Character(c).charWidth) / ppu;
        const float bottom = top - static_cast<float>(info.height) / ppu;
        // A right edge outside the rectangle on either side is replaced by the rectangle's own, so
        // the highlight then runs to the end of the line.
        if (right > rightEdge || right < rect.m_XMin)
            right = rightEdge;
        // Earlier lines' vertices are already in the helper, so the triangle indices count from
        // here.
        const int32_t first = helper->get_currentVertexCount();
        const Vector2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
        for (const Vector2& corner : corners)
        {
            vertex.position = Vector3{corner.x + offset.x, corner.y + offset.y, 0.0f};
            helper->AddVert(vertex);
        }
        helper->AddTriangle(first, first + 1, first + 2);
        helper->AddTriangle(first + 2, first + 3, first);
        // The next quad begins with the character after this one, on the following line.
        start = c + 1;
        ++line;
        lineEnd = layout.LineEndIndex(line);
    }
}
} // namespace OrvixEngine::UI
