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
// A dialog without a handler is recorded and returns Rejected. A script is a
// claim about what the window does: when the driver ends, every handler that
// never ran, and every dialog opened that was declared not to open, is told to
// the reporter (a test program installs one that fails the test).
class ModalDriver {
public:
    using Handler = std::function<int(QDialog&)>;
    using Reporter = std::function<void(const QString& problem)>;
    ModalDriver();
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // Handlers for one name run in the order added, each once; with `repeat`
    // a handler stays for every later opening (and must still run once).
    void on(const QString& objectName, Handler h, bool repeat = false);
    // The dialog `objectName` must not open while this driver lives: it is
    // rejected unshown and reported when it does.
    void expectNotOpened(const QString& objectName);
    const std::vector<QString>& opened() const { return opened_; }
    // The handlers that have not run yet, by object name.
    std::vector<QString> unused() const;

    int run(QDialog& d);

    // Where the problems of every driver go (none installed: they are
    // dropped); returns the reporter it replaces.
    static Reporter setReporter(Reporter r);

private:
    struct Entry { QString name; Handler h; bool repeat; bool used = false; bool forbidden = false; };
    std::vector<Entry> handlers_;
    std::vector<QString> opened_;
    ModalDriver* previous_;
};

} // namespace velmo::ui
