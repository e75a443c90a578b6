#pragma once
// The Android host: every host call of the bridges becomes a call of a static Java method of
// the base or the game activity class, and the activity's native callbacks are registered on
// the base activity class. Callbacks arriving on the host's threads are only logged and queued
// for the main loop (native_callbacks).
#include <jni.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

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

    // Java strings from and to UTF-8 (through UTF-16, so any text survives, emoji included).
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

// Installs the JNI host and registers the native callbacks on the base activity class (or the
// game class when the base does not declare them). Called from JNI_OnLoad; tests call it with
// their own VM. Answers false when the native callbacks could not be registered.
bool attachJniHost(JavaVM* vm, JNIEnv* env);

// The native callback table, for tests that register it themselves.
const JNINativeMethod* jniNativeCallbacks(int* count);
