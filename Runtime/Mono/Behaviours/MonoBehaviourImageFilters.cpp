/*
 * Holds the one shared set of image-filter hooks, created unset on first use.
 */
#include "Runtime/Mono/Behaviours/MonoBehaviourImageFilters.h"

MonoBehaviourImageFilterHooks& GetMonoBehaviourImageFilterHooks()
{
    static MonoBehaviourImageFilterHooks s_Hooks;
    return s_Hooks;
}
