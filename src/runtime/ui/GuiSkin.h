#pragma once

#include <memory>
#include <string>

#include "runtime/Resources.h"
#include "runtime/math/Color.h"

namespace runtime {

// The look of immediate-mode GUI controls:
//   {"kind": "gui_skin", "font": "DejaVu Sans", "fontSize": 18,
//    "textColor": "#FFFFFF", "buttonColor": "#335577", "boxColor": "#00000080"}
class GuiSkin {
  public:
    static constexpr const char* kind = "gui_skin";

    std::string path;
    std::string font = "DejaVu Sans";
    int fontSize = 14;
    Color textColor = Color::white();
    Color buttonColor{0.25f, 0.25f, 0.25f, 0.9f};
    Color boxColor{0.0f, 0.0f, 0.0f, 0.5f};

    static std::shared_ptr<const GuiSkin> from_file(const ResourceFile& file);
};

}  // namespace runtime
