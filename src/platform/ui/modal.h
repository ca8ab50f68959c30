#pragma once
#include <QString>
#include <functional>
#include <vector>

class QDialog;

namespace velmo::ui {

// Every modal exec() of the program goes through here, so tests can drive
// dialogs without an event loop waiting for a person.
int execModal(QDialog& dialog);

// Fills a window with `prepare` (its lists read from the database), then runs
// it modally. When reading fails the engine's text is shown and the window
// stays closed: Rejected.
int execPrepared(QDialog& dialog, const std::function<void()>& prepare);

// While alive, execModal hands each dialog to the first handler registered for
// its object name (or "*"), which fills and clicks it and returns its result.
// A dialog without a handler is recorded and returns Rejected.
class ModalDriver {
public:
    using Handler = std::function<int(QDialog&)>;
    ModalDriver();
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // Handlers for one name run in the order added, each once; with `repeat`
    // a handler stays for every later opening.
    void on(const QString& objectName, Handler h, bool repeat = false);
    const std::vector<QString>& opened() const { return opened_; }

    int run(QDialog& d);

private:
    struct Entry { QString name; Handler h; bool repeat; };
    std::vector<Entry> handlers_;
    std::vector<QString> opened_;
    ModalDriver* previous_;
};

} // namespace velmo::ui
