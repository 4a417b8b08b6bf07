/*
 * Answers how small, how large and how stretchable a rect transform wants to be, from the
 * ILayoutMetrics components on its object. Queries collect those components, let ResolveOver pick
 * one value by priority and size, and release the list again. GetLayoutProperty does this for one
 * property, and GetSizesOnAxis resolves all three sizes of an axis from a single list. The
 * remaining getters are built on GetLayoutProperty, with axis 0 meaning width and any other axis
 * height.
 */
#include "Managed/UI/Layout/LayoutSizes.h"

#include <algorithm>
#include <limits>

#include "Managed/UI/Core/ComponentLists.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
namespace
{
// Each instantiation turns one interface getter into a plain function that fits PropertyReader,
// while the call inside still goes to the implementing component.
template <auto Getter> float Read(ILayoutMetrics* source)
{
    return ManagedVirtualOf<Getter>(source);
}

// The property resolved over the object's size sources already collected.
float ResolveOver(ManagedList<Component>* components, LayoutSizes::PropertyReader property, float defaultValue,
                  ILayoutMetrics** source)
{
    float best = defaultValue;
    // Starts at the lowest possible priority so that components with negative priorities can take
    // part.
    int32_t bestPriority = std::numeric_limits<int32_t>::min();
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        Component* component = (*components)[i];
        if (!IsActiveComponent(component))
            continue;
        auto* metrics = static_cast<ILayoutMetrics*>(static_cast<KestromObject*>(component));
        const int32_t priority = ManagedVirtualOf<&ILayoutMetrics::get_layoutPriority>(metrics);
        // Lower priorities are dropped before the property is read, which saves a managed call.
        if (priority < bestPriority)
            continue;
        const float value = property(metrics);
        // A negative value means no opinion. Skipping it before bestPriority is raised lets a
        // component of lower priority still supply the value.
        if (value < 0.0f)
            continue;
        // A higher priority replaces the value even with a smaller one. With 100 at priority 0,
        // then 40 and 60 at priority 1, best goes 100, 40, 60. The default is likewise replaced by
        // the first accepted value, even a smaller one.
        if (priority > bestPriority)
        {
            best = value;
            bestPriority = priority;
        }
        else if (value > best)
            best = value;
        if (source != nullptr)
            *source = metrics;
    }
    return best;
}
} // namespace

float LayoutSizes::GetLayoutProperty(RectTransform* rect, PropertyReader property, float defaultValue,
                                     ILayoutMetrics** source)
{
    // Cleared first, so the caller reads null when the rect is missing or no component gives a
    // value.
    if (source != nullptr)
        *source = nullptr;
    // A missing rect yields 0 and not defaultValue, which applies only when the object exists but
    // no component reports a usable value.
    if (!Object::op_Implicit(rect))
        return 0.0f;
    ManagedList<Component>* components = GetComponentsOf(rect->get_gameObject(), ManagedClassOf<ILayoutMetrics>());
    const float best = ResolveOver(components, property, defaultValue, source);
    ReleaseComponents(components);
    return best;
}

void LayoutSizes::GetSizesOnAxis(RectTransform* rect, int32_t axis, float* min, float* preferred, float* flexible)
{
    *min = *preferred = *flexible = 0.0f;
    if (!Object::op_Implicit(rect))
        return;
    // One list serves all three resolutions, so the object is searched once; it must stay
    // unreleased until the last of them is done.
    ManagedList<Component>* components = GetComponentsOf(rect->get_gameObject(), ManagedClassOf<ILayoutMetrics>());
    const bool width = axis == 0;
    *min = ResolveOver(components, width ? &Read<&ILayoutMetrics::get_minWidth> : &Read<&ILayoutMetrics::get_minHeight>,
                       0.0f, nullptr);
    *preferred = std::max(*min, ResolveOver(components,
                                            width ? &Read<&ILayoutMetrics::get_preferredWidth>
                                                  : &Read<&ILayoutMetrics::get_preferredHeight>,
                                            0.0f, nullptr));
    *flexible = ResolveOver(
        components, width ? &Read<&ILayoutMetrics::get_flexibleWidth> : &Read<&ILayoutMetrics::get_flexibleHeight>,
        0.0f, nullptr);
    ReleaseComponents(components);
}

float LayoutSizes::GetMinWidth(RectTransform* rect)
{
    return GetLayoutProperty(rect, &Read<&ILayoutMetrics::get_minWidth>, 0.0f);
}

float LayoutSizes::GetPreferredWidth(RectTransform* rect)
{
    // The minimum acts as a floor: with a minimum of 50 and no preferred value reported, the
    // second query gives its default 0 and the result is 50.
    return std::max(GetLayoutProperty(rect, &Read<&ILayoutMetrics::get_minWidth>, 0.0f),
                    GetLayoutProperty(rect, &Read<&ILayoutMetrics::get_preferredWidth>, 0.0f));
}

float LayoutSizes::GetFlexibleWidth(RectTransform* rect)
{
    return GetLayoutProperty(rect, &Read<&ILayoutMetrics::get_flexibleWidth>, 0.0f);
}

float LayoutSizes::GetMinHeight(RectTransform* rect)
{
    return GetLayoutProperty(rect, &Read<&ILayoutMetrics::get_minHeight>, 0.0f);
}

float LayoutSizes::GetPreferredHeight(RectTransform* rect)
{
    // Same floor as for the width, at the cost of two component searches; GetSizesOnAxis gets the
    // same result with one.
    return std::max(GetLayoutProperty(rect, &Read<&ILayoutMetrics::get_minHeight>, 0.0f),
                    GetLayoutProperty(rect, &Read<&ILayoutMetrics::get_preferredHeight>, 0.0f));
}

float LayoutSizes::GetFlexibleHeight(RectTransform* rect)
{
    return GetLayoutProperty(rect, &Read<&ILayoutMetrics::get_flexibleHeight>, 0.0f);
}

float LayoutSizes::GetMinSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}

float LayoutSizes::GetPreferredSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}

float LayoutSizes::GetFlexibleSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

KestromClass* LayoutSizes::ManagedClass()
{
    // The abstract flag fits a class with only static methods. GetSizesOnAxis and
    // GetLayoutProperty, which take native pointers, are not among the methods defined here.
    static KestromClass* s_Class =
        ManagedClassDefinition<LayoutSizes>(UIImage(), "OrvixEngine.UI", "LayoutSizes", nullptr, kKestromClassAbstract)
            .Method<&LayoutSizes::GetMinSize>("GetMinSize")
            .Method<&LayoutSizes::GetPreferredSize>("GetPreferredSize")
            .Method<&LayoutSizes::GetFlexibleSize>("GetFlexibleSize")
            .Method<&LayoutSizes::GetMinWidth>("GetMinWidth")
            .Method<&LayoutSizes::GetPreferredWidth>("GetPreferredWidth")
            .Method<&LayoutSizes::GetFlexibleWidth>("GetFlexibleWidth")
            .Method<&LayoutSizes::GetMinHeight>("GetMinHeight")
            .Method<&LayoutSizes::GetPreferredHeight>("GetPreferredHeight")
            .Method<&LayoutSizes::GetFlexibleHeight>("GetFlexibleHeight")
            .Done();
    return s_Class;
}

namespace
{
// Has the class defined through the registrar, as nothing in the static getters asks for it.
const KestromImageRegistrar s_LayoutSizesRegistrar([] { LayoutSizes::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
