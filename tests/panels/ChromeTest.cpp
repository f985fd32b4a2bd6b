// The rig's top bar on a processor: its layout at several widths, the product link, the
// preset name a new bar shows, its buttons' callbacks, and that it stops listening to the
// workspace when it goes.
#include "rigwindow/AmpEditor.h"
#include "panels/Chrome.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <gtest/gtest.h>

#include <memory>

namespace tonewell
{
namespace
{
using R = juce::Rectangle<int>;

// A product record that lives for the whole run (the processor keeps a reference).
const Product& namedProduct (const char* name, bool bass)
{
    // Each record sits in its own allocation, so growing the vector moves the pointers and not the
    // records, and references returned earlier stay valid. The names passed in are string
    // literals, whose text also lasts for the whole run.
    static std::vector<std::unique_ptr<Product>> records;
    auto record = std::make_unique<Product> (rigProduct());
    record->name = name;
    record->isBass = bass ? 1 : 0;
    records.push_back (std::move (record));
    return *records.back();
}
} // namespace

TEST (TopBar, LayoutAtSeveralWidths)
{
    struct Case
    {
        const char* name;
        int w, h;
    };
    const Case cases[] = {
        { "Tonewell", 1478, 68 },
        { "Tonewell", 900, 68 },
        { "A Rather Long Product Name For A Small Window", 600, 68 },
        { "Tonewell", 1000, 20 }, // a low bar centres its 34-px row on itself
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (c.w) + "x" + juce::String (c.h));
        AmpProcessor processor (namedProduct (c.name, false));
        Chrome bar (processor);
        bar.setBounds (0, 0, c.w, c.h);

        const int preferred = juce::roundToInt (bar.getBrand().preferredWidth());
        // The 360 px kept from the brand are what the rest of the bar needs: 210 for undo, redo
        // and the registers, a gap of 7, 50 for the preset cell, another gap of 7 and 86 for the
        // two buttons on the right. At 600 px the brand can therefore be at most 240 wide.
        const int b = std::max (0, std::min (preferred, c.w - 360));
        EXPECT_EQ (bar.getBrand().getBounds(), R (0, 0, b, c.h));
        EXPECT_LE (bar.getBrand().getWidth(), c.w - 360);

        // A bar lower than the row gives a negative top: at a height of 20 it is -((34 - 20) / 2)
        // = -7, so the undo button starts at -4 and the setup button at -5. At 68 the row starts
        // at 0 and is not centred.
        const int top = c.h >= 34 ? 0 : -((34 - c.h) / 2);
        EXPECT_EQ (bar.getUndoButton().getBounds(), R (b + 13, top + 3, 28, 28));
        EXPECT_EQ (bar.getRedoButton().getBounds(), R (b + 47, top + 3, 28, 28));
        ASSERT_EQ (bar.getNumRegisters(), 4);
        for (int i = 0; i < 4; ++i)
        {
            // The four cells are 28 px wide and start 92 px after the brand, and each button
            // leaves 2 px free on both sides of its cell. The last cell ends at 92 + 4 * 28 = 204;
            // 6 px more give the 210 from which the preset cell is measured.
            EXPECT_EQ (bar.getRegister (i).getBounds(), R (b + 86 + 6 + 28 * i + 2, top + 3, 24, 28)) << "register " << i;
            EXPECT_EQ (bar.getRegister (i).getButtonText(), juce::String::charToString (static_cast<juce::juce_wchar> ('A' + i)));
        }
        EXPECT_EQ (bar.getSetupButton().getBounds(), R (c.w - 36, top + 2, 32, 30));
        EXPECT_EQ (bar.getFullScreenButton().getBounds(), R (c.w - 76, top + 2, 32, 30));
        const int cellLeft = b + 210 + 7;
        EXPECT_EQ (bar.getPresetCell().getBounds(), R (cellLeft, top + 2, c.w - 86 - 7 - cellLeft, 30));
        EXPECT_GE (bar.getPresetCell().getWidth(), 50);
    }

    // The long name at 600 px: the brand gives way, the preset cell keeps its 50 px.
    AmpProcessor processor (namedProduct ("A Rather Long Product Name For A Small Window", false));
    Chrome bar (processor);
    bar.setBounds (0, 0, 600, 68);
    EXPECT_EQ (bar.getBrand().getWidth(), 240);
    EXPECT_EQ (bar.getPresetCell().getWidth(), 50);
}

TEST (TopBar, ProductLinkNamesTheProductItsKindAndWhereItRuns)
{
    const auto site = juce::String (TONEWELL_WEB_SITE_FOR_TESTS);
    struct Case
    {
        const char* name;
        bool bass, standalone;
        const char* tail;
    };
    // The tail is everything after the site, so the comparison covers path and query alike. The
    // name is lower-cased and its space becomes %20 in both; the bass flag picks the folder and
    // the standalone flag the medium.
    const Case cases[] = {
        { "Tonewell", false, true, "vardo/amps/tonewell?utm_source=tonewell&utm_medium=app" },
        { "MossdenAmp", false, false, "vardo/amps/mossdenamp?utm_source=mossdenamp&utm_medium=plugin" },
        { "Deep Bass", true, true, "vardo/bass-amps/deep%20bass?utm_source=deep%20bass&utm_medium=app" },
    };
    for (const auto& c : cases)
    {
        const auto url = productPageUrl (namedProduct (c.name, c.bass), c.standalone);
        EXPECT_EQ (url, site + c.tail);
        EXPECT_EQ (url.contains ("bass-amps"), c.bass);
        EXPECT_TRUE (url.startsWith ("https://"));
    }
}

TEST (TopBar, TheBrandLinksToTheProductPageOfThisProcessor)
{
    AmpProcessor processor (rigProduct());
    Chrome bar (processor);
    EXPECT_EQ (bar.getBrand().link, productPageUrl (rigProduct(), processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone));
    EXPECT_EQ (bar.getBrand().name, "Tonewell");
    EXPECT_EQ (bar.getBrand().byline, "by Quarrybell");
    EXPECT_NE (bar.getBrand().logo, nullptr) << "the maker's logo is embedded";
}

TEST (TopBar, ReopeningTheEditorShowsDefaultWhateverTheLastWindowShowed)
{
    AmpProcessor processor (rigProduct());
    {
        // The caller owns the editor that createEditor returns. The inner scope deletes this one
        // before the second is made, so "Crunch" could reach the new bar only through something
        // that outlives the window, such as the processor.
        std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
        auto& bar = editor->getChrome();
        EXPECT_EQ (bar.getCurrentPreset(), "Default");
        bar.setCurrentPreset ("Crunch");
        EXPECT_EQ (bar.getPresetCell().getName(), "Crunch");
        EXPECT_EQ (bar.getPresetCell().item.getButtonText(), "Crunch");
    }
    std::unique_ptr<AmpEditor> reopened (dynamic_cast<AmpEditor*> (processor.createEditor()));
    EXPECT_EQ (reopened->getChrome().getCurrentPreset(), "Default");
    EXPECT_EQ (reopened->getChrome().getPresetCell().item.getButtonText(), "Default");
    // The editor lays the bar out at its design bounds, with the layout strip right of the
    // brand's emblem and its checklist under the setup button.
    EXPECT_EQ (reopened->getChrome().getBounds(), R (2, 2, reopened->getDesignWidth(), 68));
    EXPECT_EQ (reopened->getLayoutStrip().getX(), juce::roundToInt (0.86 * 68 + 68 + 20));
    if (auto* checklist = reopened->getLayoutStrip().getChecklistButton())
    {
        const auto& setup = reopened->getChrome().getSetupButton();
        // The checklist button's bounds are relative to the strip, so adding the strip's x brings
        // its centre into the editor's coordinates. The setup button's are relative to the bar,
        // which starts at x = 2, hence the 2 added below.
        const auto centre = reopened->getLayoutStrip().getX() + checklist->getBounds().getCentreX();
        EXPECT_NEAR (centre, 2 + setup.getX() + setup.getWidth() / 2, 2);
    }
}

TEST (TopBar, ButtonsCallTheEditorsCallbacksAndEmptyOnesDoNothing)
{
    AmpProcessor processor (rigProduct());
    Chrome bar (processor);
    bar.setBounds (0, 0, 1000, 68);

    // Unset callbacks: the buttons do nothing.
    bar.getSetupButton().onClick();
    // Calling an empty std::function throws, so these direct calls pass only if the bar has given
    // its buttons handlers of their own that check for a missing callback.
    bar.getFullScreenButton().onClick();
    bar.getPresetCell().item.onClick();

    juce::Array<juce::Point<int>> anchors;
    int fits = 0, menus = 0;
    bar.onSettings = [&anchors] (juce::Point<int> p) { anchors.add (p); };
    bar.onFullScreen = [&fits] { ++fits; };
    bar.onPresetMenu = [&menus] { ++menus; };
    bar.getSetupButton().onClick();
    bar.getFullScreenButton().onClick();
    bar.getPresetCell().item.onClick();
    ASSERT_EQ (anchors.size(), 1);
    // In this bar of 1000 by 68 the setup button starts at (964, 2) and is 30 high, so the anchor
    // is (964, 32).
    EXPECT_EQ (anchors[0], bar.getSetupButton().getBounds().getBottomLeft()) << "under the setup button's left edge";
    EXPECT_EQ (fits, 1);
    EXPECT_EQ (menus, 1);
}

TEST (TopBar, StopsListeningToTheWorkspaceWhenItGoes)
{
    AmpProcessor processor (rigProduct());
    auto& workspace = processor.getWorkspace();
    {
        Chrome bar (processor);
        EXPECT_TRUE (static_cast<bool> (workspace.onChanged));
    }
    EXPECT_FALSE (static_cast<bool> (workspace.onChanged)) << "a change after the bar is gone must not reach it";
    // A handler left behind would be called here with a destroyed bar. The workspace must also
    // take a selection while nobody listens.
    workspace.select (1);
    EXPECT_EQ (workspace.active, 1);
}
} // namespace tonewell
