#pragma once
#include "platform/db/error.h"

#include <QApplication>
#include <QObject>
#include <functional>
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

// connect() for a handler that may meet a database failure: the handler runs
// inside a guard, so a DbError ends in showDbError within the slot (an
// exception must not leave a slot through Qt's signal delivery). `handler` is a
// member function of `receiver` or a function object, taking the signal's
// arguments or none; its result is dropped.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler handler) {
    return QObject::connect(sender, signal, receiver, [receiver, handler](auto&&... args) {
        try {
            if constexpr (std::is_member_function_pointer_v<Handler>) {
                if constexpr (std::is_invocable_v<Handler&, Receiver*, decltype(args)...>)
                    std::invoke(handler, receiver, std::forward<decltype(args)>(args)...);
                else
                    std::invoke(handler, receiver);
            } else if constexpr (std::is_invocable_v<Handler&, decltype(args)...>) {
                std::invoke(handler, std::forward<decltype(args)>(args)...);
            } else {
                std::invoke(handler);
            }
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
