#include "SlowWaveNet.h"

#include "nam/GetDsp.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace nam_test
{
using nlohmann::json;
using Vec = std::vector<double>;

struct SlowWaveNet::Activation
{
    std::string name;
    json params;

    explicit Activation (const json& spec)
    {
        if (spec.is_string())
            name = spec.get<std::string>();
        else
        {
            name = spec.at ("type").get<std::string>();
            params = spec;
        }
    }

    double param (const char* key, double fallback) const
    {
        return params.is_object() && params.contains (key) ? params[key].get<double>() : fallback;
    }

    double operator() (double x, std::size_t row) const
    {
        if (name == "Tanh")
            return std::tanh (x);
        if (name == "Sigmoid")
            return 1.0 / (1.0 + std::exp (-x));
        if (name == "ReLU")
            return x > 0 ? x : 0.0;
        if (name == "LeakyReLU")
            return x > 0 ? x : param ("negative_slope", 0.01) * x;
        if (name == "PReLU")
        {
            double slope = param ("negative_slope", 0.01);
            if (params.is_object() && params.contains ("negative_slopes"))
            {
                const json& list = params["negative_slopes"];
                slope = list.size() == 1 ? list[0].get<double>() : list.at (row).get<double>();
            }
            return x > 0 ? x : slope * x;
        }
        if (name == "Hardtanh")
            return std::min (1.0, std::max (-1.0, x));
        if (name == "SiLU")
            return x / (1.0 + std::exp (-x));
        if (name == "Hardswish")
            return x * std::min (6.0, std::max (0.0, x + 3.0)) / 6.0;
        if (name == "Softsign")
            return x / (1.0 + std::fabs (x));
        if (name == "LeakyHardtanh" || name == "LeakyHardTanh")
        {
            const double lo = param ("min_val", -1.0), hi = param ("max_val", 1.0);
            if (x < lo)
                return (x - lo) * param ("min_slope", 0.01) + lo;
            if (x > hi)
                return (x - hi) * param ("max_slope", 0.01) + hi;
            return x;
        }
        throw std::runtime_error ("slow path: activation " + name);
    }

    Vec apply (const Vec& x) const
    {
        Vec y (x.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            y[i] = (*this) (x[i], i);
        return y;
    }
};

// Dense [out][in][kernel] weights (zero outside the groups) and optional biases.
struct SlowWaveNet::Matrix
{
    int out = 0, in = 0, kernel = 1;
    Vec w, b;

    Matrix() = default;
    Matrix (const Vec& weights, std::size_t& at, int o, int i, int k, int groups, bool bias)
        : out (o), in (i), kernel (k), w (static_cast<std::size_t> (o * i * k), 0.0), b (static_cast<std::size_t> (o), 0.0)
    {
        for (int g = 0; g < groups; ++g)
            for (int oo = 0; oo < o / groups; ++oo)
                for (int ii = 0; ii < i / groups; ++ii)
                    for (int kk = 0; kk < k; ++kk)
                        w[static_cast<std::size_t> (((g * (o / groups) + oo) * i + g * (i / groups) + ii) * k + kk)] = weights.at (at++);
        if (bias)
            for (int oo = 0; oo < o; ++oo)
                b[static_cast<std::size_t> (oo)] = weights.at (at++);
    }

    // Σ_k W_k · past[kernel−1−k], past[j] = the input j frames back.
    Vec apply (const std::vector<const Vec*>& taps) const
    {
        Vec y = b;
        for (int o = 0; o < out; ++o)
            for (int k = 0; k < kernel; ++k)
                if (const Vec* x = taps[static_cast<std::size_t> (k)])
                    for (int i = 0; i < in; ++i)
                        y[static_cast<std::size_t> (o)] += w[static_cast<std::size_t> ((o * in + i) * kernel + k)] * (*x)[static_cast<std::size_t> (i)];
        return y;
    }

    Vec apply (const Vec& x) const { return apply (std::vector<const Vec*> { &x }); }
};

struct SlowWaveNet::Conv
{
    Matrix m;
    int dilation = 1;
    std::vector<Vec> history; // every input so far

    Vec apply (const Vec& x)
    {
        history.push_back (x);
        const long long now = static_cast<long long> (history.size()) - 1;
        std::vector<const Vec*> taps;
        for (int k = 0; k < m.kernel; ++k)
        {
            const long long t = now - static_cast<long long> (m.kernel - 1 - k) * dilation;
            taps.push_back (t >= 0 ? &history[static_cast<std::size_t> (t)] : nullptr);
        }
        return m.apply (taps);
    }
};

struct SlowWaveNet::Film
{
    bool active = false, shift = true;
    Matrix m;

    Vec apply (const Vec& x, const Vec& cond) const
    {
        const Vec s = m.apply (cond);
        Vec y (x.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            y[i] = x[i] * s[i] + (shift ? s[x.size() + i] : 0.0);
        return y;
    }
};

struct SlowWaveNet::Layer
{
    std::string gating = "none";
    std::unique_ptr<Activation> act, act2;
    Conv conv;
    Matrix mixin, layer1x1, head1x1;
    bool hasLayer1x1 = true, hasHead1x1 = false;
    Film films[8];
};

struct SlowWaveNet::Array
{
    Matrix rechannel;
    std::vector<Layer> layers;
    Conv head;
};

namespace
{
const char* const kFilms[8] = { "conv_pre_film", "conv_post_film", "input_mixin_pre_film", "input_mixin_post_film",
                                "activation_pre_film", "activation_post_film", "layer1x1_post_film", "head1x1_post_film" };

const json& perLayer (const json& v, std::size_t l)
{
    return v.is_array() ? v.at (l) : v;
}

Vec add (Vec a, const Vec& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}
} // namespace

SlowWaveNet::SlowWaveNet (const json& model)
{
    const json& config = model.at ("config").contains ("layers") ? model.at ("config") : model.at ("config").at ("model");
    Vec weights;
    for (const json& w : model.at ("weights"))
        weights.push_back (static_cast<double> (w.get<float>()));
    std::size_t at = 0;
    inChannels = config.value ("in_channels", 1);
    if (config.contains ("condition_dsp") && ! config["condition_dsp"].is_null())
    {
        const json& c = config["condition_dsp"];
        if (c.at ("architecture") == "WaveNet")
            slowCondition = std::make_unique<SlowWaveNet> (c);
        else
            otherCondition = nam::get_dsp (c);
    }
    prewarm = slowCondition ? slowCondition->prewarmSamples() : otherCondition ? otherCondition->GetPrewarmSamples() : 1;

    for (const json& a : config.at ("layers"))
    {
        auto array = std::make_unique<Array>();
        const int C = a.at ("channels"), in = a.at ("input_size"), dc = a.at ("condition_size");
        const int B = a.value ("bottleneck", C);
        const std::size_t L = a.at ("dilations").size();
        array->rechannel = Matrix (weights, at, C, in, 1, 1, false);
        const bool l1 = a.contains ("layer1x1") ? a["layer1x1"].at ("active").get<bool>() : true;
        const int l1g = a.contains ("layer1x1") ? a["layer1x1"].at ("groups").get<int>() : 1;
        const bool h1 = a.contains ("head1x1") && a["head1x1"].at ("active").get<bool>();
        const int h1out = h1 ? a["head1x1"].at ("out_channels").get<int>() : 0;
        const int h1g = h1 ? a["head1x1"].at ("groups").get<int>() : 1;
        for (std::size_t l = 0; l < L; ++l)
        {
            Layer layer;
            const int k = a.contains ("kernel_sizes") ? a["kernel_sizes"].at (l).get<int>() : a.at ("kernel_size").get<int>();
            layer.gating = a.contains ("gating_mode") ? perLayer (a["gating_mode"], l).get<std::string>()
                                                      : (a.value ("gated", false) ? "gated" : "none");
            layer.act = std::make_unique<Activation> (perLayer (a.at ("activation"), l));
            if (layer.gating != "none")
                layer.act2 = std::make_unique<Activation> (
                    a.contains ("gating_mode") && a.contains ("secondary_activation")
                        ? perLayer (a["secondary_activation"], l)
                        : json ("Sigmoid"));
            const int bg = layer.gating == "none" ? B : 2 * B;
            layer.conv.dilation = a.at ("dilations").at (l);
            layer.conv.m = Matrix (weights, at, bg, C, k, a.value ("groups_input", 1), true);
            layer.mixin = Matrix (weights, at, bg, dc, 1, a.value ("groups_input_mixin", 1), false);
            layer.hasLayer1x1 = l1;
            layer.hasHead1x1 = h1;
            if (l1)
                layer.layer1x1 = Matrix (weights, at, C, B, 1, l1g, true);
            if (h1)
                layer.head1x1 = Matrix (weights, at, h1out, B, 1, h1g, true);
            const int rows[8] = { C, bg, dc, bg, bg, B, C, h1out };
            for (int f = 0; f < 8; ++f)
            {
                const json spec = a.contains (kFilms[f]) ? a[kFilms[f]] : json (false);
                Film& film = layer.films[f];
                film.active = spec.is_object() ? spec.value ("active", true) : spec.is_boolean() && spec.get<bool>();
                if (! film.active)
                    continue;
                film.shift = spec.value ("shift", true);
                film.m = Matrix (weights, at, (film.shift ? 2 : 1) * rows[f], dc, 1, spec.value ("groups", 1), true);
            }
            prewarm += layer.conv.dilation * (k - 1);
            array->layers.push_back (std::move (layer));
        }
        int headOut = 0, headK = 1, headD = 1;
        bool headBias = false;
        if (a.contains ("head") && ! a["head"].is_null())
        {
            headOut = a["head"].at ("out_channels");
            headK = a["head"].at ("kernel_size");
            headD = a["head"].value ("head_dilation", 1);
            headBias = a["head"].at ("bias");
        }
        else
        {
            headOut = a.at ("head_size");
            headBias = a.at ("head_bias");
        }
        array->head.m = Matrix (weights, at, headOut, h1 ? h1out : B, headK, 1, headBias);
        array->head.dilation = headD;
        prewarm += headD * (headK - 1);
        arrays.push_back (std::move (array));
    }
    if (config.contains ("head") && ! config["head"].is_null())
    {
        const json& h = config["head"];
        headActivation = std::make_unique<Activation> (h.at ("activation"));
        int in = arrays.back()->head.m.out;
        const std::size_t n = h.at ("kernel_sizes").size();
        for (std::size_t i = 0; i < n; ++i)
        {
            const int out = i + 1 == n ? h.at ("out_channels").get<int>() : h.at ("channels").get<int>();
            auto conv = std::make_unique<Conv>();
            conv->m = Matrix (weights, at, out, in, h["kernel_sizes"][i], 1, true);
            prewarm += conv->m.kernel - 1;
            headConvs.push_back (std::move (conv));
            in = out;
        }
    }
    headScale = weights.at (at++);
    if (at != weights.size())
        throw std::runtime_error ("slow path: weight count");
}

SlowWaveNet::~SlowWaveNet() = default;

Vec SlowWaveNet::condition (const Vec& input)
{
    if (slowCondition)
        return slowCondition->step (input);
    if (! otherCondition)
        return input;
    std::vector<float> in (input.begin(), input.end());
    std::vector<float> out (static_cast<std::size_t> (otherCondition->NumOutputChannels()));
    std::vector<const float*> inputs;
    std::vector<float*> outputs;
    for (float& v : in)
        inputs.push_back (&v);
    for (float& v : out)
        outputs.push_back (&v);
    otherCondition->process (inputs.data(), outputs.data(), 1);
    return Vec (out.begin(), out.end());
}

Vec SlowWaveNet::step (const Vec& input)
{
    const Vec cond = condition (input);
    Vec x = input;
    Vec headSum;
    for (auto& array : arrays)
    {
        x = array->rechannel.apply (x);
        Vec skip;
        for (Layer& layer : array->layers)
        {
            const Film* f = layer.films;
            const Vec u = f[0].active ? f[0].apply (x, cond) : x;
            Vec c = layer.conv.apply (u);
            if (f[1].active)
                c = f[1].apply (c, cond);
            const Vec v = f[2].active ? f[2].apply (cond, cond) : cond;
            Vec m = layer.mixin.apply (v);
            if (f[3].active)
                m = f[3].apply (m, cond);
            Vec z = add (c, m);
            if (f[4].active)
                z = f[4].apply (z, cond);
            const std::size_t B = layer.gating == "none" ? z.size() : z.size() / 2;
            Vec a (B);
            for (std::size_t i = 0; i < B; ++i)
            {
                if (layer.gating == "none")
                    a[i] = (*layer.act) (z[i], i);
                else if (layer.gating == "gated")
                    a[i] = (*layer.act) (z[i], i) * (*layer.act2) (z[B + i], i);
                else
                {
                    const double alpha = (*layer.act2) (z[B + i], i);
                    a[i] = alpha * (*layer.act) (z[i], i) + (1.0 - alpha) * z[i];
                }
            }
            if (f[5].active)
                a = f[5].apply (a, cond);
            if (layer.hasLayer1x1)
            {
                Vec r = layer.layer1x1.apply (a);
                // The FiLM after layer1x1 acts in blended layers only.
                if (f[6].active && layer.gating == "blended")
                    r = f[6].apply (r, cond);
                x = add (x, r);
            }
            Vec h = a;
            if (layer.hasHead1x1)
            {
                h = layer.head1x1.apply (a);
                if (f[7].active)
                    h = f[7].apply (h, cond);
            }
            skip = skip.empty() ? h : add (skip, h);
        }
        if (! headSum.empty())
            skip = add (skip, headSum);
        headSum = array->head.apply (skip);
    }
    Vec out = headSum;
    for (double& v : out)
        v *= headScale;
    for (auto& conv : headConvs)
        out = conv->apply (headActivation->apply (out));
    return out;
}
} // namespace nam_test
