#pragma once
// The status reporter: posts the form body given on its command line to host and path, once, and
// ends. No window, no settings, no state; a failed send leaves one line in the log file when that
// file already exists.

#include <string>
#include <vector>

class CStatpostApp {
public:
    // args are the arguments after the program name: host (optionally "host:port"), object path,
    // form body. Any other count sends nothing. Always 0: nobody reads the result.
    int Run(const std::vector<std::string>& args);
};
