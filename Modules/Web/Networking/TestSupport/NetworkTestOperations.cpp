// Tests' stand-in for the script-facing operations (header only; this unit anchors the library).
#include "Modules/Web/Networking/TestSupport/NetworkTestOperations.h"
