#include "constants/FactoryIrTable.h"

namespace tonewell
{
// Plain literals only, so the table is constant-initialised and ready before any
// start-up code (the title list among them) reads it.
const std::array<FactoryIr, factoryIrCount> factoryIrTable { {
    { "Other", "COPPER KETTLE", "01-copper-kettle.wav" },
    { "Other", "IRON LANTERN", "02-iron-lantern.wav" },
    { "Other", "VELVET HAMMER", "03-velvet-hammer.wav" },
    { "Other", "STONE HARBOR", "04-stone-harbor.wav" },
    { "Other", "FROST LINE", "05-frost-line.wav" },
    { "Other", "GRANITE STEP", "06-granite-step.wav" },
    { "Other", "HOLLOW OAK", "07-hollow-oak.wav" },
    { "Other", "BIG BARREL", "08-big-barrel.wav" },
    { "Other", "NIGHT FERRY", "09-night-ferry.wav" },
    { "Other", "OCTOBER FIELD", "10-october-field.wav" },
    { "Other", "WIDE ANGLE", "11-wide-angle.wav" },
    { "Other", "WORLD SPINNER", "12-world-spinner.wav" },
    { "Other", "CHAPEL CHOIR", "13-chapel-choir.wav" },
    { "Other", "CATHODE GLOW", "14-cathode-glow.wav" },
    { "Other", "SILVER PINE", "15-silver-pine.wav" },
    { "Other", "PAPRIKA DUST", "16-paprika-dust.wav" },
    { "Other", "PICKLE JAR", "17-pickle-jar.wav" },
    { "Other", "WASABI ROOT", "18-wasabi-root.wav" },
    { "Other", "PESTO BOWL", "19-pesto-bowl.wav" },
    { "Other", "SPINACH LEAF", "20-spinach-leaf.wav" },
    { "Other", "DILL SEED", "21-dill-seed.wav" },
    { "Vertical 212", "DARK MATTER", "02-dark-matter.wav" },
    { "Vertical 212", "ION CAVITY", "03-ion-cavity.wav" },
    { "Vertical 212", "EVENT HORIZON", "04-event-horizon.wav" },
    { "Vertical 212", "CORONAL FLARE", "06-coronal-flare.wav" },
    { "Vertical 212", "BROWN DWARF", "07-brown-dwarf.wav" },
    { "Vertical 212", "ACCRETION GAP", "08-accretion-gap.wav" },
    { "Vertical 212", "DUST CLOUD", "09-dust-cloud.wav" },
    { "Vertical 212", "BLUE SHIFT", "10-blue-shift.wav" },
    { "Vertical 212", "RED GIANT", "11-red-giant.wav" },
    { "Vertical 212", "PULSAR BEAM", "12-pulsar-beam.wav" },
} };
} // namespace tonewell
