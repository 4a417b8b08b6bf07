#pragma once
// On a desktop the interface orientation is the main window's shape. A resize reaches the root view
// controller as a size transition (a quarter turn when the shape flips between taller and wider),
// the main display's view takes the new bounds, and the transition completes at once: nothing is
// animated here.
#include "Classes/UI/ViewControllers.h"

class DisplayConnection;

void HandleMainWindowResize(OrvixViewControllerBase& rootController, DisplayConnection& mainDisplay, double newWidth,
                            double newHeight);
