#pragma once
#include <optional>
#include <utility>

namespace velmo {

// What an operation came to: a value, or the refusal that stopped it (the
// refusal carries the exact text to show).
template <class T, class Refusal>
struct Outcome {
    std::optional<T> value;
    Refusal refusal;

    static Outcome ok(T v) { Outcome o; o.value = std::move(v); return o; }
    static Outcome refused(Refusal r) { Outcome o; o.refusal = std::move(r); return o; }
    explicit operator bool() const { return value.has_value(); }
    const T& operator*() const { return *value; }
    const T* operator->() const { return &*value; }
};

} // namespace velmo
