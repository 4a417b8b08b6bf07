// The step table and its calling order.
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"

static PlayerLoopCallbacks s_PlayerLoopCallbacks;

PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    return s_PlayerLoopCallbacks;
}

// Slots are numbered for where modules store them, not when they run; slot 7 is never called and
// 102 only through slot 113.
const uint8_t kPlayerLoopCallingOrder[kPlayerLoopCalledStepCount] = {
    // Positions 1 to 38.
    0, 1, 8, 9, 10, 12, 13, 14, 16, 17, 18, 19, 21, 22, 23, 25, 26, 29, 31, 33, 34, 36, 3, 2, 4, 5, 6, 11, 15, 20, 24,
    27, 28, 37, 30, 32, 35, 38,
    // Positions 39 to 52: the fixed-time loop.
    39, 52, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,
    // Positions 53 to 114.
    53, 54, 55, 56, 61, 57, 58, 59, 60, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 81, 82, 114, 77,
    78, 79, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 80, 93, 94, 95, 115, 96, 97, 98, 99, 100, 101, 113, 103, 104,
    105, 106, 107, 108, 109, 110, 111, 112};
