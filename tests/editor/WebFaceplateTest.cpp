// The developer export that TONEWELL_WEB_EXPORT switches on: it runs 3 s after the editor
// opens, and never for an editor that closed before.
#include "editor/AmpEditor.h"
#include "editor/WebFaceplate.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace tonewell
{
namespace
{
// The caller owns the editor that createEditor returns, so a test closes it by resetting this
// pointer. The processor must outlive it.
std::unique_ptr<AmpEditor> openEditor (AmpProcessor& processor)
{
    return std::unique_ptr<AmpEditor> (dynamic_cast<AmpEditor*> (processor.createEditor()));
}
} // namespace

TEST (WebFaceplate, RunsOnlyForAnEditorThatIsStillOpen)
{
    AmpProcessor processor (rigProduct());
    juce::TemporaryFile closedEarly, stayed;

    auto doomed = openEditor (processor);
    // The delay is 50 ms instead of the usual 3 s. The editor is destroyed before the message loop
    // runs, so the pending export comes due with its editor already gone.
    WebFaceplate::exportAfterOpening (*doomed, closedEarly.getFile(), 50);
    doomed.reset();
    auto open = openEditor (processor);
    WebFaceplate::exportAfterOpening (*open, stayed.getFile(), 50);
    // Nothing scheduled can fire until the loop runs; 400 ms leaves ample room for both 50 ms
    // delays.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);

    EXPECT_FALSE (closedEarly.getFile().exists()) << "the export of a closed editor never runs";
    ASSERT_TRUE (stayed.getFile().getChildFile ("theme.json").existsAsFile());
    const auto theme = juce::JSON::parse (stayed.getFile().getChildFile ("theme.json")).getProperty ("theme", {});
    // Colours here are written with alpha first: 0x1f9778ff is alpha 1f over 9778ff.
    EXPECT_EQ (theme.getProperty ("hair", {}).toString(), "0x1f9778ff");
    EXPECT_EQ (theme.getProperty ("hair2", {}).toString(), "0x3d9778ff");
    EXPECT_EQ (theme.getProperty ("eqNode", {}).size(), 5);
    EXPECT_NEAR (static_cast<double> (theme.getProperty ("offAlpha", {})), 0.33, 1e-6);
    const auto picture = juce::ImageFileFormat::loadFrom (stayed.getFile().getChildFile ("faceplate.png"));
    EXPECT_EQ (picture.getWidth(), open->getWidth());
    stayed.getFile().deleteRecursively();
}

TEST (WebFaceplate, TheEnvironmentVariableSchedulesItThreeSecondsAfterOpening)
{
    AmpProcessor processor (rigProduct());
    juce::TemporaryFile folder;
    // The variable is set only while the editor is created. It is gone before the loop runs, so
    // the target folder has to be taken during opening.
    setenv ("TONEWELL_WEB_EXPORT", folder.getFile().getFullPathName().toRawUTF8(), 1);
    auto editor = openEditor (processor);
    unsetenv ("TONEWELL_WEB_EXPORT");

    juce::MessageManager::getInstance()->runDispatchLoopUntil (2500);
    EXPECT_FALSE (folder.getFile().exists()) << "not before 3 s";
    // The two waits add up to 3.7 s, which passes the 3 s mark with some margin.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1200);
    EXPECT_TRUE (folder.getFile().getChildFile ("faceplate.png").existsAsFile());
    folder.getFile().deleteRecursively();
}
} // namespace tonewell
