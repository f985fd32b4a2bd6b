#include "appkit/CheckedSvg.h"

#include "appkit/CheckedXml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vardo::appkit
{
namespace
{
constexpr const char* tooLarge = "it is far larger than any mark";
constexpr const char* notSvg = "it is not an SVG drawing";
constexpr const char* foreign = "it holds images, uses, texts or styles, which a mark never holds";
constexpr const char* misnamed = "it names an element as SVG never does";
constexpr const char* tooMany = "it holds far more elements or attributes than any mark";
constexpr const char* tooFar = "a coordinate, stroke or gradient in it lies far outside any drawing";
constexpr const char* tooTangled = "its references would take far more work to follow than any mark's";
constexpr const char* clipInClip = "a clip path in it is clipped itself";
constexpr const char* tooManyDashes = "a dashed line in it would break into far too many dashes";

// What following references and looking up inherited styles may cost: JUCE searches the
// whole document for every reference and walks every ancestor's attributes and style for
// every property it looks up.
constexpr double largestLookupWork = 16.0e6;
constexpr double largestChainWork = 2.0e6;
constexpr int largestParseCount = 4 * CheckedSvg::maxElements;
constexpr double largestDashCount = 1.0e5;
// Gradient stops and positions are fractions or user-space positions; gradient transforms
// stay near a scale of 1.
constexpr double largestGradientNumber = 1.0e5;
constexpr double largestGradientGain = 1.0e3;
// JUCE makes a dash of 0.001 of any dash length 0 or below.
constexpr double shortestDash = 0.001;

double infinity() { return std::numeric_limits<double>::infinity(); }

// The names JUCE's builder looks for in any letter case (with a complaint when the case
// differs); SVG's names have one case only.
bool misnamedTag (const juce::XmlElement& e)
{
    for (const char* name : { "svg", "g", "defs", "use", "text", "tspan", "image", "style", "stop", "linearGradient",
                              "radialGradient", "clipPath" })
        for (const auto& tag : { e.getTagName(), e.getTagNameWithoutNamespace() })
            if (tag.equalsIgnoreCase (name) && tag != name)
                return true;
    return false;
}

// JUCE's test for a tag, which takes the name with or without its namespace.
bool isTag (const juce::XmlElement& e, const char* name)
{
    return e.getTagName() == name || e.getTagNameWithoutNamespace() == name;
}

bool isLetter (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit (char c) { return c >= '0' && c <= '9'; }

// Every number written in the text, in order. A hex colour or an identifier ("#1e5",
// "a1e99") holds none; a number too large for a double reads as infinite.
std::vector<double> numbersIn (std::string_view text)
{
    std::vector<double> numbers;
    for (std::size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        if (c == '#' || isLetter (c) || c == '_')
        {
            for (++i; i < text.size() && (isLetter (text[i]) || isDigit (text[i]) || text[i] == '_' || text[i] == '-'); ++i)
            {
            }
            continue;
        }
        const bool sign = (c == '-' || c == '+');
        const std::size_t start = sign ? i + 1 : i;
        const bool starts = start < text.size()
                            && (isDigit (text[start]) || (text[start] == '.' && start + 1 < text.size() && isDigit (text[start + 1])));
        if (! starts)
        {
            ++i;
            continue;
        }
        double value = 0;
        const auto* first = text.data() + start;
        const auto [end, error] = std::from_chars (first, text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range)
            value = infinity();
        numbers.push_back (c == '-' ? -value : value);
        i = static_cast<std::size_t> (end - text.data());
        if (end == first)
            ++i;
    }
    return numbers;
}

double largestIn (const std::vector<double>& numbers)
{
    double largest = 0;
    for (const double n : numbers)
        largest = std::isfinite (n) ? std::max (largest, std::abs (n)) : infinity();
    return largest;
}

std::string utf8 (const juce::String& s)
{
    return s.toStdString();
}

// How far JUCE's length units can stretch a number: "in" is 96 of them, a percentage is a
// share of the size it refers to.
double unitStretch (std::string_view value, double size)
{
    double stretch = 1;
    if (std::any_of (value.begin(), value.end(), isLetter))
        stretch = 96;
    if (value.find ('%') != std::string_view::npos)
        stretch = std::max (stretch, 0.01 * size);
    return stretch;
}

// The values a property may take on an element as JUCE looks it up: the attribute, and
// every place in the style text where the name is followed by a value ("name: value;").
std::vector<std::string> propertyValues (const juce::XmlElement& e, const char* name)
{
    std::vector<std::string> values;
    if (e.hasAttribute (name))
        values.push_back (utf8 (e.getStringAttribute (name)));
    const auto style = utf8 (e.getStringAttribute ("style"));
    for (auto at = style.find (name); at != std::string::npos; at = style.find (name, at + 1))
    {
        const auto colon = style.find (':', at);
        if (colon == std::string::npos)
            break;
        const auto end = style.find (';', colon);
        values.push_back (style.substr (colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1));
    }
    return values;
}

bool startsWithUrl (std::string_view value)
{
    const auto first = value.find_first_not_of (" \t\r\n");
    if (first == std::string_view::npos || value.size() - first < 3)
        return false;
    return juce::String (std::string (value.substr (first, 3))).equalsIgnoreCase ("url");
}

// The id a url(#id) value names, as JUCE reads it.
juce::String urlTarget (const std::string& value)
{
    return juce::String (value).fromFirstOccurrenceOf ("#", false, false).upToLastOccurrenceOf (")", false, false).trim();
}

// A bound on a transform: |T(p)| <= gain |p| + shift for every point p (largest
// coordinates), and the composition of two such bounds.
struct Bound
{
    double gain = 1, shift = 0;

    // This outside, `inner` applied first.
    Bound then (Bound inner) const { return { gain * inner.gain, gain * inner.shift + shift }; }
    double reach (double extent) const { return gain * extent + shift; }
};

// A bound of JUCE's reading of an SVG transform list: each piece up to a ')' is a matrix,
// translate, scale, rotate or skew with up to six numbers. A piece that names more than one
// is bounded by the largest of them; numbers that are not finite read as 0, as JUCE reads
// them.
Bound transformBound (const juce::String& list)
{
    Bound bound;
    for (auto rest = list; rest.isNotEmpty(); rest = rest.fromFirstOccurrenceOf (")", false, false))
    {
        juce::StringArray tokens;
        tokens.addTokens (rest.fromFirstOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (")", false, false), ", ", "");
        tokens.removeEmptyStrings (true);
        double n[6];
        for (int i = 0; i < 6; ++i)
        {
            const auto v = static_cast<double> (tokens[i].getFloatValue());
            n[i] = std::isfinite (v) ? v : 0.0;
        }
        const auto name = rest.upToFirstOccurrenceOf ("(", false, false);
        Bound piece { 1, 0 };
        auto widen = [&piece] (double gain, double shift) {
            piece.gain = std::max (piece.gain, gain);
            piece.shift = std::max (piece.shift, shift);
        };
        if (name.containsIgnoreCase ("matrix"))
            widen (std::max (std::abs (n[0]) + std::abs (n[2]), std::abs (n[1]) + std::abs (n[3])), std::max (std::abs (n[4]), std::abs (n[5])));
        if (name.containsIgnoreCase ("translate"))
            widen (1, std::max (std::abs (n[0]), std::abs (n[1])));
        if (name.containsIgnoreCase ("scale"))
            widen (std::max (std::abs (n[0]), std::abs (n[1])), 0);
        if (name.containsIgnoreCase ("rotate"))
            widen (std::sqrt (2.0), 3 * std::max (std::abs (n[1]), std::abs (n[2])));
        if (name.containsIgnoreCase ("skew"))
            widen (1 + std::abs (std::tan (n[0] * juce::MathConstants<double>::pi / 180.0)), 0);
        bound = bound.then (piece);
    }
    return bound;
}

// What an element takes over from its ancestors, as JUCE looks properties up through them.
struct Inherited
{
    Bound place;                  // from the element's coordinates to the drawing's
    Bound inClip;                 // from them to the clip path they are in, when they are
    double width = 512, height = 512, viewWidth = 0, viewHeight = 0;
    double strokeWidth = 1;       // largest stroke width in effect, before transforms
    double dashPeriod = -1;       // shortest dash pattern in effect; -1 for none
    std::vector<juce::String> clips; // ids of the clip paths in effect
    int urls = 0;                 // fill, stroke and clip-path values in effect that are references
    int clipOwner = -1;           // the clip path the element is in, or -1
    double chain = 0;             // attributes and style bytes of the element and its ancestors
};

struct Node
{
    const juce::XmlElement* xml;
    int clipOwner;
    int urls;
    Bound inClip;
    double extent;                // largest local coordinate of its geometry; 0 for none
    double strokeWidth;
    double dashPeriod;
    int segments;
};

class Checker
{
public:
    explicit Checker (const juce::XmlElement& root) : root (root) {}

    juce::String run()
    {
        if (root.getTagNameWithoutNamespace() != "svg")
            return notSvg;
        visit (root, {});
        if (problem.isNotEmpty())
            return problem;
        return checkReferences();
    }

private:
    const juce::XmlElement& root;
    juce::String problem;
    std::vector<Node> nodes;
    std::vector<int> subtreeEnd;                      // one past each node's last descendant
    std::map<juce::String, int> firstWithId;          // as JUCE finds an id
    std::vector<std::pair<int, juce::String>> clipUses; // (node, id) for each clip reference
    Bound widest;                                     // the largest placement of any element
    double attributes = 0, chainWork = 0;

    bool refuse (const char* why)
    {
        if (problem.isEmpty())
            problem = why;
        return false;
    }

    bool within (double reach, double limit = CheckedSvg::largestCoordinate)
    {
        return reach <= limit || refuse (tooFar); // false for NaN too
    }

    void visit (const juce::XmlElement& e, Inherited state)
    {
        if (problem.isNotEmpty())
            return;
        if (static_cast<int> (nodes.size()) >= CheckedSvg::maxElements)
        {
            refuse (tooMany);
            return;
        }
        const auto tag = e.getTagNameWithoutNamespace();
        if (tag == "image" || tag == "use" || tag == "text" || tag == "tspan" || tag == "style" || e.isTextElement())
        {
            refuse (foreign);
            return;
        }
        if (misnamedTag (e))
        {
            refuse (misnamed);
            return;
        }
        attributes += e.getNumAttributes();
        state.chain += e.getNumAttributes() + e.getStringAttribute ("style").getNumBytesAsUTF8();
        chainWork += state.chain;
        if (chainWork > largestChainWork)
        {
            refuse (tooTangled);
            return;
        }

        const auto index = static_cast<int> (nodes.size());
        if (e.hasAttribute ("id") && tag != "defs" && &e != &root)
            firstWithId.emplace (e.getStringAttribute ("id"), index);
        if (e.hasAttribute ("transform"))
        {
            const auto local = transformBound (e.getStringAttribute ("transform"));
            state.place = state.place.then (local);
            state.inClip = state.inClip.then (local);
        }
        if (tag == "svg" && ! placeViewBox (e, state))
            return;
        inherit (e, state, index);

        if (isTag (e, "clipPath"))
        {
            state.clipOwner = index;
            state.inClip = {};
        }
        if (isTag (e, "linearGradient") || isTag (e, "radialGradient"))
            if (! checkGradient (e))
                return;

        Node node { &e, state.clipOwner, state.urls, state.inClip, 0, state.strokeWidth, state.dashPeriod, 0 };
        if (! measure (e, tag, state, node))
            return;
        widest = { std::max (widest.gain, state.place.gain), std::max (widest.shift, state.place.shift) };
        if (node.extent > 0 || node.segments > 0)
            if (! checkDrawn (node, state.place))
                return;
        nodes.push_back (node);
        subtreeEnd.push_back (0);
        for (auto* child : e.getChildIterator())
            visit (*child, state);
        subtreeEnd[(size_t) index] = static_cast<int> (nodes.size());
    }

    // An svg element's size and view box, and the fit of one into the other, as JUCE
    // places them.
    bool placeViewBox (const juce::XmlElement& e, Inherited& state)
    {
        auto length = [&] (const char* name, double fallback) {
            if (! e.hasAttribute (name))
                return fallback;
            const auto value = utf8 (e.getStringAttribute (name));
            return largestIn (numbersIn (value)) * unitStretch (value, std::max (state.viewWidth, state.viewHeight));
        };
        const double width = length ("width", state.width), height = length ("height", state.height);
        if (! within (width) || ! within (height))
            return false;
        const double parentViewWidth = state.viewWidth, parentViewHeight = state.viewHeight;
        state.width = width > 0 ? width : 100;
        state.height = height > 0 ? height : 100;
        if (e.hasAttribute ("viewBox"))
        {
            const auto value = utf8 (e.getStringAttribute ("viewBox"));
            const auto numbers = numbersIn (value);
            const double stretch = unitStretch (value, 0);
            if (! within (largestIn (numbers) * stretch))
                return false;
            if (numbers.size() >= 4 && numbers[2] > 0 && numbers[3] > 0)
            {
                state.viewWidth = numbers[2] * stretch;
                state.viewHeight = numbers[3] * stretch;
                if (e.getStringAttribute ("preserveAspectRatio").trim().isNotEmpty())
                {
                    // The view box is fitted into the size: a scale of at most the larger
                    // of the two ratios, the box's corner moved by at most the size.
                    const double smallest = std::min (numbers[2], numbers[3]);
                    const double gain = std::max (state.width, state.height) / smallest;
                    const Bound fit { gain, gain * std::max (std::abs (numbers[0]), std::abs (numbers[1])) * stretch
                                                + std::max (state.width, state.height) };
                    state.place = state.place.then (fit);
                    state.inClip = state.inClip.then (fit);
                    if (! within (state.place.gain) || ! within (state.place.shift))
                        return false;
                }
            }
        }
        else
        {
            if (parentViewWidth == 0)
                state.viewWidth = state.width;
            if (parentViewHeight == 0)
                state.viewHeight = state.height;
        }
        return true;
    }

    // The properties JUCE looks up through the ancestors.
    void inherit (const juce::XmlElement& e, Inherited& state, int index)
    {
        const double size = std::max (state.viewWidth, state.viewHeight);
        if (const auto widths = propertyValues (e, "stroke-width"); ! widths.empty())
        {
            state.strokeWidth = 0;
            for (const auto& w : widths)
                state.strokeWidth = std::max (state.strokeWidth, largestIn (numbersIn (w)) * unitStretch (w, size));
        }
        if (const auto dashes = propertyValues (e, "stroke-dasharray"); ! dashes.empty())
        {
            state.dashPeriod = -1;
            for (const auto& d : dashes)
            {
                const auto lengths = numbersIn (d);
                if (lengths.empty())
                    continue;
                double period = 0;
                for (const double l : lengths)
                    period += std::isfinite (l) && l > shortestDash ? l : shortestDash;
                state.dashPeriod = state.dashPeriod < 0 ? period : std::min (state.dashPeriod, period);
            }
        }
        int urls = 0;
        bool ownUrls[3] = {};
        const char* referring[] = { "fill", "stroke", "clip-path" };
        for (int p = 0; p < 3; ++p)
        {
            const auto values = propertyValues (e, referring[p]);
            for (const auto& v : values)
                if (startsWithUrl (v))
                {
                    ownUrls[p] = true;
                    if (p == 2)
                        clipUses.push_back ({ index, urlTarget (v) });
                }
            urls += ownUrls[p] ? 1 : 0;
        }
        // A property the element sets itself stands for the inherited one; take the larger
        // count of references either way.
        state.urls = std::max (state.urls, urls);
        if (! ownUrls[2])
            for (const auto& id : state.clips)
                clipUses.push_back ({ index, id });
        else
        {
            state.clips.clear();
            for (const auto& v : propertyValues (e, "clip-path"))
                if (startsWithUrl (v))
                    state.clips.push_back (urlTarget (v));
        }
    }

    bool checkGradient (const juce::XmlElement& e)
    {
        for (const char* name : { "x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy" })
            if (e.hasAttribute (name))
            {
                const auto value = utf8 (e.getStringAttribute (name));
                if (! within (largestIn (numbersIn (value)) * unitStretch (value, 1), largestGradientNumber))
                    return false;
            }
        const auto placed = transformBound (e.getStringAttribute ("gradientTransform"));
        return within (placed.gain, largestGradientGain) && within (placed.shift);
    }

    // The element's own geometry: its largest local coordinate and how many segments its
    // outline has.
    bool measure (const juce::XmlElement& e, const juce::String& tag, const Inherited& state, Node& node)
    {
        auto length = [&] (const char* name, double size) {
            const auto value = utf8 (e.getStringAttribute (name));
            return largestIn (numbersIn (value)) * unitStretch (value, size);
        };
        const double w = state.viewWidth, h = state.viewHeight;
        if (tag == "path")
        {
            // Every point the outline is built from, as JUCE reads the path; a point that is
            // not a number lies beyond any drawing.
            const auto path = juce::Drawable::parseSVGPath (e.getStringAttribute ("d"));
            for (juce::Path::Iterator i (path); i.next();)
            {
                ++node.segments;
                for (const float v : { i.x1, i.y1, i.x2, i.y2, i.x3, i.y3 })
                    node.extent = std::isfinite (v) ? std::max (node.extent, std::abs ((double) v)) : infinity();
            }
        }
        else if (tag == "rect")
        {
            node.extent = std::max (length ("x", w) + length ("width", w), length ("y", h) + length ("height", h));
            node.segments = 8;
        }
        else if (tag == "circle")
        {
            node.extent = std::max (length ("cx", w), length ("cy", h)) + length ("r", w);
            node.segments = 4;
        }
        else if (tag == "ellipse")
        {
            node.extent = std::max (length ("cx", w) + length ("rx", w), length ("cy", h) + length ("ry", h));
            node.segments = 4;
        }
        else if (tag == "line")
        {
            node.extent = std::max ({ length ("x1", w), length ("x2", w), length ("y1", h), length ("y2", h) });
            node.segments = 1;
        }
        else if (tag == "polyline" || tag == "polygon")
        {
            const auto points = utf8 (e.getStringAttribute ("points"));
            const auto numbers = numbersIn (points);
            node.extent = largestIn (numbers) * unitStretch (points, 0);
            node.segments = static_cast<int> (numbers.size() / 2) + 1;
        }
        return ! std::isnan (node.extent) || refuse (tooFar);
    }

    // A drawn outline, its stroke and its dashes, placed as the drawing places it.
    bool checkDrawn (const Node& node, Bound place)
    {
        if (! within (place.reach (node.extent)) || ! within (place.gain * node.strokeWidth))
            return false;
        if (node.dashPeriod > 0)
        {
            // Each segment (a line or a curve, whose length is at most three times the box's
            // diagonal) fits in the outline's box; dashes keep their length whatever the
            // transform.
            const double box = 2 * place.reach (node.extent);
            const double outline = node.segments * 3 * std::sqrt (2.0) * box;
            if (! (outline / node.dashPeriod <= largestDashCount))
                return refuse (tooManyDashes);
        }
        return true;
    }

    // Clip paths are built again for every element they clip, in the place of the element's
    // parent; every reference is a search of the whole document.
    juce::String checkReferences()
    {
        std::map<int, int> usesOfClip;
        for (const auto& [user, id] : clipUses)
        {
            const auto found = firstWithId.find (id);
            if (found == firstWithId.end() || ! isTag (*nodes[(size_t) found->second].xml, "clipPath"))
                continue;
            // A clip path built inside another one may be the one around it: JUCE would
            // build them in a circle.
            if (nodes[(size_t) user].clipOwner >= 0)
                return clipInClip;
            ++usesOfClip[found->second];
        }

        double lookups = 0;
        int parses = 0;
        for (const auto& node : nodes)
        {
            const int uses = node.clipOwner >= 0 ? usesOfClip[node.clipOwner] : 0;
            const int count = 1 + uses;
            parses += count;
            // A gradient named by a reference may name another one for its stops.
            lookups += count * 2.0 * node.urls;
            if (uses > 0 && (node.extent > 0 || node.segments > 0) && ! checkDrawn (node, widest.then (node.inClip)))
                return problem;
        }
        if (parses > largestParseCount || lookups * (static_cast<double> (nodes.size()) + attributes) > largestLookupWork)
            return tooTangled;
        return {};
    }
};

// The text without its comments: the checked XML reader takes none, and marks drawn by
// hand or by a program often carry one. An unclosed comment leaves the text as it is, to be
// refused as malformed.
std::string withoutComments (std::string_view text)
{
    std::string kept;
    kept.reserve (text.size());
    for (std::size_t at = 0; at < text.size();)
    {
        const auto open = text.find ("<!--", at);
        if (open == std::string_view::npos)
        {
            kept.append (text.substr (at));
            break;
        }
        const auto close = text.find ("-->", open + 4);
        if (close == std::string_view::npos)
            return std::string (text);
        kept.append (text.substr (at, open - at));
        at = close + 3;
    }
    return kept;
}
} // namespace

CheckedSvg CheckedSvg::fromText (const void* text, std::size_t size)
{
    CheckedSvg built;
    if (text == nullptr || size == 0)
    {
        built.problem = notSvg;
        return built;
    }
    if (size > maxBytes)
    {
        built.problem = tooLarge;
        return built;
    }
    const auto plain = withoutComments (std::string_view (static_cast<const char*> (text), size));
    auto read = CheckedXml::fromText (plain.data(), plain.size());
    if (read.xml == nullptr)
    {
        built.problem = read.problem;
        return built;
    }
    if (const auto problem = Checker (*read.xml).run(); problem.isNotEmpty())
    {
        built.problem = problem;
        return built;
    }
    built.drawable = juce::Drawable::createFromSVG (*read.xml);
    if (built.drawable == nullptr)
        built.problem = notSvg;
    return built;
}
} // namespace vardo::appkit
