// The level-loading notice: its handler type and its one static event.
#include "Game/Scripts/Cutting/LevelLoading.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticEvent.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
// Keeps one static event whose subscribers are called, without arguments, when Raise runs.
// Subscribing, unsubscribing, raising and counting all find the handler list through
// LoadingField(), which builds the LevelLoading class first so that the field handle is set. An
// empty event is a null list, and both Raise and SubscriberCount treat it as no subscribers.
KestromField* s_LoadingField = nullptr;

KestromField* LoadingField()
{
    // Must come before the return: the handle is still null until the class has been built.
    LevelLoading::ManagedClass();
    return s_LoadingField;
}
} // namespace

KestromClass* LevelLoadingHandler::ManagedClass()
{
    // A void return record and an empty parameter list give the handler its shape, which is why
    // Raise passes null for the arguments.
    static KestromClass* s_Class =
        KestromDefineDelegateClass(GameImage(), "", "LevelLoadingHandler", ManagedTypeRecord<void>(), {});
    return s_Class;
}

KestromClass* LevelLoading::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<LevelLoading>(GameImage(), "", "LevelLoading", nullptr, 0, 0x100181)
                .Method<&LevelLoading::add_Loading>("add_Loading")
                .Method<&LevelLoading::remove_Loading>("remove_Loading")
                .Method<&LevelLoading::Raise>("Raise")
                .Done();
        s_LoadingField = AddManagedStaticField<KestromObject*>(klass, "Loading");
        return klass;
    }();
    return s_Class;
}

void LevelLoading::add_Loading(LevelLoadingHandler* handler)
{
    // The last argument picks the change: true adds the handler, false in remove_Loading takes it
    // out.
    ManagedStaticEventChange(LoadingField(), LevelLoadingHandler::ManagedClass(), handler, true);
}

void LevelLoading::remove_Loading(LevelLoadingHandler* handler)
{
    ManagedStaticEventChange(LoadingField(), LevelLoadingHandler::ManagedClass(), handler, false);
}

void LevelLoading::Raise()
{
    // The list is read once into a local, so a handler that subscribes or unsubscribes during the
    // raise affects the next raise, not this one.
    KestromObject* handlers = ManagedStaticEventHandlers(LoadingField());
    if (handlers != nullptr)
        KestromDelegateInvoke(handlers, nullptr);
}

int32_t LevelLoading::SubscriberCount()
{
    KestromObject* handlers = ManagedStaticEventHandlers(LoadingField());
    return handlers == nullptr ? 0 : KestromDelegateCount(handlers);
}

namespace
{
const KestromImageRegistrar s_LevelLoadingRegistrar(
    []
    {
        LevelLoadingHandler::ManagedClass();
        LevelLoading::ManagedClass();
    });
} // namespace
