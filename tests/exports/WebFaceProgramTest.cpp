// End to end: an amp product's own editor, opened on screen (Xvfb) with the build's face
// art, in a home of its own, with TONEWELL_WEB_EXPORT set, as a developer runs it. The
// test waits for done.txt, then reads everything the page would.
#include "console/Console.h"
#include "face/ArtFolders.h"
#include "face/OpaqueBounds.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

#include "CheckoutPaths.h"
#include "PromptPauses.h"
#include "QuickestWebp.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
juce::String readText (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes.toString();
}

juce::Image decodeWebp (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    return tonewell::face::decodeArtWebp (bytes.getData(), bytes.getSize());
}

// Every ".webp" path the document names, wherever it stands.
void collectFiles (const nlohmann::ordered_json& node, std::vector<std::string>& files)
{
    if (node.is_string())
    {
        const auto s = node.get<std::string>();
        if (s.size() > 5 && s.compare (s.size() - 5, 5, ".webp") == 0)
            files.push_back (s);
    }
    else if (node.is_structured())
    {
        for (const auto& child : node)
            collectFiles (child, files);
    }
}

std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        values.push_back (p->getValue());
    return values;
}

// Opens the editor, lets the message loop run until this run's done.txt stands, closes it.
// The parameters as the open editor left them, before and after the export.
struct Run
{
    bool done = false;
    std::vector<float> opened, exported;
};

Run exportOnce (juce::AudioProcessor& processor, const juce::File& folder)
{
    Run run;
    const auto start = juce::Time::getCurrentTime() - juce::RelativeTime::milliseconds (5);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto* console = dynamic_cast<tonewell::face::Console*> (editor.get());
    if (console == nullptr)
        return run;
    // Both before the export the editor posted runs (the CPU sky's posters are stills, which
    // need no settling).
    console->webpEffort = tonewell::test::quickestWebpEffort;
    console->afterDelay = tonewell::test::promptPause;
    run.opened = parameterValues (processor);
    editor->addToDesktop (0);
    editor->setVisible (true);
    const auto done = folder.getChildFile ("done.txt");
    // A main poster and four poses, and their WebP sets.
    for (int i = 0; i < 2400 && ! (done.exists() && done.getLastModificationTime() >= start); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    run.exported = parameterValues (processor);
    editor->setVisible (false);
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    run.done = readText (done) == "done";
    return run;
}
} // namespace

TEST (WebFaceProgram, AnAmpEditorWithItsArtWritesAWebFaceAPageCanRedraw)
{
    juce::TemporaryFile home ("home"), out ("webface");
    home.getFile().createDirectory();
    const auto folder = out.getFile();
    ScopedEnv homeVar ("HOME", home.getFile().getFullPathName().toStdString());
    ScopedEnv configVar ("XDG_CONFIG_HOME", home.getFile().getChildFile (".config").getFullPathName().toStdString());
    ScopedEnv factory ("TONEWELL_FACTORY_DIR", TONEWELL_ART_FACTORY);
    ScopedEnv exportVar ("TONEWELL_WEB_EXPORT", folder.getFullPathName().toStdString());
    // The cockpit poses every channel in turn and stays on the last: opened there, the export
    // ends where it began. The CPU sky gives still posters, the same on every run.
    ScopedEnv channel ("MOSSDEN_DETENT", "3");
    ScopedEnv sky ("MOSSDEN_SKY", "cpu");

    auto processor = tonewell::products::createForCode ("Mssd", juce::AudioProcessor::wrapperType_Standalone);
    ASSERT_NE (processor, nullptr);
    const auto first = exportOnce (*processor, folder);
    ASSERT_TRUE (first.done);
    EXPECT_EQ (first.exported, first.opened) << "posing every channel and ending on the first changes no parameter";
    EXPECT_FALSE (folder.getChildFile ("errors.txt").exists()) << readText (folder.getChildFile ("errors.txt"));

    const auto text = readText (folder.getChildFile ("places.json"));
    EXPECT_EQ (text.indexOf ("\n"), text.indexOf ("\r\n") + 1);
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "CR LF and nothing else";
    const auto doc = nlohmann::ordered_json::parse (text.toStdString());
    std::vector<std::string> keys;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        keys.push_back (it.key());
    ASSERT_GE (keys.size(), 10u);
    EXPECT_EQ (std::vector<std::string> (keys.begin(), keys.begin() + 7),
               (std::vector<std::string> { "format", "schema", "stage", "cabin", "cabin1x", "cabinHalf", "cabinScale" }));
    EXPECT_EQ (std::vector<std::string> (keys.end() - 3, keys.end()),
               (std::vector<std::string> { "posters", "posterPatches", "spriteBounds" }));
    EXPECT_EQ (doc["format"], "tonewell-web-face");
    ASSERT_TRUE (doc["emblemLit"].is_object()) << "the art's mark lights the emblem";
    EXPECT_EQ (doc["emblemLit"]["riseSeconds"], 0.3500000834465027);
    EXPECT_EQ (doc["emblemLit"]["sprite"], "sprites/emblem-lit.webp");

    const struct
    {
        const char* name;
        int w, h;
    } cabin[] = { { "cabin.webp", 3344, 1882 }, { "cabin@1x.webp", 1672, 941 }, { "cabin@half.webp", 836, 470 } };
    for (const auto& c : cabin)
    {
        const auto image = decodeWebp (folder.getChildFile (c.name));
        EXPECT_EQ (image.getWidth(), c.w) << c.name;
        EXPECT_EQ (image.getHeight(), c.h) << c.name;
    }
    // The painted cabin is no empty picture.
    EXPECT_GT (tonewell::face::alphaBounds (decodeWebp (folder.getChildFile ("cabin@half.webp"))).getWidth(), 400.0f);

    std::vector<std::string> named;
    collectFiles (doc, named);
    ASSERT_FALSE (named.empty());
    for (const auto& name : named)
        EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;

    const auto& bounds = doc["spriteBounds"];
    EXPECT_TRUE (bounds.contains ("knob-drive"));
    for (auto it = bounds.begin(); it != bounds.end(); ++it)
    {
        const auto decoded = decodeWebp (folder.getChildFile ("sprites/" + it.key() + ".webp"));
        ASSERT_TRUE (decoded.isValid()) << it.key();
        const auto b = tonewell::face::alphaBounds (decoded);
        EXPECT_EQ (it.value(), (nlohmann::ordered_json { { "x", b.getX() }, { "y", b.getY() }, { "w", b.getWidth() }, { "h", b.getHeight() } }))
            << it.key();
    }

    // A second run replaces what the first wrote (dated back here, so that a rewrite shows).
    const auto cabinFile = folder.getChildFile ("cabin.webp");
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    ASSERT_TRUE (cabinFile.setLastModificationTime (longAgo));
    ASSERT_TRUE (exportOnce (*processor, folder).done);
    EXPECT_GT (cabinFile.getLastModificationTime(), longAgo + juce::RelativeTime::minutes (30));
    EXPECT_EQ (readText (folder.getChildFile ("places.json")), text);
    folder.deleteRecursively();
    home.getFile().deleteRecursively();
}
