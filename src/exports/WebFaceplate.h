#pragma once

#include "exports/LiveShotOptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace tonewell
{
class AmpEditor;
class ProcessorFace;
class Knob;
class VolumeColumn;

// The developer's faceplate export: pins the rig editor into a fixed showcase state,
// photographs it and its parts as PNG files, describes where every part sits in
// "places.json" for a web page that rebuilds the faceplate, puts everything back and writes
// "done.txt". The same object drives the live shot (a picture of the rig playing a riff).
// Message thread only; the editor and the processor outlive the object.
class WebFaceplate
{
public:
    WebFaceplate (AmpEditor& editor, const juce::File& folder);
    ~WebFaceplate();

    // Reads TONEWELL_WEB_EXPORT and TONEWELL_LIVE_SHOT (each relative to the working folder)
    // and posts what they ask for; nothing happens when neither is set.
    static void startFromEnvironment (AmpEditor& editor);
    // Posts the export 3000 ms (or `delayMs`) ahead; it runs only if the editor still exists.
    static void exportAfterOpening (AmpEditor& editor, const juce::File& folder, int delayMs = 3000);
    // Posts the live shot the same way; `quit` ends the program afterwards (the application's
    // quit when empty).
    static void liveShotAfterOpening (AmpEditor& editor, const juce::File& folder, const juce::File& riff,
                                      const LiveShotOptions& options, int delayMs = 3000, std::function<void()> quit = {});

    // The whole export. Returns a refusal in plain words (nothing written), empty on success.
    juce::String exportNow();
    // Pins the showcase state (blocks on, fixed settings, the strip at full height, EQ row
    // below, no demo strip, no spectra, SHAPE picture, no loudness tag in the AMP header)
    // remembering every first value; `thaw` puts all of it back.
    void freeze();
    void thaw();

    // The live shot up to starting the riff player; the shot follows `shotDelayMs` later.
    void playAndShoot (const juce::File& riff, const LiveShotOptions& options, int shotDelayMs = 9000);

    // Parameter writes of the freeze: each remembers the value it found first, then sets the
    // parameter notifying the host. Unknown ids do nothing.
    void remember (const juce::String& id, float normalised);
    void setPlain (const juce::String& id, float plain);
    void setChoice (const juce::String& id, const juce::String& text);
    void setNormalised (const juce::String& id, float normalised);

    // Value forms of the document.
    static juce::var rectValue (juce::Rectangle<float> r);
    static juce::String colourValue (juce::Colour c);
    static juce::String slug (const juce::String& text);
    static juce::String toneTypeName (int toneType);
    // Doubles the rectangle, widens it to whole pixels and halves it again.
    static juce::Rectangle<float> halfPixelSnap (juce::Rectangle<float> r);
    // The box of the pixels with alpha above 128 ({0, 0, 0, 0} when none counts).
    static juce::Rectangle<int> opaqueBox (const juce::Image& image);
    // The shot centred on a 16:9 canvas 196 px taller than it, filled with the ground colour.
    static juce::Image framed16x9 (const juce::Image& shot);
    // The impulse responses the cabinet's pictures and catalogue show: the second factory
    // group, 21 up to 30, as far as the list of `titleCount` titles reaches.
    static std::vector<int> irStates (int titleCount);
    // Position of `c` in the editor's design units: positions summed up to the editor.
    juce::Point<float> stagePosition (const juce::Component& c) const;
    juce::Rectangle<float> stageRect (const juce::Component& c) const;

    juce::Image shootEditor (float scale);
    static juce::Image shootComponent (juce::Component& c);
    void writePng (const juce::String& name, const juce::Image& image);
    juce::String writeSprite (const juce::String& name, const juce::Image& image);

    juce::var buildPlaces();
    juce::var buildReferences();
    juce::var buildLineup();
    static juce::var buildLook();

    juce::var describeKnob (Knob& knob, const juce::String& id, const juce::String& spriteKey);
    void addPosterPatch (const juce::String& name, juce::Component& c, juce::Point<float> offset = {},
                         juce::Point<float> size = {});
    juce::var describeSelector (juce::Component& frame, juce::Component& part, const juce::String& id,
                                const juce::String& base, const std::vector<int>& states, juce::StringArray& texts);
    juce::var describeSwitch (juce::Component& c, const juce::String& id, const juce::String& spriteKey);
    juce::var describeColumn (VolumeColumn& column, const juce::String& spriteKey);

    // The files that could not be written so far.
    const juce::StringArray& getFailedFiles() const noexcept { return failedFiles; }

    AmpEditor& editor;
    ProcessorFace& processor;
    juce::File folder;
    std::map<juce::String, float> savedValues;
    std::vector<std::function<void()>> thawList;
    std::vector<juce::Component*> hiddenForCabin;
    juce::DynamicObject::Ptr sprites;
    juce::Array<juce::var> posterPatches;
    juce::ValueTree savedChannels;
    // Ends the program after the live shot (the application's quit unless replaced).
    std::function<void()> quit;

private:
    juce::RangedAudioParameter* parameter (const juce::String& id) const;
    // Writes "errors.txt" when something could not be written, then "done.txt".
    void writeFinished();
    juce::var postersAndDeviceSprites();
    juce::var deviceValue();
    juce::var ampEntry();
    juce::var delayEntry();
    juce::var reverbEntry();
    juce::var cabEntry();
    juce::var tunerEntry();
    void chromeEntries (juce::DynamicObject& places);
    // Writes one text file of the live shot; false (and noted) when it cannot be written.
    bool writeNote (const juce::String& name, const juce::String& text);
    void chooseLiveChannel (const juce::String& pack);
    void applyLiveOptions (const LiveShotOptions& options);
    void playRiff (juce::AudioBuffer<float> riff, double rate, const LiveShotOptions& options, int shotDelayMs);


    juce::StringArray failedFiles;

    JUCE_DECLARE_NON_COPYABLE (WebFaceplate)
};
} // namespace tonewell
