#include "devtools/Gallery.h"
#include "devtools/GalleryLearn.h"

#include "constants/Palette.h"
#include "devtools/MenuPicture.h"
#include "devtools/ParameterHost.h"
#include "editor/AmpEditor.h"
#include "editor/FaceplateView.h"
#include "editor/Knob.h"
#include "editor/LevelColumns.h"
#include "editor/LevelReadout.h"
#include "editor/VoicingSelector.h"
#include "editor/Stations.h"
#include "editor/UiText.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"
#include "products/ProductRegistry.h"

#include <array>
#include <memory>

namespace tonewell::devtools
{
namespace
{
const char* const stationOnIds[] = { "gate_on", "comp_on", "drive_on", "preamp_on", "delay_on", "reverb_on", "cab_on", "limiter_on" };
const char* const stationTitles[] = { "gate", "comp", "drive", "amp", "delay", "reverb", "cab-ir", "limit" };

void set (AmpProcessor& processor, const char* id, float normalised)
{
    if (auto* p = processor.getParameterTree().getParameter (id))
        p->setValueNotifyingHost (normalised);
}

juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

// The rig with COMP and DRIVE in or out of the strip.
std::unique_ptr<AmpProcessor> rigProcessor (bool wide)
{
    auto processor = std::make_unique<AmpProcessor> (rigProduct());
    set (*processor, "comp_present", wide ? 1.0f : 0.0f);
    set (*processor, "drive_present", wide ? 1.0f : 0.0f);
    return processor;
}

std::unique_ptr<AmpEditor> rigEditor (AmpProcessor& processor, int w, int h)
{
    std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
    editor->setSize (w, h);
    return editor;
}

// A picture of a strip on the editor's ground.
class StripPicture : public juce::Component
{
public:
    explicit StripPicture (juce::Component& strip)
    {
        addAndMakeVisible (strip);
        setSize (strip.getWidth() + 20, strip.getHeight() + 20);
        strip.setTopLeftPosition (10, 10);
    }
    void paint (juce::Graphics& g) override { g.fillAll (theme::ground); }
};

// Catches the next menu shown through the menu hook.
class MenuCatcher
{
public:
    MenuCatcher()
    {
        setMenuHook ([this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)>) {
            caught = menu;
            any = true;
        });
    }
    ~MenuCatcher() { setMenuHook (nullptr); }

    bool any = false;
    juce::PopupMenu caught;
};

void addMenu (std::vector<Shot>& shots, const juce::String& name, const juce::String& caption, const MenuCatcher& catcher)
{
    if (! catcher.any)
        return;
    MenuPicture picture (catcher.caught);
    shots.push_back ({ name, caption, snapshot (picture) });
}

void rigStates (std::vector<Shot>& shots)
{
    {
        auto processor = rigProcessor (true);
        auto editor = rigEditor (*processor, 1482, 540);
        shots.push_back ({ "rig-wide", "Rig editor at its design size, COMP and DRIVE in the strip", snapshot (*editor) });
        editor->setSize (741, 270);
        shots.push_back ({ "rig-wide-half-scale", "The same window at its smallest, half scale", snapshot (*editor) });
        editor->setSize (1482, 540);

        for (size_t i = 0; i < std::size (stationOnIds); ++i)
        {
            set (*processor, stationOnIds[i], 0.0f);
            shots.push_back ({ juce::String ("rig-off-") + stationTitles[i], juce::String (stationTitles[i]).toUpperCase() + " switched off",
                               snapshot (*editor) });
            set (*processor, stationOnIds[i], 1.0f);
        }
        for (const char* id : stationOnIds)
            set (*processor, id, 0.0f);
        shots.push_back ({ "rig-all-off", "Every station switched off", snapshot (*editor) });
        for (const char* id : stationOnIds)
            set (*processor, id, 1.0f);

        set (*processor, "delay_place", 1.0f);
        set (*processor, "reverb_place", 1.0f);
        editor->getFaceplate().resized();
        shots.push_back ({ "rig-delay-reverb-post", "DELAY and REVERB behind the cabinet", snapshot (*editor) });
        set (*processor, "delay_place", 0.0f);
        set (*processor, "reverb_place", 0.0f);
        editor->getFaceplate().resized();

        // Levels moving, a clip, a raised input trim and its ruler shown as during a drag.
        processor->meters.inputLevelDb = -9.0f;
        processor->meters.outputLevelDb = -2.5f;
        processor->meters.outputClip = true;
        set (*processor, "in_trim", processor->getParameterTree().getParameter ("in_trim")->convertTo0to1 (4.5f));
        for (int i = 0; i < 8; ++i)
        {
            editor->getInColumn().timerCallback();
            editor->getOutColumn().timerCallback();
        }
        editor->getInRuler().setVisible (true);
        shots.push_back ({ "rig-levels-and-trim", "Levels, a held peak, the output clip lamp and the input ruler during a trim drag",
                           snapshot (*editor) });
        editor->getInRuler().setVisible (false);
        processor->meters.outputClip = false;

        editor->getFaceplate().isBlockShowing = [] (juce::Component& block) { return block.isVisible(); };
        if (auto* time = processor->getParameterTree().getParameter ("delay_time_ms"))
            time->setValueNotifyingHost (time->convertTo0to1 (437.0f));
        for (const char* station : { "COMP", "DELAY", "REVERB", "CAB IR" })
        {
            MenuCatcher catcher;
            editor->getFaceplate().openMenu (station);
            const auto name = "menu-station-" + juce::String (station).toLowerCase().replaceCharacter (' ', '-');
            addMenu (shots, name, juce::String (station) + " station menu, submenus opened", catcher);
        }
        if (auto* button = editor->getLayoutStrip().getChecklistButton())
        {
            MenuCatcher checklist;
            editor->showChecklist (*button);
            addMenu (shots, "menu-in-the-strip", "The checklist of optional blocks", checklist);
        }
    }
    {
        auto processor = rigProcessor (false);
        auto editor = rigEditor (*processor, 884, 540);
        shots.push_back ({ "rig-narrow", "Rig editor without COMP and DRIVE, at its narrowest", snapshot (*editor) });
        editor->setSize (1188, 540);
        shots.push_back ({ "rig-narrow-stretched", "The same strip stretched to its widest aspect", snapshot (*editor) });
    }
}

void menuStates (std::vector<Shot>& shots)
{
    ParameterHost host ({ "fx_on" });
    {
        BlockFrame bound ("Delay", 1);
        bound.attachPower (*host.tree.getParameter ("fx_on"));
        MenuCatcher catcher;
        bound.showPowerMenu ({ 0, 0 });
        addMenu (shots, "menu-power", "Power menu of a block with an on switch", catcher);
    }
    {
        BlockFrame loose ("Delay", 1);
        MenuCatcher catcher;
        loose.showPowerMenu ({ 0, 0 });
        addMenu (shots, "menu-power-unbound", "Power menu of a block without a parameter", catcher);
    }
    {
        BlockFrame frame ("Reverb", 1);
        frame.setSize (240, 160);
        frame.attachPower (*host.tree.getParameter ("fx_on"));
        StripPicture picture (frame);
        shots.push_back ({ "block-frame-switch-on", "A block frame with its power switch, on", snapshot (picture) });
        host.tree.getParameter ("fx_on")->setValueNotifyingHost (0.0f);
        shots.push_back ({ "block-frame-switch-off", "The same block switched off", snapshot (picture) });
    }
}

// The block kit: knobs in both forms and with their value fields, and voicing selectors.
class KitSheet : public BlockFrame
{
public:
    explicit KitSheet (juce::RangedAudioParameter& volume) : BlockFrame ("Block kit", 1), readout (volume)
    {
        columns.inPeak = [] { return 0.35f; };
        columns.outPeak = [] { return 0.7f; };
        columns.attachOutFader (volume);
        for (int i = 0; i < 4; ++i)
            columns.timerCallback();
        addAndMakeVisible (columns);
        addAndMakeVisible (readout);
        setHasPowerButton (false);
        const float values[] = { 0.0f, 0.35f, 1.0f };
        for (int i = 0; i < 3; ++i)
        {
            auto& knob = knobs[static_cast<size_t> (i)];
            knob.setRange (0.0, 10.0);
            knob.setValue (values[i] * 10.0f);
            addAndMakeVisible (knob);
        }
        knobs[1].gradientArc = true;
        knobs[2].setShowValueField (true);
        knobs[2].showCentreValue = false;
        knobs[3].setRange (-12.0, 12.0);
        knobs[3].setValue (4.0);
        knobs[3].setColumn (true);
        knobs[3].setShowValueField (true);
        addAndMakeVisible (knobs[3]);

        boxed.items = { { "Clean", 0, false }, { "Crunch", 2, false }, { "Lead", 4, true } };
        boxed.selected = 1;
        boxed.fontHeight = 11.0f;
        pill.items = { { "Plate", 1, false } };
        pill.boxed = false;
        pill.fontHeight = 11.0f;
        longName.items = { { "Brown sound deluxe overdrive", 3, false } };
        longName.fontHeight = 16.0f;
        for (auto* selector : { &boxed, &pill, &longName })
            addAndMakeVisible (*selector);
        setSize (640, 220);
    }

    void layoutBody (juce::Rectangle<int> body) override
    {
        for (int i = 0; i < 3; ++i)
            knobs[static_cast<size_t> (i)].setBounds (body.getX() + i * 90, body.getY() + 8, 80, 107);
        knobs[3].setBounds (body.getX() + 280, body.getY() + 4, 46, 150);
        boxed.setBounds (body.getX() + 350, body.getY() + 10, boxed.idealWidth(), 22);
        pill.setBounds (body.getX() + 350, body.getY() + 44, pill.idealWidth(), 20);
        longName.setBounds (body.getX() + 350, body.getY() + 76, 120, 26);
        columns.setBounds (body.getX() + 500, body.getY() + 4, 26, 104);
        readout.setBounds (body.getX() + 470, body.getY() + 120, 64, 16);
    }

private:
    std::array<Knob, 4> knobs { Knob ("Gain", theme::orange, 11), Knob ("Tone", theme::violet, 0), Knob ("Mix", theme::lilac, 0),
                                Knob ("Volume", theme::orange, 0) };
    VoicingSelector boxed, pill, longName;
    LevelColumns columns;
    LevelReadout readout;
};

void kitStates (std::vector<Shot>& shots)
{
    ParameterHost host ({});
    KitSheet sheet (*host.volume);
    StripPicture picture (sheet);
    shots.push_back ({ "block-kit", "Knobs (stepped, gradient arc, value field, column), voicing selectors, level columns and readout",
                       snapshot (picture) });
}

void bassStates (std::vector<Shot>& shots)
{
    // No product of this system is a bass product; this record is the rig's, marked bass.
    Product bass = rigProduct();
    bass.isBass = 1;
    ParameterHost host ({ "octave_present", "filter_present", "chorus_present", "delay_present", "reverb_present", "gate_on",
                          "comp_on", "octave_on", "filter_on", "preamp_on", "chorus_on", "delay_on", "reverb_on", "cab_on",
                          "limiter_on" });
    const int width = stations::minimumWidth (bass, host.tree) - 96;
    FaceplateView strip (bass, host.tree);
    strip.setSize (width, 588);
    StripPicture picture (strip);
    shots.push_back ({ "bass-strip", "Bass test product: three rows, every optional block in", snapshot (picture) });

    for (const char* id : { "octave_present", "filter_present", "chorus_present", "delay_present" })
        host.tree.getParameter (id)->setValueNotifyingHost (0.0f);
    strip.resized();
    shots.push_back ({ "bass-strip-few", "Bass test product with only REVERB of the optional blocks", snapshot (picture) });

    // The whole editor of the bass test record: the processor runs its bass chain.
    static const Product bassRecord = [] {
        Product record = rigProduct();
        record.name = "Tonewell Bass Test";
        record.isBass = 1;
        return record;
    }();
    AmpProcessor processor (bassRecord);
    std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
    editor->setSize (editor->getMinimumWidth() + 4, editor->designHeight());
    shots.push_back ({ "bass-editor", "Bass test product: the editor at its 712 px design height", snapshot (*editor) });
}

void productStates (std::vector<Shot>& shots)
{
    for (const auto& entry : productRegistry)
    {
        AmpProcessor processor (entry.getter());
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        juce::String caption = productName (entry.getter()) + " editor as it opens";
        if (editor == nullptr)
        {
            // Products without their own editor yet: what a host shows instead.
            editor = std::make_unique<juce::GenericAudioProcessorEditor> (processor);
            caption = productName (entry.getter()) + ": no own editor yet, the host's generic view";
        }
        const auto name = "product-" + juce::String (entry.code).toLowerCase();
        shots.push_back ({ name, caption, snapshot (*editor) });
    }
}
} // namespace

std::vector<Shot> renderGallery()
{
    std::vector<Shot> shots;
    rigStates (shots);
    menuStates (shots);
    kitStates (shots);
    bassStates (shots);
    productStates (shots);
    tunerAndLearnStates (shots);
    return shots;
}

juce::String writeGallery (const std::vector<Shot>& shots, const juce::File& folder)
{
    if (! folder.createDirectory())
        return "Could not create the folder " + folder.getFullPathName();

    juce::String manifest;
    juce::String html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tonewell gallery</title>\n"
                        "<style>body{background:#08080d;color:#ece9f6;font-family:sans-serif}"
                        "figure{display:inline-block;margin:12px;vertical-align:top}"
                        "img{max-width:740px;border:1px solid #3d3366}</style></head><body>\n<h1>Tonewell gallery</h1>\n";
    for (const auto& shot : shots)
    {
        const auto file = folder.getChildFile (shot.name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        if (! out.openedOk() || ! png.writeImageToStream (shot.image, out))
            return "Could not write " + file.getFullPathName();
        manifest << shot.name << " " << shot.image.getWidth() << " " << shot.image.getHeight() << "\n";
        html << "<figure><img src=\"" << shot.name << ".png\" alt=\"" << shot.name << "\"><figcaption><b>" << shot.name << "</b><br>"
             << juce::XmlElement::createTextElement (shot.caption)->getText() << "</figcaption></figure>\n";
    }
    html << "</body></html>\n";
    if (! folder.getChildFile ("index.html").replaceWithText (html) || ! folder.getChildFile ("shots.txt").replaceWithText (manifest))
        return "Could not write the contact sheet into " + folder.getFullPathName();
    return {};
}
} // namespace tonewell::devtools
