#pragma once
// The host's expansion archive of extra resources. Without one the path is "/" and nothing is
// in it, which is the desktop's case.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class ExpansionArchive {
  public:
    virtual ~ExpansionArchive() = default;
    virtual std::string path() const = 0;
    virtual std::vector<std::string> list() const = 0;
    // Bytes read for the named file; 0 when it is not there.
    virtual size_t fileSize(const std::string& name) const = 0;
};

class APKExpansionHelper {
  public:
    static std::string getAPKEPath();
    static std::vector<std::string> listExpansionFiles(const std::string& path);
    static size_t fileSizeInArchive(const std::string& name);

    static void setArchive(std::shared_ptr<ExpansionArchive> archive);
};
