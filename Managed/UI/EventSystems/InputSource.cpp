#include "Managed/UI/EventSystems/InputSource.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::EventSystems
{
KestromClass* InputSource::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    static KestromClass* s_Class =
        ManagedClassDefinition<InputSource>(UIImage(), "OrvixEngine.EventSystems", "InputSource",
                                            ManagedClassOf<UIComponentBehaviour>())
            .Method<&InputSource::get_compositionString>("get_compositionString", kVirtual)
            .Method<&InputSource::get_imeCompositionMode>("get_imeCompositionMode", kVirtual)
            .Method<&InputSource::set_imeCompositionMode>("set_imeCompositionMode", kVirtual)
            .Method<&InputSource::get_compositionCursorPos>("get_compositionCursorPos", kVirtual)
            .Method<&InputSource::set_compositionCursorPos>("set_compositionCursorPos", kVirtual)
            .Method<&InputSource::get_mousePresent>("get_mousePresent", kVirtual)
            .Method<&InputSource::GetMouseButtonDown>("GetMouseButtonDown", kVirtual)
            .Method<&InputSource::GetMouseButtonUp>("GetMouseButtonUp", kVirtual)
            .Method<&InputSource::GetMouseButton>("GetMouseButton", kVirtual)
            .Method<&InputSource::get_mousePosition>("get_mousePosition", kVirtual)
            .Method<&InputSource::get_mouseScrollDelta>("get_mouseScrollDelta", kVirtual)
            .Method<&InputSource::get_touchSupported>("get_touchSupported", kVirtual)
            .Method<&InputSource::get_touchCount>("get_touchCount", kVirtual)
            .Method<&InputSource::GetTouch>("GetTouch", kVirtual)
            .Method<&InputSource::GetAxisRaw>("GetAxisRaw", kVirtual)
            .Method<&InputSource::GetButtonDown>("GetButtonDown", kVirtual)
            .Done();
    return s_Class;
}

Vector2 InputSource::get_mousePosition()
{
    const Vector3 position = Input::get_mousePosition();
    return Vector2{position.x, position.y};
}

bool InputReads::MousePresent(InputSource* source)
{
    return ManagedVirtualOf<&InputSource::get_mousePresent>(source);
}
bool InputReads::MouseButtonDown(InputSource* source, int32_t button)
{
    return ManagedVirtualOf<&InputSource::GetMouseButtonDown>(source, button);
}
bool InputReads::MouseButtonUp(InputSource* source, int32_t button)
{
    return ManagedVirtualOf<&InputSource::GetMouseButtonUp>(source, button);
}
bool InputReads::MouseButton(InputSource* source, int32_t button)
{
    return ManagedVirtualOf<&InputSource::GetMouseButton>(source, button);
}
Vector2 InputReads::MousePosition(InputSource* source)
{
    return ManagedVirtualOf<&InputSource::get_mousePosition>(source);
}
Vector2 InputReads::MouseScrollDelta(InputSource* source)
{
    return ManagedVirtualOf<&InputSource::get_mouseScrollDelta>(source);
}
bool InputReads::TouchSupported(InputSource* source)
{
    return ManagedVirtualOf<&InputSource::get_touchSupported>(source);
}
int32_t InputReads::TouchCount(InputSource* source)
{
    return ManagedVirtualOf<&InputSource::get_touchCount>(source);
}
Touch InputReads::TouchAt(InputSource* source, int32_t index)
{
    return ManagedVirtualOf<&InputSource::GetTouch>(source, index);
}
float InputReads::AxisRaw(InputSource* source, KestromString* axisName)
{
    return ManagedVirtualOf<&InputSource::GetAxisRaw>(source, axisName);
}
bool InputReads::ButtonDown(InputSource* source, KestromString* buttonName)
{
    return ManagedVirtualOf<&InputSource::GetButtonDown>(source, buttonName);
}

namespace
{
const KestromImageRegistrar s_InputSourceRegistrar([] { InputSource::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::EventSystems
