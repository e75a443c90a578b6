// The entry point the host activity reaches when it loads the game's library: the one symbol
// the library exports. A host whose classes lack a native the game needs gets JNI_ERR (logged),
// so System.loadLibrary fails there instead of a callback failing later in play.
#include "JniHost.h"
#include "engine/Log.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    if (attachJniHost(vm, env)) return JNI_VERSION_1_6;
    engine::logLine("#JNI_HOST: the host classes lack natives the game needs; the library refuses to load");
    return JNI_ERR;
}
