/*
 * Hands the arguments after the program name to the tool and returns its exit code.
 */
#include <iostream>

#include "tools/vlnreg/VlnReg.h"

int main(int argc, char** argv) {
    VlnReg tool(std::cout, std::cerr);
    return tool.Run(std::vector<std::string>(argv + 1, argv + argc));
}
