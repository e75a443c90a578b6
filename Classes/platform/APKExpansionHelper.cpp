/*
 * Answers questions about one process-wide expansion archive, held in a function-local static that
 * setArchive replaces. While none is installed, the queries fall back to "/", an empty list and 0.
 */
#include "platform/APKExpansionHelper.h"

#include "engine/Log.h"

namespace {
std::shared_ptr<ExpansionArchive>& archive() {
    static std::shared_ptr<ExpansionArchive> a;
    return a;
}
}  // namespace

void APKExpansionHelper::setArchive(std::shared_ptr<ExpansionArchive> a) {
    archive() = std::move(a);
}

std::string APKExpansionHelper::getAPKEPath() {
    return archive() ? archive()->path() : "/";
}

std::vector<std::string> APKExpansionHelper::listExpansionFiles(const std::string& path) {
    // A path other than the installed archive's own gives an empty list, without a log line.
    if (!archive() || archive()->path() != path) return {};
    auto files = archive()->list();
    engine::log("#APKE: %d files in expansion %s", static_cast<int>(files.size()), path.c_str());
    return files;
}

size_t APKExpansionHelper::fileSizeInArchive(const std::string& name) {
    return archive() ? archive()->fileSize(name) : 0;
}
