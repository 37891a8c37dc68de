/*
 * Passes the command-line arguments, without the program name, to App::RunApp.
 */
#include <string>
#include <vector>

#include "app/AppMain.h"

int main(int argc, char** argv) {
    return App::RunApp(std::vector<std::string>(argv + 1, argv + argc));
}
