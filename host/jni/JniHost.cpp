/*
 * Carries calls, text and errors between the game's C++ and the activity's Java classes. Going
 * out, JniHost::call finds an env for the current thread, looks the static method up, converts the
 * arguments and turns a Java exception into a failed answer. Coming in, the small JNICALL
 * functions copy their strings to UTF-8 and hand over to native_callbacks. attachJniHost ties both
 * together: it builds the host, registers the natives on the host's two classes, and installs the
 * host once the required ones have found a class. Exceptions are cleared before further JNI work,
 * since few JNI functions may run while one is pending.
 */
#include "JniHost.h"

#include <vector>

#include "JniGame.h"
#include "engine/Log.h"
#include "platform/BuildSettings.h"
#include "platform/NativeCallbacks.h"

namespace {

// UTF-8 to UTF-16; malformed sequences become U+FFFD.
std::u16string toUtf16(const std::string& s) {
    std::u16string out;
    size_t i = 0;
    // Gives one U+FFFD for one byte and moves on by that byte alone, so decoding picks up again at
    // the next possible lead byte. A cut-off E2 82 at the end therefore yields two U+FFFD: one for
    // the lead, one for the stray 82.
    auto bad = [&] {
        out.push_back(u'\uFFFD');
        ++i;
    };
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        int extra = 0;
        // The lead byte's high bits tell how many continuation bytes follow (extra), and its low
        // bits start the code point. A continuation byte (80 to BF) or F8 and above cannot lead
        // and falls to the last branch.
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            bad();
            continue;
        }
        // The last byte needed is at i + extra, so that index has to lie inside the string before
        // the loop below reads it.
        if (i + static_cast<size_t>(extra) >= s.size()) {
            bad();
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes (0x03 << 6) |
            // 0x29 = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point that needs 1, 2 or 3 extra bytes, indexed by extra. Anything lower
        // is an overlong form, such as C0 80 for zero, and is malformed. Surrogate values and
        // those above 0x10FFFF are turned away as well, because UTF-16 cannot carry them as
        // characters.
        static const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            bad();
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        // Beyond 16 bits the code point is split into a surrogate pair of ten bits each. 0x1F600
        // less 0x10000 is 0xF600, which gives D83D (0xD800 + 0x3D) and DE00 (0xDC00 + 0x200).
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// The reverse of toUtf16, for n UTF-16 units that need no terminating zero. Lone surrogates become
// U+FFFD, so the result is valid UTF-8 whatever the Java string holds.
std::string toUtf8(const jchar* s, jsize n) {
    std::string out;
    for (jsize i = 0; i < n; ++i) {
        uint32_t cp = s[i];
        // A high surrogate counts only with a low one right behind it; i + 1 < n keeps the
        // look-ahead inside the array. D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600, and the extra ++i skips the second half.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Answers a global reference, which the caller must delete, or null when the class is not found.
// The local reference from FindClass is valid just on this thread and until the native call
// returns, too short for a host that keeps its classes.
jclass globalClass(JNIEnv* env, const std::string& path) {
    jclass local = env->FindClass(path.c_str());
    if (!local) {
        // A failed FindClass leaves an exception pending; taking it here both explains the log
        // line and lets the caller go on using JNI.
        std::string why = takeJavaException(env);
        engine::log("#JNI_HOST: class %s not found (%s)", path.c_str(), why.c_str());
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

// A no-argument String method of `target`; "" when it fails or answers null.
std::string stringMethod(JNIEnv* env, jobject target, jclass cls, const char* name) {
    jmethodID id = env->GetMethodID(cls, name, "()Ljava/lang/String;");
    // A failed lookup leaves NoSuchMethodError pending. It is dropped without a log line, because
    // takeJavaException uses this method while it is already describing another exception.
    if (!id) {
        env->ExceptionClear();
        return "";
    }
    auto s = static_cast<jstring>(env->CallObjectMethod(target, id));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "";
    }
    std::string out = JniHost::fromJavaString(env, s);
    if (s) env->DeleteLocalRef(s);
    return out;
}

// Attaches threads that the host did not start and detaches them when they end.
struct ThreadAttachment {
    // Stays null on threads that already belonged to the VM, so the destructor detaches just those
    // that currentEnv attached. Detaching a thread that Java started would break it.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
// One per thread; its destructor runs as the thread ends, which is when the VM must be told that
// an attached thread is going.
thread_local ThreadAttachment tAttachment;

// --- native callbacks ----------------------------------------------------------------------

void JNICALL onFbResponseSuccess(JNIEnv* env, jclass, jstring json, jint requestId) {
    // The Java string is copied into a std::string before it is handed on, because the jstring is
    // a local reference that ends with this call. A null string arrives as "". The callbacks below
    // follow the same pattern.
    native_callbacks::onFbResponseSuccess(JniHost::fromJavaString(env, json), requestId);
}
void JNICALL onFbResponseFailure(JNIEnv*, jclass, jint requestId) {
    native_callbacks::onFbResponseFailure(requestId);
}
void JNICALL iapSendResponse(JNIEnv* env, jclass, jstring productId, jstring notificationId, jint state) {
    native_callbacks::iapSendResponse(JniHost::fromJavaString(env, productId),
                                      JniHost::fromJavaString(env, notificationId), state);
}
void JNICALL iapSendItemData(JNIEnv* env, jclass, jstring productId, jstring priceText) {
    native_callbacks::iapSendItemData(JniHost::fromJavaString(env, productId),
                                      JniHost::fromJavaString(env, priceText));
}
void JNICALL adColonyAdStarted(JNIEnv* env, jclass, jstring zoneId) {
    native_callbacks::adColonyAdStarted(JniHost::fromJavaString(env, zoneId));
}
void JNICALL adColonyAdFinished(JNIEnv* env, jclass, jboolean shown, jstring zoneId) {
    native_callbacks::adColonyAdFinished(shown == JNI_TRUE, JniHost::fromJavaString(env, zoneId));
}
void JNICALL adColonyVideoAdFinished(JNIEnv* env, jclass, jboolean shown, jstring zoneId, jint amount) {
    native_callbacks::adColonyVideoAdFinished(shown == JNI_TRUE, JniHost::fromJavaString(env, zoneId),
                                              amount);
}

}  // namespace

std::string takeJavaException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return "";
    // The exception is cleared before anything else, since the lookups below are not allowed while
    // it is pending. The reference in `thrown` keeps the object alive.
    env->ExceptionClear();
    jclass cls = env->GetObjectClass(thrown);
    // The class of a class object is java.lang.Class, where getName is declared; getMessage is
    // looked up on the exception's own class instead.
    jclass classClass = env->GetObjectClass(cls);
    std::string name = stringMethod(env, cls, classClass, "getName");
    std::string message = stringMethod(env, thrown, cls, "getMessage");
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(cls);
    env->DeleteLocalRef(thrown);
    if (name.empty()) name = "an exception of unknown class";
    return message.empty() ? name : name + ": " + message;
}

// The signatures have to agree with the C++ parameters after env and class by hand, because the
// cast to void* hides a mismatch from the compiler. (ZLjava/lang/String;I)V, for instance, stands
// for jboolean, jstring, jint and no result. The names are string literals, so copies of these
// entries stay valid.
const std::vector<JniNative>& jniServiceCallbacks() {
    static const std::vector<JniNative> callbacks = {
        {"onFbResponseSuccess", "(Ljava/lang/String;I)V", reinterpret_cast<void*>(onFbResponseSuccess), true},
        {"onFbResponseFailure", "(I)V", reinterpret_cast<void*>(onFbResponseFailure), true},
        {"iapSendResponse", "(Ljava/lang/String;Ljava/lang/String;I)V",
         reinterpret_cast<void*>(iapSendResponse), true},
        {"iapSendItemData", "(Ljava/lang/String;Ljava/lang/String;)V",
         reinterpret_cast<void*>(iapSendItemData), true},
        {"adColonyAdStarted", "(Ljava/lang/String;)V", reinterpret_cast<void*>(adColonyAdStarted), true},
        {"adColonyAdFinished", "(ZLjava/lang/String;)V", reinterpret_cast<void*>(adColonyAdFinished), true},
        {"adColonyVideoAdFinished", "(ZLjava/lang/String;I)V",
         reinterpret_cast<void*>(adColonyVideoAdFinished), true},
    };
    return callbacks;
}

// The length is passed in UTF-16 units, so a zero character inside the text does not cut it short.
// The caller gets a local reference and has to delete it on threads that do not return to Java.
jstring JniHost::newJavaString(JNIEnv* env, const std::string& utf8) {
    std::u16string u = toUtf16(utf8);
    return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

std::string JniHost::fromJavaString(JNIEnv* env, jstring s) {
    if (!s) return "";
    // GetStringChars promises no terminating zero, so the length is asked for separately. The
    // characters must be given back with ReleaseStringChars once they are converted.
    jsize n = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    if (!chars) {
        engine::log("#JNI_HOST: a Java string could not be read (%s)", takeJavaException(env).c_str());
        return "";
    }
    std::string out = toUtf8(chars, n);
    env->ReleaseStringChars(s, chars);
    return out;
}

// Both classes are resolved here, once. This should run under JNI_OnLoad, where FindClass sees the
// application's classes; on a natively attached thread Android would search with the system class
// loader.
JniHost::JniHost(JavaVM* vm, JNIEnv* env, const std::string& baseClassPath, const std::string& gameClassPath)
    : vm_(vm) {
    baseClass_ = globalClass(env, baseClassPath);
    gameClass_ = globalClass(env, gameClassPath);
}

// Deleting a global reference needs an env. The thread's own one is asked for directly, without
// currentEnv, so that destruction does not attach a thread.
JniHost::~JniHost() {
    JavaVM* vm = vm_;
    JNIEnv* env = nullptr;
    if (vm && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK && env) {
        if (baseClass_) env->DeleteGlobalRef(baseClass_);
        if (gameClass_) env->DeleteGlobalRef(gameClass_);
    }
}

// An env belongs to a single thread, so it is fetched for each call and not stored. A thread
// unknown to the VM is attached and marked in tAttachment to be detached when it ends; null means
// no env could be had.
JNIEnv* JniHost::currentEnv() {
    JNIEnv* env = nullptr;
    jint rc = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) return nullptr;
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    tAttachment.vm = vm_;
    return env;
}

jmethodID JniHost::methodFor(JNIEnv* env, const HostMethod& method, jclass cls) {
    // The class is part of the key because both classes may declare a method of the same name and
    // signature, with different ids.
    std::string key = std::string(method.name) + " " + std::string(method.signature) +
                      (method.hostClass == HostClass::Game ? " game" : " base");
    // Calls can come from several threads, so the lookup and the insertion happen under one lock.
    std::lock_guard lock(mutex_);
    auto it = methods_.find(key);
    if (it != methods_.end()) return it->second;
    jmethodID id =
        env->GetStaticMethodID(cls, std::string(method.name).c_str(), std::string(method.signature).c_str());
    if (!id) env->ExceptionClear();
    // A missing method is stored as null too, so later calls get their answer from the map without
    // raising NoSuchMethodError again.
    methods_[key] = id;
    return id;
}

// Two kinds of failure are kept apart. nullopt means the call could not be attempted: no class,
// arguments that do not match, no env or no such method. A value of false or "" can also mean that
// the method exists but its call failed, in which case a line is logged.
std::optional<HostValue> JniHost::call(const HostMethod& method, const HostArgs& args) {
    jclass cls = method.hostClass == HostClass::Game ? gameClass_ : baseClass_;
    if (!cls || !argumentsMatch(method, args)) return std::nullopt;
    JNIEnv* env = currentEnv();
    if (!env) return std::nullopt;
    jmethodID id = methodFor(env, method, cls);
    if (!id) return std::nullopt;

    // The answer for a call that fails underway, in the type the method returns: false, "" or, for
    // Void, a default HostValue.
    HostValue failed;
    if (method.returns() == HostReturn::Bool) failed = false;
    if (method.returns() == HostReturn::String) failed = std::string();
    auto name = [&] { return std::string(method.name); };

    std::vector<jvalue> values(args.size());
    std::vector<jobject> locals;
    // Local references are otherwise freed when a native method returns to Java. A thread attached
    // by currentEnv has no such return, so they would pile up until it ends.
    auto dropLocals = [&] {
        for (jobject o : locals) env->DeleteLocalRef(o);
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const HostArg& a = args[i];
        // The case numbers are the positions of the alternatives in HostArg: bool, int32_t, float,
        // double, then the string. Reordering that type without changing this switch would make
        // std::get throw.
        switch (a.index()) {
            case 0:
                values[i].z = std::get<bool>(a) ? JNI_TRUE : JNI_FALSE;
                break;
            case 1:
                values[i].i = std::get<int32_t>(a);
                break;
            case 2:
                values[i].f = std::get<float>(a);
                break;
            case 3:
                values[i].d = std::get<double>(a);
                break;
            default: {
                jstring s = newJavaString(env, std::get<std::string>(a));
                if (!s) {
                    // Calling on with a pending exception and a null argument is undefined.
                    std::string why = takeJavaException(env);
                    engine::log("#JNI_HOST: %s not called: argument %zu could not be made a Java string (%s)",
                                name().c_str(), i + 1, why.c_str());
                    dropLocals();
                    return failed;
                }
                values[i].l = s;
                locals.push_back(s);
            }
        }
    }

    HostValue answer;
    switch (method.returns()) {
        case HostReturn::Void:
            env->CallStaticVoidMethodA(cls, id, values.data());
            break;
        case HostReturn::Bool:
            answer = env->CallStaticBooleanMethodA(cls, id, values.data()) == JNI_TRUE;
            break;
        case HostReturn::String: {
            auto s = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, values.data()));
            // Noted before the string is read, because fromJavaString makes JNI calls that are not
            // allowed with an exception pending. The exception itself is left for the check after
            // the switch.
            bool threw = env->ExceptionCheck();
            answer = threw ? std::string() : fromJavaString(env, s);
            if (s) env->DeleteLocalRef(s);
            break;
        }
    }
    // One check serves the three return kinds. After a throw the returned value means nothing, so
    // it is replaced by the failed answer.
    if (env->ExceptionCheck()) {
        std::string why = takeJavaException(env);
        engine::log("#JNI_HOST: %s threw %s; answered as failed", name().c_str(), why.c_str());
        answer = failed;
    }
    dropLocals();
    return answer;
}

bool registerJniNatives(JNIEnv* env, jclass baseClass, jclass gameClass,
                        const std::vector<JniNative>& natives, const std::string& baseClassPath,
                        const std::string& gameClassPath) {
    bool complete = true;
    size_t registered = 0;
    for (const JniNative& n : natives) {
        // Natives are registered one by one, since the two classes may share them out between
        // them. A single batch would fail as a whole on the first one the class lacks. The
        // const_cast is for jni.h headers whose fields are plain char*.
        JNINativeMethod m{const_cast<char*>(n.name), const_cast<char*>(n.signature), n.function};
        bool found = false;
        // The base class is tried first and the search stops at the first success, so a native
        // declared on both is bound on the base class alone. A class that was not found is passed
        // over.
        for (jclass cls : {baseClass, gameClass}) {
            if (!cls) continue;
            if (env->RegisterNatives(cls, &m, 1) == JNI_OK) {
                found = true;
                break;
            }
            env->ExceptionClear();  // NoSuchMethodError: this class does not declare it
        }
        if (found) {
            ++registered;
            continue;
        }
        engine::log("#JNI_HOST: native %s%s is declared on neither %s nor %s%s", n.name, n.signature,
                    baseClassPath.c_str(), gameClassPath.c_str(),
                    n.required ? "; the game cannot run without it" : "");
        // A missing optional native is logged but leaves the result true. The loop goes on either
        // way, so one run logs each native that is missing.
        if (n.required) complete = false;
    }
    engine::log("#JNI_HOST: %zu of %zu natives registered", registered, natives.size());
    return complete;
}

bool attachJniHost(JavaVM* vm, JNIEnv* env) {
    const BuildSettings& s = buildSettings();
    // The host comes first because registration needs the class references it holds. On failure
    // the shared_ptr lets go of it on return, and its destructor deletes them.
    auto host = std::make_shared<JniHost>(vm, env, s.baseActivityClassPath, s.gameActivityClassPath);
    std::vector<JniNative> natives = jniServiceCallbacks();
    const std::vector<JniNative>& game = jniGameNatives();
    natives.insert(natives.end(), game.begin(), game.end());
    if (!registerJniNatives(env, host->baseClass(), host->gameClass(), natives, s.baseActivityClassPath,
                            s.gameActivityClassPath)) {
        setHost(nullptr);
        return false;
    }
    // Installed last, so the game does not get a host whose required natives are unregistered.
    setHost(host);
    return true;
}
