// The cabinet side of the rig: numbered cabinet slots whose cabinet text the processor
// synthesises, or a list of impulse-response files the live state points at.
#include "products/Rig.h"

#include "cabinet/IrLibrary.h"
#include "cabinet/Presets.h"
#include "processor/ProcessorFace.h"
#include "processor/IrContentKey.h"
#include "products/CabFiles.h"
#include "products/ParameterAccess.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace tonewell::channels
{
namespace
{
// The slot number lives in the product state, while the three "cab_ir" keys are properties of the
// live state itself.
const juce::Identifier cabinetSlotKeyName ("cabinet_slot");
const juce::Identifier cabIrUserKey ("cab_ir_user");
const juce::Identifier cabIrNameKey ("cab_ir_name");
const juce::Identifier cabIrFromKey ("cab_ir_from");

juce::String tomlOf (const cabir::State& state)
{
    return juce::String::fromUTF8 (cabir::State::toToml (state).c_str());
}

cabir::DecodedState decode (const juce::String& text)
{
    return cabir::State::fromText (text.toStdString());
}
} // namespace

int Rig::cabinetIndex() const
{
    const int count = (int) channels.cabinets.size();
    if (count < 2)
        return 0;
    // Until a slot is stored, the playing channel's own cabinet applies. The limit keeps a stored
    // number within the table: slot 5 of three cabinets becomes 2.
    const auto stored = stateValue (processor, channels.id, cabinetSlotKeyName);
    const int slot = stored.isVoid() ? channels.entries[(size_t) channels.pairIndex (channelIndex())].cabinet
                                     : static_cast<int> (stored);
    return juce::jlimit (0, count - 1, slot);
}

// Takes the slot's cabinet from the first source that applies: a preset named by id, a readable
// text stored for the slot, or a cabinet built from the table's fields. A slot with an id never
// looks at stored text. A slot out of range or a preset not found gives an empty string.
juce::String Rig::cabinetSlot (int slot) const
{
    if (slot < 0 || slot >= (int) channels.cabinets.size())
        return {};
    const auto& cabinet = channels.cabinets[(size_t) slot];

    if (cabinet.id != nullptr)
    {
        // The first number selects the preset set and the second the place in it; a zero in the
        // first sends the search on to set 2.
        auto found = cabinetSlotText (cabinet.id, featuredCabinetNames (1), 1);
        if (found.first == 0)
            found = cabinetSlotText (cabinet.id, featuredCabinetNames (2), 2);
        if (found.second < 0)
            return {};
        return tomlOf (cabir::Presets::top12 (found.first)[(size_t) found.second].state);
    }

    const auto text = stateValue (processor, channels.id, cabinetSlotKey (slot)).toString();
    if (text.isNotEmpty() && decode (text).read)
        return text;

    cabir::State state;
    state.box = cabinet.box != nullptr ? cabinet.box : "";
    state.horn = cabinet.horn;
    if (cabinet.micB != nullptr)
    {
        state.micB.on = true;
        state.micB.model = cabinet.micB;
        state.micB.x = 0.0;
        state.micB.y = 0.0;
        state.micB.distance = 0.3;
        state.micB.angle = 0.0;
        state.blend = 0.35;
    }
    return tomlOf (state);
}

void Rig::requestCabinet (const juce::String& text, const cabir::State& state)
{
    // The live source is noted before the request goes out, because cabSource later compares
    // against it to tell whether the request still stands.
    sourceAtRequest = liveState().getProperty (cabIrFromKey).toString();
    pendingSource = text;
    if (requestCabSynth)
        requestCabSynth (state);
    else
        // The state's cabinet slot asked: the cabinet lands as part of that change, while the
        // slot still gives this text.
        processor.requestAskedCabSynth (state, [this, text] { return cabinetSlot (cabinetIndex()) == text; });
}

void Rig::setCabinetIndex (int slot)
{
    const int last = juce::jmax (0, (int) channels.cabinets.size() - 1);
    // The slot is stored even when its text cannot be read; then no cabinet is requested. Unlike
    // setCabSource, this asks again even if the text is already the source.
    snapshot().setProperty (cabinetSlotKeyName, juce::jlimit (0, last, slot), nullptr);

    const auto text = cabinetSlot (cabinetIndex());
    const auto decoded = decode (text);
    if (text.isNotEmpty() && decoded.read)
        requestCabinet (text, decoded.state);
}

// While the live value is still the one noted at the request, the requested text counts as the
// source. With "A" live and "B" requested this returns "B" until the live value changes; then the
// request is dropped and the live value decides. A live value that does not decode as a cabinet
// gives an empty string.
juce::String Rig::cabSource()
{
    const auto live = liveState().getProperty (cabIrFromKey).toString();
    if (pendingSource.isNotEmpty() && live == sourceAtRequest)
        return pendingSource;
    pendingSource.clear();
    return readable (live) ? live : juce::String();
}

bool Rig::readable (const juce::String& text)
{
    // Asked on every tick of the processor, while the text changes only with the cabinet:
    // the last text's answer is kept rather than parsed again.
    if (text.isEmpty())
        return false;
    // readText starts empty and empty text does not get this far, so the first text is decoded.
    if (text != readText)
    {
        readText = text;
        readTextDecodes = decode (text).read;
    }
    return readTextDecodes;
}

void Rig::forgetPendingCabinet()
{
    pendingSource.clear();
    sourceAtRequest.clear();
}

bool Rig::cabinetMissing()
{
    return channels.usesCabinetSlots && cabSource().isEmpty();
}

void Rig::setCabSource (const juce::String& text)
{
    const auto decoded = decode (text);
    // cabSource also reports a cabinet still on its way, so repeated calls with one text do not
    // ask twice.
    if (text.isEmpty() || ! decoded.read || text == cabSource())
        return;
    requestCabinet (text, decoded.state);
}

bool Rig::cabOn() const
{
    return parameterValue (processor, "cab_on") > 0.5f;
}

void Rig::setCabOn (bool on)
{
    if (cabOn() != on)
        setParameterValue (processor, "cab_on", on ? 1.0f : 0.0f);
}

// Brings the device, the preamp and then the cabinet in line with the playing channel. A channel
// without a pack leaves the device parameter as it is.
void Rig::applyCabinet()
{
    const int c = channelIndex();
    if (const int pack = packIndexOf (c); pack >= 0)
        if (juce::roundToInt (parameterValue (processor, "preamp_device")) != pack)
            setParameterValue (processor, "preamp_device", (float) pack);

    applyPreamp (c);

    if (channels.usesCabinetSlots)
    {
        const auto slotText = cabinetSlot (cabinetIndex());
        if (cabSource() != slotText)
            setCabSource (slotText);
        return;
    }

    const int i = userCabIndex();
    if (i >= 0)
    {
        // The index may have been found by content under another name, as after a renaming; then
        // only the stored name and path are updated.
        if (juce::File (cabFiles[i]).getFileNameWithoutExtension() != userCabFile())
            setUserCab (cabFiles[i]);
        else if (usesUserCab())
            cabKeys[(size_t) i] = importUserIr (juce::File (cabFiles[i])) ? liveState().getProperty (cabIrUserKey).toString() : juce::String();
        return;
    }

    const int j = defaultCabFileIndex();
    if (j >= 0 && j < cabFiles.size() && j != userCabIndex())
        importUserIr (juce::File (cabFiles[j]));
}

//==============================================================================
int Rig::defaultCabFileIndex() const
{
    const juce::String wanted = channels.defaultCabinet != nullptr ? juce::String (channels.defaultCabinet) : juce::String();
    // Factory files come first in the list, so the search ends at factoryCabCount. Without a match
    // the first entry of the whole list serves.
    for (int i = 0; i < cabFiles.size() && i < factoryCabCount; ++i)
        if (tidyCabName (cabFiles[i]).equalsIgnoreCase (wanted))
            return i;
    return cabFiles.isEmpty() ? -1 : 0;
}

void Rig::scanUserCabs()
{
    cabFiles.clear();
    factoryCabCount = 0;
    cabKeys.clear();
    if (channels.usesCabinetSlots)
        return;

    const auto factory = cabFactoryRoot();
    const auto irs = factory.getChildFile ("IRs");
    juce::Array<juce::File> candidates;
    for (const auto& line : readCabSetFile (factory, productName (processor.getProduct())))
    {
        if (! line.startsWith ("IRs/"))
            continue;
        const auto file = factory.getChildFile (line);
        // getChildFile resolves "..", so a line such as "IRs/../x.wav" has the right start but
        // leads outside the folder and is skipped.
        if (file.isAChildOf (irs) && file.existsAsFile())
            candidates.add (file);
    }
    cabFiles = listAudioFiles (candidates, irs);
    // Taken before the user files are appended: indices below this count are factory files.
    factoryCabCount = cabFiles.size();

    // Only looked in: listing the cabinets makes no folder.
    const auto user = userIrFolderPath (isBass());
    if (user.isDirectory())
        cabFiles.addArray (listAudioFiles (device::IrLibrary::scan (user), {}));
    cabKeys.clear();
}

// Gives the subfolder of a factory file, not its name: "IRs/Vintage/a.wav" gives "Vintage". Files
// directly in "IRs" and user files give an empty string.
juce::String Rig::userCabName (int i) const
{
    if (i < 0 || i >= cabFiles.size() || i >= factoryCabCount)
        return {};
    const auto irs = cabFactoryRoot().getChildFile ("IRs");
    const auto folder = juce::File (cabFiles[i]).getParentDirectory();
    if (folder == irs || ! folder.isAChildOf (irs))
        return {};
    return folder.getRelativePathFrom (irs).replaceCharacter ('\\', '/');
}

juce::String Rig::userCabFile() const
{
    const auto live = liveState();
    return live.getProperty (cabIrUserKey).toString().isNotEmpty() ? live.getProperty (cabIrNameKey).toString() : juce::String();
}

int Rig::userCabIndex()
{
    const auto name = userCabFile();
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < cabFiles.size(); ++i)
        if (juce::File (cabFiles[i]).getFileNameWithoutExtension() == name)
            return i;
    // No file carries the name, so the content decides and a renamed file is still found. The key
    // is not empty here, because userCabFile gave a name, so unreadable files with their empty key
    // cannot match.
    const auto key = liveState().getProperty (cabIrUserKey).toString();
    for (int i = 0; i < cabFiles.size(); ++i)
        if (cabFileKey (i) == key)
            return i;
    return -1;
}

juce::String Rig::cabFileKey (int i)
{
    if (cabKeys.size() != (size_t) cabFiles.size())
        cabKeys.resize ((size_t) cabFiles.size());
    if (i < 0 || i >= cabFiles.size())
        return {};

    auto& key = cabKeys[(size_t) i];
    // No value means not computed yet; an empty string means the file is too large, empty or
    // unreadable. Both results are kept until scanUserCabs clears them, so a file is not read on
    // each call.
    if (! key.has_value())
    {
        const juce::File file (cabFiles[i]);
        juce::MemoryBlock bytes;
        if (file.getSize() <= maxCabFileBytes && file.loadFileAsData (bytes) && bytes.getSize() > 0)
            key = irContentKey (bytes);
        else
            key = juce::String();
    }
    return *key;
}

// True when the listed file and the live response differ: found by content under another name, or
// the same name with other content.
bool Rig::usesUserCab()
{
    const int i = userCabIndex();
    if (i < 0)
        return false;
    if (juce::File (cabFiles[i]).getFileNameWithoutExtension() != userCabFile())
        return true;
    const auto key = cabFileKey (i);
    return key.isNotEmpty() && key != liveState().getProperty (cabIrUserKey).toString();
}

void Rig::setUserCab (const juce::String& path)
{
    const juce::File file (path);
    // A ValueTree copy refers to the same data, so writing to this local changes the live state.
    // "cab_ir_user" is left as it is.
    auto live = liveState();
    live.setProperty (cabIrNameKey, file.getFileNameWithoutExtension(), nullptr);
    live.setProperty (cabIrFromKey, file.getRelativePathFrom (userIrFolder (isBass())).replaceCharacter ('\\', '/'), nullptr);
}

// The processor checks the file, keeps it among the user responses and names it in the state.
bool Rig::importUserIr (const juce::File& file)
{
    return processor.importUserIr (file.getFullPathName());
}
} // namespace tonewell::channels
