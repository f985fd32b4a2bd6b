// The rig editor's window rules, layout and keys, on the rig's own processor.
#include "PoisonedProcessor.h"
#include "TreeHost.h"

#include "appkit/SettingsStore.h"
#include "constants/SettingsKeys.h"
#include "rigwindow/AmpEditor.h"
#include "panels/CapturedBlockPanel.h"
#include "processor/AmpProcessor.h"
#include "processor/DemoLoops.h"
#include "processor/Product.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tonewell
{
namespace
{
class RigEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<AmpProcessor> (rigProduct());
        // COMP and DRIVE in the strip: the widest guitar faceplate.
        for (const char* id : { "comp_present", "drive_present" })
            processor->getParameterTree().getParameter (id)->setValueNotifyingHost (1.0f);
        open();
    }
    void open()
    {
        editor.reset();
        editor.reset (dynamic_cast<AmpEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr) << "the rig opens its own editor";
    }
    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    float value (const char* id) { return processor->getParameterTree().getParameter (id)->getValue(); }

    std::unique_ptr<AmpProcessor> processor;
    std::unique_ptr<AmpEditor> editor;
};
} // namespace

TEST (AmpEditorSize, OpensAtTheDesignSizeOrSmaller)
{
    struct Case
    {
        std::optional<juce::Rectangle<int>> area;
        int m, d, w, h;
    };
    const Case cases[] = {
        { juce::Rectangle<int> (0, 0, 1280, 700), 880, 540, 884, 540 },  // limited to 1.0
        { juce::Rectangle<int> (0, 0, 900, 500), 880, 540, 720, 440 },   // 440 / 540
        { juce::Rectangle<int> (0, 0, 400, 300), 880, 540, 442, 270 },   // never below half
        { std::nullopt, 1478, 540, 1482, 540 },                          // no display
        { juce::Rectangle<int> (0, 0, 1280, 800), 1478, 540, 1280, 466 }, // width decides
    };
    for (const auto& c : cases)
    {
        const auto size = AmpEditor::initialSize (c.area, c.m, c.d);
        EXPECT_EQ (size.width, c.w) << c.m << (c.area ? " " + c.area->toString() : juce::String (" none"));
        EXPECT_EQ (size.height, c.h);
    }
}

TEST (AmpEditorSize, TheFittedSizeFillsTheUsableArea)
{
    struct Case
    {
        juce::Rectangle<int> area;
        int m, d, w, h;
    };
    const Case cases[] = {
        { { 0, 0, 1280, 800 }, 880, 540, 1280, 740 },   // height decides; as wide as the area
        { { 0, 0, 900, 500 }, 880, 540, 900, 440 },     // the widest faceplate is cut to the area
        { { 0, 0, 1920, 1080 }, 1478, 540, 1920, 700 }, // the minimum width decides the scale
        { { 0, 0, 400, 300 }, 1478, 540, 741, 270 },    // never below half, even past the area
        { { 0, 0, 8000, 5000 }, 880, 540, 4752, 2160 }, // never above four times
        { { 0, 0, 1280, 800 }, 880, 566, 1280, 740 },   // the demo strip's 26 px
    };
    for (const auto& c : cases)
    {
        const auto size = AmpEditor::fittedSize (c.area, c.m, c.d);
        EXPECT_EQ (size.getWidth(), c.w) << c.area.toString() << " " << c.m << " " << c.d;
        EXPECT_EQ (size.getHeight(), c.h) << c.area.toString() << " " << c.m << " " << c.d;
    }
}

TEST (AmpEditorSize, AspectRangeHoldsEitherEdge)
{
    AmpEditor::AspectRange range;
    range.minRatio = 884.0 / 540.0;
    range.maxRatio = 1188.0 / 540.0;
    range.setSizeLimits (442, 270, 4752, 2160);
    const juce::Rectangle<int> previous (100, 100, 884, 540);
    struct Case
    {
        juce::Rectangle<int> asked;
        bool top, left, bottom, right;
        juce::Rectangle<int> result;
    };
    const Case cases[] = {
        { { 100, 100, 3000, 540 }, false, false, false, true, { 100, 100, 1188, 540 } }, // too wide for its height
        { { 100, 100, 500, 540 }, false, false, false, true, { 100, 100, 884, 540 } },   // too narrow
        { { 0, 100, 2000, 540 }, false, true, false, false, { 812, 100, 1188, 540 } },   // left edge: right edge stays
        { { 100, 100, 884, 1000 }, false, false, true, false, { 100, 100, 884, 540 } },  // bottom edge: height follows width
        { { 100, 50, 884, 300 }, true, false, false, false, { 100, -52, 884, 402 } },    // top edge: bottom edge stays
        { { 100, 100, 1000, 540 }, false, false, false, false, { 100, 100, 1000, 540 } }, // a host resize inside the range
    };
    for (const auto& c : cases)
    {
        auto bounds = c.asked;
        range.checkBounds (bounds, previous, {}, c.top, c.left, c.bottom, c.right);
        EXPECT_EQ (bounds, c.result) << c.asked.toString();
    }
}

TEST_F (RigEditor, LimitsKeepTheRigsAspect)
{
    EXPECT_EQ (editor->getMinimumWidth(), 1478);
    EXPECT_EQ (editor->designHeight(), 540);
    const auto& aspect = editor->getAspect();
    EXPECT_DOUBLE_EQ (aspect.minRatio, 1482.0 / 540.0);
    EXPECT_DOUBLE_EQ (aspect.maxRatio, 1482.0 / 540.0);
    EXPECT_EQ (aspect.getMinimumWidth(), 741);
    EXPECT_EQ (aspect.getMinimumHeight(), 270);
    EXPECT_EQ (aspect.getMaximumWidth(), 5928);
    EXPECT_EQ (aspect.getMaximumHeight(), 2160);
    EXPECT_LE (editor->getHeight(), 540);

    // Without COMP and DRIVE the faceplate can be 880 wide and the window may widen to 2.2 x its height.
    for (const char* id : { "comp_present", "drive_present" })
        processor->getParameterTree().getParameter (id)->setValueNotifyingHost (0.0f);
    open();
    EXPECT_EQ (editor->getMinimumWidth(), 880);
    EXPECT_DOUBLE_EQ (editor->getAspect().minRatio, 884.0 / 540.0);
    EXPECT_DOUBLE_EQ (editor->getAspect().maxRatio, 1188.0 / 540.0);
    editor->setSize (1188, 540);
    EXPECT_EQ (editor->getDesignWidth(), 1184);
    EXPECT_EQ (editor->getFaceplate().getWidth(), 1184 - 96);
}

// The amp EQ's high-pass switched on at the bottom of its range (0 Hz) or at its top: the
// editor opens and paints, its EQ picture included (a cut line at 0 Hz used to hang).
TEST_F (RigEditor, OpensAndPaintsWithTheEqCutsAtTheEndsOfTheirRanges)
{
    for (float end : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (end);
        for (const char* id : { "preamp_eq_hpf_on", "preamp_eq_lpf_on" })
            processor->getParameterTree().getParameter (id)->setValueNotifyingHost (1.0f);
        for (const char* id : { "preamp_eq_hpf_hz", "preamp_eq_lpf_hz" })
            processor->getParameterTree().getParameter (id)->setValueNotifyingHost (end);
        open();
        auto* amp = dynamic_cast<CapturedBlockPanel*> (editor->getFaceplate().blockFor ("AMP"));
        ASSERT_NE (amp, nullptr);
        auto& curve = amp->getEq().curve;
        curve.setSize (std::max (curve.getWidth(), 300), std::max (curve.getHeight(), 120));
        for (auto* c : { static_cast<juce::Component*> (editor.get()), static_cast<juce::Component*> (&curve) })
        {
            juce::Image image (juce::Image::ARGB, c->getWidth(), c->getHeight(), true);
            juce::Graphics g (image);
            c->paintEntireComponent (g, true);
        }
    }
}

// A host ending the instance with the editor still open (JUCE's VST3 wrapper deletes the
// processor first and the editor with the host's view, later): what is left of the editor
// runs its timers, paints, resizes and takes keys without touching the processor's memory.
TEST (AmpEditorOutlived, TheEditorLeftAfterTheProcessorTouchesNothingOfIt)
{
    test::PoisonedProcessor processor (rigProduct(), juce::AudioProcessor::wrapperType_VST3);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    auto* rig = dynamic_cast<AmpEditor*> (editor.get());
    ASSERT_NE (rig, nullptr);
    EXPECT_TRUE (rig->hasParts());

    processor.destroy();
    EXPECT_FALSE (rig->hasParts()) << "the processor's destructor took the parts";
    test::fireTimers (*editor);
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
    }
    editor->setSize (editor->getWidth() + 40, editor->getHeight() + 10);
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    rig->applyViewSettings();
    rig->refreshChainOrder();
    processor.restoreRemains();
    editor.reset();
}

// The editor's height follows the strip's row switches: AMP over an effect row needs the full
// 540 units, one row 328, none 128, unless the strip keeps its full height.
TEST_F (RigEditor, TheHeightFollowsTheRowSwitches)
{
    struct Case
    {
        bool bass;
        bool rows[4]; // AMP, DELAY, REVERB, CAB IR
        bool keepFull;
        int height;
    };
    const Case cases[] = {
        { false, { true, true, true, true }, true, 540 },    { false, { true, true, true, true }, false, 540 },
        { false, { true, false, false, true }, false, 540 }, { false, { true, false, false, false }, false, 328 },
        { false, { false, true, false, false }, false, 328 }, { false, { false, false, true, false }, true, 540 },
        { false, { false, false, false, false }, true, 128 }, { false, { false, false, false, false }, false, 128 },
        { true, { false, false, false, false }, false, 712 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (AmpEditor::layoutHeight (c.bass, c.rows, c.keepFull), c.height)
            << c.bass << c.rows[0] << c.rows[1] << c.rows[2] << c.rows[3] << c.keepFull;

    // The window takes the new height at its scale; the strip shows what its rows hold.
    auto& strip = editor->getFaceplate();
    const float scale = editor->getLayoutScale();
    strip.keepFullHeight = false;
    strip.shownRows[1] = strip.shownRows[2] = strip.shownRows[3] = false;
    editor->applyLayoutSize();
    EXPECT_EQ (editor->designHeight(), 328);
    EXPECT_NEAR (editor->getHeight(), 328 * scale, 1.0f);
    EXPECT_TRUE (strip.blockFor ("AMP")->isVisible());
    EXPECT_FALSE (strip.blockFor ("CAB IR")->isVisible());
}

TEST_F (RigEditor, OneUniformScaleLaysOutEveryChild)
{
    struct Case
    {
        int w, h;
        float scale;
    };
    for (const Case c : { Case { 1482, 540, 1.0f }, Case { 741, 270, 0.5f }, Case { 2964, 1080, 2.0f } })
    {
        editor->setSize (c.w, c.h);
        EXPECT_EQ (editor->getDesignWidth(), 1478);
        EXPECT_FLOAT_EQ (editor->getLayoutScale(), c.scale);
        // Children keep their design bounds; only the transform changes.
        EXPECT_EQ (editor->getFaceplate().getBounds(), juce::Rectangle<int> (50, 70, 1382, 416));
        EXPECT_EQ (editor->getInColumn().getBounds(), juce::Rectangle<int> (2, 84, 38, 400));
        EXPECT_EQ (editor->getOutColumn().getBounds(), juce::Rectangle<int> (1442, 84, 38, 400));
        EXPECT_EQ (editor->getChrome().getBounds(), juce::Rectangle<int> (2, 2, 1478, 68));
        EXPECT_EQ (editor->getTuner().getBounds(), juce::Rectangle<int> (14, 496, 722, 32));
        EXPECT_EQ (editor->getFooter().getBounds(), juce::Rectangle<int> (746, 499, 722, 26));
        EXPECT_EQ (editor->getInRuler().getBounds(), juce::Rectangle<int> (42, 84, 56, 400));
        EXPECT_EQ (editor->getOutRuler().getBounds(), juce::Rectangle<int> (1384, 84, 56, 400));
        EXPECT_EQ (editor->getFaceplate().getTransform(), juce::AffineTransform::scale (c.scale));
        // The faceplate fills the window's middle at every scale.
        EXPECT_EQ (editor->getLocalArea (&editor->getFaceplate(), editor->getFaceplate().getLocalBounds()).getRight(),
                   juce::roundToInt (1432 * c.scale));
    }
}

TEST_F (RigEditor, KeyTable)
{
    using juce::KeyPress;
    using juce::ModifierKeys;
    const float gateBefore = value ("gate_on");
    struct Case
    {
        KeyPress key;
        bool used;
    };
    const Case cases[] = {
        { KeyPress ('g'), true },
        { KeyPress ('G'), true },
        { KeyPress (0x043f), true }, // the key in G's place on a Russian layout, lower case
        { KeyPress ('a', ModifierKeys::shiftModifier, 0), false },
        { KeyPress ('1', ModifierKeys::ctrlModifier, 0), false },
        { KeyPress ('g', ModifierKeys::commandModifier, 0), false },
        { KeyPress (KeyPress::escapeKey), false },
        { KeyPress (KeyPress::spaceKey), false },
        { KeyPress (KeyPress::leftKey), true },
        { KeyPress (KeyPress::rightKey), true },
        { KeyPress ('c'), true },
        { KeyPress ('4'), true },
        { KeyPress ('x'), false },
    };
    int flips = 0;
    for (const auto& c : cases)
    {
        EXPECT_EQ (editor->keyPressed (c.key), c.used) << c.key.getTextDescription();
        if (c.used && (c.key.getKeyCode() == 'g' || c.key.getKeyCode() == 'G' || c.key.getKeyCode() == 0x043f))
            ++flips;
    }
    EXPECT_EQ (flips, 3);
    EXPECT_NE (value ("gate_on") > 0.5f, gateBefore > 0.5f) << "three flips of gate_on";
}

// Escape puts the AMP station's enlarged picture back: the whole-screen view first, else the
// picture expanded over the block. With neither, and with Shift, it goes on to the host.
TEST_F (RigEditor, EscapeClosesTheEnlargedAmpPicture)
{
    using juce::KeyPress;
    auto* amp = dynamic_cast<CapturedBlockPanel*> (editor->getFaceplate().blockFor ("AMP"));
    ASSERT_NE (amp, nullptr);
    amp->setPictureExpanded (true);
    EXPECT_FALSE (editor->keyPressed (KeyPress (KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (amp->isPictureExpanded());
    EXPECT_TRUE (editor->keyPressed (KeyPress (KeyPress::escapeKey)));
    EXPECT_FALSE (amp->isPictureExpanded());
    EXPECT_FALSE (editor->keyPressed (KeyPress (KeyPress::escapeKey)));

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "the whole-screen view needs a display (run under xvfb-run)";
    amp->openTheater();
    ASSERT_NE (amp->getTheater(), nullptr);
    EXPECT_TRUE (editor->keyPressed (KeyPress (KeyPress::escapeKey)));
    EXPECT_EQ (amp->getTheater(), nullptr);
}
} // namespace tonewell

namespace tonewell
{
// Needs a display (xvfb-run with a fixed screen size): the fit reads the screen's usable area.
TEST_F (RigEditor, TheFitIconFillsTheScreenAndTheNextPressGoesBack)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const auto area = display->userArea;
    const auto fitted = AmpEditor::fittedSize (area, editor->getMinimumWidth(), editor->designHeight());

    juce::DocumentWindow window ("Rig", juce::Colours::black, 0);
    window.setContentNonOwned (editor.get(), true);
    window.setVisible (true);
    auto sizeIs = [this] (juce::Rectangle<int> size) {
        EXPECT_EQ (editor->getWidth(), size.getWidth());
        EXPECT_EQ (editor->getHeight(), size.getHeight());
    };

    editor->setSize (800, 292);
    editor->toggleFitToScreen();
    sizeIs (fitted);
    EXPECT_NEAR (window.getBounds().getCentreX(), area.getCentreX(), 1);
    EXPECT_NEAR (window.getBounds().getCentreY(), area.getCentreY(), 1);
    editor->toggleFitToScreen();
    sizeIs ({ 800, 292 });

    // A resize after a fit makes the next press fit again, and the one after that goes
    // back to the size the user chose.
    editor->toggleFitToScreen();
    editor->setSize (900, 328);
    editor->toggleFitToScreen();
    sizeIs (fitted);
    editor->toggleFitToScreen();
    sizeIs ({ 900, 328 });

    window.clearContentComponent();
}
} // namespace tonewell

namespace tonewell
{
namespace
{
// Points HOME and the settings folder at a fresh folder for the life of the object.
struct TemporaryHome
{
    TemporaryHome()
    {
        std::filesystem::remove_all (path);
        std::filesystem::create_directories (path);
        for (const char* name : { "HOME", "TONEWELL_APP_SUPPORT" })
        {
            const char* old = std::getenv (name);
            saved.emplace_back (name, old != nullptr ? std::optional<std::string> (old) : std::nullopt);
            setenv (name, path.c_str(), 1);
        }
    }
    ~TemporaryHome()
    {
        for (const auto& [name, value] : saved)
            value ? setenv (name, value->c_str(), 1) : unsetenv (name);
        std::filesystem::remove_all (path);
    }

    // One per test process: ctest runs the tests of this program side by side.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("tw-editor-demo-home-" + std::to_string (getpid()));
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};
} // namespace

// The demo strip, and with it the Space key, exists only where a demo loop file lies under
// the home folder and the stored view choice shows the strip; the view handler follows both.
TEST (AmpEditorDemo, SpaceStartsAndRewindsTheLoopOnlyWhereTheStripIsShown)
{
    TemporaryHome home;
    static const std::string name = "Demo Key Rig";
    Product product = rigProduct();
    product.name = name.c_str();
    auto& store = vardo::appkit::SettingsStore::forName (product);
    ASSERT_TRUE (store.set (keys::show_demo_player, true));

    AmpProcessor processor (product);
    std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
    const juce::KeyPress space (juce::KeyPress::spaceKey);
    const auto& list = loops::demoLoops (false);
    const auto folder = home.path / list.folder;
    std::filesystem::create_directories (folder / list.files[1]); // a folder of a loop's name is no loop
    editor->applyViewSettings();
    EXPECT_FALSE (editor->isDemoShown());
    EXPECT_FALSE (editor->keyPressed (space));
    EXPECT_FALSE (processor.demoPlaying.load());

    std::ofstream (folder / list.files[0]) << "RIFF";
    editor->applyViewSettings();
    ASSERT_TRUE (editor->isDemoShown());
    EXPECT_EQ (editor->getHeight(), juce::roundToInt (566.0f * editor->getLayoutScale()));
    EXPECT_TRUE (editor->keyPressed (space));
    EXPECT_TRUE (processor.demoPlaying.load());
    processor.demoPosition = 48000.0; // as if the audio thread had played a second
    EXPECT_TRUE (editor->keyPressed (space));
    EXPECT_FALSE (processor.demoPlaying.load());
    EXPECT_EQ (processor.demoPosition, 0.0);
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));

    ASSERT_TRUE (store.set (keys::show_demo_player, false));
    editor->applyViewSettings();
    EXPECT_FALSE (editor->isDemoShown());
    EXPECT_EQ (editor->getHeight(), juce::roundToInt (540.0f * editor->getLayoutScale()));
    EXPECT_FALSE (editor->keyPressed (space));
    EXPECT_FALSE (processor.demoPlaying.load());
}
} // namespace tonewell

namespace tonewell
{
// The view setting that puts the AMP station's row of EQ knobs above its picture reaches the
// station when the editor opens and again whenever the view settings change.
TEST (AmpEditorView, EqRowFollowsTheViewSetting)
{
    TemporaryHome home;
    static const std::string name = "Eq Row Rig";
    Product product = rigProduct();
    product.name = name.c_str();
    auto& store = vardo::appkit::SettingsStore::forName (product);
    ASSERT_TRUE (store.set (keys::eq_row_on_top, true));

    AmpProcessor processor (product);
    std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
    auto* amp = dynamic_cast<CapturedBlockPanel*> (editor->getFaceplate().blockFor ("AMP"));
    ASSERT_NE (amp, nullptr);
    auto curveBelowTheRow = [amp] { return amp->getEq().curve.getY() > amp->getColumns()[2].getY(); };
    EXPECT_TRUE (amp->eqRowOnTop);
    EXPECT_TRUE (curveBelowTheRow());

    ASSERT_TRUE (store.set (keys::eq_row_on_top, false));
    editor->applyViewSettings();
    EXPECT_FALSE (amp->eqRowOnTop);
    EXPECT_FALSE (curveBelowTheRow());
}
} // namespace tonewell
