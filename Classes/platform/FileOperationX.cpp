/*
 * Builds file paths in the private directory from two process-wide strings: the application id and
 * an optional directory that takes its place. getFilePath checks the name first and only then
 * joins it to the directory.
 */
#include "platform/FileOperationX.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {
std::string& applicationId() {
    static std::string id;
    return id;
}
std::string& privateDirectory() {
    static std::string dir;
    return dir;
}
}  // namespace

void FileOperationX::setApplicationId(const std::string& id) {
    applicationId() = id;
}
const std::string& FileOperationX::getApplicationId() {
    return applicationId();
}

void FileOperationX::setPrivateDirectory(const std::string& directory) {
    std::string d = directory;
    // getFilePath appends the name directly, so the slash has to be there: "/tmp/game" is stored
    // as "/tmp/game/". An empty string stays empty, which marks that no directory is set.
    if (!d.empty() && d.back() != '/') d += '/';
    privateDirectory() = d;
}

std::string FileOperationX::getPrivateDirectory() {
    if (!privateDirectory().empty()) return privateDirectory();
    // Put together on each call, so a change of id takes effect at once. The id has to be set
    // before the first use, or the path is "/data/data//".
    return "/data/data/" + applicationId() + "/";
}

bool FileOperationX::isPlainFileName(const std::string& name) {
    return engine::FileUtils::isPlainName(name);
}

std::string FileOperationX::getFilePath(const std::string& name) {
    if (!isPlainFileName(name)) {
        engine::log("#DBG_FILE: refused file name '%s' (not a plain file name)", name.c_str());
        return "";
    }
    return getPrivateDirectory() + name;
}
