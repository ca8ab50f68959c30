#pragma once
#include "platform/icon.h"

#include <QString>
#include <optional>
#include <utility>

namespace velmo {

// The field of a result that names none.
enum class NoField { None };

// Why an operation did not happen, in the one shape every logic unit uses:
// the exact text to show, its icon, the box the window puts the focus on and
// whether the member the operation was about no longer exists (the window then
// clears the member on display). An empty text means "stop silently".
// `Field` is the operation's own enum of boxes; its first value (0) is "none".
template <class Field = NoField>
struct Refusal {
    QString text;
    Icon icon = Icon::Warning;
    Field field{};
    bool memberGone = false;

    static Refusal gone(QString text) {
        Refusal r;
        r.text = std::move(text);
        r.memberGone = true;
        return r;
    }
};

// What an operation came to: a value, or the refusal that stopped it.
template <class T, class Field = NoField>
struct Outcome {
    using RefusalType = velmo::Refusal<Field>;
    std::optional<T> value;
    RefusalType refusal;

    static Outcome ok(T v) { Outcome o; o.value = std::move(v); return o; }
    static Outcome refused(RefusalType r) { Outcome o; o.refusal = std::move(r); return o; }
    static Outcome refused(QString text, Icon icon = Icon::Warning, Field field = Field{}) {
        return refused(RefusalType{std::move(text), icon, field, false});
    }
    // The member is gone (deleted or renumbered meanwhile).
    static Outcome gone(QString text) { return refused(RefusalType::gone(std::move(text))); }

    explicit operator bool() const { return value.has_value(); }
    const T& operator*() const { return *value; }
    const T* operator->() const { return &*value; }
};

// The value of an operation that yields nothing but success.
struct Done {};

} // namespace velmo
