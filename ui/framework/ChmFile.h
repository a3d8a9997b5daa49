#pragma once
// Read access to the topics of a compiled help file (.chm). The help library is loaded with the
// first file opened; without it no file opens.

#include <memory>
#include <optional>
#include <string>

struct chmFile;

class ChmFile {
public:
    // nullptr when the file is missing or is not a help file.
    static std::unique_ptr<ChmFile> Open(const std::string& path);
    ~ChmFile();
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    // The bytes of a topic or picture, by its name inside the file ("ov_ra_1.html" or
    // "/ov_ra_1.html"); nothing when the file holds no such object.
    std::optional<std::string> Read(const std::string& objectName) const;

private:
    explicit ChmFile(chmFile* handle) : m_handle(handle) {}
    chmFile* m_handle;
};
