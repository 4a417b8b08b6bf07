#pragma once
// One number for the player's state: every live object's binary transfer in instance-ID order,
// with its instance ID and class, the particle systems' playing state, plus the time manager's clocks. Equal states give equal numbers
// across runs and job worker counts.
#include <cstdint>

uint64_t ComputePlayerStateHash();
