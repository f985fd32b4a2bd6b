#pragma once

#include "console/Sheet.h"

namespace tonewell::face
{
// The console's one open sheet. Showing a sheet deletes an open one at once; a sheet's
// close request is carried out by a later message, which does nothing once the console
// is gone or another sheet has taken the place, and gives the console back the keyboard
// focus. The console owns the slot, so the slot dies with it. Message thread.
class SheetSlot
{
public:
    explicit SheetSlot (juce::Component& console);
    ~SheetSlot();

    void show (std::unique_ptr<juce::Component> content);
    // Fits an open sheet to the console (from the console's `resized`).
    void fit();

    Sheet* current() const noexcept { return sheet.get(); }

private:
    void closeLater (Sheet& shown);

    juce::Component& console;
    std::unique_ptr<Sheet> sheet;
};
} // namespace tonewell::face
