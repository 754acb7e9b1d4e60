#pragma once

#include <string>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

// Beside a text label: the label's five translations. When it first runs it
// remembers the label's font size, registers with the language manager and
// shows the current language; the manager re-labels it on every switch. One
// without any translation leaves its label alone.
class TextLocalise : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::TextLocalise";
    std::string English;
    std::string Arabic;
    std::string French;
    std::string Spanish;
    std::string Chinese;
    runtime::Ref<runtime::Text> text;
    int startsize = 0;
    // The label's alignment when it first runs; Arabic reads from the right,
    // so its lines start at the other side.
    runtime::TextAnchor startalignment = runtime::TextAnchor::UpperLeft;

    static void describe(runtime::TypeBuilder<TextLocalise>& t);

    void onStart() override;

    // Shows the language manager's current language with its font and size.
    void switchtolangage();
    // The Arabic font, line spacing -1, 73 % of the first-run size, aligned
    // from the right where the label was aligned from the left.
    void specialforarabic();
    // The other font, line spacing 1, the first-run size.
    void specialforother();

  private:
    void show(const std::string& translation, const char* language);
};

}  // namespace MAINCONTROLLER
