/*
 * Supplies a fixed list of accepted TOML texts, each paired with the dump its parsed tree must
 * give. Two long cabinet presets are kept as raw strings beside hand-written dumps, and the short
 * samples are spelled inline in the list. A text and its dump have to change together, since the
 * parser tests compare them as plain strings. The fuzz tests take only the texts, as starting
 * points for mutation.
 */
#include "TomlCorpus.h"

namespace cabir::toml::test
{
namespace
{
const char* const defaultCabinet = R"(cabir = 1
box = "1x12-round"
back = "own"
horn = true
horn_db = 0
blend = 0.500
align = true
invert = false

[mic.a]
on = true
x = -0.300
y = 0.000
distance = 0.050
angle = 0.0

[mic.b]
on = false
model = "u87"
x = 0.400
y = 0.000
distance = 0.250
angle = 0.0
shift = 0.000
)";

// A number with a point is dumped as d(mantissa,decimals), which keeps trailing zeros: 0.500 gives
// d(500,3), not d(5,1), and 0.0 gives d(0,1). A number without a point, such as horn_db = 0, stays
// a bare integer. The headers [mic.a] and [mic.b] share one mic table, in the order they were
// read.
const char* const defaultCabinetModel =
    "{cabir=1,box=\"1x12-round\",back=\"own\",horn=true,horn_db=0,blend=d(500,3),align=true,invert=false,"
    "mic={a={on=true,x=d(-300,3),y=d(0,3),distance=d(50,3),angle=d(0,1)},"
    "b={on=false,model=\"u87\",x=d(400,3),y=d(0,3),distance=d(250,3),angle=d(0,1),shift=d(0,3)}}}";

// Gives some keys of the preset above in another form: blend and distance of mic.b have no point
// here, and decimals vary in length.
const char* const handEditedPreset = R"(name = "8x10 STACK"
style = "Rock"
cabir = 1
box = "8x10-classic"
back = "closed"
speaker = "flat"
cone = "paper"
wall = true
horn = false
horn_db = -12
blend = 1
align = true
invert = false

[mic.a]
on = true
model = "md421"
x = 0.25
y = -1.5
distance = 0.1
angle = 45.0

[mic.b]
on = true
model = "u87"
x = 0.400
y = 0.000
distance = 2
angle = 90.0

[eq]
on = true
high_pass = 77
low_pass = 9000
high_pass_slope = 24
low_pass_slope = 12

[eq.bell1]
hz = 250
db = -3.5
q = 1.00
)";

// The written form decides the kind, not the key: blend = 1 is dumped as 1, while x = 0.25 becomes
// d(25,2) and angle = 45.0 becomes d(450,1). The table bell1 follows the plain keys of eq because
// its header comes after them.
const char* const handEditedPresetModel =
    "{name=\"8x10 STACK\",style=\"Rock\",cabir=1,box=\"8x10-classic\",back=\"closed\",speaker=\"flat\","
    "cone=\"paper\",wall=true,horn=false,horn_db=-12,blend=1,align=true,invert=false,"
    "mic={a={on=true,model=\"md421\",x=d(25,2),y=d(-15,1),distance=d(1,1),angle=d(450,1)},"
    "b={on=true,model=\"u87\",x=d(400,3),y=d(0,3),distance=2,angle=d(900,1)}},"
    "eq={on=true,high_pass=77,low_pass=9000,high_pass_slope=24,low_pass_slope=12,"
    "bell1={hz=250,db=d(-35,1),q=d(100,2)}}}";
} // namespace

const std::vector<ValidSample>& validSamples()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // In the dumps i{...} marks an inline table, [[...]] a list of tables, and \x0A a byte shown
    // in hex. Adding or removing a sample also shifts which seeds the fuzz test draws, and so its
    // mutants.
    static const std::vector<ValidSample> samples {
        { "", "{}" },
        { "# only a comment\n\n   \t\n# another one\n", "{}" },
        { "a = 1", "{a=1}" },
        { "  a\t=\t1  # trailing\n", "{a=1}" },
        { "a = 1\r\nb = 2\r\n", "{a=1,b=2}" },
        { "[ a . b ]\nc = true\n", "{a={b={c=true}}}" },
        { "a . b = 1\na.c = false\n", "{a={b=1,c=false}}" },
        { "[a.b]\nx = 1\n[a]\ny = 2\n", "{a={b={x=1},y=2}}" },
        { "[a] # section\nb.c = 1\nb.d = 2\n", "{a={b={c=1,d=2}}}" },
        { "[[t]]\nx = 1\n[[t]]\nx = 2\n", "{t=[[{x=1},{x=2}]]}" },
        { "[[t]]\n[t.s]\nx = 1\n[[t]]\n", "{t=[[{s={x=1}},{}]]}" },
        { "[[a.t]]\nx = 1\n[a]\ny = 2\n", "{a={t=[[{x=1}]],y=2}}" },
        { "n = 1_000\nz = -0\np = +7\nbig = 9223372036854775807\nsmall = -9223372036854775808\n",
          "{n=1000,z=0,p=7,big=9223372036854775807,small=-9223372036854775808}" },
        { "a = 0.500\nb = -0.0\nc = 0.123456789\nd = 9007199254740.992\ne = +1.5\nf = 1_0.0_5\n",
          "{a=d(500,3),b=d(-0,1),c=d(123456789,9),d=d(9007199254740992,3),e=d(15,1),f=d(1005,2)}" },
        { "t = true\nf = false\n", "{t=true,f=false}" },
        { "s = \"tab\there\"\ne = \"\\u00E9\\U0001F600\"\nq = \"say \\\"hi\\\" \\\\ \\b\\f\\n\\r\\t\"\nraw = \"\xC3\xA9\"\nempty = \"\"\n",
          "{s=\"tab\\x09here\",e=\"\\xC3\\xA9\\xF0\\x9F\\x98\\x80\",q=\"say \\x22hi\\x22 \\x5C \\x08\\x0C\\x0A\\x0D\\x09\","
          "raw=\"\\xC3\\xA9\",empty=\"\"}" },
        { "m = \"\"\"\nline1\nline2\"\"\"\n", "{m=\"line1\\x0Aline2\"}" },
        { "m = \"\"\"a \\\n    \n   b\"\"\"\n", "{m=\"a b\"}" },
        { "m = \"\"\"\"\"x\"\"\"\"\"\n", "{m=\"\\x22\\x22x\\x22\\x22\"}" },
        { "m = \"\"\"a\r\nb \"q\" \"\"\"\"\n", "{m=\"a\\x0Ab \\x22q\\x22 \\x22\"}" },
        { "a = [\n  1, # one\n  2,\n]\nb = []\nc = [\"x\", \"y\"]\nd = [true,false]\ne = [0.5, 1.25]\n",
          "{a=[1,2],b=[],c=[\"x\",\"y\"],d=[true,false],e=[d(5,1),d(125,2)]}" },
        { "a = [1,2]#c\n", "{a=[1,2]}" },
        { "p = {}\nq = { a = 1, b.c = 2 }\nr = {s = {t = \"u\"}}\n",
          "{p=i{},q=i{a=1,b={c=2}},r=i{s=i{t=\"u\"}}}" },
        { "t = [{x = 1}, {y = \"z\"}]\nu = [\n  { a = [1] },\n]\n",
          "{t=[[i{x=1},i{y=\"z\"}]],u=[[i{a=[1]}]]}" },
        { "\"a b\" = 1\n\"\" = 2\n\"\xC3\xA9\" = 3\n\"a.b\".c = 4\n\"\\u0041\" = 5\n",
          "{\"a b\"=1,\"\"=2,\"\\xC3\\xA9\"=3,\"a.b\"={c=4},A=5}" },
        { "[a.b]\n[a]\n", "{a={b={}}}" },
        { "x = \"a # not a comment\" # a comment\n", "{x=\"a # not a comment\"}" },
        { "s = { m = \"\"\"\nx\ny\"\"\", n = 1 }\n", "{s=i{m=\"x\\x0Ay\",n=1}}" },
        { defaultCabinet, defaultCabinetModel },
        { handEditedPreset, handEditedPresetModel },
    };
    return samples;
}
} // namespace cabir::toml::test
