// The entry point the host activity reaches when it loads the game's library.
#include "JniHost.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    attachJniHost(vm, env);
    return JNI_VERSION_1_6;
}
