#include "app/startup.h"
#include "ui/program.h"

// Composes the program: the shell of app/ started with the windows of ui/.
int main(int argc, char **argv) { return app::startUp(argc, argv, ui::programOptions()); }
