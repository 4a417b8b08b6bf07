// The view's bounds change before the transition completes, so the delegate's "did change" handler
// (which rebuilds the surface) already sees the new size.
#include "Classes/UI/WindowOrientation.h"

#include "Classes/Orvix/DisplayConnection.h"

void HandleMainWindowResize(OrvixViewControllerBase& rootController, DisplayConnection& mainDisplay, double newWidth,
                            double newHeight)
{
    const DisplayView& view = mainDisplay.View();
    TransitionCoordinator coordinator(ResizeRotationTransform(view.boundsWidth, view.boundsHeight, newWidth, newHeight));
    rootController.ViewWillTransitionToSize(newWidth, newHeight, &coordinator);
    mainDisplay.SetViewBounds(newWidth, newHeight);
    coordinator.Complete();
}
