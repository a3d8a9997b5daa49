#pragma once
// One status report to the maker: the main program builds the form, picks the server and starts
// the reporter program (statpost) with host, path and form; it never touches the network itself
// and never learns the result.

#include <string>

class StatusReport {
public:
    // Reads the installer's values (reporter file name, server path, server host, product
    // version) from the key; the first one missing leaves it and the later ones empty.
    explicit StatusReport(const char* keyPath);

    // Starts the reporter with the report for status, unless the key's Enabled value is 0 or
    // cannot be read, the key names another reporter than statpost, or the program's folder
    // is not one that programs may be taken from (see InstallFolder.h).
    void SendStatusReport(int status);

private:
    std::string m_keyPath;
    std::string m_client;
    std::string m_serverPath;
    std::string m_server;
    std::string m_productVersion;
};

// Makes the main program's folder the current directory (it stays so) and picks the server:
// a "dev.ini" there chooses the development host, else a "stage.ini" the staging host (both
// settings of the POT key), else the POT key's HttpServer read afresh. host is kept when the
// folder cannot be entered, is not trusted (see InstallFolder.h) or the key cannot be read.
void ResolveReportServer(std::string& host);
