/*
 * Program entry point: passes the command-line arguments to app::RunTarnex and returns its exit
 * code.
 */
#include "app/Startup.h"

int main(int argc, char* argv[]) { return app::RunTarnex(argc, argv); }
