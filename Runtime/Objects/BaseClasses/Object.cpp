// The object base: construction, flags, hide flags, the managed wrapper link and
// instance IDs of run-time objects.
#include "Runtime/Objects/BaseClasses/Object.h"

#include <type_traits>

// Object's transfer entry points are written out (Object.h); this keeps them and the visitor list
// in step.
#define ENGINE_CHECK_OBJECT_TRANSFER_ENTRY(ARG, VISITOR, ENTRY)                                                        \
    static_assert(std::is_same_v<decltype(&Object::ENTRY), void (Object::*)(VISITOR&)>,                               \
                  "Object lacks the entry point of a listed transfer visitor");
ENGINE_FOR_EACH_TRANSFER_VISITOR(ENGINE_CHECK_OBJECT_TRANSFER_ENTRY, )
#undef ENGINE_CHECK_OBJECT_TRANSFER_ENTRY

ObjectTypeInfo Object::s_TypeRecord;

Object::Object(MemoryLabel label)
    : m_InstanceID(0),
      m_Flags((static_cast<uint32_t>(label) & kMemoryLabelMask) | (kTypeIndexUnset << kTypeIndexShift)),
      m_EventCallbacks(nullptr), m_ManagedWrapper()
{
}

// The destroy path released the event list and the wrapper already.
Object::~Object() = default;

void Object::SetHideFlags(uint32_t hideFlags)
{
    m_Flags =
        (m_Flags & ~(uint32_t(kHideFlagsMask) << kHideFlagsShift)) | ((hideFlags & kHideFlagsMask) << kHideFlagsShift);
}

void Object::StoreRuntimeTypeIndexFromRecord()
{
    // An unnumbered record keeps the unset index, which no class range contains.
    const uint32_t index = GetTypeRecord()->runtimeTypeIndex;
    const uint32_t stored = index < kTypeIndexUnset ? index : uint32_t(kTypeIndexUnset);
    m_Flags = (m_Flags & ~(uint32_t(kTypeIndexUnset) << kTypeIndexShift)) | (stored << kTypeIndexShift);
}

void Object::SetManagedWrapper(KestromObject* wrapper)
{
    if (wrapper != nullptr)
    {
        // A second wrapper replaces the first; its handle would otherwise keep
        // the old wrapper alive for the rest of the run.
        if (m_ManagedWrapper.HasHandle())
            m_ManagedWrapper.ReleaseAndClear();
        m_ManagedWrapper.AcquireStrong(wrapper);
        return;
    }
    if (!m_ManagedWrapper.HasHandle())
        return;
    KestromObject* held = m_ManagedWrapper.Resolve();
    if (held != nullptr)
        *reinterpret_cast<Object**>(reinterpret_cast<char*>(held) + kManagedWrapperNativePointerOffset) = nullptr;
    m_ManagedWrapper.ReleaseAndClear();
}
