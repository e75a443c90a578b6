#pragma once
// The keep rules a shrinking Android build (R8 or ProGuard) needs for the two host classes. The
// native side finds both classes by name, calls the static methods of the host call table and
// registers its natives on whichever class declares them, all by name and signature, so a
// release build must neither remove nor rename any of them. host/jni/keep-rules.pro is this
// text; the build writes it afresh and a test holds the checked-in copy to it.
#include <string>

#include "platform/HostCall.h"

// A table method as a keep rule names it: "static boolean reachabilityTest(java.lang.String);".
std::string keepRuleFor(const HostMethod& method);

// The rules file for the host classes at these class paths (JNI form, "com/example/Activity").
std::string hostKeepRules(const std::string& baseClassPath, const std::string& gameClassPath);
