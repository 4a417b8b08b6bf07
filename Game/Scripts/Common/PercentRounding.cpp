// The percentage is rounded half to even first, as the engine's integer rounding does.
#include "Game/Scripts/Common/PercentRounding.h"

#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"

int32_t PercentRounding::RoundToFive(float x)
{
    const int32_t a = OrvixEngine::Mathf::RoundToInteger(x * 100.0f);
    return (a / 5 + (a % 5 > 3 ? 1 : 0)) * 5;
}
