/*
 * Hands the component's managed class to an image registrar, so that its two text references and
 * its Update are known to the runtime by name. Update then reads both preferred widths and writes
 * one local scale, keeping no state between frames.
 */
#include "Game/Scripts/Common/WidthMatcher.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

KestromClass* WidthMatcher::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<WidthMatcher>(GameImage(), "", "WidthMatcher",
                                                                        ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&WidthMatcher::source>("source")
                                       .Field<&WidthMatcher::target>("target")
                                       .Method<&WidthMatcher::Update>("Update")
                                       .Done();
    return s_Class;
}

void WidthMatcher::Update()
{
    const float targetWidth = NotNull(target)->get_preferredWidth();
    if (targetWidth == 0.0f)
        return;
    const float sourceWidth = NotNull(source)->get_preferredWidth();
    OrvixEngine::Transform* transform = target->get_transform();
    OrvixEngine::Vector3 scale = transform->get_localScale();
    // A source 300 wide over a target 200 wide gives 1.5. The ratio replaces the old x scale and
    // is not multiplied into it, so repeated frames do not compound; y and z go back as read.
    scale.x = sourceWidth / targetWidth;
    transform->set_localScale(scale);
}

namespace
{
const KestromImageRegistrar s_WidthMatcherRegistrar([] { WidthMatcher::ManagedClass(); });
} // namespace
