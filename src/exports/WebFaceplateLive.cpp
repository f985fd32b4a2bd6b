// The live shot: the rig plays a riff in its showcase state and is photographed while it
// plays; the program then quits. Message thread, apart from the riff player's own thread.
#include "exports/WebFaceplate.h"

#include "exports/EditorParts.h"
#include "exports/OpusAudioFormat.h"
#include "exports/RiffPlayer.h"
#include "editor/CachedFlag.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

namespace tonewell
{
namespace
{
// Longer riffs are cut: the riff is held in memory whole.
constexpr double longestRiffSeconds = 600.0;

juce::File folderFromVariable (const juce::String& text)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (text);
}
} // namespace

void WebFaceplate::startFromEnvironment (AmpEditor& editor)
{
    const auto exportFolder = juce::SystemStats::getEnvironmentVariable ("TONEWELL_WEB_EXPORT", {});
    if (exportFolder.isNotEmpty())
        exportAfterOpening (editor, folderFromVariable (exportFolder));
    const auto liveFolder = juce::SystemStats::getEnvironmentVariable ("TONEWELL_LIVE_SHOT", {});
    if (liveFolder.isNotEmpty())
    {
        const auto riff = juce::SystemStats::getEnvironmentVariable ("TONEWELL_LIVE_SHOT_DI", {});
        liveShotAfterOpening (editor, folderFromVariable (liveFolder), riff.isEmpty() ? juce::File() : folderFromVariable (riff),
                              LiveShotOptions::fromEnvironment());
    }
}

void WebFaceplate::liveShotAfterOpening (AmpEditor& editor, const juce::File& folder, const juce::File& riff,
                                         const LiveShotOptions& options, int delayMs, std::function<void()> quit)
{
    juce::Component::SafePointer<AmpEditor> alive (&editor);
    juce::Timer::callAfterDelay (delayMs, [alive, folder, riff, options, quit] {
        if (auto* e = alive.getComponent())
        {
            // Lives until the program ends: the riff player and the posted shot use it.
            auto* shot = new WebFaceplate (*e, folder);
            shot->quit = quit ? quit : [] { juce::JUCEApplicationBase::quit(); };
            shot->playAndShoot (riff, options);
        }
    });
}

bool WebFaceplate::writeNote (const juce::String& name, const juce::String& text)
{
    if (folder.getChildFile (name).replaceWithText (text, false, false, nullptr))
        return true;
    failedFiles.addIfNotAlreadyThere (name);
    return false;
}

void WebFaceplate::playAndShoot (const juce::File& riffFile, const LiveShotOptions& options, int shotDelayMs)
{
    if (folder.existsAsFile() || ! folder.createDirectory())
    {
        std::fprintf (stderr, "Live shot: cannot write into %s; nothing was shot.\n", folder.getFullPathName().toRawUTF8());
        quit();
        return;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    formats.registerFormat (new OpusAudioFormat(), false);
    std::unique_ptr<juce::AudioFormatReader> reader (riffFile == juce::File() ? nullptr : formats.createReaderFor (riffFile));
    const bool usable = reader != nullptr && reader->lengthInSamples > 0 && reader->numChannels > 0 && reader->sampleRate >= 8000.0
                        && reader->sampleRate <= 768000.0;
    if (! usable)
    {
        writeNote ("done.txt", "no riff: " + riffFile.getFullPathName());
        quit();
        return;
    }
    const auto length = (int) std::min<juce::int64> (reader->lengthInSamples, (juce::int64) (longestRiffSeconds * reader->sampleRate));
    juce::AudioBuffer<float> riff (1, length);
    reader->read (&riff, 0, length, 0, true, false);
    const double rate = reader->sampleRate;
    reader.reset();

    folder.getChildFile ("done.txt").deleteFile();
    freeze();
    playRiff (std::move (riff), rate, options, shotDelayMs);
}

void WebFaceplate::chooseLiveChannel (const juce::String& packText)
{
    auto* amp = exports::ampPanel (editor);
    if (amp == nullptr)
        return;
    const int choice = LiveShotOptions::choosePack (amp->getDeviceTree(), packText, CapturedBlockPanel::selectedDeviceIndex (processor),
                                                    [this] (const LiveShotOptions::Entry& e) { return CapturedBlockPanel::defaultChannel (processor, e); });
    if (choice >= 0)
    {
        if (CapturedBlockPanel::selectChannel (processor, choice))
            amp->refreshDevice();
    }
    else if (packText.isNotEmpty())
        writeNote ("no-pack.txt", "no channel named " + packText + "; played what was up");
}

void WebFaceplate::applyLiveOptions (const LiveShotOptions& options)
{
    if (options.width > 0)
        editor.setSize (juce::roundToInt ((options.width + 4) * editor.getLayoutScale()), editor.getHeight());
    chooseLiveChannel (options.pack);

    // GLYPHS holds the picture's hover glyphs in; OPEN is the picture's expand toggle.
    auto* amp = exports::ampPanel (editor);
    if (amp != nullptr && options.glyphs)
        amp->holdGlyphs = true;
    if (amp != nullptr && options.open)
        amp->setPictureExpanded (! amp->isPictureExpanded());
    if (amp != nullptr && options.picture >= 0)
        amp->setViz (options.picture);

    setPlain ("preamp_gain", 6.0f);
    if (amp != nullptr)
    {
        const auto& bands = amp->getEq().getBands();
        const float tones[] = { 0.78f, 0.28f, 0.74f };
        for (size_t i = 0; i < 3 && i < bands.size(); ++i)
            setNormalised (bands[i].paramId, tones[i]);
    }
    setPlain ("delay_mix", 22.0f);

    const auto& product = processor.getProduct();
    if (options.comp && (product.bass() || product.hasComp))
        setPlain ("comp_present", 1.0f);
    if (options.drive && ! product.bass() && product.hasDrive)
        setPlain ("drive_present", 1.0f);

    // The shot is the program as a player sees it: the tag and the spectra the freeze took
    // away for the page come back.
    if (amp != nullptr)
        amp->setLoudnessTagShown (true);
    if (auto* spectra = prefs::cachedFlag (product))
        *spectra = true;
    editor.applyLayoutSize();
    editor.resized();
}

void WebFaceplate::playRiff (juce::AudioBuffer<float> riff, double rate, const LiveShotOptions& options, int shotDelayMs)
{
    applyLiveOptions (options);

    // The audio device's blocks are silenced while the riff plays: the chain runs at the
    // riff's rate and two streams through one chain would mix their state.
    processor.suspendProcessing (true);
    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.setRateAndBufferSizeDetails (rate, RiffPlayer::blockSize);
        processor.prepareToPlay (rate, RiffPlayer::blockSize);
    }
    auto* player = new RiffPlayer (processor, std::move (riff), rate);
    player->startThread (juce::Thread::Priority::normal);

    juce::Component::SafePointer<AmpEditor> alive (&editor);
    const float scale = options.scale;
    juce::Timer::callAfterDelay (shotDelayMs, [this, alive, player, scale] {
        if (alive != nullptr)
        {
            const auto shot = shootEditor (scale);
            writePng ("live.png", shot);
            writePng ("live-16x9.png", framed16x9 (shot));
        }
        // A block in progress always finishes; the player is never killed.
        if (! player->stopPlaying (2000))
            std::fprintf (stderr, "Live shot: the riff player is still finishing a block.\n");
        writeFinished();
        quit();
    });
}
} // namespace tonewell
