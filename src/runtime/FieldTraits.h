#pragma once

// Field values as JSON: for the scene loader and the sources that read or
// write data themselves. Component headers include Registry.h, which
// describes field types without the JSON library; this header brings it in.

#include <nlohmann/json.hpp>
#include <string>

#include "runtime/Registry.h"

namespace runtime {

namespace detail {
const char* json_kind(const json& value);
bool read_floats(const json& value, float* out, std::size_t min_count, std::size_t max_count,
                 const char* const* names);
std::string reference_text(const GameObject* target, const Component* component);

// Reads `value` into the object at `out`, of the C++ type `type` describes;
// throws DataError through ctx.fail.
void read_field(const FieldType& type, const json& value, void* out, LoadContext& ctx);
json write_field(const FieldType& type, const void* value);
// The same without a load in progress: false instead of an error, and false
// for a reference, which needs a scene to bind.
bool try_read_field(const FieldType& type, const json& value, void* out);

// A record field by field.
void read_record(const ValueTypeInfo& record, const json& value, void* out, LoadContext& ctx);
json write_record(const ValueTypeInfo& record, const void* value);
}  // namespace detail

// Any field type: read, try_read and write through its FieldType. A type with
// its own form in data specialises FieldTraits (declarations only, beside the
// type) and makes its FieldType with custom_field_type below.
template <class F, class Enable>
struct FieldTraits {
    static bool try_read(const json& v, F& out) {
        return detail::try_read_field(FieldTypeOf<F>::get(), v, &out);
    }
    static void read(const json& v, F& out, LoadContext& ctx) {
        detail::read_field(FieldTypeOf<F>::get(), v, &out, ctx);
    }
    static json write(const F& value) { return detail::write_field(FieldTypeOf<F>::get(), &value); }
};

// The FieldType of a type whose FieldTraits specialisation reads and writes
// it; used by its FieldTypeOf<F>::get(), defined in the type's source.
template <class F>
FieldType custom_field_type(std::string name) {
    FieldType t = detail::basic_field_type<F>(FieldType::Kind::Custom, std::move(name));
    t.read = [](const FieldType&, const json& v, void* value, LoadContext& ctx) {
        FieldTraits<F>::read(v, *static_cast<F*>(value), ctx);
    };
    t.write = [](const FieldType&, const void* value) -> json {
        return FieldTraits<F>::write(*static_cast<const F*>(value));
    };
    return t;
}

}  // namespace runtime
