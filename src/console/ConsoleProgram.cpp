// What the console does only in a standalone program: full screen in the program's own
// window, the window's position remembered in the holder's settings, and the first start's
// stereo setting. A plug-in, or a console outside a document window, never changes its
// window. Message thread.
#include "console/Console.h"
#include "console/StandaloneHolder.h"

namespace tonewell::face
{
namespace
{
constexpr int anySize = 1073741823;

// The standalone window's "Options" button sits in its title bar, which full screen hides.
void showOptionsButtons (juce::DocumentWindow& window, bool show)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == "Options")
            button->setVisible (show);
}
} // namespace

void Console::setFullScreen (bool on)
{
    auto* window = dynamic_cast<juce::DocumentWindow*> (getTopLevelComponent());
    if (on == fullScreen || window == nullptr || ! standalone)
        return;
    fullScreen = on;
    auto* constrainer = getConstrainer();
    auto& desktop = juce::Desktop::getInstance();
    if (on)
    {
        savedWindowPosition = window->getPosition();
        savedSize = getLocalBounds();
        savedTitleBarHeight = window->getTitleBarHeight(); // 0 with the native title bar
        window->setTitleBarHeight (0);
        showOptionsButtons (*window, false);
        if (constrainer != nullptr)
        {
            constrainer->setFixedAspectRatio (0.0);
            constrainer->setSizeLimits (960, 540, anySize, anySize);
        }
        desktop.setKioskModeComponent (window, false);
        return;
    }
    if (constrainer != nullptr)
    {
        constrainer->setFixedAspectRatio (aspect);
        constrainer->setSizeLimits (960, 540, 2048, 1153);
    }
    desktop.setKioskModeComponent (nullptr, true);
    window->setTitleBarHeight (savedTitleBarHeight);
    showOptionsButtons (*window, true);
    // The size it had, exactly: the window's own restore lays the console out again through
    // the aspect ratio, which can take a pixel off a size that was not made by it.
    setSize (savedSize.getWidth(), savedSize.getHeight());
    // The program opens next where the window stood before full screen.
    saveWindowPosition (savedWindowPosition);
}

void Console::applyFirstStart()
{
    // A program's first start plays in Stereo Space; a later choice of the user's is kept.
    if (! standalone || ! claimFirstStart())
        return;
    if (auto* mode = parameter ("stereo_mode"))
        mode->setValueNotifyingHost (mode->convertTo0to1 (2.0f));
}
} // namespace tonewell::face
