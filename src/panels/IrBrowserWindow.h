#pragma once

#include "panels/IrTreeView.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell
{
// A plain window around the IR browser, until the program's setup panel hosts it. Closing
// the window hides it; its owner deletes it. Message thread only.
class IrBrowserWindow : public juce::DocumentWindow
{
public:
    explicit IrBrowserWindow (const juce::String& folderName);
    void closeButtonPressed() override;

    IrTreeView& browser() { return *view; }

private:
    IrTreeView* view = nullptr;
};
} // namespace tonewell
