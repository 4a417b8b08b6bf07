#include "Runtime/Mono/ManagedApi/CoreModule/EditorMarkers.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine
{
KestromClass* DrivenPropertyTracker::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<DrivenPropertyTracker>(CoreModuleImage(), "OrvixEngine", "DrivenPropertyTracker",
                                                      nullptr, kKestromClassValueType, 0x100109)
            .Method<&DrivenPropertyTracker::Add>("Add")
            .Method<&DrivenPropertyTracker::Clear>("Clear")
            .Done();
    return s_Class;
}

KestromClass* EditModeExecutionAttribute::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<EditModeExecutionAttribute>(CoreModuleImage(), "OrvixEngine",
                                                           "EditModeExecutionAttribute",
                                                           KestromCorlib().attributeClass, 0, 0x100101)
            .Method<&EditModeExecutionAttribute::Construct>(".ctor")
            .Done();
    return s_Class;
}

EditModeExecutionAttribute* EditModeExecutionAttribute::New()
{
    return static_cast<EditModeExecutionAttribute*>(KestromAllocateObject(ManagedClass()));
}

namespace
{
const KestromImageRegistrar s_EditorMarkersRegistrar(
    []
    {
        DrivenPropertyTracker::ManagedClass();
        EditModeExecutionAttribute::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
