#pragma once

#include "runtime/Registry.h"
#include "runtime/math/Color.h"

namespace runtime {

// The parameters of a procedural jet: a faceted fuselage with nose and tail
// taper, swept wings, a horizontal tail, one or two fins, a canopy, optional
// canards, side intakes and one or two nozzles. Lengths are metres; positions
// along the fuselage are fractions of its length measured from the nose.
// The model's nose points along +z, its centre is the origin.
struct JetShape {
    /* FUSELAGE */
    float length = 14.0f;
    float radius = 0.85f;      // half-width at the widest
    float height = 1.1f;       // height over width of the cross-section
    float noseLength = 0.3f;   // fraction of the length
    float tailRadius = 0.65f;  // fraction of the radius at the tail end
    int sides = 8;

    /* WINGS */
    float wingSpan = 10.0f;
    float wingRootChord = 5.0f;
    float wingTipChord = 1.2f;
    float wingSweep = 38.0f;     // leading edge, degrees
    float wingPosition = 0.45f;  // root leading edge
    float wingHeight = 0.0f;     // -1 low wing .. 1 shoulder wing
    float wingDihedral = -3.0f;  // degrees
    float wingThickness = 0.22f;

    /* HORIZONTAL TAIL (span 0: none) */
    float tailSpan = 5.0f;
    float tailRootChord = 2.4f;
    float tailTipChord = 0.9f;
    float tailSweep = 40.0f;
    float tailPosition = 0.78f;

    /* FINS */
    int finCount = 1;  // 1 on the centre line, 2 canted apart
    float finHeight = 2.8f;
    float finRootChord = 3.2f;
    float finTipChord = 1.1f;
    float finSweep = 45.0f;
    float finPosition = 0.72f;
    float finCant = 15.0f;  // degrees outwards, twin fins only

    /* CANOPY */
    float canopyLength = 3.2f;
    float canopyWidth = 0.6f;  // fraction of the radius
    float canopyHeight = 0.7f;
    float canopyPosition = 0.22f;  // front end

    /* CANARDS (span 0: none) */
    float canardSpan = 0.0f;
    float canardChord = 1.2f;
    float canardPosition = 0.3f;

    /* ENGINES AND INTAKES */
    int engineCount = 1;
    float nozzleRadius = 0.8f;  // fraction of the tail radius (per nozzle)
    float nozzleLength = 0.9f;
    float intakeSize = 0.0f;  // fraction of the radius; 0: none

    /* FIXED COLOURS (the rest takes the paint) */
    Color canopyColor{0.12f, 0.17f, 0.24f, 1.0f};
    Color nozzleColor{0.22f, 0.22f, 0.24f, 1.0f};

    static constexpr const char* type_name = "Graphics::JetShape";
    static void describe(ValueTypeBuilder<JetShape>& t);
};

}  // namespace runtime
