/*
 * Registers the label's own fields on top of those Graphic describes; the alignment field also
 * receives the list of its enum values, in declaration order.
 */
#include "runtime/ui/Text.h"

namespace runtime {

void Text::describe(TypeBuilder<Text>& t) {
    t.base<Graphic>();
    t.field("text", &Text::text);
    t.field("font", &Text::font);
    t.field("fontSize", &Text::fontSize);
    t.field("lineSpacing", &Text::lineSpacing);
    t.field("alignment", &Text::alignment,
            {TextAnchor::UpperLeft, TextAnchor::UpperCenter, TextAnchor::UpperRight,
             TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight,
             TextAnchor::LowerLeft, TextAnchor::LowerCenter, TextAnchor::LowerRight});
}

}  // namespace runtime
