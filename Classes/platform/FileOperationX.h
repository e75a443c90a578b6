#pragma once
// Paths in the application's private directory: "/data/data/<application id>/" on the phone,
// the game's data directory on the desktop.
#include <string>

class FileOperationX {
  public:
    static void setApplicationId(const std::string& applicationId);
    static const std::string& getApplicationId();
    // A host with its own private directory sets it here (with or without a trailing "/");
    // "" returns to the phone's form.
    static void setPrivateDirectory(const std::string& directory);
    static std::string getPrivateDirectory();
    // The private directory + name. A name that could leave the directory ("", ".", "..", or
    // one holding a "/" or "\") is refused: logged, and "" answered.
    static std::string getFilePath(const std::string& name);

    static bool isPlainFileName(const std::string& name);
};
