// What a user sees of the rig editor at its design size, measured where the eye caught it:
// the AMP station without a device, its EQ knob names, the CAB IR picture and name, the
// devices page's notice, the setup panel's caption and the IR browser's buttons.
#include "rigwindow/AmpEditor.h"
#include "editor/Knob.h"
#include "editor/UiText.h"
#include "panels/CabinetBlock.h"
#include "panels/CapturedBlockPanel.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"
#include "ProcessTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace tonewell
{
namespace
{
// The user's files of this run live below a private home: no device packs, no presets.
const tonewell::test::ProcessTempFolder designHomeFolder ("design-size-home");
const bool designHome = [] {
    const auto& dir = designHomeFolder.path();
    if (dir.empty())
        return false;
    setenv ("HOME", dir.c_str(), 1);
    setenv ("XDG_DATA_HOME", (dir + "/.local/share").c_str(), 1);
    return true;
}();

int brightness (juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue();
}

struct DesignSize : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (designHome);
        open (false);
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    // The rig as it opens, with COMP and DRIVE in the strip (wide) or not (the first
    // start), once its first-start cabinet (built in the background) plays, at the
    // editor's design size.
    void open (bool wide)
    {
        editor.reset();
        processor = std::make_unique<AmpProcessor> (rigProduct());
        for (const char* id : { "comp_present", "drive_present" })
            processor->getParameterTree().getParameter (id)->setValueNotifyingHost (wide ? 1.0f : 0.0f);
        processor->setRateAndBufferSizeDetails (48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        const auto before = processor->getCurrentIrName();
        for (int waited = 0; waited < 3000 && processor->getCurrentIrName() == before; waited += 20)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            processor->timerCallback();
        }
        editor.reset (dynamic_cast<AmpEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        editor->setSize (editor->getDesignWidth() + 4, editor->designHeight());
        editor->getFaceplate().isBlockShowing = [] (juce::Component&) { return true; };
        for (int tick = 0; tick < 3; ++tick)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
    }

    CabinetBlock& cabinet()
    {
        auto* block = dynamic_cast<CabinetBlock*> (editor->getFaceplate().blockFor ("CAB IR"));
        EXPECT_NE (block, nullptr);
        return *block;
    }

    // The component as the window shows it, in its own pixels.
    static juce::Image picture (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    std::unique_ptr<AmpProcessor> processor;
    std::unique_ptr<AmpEditor> editor;
};

// Columns of a band of an image that hold ink: a pixel clearly brighter than the darkest
// one of its row in the band.
std::vector<bool> inkColumns (const juce::Image& image, juce::Rectangle<int> band)
{
    std::vector<bool> ink ((size_t) band.getWidth(), false);
    for (int y = band.getY(); y < band.getBottom(); ++y)
    {
        int darkest = 3 * 255;
        for (int x = band.getX(); x < band.getRight(); ++x)
            darkest = std::min (darkest, brightness (image.getPixelAt (x, y)));
        for (int x = band.getX(); x < band.getRight(); ++x)
            if (brightness (image.getPixelAt (x, y)) > darkest + 90)
                ink[(size_t) (x - band.getX())] = true;
    }
    return ink;
}

// The longest run of empty columns between the first and the last inked one of [from, to).
int widestGap (const std::vector<bool>& ink, int from, int to)
{
    int first = -1, last = -1;
    for (int x = from; x < to; ++x)
        if (ink[(size_t) x])
        {
            first = first < 0 ? x : first;
            last = x;
        }
    int widest = 0, run = 0;
    for (int x = first; x >= 0 && x <= last; ++x)
    {
        run = ink[(size_t) x] ? 0 : run + 1;
        widest = std::max (widest, run);
    }
    return widest;
}
} // namespace

// Without a device the AMP station's message runs across its first two columns: no divider
// crosses it, while the divider before the picture stays.
TEST_F (DesignSize, NoLineCrossesTheAmpStationsEmptyMessage)
{
    auto* amp = dynamic_cast<CapturedBlockPanel*> (editor->getFaceplate().blockFor ("AMP"));
    ASSERT_NE (amp, nullptr);
    ASSERT_TRUE (amp->getDeviceTitle().isEmpty()) << "no device packs in this run";
    const auto dividers = amp->getDividerX();
    ASSERT_GE (dividers[0], 0);
    ASSERT_GE (dividers[1], 0);
    EXPECT_FALSE (amp->isDividerShown (0));
    EXPECT_TRUE (amp->isDividerShown (1));

    // As drawn: a line shows as a column bluer than its neighbours four pixels away. The
    // message's lettering makes such columns too, but none taller than a line of its text;
    // a divider runs almost the columns' height, through and past the message's lines.
    const auto image = picture (*amp);
    const auto column = amp->getColumns()[0];
    const int textLine = (int) std::ceil (std::max (ui::font (13.0f).getHeight(), juce::Font (13.0f).getHeight()));
    auto tallestLine = [&image, &column] (int x) {
        int tallest = 0, run = 0;
        for (int y = column.getY(); y < column.getBottom(); ++y)
        {
            const int here = std::max (image.getPixelAt (x - 1, y).getBlue(), image.getPixelAt (x, y).getBlue());
            const int beside = std::max (image.getPixelAt (x - 5, y).getBlue(), image.getPixelAt (x + 4, y).getBlue());
            run = here > beside + 8 ? run + 1 : 0;
            tallest = std::max (tallest, run);
        }
        return tallest;
    };
    EXPECT_LE (tallestLine (dividers[0]), textLine);
    EXPECT_GT (tallestLine (dividers[1]), 2 * textLine) << "the probe sees a drawn divider";
}

// The EQ row's knob names read as separate words: the gap between "L MID" and "H MID" is
// wider than the space inside either name, in both strips.
TEST_F (DesignSize, NeighbouringKnobNamesStayApart)
{
    for (const bool wide : { false, true })
    {
        open (wide);
        auto* amp = dynamic_cast<CapturedBlockPanel*> (editor->getFaceplate().blockFor ("AMP"));
        ASSERT_NE (amp, nullptr);
        const Knob* low = nullptr;
        const Knob* high = nullptr;
        for (const auto& knob : amp->getEq().getKnobs())
        {
            low = knob->getKnobName() == "L MID" ? knob.get() : low;
            high = knob->getKnobName() == "H MID" ? knob.get() : high;
        }
        ASSERT_NE (low, nullptr);
        ASSERT_NE (high, nullptr);
        ASSERT_EQ (low->getRight(), high->getX()) << "neighbours";

        const auto image = picture (*amp);
        const juce::Rectangle<int> band (low->getX(), low->getY(), high->getRight() - low->getX(), low->nameHeight);
        const auto ink = inkColumns (image, band);
        const int boundary = low->getWidth();
        EXPECT_FALSE (ink[(size_t) boundary]) << "the names meet at the knobs' boundary, wide " << wide;
        const int inside = std::max (widestGap (ink, 0, boundary), widestGap (ink, boundary, band.getWidth()));
        int between = 0;
        for (int x = boundary; x < band.getWidth() && ! ink[(size_t) x]; ++x)
            ++between;
        for (int x = boundary - 1; x >= 0 && ! ink[(size_t) x]; --x)
            ++between;
        EXPECT_GT (between, inside + 1) << "wide " << wide;
    }
}

// The CAB IR station names its cabinet whole where the header holds it with its letters
// closed up, and the IR's grid and dB labels keep out of the drawn cabinet, which keeps
// right of the IR's description line.
TEST_F (DesignSize, TheCabinetIsNamedWholeAndDrawnClearOfTheGrid)
{
    for (const bool wide : { false, true })
    {
        open (wide);
        auto& cab = cabinet();
        auto& selector = cab.selector();
        const float room = (float) selector.getWidth() - 20.0f - 14.0f;
        const auto [text, height] = selector.fittedText (room);
        EXPECT_EQ (text, cab.label().toUpperCase()) << "wide " << wide;
        EXPECT_LE (ui::textWidth (text, ui::font (height), selector.fittedTracking (text, height, room)), room + 0.5f);

        auto& wave = cab.picture();
        const auto box = cab.drawing().cabinetBounds();
        ASSERT_FALSE (box.isEmpty()) << "a drawn cabinet plays";
        EXPECT_TRUE (wave.keepClear.contains (box));
        EXPECT_GE (box.getX(), wave.infoTextRight()) << "the description line is not under the box";
        const float labelLeft = (float) wave.getWidth() - 2.0f - juce::Font (9.0f).getStringWidthFloat ("-36");
        EXPECT_GT (labelLeft, box.getRight()) << "the dB labels beside the box";

        // The -12, -24 and -36 dB lines as drawn: beside the box, not across it.
        const auto image = picture (wave);
        const float mid = (float) wave.getHeight() / 2.0f;
        const float amp = 0.46f * (float) wave.getHeight();
        int across = 0, beside = 0;
        for (const float db : { -12.0f, -24.0f, -36.0f })
            for (const float sign : { -1.0f, 1.0f })
            {
                const int y = (int) std::trunc (mid + sign * (db - wave.dbFloor) / -wave.dbFloor * amp);
                if (y - 2 < 0 || y >= (int) box.getBottom() || y <= (int) box.getY())
                    continue;
                auto lineAt = [&image, y] (int x) { return brightness (image.getPixelAt (x, y)) > brightness (image.getPixelAt (x, y - 2)) + 4; };
                for (int x = (int) box.getX() + 2; x < (int) box.getRight() - 2; ++x)
                    across += lineAt (x) ? 1 : 0;
                beside += lineAt ((int) box.getRight() + 5) ? 1 : 0;
            }
        EXPECT_EQ (across, 0) << "wide " << wide;
        EXPECT_GT (beside, 0) << "the probe sees the grid right of the box";
    }
}

// The devices page shows its notice in whole lines: the last line in view is not cut.
TEST_F (DesignSize, TheDevicesPageShowsOnlyWholeLinesOfItsNotice)
{
    editor->getFooter().onDevices();
    auto& panel = editor->getDevicesPanel();
    ASSERT_TRUE (panel.isVisible());
    auto& view = panel.getProseView();
    auto& prose = panel.getProse();
    ASSERT_GT (prose.getHeight(), view.getHeight()) << "the notice scrolls at this size";

    juce::GlyphArrangement lines;
    lines.addFittedText (juce::Font (13.0f), DisclaimerPanel::noticeText(), 0.0f, 0.0f, (float) prose.getWidth(), (float) prose.getHeight(),
                         juce::Justification::topLeft, 200, 0.0f);
    int inView = 0;
    for (int i = 0; i < lines.getNumGlyphs(); ++i)
    {
        const auto& glyph = lines.getGlyph (i);
        const float top = glyph.getTop();
        const float bottom = glyph.getBottom();
        if (top >= (float) view.getHeight())
            continue;
        ++inView;
        EXPECT_LE (bottom, (float) view.getHeight() + 0.5f) << "a line cut at the view's bottom";
        if (bottom > (float) view.getHeight() + 0.5f)
            break;
    }
    EXPECT_GT (inView, 100);
}

// The caption of the setup panel's header keeps clear of the close button as it does of
// the tabs.
TEST_F (DesignSize, TheSetupCaptionKeepsClearOfTheCloseButton)
{
    auto& setup = editor->getSetupPanel();
    setup.setBounds (editor->getLocalBounds());
    const auto font = ui::font (13.0f);
    for (int page = 0; page < (int) setup.getPages().size(); ++page)
    {
        setup.selectPage (page);
        const auto box = setup.captionBounds();
        if (box.isEmpty())
            continue;
        const float textWidth = ui::textWidth (setup.caption(), font, 0.15f);
        EXPECT_LE (textWidth, (float) box.getWidth() + 0.5f) << setup.caption();
        EXPECT_GE (setup.getCloseButton().getX() - box.getRight(), SetupPanel::captionGap) << setup.caption();
        EXPECT_GE (box.getRight() - textWidth - setup.getPages().back().tab.getRight(), SetupPanel::captionGap - 0.5f) << setup.caption();
    }
    setup.selectPage (1);
    EXPECT_EQ (setup.caption(), "THIS MACHINE ONLY");
    EXPECT_FALSE (setup.captionBounds().isEmpty()) << "the VIEW page still says it";
}

// The IR browser's buttons are flat labels in the panel's face: no filled button body, the
// dim label colour at rest.
TEST_F (DesignSize, TheIrBrowsersButtonsWearThePanelsLook)
{
    auto& setup = editor->getSetupPanel();
    setup.setBounds (editor->getLocalBounds());
    setup.setVisible (true);
    setup.selectPage (0);
    setup.selectLibraryTab (1);
    auto& browser = setup.getIrTree();
    ASSERT_TRUE (browser.isVisible());
    const auto image = picture (setup);
    for (auto* button : { (juce::Component*) &browser.addButton, (juce::Component*) &browser.newFolderButton,
                          (juce::Component*) &browser.revealButton })
    {
        const auto area = setup.getLocalArea (button, button->getLocalBounds());
        ASSERT_FALSE (area.isEmpty());
        // The ground beside the button is the ground inside its corners.
        const auto ground = image.getPixelAt (area.getX() - 2, area.getCentreY());
        for (const auto corner : { area.getTopLeft() + juce::Point<int> (2, 2), area.getBottomRight() - juce::Point<int> (3, 3) })
            EXPECT_LE (std::abs (brightness (image.getPixelAt (corner.x, corner.y)) - brightness (ground)), 6)
                << button->getName() << " has a body of its own";
        int lit = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                lit += image.getPixelAt (x, y).getBlue() > 0x90 ? 1 : 0;
        EXPECT_GT (lit, 10) << "its label in the dim text colour";
    }
}
} // namespace tonewell
