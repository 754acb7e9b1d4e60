#pragma once

namespace runtime {
class Registry;
}

namespace Demo {
// Registers the demo scenes' components with `r`.
void register_demo_types(runtime::Registry& r);
}  // namespace Demo
