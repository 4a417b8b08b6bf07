#pragma once
// The 161 curve names of the humanoid and root-motion curves, in the slot order of a muscle clip's
// index array: motion and root translation and rotation (0-13), the four goals (14-41), the body
// muscles (42-96), both hands' finger muscles (97-136) and the translation degrees of freedom
// (137-160). Curves name them by the CRC-32 of the text.
#include <cstdint>

constexpr int32_t kGenericCurveCount = 161;
// Slots from here on are human curves; the ones below are root and motion curves.
constexpr int32_t kFirstHumanCurveIndex = 14;

// The name of slot index, or null outside the table.
const char* GetGenericCurveName(int32_t index);
// The slot whose name has the CRC-32, or -1.
int32_t FindGenericCurveIndex(uint32_t hash);
