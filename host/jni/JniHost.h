#pragma once
// The Android host: every host call of the bridges becomes a call of a static Java method of
// the base or the game activity class, and the library's natives are registered on whichever of
// the two classes declares each. Callbacks arriving on the host's threads are only logged and
// queued for the main loop (native_callbacks).
#include <jni.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/HostCall.h"

class JniHost : public Host {
  public:
    // Looks both classes up by their class paths and keeps global references. A class that
    // cannot be found makes every method of it missing.
    JniHost(JavaVM* vm, JNIEnv* env, const std::string& baseClassPath, const std::string& gameClassPath);
    ~JniHost() override;

    std::optional<HostValue> call(const HostMethod& method, const HostArgs& args) override;

    bool hasBaseClass() const { return baseClass_ != nullptr; }
    bool hasGameClass() const { return gameClass_ != nullptr; }
    jclass baseClass() const { return baseClass_; }
    jclass gameClass() const { return gameClass_; }

    // Java strings from and to UTF-8 (through UTF-16, so any text survives, emoji included).
    // newJavaString answers null, with the Java exception pending, when the VM cannot make it.
    static jstring newJavaString(JNIEnv* env, const std::string& utf8);
    static std::string fromJavaString(JNIEnv* env, jstring s);

  private:
    JNIEnv* currentEnv();
    jmethodID methodFor(JNIEnv* env, const HostMethod& method, jclass cls);

    JavaVM* vm_;
    jclass baseClass_ = nullptr;
    jclass gameClass_ = nullptr;
    std::mutex mutex_;
    std::unordered_map<std::string, jmethodID> methods_;  // "name signature" -> id (null: missing)
};

// A native method the library offers the host classes, registered on whichever of the two
// classes declares it.
struct JniNative {
    const char* name;
    const char* signature;
    void* function;
    bool required;  // the game cannot run without it: attaching fails when no class declares it
};

// The service callbacks (store, social and advertising answers), all required.
const std::vector<JniNative>& jniServiceCallbacks();

// Registers each native on the base class when it declares it, else on the game class, and
// logs each one that neither declares. False when a required one is among them.
bool registerJniNatives(JNIEnv* env, jclass baseClass, jclass gameClass,
                        const std::vector<JniNative>& natives, const std::string& baseClassPath,
                        const std::string& gameClassPath);

// Installs the JNI host and registers the service callbacks and the game's life-cycle natives
// on the host classes. Called from JNI_OnLoad; tests call it with their own VM. False (logged)
// when a native the game needs is declared on neither class; no host is installed then.
bool attachJniHost(JavaVM* vm, JNIEnv* env);

// Clears the pending Java exception and answers its class and message ("" when none was pending).
std::string takeJavaException(JNIEnv* env);
