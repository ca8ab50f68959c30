#include "app/program.h"
#include "platform/ui/guard.h"

int main(int argc, char** argv) {
    velmo::ui::Application app(argc, argv);
    return velmo::app::run();
}
