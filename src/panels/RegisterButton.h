#pragma once

#include "editor/ChromeTheme.h"

#include <functional>

namespace vardo::appkit::chrome
{
// One snapshot register of the top bar, lettered "A", "B", ... A click selects its slot, a
// right-click opens its menu, and dragging it more than 6 px onto another register copies
// its slot there. Shows the active slot by an outline, a slot with something to undo by a
// warm dot, and a register under a dragged one by a warm ring. Message thread only.
class RegisterButton : public juce::TextButton,
                       public juce::DragAndDropTarget
{
public:
    // The text a dragged register carries: this prefix and the source's index.
    static constexpr const char* dragPrefix = "vardo.appkit.chrome/register:";
    static juce::String dragDescription (int index);
    // The source index of a register description, or -1 for anything else.
    static int sourceOf (const juce::var& description);

    RegisterButton();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    // Shows or hides the edited dot, repainting only on a change.
    void setEdited (bool isEdited);

    ChromeTheme theme;
    float labelHeight = 12.5f;
    std::function<void()> onMenu;
    std::function<void (int from, int to)> onDrop;
    // Starts the drag in the container; empty means the container's own drag (tests record
    // the start instead, as no real mouse drives them).
    std::function<void (juce::DragAndDropContainer&, const juce::var& description)> startDrag;
    int index = 0;
    bool dragging = false;
    bool edited = false;
    bool dropHover = false;
};
} // namespace vardo::appkit::chrome
