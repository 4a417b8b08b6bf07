#pragma once
// InputField: the editable text control. It owns the value, shows it through a separate Text
// (only the part around the caret that fits), filters every typed or assigned character through
// its character rule or a script's validator, keeps the character limit and raises its events on
// each change and when editing ends. On this platform it edits through the touch keyboard; the
// key-event path serves platforms without one. The value and its rules are in InputField.cpp,
// focus and the keyboard in InputFieldFocus.cpp, keys in InputFieldKeys.cpp, the label and the
// visible range in InputFieldLabel.cpp.
#include <cstdint>
#include <string_view>

#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/EventSystems/InputSource.h"
#include "Managed/UI/InputField/CharacterRules.h"
#include "Managed/UI/InputField/InputFieldEvents.h"
#include "Managed/UI/InputField/InputFieldKinds.h"
#include "Managed/UI/InputField/TextLayoutView.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TouchScreenKeyboard.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIVertex.h"

namespace OrvixEngine
{
struct Event;
struct Mesh;
struct CanvasRenderer;
struct Coroutine;
struct RectTransform;
struct TextGenerator;
} // namespace OrvixEngine

namespace OrvixEngine::UI
{
struct Graphic;
struct Text;
struct VertexHelper;

// A script's character check: (text, insertion index, character) gives the character to insert,
// 0 to refuse it.
struct CharacterValidator : KestromDelegate
{
    static KestromClass* ManagedClass();
    char16_t Invoke(KestromString* text, int32_t charIndex, char16_t addedChar);
};

struct InputField : Selectable
{
    // Serialized, in this order.
    Text* m_TextDisplay;
    Graphic* m_Placeholder;
    InputContentKind m_ContentKind;
    InputEntryKind m_EntryKind;
    char16_t m_MaskChar;
    int32_t m_KeyboardKind;
    InputLineMode m_LineMode;
    bool m_HideTouchInput;
    CharacterRule m_CharacterRule;
    int32_t m_MaxLength;
    EndEditEvent* m_OnEndEdit;
    ValueChangedEvent* m_OnValueChanged;
    CharacterValidator* m_OnValidateCharacter;
    Color m_CaretTint;
    bool m_UseCaretTint;
    Color m_SelectionTint;
    KestromString* m_Value;
    float m_BlinkRate;
    int32_t m_CaretThickness;
    bool m_ReadOnly;
    // Run-time state.
    int32_t m_AnchorIndex;
    int32_t m_FocusIndex;
    TouchScreenKeyboard* m_TouchKeyboard;
    TextGenerator* m_InputGenerator;
    bool m_LabelUpdating;
    bool m_Focused;
    bool m_ActivateNextUpdate;
    bool m_Cancelled;
    bool m_FocusTransitionDone;
    int32_t m_VisibleStart;
    int32_t m_VisibleEnd;
    KestromString* m_TextAtFocus;
    Event* m_EventScratch;
    Events::OrvixAction<>* m_CaretDirtyListener;
    Events::OrvixAction<>* m_LabelDirtyListener;
    Events::OrvixAction<>* m_CaretMaterialListener;
    RectTransform* m_CaretRect;
    CanvasRenderer* m_CaretRenderer;
    ManagedArray<UIVertex>* m_CaretVertices;
    Mesh* m_CaretMesh;
    bool m_CaretShown;
    Coroutine* m_BlinkRoutine;
    float m_BlinkStart;
    bool m_DragActive;
    bool m_DragOutside;
    Coroutine* m_DragRoutine;

    static KestromClass* ManagedClass();
    void Construct();

    // The value and its settings (InputField.cpp).
    KestromString* get_text() { return m_Value; }
    void set_text(KestromString* value);
    Text* get_textDisplay() { return m_TextDisplay; }
    void set_textDisplay(Text* value);
    Graphic* get_placeholder() { return m_Placeholder; }
    void set_placeholder(Graphic* value);
    InputContentKind get_contentKind() { return m_ContentKind; }
    void set_contentKind(InputContentKind value);
    InputLineMode get_lineMode() { return m_LineMode; }
    void set_lineMode(InputLineMode value);
    InputEntryKind get_entryKind() { return m_EntryKind; }
    void set_entryKind(InputEntryKind value);
    CharacterRule get_characterRule() { return m_CharacterRule; }
    void set_characterRule(CharacterRule value);
    int32_t get_keyboardKind() { return m_KeyboardKind; }
    void set_keyboardKind(int32_t value);
    int32_t get_maxLength() { return m_MaxLength; }
    void set_maxLength(int32_t value);
    char16_t get_maskChar() { return m_MaskChar; }
    void set_maskChar(char16_t value);
    bool get_readOnly() { return m_ReadOnly; }
    void set_readOnly(bool value) { m_ReadOnly = value; }
    bool get_multiLine() { return m_LineMode != InputLineMode::OneLine; }
    bool get_isFocused() { return m_Focused; }
    bool get_wasCancelled() { return m_Cancelled; }
    EndEditEvent* get_onEndEdit() { return m_OnEndEdit; }
    void set_onEndEdit(EndEditEvent* value) { m_OnEndEdit = value; }
    ValueChangedEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ValueChangedEvent* value) { m_OnValueChanged = value; }
    CharacterValidator* get_onValidateCharacter() { return m_OnValidateCharacter; }
    void set_onValidateCharacter(CharacterValidator* value) { m_OnValidateCharacter = value; }
    Color get_caretTint();
    void set_caretTint(Color value);
    bool get_useCaretTint() { return m_UseCaretTint; }
    void set_useCaretTint(bool value);
    Color get_selectionTint() { return m_SelectionTint; }
    void set_selectionTint(Color value);
    float get_blinkRate() { return m_BlinkRate; }
    void set_blinkRate(float value);
    int32_t get_caretThickness() { return m_CaretThickness; }
    void set_caretThickness(int32_t value);

    // Caret and selection: the stored ends plus the length of a composition in progress.
    int32_t CompositionLength();
    int32_t get_caretIndex() { return SelectionIndexInternal(); }
    void set_caretIndex(int32_t value);
    int32_t get_anchorIndex() { return CaretIndexInternal(); }
    void set_anchorIndex(int32_t value);
    int32_t get_focusIndex() { return SelectionIndexInternal(); }
    void set_focusIndex(int32_t value);
    int32_t CaretIndexInternal() { return m_AnchorIndex + CompositionLength(); }
    int32_t SelectionIndexInternal() { return m_FocusIndex + CompositionLength(); }
    void SetCaretIndexInternal(int32_t value) { m_AnchorIndex = ClampIndex(value); }
    void SetSelectionIndexInternal(int32_t value) { m_FocusIndex = ClampIndex(value); }
    bool HasSelection() { return CaretIndexInternal() != SelectionIndexInternal(); }
    int32_t ClampIndex(int32_t index);
    SelectionEnds CurrentSelectionEnds() { return {CaretIndexInternal(), SelectionIndexInternal()}; }

    // The field's own check of one character (any character passes while the component is off).
    char16_t ValidateCharacter(KestromString* text, int32_t pos, char16_t ch);
    // A script's validator when set, else the rule's check; AnyCharacter without one returns ch.
    char16_t CheckCharacter(std::u16string_view text, int32_t pos, char16_t ch);
    bool ValidatesCharacters()
    {
        return m_OnValidateCharacter != nullptr || m_CharacterRule != CharacterRule::AnyCharacter;
    }
    void ApplyContentKind();
    void MakeCustom();
    void MakeCustomUnless(InputContentKind allowedA, InputContentKind allowedB);
    void ApplyLineWrap();
    void NotifyValueChanged();
    void NotifyValueChangedAndRefresh();
    void NotifyEndEdit();

    // Focus, activation and the touch keyboard (InputFieldFocus.cpp).
    EventSystems::InputSource* get_inputSource();
    bool get_hideTouchInput();
    void set_hideTouchInput(bool value) { m_HideTouchInput = value; }
    void ActivateField();
    void BeginEditing();
    void EndEditing();
    void CaretFromTouchSelection();
    void FollowTouchKeyboard();
    void OnSelect(EventSystems::UIEventData* eventData);
    void OnDeselect(EventSystems::UIEventData* eventData);
    void OnPointerClick(EventSystems::PointerEventInfo* eventData);
    void OnSubmit(EventSystems::UIEventData* eventData);
    void ApplyStateTransition(SelectionState state, bool instant);
    void OnEnable();
    void OnDisable();
    void LateUpdate();

    // Keys and editing (InputFieldKeys.cpp).
    void OnUpdateSelected(EventSystems::UIEventData* eventData);
    // True when editing should stop.
    bool HandleKey(Event* event);
    void TypeText(KestromString* text);
    void TypeCharacter(char16_t ch);
    void InsertCharacter(char16_t ch);
    void DeleteSelection();
    void DeleteBackward();
    void DeleteForward();
    KestromString* SelectedText();
    void SelectEverything();
    void MoveToStart(bool shift);
    void MoveToEnd(bool shift);
    void MoveLeft(bool shift, bool word);
    void MoveRight(bool shift, bool word);
    void MoveUp(bool shift, bool toEdge);
    void MoveDown(bool shift, bool toEdge);
    bool AcceptsCharacter(char16_t ch);

    // The pointer (InputFieldPointer.cpp).
    bool MayDrag(EventSystems::PointerEventInfo* eventData);
    // The unit under a screen point, in the whole value.
    int32_t CharacterAtScreenPoint(EventSystems::PointerEventInfo* eventData);
    void OnPointerDown(EventSystems::PointerEventInfo* eventData);
    void OnBeginDrag(EventSystems::PointerEventInfo* eventData);
    void OnDrag(EventSystems::PointerEventInfo* eventData);
    void OnEndDrag(EventSystems::PointerEventInfo* eventData);
    // One step of the drag's auto-scroll while the pointer is outside the text: false when it ends.
    bool StepDragOutside(EventSystems::PointerEventInfo* eventData);

    // The label, the visible range and the caret (InputFieldLabel.cpp).
    void RefreshLabel();
    void ForceLabelUpdate() { RefreshLabel(); }
    void KeepCaretVisible(int32_t caret);
    void MarkCaretDirty();
    // Shows the caret at once (after every change) and keeps it blinking while focused.
    void ShowCaretNow();
    void StartBlinking();
    void BuildCaretGeometry();
    void SyncCaretTransform();
    void UpdateCaretMaterial();
    void FillCaretMesh(Mesh* mesh);
    // The text component's own layout (the shown part), its pixels per unit and rectangle; false
    // without lines.
    bool ReadShownLayout(TextLayoutView& layout, float& pixelsPerUnit, Rect& rect);
    void AddCaretQuad(VertexHelper* helper, Vector2 offset);
    void AddSelectionQuads(VertexHelper* helper, Vector2 offset);
    void RebuildForStage(CanvasUpdateStage stage);
    Transform* ElementTransform();
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    bool IsDestroyed();
    void PrepareHorizontal() {}
    void PrepareVertical() {}
    float get_minWidth() { return 0.0f; }
    float get_preferredWidth();
    float get_flexibleWidth() { return -1.0f; }
    float get_minHeight() { return 0.0f; }
    float get_preferredHeight();
    float get_flexibleHeight() { return -1.0f; }
    int32_t get_layoutPriority() { return 1; }
};
} // namespace OrvixEngine::UI
