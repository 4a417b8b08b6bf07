// The input field's record, its defaults, its settings and what assigning a value does.
#include "Managed/UI/InputField/InputField.h"

#include <string>

#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/Core/PropertySetUtility.h"
#include "Managed/UI/EventSystems/Receivers.h"
#include "Managed/UI/InputField/ContentPresets.h"
#include "Managed/UI/InputField/ValueAssignment.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/Text/Text.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/Event.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedPredicate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedText.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
// The touch keyboard type no keyboard of this platform shows.
constexpr int32_t kUnshownKeyboardKind = 8;
} // namespace

// The validator's class is defined as a step of building InputField's, so that build is forced
// first; reading the variable alone could come before anything has set it.
KestromClass* CharacterValidator::ManagedClass()
{
    InputField::ManagedClass();
    return g_ManagedClassDefined<CharacterValidator>;
}

// The slots follow the parameter order given when the delegate class is defined: text, index,
// character. The array has one slot more than there are arguments, and it stays null.
char16_t CharacterValidator::Invoke(KestromString* text, int32_t charIndex, char16_t addedChar)
{
    void* slots[4] = {ManagedArgumentSlot(text), ManagedArgumentSlot(charIndex), ManagedArgumentSlot(addedChar)};
    return ManagedDelegateResult::Read<char16_t>(KestromDelegateInvoke(this, slots));
}

KestromClass* InputField::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    constexpr uint32_t kPrivate = kKestromFieldPrivate;
    // kPrivate goes with the settings and kRunTime with the working state of a focused or enabled
    // field, such as indices, caret objects and listeners. A new field has to be put in one of the
    // two groups.
    constexpr uint32_t kRunTime = kKestromFieldPrivate | 0x80;
    // The lambda runs once, on the first call, and later calls return the stored class. Nothing
    // inside it may call InputField::ManagedClass() again, since entering a static's
    // initialization a second time on the same thread is undefined in C++.
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<InputField> definition(UIImage(), "OrvixEngine.UI", "InputField",
                                                      ManagedClassOf<Selectable>());
        // The nested validator first: the field and the property below name it.
        g_ManagedClassDefined<CharacterValidator> = KestromDefineNestedDelegateClass(
            definition.Class(), "CharacterValidator", ManagedTypeRecord<char16_t>(),
            {ManagedTypeRecord<KestromString*>(), ManagedTypeRecord<int32_t>(), ManagedTypeRecord<char16_t>()});
        // Called for their effect only: both event classes exist before the fields and properties
        // that use them are defined.
        EndEditEvent::ManagedClass();
        ValueChangedEvent::ManagedClass();
        // Managed names are plain strings beside the member pointers, so renaming a C++ member
        // does not rename what managed code sees. Overriding() stands directly after the method it
        // belongs to; a method inserted between the two would take the mark instead.
        definition.Field<&InputField::m_TextDisplay>("m_TextDisplay", kPrivate)
            .Field<&InputField::m_Placeholder>("m_Placeholder", kPrivate)
            .Field<&InputField::m_ContentKind>("m_ContentKind", kPrivate)
            .Field<&InputField::m_EntryKind>("m_EntryKind", kPrivate)
            .Field<&InputField::m_MaskChar>("m_MaskChar", kPrivate)
            .Field<&InputField::m_KeyboardKind>("m_KeyboardKind", kPrivate)
            .Field<&InputField::m_LineMode>("m_LineMode", kPrivate)
            .Field<&InputField::m_HideTouchInput>("m_HideTouchInput", kPrivate)
            .Field<&InputField::m_CharacterRule>("m_CharacterRule", kPrivate)
            .Field<&InputField::m_MaxLength>("m_MaxLength", kPrivate)
            .Field<&InputField::m_OnEndEdit>("m_OnEndEdit", kPrivate)
            .Field<&InputField::m_OnValueChanged>("m_OnValueChanged", kPrivate)
            .Field<&InputField::m_OnValidateCharacter>("m_OnValidateCharacter", kPrivate)
            .Field<&InputField::m_CaretTint>("m_CaretTint", kPrivate)
            .Field<&InputField::m_UseCaretTint>("m_UseCaretTint", kPrivate)
            .Field<&InputField::m_SelectionTint>("m_SelectionTint", kPrivate)
            .Field<&InputField::m_Value>("m_Value", kPrivate)
            .Field<&InputField::m_BlinkRate>("m_BlinkRate", kPrivate)
            .Field<&InputField::m_CaretThickness>("m_CaretThickness", kPrivate)
            .Field<&InputField::m_ReadOnly>("m_ReadOnly", kPrivate)
            .Field<&InputField::m_AnchorIndex>("m_AnchorIndex", kRunTime)
            .Field<&InputField::m_FocusIndex>("m_FocusIndex", kRunTime)
            .Field<&InputField::m_TouchKeyboard>("m_TouchKeyboard", kRunTime)
            .Field<&InputField::m_InputGenerator>("m_InputGenerator", kRunTime)
            .Field<&InputField::m_LabelUpdating>("m_LabelUpdating", kRunTime)
            .Field<&InputField::m_Focused>("m_Focused", kRunTime)
            .Field<&InputField::m_ActivateNextUpdate>("m_ActivateNextUpdate", kRunTime)
            .Field<&InputField::m_Cancelled>("m_Cancelled", kRunTime)
            .Field<&InputField::m_FocusTransitionDone>("m_FocusTransitionDone", kRunTime)
            .Field<&InputField::m_VisibleStart>("m_VisibleStart", kRunTime)
            .Field<&InputField::m_VisibleEnd>("m_VisibleEnd", kRunTime)
            .Field<&InputField::m_TextAtFocus>("m_TextAtFocus", kRunTime)
            .Field<&InputField::m_EventScratch>("m_EventScratch", kRunTime)
            .Field<&InputField::m_CaretDirtyListener>("m_CaretDirtyListener", kRunTime)
            .Field<&InputField::m_LabelDirtyListener>("m_LabelDirtyListener", kRunTime)
            .Field<&InputField::m_CaretMaterialListener>("m_CaretMaterialListener", kRunTime)
            .Field<&InputField::m_CaretRect>("m_CaretRect", kRunTime)
            .Field<&InputField::m_CaretRenderer>("m_CaretRenderer", kRunTime)
            .Field<&InputField::m_CaretVertices>("m_CaretVertices", kRunTime)
            .Field<&InputField::m_CaretMesh>("m_CaretMesh", kRunTime)
            .Field<&InputField::m_CaretShown>("m_CaretShown", kRunTime)
            .Field<&InputField::m_BlinkRoutine>("m_BlinkRoutine", kRunTime)
            .Field<&InputField::m_BlinkStart>("m_BlinkStart", kRunTime)
            .Field<&InputField::m_DragActive>("m_DragActive", kRunTime)
            .Field<&InputField::m_DragOutside>("m_DragOutside", kRunTime)
            .Field<&InputField::m_DragRoutine>("m_DragRoutine", kRunTime)
            .Method<&InputField::Construct>(".ctor")
            .Method<&InputField::get_text>("get_text")
            .Method<&InputField::set_text>("set_text")
            .Method<&InputField::get_textDisplay>("get_textDisplay")
            .Method<&InputField::set_textDisplay>("set_textDisplay")
            .Method<&InputField::get_placeholder>("get_placeholder")
            .Method<&InputField::set_placeholder>("set_placeholder")
            .Method<&InputField::get_contentKind>("get_contentKind")
            .Method<&InputField::set_contentKind>("set_contentKind")
            .Method<&InputField::get_lineMode>("get_lineMode")
            .Method<&InputField::set_lineMode>("set_lineMode")
            .Method<&InputField::get_entryKind>("get_entryKind")
            .Method<&InputField::set_entryKind>("set_entryKind")
            .Method<&InputField::get_characterRule>("get_characterRule")
            .Method<&InputField::set_characterRule>("set_characterRule")
            .Method<&InputField::get_keyboardKind>("get_keyboardKind")
            .Method<&InputField::set_keyboardKind>("set_keyboardKind")
            .Method<&InputField::get_maxLength>("get_maxLength")
            .Method<&InputField::set_maxLength>("set_maxLength")
            .Method<&InputField::get_maskChar>("get_maskChar")
            .Method<&InputField::set_maskChar>("set_maskChar")
            .Method<&InputField::get_readOnly>("get_readOnly")
            .Method<&InputField::set_readOnly>("set_readOnly")
            .Method<&InputField::get_multiLine>("get_multiLine")
            .Method<&InputField::get_isFocused>("get_isFocused")
            .Method<&InputField::get_wasCancelled>("get_wasCancelled")
            .Method<&InputField::get_onEndEdit>("get_onEndEdit")
            .Method<&InputField::set_onEndEdit>("set_onEndEdit")
            .Method<&InputField::get_onValueChanged>("get_onValueChanged")
            .Method<&InputField::set_onValueChanged>("set_onValueChanged")
            .Method<&InputField::get_onValidateCharacter>("get_onValidateCharacter")
            .Method<&InputField::set_onValidateCharacter>("set_onValidateCharacter")
            .Method<&InputField::get_caretTint>("get_caretTint")
            .Method<&InputField::set_caretTint>("set_caretTint")
            .Method<&InputField::get_useCaretTint>("get_useCaretTint")
            .Method<&InputField::set_useCaretTint>("set_useCaretTint")
            .Method<&InputField::get_selectionTint>("get_selectionTint")
            .Method<&InputField::set_selectionTint>("set_selectionTint")
            .Method<&InputField::get_blinkRate>("get_blinkRate")
            .Method<&InputField::set_blinkRate>("set_blinkRate")
            .Method<&InputField::get_caretThickness>("get_caretThickness")
            .Method<&InputField::set_caretThickness>("set_caretThickness")
            .Method<&InputField::get_caretIndex>("get_caretIndex")
            .Method<&InputField::set_caretIndex>("set_caretIndex")
            .Method<&InputField::get_anchorIndex>("get_anchorIndex")
            .Method<&InputField::set_anchorIndex>("set_anchorIndex")
            .Method<&InputField::get_focusIndex>("get_focusIndex")
            .Method<&InputField::set_focusIndex>("set_focusIndex")
            .Method<&InputField::ValidateCharacter>("ValidateCharacter", kVirtual)
            .Method<&InputField::get_hideTouchInput>("get_hideTouchInput")
            .Method<&InputField::set_hideTouchInput>("set_hideTouchInput")
            .Method<&InputField::ActivateField>("ActivateField")
            .Method<&InputField::OnSelect>("OnSelect", kVirtual)
            .Overriding()
            .Method<&InputField::OnDeselect>("OnDeselect", kVirtual)
            .Overriding()
            .Method<&InputField::ApplyStateTransition>("ApplyStateTransition", kVirtual)
            .Overriding()
            .Method<&InputField::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&InputField::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&InputField::OnPointerDown>("OnPointerDown", kVirtual)
            .Overriding()
            .Method<&InputField::OnBeginDrag>("OnBeginDrag", kVirtual)
            .Method<&InputField::OnDrag>("OnDrag", kVirtual)
            .Method<&InputField::OnEndDrag>("OnEndDrag", kVirtual)
            .Method<&InputField::OnPointerClick>("OnPointerClick", kVirtual)
            .Method<&InputField::OnSubmit>("OnSubmit", kVirtual)
            .Method<&InputField::OnUpdateSelected>("OnUpdateSelected", kVirtual)
            .Method<&InputField::LateUpdate>("LateUpdate")
            .Method<&InputField::TypeText>("TypeText", kVirtual)
            .Method<&InputField::TypeCharacter>("TypeCharacter", kVirtual)
            .Method<&InputField::SelectEverything>("SelectEverything")
            .Method<&InputField::ForceLabelUpdate>("ForceLabelUpdate")
            .Method<&InputField::RebuildForStage>("RebuildForStage", kVirtual)
            .Method<&InputField::ElementTransform>("ElementTransform", kVirtual)
            .Method<&InputField::OnLayoutRebuilt>("OnLayoutRebuilt", kVirtual)
            .Method<&InputField::OnGraphicRebuilt>("OnGraphicRebuilt", kVirtual)
            .Method<&InputField::IsDestroyed>("IsDestroyed", kVirtual)
            .Method<&InputField::MarkCaretDirty>("MarkCaretDirty")
            .Method<&InputField::UpdateCaretMaterial>("UpdateCaretMaterial")
            .Method<&InputField::RefreshLabel>("RefreshLabel")
            .Method<&InputField::PrepareHorizontal>("PrepareHorizontal", kVirtual)
            .Method<&InputField::PrepareVertical>("PrepareVertical", kVirtual)
            .Method<&InputField::get_minWidth>("get_minWidth", kVirtual)
            .Method<&InputField::get_preferredWidth>("get_preferredWidth", kVirtual)
            .Method<&InputField::get_flexibleWidth>("get_flexibleWidth", kVirtual)
            .Method<&InputField::get_minHeight>("get_minHeight", kVirtual)
            .Method<&InputField::get_preferredHeight>("get_preferredHeight", kVirtual)
            .Method<&InputField::get_flexibleHeight>("get_flexibleHeight", kVirtual)
            .Method<&InputField::get_layoutPriority>("get_layoutPriority", kVirtual)
            .Implementing(ManagedClassOf<EventSystems::IUpdateSelectedReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IPointerClickReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IBeginDragReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IDragReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IEndDragReceiver>())
            .Implementing(ManagedClassOf<EventSystems::ISubmitReceiver>())
            .Implementing(ManagedClassOf<ICanvasRebuildable>())
            .Implementing(ManagedClassOf<ILayoutMetrics>());
        // Reached once the fields, methods and interfaces are all in, so callers never get a
        // half-described class from s_Class.
        return definition.Done();
    }();
    return s_Class;
}

// Sets the field's own defaults before the base constructor runs, as C# field initializers do, so
// anything the base does already finds the events, the texts and the listeners in place.
void InputField::Construct()
{
    m_ContentKind = InputContentKind::Plain;
    m_EntryKind = InputEntryKind::Plain;
    m_MaskChar = u'*';
    m_KeyboardKind = 0;
    m_LineMode = InputLineMode::OneLine;
    m_CharacterRule = CharacterRule::AnyCharacter;
    m_OnEndEdit = EndEditEvent::New();
    m_OnValueChanged = ValueChangedEvent::New();
    // Channels are written as bytes over 255: the caret is a dark grey of about 0.196, and the
    // selection a light blue with an alpha of about 0.753.
    m_CaretTint = Color{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    m_SelectionTint = Color{168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};
    m_Value = KestromStringFromUTF8("");
    m_BlinkRate = 0.85f;
    m_CaretThickness = 1;
    m_TextAtFocus = KestromStringFromUTF8("");
    m_EventScratch = Event::New();
    // The three listeners are made once and kept, because set_textDisplay has to hand the label
    // the same delegates when it removes them as when it added them.
    m_CaretDirtyListener = ManagedDelegateTo<Events::OrvixAction<>, &InputField::MarkCaretDirty>(this);
    m_LabelDirtyListener = ManagedDelegateTo<Events::OrvixAction<>, &InputField::RefreshLabel>(this);
    m_CaretMaterialListener = ManagedDelegateTo<Events::OrvixAction<>, &InputField::UpdateCaretMaterial>(this);
    Selectable::Construct();
    // Acts only if a label is assigned by now; a label that comes later gets its wrapping from
    // set_textDisplay.
    ApplyLineWrap();
}

// Brings an assigned text into the form the field allows, then updates everything that depends on
// it: the touch keyboard, the selection, the listeners and the label. An equal text changes
// nothing and notifies nobody, which also stops a listener that assigns the same text again from
// looping.
void InputField::set_text(KestromString* value)
{
    // Compares the value as it was passed, before cleaning and cutting. An assignment that is cut
    // back to the present text is therefore still announced as a change.
    if (SameUnits(value, m_Value))
        return;
    const std::u16string cleaned = CleanAssignedValue(TextUnits(value), m_LineMode == InputLineMode::OneLine);
    // With validation on, each character is offered as if typed, and the length limit is applied
    // in the same pass; without it, cutting to the limit is enough.
    if (ValidatesCharacters())
    {
        // The caret stands at the end while the value is offered again, so the sign rule sees an
        // insertion at the end.
        m_AnchorIndex = m_FocusIndex = static_cast<int32_t>(cleaned.size());
        // m_Value keeps the old text until the whole pass is over, so a custom validator that
        // reads the field's text sees the old one while the indices already stand at the new end.
        // With "5-3" and a number rule, those indices are 3, so the '-' at 1 is refused; indices
        // left at 0 would let it in.
        m_Value = NewText(OfferEachCharacter(cleaned, m_MaxLength,
                                             [this](std::u16string_view soFar, int32_t pos, char16_t ch)
                                             { return CheckCharacter(soFar, pos, ch); }));
    }
    else
        m_Value = NewText(CutToLimit(cleaned, m_MaxLength));
    // The keyboard gets the checked text, not the assigned one, so the two do not drift apart when
    // characters were refused.
    if (m_TouchKeyboard != nullptr)
        m_TouchKeyboard->set_text(m_Value);
    // The indices may lie past the end now: "a1b2" under the whole-number rule sets them to 4, but
    // only "12" remains, with length 2. This has to come before the notification, as listeners may
    // read the caret.
    ClampSelectionToLength(TextLength(m_Value), m_AnchorIndex, m_FocusIndex);
    NotifyValueChangedAndRefresh();
}

// The rule check that managed code can call or override. It does not ask the custom validator;
// CheckCharacter does that first and then repeats the same test, so a change to one belongs in the
// other.
char16_t InputField::ValidateCharacter(KestromString* text, int32_t pos, char16_t ch)
{
    if (m_CharacterRule == CharacterRule::AnyCharacter || !get_enabled())
        return ch;
    return ApplyCharacterRule(m_CharacterRule, TextUnits(text), pos, ch, CurrentSelectionEnds());
}

// The check that assigned text goes through. A custom validator replaces the built-in rule
// entirely: it is asked even when the rule is AnyCharacter or the field is disabled, and its
// answer is returned as it is.
char16_t InputField::CheckCharacter(std::u16string_view text, int32_t pos, char16_t ch)
{
    // The managed string is made only for the delegate; the built-in rules read the view directly,
    // which spares an allocation for each character.
    if (m_OnValidateCharacter != nullptr)
        return m_OnValidateCharacter->Invoke(NewText(text), pos, ch);
    if (m_CharacterRule == CharacterRule::AnyCharacter || !get_enabled())
        return ch;
    return ApplyCharacterRule(m_CharacterRule, text, pos, ch, CurrentSelectionEnds());
}

// Moves the three listeners from the old label to the new one. Removal and adding have to stay
// mirror images, or a label no longer in use would go on calling this field.
void InputField::set_textDisplay(Text* value)
{
    if (m_TextDisplay == value)
        return;
    // A plain pointer test, unlike the op_Implicit test further down, so the listeners also come
    // off a label that is already destroyed. The second test covers a field whose listeners have
    // not been made yet.
    if (m_TextDisplay != nullptr && m_CaretDirtyListener != nullptr)
    {
        m_TextDisplay->RemoveVerticesDirtyListener(m_CaretDirtyListener);
        m_TextDisplay->RemoveVerticesDirtyListener(m_LabelDirtyListener);
        m_TextDisplay->RemoveMaterialDirtyListener(m_CaretMaterialListener);
    }
    m_TextDisplay = value;
    // Done before the listeners are attached, so a change of wrapping on the new label does not
    // call back into this field.
    ApplyLineWrap();
    // A field that is inactive or disabled stores the label but attaches nothing to it here.
    if (Object::op_Implicit(m_TextDisplay) && get_isActiveAndEnabled())
    {
        m_TextDisplay->AddVerticesDirtyListener(m_CaretDirtyListener);
        m_TextDisplay->AddVerticesDirtyListener(m_LabelDirtyListener);
        m_TextDisplay->AddMaterialDirtyListener(m_CaretMaterialListener);
    }
}

void InputField::set_placeholder(Graphic* value)
{
    PropertySetUtility::SetClass(m_Placeholder, value);
}

// The kind is stored first because ApplyContentKind reads it from the member; an unchanged kind
// leaves settings made by hand alone.
void InputField::set_contentKind(InputContentKind value)
{
    if (PropertySetUtility::SetStruct(m_ContentKind, value))
        ApplyContentKind();
}

// Plain and AutoCorrected are the kinds whose presets leave the line mode open, so they survive
// the change. An Email field set to several lines becomes Custom but keeps its keyboard 7 and its
// Email rule.
void InputField::set_lineMode(InputLineMode value)
{
    if (!PropertySetUtility::SetStruct(m_LineMode, value))
        return;
    MakeCustomUnless(InputContentKind::Plain, InputContentKind::AutoCorrected);
    // Needed for the kinds that were kept, since only the way through MakeCustom has applied the
    // wrapping already.
    ApplyLineWrap();
}

// Each preset fixes an entry kind, so a change by hand ends the preset: a Secret field set to
// Plain entry becomes Custom and keeps its single line and its rule.
void InputField::set_entryKind(InputEntryKind value)
{
    if (PropertySetUtility::SetStruct(m_EntryKind, value))
        MakeCustom();
}

// Affects characters checked from now on; the present text is not checked again here.
void InputField::set_characterRule(CharacterRule value)
{
    if (PropertySetUtility::SetStruct(m_CharacterRule, value))
        MakeCustom();
}

void InputField::set_keyboardKind(int32_t value)
{
    // A warning only: the value is stored all the same, and the message comes with each assignment
    // of it, changed or not.
    if (value == kUnshownKeyboardKind)
        Debug::LogWarningMessage(ManagedStringObject(
            KestromStringFromUTF8("Keyboard type 8 has no keyboard on this platform; the default one shows instead.")));
    if (PropertySetUtility::SetStruct(m_KeyboardKind, value))
        MakeCustom();
}

// Negative limits become 0 before the comparison, so -5 over a limit of 0 is no change. The setter
// leaves m_Value at its length; the limit applies when text is next assigned.
void InputField::set_maxLength(int32_t value)
{
    if (PropertySetUtility::SetStruct(m_MaxLength, value < 0 ? 0 : value))
        RefreshLabel();
}

// The mask is a matter of display, so the label is refreshed while m_Value and the listeners are
// left alone.
void InputField::set_maskChar(char16_t value)
{
    if (PropertySetUtility::SetStruct(m_MaskChar, value))
        RefreshLabel();
}

// The caret follows the label's color unless a tint of its own is switched on; with no live label
// to ask, the own tint serves as the fallback.
Color InputField::get_caretTint()
{
    if (m_UseCaretTint || !Object::op_Implicit(m_TextDisplay))
        return m_CaretTint;
    return m_TextDisplay->get_color();
}

// The tint is stored even while m_UseCaretTint is off, so it is ready when the switch is turned
// on.
void InputField::set_caretTint(Color value)
{
    if (PropertySetUtility::SetColor(&m_CaretTint, value))
        MarkCaretDirty();
}

void InputField::set_useCaretTint(bool value)
{
    if (PropertySetUtility::SetStruct(m_UseCaretTint, value))
        MarkCaretDirty();
}

void InputField::set_selectionTint(Color value)
{
    if (PropertySetUtility::SetColor(&m_SelectionTint, value))
        MarkCaretDirty();
}

// The rate is compared and stored first, so it is kept for an unfocused field too; only a focused
// one needs its blinking started afresh with the new rate.
void InputField::set_blinkRate(float value)
{
    if (PropertySetUtility::SetStruct(m_BlinkRate, value) && m_Focused)
        StartBlinking();
}

void InputField::set_caretThickness(int32_t value)
{
    if (PropertySetUtility::SetStruct(m_CaretThickness, value))
        MarkCaretDirty();
}

// The length itself is a valid index, the place after the last character: with "abc", -1 gives 0,
// 3 stays 3 and 5 gives 3.
int32_t InputField::ClampIndex(int32_t index)
{
    if (index < 0)
        return 0;
    const int32_t length = TextLength(m_Value);
    return index > length ? length : index;
}

// Moves both ends to the same place, which drops any selection. Each setter makes its own
// composition test, so during a composition neither end moves.
void InputField::set_caretIndex(int32_t value)
{
    set_anchorIndex(value);
    set_focusIndex(value);
}

// Ignored while an input method is composing: the composed characters are not part of the value
// yet, and moving an end would shift the place they belong to.
void InputField::set_anchorIndex(int32_t value)
{
    if (CompositionLength() == 0)
        SetCaretIndexInternal(value);
}

void InputField::set_focusIndex(int32_t value)
{
    if (CompositionLength() == 0)
        SetSelectionIndexInternal(value);
}

// Copies the kind's preset into the single settings. It writes the members directly, because the
// setters would call MakeCustom and turn the kind just chosen into Custom. WholeNumber, for
// example, gives Plain entry, keyboard 4, one line and the WholeNumber rule.
void InputField::ApplyContentKind()
{
    ContentPreset preset;
    // preset has no values until this returns true, so it is read inside the branch only. For
    // Custom the branch is skipped and the settings stay, which is what MakeCustom relies on.
    if (ContentPresetOf(m_ContentKind, preset))
    {
        m_EntryKind = preset.entryKind;
        m_KeyboardKind = preset.keyboardKind;
        if (preset.forcesOneLine)
            m_LineMode = InputLineMode::OneLine;
        m_CharacterRule = preset.rule;
    }
    // Outside the branch, so the label also follows a line mode that was set by hand under Custom.
    ApplyLineWrap();
}

// Goes through set_contentKind, whose ApplyContentKind finds no preset for Custom, so the setting
// that was just changed is not overwritten.
void InputField::MakeCustom()
{
    if (m_ContentKind != InputContentKind::Custom)
        set_contentKind(InputContentKind::Custom);
}

// For settings that some presets leave open: the two allowed kinds stay as they are, and any other
// preset kind becomes Custom.
void InputField::MakeCustomUnless(InputContentKind allowedA, InputContentKind allowedB)
{
    if (m_ContentKind == InputContentKind::Custom || m_ContentKind == allowedA || m_ContentKind == allowedB)
        return;
    MakeCustom();
}

// One line may run past the label's width instead of breaking; the other line modes wrap at it.
// Without a live label nothing happens, and the setters of the label and the kind call this again.
void InputField::ApplyLineWrap()
{
    if (Object::op_Implicit(m_TextDisplay))
        m_TextDisplay->set_horizontalOverflow(m_LineMode == InputLineMode::OneLine ? HorizontalWrapMode::Overflow
                                                                                   : HorizontalWrapMode::Wrap);
}

// The profiler marker is added before the listeners run and also when there is no event object.
// Listeners get the value as it stands after checking.
void InputField::NotifyValueChanged()
{
    UISystemProfilerApi::AddMarker(KestromStringFromUTF8("Input field value changed"), this);
    if (m_OnValueChanged != nullptr)
        m_OnValueChanged->Invoke(m_Value);
}

// Listeners run before the label is refreshed, so a text that a listener assigns is the one shown
// in the end. Such an assignment runs its own notification and refresh inside this one, and the
// outer refresh then reads the final value.
void InputField::NotifyValueChangedAndRefresh()
{
    NotifyValueChanged();
    RefreshLabel();
}

// Passes on whatever the value is when editing ends; it neither changes the value nor refreshes
// the label, so the caller has to have finished both.
void InputField::NotifyEndEdit()
{
    UISystemProfilerApi::AddMarker(KestromStringFromUTF8("Input field edit ended"), this);
    if (m_OnEndEdit != nullptr)
        m_OnEndEdit->Invoke(m_Value);
}

namespace
{
// In the image from the start, so that a listed script names the class.
const KestromImageRegistrar s_InputFieldRegistrar([] { InputField::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
