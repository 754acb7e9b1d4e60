/*
 * Maps each touch phase to a fixed lowercase name; the strings are literals, so callers may keep
 * the pointer and must not free it.
 */
#include "runtime/input/Touch.h"

namespace runtime {

const char* to_string(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Canceled:
            return "canceled";
    }
    return "unknown";
}

}  // namespace runtime
