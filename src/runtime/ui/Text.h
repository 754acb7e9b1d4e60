#pragma once

#include <string>

#include "runtime/Resources.h"
#include "runtime/ui/Font.h"
#include "runtime/ui/Graphic.h"

namespace runtime {

// Where a text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A text label.
class Text : public Graphic {
  public:
    std::string text;
    Resource<Font> font;  // none: the default font
    int fontSize = 14;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;

    static constexpr const char* type_name = "UI::Text";
    static void describe(TypeBuilder<Text>& t);

    void set_text(std::string value) { text = std::move(value); }
};

}  // namespace runtime
