#include "Game/Demo/ControlsShowcase.h"

#include "Game/Demo/DemoImage.h"
#include "Managed/UI/DefaultControls/DefaultControls.h"
#include "Managed/UI/Dropdown/Dropdown.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/InputField/InputField.h"
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;
using UI::DefaultControls;

namespace
{
// Canvas units from the centre (the canvas scales with the screen from 640 x 360: 4 units a pixel
// on 160 x 90, 7.5 on 64 x 64), in the top band both screens show, clear of the canvas's other
// children (laid out by the demo data builder's DemoCanvasLayout.h): the field right of the rope,
// the dropdown right of the spinner, left of the toggle (its list opens below it).
const Vector2 kFieldCentre{-78.0f, 160.0f}, kDropdownCentre{88.0f, 160.0f};
const Vector2 kFieldSize{68.0f, 36.0f}, kDropdownSize{96.0f, 36.0f};
// The factory's texts are sized for controls of 30 units; these are a little larger.
const int32_t kFontSize = 18;
const Vector2 kFieldTextOffsetMin{8.0f, 2.0f}, kFieldTextOffsetMax{-8.0f, -2.0f};
const Vector2 kCaptionOffsetMin{8.0f, 2.0f}, kCaptionOffsetMax{-24.0f, -2.0f};
const float kItemHeight = 36.0f;
const Vector2 kArrowCentre{-14.0f, 0.0f}, kCheckmarkCentre{14.0f, 0.0f}, kCheckmarkSize{20.0f, 20.0f};
const Vector2 kItemLabelOffsetMin{28.0f, 0.0f}, kItemLabelOffsetMax{-8.0f, 0.0f};

GameObject* ShowcaseNamed(const char* name)
{
    return GameObject::Find(KestromStringFromUTF8(name));
}

RectTransform* ShowcaseRect(GameObject* object)
{
    return ManagedCastTo<RectTransform>(object->get_transform());
}

// The sprite of another control's image in the scene, so the new controls look like the old.
Sprite* SpriteOf(const char* name)
{
    GameObject* object = ShowcaseNamed(name);
    if (!OrvixEngine::Object::op_Implicit(object))
        return nullptr;
    auto* image = object->GetComponent<UI::Image>();
    return OrvixEngine::Object::op_Implicit(image) ? image->get_sprite() : nullptr;
}

GameObject* ChildNamed(GameObject* root, const char* name)
{
    for (Transform* transform : *root->GetComponentsInChildrenArray<Transform>(true))
        if (KestromStringToUTF8(transform->get_gameObject()->get_name()) == name)
            return transform->get_gameObject();
    return nullptr;
}

// The factory's controls are hierarchies of rect transforms; a player whose scripts cannot add one
// (its UI classes out of their reach) has nothing to build them from.
bool RectTransformsCanBeAdded()
{
    GameObject* probe = GameObject::New(KestromStringFromUTF8("Controls Probe"));
    const bool added = probe->AddComponent<RectTransform>() != nullptr;
    OrvixEngine::Object::DestroyImmediate(probe);
    return added;
}

void Place(GameObject* control, GameObject* canvas, Vector2 centre, Vector2 size)
{
    DefaultControls::AttachTo(control, canvas);
    RectTransform* rect = ShowcaseRect(control);
    rect->set_anchoredPosition(centre);
    rect->set_sizeDelta(size);
    for (UI::Text* text : *control->GetComponentsInChildrenArray<UI::Text>(true))
    {
        text->set_fontSize(kFontSize);
        text->set_verticalOverflow(VerticalWrapMode::Overflow);
    }
}

void SetOffsets(GameObject* object, Vector2 offsetMin, Vector2 offsetMax)
{
    RectTransform* rect = ShowcaseRect(object);
    rect->set_offsetMin(offsetMin);
    rect->set_offsetMax(offsetMax);
}
} // namespace

KestromClass* ControlsShowcase::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ControlsShowcase>(DemoImage(), "", "ControlsShowcase", ManagedClassOf<MonoBehaviour>())
            .Field<&ControlsShowcase::m_Echo>("m_Echo", kKestromFieldPrivate)
            .Method<&ControlsShowcase::Start>("Start")
            .Method<&ControlsShowcase::Echo>("Echo")
            .Done();
    return s_Class;
}

void ControlsShowcase::Start()
{
    GameObject* canvas = ShowcaseNamed("Canvas");
    if (!OrvixEngine::Object::op_Implicit(canvas) || !RectTransformsCanBeAdded())
        return;
    if (GameObject* label = ShowcaseNamed("Label"); OrvixEngine::Object::op_Implicit(label))
        m_Echo = label->GetComponent<UI::Text>();

    DefaultControls::Resources resources{};
    resources.standard = SpriteOf("Button");
    resources.backgroundSprite = resources.standard;
    resources.inputFieldSprite = resources.standard;
    resources.checkmarkSprite = SpriteOf("Checkmark");

    GameObject* fieldObject = DefaultControls::CreateInputField(resources);
    Place(fieldObject, canvas, kFieldCentre, kFieldSize);
    for (const char* part : {"Text", "Placeholder"})
        SetOffsets(ChildNamed(fieldObject, part), kFieldTextOffsetMin, kFieldTextOffsetMax);
    ChildNamed(fieldObject, "Placeholder")->GetComponent<UI::Text>()->set_text(KestromStringFromUTF8("Type"));
    fieldObject->GetComponent<UI::InputField>()->get_onEndEdit()->AddListener(
        ManagedDelegateTo<Events::OrvixAction<KestromString*>, &ControlsShowcase::Echo>(this));

    GameObject* dropdownObject = DefaultControls::CreateDropdown(resources);
    auto* dropdown = dropdownObject->GetComponent<UI::Dropdown>();
    // The colours take the factory's sample options' place in one step.
    ManagedList<UI::DropdownOption>* colours = ManagedList<UI::DropdownOption>::New();
    for (const char* colour : {"Red", "Green", "Blue"})
        colours->Add(UI::DropdownOption::New(KestromStringFromUTF8(colour)));
    dropdown->set_options(colours);
    Place(dropdownObject, canvas, kDropdownCentre, kDropdownSize);
    SetOffsets(ChildNamed(dropdownObject, "Label"), kCaptionOffsetMin, kCaptionOffsetMax);
    ShowcaseRect(ChildNamed(dropdownObject, "Arrow"))->set_sizeDelta(kCheckmarkSize);
    ShowcaseRect(ChildNamed(dropdownObject, "Arrow"))->set_anchoredPosition(kArrowCentre);
    ShowcaseRect(ChildNamed(dropdownObject, "Item"))->set_sizeDelta(Vector2{0.0f, kItemHeight});
    RectTransform* checkmark = ShowcaseRect(ChildNamed(dropdownObject, "Item Checkmark"));
    checkmark->set_anchoredPosition(kCheckmarkCentre);
    checkmark->set_sizeDelta(kCheckmarkSize);
    SetOffsets(ChildNamed(dropdownObject, "Item Label"), kItemLabelOffsetMin, kItemLabelOffsetMax);
}

void ControlsShowcase::Echo(KestromString* text)
{
    if (OrvixEngine::Object::op_Implicit(m_Echo))
        m_Echo->set_text(text);
}

namespace
{
const KestromImageRegistrar s_ControlsShowcaseRegistrar([] { ControlsShowcase::ManagedClass(); });
} // namespace
