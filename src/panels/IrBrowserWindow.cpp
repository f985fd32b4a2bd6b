/*
 * Hosts an IrTreeView as a resizable window's content.
 */
#include "panels/IrBrowserWindow.h"

namespace tonewell
{
IrBrowserWindow::IrBrowserWindow (const juce::String& folderName)
    : juce::DocumentWindow ("IRs", juce::Colour (0xff111119), juce::DocumentWindow::closeButton)
{
    view = new IrTreeView (folderName);
    view->setSize (420, 360);
    // The window now owns the view and fits itself to its size, hence setSize() first.
    setContentOwned (view, true);
    setUsingNativeTitleBar (true);
    setResizable (true, false);
}

void IrBrowserWindow::closeButtonPressed() { setVisible (false); }
} // namespace tonewell
