#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell
{
class AmpEditor;

// The developer's faceplate export, switched on by TONEWELL_WEB_EXPORT when the rig editor
// opens. This build writes the editor's picture (faceplate.png) and the palette
// (theme.json) into the folder. Message thread.
class WebFaceplate
{
public:
    // Runs the export `delayMs` after now, only if the editor still exists then.
    static void exportAfterOpening (AmpEditor& editor, const juce::File& folder, int delayMs = 3000);

    // The export itself; returns a problem in plain words, empty on success.
    static juce::String exportNow (AmpEditor& editor, const juce::File& folder);

    // The palette as the export's "theme" object (ARGB words as "0xaarrggbb" texts).
    static juce::var themeObject();
};
} // namespace tonewell
