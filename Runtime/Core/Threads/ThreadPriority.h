#pragma once
// Thread priorities 0..5 and the two things they decide: the quality-of-service
// class a thread is created with, and the scheduling priority applied to it.
// Linux has no quality-of-service classes: the class is only recorded on the
// thread record. Under SCHED_OTHER the policy's minimum and maximum are both 0,
// so every priority maps to scheduling priority 0 there.
#include <cstdint>

typedef int32_t ThreadPriority;

enum : ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kAboveNormalPriority = 3,
    kHighPriority = 4,
    kRealtimePriority = 5,
};

enum : int32_t
{
    kQualityOfServiceNone = 0,
    kQualityOfServiceBackground = 9,
    kQualityOfServiceUtility = 17,
    kQualityOfServiceDefault = 21,
    kQualityOfServiceUserInitiated = 25,
    kQualityOfServiceUserInteractive = 33,
};

// The class a thread created without an explicit stack size gets.
int32_t GetQualityOfServiceClassForPriority(ThreadPriority priority);

// The scheduling priority to apply, given the policy's range and the priority
// the thread had right after creation.
int32_t ComputeSchedulingPriority(ThreadPriority priority, int32_t policyMinimum, int32_t policyMaximum,
                                  int32_t defaultPriority);
