#pragma once
// Beside the backend's other files.
#include <vector>
