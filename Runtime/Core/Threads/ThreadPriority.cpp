// The priority table shared by thread creation and priority changes.
#include "Runtime/Core/Threads/ThreadPriority.h"

// Two stateless switches turn a priority into platform numbers: thread creation takes the class
// from the first, and Thread::ApplyPriority passes the live policy range and the recorded default
// to the second.
int32_t GetQualityOfServiceClassForPriority(ThreadPriority priority)
{
    switch (priority)
    {
    case kLowPriority:
        return kQualityOfServiceBackground;
    case kBelowNormalPriority:
        return kQualityOfServiceUtility;
    case kHighPriority:
        return kQualityOfServiceUserInitiated;
    case kRealtimePriority:
        return kQualityOfServiceUserInteractive;
    default:
        return kQualityOfServiceDefault;
    }
}

int32_t ComputeSchedulingPriority(ThreadPriority priority, int32_t policyMinimum, int32_t policyMaximum,
                                  int32_t defaultPriority)
{
    switch (priority)
    {
    case kBelowNormalPriority:
        // Halfway between minimum and default, rounded down: 10 and 31 give 10 + 21 / 2 = 20.
        return policyMinimum + (defaultPriority - policyMinimum) / 2;
    case kNormalPriority:
        return defaultPriority;
    case kHighPriority:
    case kRealtimePriority:
        return policyMaximum;
    default:
        return policyMinimum;
    }
}
