// The immediate-mode GUI's image and the registration of its classes.
#include "Runtime/Mono/ManagedApi/IMGUIModule/IMGUIModuleImage.h"

#include "Runtime/Mono/ManagedApi/IMGUIModule/Event.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIContent.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUILayoutUtility.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUISkin.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIUtility.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

// Defines one managed image and the classes that belong to it. A registrar object at namespace
// scope is handed a function that obtains the image first and then asks each class for its
// definition. The calls are made for the definitions alone, so a class added to the module needs
// its own call in that list.
KestromImage* IMGUIModuleImage()
{
    return KestromDefineImage(kIMGUIModuleImage);
}

namespace
{
void DefineIMGUIModule()
{
    using namespace OrvixEngine;
    IMGUIModuleImage();
    Event::ManagedClass();
    GUIStyleState::ManagedClass();
    GUIStyle::ManagedClass();
    GUIContent::ManagedClass();
    GUISettings::ManagedClass();
    GUISkin::ManagedClass();
    GUISkin::SkinChangedDelegateClass();
    GUIExitException::ManagedClass();
    GUITargetAttribute::ManagedClass();
    GUIUtility::ManagedClass();
    GUIUtility::CaptureHookClass();
    GUIUtility::ProcessEventHookClass();
    GUIUtility::ExceptionHookClass();
    GUI::ManagedClass();
    GUI::WindowFunctionClass();
    GUILayoutOption::ManagedClass();
    GUILayout::ManagedClass();
    GUILayoutEntry::ManagedClass();
    GUILayoutGroup::ManagedClass();
    GUIScrollGroup::ManagedClass();
    GUILayoutUtility::ManagedClass();
    LayoutCache::ManagedClass();
}
// Nothing else here calls DefineIMGUIModule; constructing this object is what hands its address
// over for registration.
const KestromImageRegistrar s_IMGUIModuleImageRegistrar(&DefineIMGUIModule);
} // namespace
