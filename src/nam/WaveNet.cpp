/*
 * Unpacks a flat weight list into stacked arrays of dilated convolution layers and runs them block
 * by block. Data is kept frame by frame, with channels padded to a multiple of eight. In
 * processFrames each array passes two streams to the next: the layer output, which becomes its
 * input, and the head output, which starts its head sum. The last head output is scaled, may pass
 * through the post-stack head and is then split into channels. Histories carry samples from one
 * block to the next, and each beginBlock needs its endBlock once the readers are done.
 */
#include "nam/WaveNet.h"

#include "nam/JsonAccess.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace nam
{
namespace
{
// Rounds up to whole vectors of eight: 3 gives 8, 8 stays 8 and 9 gives 16.
int padded (int n)
{
    return (n + 7) / 8 * 8;
}

// Starts a kernel job that writes `frames` rows to out; callers add bias, terms or an input to
// add. rowsPadded must be a multiple of eight, or the division drops lanes.
kernels::Accumulate job (float* out, int outStride, int rowsPadded, int frames)
{
    kernels::Accumulate j;
    j.out = out;
    j.outStride = outStride;
    j.rows8 = rowsPadded / 8;
    j.frames = frames;
    return j;
}
} // namespace

// Weights are read strictly in sequence: the arrays, then the post-stack head, then one scale.
// Moving a read shifts every weight after it.
WaveNet::WaveNet (const WaveNetConfig& c, const std::vector<float>& weights, double expectedSampleRate,
                  std::unique_ptr<DSP> conditionModel)
    : DSP (c.inChannels, c.outputChannels(), expectedSampleRate), config (c), condition (std::move (conditionModel))
{
    config.requireWeightCount (weights.size());
    conditionSize = config.arrays.front().conditionSize;
    if (condition != nullptr)
    {
        if (condition->NumInputChannels() != config.inChannels)
            throw std::runtime_error ("WaveNet model: the condition model's inputs differ from the model's");
        // All arrays read the same condition frames, so each must expect exactly as many channels
        // as the condition model puts out.
        for (const LayerArraySpec& a : config.arrays)
            if (a.conditionSize != condition->NumOutputChannels())
                throw std::runtime_error ("WaveNet model: the condition model's outputs differ from \"condition_size\"");
    }
    inputPadded = padded (config.inChannels);
    conditionPadded = padded (conditionSize);

    WeightReader reader (weights);
    arrays.resize (config.arrays.size());
    for (std::size_t i = 0; i < arrays.size(); ++i)
    {
        arrays[i].spec = config.arrays[i];
        buildArray (arrays[i], reader);
    }
    if (config.head.present)
    {
        int in = config.arrays.back().headSize;
        const std::size_t count = config.head.kernelSizes.size();
        postHead.resize (count);
        // One activation serves every convolution of this head and runs on its input, so it is
        // prepared for the wider of the first input and the inner channels.
        config.head.activation.prepare (config.head.channels, padded (std::max (in, config.head.channels)),
                                        "WaveNet post-stack head");
        for (std::size_t i = 0; i < count; ++i)
        {
            HeadConv& conv = postHead[i];
            conv.in = in;
            // Each convolution feeds the next. With a head size of 8, 16 channels, 1 output and
            // three kernels, the widths run 8 → 16 → 16 → 1.
            conv.out = i + 1 == count ? config.head.outChannels : config.head.channels;
            conv.kernel = config.head.kernelSizes[i];
            reader.convolution (conv.weights, conv.out, conv.in, conv.kernel, 1, padded (conv.out));
            reader.bias (conv.bias, conv.out, padded (conv.out));
            in = conv.out;
        }
    }
    // Stored last, although it is applied before the post-stack head runs.
    headScale = reader.next();
    if (reader.remaining() != 0)
        throw std::runtime_error ("WaveNet model: weights left over");

    // Finds the widest rows in any array, because the scratch buffers are shared by all layers.
    for (const LayerArray& a : arrays)
    {
        widestChannels = std::max (widestChannels, a.channelsPadded);
        widestHead1x1 = std::max (widestHead1x1, a.head1x1Padded);
        for (const Layer& layer : a.layers)
        {
            widestConv = std::max (widestConv, layer.convRowsPadded);
            for (const Film& film : layer.films)
                widestFilm = std::max (widestFilm, film.rowsPadded);
        }
    }
    // Must have its size before SetMaxBufferSize, which stores a pointer in each entry.
    conditionChannels.resize (static_cast<std::size_t> (conditionSize));
    SetMaxBufferSize (kDefaultMaxBufferSize);
}

WaveNet::~WaveNet() = default;

// A film derives a scale, and with `shift` an offset too, from the condition by a 1×1 convolution.
// The caller's rows must match the data the film will be applied to.
void WaveNet::buildFilm (Film& film, const FilmSpec& spec, int rows, int rowsPadded, RowMap map, WeightReader& reader)
{
    // An inactive film reads no weights, so the reader stays in step.
    film.active = spec.active;
    if (! spec.active)
        return;
    film.rowsPadded = rowsPadded;
    // Shift rows begin on their own vector: 3 rows padded to 8 give scales in lanes 0 to 2 and
    // shifts in 8 to 10. −1 means no shift.
    film.shiftOffset = spec.shift ? rowsPadded : -1;
    const int outRows = spec.shift ? 2 * rows : rows;
    // `map` is a copy, so these settings do not reach the caller. A split already in it, for the
    // gate half, is kept.
    map.repeatAt = rows;
    map.repeatTo = rowsPadded;
    const int total = spec.shift ? 2 * rowsPadded : rowsPadded;
    reader.convolution (film.weights, outRows, conditionSize, 1, spec.groups, total, map);
    reader.bias (film.bias, outRows, total, map);
}

// Fills one array from the reader. The order of the reads, layer by layer and film slot by film
// slot, is the order of the weights and must not change.
void WaveNet::buildArray (LayerArray& a, WeightReader& reader)
{
    const LayerArraySpec& s = a.spec;
    const std::string where = "WaveNet layer array";
    a.channelsPadded = padded (s.channels);
    a.bottleneckPadded = padded (s.bottleneck);
    a.headInputPadded = padded (s.headInput());
    a.headSizePadded = padded (s.headSize);
    // At least one row is assumed, so the width is never below eight lanes.
    a.head1x1Padded = padded (std::max (1, s.head1x1Out));
    reader.convolution (a.rechannelWeights, s.channels, s.inputSize, 1, 1, a.channelsPadded);

    a.layers.resize (static_cast<std::size_t> (s.layerCount()));
    for (int l = 0; l < s.layerCount(); ++l)
    {
        Layer& layer = a.layers[static_cast<std::size_t> (l)];
        const std::size_t li = static_cast<std::size_t> (l);
        layer.kernel = s.kernelSizes[li];
        layer.dilation = s.dilations[li];
        layer.gating = s.gating[li];
        layer.activation = s.activations[li];
        layer.activation.prepare (s.bottleneck, a.bottleneckPadded, where);
        layer.gate = s.secondaryActivations[li];
        layer.gate.prepare (s.bottleneck, a.bottleneckPadded, where);

        const bool doubled = layer.gating != GatingMode::None;
        const int convRows = s.convRows (l);
        // Twice the padded width, not the padded double: a bottleneck of 3 with a gate takes 16
        // lanes, though 6 rows would fit in 8.
        layer.convRowsPadded = doubled ? 2 * a.bottleneckPadded : a.bottleneckPadded;
        // The gate half starts on its own vector so both halves line up lane for lane.
        RowMap convMap;
        if (doubled)
        {
            // With a bottleneck of 3, rows 0 to 2 stay in place and rows 3 to 5 move to lanes 8 to
            // 10. Everything added to or applied to these rows needs the same map.
            convMap.split = s.bottleneck;
            convMap.splitTo = a.bottleneckPadded;
        }
        reader.convolution (layer.convWeights, convRows, s.channels, layer.kernel, s.groupsInput,
                            layer.convRowsPadded, convMap);
        reader.bias (layer.convBias, convRows, layer.convRowsPadded, convMap);
        // The mixin has no bias of its own; its result is added to the convolution's, lane by
        // lane.
        reader.convolution (layer.mixinWeights, convRows, s.conditionSize, 1, s.groupsMixin, layer.convRowsPadded,
                            convMap);
        if (s.layer1x1Active)
        {
            reader.convolution (layer.layer1x1Weights, s.channels, s.bottleneck, 1, s.layer1x1Groups, a.channelsPadded);
            reader.bias (layer.layer1x1Bias, s.channels, a.channelsPadded);
        }
        if (s.head1x1Active)
        {
            reader.convolution (layer.head1x1Weights, s.head1x1Out, s.bottleneck, 1, s.head1x1Groups, a.head1x1Padded);
            reader.bias (layer.head1x1Bias, s.head1x1Out, a.head1x1Padded);
        }
        // Each slot gets the width of the data it acts on. The three slots between the convolution
        // and the activation also cover the gate half, so they take convMap.
        for (int slot = 0; slot < kFilmSlotCount; ++slot)
        {
            const FilmSpec& spec = s.films[static_cast<std::size_t> (slot)];
            Film& film = layer.films[static_cast<std::size_t> (slot)];
            switch (slot)
            {
                case kConvPreFilm:
                case kLayer1x1PostFilm: buildFilm (film, spec, s.channels, a.channelsPadded, {}, reader); break;
                case kConvPostFilm:
                case kInputMixinPostFilm:
                case kActivationPreFilm:
                    buildFilm (film, spec, convRows, layer.convRowsPadded, convMap, reader);
                    break;
                case kInputMixinPreFilm: buildFilm (film, spec, s.conditionSize, conditionPadded, {}, reader); break;
                case kActivationPostFilm: buildFilm (film, spec, s.bottleneck, a.bottleneckPadded, {}, reader); break;
                case kHead1x1PostFilm: buildFilm (film, spec, s.head1x1Out, a.head1x1Padded, {}, reader); break;
                default: break;
            }
        }
        bool anyFilm = false;
        for (const Film& film : layer.films)
            anyFilm = anyFilm || film.active;
        // Chooses between the single fused kernel and the step-by-step path of runLayer. One
        // active film, blended gating or a bottleneck that differs from the channels rules the
        // fused kernel out, and the kernels may still refuse a channel count or a head1x1
        // combination.
        layer.fused = ! anyFilm && layer.gating != GatingMode::Blended && s.bottleneck == s.channels
                      && kernels::fusedLayerSupports (s.channels)
                      && (! s.head1x1Active
                          || kernels::fusedHead1x1Supports (s.channels, layer.gating == GatingMode::Gated,
                                                            layer.activation.runtime().kind));
    }
    reader.convolution (a.headWeights, s.headSize, s.headInput(), s.headKernel, 1, a.headSizePadded);
    // Without a bias the buffer still gets its size, since processFrames hands it to the kernel
    // either way.
    if (s.headBias)
        reader.bias (a.headBias, s.headSize, a.headSizePadded);
    else
        a.headBias.resize (static_cast<std::size_t> (a.headSizePadded));
}

// The condition model has to settle first, so its count is added to this network's own; without
// one, a single sample stands in. The sum is made in 64 bits and capped at 1000000000 so that it
// fits an int.
int WaveNet::GetPrewarmSamples() const noexcept
{
    const long long first = condition != nullptr ? condition->GetPrewarmSamples() : 1;
    return static_cast<int> (std::min<long long> (first + config.prewarmWithoutCondition(), 1000000000));
}

// Sizes every buffer for the largest block. It must run before processFrames, which allocates
// nothing itself.
void WaveNet::SetMaxBufferSize (int maxBufferSize)
{
    DSP::SetMaxBufferSize (maxBufferSize);
    const int frames = blockLimit();
    // Floats for a whole block: 64 frames of 16 lanes take 1024.
    const auto size = [frames] (int rowsPadded) { return static_cast<std::size_t> (frames) * rowsPadded; };
    if (condition != nullptr)
    {
        condition->SetMaxBufferSize (maxBufferSize);
        conditionFrames.resize (size (conditionPadded));
        conditionPlanar.resize (size (conditionSize));
        // The condition model writes one run per channel: with 64 frames, channel 2 starts at 128.
        // The pointers are set again after each resize because the storage may have moved.
        for (int c = 0; c < conditionSize; ++c)
            conditionChannels[static_cast<std::size_t> (c)] = conditionPlanar.data() + size (c);
    }
    inputFrames.resize (size (inputPadded));
    for (LayerArray& a : arrays)
    {
        for (Layer& layer : a.layers)
        {
            // The convolution reaches back (kernel − 1) · dilation frames: kernel 3 with dilation
            // 4 needs 8.
            layer.convInput.configure (a.channelsPadded, (layer.kernel - 1) * layer.dilation, frames);
            // Needed only when a film stands between the incoming frames and the history;
            // otherwise they are written straight into the history.
            if (layer.films[kConvPreFilm].active)
                layer.layerInput.resize (size (a.channelsPadded));
        }
        a.headInput.configure (a.headInputPadded, (a.spec.headKernel - 1) * a.spec.headDilation, frames);
        a.output.resize (size (a.channelsPadded));
        a.headOutput.resize (size (a.headSizePadded));
    }
    for (HeadConv& conv : postHead)
    {
        conv.input.configure (padded (conv.in), conv.kernel - 1, frames);
        conv.output.resize (size (padded (conv.out)));
    }
    // One set of scratch serves all layers, because they run one after another and keep nothing
    // here between them.
    z.resize (size (widestConv));
    mix.resize (size (widestConv));
    residual.resize (size (widestChannels));
    head1x1Out.resize (size (widestHead1x1));
    mixinInput.resize (size (conditionPadded));
    // Doubled because a film with shift puts its scale and shift rows side by side in each frame.
    filmScratch.resize (size (2 * std::max (widestFilm, conditionPadded)));
}

// Opens the layer's history for this block and returns where the stage before must write. The
// history is opened even when the frames go to layerInput, because runLayer then writes the
// filtered frames into it. Call it once per block, before runLayer, which closes the block.
float* WaveNet::Layer::inputTarget (int frames) noexcept
{
    float* history = convInput.beginBlock (frames);
    return films[kConvPreFilm].active ? layerInput.data() : history;
}

// Computes scale and shift for each frame into filmScratch, then applies them to `in`. The two
// steps use separate buffers, and callers pass the same buffer as in and out to work in place. It
// relies on the kernel table and condition frames that processFrames chose for this block.
void WaveNet::runFilm (const Film& film, const float* in, int inStride, float* out, int outStride, int frames) noexcept
{
    // This stride must agree with the row total that buildFilm used for the weights.
    const int stride = film.shiftOffset >= 0 ? 2 * film.rowsPadded : film.rowsPadded;
    const kernels::Term term { film.weights.data(), cond, condStride, conditionSize };
    kernels::Accumulate j = job (filmScratch.data(), stride, stride, frames);
    j.bias = film.bias.data();
    j.terms = &term;
    j.termCount = 1;
    k->accumulate (j);
    k->film (out, outStride, in, inStride, filmScratch.data(), stride, film.shiftOffset, film.rowsPadded / 8, frames);
}

// Hands a whole layer to one kernel call, with no intermediate buffers of this class. It takes the
// same input, head sum and target as runLayer, so the caller need not know which path ran.
void WaveNet::runFusedLayer (const LayerArray& a, Layer& layer, int frames, float* headSum, float* target) noexcept
{
    kernels::LayerRun run;
    run.channels = a.spec.channels;
    run.frames = frames;
    run.input = layer.convInput.current();
    run.inputStride = a.channelsPadded;
    run.convWeights = layer.convWeights.data();
    run.convBias = layer.convBias.data();
    run.kernel = layer.kernel;
    run.dilation = layer.dilation;
    run.mixinWeights = layer.mixinWeights.data();
    run.condition = cond;
    run.conditionStride = condStride;
    run.conditionSize = conditionSize;
    run.gated = layer.gating == GatingMode::Gated;
    run.activation = layer.activation.runtime();
    run.gate = layer.gate.runtime();
    // A null pointer tells the kernel that the layer has no 1×1 convolution.
    run.layer1x1Weights = a.spec.layer1x1Active ? layer.layer1x1Weights.data() : nullptr;
    run.layer1x1Bias = layer.layer1x1Bias.data();
    if (a.spec.head1x1Active)
    {
        run.head1x1Weights = layer.head1x1Weights.data();
        run.head1x1Bias = layer.head1x1Bias.data();
        run.head1x1Rows8 = a.head1x1Padded / 8;
    }
    run.headSum = headSum;
    run.output = target;
    k->layer (run);
    // This path returns before the endBlock at the end of runLayer, so it closes the history
    // itself.
    layer.convInput.endBlock (frames);
}

// Runs one layer: convolution plus condition, activation, then a residual output to target and a
// skip output added to headSum. Films may act between the steps. The layer's input must already
// have been written through inputTarget().
void WaveNet::runLayer (const LayerArray& a, Layer& layer, int frames, float* headSum, float* target) noexcept
{
    if (layer.fused)
    {
        runFusedLayer (a, layer, frames, headSum, target);
        return;
    }
    const LayerArraySpec& s = a.spec;
    const int cp = a.channelsPadded;
    const int bp = a.bottleneckPadded;
    const int zs = layer.convRowsPadded;
    const auto& films = layer.films;

    float* u = layer.convInput.current();
    // With a pre-convolution film, x holds the plain input and u the filtered one. The convolution
    // and its history use u, while the residual path below adds x.
    const float* x = films[kConvPreFilm].active ? layer.layerInput.data() : u;
    if (films[kConvPreFilm].active)
        runFilm (films[kConvPreFilm], x, cp, u, cp, frames);

    // Dilated convolution (tap kernel−1 is the current frame) plus the input mixin.
    kernels::Term terms[json_access::kMaxKernel + 1];
    // The array has one entry more than the largest kernel, which leaves room for the mixin as a
    // last term.
    const int taps = layer.kernel;
    // With kernel 3 and dilation 4, taps 0, 1 and 2 start 8, 4 and 0 frames back. The negative
    // offsets land in frames kept from earlier blocks.
    for (int tap = 0; tap < taps; ++tap)
        terms[tap] = { layer.convWeights.data() + static_cast<std::size_t> (tap) * s.channels * zs,
                       u - static_cast<std::ptrdiff_t> (layer.kernel - 1 - tap) * layer.dilation * cp, cp, s.channels };
    // The mixin reads the shared condition, or a filtered copy in mixinInput; the shared frames
    // must stay as they are for later layers.
    const float* v = cond;
    int vStride = condStride;
    if (films[kInputMixinPreFilm].active)
    {
        runFilm (films[kInputMixinPreFilm], cond, condStride, mixinInput.data(), conditionPadded, frames);
        v = mixinInput.data();
        vStride = conditionPadded;
    }
    const kernels::Term mixin { layer.mixinWeights.data(), v, vStride, s.conditionSize };
    kernels::Accumulate conv = job (z.data(), zs, zs, frames);
    conv.bias = layer.convBias.data();
    conv.terms = terms;
    // Without a film on either part, convolution and mixin are summed in one pass. A film must act
    // on its own part before the sum, so the other branch computes the two apart and adds them
    // last.
    if (! films[kConvPostFilm].active && ! films[kInputMixinPostFilm].active)
    {
        terms[taps] = mixin;
        conv.termCount = taps + 1;
        k->accumulate (conv);
    }
    else
    {
        // Leaves the mixin out; its entry in `terms` is not filled on this path.
        conv.termCount = taps;
        k->accumulate (conv);
        if (films[kConvPostFilm].active)
            runFilm (films[kConvPostFilm], z.data(), zs, z.data(), zs, frames);
        // Has no bias, since the convolution's is already in z.
        kernels::Accumulate m = job (mix.data(), zs, zs, frames);
        m.terms = &mixin;
        m.termCount = 1;
        k->accumulate (m);
        if (films[kInputMixinPostFilm].active)
            runFilm (films[kInputMixinPostFilm], mix.data(), zs, mix.data(), zs, frames);
        k->add (z.data(), zs, mix.data(), zs, zs / 8, frames);
    }
    if (films[kActivationPreFilm].active)
        runFilm (films[kActivationPreFilm], z.data(), zs, z.data(), zs, frames);

    // In gated and blended layers each frame holds the main half first and the gate half bp lanes
    // later. The result ends up in the main half, the only part read from here on.
    float* act = z.data();
    switch (layer.gating)
    {
        case GatingMode::None: k->activate (layer.activation.runtime(), act, zs, bp / 8, frames); break;
        case GatingMode::Gated:
            k->activate (layer.activation.runtime(), act, zs, bp / 8, frames);
            k->activate (layer.gate.runtime(), act + bp, zs, bp / 8, frames);
            // Both halves have to be activated before they are multiplied.
            k->multiply (act, zs, act + bp, zs, bp / 8, frames);
            break;
        case GatingMode::Blended:
            // Only the gate half is activated here. The main half goes to blend unactivated,
            // together with its activation.
            k->activate (layer.gate.runtime(), act + bp, zs, bp / 8, frames);
            k->blend (layer.activation.runtime(), act, zs, bp, bp / 8, frames);
            break;
    }
    if (films[kActivationPostFilm].active)
        runFilm (films[kActivationPostFilm], act, zs, act, zs, frames);

    // Residual path. layer1x1_post_film is applied in blended layers only: that is how the
    // models were trained and how their captures sound, although the file carries its
    // weights for every layer.
    const kernels::Term layer1x1 { layer.layer1x1Weights.data(), act, zs, s.bottleneck };
    // Prepared with the layer's input as the part to add, so each branch below yields input plus
    // residual.
    kernels::Accumulate out = job (target, cp, cp, frames);
    out.add = x;
    out.addStride = cp;
    // With no 1×1 convolution, out has no terms and the layer passes its input on.
    if (! s.layer1x1Active)
        k->accumulate (out);
    else if (layer.gating == GatingMode::Blended && films[kLayer1x1PostFilm].active)
    {
        // The 1×1 result is computed apart, so that the film changes only the residual and not the
        // input added to it.
        kernels::Accumulate r = job (residual.data(), cp, cp, frames);
        r.bias = layer.layer1x1Bias.data();
        r.terms = &layer1x1;
        r.termCount = 1;
        k->accumulate (r);
        runFilm (films[kLayer1x1PostFilm], residual.data(), cp, residual.data(), cp, frames);
        k->accumulate (out);
        k->add (target, cp, residual.data(), cp, cp / 8, frames);
    }
    else
    {
        out.bias = layer.layer1x1Bias.data();
        out.terms = &layer1x1;
        out.termCount = 1;
        k->accumulate (out);
    }

    // Skip path into the array's head sum.
    const int hp = a.headInputPadded;
    // The skip output is taken after activation, through its own 1×1 convolution if there is one.
    // Both branches add, because headSum already holds what earlier layers put there.
    if (s.head1x1Active)
    {
        const kernels::Term head1x1 { layer.head1x1Weights.data(), act, zs, s.bottleneck };
        kernels::Accumulate h = job (head1x1Out.data(), a.head1x1Padded, a.head1x1Padded, frames);
        h.bias = layer.head1x1Bias.data();
        h.terms = &head1x1;
        h.termCount = 1;
        k->accumulate (h);
        if (films[kHead1x1PostFilm].active)
            runFilm (films[kHead1x1PostFilm], head1x1Out.data(), a.head1x1Padded, head1x1Out.data(), a.head1x1Padded, frames);
        k->add (headSum, hp, head1x1Out.data(), a.head1x1Padded, hp / 8, frames);
    }
    else
        k->add (headSum, hp, act, zs, hp / 8, frames);
    // Comes last because u, and x when no film is active, point into the history until here.
    layer.convInput.endBlock (frames);
}

// Runs the convolutions that follow the stack, each with its activation in front of it. Returns a
// pointer to the last one's output buffer, which stays valid until the next block overwrites it.
const float* WaveNet::runPostHead (const float* in, int frames) noexcept
{
    int inPadded = arrays.back().headSizePadded;
    for (HeadConv& conv : postHead)
    {
        const int cp = padded (conv.in);
        float* x = conv.input.beginBlock (frames);
        // The copy puts the frames into the history and leaves the source as it is. Each frame is
        // copied at full padded width, which matches because conv.in is the width of the stage
        // before.
        for (int t = 0; t < frames; ++t)
            std::memcpy (x + t * cp, in + t * inPadded, static_cast<std::size_t> (cp) * sizeof (float));
        // Covers the new frames only; the older ones in the history were activated in their own
        // block and must not be activated again.
        k->activate (config.head.activation.runtime(), x, cp, cp / 8, frames);
        kernels::Term terms[json_access::kMaxKernel];
        const int taps = conv.kernel;
        const int op = padded (conv.out);
        // These convolutions have no dilation: with kernel 3 the taps start 2, 1 and 0 frames
        // back.
        for (int tap = 0; tap < taps; ++tap)
            terms[tap] = { conv.weights.data() + static_cast<std::size_t> (tap) * conv.in * op,
                           x - static_cast<std::ptrdiff_t> (conv.kernel - 1 - tap) * cp, cp, conv.in };
        kernels::Accumulate j = job (conv.output.data(), op, op, frames);
        j.bias = conv.bias.data();
        j.terms = terms;
        j.termCount = taps;
        k->accumulate (j);
        conv.input.endBlock (frames);
        in = conv.output.data();
        // The next convolution reads this one's output, so pointer and width have to change
        // together.
        inPadded = op;
    }
    return in;
}

// Computes one block: interleave the input, prepare the condition, run the arrays in order, then
// scale and split the result. The frame count must not exceed the limit the buffers were sized
// for.
void WaveNet::processFrames (const float* const* input, float* const* output, int frames) noexcept
{
    // Looked up once, so the helpers below use the same kernel table for the whole block.
    k = &kernels::active();
    // Channel c of frame t goes to t · inputPadded + c: with 8 lanes, channel 1 of frame 2 is at
    // 17.
    for (int c = 0; c < config.inChannels; ++c)
        for (int t = 0; t < frames; ++t)
            inputFrames[static_cast<std::size_t> (t * inputPadded + c)] = input[c][t];
    // Without a condition model the input itself is the condition.
    cond = inputFrames.data();
    condStride = inputPadded;
    if (condition != nullptr)
    {
        // The condition model takes the raw input and writes planar channels, which are then
        // interleaved like the input.
        condition->process (input, conditionChannels.data(), frames);
        for (int c = 0; c < conditionSize; ++c)
            for (int t = 0; t < frames; ++t)
                conditionFrames[static_cast<std::size_t> (t * conditionPadded + c)] = conditionChannels[static_cast<std::size_t> (c)][t];
        cond = conditionFrames.data();
        condStride = conditionPadded;
    }

    const float* arrayInput = inputFrames.data();
    int arrayInputStride = inputPadded;
    const LayerArray* previous = nullptr;
    const LayerArray* previousTarget = nullptr; // the array whose head sum the last head wrote
    for (LayerArray& a : arrays)
    {
        const int cp = a.channelsPadded;
        const kernels::Term rechannel { a.rechannelWeights.data(), arrayInput, arrayInputStride, a.spec.inputSize };
        // Brings the frames to the array's channel count and writes them where the first layer
        // expects its input.
        kernels::Accumulate r = job (a.layers.front().inputTarget (frames), cp, cp, frames);
        r.terms = &rechannel;
        r.termCount = 1;
        k->accumulate (r);

        // The head sum starts from the previous array's head output (written straight into
        // it when the frames have the same width), or from zero.
        float* headSum = a.headInput.beginBlock (frames);
        const int hp = a.headInputPadded;
        // If the last head wrote straight into this sum, it is already filled and starting it
        // again would lose that. beginBlock has then been called twice with no endBlock between,
        // and must return the same place both times.
        if (&a != previousTarget)
        {
            kernels::Accumulate start = job (headSum, hp, hp, frames);
            if (previous != nullptr)
            {
                start.add = previous->headOutput.data();
                start.addStride = previous->headSizePadded;
            }
            // For the first array the job has no bias, terms or input to add, so it writes zeros.
            k->accumulate (start);
        }

        for (std::size_t l = 0; l < a.layers.size(); ++l)
        {
            // Each layer writes directly into the next one's input, which saves a copy. The next
            // history is thus opened before the current layer closes its own.
            float* target = l + 1 < a.layers.size() ? a.layers[l + 1].inputTarget (frames) : a.output.data();
            runLayer (a, a.layers[l], frames, headSum, target);
        }

        const int op = a.headSizePadded;
        kernels::Term terms[json_access::kMaxKernel];
        const int taps = a.spec.headKernel;
        // The head convolution reads the finished sum and its past: with kernel 3 and dilation 2
        // the taps start 4, 2 and 0 frames back.
        for (int tap = 0; tap < taps; ++tap)
            terms[tap] = { a.headWeights.data() + static_cast<std::size_t> (tap) * a.spec.headInput() * op,
                           headSum - static_cast<std::ptrdiff_t> (a.spec.headKernel - 1 - tap) * a.spec.headDilation * hp,
                           hp, a.spec.headInput() };
        LayerArray* next = &a == &arrays.back() ? nullptr : &a + 1;
        previousTarget = nullptr;
        float* headTarget = a.headOutput.data();
        // The shortcut needs equal padded widths, because the job below uses op as its stride. The
        // last array has no successor and keeps its result in headOutput, where the scaling below
        // expects it.
        if (next != nullptr && next->headInputPadded == op)
        {
            headTarget = next->headInput.beginBlock (frames);
            previousTarget = next;
        }
        kernels::Accumulate h = job (headTarget, op, op, frames);
        h.bias = a.headBias.data();
        h.terms = terms;
        h.termCount = taps;
        k->accumulate (h);
        // Only now is the sum no longer needed, as the head's terms pointed into it.
        a.headInput.endBlock (frames);

        arrayInput = a.output.data();
        arrayInputStride = cp;
        previous = &a;
    }

    LayerArray& last = arrays.back();
    // Scales in place, before the post-stack head, so that head's activation sees the scaled
    // signal.
    k->scale (last.headOutput.data(), last.headSizePadded, headScale, last.headSizePadded / 8, frames);
    const float* result = last.headOutput.data();
    int resultStride = last.headSizePadded;
    if (! postHead.empty())
    {
        result = runPostHead (result, frames);
        resultStride = padded (postHead.back().out);
    }
    // The caller's output is first written here, after the last read of its input, and only the
    // real channels are taken from each padded frame.
    for (int c = 0; c < NumOutputChannels(); ++c)
        for (int t = 0; t < frames; ++t)
            output[c][t] = result[t * resultStride + c];
}

// Compares structure and history layouts, not weights, so two models with different weights can
// match.
bool WaveNet::StateMatches (const DSP& other) const noexcept
{
    if (! DSP::StateMatches (other))
        return false;
    const auto& o = static_cast<const WaveNet&> (other);
    // Equal counts are needed before the loops below index both sides, and the condition models
    // may be compared only if both exist.
    if (arrays.size() != o.arrays.size() || postHead.size() != o.postHead.size()
        || (condition == nullptr) != (o.condition == nullptr))
        return false;
    if (condition != nullptr && ! condition->StateMatches (*o.condition))
        return false;
    for (std::size_t i = 0; i < arrays.size(); ++i)
    {
        const LayerArray& a = arrays[i];
        const LayerArray& b = o.arrays[i];
        if (a.layers.size() != b.layers.size() || ! a.headInput.sameLayout (b.headInput))
            return false;
        for (std::size_t l = 0; l < a.layers.size(); ++l)
            if (! a.layers[l].convInput.sameLayout (b.layers[l].convInput))
                return false;
    }
    for (std::size_t i = 0; i < postHead.size(); ++i)
        if (! postHead[i].input.sameLayout (o.postHead[i].input))
            return false;
    return true;
}

// Only the histories carry over from block to block; every other buffer is rewritten
// before it is read.
void WaveNet::copyState (const DSP& other) noexcept
{
    const auto& o = static_cast<const WaveNet&> (other);
    // The condition model keeps histories of its own, so its state must move along with this
    // one's.
    if (condition != nullptr)
        condition->CopyStateFrom (*o.condition);
    // Indexes other by this model's counts without a check, so StateMatches has to hold first.
    for (std::size_t i = 0; i < arrays.size(); ++i)
    {
        arrays[i].headInput.copyFrom (o.arrays[i].headInput);
        for (std::size_t l = 0; l < arrays[i].layers.size(); ++l)
            arrays[i].layers[l].convInput.copyFrom (o.arrays[i].layers[l].convInput);
    }
    for (std::size_t i = 0; i < postHead.size(); ++i)
        postHead[i].input.copyFrom (o.postHead[i].input);
}
} // namespace nam
