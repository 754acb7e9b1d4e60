/*
 * Binds each JetShape parameter to a field name for the registry. Nothing is computed or
 * range-checked here; a default comes from the struct, and a new member needs its own line here to
 * become a described field.
 */
#include "runtime/graphics/JetShape.h"

namespace runtime {

void JetShape::describe(ValueTypeBuilder<JetShape>& t) {
    t.field("length", &JetShape::length);
    t.field("radius", &JetShape::radius);
    t.field("height", &JetShape::height);
    // A fraction, unlike the three metre or ratio values above it: 0.3 of the default 14 m length
    // makes a 4.2 m nose.
    t.field("noseLength", &JetShape::noseLength);
    t.field("tailRadius", &JetShape::tailRadius);
    t.field("sides", &JetShape::sides);
    t.field("wingSpan", &JetShape::wingSpan);
    t.field("wingRootChord", &JetShape::wingRootChord);
    t.field("wingTipChord", &JetShape::wingTipChord);
    t.field("wingSweep", &JetShape::wingSweep);
    // Measured from the nose as a fraction of the length, so 0.45 of 14 m puts the wing root's
    // leading edge 6.3 m back.
    t.field("wingPosition", &JetShape::wingPosition);
    t.field("wingHeight", &JetShape::wingHeight);
    t.field("wingDihedral", &JetShape::wingDihedral);
    t.field("wingThickness", &JetShape::wingThickness);
    t.field("tailSpan", &JetShape::tailSpan);
    t.field("tailRootChord", &JetShape::tailRootChord);
    t.field("tailTipChord", &JetShape::tailTipChord);
    t.field("tailSweep", &JetShape::tailSweep);
    t.field("tailPosition", &JetShape::tailPosition);
    t.field("finCount", &JetShape::finCount);
    t.field("finHeight", &JetShape::finHeight);
    t.field("finRootChord", &JetShape::finRootChord);
    t.field("finTipChord", &JetShape::finTipChord);
    t.field("finSweep", &JetShape::finSweep);
    t.field("finPosition", &JetShape::finPosition);
    t.field("finCant", &JetShape::finCant);
    t.field("canopyLength", &JetShape::canopyLength);
    t.field("canopyWidth", &JetShape::canopyWidth);
    t.field("canopyHeight", &JetShape::canopyHeight);
    t.field("canopyPosition", &JetShape::canopyPosition);
    t.field("canardSpan", &JetShape::canardSpan);
    t.field("canardChord", &JetShape::canardChord);
    t.field("canardPosition", &JetShape::canardPosition);
    t.field("engineCount", &JetShape::engineCount);
    // Chains two fractions: 0.8 of the tail radius, itself 0.65 of the 0.85 m radius, is about
    // 0.44 m. Changing radius or tailRadius rescales the nozzles too.
    t.field("nozzleRadius", &JetShape::nozzleRadius);
    t.field("nozzleLength", &JetShape::nozzleLength);
    t.field("intakeSize", &JetShape::intakeSize);
    t.field("canopyColor", &JetShape::canopyColor);
    t.field("nozzleColor", &JetShape::nozzleColor);
}

}  // namespace runtime
