#pragma once

#include "editor/BlockFrame.h"
#include "editor/DelayBlock.h"
#include "editor/ReverbBlock.h"
#include "editor/MenuOpener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace tonewell
{
class ProcessorFace;
struct ChainMeters;
struct Product;

// The strip of blocks between the editor's level columns: one framed block per station
// from GATE to LIMIT, placed in two rows (three for bass products) by the presence and
// place parameters. Blocks whose panels come later are labelled empty frames that follow
// their station's on switch. Message thread only.
class FaceplateView : public juce::Component,
                      public bass::MenuOpener
{
public:
    explicit FaceplateView (ProcessorFace& processor);
    // For tests and the gallery: the strip of any product record over a parameter tree.
    FaceplateView (const Product& product, juce::AudioProcessorValueTreeState& tree);
    ~FaceplateView() override;

    void resized() override;
    void openMenu (const juce::String& station) override;

    // The block of a station title ("AMP", "CAB IR", "COMP"...); null when the strip has none.
    BlockFrame* blockFor (const juce::String& station);

    bool bassLayout = false;
    // The row switches of the AMP, DELAY, REVERB and CAB IR stations: a block whose switch
    // is off is not shown (lay the strip out again after a change). Nothing in the program
    // turns them off; the editor's height follows them and `keepFullHeight`.
    bool shownRows[4] = { true, true, true, true };
    // Keeps the guitar strip's full two-row height whatever rows are on.
    bool keepFullHeight = true;
    // Replaces Component::isShowing when set (tests and the gallery draw off screen).
    std::function<bool (juce::Component& block)> isBlockShowing;

private:
    FaceplateView (const Product& product, juce::AudioProcessorValueTreeState& tree, ChainMeters& meters, ProcessorFace* processor);
    // GATE and LIMIT as guard blocks when the tree has their parameters, else plain frames.
    std::unique_ptr<BlockFrame> makeGuard (bool limiter);
    // The bass strip's OCTAVE rails; a plain frame when the tree lacks their parameters.
    std::unique_ptr<BlockFrame> makeOctave();
    std::unique_ptr<BlockFrame> makeCabinet();

    void build();
    void layoutTwoRows (int w, int a);
    void layoutThreeRows (int w, int a);
    bool on (const char* presentId) const;
    bool post (const char* placeId) const;
    void addBlock (BlockFrame& block, const char* onParameter);

    const Product& product;
    juce::AudioProcessorValueTreeState& tree;
    ChainMeters& meters;
    // The running chain the effect panels read; null for a strip over a bare parameter tree.
    ProcessorFace* processor;

    // The AMP station: the captured-device panel over a running chain, else a plain frame.
    std::unique_ptr<BlockFrame> makeAmp();
    std::unique_ptr<BlockFrame> ampBlock { makeAmp() };
    BlockFrame& amp { *ampBlock };
    DelayBlock delay;
    ReverbBlock reverb { tree };
    // The CAB IR station over a running processor, else a labelled frame.
    std::unique_ptr<BlockFrame> cabinetBlock { makeCabinet() };
    BlockFrame& cabinet { *cabinetBlock };
    std::unique_ptr<BlockFrame> gateBlock { makeGuard (false) };
    std::unique_ptr<BlockFrame> limitBlock { makeGuard (true) };
    BlockFrame& gate { *gateBlock };
    BlockFrame& limit { *limitBlock };
    std::atomic<bool> octaveLampFlag { false }; // the OCTAVE lamp is hidden; nothing sets it
    std::unique_ptr<BlockFrame> octave;
    std::unique_ptr<BlockFrame> envelope;
    std::unique_ptr<BlockFrame> chorus;
    std::unique_ptr<BlockFrame> comp;
    std::unique_ptr<BlockFrame> drive;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FaceplateView)
};
} // namespace tonewell
