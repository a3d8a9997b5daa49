#pragma once
// The registry from the shell, in the manner of reg.exe:
//   vlnreg query KEY [/v NAME | /ve] [/s]
//   vlnreg add KEY [/v NAME | /ve] [/t TYPE] [/d DATA] [/f]
//   vlnreg delete KEY [/v NAME | /ve | /va] /f
//   vlnreg import FILE.reg
//   vlnreg export KEY FILE.reg [/y]
// Bad input gives one line on the error stream, exit code 1 and no change to any store.

#include <ostream>
#include <string>
#include <vector>

#include "platform/RegistryStore.h"
#include "tools/vlnreg/RegFileReader.h"
#include "tools/vlnreg/RegKeyName.h"

class RegFileWriter;

class VlnReg {
public:
    VlnReg(std::ostream& out, std::ostream& err);

    // args without the program name; gives the exit code.
    int Run(const std::vector<std::string>& args);

private:
    struct Options;

    int Query(const Options& options);
    int Add(const Options& options);
    int Delete(const Options& options);
    int Import(const Options& options);
    int Export(const Options& options);

    // Every change of an import; every hive commits or none does.
    platform::RegResult ApplyAll(const std::vector<RegFileChange>& changes, std::string* failure);

    int Fail(const std::string& message);
    int StoreFailure(const platform::RegistryStore& store, platform::RegResult result);
    int Done();

    std::ostream& m_out;
    std::ostream& m_err;
};
