/*
 * Turns the host call table into the keep-rules text for the Android build. hostKeepRules writes
 * one block per host class and picks out the table methods that belong to it; keepRuleFor rewrites
 * each of those as a Java declaration, calling javaType once per parameter and once more for the
 * return type. javaType moves the caller's position forward through the signature, so the calls
 * must follow signature order.
 */
#include "platform/HostKeepRules.h"

#include <algorithm>

namespace {

// The Java type of the JNI type at `at` ("I", "Ljava/lang/String;", "[D" ...); `at` moves past it.
std::string javaType(std::string_view signature, size_t& at) {
    int dimensions = 0;
    while (at < signature.size() && signature[at] == '[') {
        ++dimensions;
        ++at;
    }
    std::string type;
    if (at >= signature.size()) return "?";
    switch (signature[at]) {
        case 'Z':
            type = "boolean";
            break;
        case 'B':
            type = "byte";
            break;
        case 'C':
            type = "char";
            break;
        case 'S':
            type = "short";
            break;
        case 'I':
            type = "int";
            break;
        case 'J':
            type = "long";
            break;
        case 'F':
            type = "float";
            break;
        case 'D':
            type = "double";
            break;
        case 'V':
            type = "void";
            break;
        case 'L': {
            size_t end = signature.find(';', at);
            if (end == std::string_view::npos) end = signature.size();
            type = std::string(signature.substr(at + 1, end - at - 1));
            std::replace(type.begin(), type.end(), '/', '.');
            // Leaves `at` on the ';' so that the increment after the switch steps past it, just as
            // it steps past a one-letter type.
            at = end;
            break;
        }
        default:
            type = "?";
    }
    ++at;
    // JNI writes array marks before the element type and Java after it: "[[I" becomes "int[][]".
    for (int i = 0; i < dimensions; ++i) type += "[]";
    return type;
}

std::string dotted(std::string path) {
    std::replace(path.begin(), path.end(), '/', '.');
    return path;
}

}  // namespace

std::string keepRuleFor(const HostMethod& method) {
    std::string_view sig = method.signature;
    size_t close = sig.find(')');
    std::string params;
    // Starts at 1 to skip the '('. For "(Ljava/lang/String;I)Z" the first pass moves `at` from 1
    // to 19, the second to 20, which is the ')', giving "java.lang.String,int"; the return type is
    // then read from 21 as "boolean".
    for (size_t at = 1; at < close;) {
        if (!params.empty()) params += ",";
        params += javaType(sig, at);
    }
    size_t at = close + 1;
    return "static " + javaType(sig, at) + " " + std::string(method.name) + "(" + params + ");";
}

std::string hostKeepRules(const std::string& baseClassPath, const std::string& gameClassPath) {
    std::string out =
        "# Keep rules for the host activities, written from the host call table\n"
        "# (Classes/platform/HostCall.h) by trendora-keep-rules: edit the table, not this file.\n"
        "# The game's library finds both classes by name, calls these static methods and registers\n"
        "# its natives on whichever class declares them, so none may be removed or renamed.\n";
    for (HostClass cls : {HostClass::Base, HostClass::Game}) {
        out += "-keep class " + dotted(cls == HostClass::Base ? baseClassPath : gameClassPath) + " {\n";
        for (const HostMethod* m : allHostMethods())
            if (m->hostClass == cls) out += "    " + keepRuleFor(*m) + "\n";
        out += "    native <methods>;\n}\n";
    }
    return out;
}
