/*
 * Wraps one instance of JUCE's LV2 descriptor: creation runs JUCE's instantiate and collects the
 * processor made inside it, and later host calls go to that inner instance with work before or
 * after them. Connecting ports notes the audio, event and latency buffers that cutting a block and
 * writing the latency need later. A block takes in the host's port values, settles an owed
 * restore, then runs JUCE whole or in pieces, forwards the filtered notifications and writes the
 * latency. A restore only marks what later blocks finish.
 */
#include "au/lv2/PluginShell.h"

#include "au/AssertionWrap.h"
#include "au/DeferredAssertions.h"
#include "au/lv2/HeapWraps.h"
#include "au/lv2/ProcessorHandOver.h"
#include "processor/AmpProcessor.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The longest block the host announces in its options (JUCE's wrapper refuses a host
// without one); 0 when it is not there.
std::int64_t announcedMaxBlock (const LV2_Feature* const* features, const LV2_URID_Map& map)
{
    // Stays null when the host passes no options; the search below then ends at once and the
    // result is 0.
    const LV2_Options_Option* options = nullptr;
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, LV2_OPTIONS__options) == 0)
            options = static_cast<const LV2_Options_Option*> ((*feature)->data);
    // Option keys and types are integers the host assigns to URIs, so ours must come from the same
    // map before the two can be compared.
    const auto key = map.map (map.handle, LV2_BUF_SIZE__maxBlockLength);
    const auto intType = map.map (map.handle, LV2_ATOM__Int), longType = map.map (map.handle, LV2_ATOM__Long);
    for (auto* option = options; option != nullptr && option->key != 0; ++option)
        if (option->key == key && option->value != nullptr)
        {
            // Type and size must both match before the value is read through a cast; an option
            // that matches neither form is passed over.
            if (option->type == intType && option->size == sizeof (std::int32_t))
                return *static_cast<const std::int32_t*> (option->value);
            if (option->type == longType && option->size == sizeof (std::int64_t))
                return *static_cast<const std::int64_t*> (option->value);
        }
    return 0;
}

// What JUCE's wrapper asks the heap for when it sizes its buffer for `channels` channels of
// `samples` samples (its channel list, the samples in steps of four, and its alignment),
// with room to spare.
std::size_t bufferBytes (int channels, std::int64_t samples)
{
    // Rounded up to 16 bytes: 2 channels with 8-byte pointers need 3 x 8 = 24, which becomes 32.
    const auto list = ((sizeof (float*) * (size_t) (channels + 1)) + 15) & ~(size_t) 15;
    // For 2 channels of 510 samples: 32 for the list, 512 x 2 x 4 = 4096 for the samples and 64
    // spare make 4192 bytes.
    return list + (((size_t) samples + 3) & ~(size_t) 3) * (size_t) channels * sizeof (float) + 64;
}
} // namespace

namespace tonewell::au::lv2
{
PluginShell* PluginShell::create (const LV2_Descriptor& juceDescriptor, double sampleRate, const char* bundlePath,
                                  const LV2_Feature* const* features)
{
    const LV2_URID_Map* map = nullptr;
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, LV2_URID__map) == 0)
            map = static_cast<const LV2_URID_Map*> ((*feature)->data);
    // Checked before JUCE is asked for an instance, so there is nothing to clean up on this way
    // out.
    if (map == nullptr)
        return nullptr;

    // Empties the slot first, so that the second take can only return a processor made during the
    // instantiate call, not one left by earlier work on this thread.
    ProcessorHandOver::take();
    auto* juceInstance = juceDescriptor.instantiate (&juceDescriptor, sampleRate, bundlePath, features);
    auto* processor = ProcessorHandOver::take();
    if (juceInstance == nullptr)
        return nullptr;
    // The shell builds its ports from the processor and cannot exist without one, so JUCE's
    // instance is given back through its own cleanup.
    if (processor == nullptr)
    {
        juceDescriptor.cleanup (juceInstance);
        return nullptr;
    }
    return new PluginShell (juceDescriptor, juceInstance, *processor, *map, announcedMaxBlock (features, *map));
}

// With 2 inputs and 2 outputs the first parameter port is 9: the notifications are then port 5,
// the audio ports 0 to 3, the event input 4 and the latency 6. Members are initialised in the
// order the class declares them, so notifyPort must stay declared ahead of those computed from it.
PluginShell::PluginShell (const LV2_Descriptor& juceDescriptor, LV2_Handle juceInstance, juce::AudioProcessor& processor,
                          const LV2_URID_Map& map, std::int64_t announcedMaxBlock)
    : descriptor (juceDescriptor),
      inner (juceInstance),
      ampProcessor (dynamic_cast<tonewell::AmpProcessor*> (&processor)),
      ports (processor),
      // JUCE's ports after the audio ones: atom in, atom out, latency, free-wheeling, enabled.
      notifyPort (ParameterPorts::firstPortIndex (processor) - 4),
      notify (map),
      juceBuffers (bufferBytes (juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), announcedMaxBlock), 2,
                   heapMalloc, heapFree),
      pieceLength (announcedMaxBlock),
      // JUCE's ports: the audio ones, then the event input before the notifications.
      audioPorts (notifyPort >= 1 ? notifyPort - 1 : 0),
      eventPort (notifyPort >= 1 ? notifyPort - 1 : 0),
      latencyPort (notifyPort + 1)
{
    juceBuffers.fill();
}

PluginShell::~PluginShell()
{
    // JUCE's wrapper takes its parameter listeners apart before the processor; the plug-in's
    // message thread must not tell them of a change meanwhile.
    if (ampProcessor != nullptr)
        ampProcessor->stopTellingTheHost();
    // The processor goes with JUCE's instance. The parameter pointers in the ports outlive it
    // until the members are destroyed, so nothing may follow them after this call.
    descriptor.cleanup (inner);
    logDeferredAssertions();
}

void PluginShell::connect (std::uint32_t port, void* data)
{
    // Parameter ports end here: their indices lie past those JUCE's descriptor knows.
    if (ports.connect (port, data))
        return;
    if (port == notifyPort)
    {
        // JUCE is connected to the filter's buffer instead of the host's, which the filter keeps
        // for forward().
        notify.connectHost (data);
        data = notify.juceBuffer();
    }
    // Only 16 pointers are kept. A port beyond them is still connected to JUCE, but run() then
    // never cuts a block.
    if (port < audioPorts && port < maxAudioPorts)
        hostAudio[port] = static_cast<float*> (data);
    if (port == eventPort && audioPorts > 0)
        hostEvents = static_cast<const LV2_Atom_Sequence*> (data);
    if (port == latencyPort)
        hostLatency = static_cast<float*> (data);
    descriptor.connect_port (inner, port, data);
}

void PluginShell::writeLatency() noexcept
{
    // Without a connected port or an AmpProcessor, whatever JUCE wrote stands.
    if (hostLatency == nullptr || ampProcessor == nullptr)
        return;
    const int chain = ampProcessor->getChainLatency();
    if (auto* trace = ampProcessor->getLatencyTrace())
    {
        // What JUCE's run put there, beside ours.
        const float juceWrote = std::isfinite (*hostLatency) ? std::clamp (*hostLatency, -1.0f, 1.0e6f) : -1.0f;
        // The value was limited before this cast, since converting NaN or a float beyond the range
        // of int is undefined: NaN and infinity arrive as -1, 5000000 as 1000000.
        trace->recordChange (tonewell::LatencyTrace::Kind::lv2Port, chain, static_cast<int> (juceWrote),
                             tonewell::LatencyTrace::Call::lv2Run);
    }
    *hostLatency = static_cast<float> (chain);
}

void PluginShell::activate()
{
    logDeferredAssertions();
    juceBuffers.fill();
    // Goes ahead of JUCE's activation, so that the plug-in starts from the values the host set
    // while no block ran.
    ports.applyHostChanges();
    if (descriptor.activate != nullptr)
        descriptor.activate (inner);
    if (ampProcessor != nullptr)
        ampProcessor->hostResumesBlocks();
}

void PluginShell::run (std::uint32_t frames)
{
    ports.applyHostChanges();
    // restoreOwed is only set when there is an AmpProcessor, so the pointer needs no check here.
    // While the state is still on its way the flag stays set and the next block asks again.
    if (restoreOwed.load (std::memory_order_relaxed) && ! ampProcessor->restoreOnItsWay())
    {
        ports.reapplyMovedSinceRestore();
        restoreOwed.store (false, std::memory_order_relaxed);
    }
    // Both guards live until run() returns, so they cover the pieces as well as a whole block.
    const BlockCache::InUse buffersInUse (juceBuffers);
    const DeferredAssertions::InProcessCall assertionsDeferred;
    // With 512 announced, 512 frames run whole and 1200 are cut. Cutting also needs the pointer of
    // every audio port, hence the limit on their number.
    if (pieceLength > 0 && frames > pieceLength && audioPorts <= maxAudioPorts)
    {
        runInPieces (frames);
        return;
    }
    notify.prepare();
    descriptor.run (inner, frames);
    notify.forward();
    writeLatency();
}

void PluginShell::runInPieces (std::uint32_t frames)
{
    // 1200 frames at 512 give pieces of 512, 512 and 176. The offset has 64 bits, so stepping past
    // a frame count near the top of 32 bits cannot wrap.
    for (std::int64_t offset = 0; offset < frames; offset += pieceLength)
    {
        const auto length = std::min<std::int64_t> (pieceLength, frames - offset);
        for (std::uint32_t p = 0; p < audioPorts; ++p)
            descriptor.connect_port (inner, p, hostAudio[p] != nullptr ? hostAudio[p] + offset : nullptr);
        if (hostEvents != nullptr)
            descriptor.connect_port (inner, eventPort, const_cast<LV2_Atom_Sequence*> (eventsOfPiece (offset, length)));
        // JUCE rewrites its output with each piece: the last piece's notifications go out.
        notify.prepare();
        descriptor.run (inner, static_cast<std::uint32_t> (length));
    }
    // A connection lasts beyond the call, so the host's own pointers go back; otherwise the next
    // whole block would start where the last piece did.
    for (std::uint32_t p = 0; p < audioPorts; ++p)
        descriptor.connect_port (inner, p, hostAudio[p]);
    if (hostEvents != nullptr)
        descriptor.connect_port (inner, eventPort, const_cast<LV2_Atom_Sequence*> (hostEvents));
    notify.forward();
    writeLatency();
}

// The result points into pieceEvents and holds only until the next call, which overwrites it.
const LV2_Atom_Sequence* PluginShell::eventsOfPiece (std::int64_t offset, std::int64_t frames) noexcept
{
    auto* piece = reinterpret_cast<LV2_Atom_Sequence*> (pieceEvents.data());
    piece->atom.type = hostEvents->atom.type;
    // An atom's size leaves out its own header, so an empty sequence already counts its 8-byte
    // body header.
    piece->atom.size = sizeof (LV2_Atom_Sequence_Body);
    piece->body.unit = hostEvents->body.unit;
    piece->body.pad = 0;
    if (hostEvents->atom.size < sizeof (LV2_Atom_Sequence_Body))
        return piece;
    LV2_ATOM_SEQUENCE_FOREACH (hostEvents, event)
    {
        const auto at = event->time.frames;
        // Events before the block's start belong to its first piece.
        if (at >= offset + frames || (offset > 0 && at < offset))
            continue;
        // The exact bytes are copied but the padded size is counted, as LV2 starts each event on
        // an 8-byte boundary: a 3-byte MIDI message copies 16 + 3 = 19 bytes and takes up 24.
        const auto bytes = static_cast<std::uint32_t> (sizeof (LV2_Atom_Event) + event->body.size);
        const auto padded = static_cast<std::uint32_t> (sizeof (LV2_Atom_Event) + lv2_atom_pad_size (event->body.size));
        // The atom's own header is added because atom.size omits it. Once an event does not fit,
        // the piece keeps those copied so far.
        if (sizeof (LV2_Atom) + piece->atom.size + padded > pieceEvents.size())
            break;
        auto* copy = reinterpret_cast<LV2_Atom_Event*> (reinterpret_cast<std::uint8_t*> (&piece->body) + piece->atom.size);
        std::memcpy (copy, event, bytes);
        // In the piece from 512 to 1024 an event at 600 moves to 88; in the first piece one at -3
        // moves to 0.
        copy->time.frames = offset > 0 ? at - offset : std::max<std::int64_t> (at, 0);
        piece->atom.size += padded;
    }
    return piece;
}

void PluginShell::deactivate()
{
    logDeferredAssertions();
    if (descriptor.deactivate != nullptr)
        descriptor.deactivate (inner);
    if (ampProcessor != nullptr)
        ampProcessor->hostStoppedBlocks();
}

const LV2_State_Interface* PluginShell::juceState() const
{
    return descriptor.extension_data != nullptr ? static_cast<const LV2_State_Interface*> (descriptor.extension_data (LV2_STATE__interface))
                                                : nullptr;
}

LV2_State_Status PluginShell::save (LV2_State_Store_Function store, LV2_State_Handle handle, std::uint32_t flags,
                                    const LV2_Feature* const* features)
{
    const auto* state = juceState();
    if (state == nullptr)
        return LV2_STATE_ERR_UNKNOWN;
    // The host may save while no block runs (before the first, or inactive): the values
    // it set since are taken in first. It may also save beside a running block.
    logDeferredAssertions();
    ports.applyHostChanges();
    return state->save (inner, store, handle, flags, features);
}

LV2_State_Status PluginShell::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, std::uint32_t flags,
                                       const LV2_Feature* const* features)
{
    const auto* state = juceState();
    if (state == nullptr)
        return LV2_STATE_ERR_UNKNOWN;
    const auto status = state->restore (inner, retrieve, handle, flags, features);
    if (status == LV2_STATE_SUCCESS)
    {
        // Only after a success: when JUCE refuses the state, the port values go on being applied
        // as before.
        ports.adoptAfterRestore();
        restoreOwed.store (ampProcessor != nullptr, std::memory_order_relaxed);
    }
    return status;
}
} // namespace tonewell::au::lv2
