/*
 * Passes the arguments after the program name to CStatpostApp and exits with its result.
 */
#include <string>
#include <vector>

#include "statpost/StatpostApp.h"

int main(int argc, char** argv) {
    return CStatpostApp().Run(std::vector<std::string>(argv + 1, argv + argc));
}
