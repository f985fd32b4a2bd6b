/*
 * Paints the footer, the load breakdown and the setup panel for the rig and the bass product. Each
 * helper builds its own AmpProcessor, puts it into a state, creates the part on top of it and
 * snapshots it on a coloured Ground. Parameters, load figures and reports are written directly,
 * since no audio runs here that could produce them. The processor is declared before the part that
 * uses it and so outlives it. One further picture shows the setup panel inside a whole rig editor.
 */
#include "devtools/GalleryFooterSetup.h"

#include "constants/Palette.h"
#include "devtools/BassTestProduct.h"
#include "rigwindow/AmpEditor.h"
#include "panels/Footer.h"
#include "panels/LoadBreakdown.h"
#include "panels/DeviceListView.h"
#include "panels/SetupPanel.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <cmath>
#include <memory>

namespace tonewell::devtools
{
namespace
{
// A part on a ground of the given colour with a margin.
class Ground : public juce::Component
{
public:
    // The part stays the caller's and is only shown here. The size given is the part's own and the
    // margin is added on all sides: a footer of 722 x 26 gives a picture of 742 x 46.
    Ground (juce::Component& part, int w, int h, juce::Colour colour, int margin = 10) : ground (colour)
    {
        addAndMakeVisible (part);
        part.setBounds (margin, margin, w, h);
        setSize (w + 2 * margin, h + 2 * margin);
    }
    void paint (juce::Graphics& g) override { g.fillAll (ground); }

private:
    juce::Colour ground;
};

// Takes the value in the parameter's own units and converts it to the 0 to 1 range that JUCE
// expects. An id the product does not have is ignored without notice, so a misspelt id shows only
// in the picture.
void setPlain (AmpProcessor& processor, const char* id, float plain)
{
    if (auto* p = processor.getParameterTree().getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

// A report as a busy stereo chain leaves it: means and worst values per stage, a load
// graph with a few spikes and some overruns.
void fillReport (AmpProcessor& processor, bool overruns)
{
    auto& r = processor.getDspReport();
    // One mean per stage, in slot order. With more slots than figures the rest would be 0; with
    // fewer slots this would not compile.
    const float means[DspReport::slotCount] = { 38.0f, 0.6f, 0.4f, 1.2f, 2.1f, 1.4f, 3.9f, 21.5f, 0.9f, 1.1f, 0.7f, 1.3f, 2.6f, 4.8f, 0.5f, 0.2f };
    for (int s = 0; s < DspReport::slotCount; ++s)
    {
        r.mean[static_cast<size_t> (s)].store (means[s]);
        // The worst value is 1.8 times the mean, but slot 0 gets 3.2 times when overruns are
        // wanted: 38 becomes 121.6, in line with the spikes of 121 in the history below.
        r.worst[static_cast<size_t> (s)].store (means[s] * (s == 0 && overruns ? 3.2f : 1.8f));
    }
    for (int i = 0; i < DspReport::historyLength; ++i)
    {
        // A slow wave between 26 and 42, which gives the graph a plausible resting load.
        const float wave = 34.0f + 8.0f * std::sin (static_cast<float> (i) * 0.11f);
        const bool spike = overruns && (i == 220 || i == 300);
        // A spike wins over the rest. Otherwise every 53rd entry, starting with the first, is a
        // bump of 78 that stays below 100.
        r.history[static_cast<size_t> (i)].store (spike ? 121.0f : (i % 53 == 0 ? 78.0f : wave));
    }
    // Names the last entry, as the loop has just filled the history to its end.
    r.historyIndex.store (DspReport::historyLength - 1);
    r.overruns.store (overruns ? 3u : 0u);
}

void footerShot (std::vector<Shot>& shots, const Product& product, int width, float load, bool update, const juce::String& name,
                 const juce::String& caption, std::function<void (AmpProcessor&)> prepare = {})
{
    AmpProcessor processor (product);
    // Gives the processor a sample rate and block size to report without preparing it to play.
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.hostLoad.store (load);
    // Runs before the footer exists, so the footer is built on parameters that are already set. An
    // empty function means that the defaults stay.
    if (prepare)
        prepare (processor);
    Footer footer (processor);
    footer.updateKnown = [update] { return update; };
    // One tick by hand, after the load and updateKnown are in place, so the footer takes them in
    // without waiting for its timer.
    footer.timerCallback();
    Ground picture (footer, width, 26, theme::ground);
    shots.push_back ({ name, caption, snapshot (picture) });
}

void breakdownShot (std::vector<Shot>& shots, const Product& product, bool overruns, const juce::String& name, const juce::String& caption)
{
    AmpProcessor processor (product);
    setPlain (processor, "stereo_mode", 1.0f);
    // The stereo mode is set before this call so that the chain is prepared with it.
    processor.prepareToPlay (48000.0, 256);
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    setPlain (processor, "delay_on", 0.0f);
    // Comes after the preparation, so nothing done there can replace the made-up figures, and
    // before the panel that shows them.
    fillReport (processor, overruns);
    LoadBreakdown panel (processor);
    // The call-out box's face behind it.
    Ground picture (panel, panel.getWidth(), panel.getHeight(), juce::Colour (0xff111119u), 14);
    shots.push_back ({ name, caption, snapshot (picture) });
}

void setupShots (std::vector<Shot>& shots, const Product& product, const juce::String& prefix, const juce::String& who)
{
    AmpProcessor processor (product);
    SetupPanel panel (processor);
    // The AMP tab's list of the user's device packs, as the rig editor hands it in.
    auto devices = std::make_unique<DeviceListView> (productName (product), device::DeviceLibrary::Slot::Any);
    // Kept because the next line moves the ownership into the panel. The callback uses this
    // pointer, which is good only while the panel keeps the list.
    auto* deviceList = devices.get();
    panel.setDeviceList (std::move (devices), [deviceList] { deviceList->rebuild(); });
    Ground picture (panel, 800, 520, theme::ground, 0);
    panel.setVisible (true);
    for (int page = 0; page < static_cast<int> (panel.getPages().size()); ++page)
    {
        panel.selectPage (page);
        const auto label = panel.getPages()[static_cast<size_t> (page)].label;
        // Page 0 is the library, which has tabs of its own. It gets a picture per tab and none for
        // the page as such.
        if (page == 0)
        {
            for (int tab = 0; tab < static_cast<int> (panel.getLibraryTabs().size()); ++tab)
            {
                panel.selectLibraryTab (tab);
                const auto tabLabel = panel.getLibraryTabs()[static_cast<size_t> (tab)].label;
                shots.push_back ({ prefix + "library-" + tabLabel.toLowerCase(),
                                   who + " setup panel, LIBRARY page, " + tabLabel + " tab", snapshot (picture) });
            }
            // Back to the first tab, so the remaining pages are not taken with the last one still
            // selected.
            panel.selectLibraryTab (0);
            continue;
        }
        // The label makes the file name: the rig's TUNER page becomes "setup-tuner". Two pages
        // with the same label would share a name.
        shots.push_back ({ prefix + label.toLowerCase(), who + " setup panel, " + label + " page", snapshot (picture) });
    }
}
} // namespace

void footerAndSetupStates (std::vector<Shot>& shots)
{
    const auto& bass = bassProduct();
    footerShot (shots, rigProduct(), 722, 23.4f, false, "footer-guitar", "Rig footer 722 px wide: stereo button, 48 kHz, a quiet load");
    footerShot (shots, rigProduct(), 722, 62.0f, true, "footer-guitar-update",
                "Rig footer in STEREO SPACE with a load above 50 % and a newer release known (the dot)",
                [] (AmpProcessor& p) { setPlain (p, "stereo_mode", 2.0f); });
    footerShot (shots, rigProduct(), 330, 85.0f, false, "footer-guitar-narrow",
                "A footer too narrow for its columns: the stereo button stays, the last columns shrink; a load above 80 %");
    footerShot (shots, bass, 722, 12.0f, false, "footer-bass", "Bass footer: the presence row with CHR and REV out of the strip",
                [] (AmpProcessor& p) {
                    // A presence value of 0 takes the effect out of the strip. It has to be set
                    // through the prepare function, before the footer is built.
                    setPlain (p, "chorus_present", 0.0f);
                    setPlain (p, "reverb_present", 0.0f);
                });
    footerShot (shots, bass, 480, 12.0f, false, "footer-bass-narrow", "Bass footer too narrow for the presence row: the row is gone");

    breakdownShot (shots, rigProduct(), false, "load-breakdown", "DSP load breakdown of the rig (DELAY switched off, so its row is muted)");
    breakdownShot (shots, bass, true, "load-breakdown-bass-overruns",
                   "Bass breakdown on a stereo chain: CHORUS, CAB and LIMIT x2, spikes above 100 % and overruns");

    setupShots (shots, rigProduct(), "setup-", "Rig");
    {
        AmpProcessor processor (rigProduct());
        // The caller owns what createEditor() returns. Declared after the processor, the editor is
        // destroyed before it.
        std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
        editor->setSize (1482, 540);
        // Pages count from 0, so this is the third one, TUNER in the caption. It is selected
        // before the panel is shown.
        editor->getSetupPanel().selectPage (2);
        editor->showSetupPanel();
        shots.push_back ({ "rig-setup-open", "The setup panel over the rig editor, on its TUNER page", snapshot (*editor) });
    }
    setupShots (shots, bass, "setup-bass-", "Bass");
}
} // namespace tonewell::devtools
