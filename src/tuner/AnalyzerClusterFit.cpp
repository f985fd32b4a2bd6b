/*
 * Fits the partials of one cluster, modelled as decaying sinusoids under a Hann window, to the
 * complex spectrum bins of its band. fitCluster subtracts outside partials, solves the amplitudes
 * linearly, then refines amplitudes, frequencies and decays together by damped Gauss-Newton with
 * priors. Each trial passes through clusterResidual, which builds the model and its Jacobian from
 * the closed-form sums of synthPartial. The band copy, ampWeight, shape slots and solver matrices
 * are scratch shared by these methods and belong to the cluster in hand, so penalty and
 * frequencyVariances rely on fitCluster having set them up. Work is charged to workCounter, from
 * which runAnalysis budgets a tick.
 */
#include "Analyzer.h"

#include "CholeskySolve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tonewell::tuner
{
namespace
{
constexpr int stride = Analyzer::maxParameters; // Jacobian row stride and matrix stride
// choleskySolve is given no stride, so its own constant has to match the row spacing used here.
static_assert (stride == choleskyStride);

// Sums S0(u) = sum u^n and S1(u) = sum n u^n over n < N, given u^N.
void plainSums (Analyzer::Complex u, Analyzer::Complex uN, double n,
                Analyzer::Complex& s0, Analyzer::Complex& s1) noexcept
{
    const auto d = u - 1.0;
    // std::norm is the squared magnitude, so this branch covers |u - 1| below 1e-10, where the
    // closed forms divide almost zero by almost zero. First-order expansions about u = 1 replace
    // them; at u = 1 they give N and N(N - 1) / 2, for instance 4 and 6 for N = 4.
    if (std::norm (d) < 1e-20)
    {
        s0 = n + d * (n * (n - 1.0) / 2.0);
        s1 = n * (n - 1.0) / 2.0 + d * ((2.0 * n - 1.0) * (n - 1.0) * n / 6.0);
        return;
    }
    s0 = (uN - 1.0) / d;
    // S1 is u times the derivative of S0 with respect to u, which gives the squared denominator.
    s1 = (n * uN * d - u * (uN - 1.0)) / (d * d);
}

bool withImage (double omega, double binStep) noexcept
{
    // The mirror partial at -omega lies 2 omega away, counted here in window bins of binStep. At
    // omega = 30 binStep the distance is 60 and the image is computed; at 50 binStep it is 100 and
    // the image is left out.
    return 2.0 * omega / binStep < 80.0;
}
} // namespace

void Analyzer::windowedSums (Complex z, Complex zN, Complex& s0, Complex& s1) const noexcept
{
    // Hann: w(n) = 0.5 - 0.25 (e^(i theta n) + e^(-i theta n)), theta = binStep; since
    // N theta = 2 pi, (u e^(+-i theta))^N = u^N.
    const double n = usedWindow;
    const Complex up (binStepCos, binStepSin), down (binStepCos, -binStepSin);
    Complex a0, a1, b0, b1, c0, c1;
    plainSums (z, zN, n, a0, a1);
    plainSums (z * up, zN, n, b0, b1);
    plainSums (z * down, zN, n, c0, c1);
    s0 = 0.5 * a0 - 0.25 * (b0 + c0);
    s1 = 0.5 * a1 - 0.25 * (b1 + c1);
}

// Fills four shapes of a slot for count bins from k0 on: the partial at unit amplitude, the same
// sum weighted by n, and both again for the image at -omega. The n-weighted sums are what
// clusterResidual needs for the frequency and decay derivatives.
void Analyzer::synthPartial (int slot, int k0, int count, double omega, double decay, bool image) noexcept
{
    if (count <= 0)
        return;

    const double m = fftSize, n = usedWindow;
    const double binAngle = 2.0 * M_PI / m;
    const Complex binRotation = std::polar (1.0, -binAngle), binRotationN = std::polar (1.0, -binAngle * n);
    const double fade = std::exp (-decay), fadeN = std::exp (-decay * n);

    // Going up one bin turns z by -binAngle and z^N by -binAngle * n, so one multiplication each
    // replaces fresh exponentials per bin. z and zN must advance together, because windowedSums
    // takes zN as the N-th power of z.
    Complex z = std::polar (fade, omega - binAngle * k0);
    Complex zN = std::polar (fadeN, n * (omega - binAngle * k0));
    Complex zi = std::polar (fade, -(omega + binAngle * k0));
    Complex ziN = std::polar (fadeN, -n * (omega + binAngle * k0));

    Complex* p = shapeSlot (slot, 0);
    Complex* pd = shapeSlot (slot, 1);
    Complex* q = shapeSlot (slot, 2);
    Complex* qd = shapeSlot (slot, 3);
    for (int b = 0; b < count; ++b)
    {
        windowedSums (z, zN, p[b], pd[b]);
        z *= binRotation;
        zN *= binRotationN;
        if (image)
        {
            windowedSums (zi, ziN, q[b], qd[b]);
            zi *= binRotation;
            ziN *= binRotationN;
        }
        else
        {
            // The slot still holds shapes of an earlier partial, and callers add the image terms
            // without asking whether there is one.
            q[b] = qd[b] = Complex();
        }
    }
    workCounter += 16.0 * count;
}

// Returns the squared error of the band for the given parameters, laid out per member as real
// amplitude, imaginary amplitude, omega, decay. The Jacobian is that of the model and not of the
// residual, so a solved step is added to the parameters. Member slots are overwritten on each
// call.
double Analyzer::clusterResidual (const Cluster& c, int count, const double* params,
                                  double* residualOut, double* jacobianOut) noexcept
{
    const int bins = std::max (0, c.binHigh - c.binLow + 1);
    for (int m = 0; m < count; ++m)
        synthPartial (m, c.binLow, bins, params[4 * m + 2], params[4 * m + 3], withImage (params[4 * m + 2], binStep));
    if (bins <= 0)
        return 0.0;

    double energy = 0.0;
    for (int b = 0; b < bins; ++b)
    {
        Complex model;
        // Each complex bin becomes two real rows, the real part at 2b and the imaginary part at 2b
        // + 1, in the same order as residualOut.
        double* rowRe = jacobianOut + (size_t) (2 * b) * stride;
        double* rowIm = rowRe + stride;
        for (int m = 0; m < count; ++m)
        {
            const Complex a (params[4 * m], params[4 * m + 1]);
            const Complex p = shapeSlot (m, 0)[b], pd = shapeSlot (m, 1)[b];
            const Complex q = shapeSlot (m, 2)[b], qd = shapeSlot (m, 3)[b];
            model += a * p + std::conj (a) * q;

            // Derivatives by real amplitude, imaginary amplitude, omega and decay. As z^n = e^((i
            // omega - decay) n), omega brings down a factor i n and decay a factor -n. The image
            // runs at -omega with the conjugate amplitude, hence its opposite sign in the second
            // and third columns.
            const Complex columns[4] = { p + q, Complex (0.0, 1.0) * (p - q),
                                         Complex (0.0, 1.0) * (a * pd - std::conj (a) * qd),
                                         -(a * pd + std::conj (a) * qd) };
            for (int j = 0; j < 4; ++j)
            {
                rowRe[4 * m + j] = columns[j].real();
                rowIm[4 * m + j] = columns[j].imag();
            }
        }
        const Complex r = clusterBins[(size_t) b] - model;
        residualOut[2 * b] = r.real();
        residualOut[2 * b + 1] = r.imag();
        energy += std::norm (r);
    }
    return energy;
}

//==============================================================================
int Analyzer::clusterMembers (const Cluster& c, int* out) const noexcept
{
    // The list keeps ascending candidate order, and entry m owns parameters 4m to 4m + 3
    // throughout a fit.
    int count = 0;
    for (int i = c.first; i < c.first + c.count && count < maxClusterMembers; ++i)
        if (candidates[i].active)
            out[count++] = i;
    return count;
}

// Sum of squared deviations in units of the expected spread; a spread of zero or less means no
// expectation. A frequency 2 spreads off and a decay 1 spread off give 4 + 1 = 5.
double Analyzer::priorPenalty (const Candidate& owner, double omega, double decay) const noexcept
{
    double p = 0.0;
    if (owner.expectedOmegaSd > 0.0)
    {
        const double z = (omega - owner.expectedOmega) / owner.expectedOmegaSd;
        p += z * z;
    }
    if (owner.expectedDecaySd > 0.0)
    {
        const double z = (decay - owner.expectedDecay) / owner.expectedDecaySd;
        p += z * z;
    }
    return p;
}

// The part of the cost that does not come from the data: the priors plus a ridge on the squared
// amplitudes. The Gauss-Newton loop adds matching terms to its matrix and gradient, so a change
// here has to be made there too.
double Analyzer::penalty (const int* list, int count, const double* params) const noexcept
{
    double p = 0.0;
    for (int m = 0; m < count; ++m)
    {
        const double* t = params + 4 * m;
        p += priorPenalty (candidates[list[m]], t[2], t[3]) + (t[0] * t[0] + t[1] * t[1]) * ampWeight;
    }
    return p;
}

void Analyzer::chargeNormalMatrix (int count, int bins) noexcept
{
    // The same size formula as in nextStepKind, which sorts fits by cost. Two members over 10 bins
    // give 9 * 8 * 2 * 10 = 1440.
    workCounter += (4.0 * count + 1.0) * 4.0 * count * 2.0 * bins;
}

namespace
{
// JᵀJ / scale and Jᵀr / scale over the given columns.
void normalEquations (const double* jacobian, const double* residual, int rows, const int* columns,
                      int n, double scale, double* matrix, double* rhs) noexcept
{
    // Accumulates the lower triangle alone and mirrors it at the end. The matrix keeps the full
    // stride even when n is smaller, as in the amplitude solve.
    for (int i = 0; i < n; ++i)
    {
        rhs[i] = 0.0;
        for (int j = 0; j <= i; ++j)
            matrix[i * stride + j] = 0.0;
    }
    for (int row = 0; row < rows; ++row)
    {
        const double* jr = jacobian + (size_t) row * stride;
        for (int i = 0; i < n; ++i)
        {
            const double ji = jr[columns[i]];
            if (ji == 0.0)
                continue;
            rhs[i] += ji * residual[row];
            for (int j = 0; j <= i; ++j)
                matrix[i * stride + j] += ji * jr[columns[j]];
        }
    }
    for (int i = 0; i < n; ++i)
    {
        rhs[i] /= scale;
        for (int j = 0; j <= i; ++j)
        {
            matrix[i * stride + j] /= scale;
            matrix[j * stride + i] = matrix[i * stride + j];
        }
    }
}
} // namespace

// Other candidates are subtracted with the values they hold at this moment, so the result depends
// on the order in which clusters are fitted.
void Analyzer::fitCluster (int clusterIndex, int iterations, bool evaluateOnly) noexcept
{
    Cluster& cl = clusters[clusterIndex];
    const int bins = std::max (0, std::min (cl.binHigh - cl.binLow + 1, maxClusterBins));
    const double binAngle = 2.0 * M_PI / fftSize;
    const double n = usedWindow;

    // 1. The band, less every other partial that reaches into it.
    for (int b = 0; b < bins; ++b)
        clusterBins[(size_t) b] = spectrum[(size_t) (cl.binLow + b)];
    // A partial just outside the band still leaks into it through the window, so the reach extends
    // 16 window bins beyond each edge.
    const double reachLow = cl.binLow * binAngle - 16.0 * binStep;
    const double reachHigh = cl.binHigh * binAngle + 16.0 * binStep;
    // The slot after those of the members, which number at most maxClusterMembers.
    const int spare = maxClusterMembers;
    for (int i = 0; i < candidateCount; ++i)
    {
        const auto& other = candidates[i];
        if ((i >= cl.first && i < cl.first + cl.count) || ! other.active || other.omega < reachLow
            || other.omega > reachHigh || (other.ampRe == 0.0 && other.ampIm == 0.0))
            continue;
        synthPartial (spare, cl.binLow, bins, other.omega, other.decay, withImage (other.omega, binStep));
        const Complex a (other.ampRe, other.ampIm);
        for (int b = 0; b < bins; ++b)
            clusterBins[(size_t) b] -= a * shapeSlot (spare, 0)[b] + std::conj (a) * shapeSlot (spare, 2)[b];
    }

    // 2. Power of the band and the amplitude ridge.
    double power = 0.0, largest = 0.0;
    for (int b = 0; b < bins; ++b)
    {
        power += std::norm (clusterBins[(size_t) b]);
        largest = std::max (largest, std::abs (clusterBins[(size_t) b]));
    }
    cl.binPower = power;
    // A lone steady partial of amplitude a peaks at |a| n / 2 under the Hann window, so this is
    // twice the amplitude the highest bin suggests. With n = 4096 and a peak of 1024 it is 1.0,
    // and an amplitude of that size then costs 1 in penalty. The floor below keeps the weight
    // finite for an empty band.
    const double plausible = 2.0 * largest / (n / 2.0);
    ampWeight = 1.0 / std::pow (std::max (1e-30, plausible), 2.0);

    // 3. Members.
    const int count = clusterMembers (cl, members);
    if (count == 0)
    {
        // Without active members nothing is modelled, so the whole band power counts as residual.
        cl.residual = power;
        cl.cost = power / fitNoise;
        return;
    }
    const int np = 4 * count;
    double params[maxParameters], trial[maxParameters];
    for (int m = 0; m < count; ++m)
    {
        const auto& c = candidates[members[m]];
        params[4 * m] = c.ampRe;
        params[4 * m + 1] = c.ampIm;
        params[4 * m + 2] = c.omega;
        params[4 * m + 3] = c.decay;
    }

    double* residual = residualA.data();
    double* jacobian = jacobianA.data();
    double* trialResidual = residualB.data();
    double* trialJacobian = jacobianB.data();
    const int rows = 2 * bins;

    // 4. Amplitudes alone (the model is linear in them).
    double energy = clusterResidual (cl, count, params, residual, jacobian);
    chargeNormalMatrix (count, bins);
    {
        int columns[2 * maxClusterMembers] {};
        for (int m = 0; m < count; ++m)
        {
            columns[2 * m] = 4 * m;
            columns[2 * m + 1] = 4 * m + 1;
        }
        normalEquations (jacobian, residual, rows, columns, 2 * count, fitNoise, normal, gradient);
        // Two members at nearly the same frequency have nearly equal columns; the tiny lift of the
        // diagonal helps the factorisation through.
        for (int i = 0; i < 2 * count; ++i)
            normal[i * stride + i] *= 1.000000001;
        // The solution replaces the right-hand side and is a correction to the current amplitudes.
        // If the factorisation fails they stay as they were.
        if (choleskySolve (normal, gradient, 2 * count))
            for (int i = 0; i < 2 * count; ++i)
                params[columns[i]] += gradient[i];
    }
    // The omega and decay columns contain the amplitudes, so the Jacobian has to be rebuilt along
    // with the residual before the joint fit.
    energy = clusterResidual (cl, count, params, residual, jacobian);

    auto writeBack = [&] (bool amplitudesOnly) {
        for (int m = 0; m < count; ++m)
        {
            auto& c = candidates[members[m]];
            c.ampRe = params[4 * m];
            c.ampIm = params[4 * m + 1];
            if (! amplitudesOnly)
            {
                c.omega = params[4 * m + 2];
                c.decay = params[4 * m + 3];
            }
        }
    };

    // Here frequencies, decays and omegaVar of the members stay untouched; amplitudes, residual
    // and cost are brought up to date.
    if (evaluateOnly)
    {
        writeBack (true);
        cl.residual = energy;
        cl.cost = energy / fitNoise + penalty (members, count, params);
        return;
    }

    // 7. Damped Gauss-Newton with the priors.
    int columns[maxParameters] {};
    for (int i = 0; i < np; ++i)
        columns[i] = i;
    double cost = energy / fitNoise + penalty (members, count, params);
    double lambda = 0.001;
    // The limit counts accepted steps; rejected trials are bounded separately, at ten per step.
    for (int accepted = 0; accepted < iterations;)
    {
        chargeNormalMatrix (count, bins);
        normalEquations (jacobian, residual, rows, columns, np, fitNoise, normal, gradient);
        for (int m = 0; m < count; ++m)
        {
            const auto& c = candidates[members[m]];
            const double* t = params + 4 * m;
            for (int j = 0; j < 2; ++j)
            {
                // Half the second derivative of the ridge goes on the diagonal and half its slope
                // into the gradient, the same halving that JᵀJ and Jᵀr imply. The two priors below
                // follow the same pattern.
                normal[(4 * m + j) * stride + 4 * m + j] += ampWeight;
                gradient[4 * m + j] -= ampWeight * t[j];
            }
            if (c.expectedOmegaSd > 0.0)
            {
                const double w = 1.0 / (c.expectedOmegaSd * c.expectedOmegaSd);
                normal[(4 * m + 2) * stride + 4 * m + 2] += w;
                gradient[4 * m + 2] -= (t[2] - c.expectedOmega) * w;
            }
            if (c.expectedDecaySd > 0.0)
            {
                const double w = 1.0 / (c.expectedDecaySd * c.expectedDecaySd);
                normal[(4 * m + 3) * stride + 4 * m + 3] += w;
                gradient[4 * m + 3] -= (t[3] - c.expectedDecay) * w;
            }
        }

        double largestDiagonal = 0.0;
        for (int i = 0; i < np; ++i)
            largestDiagonal = std::max (largestDiagonal, normal[i * stride + i]);

        bool stepAccepted = false;
        double improvement = 0.0;
        for (int attempt = 0; attempt < 10 && ! stepAccepted; ++attempt)
        {
            for (int i = 0; i < np; ++i)
            {
                std::copy (normal + i * stride, normal + i * stride + np, trialNormal + i * stride);
                // Damping is relative to each diagonal entry because amplitudes, radians and
                // decays differ in scale. The floor covers entries near zero, such as the omega of
                // a member with no amplitude, whose column vanishes. The solver overwrites its
                // inputs, so matrix and step are copied afresh for every attempt.
                trialNormal[i * stride + i] += lambda * std::max (normal[i * stride + i], 1e-12 * largestDiagonal) + 1e-300;
                step[i] = gradient[i];
            }
            if (! choleskySolve (trialNormal, step, np))
            {
                lambda *= 10.0;
                continue;
            }

            for (int m = 0; m < count; ++m)
            {
                const auto& c = candidates[members[m]];
                for (int j = 0; j < 4; ++j)
                    trial[4 * m + j] = params[4 * m + j] + step[4 * m + j];
                // Clamping comes before the cost is taken, so the acceptance test judges the point
                // that would really be kept. The decay range lets a partial grow by at most a
                // factor e over the window, or fade by e^40.
                trial[4 * m + 2] = std::clamp (trial[4 * m + 2], c.omegaLow, c.omegaHigh);
                trial[4 * m + 3] = std::clamp (trial[4 * m + 3], -1.0 / n, 40.0 / n);
            }
            const double trialEnergy = clusterResidual (cl, count, trial, trialResidual, trialJacobian);
            const double trialCost = trialEnergy / fitNoise + penalty (members, count, trial);
            if (trialCost < cost)
            {
                // Exchanging pointers keeps residual and jacobian matched to params without
                // copying; the old buffers serve the next trial.
                std::swap (residual, trialResidual);
                std::swap (jacobian, trialJacobian);
                std::copy (trial, trial + np, params);
                improvement = cost - trialCost;
                cost = trialCost;
                energy = trialEnergy;
                stepAccepted = true;
            }
            else
            {
                lambda *= 8.0;
            }
        }

        if (! stepAccepted)
            break;
        ++accepted;
        if (improvement < cost * 1e-10 + 1e-12)
            break;
        // An accepted step relaxes the damping. From 0.001, one rejected trial raises it to 0.008
        // and the acceptance that follows lowers it to 0.0016.
        lambda = std::max (1e-12, 0.2 * lambda);
    }

    // 8. Relabelling: members that converged onto each other's expectations swap back.
    bool anySwap = false;
    for (int round = 0; round < count; ++round)
    {
        bool swapped = false;
        for (int a = 0; a < count; ++a)
            for (int b = a + 1; b < count; ++b)
            {
                const auto& ca = candidates[members[a]];
                const auto& cb = candidates[members[b]];
                double* ta = params + 4 * a;
                double* tb = params + 4 * b;
                const double kept = priorPenalty (ca, ta[2], ta[3]) + priorPenalty (cb, tb[2], tb[3]);
                const double exchanged = priorPenalty (ca, tb[2], tb[3]) + priorPenalty (cb, ta[2], ta[3]);
                // A swap leaves the modelled sum unchanged and alters just which candidate owns
                // which partial. It needs a lower joint penalty, with a small margin against
                // swapping back on rounding, and each frequency must lie within the other's
                // limits.
                if (kept * 0.999999999 > exchanged && ta[2] >= cb.omegaLow && ta[2] <= cb.omegaHigh
                    && tb[2] >= ca.omegaLow && tb[2] <= ca.omegaHigh)
                {
                    std::swap_ranges (ta, ta + 4, tb);
                    swapped = anySwap = true;
                }
            }
        if (! swapped)
            break;
    }
    // The Jacobian columns still follow the old order, and the variances below read them by
    // member.
    if (anySwap)
        energy = clusterResidual (cl, count, params, residual, jacobian);

    // 9. Results.
    writeBack (false);
    cl.residual = energy;
    cl.cost = energy / fitNoise + penalty (members, count, params);
    // Charged for the matrix that frequencyVariances builds, as it charges nothing itself.
    chargeNormalMatrix (count, bins);

    // 10. Variances of the fitted string frequencies.
    frequencyVariances (cl, members, count, jacobian, energy);
}

// Takes each frequency's variance from the diagonal of the inverse normal matrix, so uncertainty
// shared with amplitudes, decays and neighbouring members is included. ampWeight must still be
// that of this cluster.
void Analyzer::frequencyVariances (const Cluster& cl, const int* list, int count, const double* jacobian,
                                   double residualEnergy) noexcept
{
    const int bins = std::max (0, std::min (cl.binHigh - cl.binLow + 1, maxClusterBins));
    const int np = 4 * count;
    const double ratio = (double) fftSize / usedWindow;
    // ratio is the oversampling by zero padding, which makes neighbouring bins dependent. With
    // ratio 2, 40 bins, 3 members and energy 56, 40 - 12 = 28 bins remain, so 2 per bin; times 0.5
    // for one real component and 2 for the dependence gives 2, provided noisePower is lower.
    const double sigma2 = std::max (residualEnergy / std::max (bins - 2.0 * count * ratio, 1.0), noisePower) * 0.5 * ratio;

    int columns[maxParameters] {};
    for (int i = 0; i < np; ++i)
        columns[i] = i;
    static const double zeros[2 * maxClusterBins] {};
    // The matrix alone is wanted, so a zero residual is passed in and gradient comes out as zeros.
    normalEquations (jacobian, zeros, 2 * bins, columns, np, sigma2, normal, gradient);

    for (int m = 0; m < count; ++m)
    {
        auto& target = candidates[list[m]];
        if (target.string < 0)
            continue; // hum partials keep their value

        for (int i = 0; i < np; ++i)
        {
            std::copy (normal + i * stride, normal + i * stride + np, trialNormal + i * stride);
            step[i] = 0.0;
        }
        for (int j = 0; j < count; ++j)
        {
            const auto& c = candidates[list[j]];
            trialNormal[(4 * j) * stride + 4 * j] += ampWeight;
            trialNormal[(4 * j + 1) * stride + 4 * j + 1] += ampWeight;
            // The member's own frequency prior is left out, so its variance tells what the data
            // say and does not merely echo the expectation. The priors of the others remain.
            if (j != m && c.expectedOmegaSd > 0.0)
                trialNormal[(4 * j + 2) * stride + 4 * j + 2] += 1.0 / (c.expectedOmegaSd * c.expectedOmegaSd);
            if (c.expectedDecaySd > 0.0)
                trialNormal[(4 * j + 3) * stride + 4 * j + 3] += 1.0 / (c.expectedDecaySd * c.expectedDecaySd);
        }
        for (int i = 0; i < np; ++i)
            trialNormal[i * stride + i] *= 1.000000000001;
        // Solving against a unit vector yields one column of the inverse; its entry at the same
        // index is the variance.
        step[4 * m + 2] = 1.0;

        const bool solved = choleskySolve (trialNormal, step, np);
        const double v = step[4 * m + 2];
        // An infinite variance marks a frequency the data could not determine.
        target.omegaVar = solved && v > 0.0 ? v : std::numeric_limits<double>::infinity();
    }
}
} // namespace tonewell::tuner
