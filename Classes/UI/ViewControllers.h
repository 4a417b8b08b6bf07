#pragma once
// The root view controllers: one autorotating controller whose orientations follow the engine's
// screen manager, four locked to one orientation each. The base answers the status-bar and rotation
// questions, posts the lifecycle notifications and, around a rotation, tells the application
// delegate and the keyboard before and after. On a desktop a rotation is a window resize that
// changes its shape (ResizeRotationTransform).
#include <cstdint>
#include <functional>
#include <vector>

#include "Classes/UI/Orientation.h"
#include "Runtime/Core/Modules/HookCatalog.h"

// The application delegate's side of a rotation.
class OrientationDelegate
{
public:
    virtual ~OrientationDelegate() {}
    virtual void InterfaceWillChangeOrientationTo(int32_t orientation) = 0;
    virtual void InterfaceDidChangeOrientationFrom(int32_t orientation) = 0;
    virtual void UpdateAppOrientation(int32_t orientation) = 0;
};

// What the controllers read from the rest of the shell and the engine.
struct ViewControllerServices
{
    OrientationDelegate* delegate = nullptr;
    // The player setting's animated-autorotation flag.
    bool animatedAutorotation = true;
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Classes/UI/ViewControllerServices.def"
#undef ENGINE_HOOK
};
ViewControllerServices& GetViewControllerServices();

// The platform's "animations of views enabled" switch, which rotations turn off and on.
bool ViewAnimationsEnabled();

// A size transition in progress: its target transform, and the work to run when it completes.
class TransitionCoordinator
{
public:
    explicit TransitionCoordinator(const AffineTransform& target) : m_Target(target) {}
    const AffineTransform& TargetTransform() const { return m_Target; }
    void AnimateAlongside(std::function<void()> completion) { m_Completions.push_back(std::move(completion)); }
    bool HasCompletions() const { return !m_Completions.empty(); }
    // The platform ends the transition: completions run in the order they were given.
    void Complete();

private:
    AffineTransform m_Target;
    std::vector<std::function<void()>> m_Completions;
};

class OrvixViewControllerBase
{
public:
    OrvixViewControllerBase();
    virtual ~OrvixViewControllerBase() {}

    virtual uint32_t SupportedInterfaceOrientations() const = 0;
    uint32_t PreferredScreenEdgesDeferringSystemGestures() const { return 15; }
    bool ShouldAutorotate() const { return true; }
    // Info.plist "UIStatusBarHidden" (hidden when absent) and "UIStatusBarStyle", read once.
    bool PrefersStatusBarHidden() const;
    int32_t PreferredStatusBarStyle() const;

    void ViewWillLayoutSubviews();
    void ViewDidLayoutSubviews();
    virtual void ViewWillAppear(bool animated);
    void ViewDidAppear(bool animated);
    void ViewWillDisappear(bool animated);
    void ViewDidDisappear(bool animated);

    // Rotation handlers: before 8.0 the will/did pair, from 8.0 the size transition.
    bool UsesSizeTransition() const { return m_UsesSizeTransition; }
    virtual void WillRotateToInterfaceOrientation(int32_t target, double duration);
    virtual void DidRotateFromInterfaceOrientation(int32_t previous);
    // A null coordinator reads as an all-zero target transform.
    virtual void ViewWillTransitionToSize(double width, double height, TransitionCoordinator* coordinator);

    // The platform's view of the controller.
    int32_t InterfaceOrientation() const { return m_InterfaceOrientation; }
    void SetInterfaceOrientation(int32_t orientation) { m_InterfaceOrientation = orientation; }
    bool ViewNeedsLayout() const { return m_ViewNeedsLayout; }
    void LayoutIfNeeded() { m_ViewNeedsLayout = false; }
    int32_t BaseTransitionCalls() const { return m_BaseTransitionCalls; }

protected:
    void BaseSizeTransition() { ++m_BaseTransitionCalls; }

private:
    bool m_UsesSizeTransition;
    int32_t m_InterfaceOrientation = kInterfaceOrientationPortrait;
    bool m_ViewNeedsLayout = false;
    int32_t m_BaseTransitionCalls = 0;
};

// The controller's platform orientation, above 4 read as portrait.
int32_t ControllerOrientation(const OrvixViewControllerBase& controller);

class OrvixDefaultViewController : public OrvixViewControllerBase
{
public:
    uint32_t SupportedInterfaceOrientations() const override;
};

// A controller locked to one orientation: its mask has only that orientation, and before it appears
// it tells the application delegate that orientation.
class OrvixLockedViewController : public OrvixViewControllerBase
{
public:
    explicit OrvixLockedViewController(int32_t orientation) : m_Orientation(orientation) {}
    uint32_t SupportedInterfaceOrientations() const override { return OrientationMaskBit(m_Orientation); }
    void ViewWillAppear(bool animated) override;

private:
    int32_t m_Orientation;
};

class OrvixPortraitOnlyViewController : public OrvixLockedViewController
{
public:
    OrvixPortraitOnlyViewController() : OrvixLockedViewController(kInterfaceOrientationPortrait) {}
};
class OrvixPortraitUpsideDownOnlyViewController : public OrvixLockedViewController
{
public:
    OrvixPortraitUpsideDownOnlyViewController() : OrvixLockedViewController(kInterfaceOrientationPortraitUpsideDown) {}
};
class OrvixLandscapeLeftOnlyViewController : public OrvixLockedViewController
{
public:
    OrvixLandscapeLeftOnlyViewController() : OrvixLockedViewController(kInterfaceOrientationLandscapeLeft) {}
};
class OrvixLandscapeRightOnlyViewController : public OrvixLockedViewController
{
public:
    OrvixLandscapeRightOnlyViewController() : OrvixLockedViewController(kInterfaceOrientationLandscapeRight) {}
};

// Tests: services, the cached Info.plist answers and the animation switch back to their start.
void ResetViewControllers();
