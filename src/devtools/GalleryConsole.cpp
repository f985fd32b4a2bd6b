/*
 * Draws the console of each amp product at three window sizes, with face art made in memory
 * instead of read from installed files. For each table entry consoleStates finds the gate and the
 * control places, creates a processor by its code and builds one console, which is resized between
 * snapshots. The art and code lookups are also open to other gallery parts.
 */
#include "devtools/GalleryConsole.h"

#include "art/ArtSet.h"
#include "console/ProductConsole.h"
#include "console/StandInFace.h"
#include "face/AmpFaceEditor.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

namespace tonewell::devtools
{
namespace
{
struct AmpCode
{
    const char* product;
    const char* code;
};

// The order here is the order of the shots. A code has to be one the registry turns into an
// AmpProcessor, or the product is skipped.
const AmpCode ampCodes[] = { { "MossdenAmp", "Mssd" }, { "BrassLarkAmp", "Brlk" }, { "TinFinchAmp", "Tnfc" },
                             { "CopperWrenAmp", "Cpwr" }, { "MorrowgateAmp", "Slvn" } };

juce::String textOf (const art::ArtPiece& piece)
{
    if (! piece.bytes)
        return {};
    // The block is held in a local so its data stays alive while the string copies it.
    const auto bytes = piece.bytes();
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
}

// The product's art drawn in memory, as the art program would install it.
face::FaceArt drawnArt (const juce::String& product, const juce::String& backgroundFile)
{
    // Pieces are matched by file name and replace what load gave; names not listed below are
    // ignored.
    auto art = face::FaceArt::load (product, "", nullptr); // plain pieces where nothing is installed
    for (const auto& piece : art::productArt (product))
    {
        // Drawing waits until a name has matched, so unused pieces cost nothing. A matched piece
        // without a picture sets a null image.
        const auto image = [&piece] { return piece.picture ? piece.picture() : juce::Image(); };
        // The background is tested first because its file name differs by product. For lamps the
        // digit after "lamp-" is the index: "lamp-2.webp" fills slot 2, and the mask keeps the
        // result within 0 to 3.
        if (piece.name == backgroundFile)
            art.background = image();
        else if (piece.name == "knob-drive.webp")
            art.drive = image();
        else if (piece.name == "knob-tone.webp")
            art.tone = image();
        else if (piece.name == "slider-cap.webp")
            art.sliderCap = image();
        else if (piece.name == "fader-cap.webp")
            art.faderCap = image();
        else if (piece.name == "socket.webp")
            art.socket = image();
        else if (piece.name == face::FaceArt::keyFrameFiles[0] || piece.name == face::FaceArt::keyFrameFiles[1]
                 || piece.name == face::FaceArt::keyFrameFiles[2])
            art.keyFrame[piece.name == face::FaceArt::keyFrameFiles[0] ? 0 : piece.name == face::FaceArt::keyFrameFiles[1] ? 1 : 2] = image();
        else if (piece.name.startsWith ("lamp-") && piece.name.endsWith (".webp"))
            art.lamps[piece.name.substring (5, 6).getIntValue() & 3] = image();
        else if (piece.name == "mark.svg")
            art.mark = textOf (piece);
        else if (piece.name == "midi.txt")
            art.midiText = textOf (piece);
    }
    return art;
}

} // namespace

face::FaceArt consoleArt (const juce::String& product)
{
    // The product's gate names the background file. Without a gate the empty name leaves the
    // background as load set it.
    const auto* gate = face::faceGateFor (product);
    return drawnArt (product, gate != nullptr ? gate->gateFile : "");
}

const char* ampCodeOf (const juce::String& product)
{
    for (const auto& amp : ampCodes)
        if (product == amp.product)
            return amp.code;
    return nullptr;
}

namespace
{
juce::Image shotAt (face::Console& console, int w, int h)
{
    console.setSize (w, h);
    return snapshot (console);
}
} // namespace

void consoleStates (std::vector<Shot>& shots)
{
    for (const auto& amp : ampCodes)
    {
        const auto* gate = face::faceGateFor (amp.product);
        const auto places = face::StandInFace::placesFor (amp.product);
        auto processor = products::createForCode (amp.code, juce::AudioProcessor::wrapperType_VST3);
        auto* ampProcessor = dynamic_cast<AmpProcessor*> (processor.get());
        // A product lacking any of the three is left out without an error.
        if (gate == nullptr || ! places.has_value() || ampProcessor == nullptr)
            continue;
        // The console works on the processor, so it is declared later and destroyed first.
        face::ProductConsole console (*ampProcessor, consoleArt (amp.product), *places);
        const auto stem = "console-" + juce::String (amp.product).toLowerCase();
        shots.push_back ({ stem + "-1672", juce::String (amp.product) + " console at its design size, 1672 x 941", shotAt (console, 1672, 941) });
        // Half of 941 is 470.5, rounded down to 470. The 2000 wide shot leaves 328 pixels beyond
        // the design width for the bars.
        shots.push_back ({ stem + "-836", juce::String (amp.product) + " console at half size, 836 x 470", shotAt (console, 836, 470) });
        shots.push_back ({ stem + "-bars", juce::String (amp.product) + " console in a wider window, 2000 x 941: bars at the sides",
                           shotAt (console, 2000, 941) });
    }
}
} // namespace tonewell::devtools
