/*
 * Defines the five layout interfaces to the managed runtime so that components can implement them
 * and be looked up by them. Each ManagedClass builds its class once, in a function-local static,
 * and returns the same pointer on later calls. Container and self-sizing interfaces carry no
 * methods of their own and take on ILayoutDriver instead, so a lookup for drivers covers both
 * kinds.
 */
#include "Managed/UI/Layout/LayoutInterfaces.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
namespace
{
const char kNamespace[] = "OrvixEngine.UI";
const uint32_t kInterface = kKestromClassInterface | kKestromClassAbstract;
// Virtual plus abstract gives every interface method a slot without a body, which leaves the
// implementing class to supply the code.
const uint32_t kAbstract = kKestromMethodVirtual | kKestromMethodAbstract;

// Starts a definition with no parent class; the caller adds its methods or interfaces and must
// finish with Done to get the class.
template <class I> ManagedClassDefinition<I> InterfaceDefinition(const char* name)
{
    return ManagedClassDefinition<I>(UIImage(), kNamespace, name, nullptr, kInterface, 0xA1);
}
} // namespace

KestromClass* ILayoutMetrics::ManagedClass()
{
    static KestromClass* s_Class = InterfaceDefinition<ILayoutMetrics>("ILayoutMetrics")
                                       .Method<&ILayoutMetrics::PrepareHorizontal>("PrepareHorizontal", kAbstract)
                                       .Method<&ILayoutMetrics::PrepareVertical>("PrepareVertical", kAbstract)
                                       .Method<&ILayoutMetrics::get_minWidth>("get_minWidth", kAbstract)
                                       .Method<&ILayoutMetrics::get_preferredWidth>("get_preferredWidth", kAbstract)
                                       .Method<&ILayoutMetrics::get_flexibleWidth>("get_flexibleWidth", kAbstract)
                                       .Method<&ILayoutMetrics::get_minHeight>("get_minHeight", kAbstract)
                                       .Method<&ILayoutMetrics::get_preferredHeight>("get_preferredHeight", kAbstract)
                                       .Method<&ILayoutMetrics::get_flexibleHeight>("get_flexibleHeight", kAbstract)
                                       .Method<&ILayoutMetrics::get_layoutPriority>("get_layoutPriority", kAbstract)
                                       .Done();
    return s_Class;
}

KestromClass* ILayoutDriver::ManagedClass()
{
    static KestromClass* s_Class = InterfaceDefinition<ILayoutDriver>("ILayoutDriver")
                                       .Method<&ILayoutDriver::ApplyHorizontal>("ApplyHorizontal", kAbstract)
                                       .Method<&ILayoutDriver::ApplyVertical>("ApplyVertical", kAbstract)
                                       .Done();
    return s_Class;
}

KestromClass* ILayoutContainer::ManagedClass()
{
    // A lambda is used because the interface has to be attached between creating the definition
    // and calling Done, which one chained expression would not allow.
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<ILayoutContainer> definition = InterfaceDefinition<ILayoutContainer>("ILayoutContainer");
        ManagedImplementInterface(definition.Class(), ManagedClassOf<ILayoutDriver>());
        return definition.Done();
    }();
    return s_Class;
}

KestromClass* ISelfSizingDriver::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<ISelfSizingDriver> definition =
            InterfaceDefinition<ISelfSizingDriver>("ISelfSizingDriver");
        // LayoutRebuildQueue collects components by ILayoutDriver and only then tests for
        // ISelfSizingDriver, so without this link self-sizing components would be missing from its
        // placement pass.
        ManagedImplementInterface(definition.Class(), ManagedClassOf<ILayoutDriver>());
        return definition.Done();
    }();
    return s_Class;
}

KestromClass* ILayoutExclusion::ManagedClass()
{
    static KestromClass* s_Class = InterfaceDefinition<ILayoutExclusion>("ILayoutExclusion")
                                       .Method<&ILayoutExclusion::get_ignoreLayout>("get_ignoreLayout", kAbstract)
                                       .Done();
    return s_Class;
}

namespace
{
// Requesting all five here defines them together instead of leaving each to its first use.
const KestromImageRegistrar s_LayoutInterfacesRegistrar(
    []
    {
        ILayoutMetrics::ManagedClass();
        ILayoutDriver::ManagedClass();
        ILayoutContainer::ManagedClass();
        ISelfSizingDriver::ManagedClass();
        ILayoutExclusion::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI
