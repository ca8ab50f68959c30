#pragma once
#include "platform/db/error.h"

#include <QApplication>
#include <QObject>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace velmo::ui {

// The one way a database failure is shown: the engine's text as an error box
// through Msg (the transaction inside has rolled back); the failed statement
// goes to the diagnostic output, never to the operator. A handler that catches
// a DbError because it must do more (keep a window open, release something)
// shows it with this too.
void showDbError(const db::DbError& e);
// The former name, for the event guard below.
inline void showEscapedDbError(const db::DbError& e) { showDbError(e); }

namespace detail {

// Calls `f` (after `self`, for a member function) with the first N of `args`,
// the most that it takes: a slot may take fewer arguments than its signal has.
template <std::size_t N, class F, class... Self, class Tuple>
void callWithPrefix(F& f, Tuple& args, Self*... self) {
    auto call = [&]<std::size_t... I>(std::index_sequence<I...>) {
        if constexpr (std::is_invocable_v<F&, Self*..., std::tuple_element_t<I, Tuple>...>)
            std::invoke(f, self..., std::get<I>(args)...);
    };
    constexpr bool fits = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::is_invocable_v<F&, Self*..., std::tuple_element_t<I, Tuple>...>;
    }(std::make_index_sequence<N>{});
    if constexpr (fits) {
        call(std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the handler takes none of the signal's arguments");
        if constexpr (N > 0) callWithPrefix<N - 1>(f, args, self...);
    }
}

} // namespace detail

// connect() for a handler that may meet a database failure: the handler runs
// inside a guard, so a DbError ends in showDbError within the slot (an
// exception must not leave a slot through Qt's signal delivery). `handler` is a
// member function of `receiver` or a function object, taking the signal's
// arguments, the first few of them, or none; its result is dropped.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler handler) {
    return QObject::connect(sender, signal, receiver, [receiver, handler](auto&&... args) mutable {
        auto all = std::forward_as_tuple(args...);
        try {
            if constexpr (std::is_member_function_pointer_v<Handler>)
                detail::callWithPrefix<sizeof...(args)>(handler, all, receiver);
            else
                detail::callWithPrefix<sizeof...(args)>(handler, all);
        } catch (const db::DbError& e) {
            showDbError(e);
        }
    });
}

// The program's application object: every event, and so every slot and
// handler it reaches, is delivered inside the guard as well, the backstop for
// a connection made without connectGuarded.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace velmo::ui
