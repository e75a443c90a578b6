/*
 * Prepares the names, paths and text needed to store pictures, check web links and hand over mail
 * drafts. composeMailDraft joins several of the helpers: the subject is stripped of control
 * characters and encoded if it is not ASCII, and both body parts go out as wrapped base64. The
 * pictures folder is sought in the environment, then in user-dirs.dirs, then under the home
 * directory. Nothing is remembered between calls, so results depend on the arguments, the
 * environment and the file system.
 */
#include "DesktopFiles.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/SafeFileName.h"

namespace desktop {

bool isWebUrl(const std::string& url) {
    std::string rest;
    if (url.rfind("http://", 0) == 0)
        rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0)
        rest = url.substr(8);
    else
        return false;
    if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#' || rest[0] == '@' ||
        rest[0] == ':')
        return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
    return true;
}

std::string sanitizeFileName(const std::string& name, const std::string& fallback) {
    return safeFileName(name, fallback);
}

namespace {
std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/tmp";
}

// Returns the first entry that ends up as an absolute path, or "" if there is none. With
// HOME=/home/a, the line XDG_PICTURES_DIR="$HOME/Bilder" loses its quotes, has its first five
// characters replaced, and gives /home/a/Bilder. A relative entry is passed over and the search
// goes on.
std::string picturesFromUserDirs() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string file =
        (config && *config ? std::string(config) : homeDirectory() + "/.config") + "/user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) v = homeDirectory() + v.substr(5);
        if (!v.empty() && v[0] == '/') return v;
    }
    return "";
}
}  // namespace

std::string defaultPicturesDirectory() {
    std::string dir;
    // Testing the first character for '/' turns down an empty variable as well as a relative path,
    // so the next source gets its turn.
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env == '/') dir = env;
    if (dir.empty()) dir = picturesFromUserDirs();
    if (dir.empty()) dir = homeDirectory() + "/Pictures";
    return dir + "/Trendora";
}

bool isPng(const std::vector<uint8_t>& d) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (d.size() < 8) return false;
    for (int i = 0; i < 8; ++i)
        if (d[static_cast<size_t>(i)] != sig[i]) return false;
    return true;
}

std::string base64(const uint8_t* data, size_t size, size_t lineLength) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t column = 0;
    auto put = [&](char c) {
        out += c;
        if (lineLength && ++column == lineLength) {
            out += "\r\n";
            column = 0;
        }
    };
    // Three bytes become four 6-bit indexes, with '=' where the input ran out. The single byte 'M'
    // (0x4D) gives n = 0x4D0000, indexes 19 and 16, and so "TQ==".
    for (size_t i = 0; i < size; i += 3) {
        uint32_t n = static_cast<uint32_t>(data[i]) << 16;
        if (i + 1 < size) n |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (i + 2 < size) n |= data[i + 2];
        put(t[(n >> 18) & 63]);
        put(t[(n >> 12) & 63]);
        put(i + 1 < size ? t[(n >> 6) & 63] : '=');
        put(i + 2 < size ? t[n & 63] : '=');
    }
    // Closes a partly filled last line; a full one was already closed by put, so wrapped output
    // ends in exactly one line break and empty input stays empty.
    if (lineLength && column) out += "\r\n";
    return out;
}

std::string headerSafe(const std::string& text) {
    std::string out;
    for (unsigned char c : text)
        if (c >= 0x20 && c != 0x7f)
            out += static_cast<char>(c);
        else if (c == '\t')
            out += ' ';
    return out;
}

std::string encodeHeaderWord(const std::string& text) {
    std::string safe = headerSafe(text);
    bool ascii = true;
    for (unsigned char c : safe)
        if (c >= 0x80) ascii = false;
    if (ascii) return safe;
    // Line length 0 turns wrapping off, since a line break inside the encoded word would split the
    // header. "Olé" becomes =?UTF-8?B?T2zDqQ==?=.
    auto b = base64(reinterpret_cast<const uint8_t*>(safe.data()), safe.size(), 0);
    return "=?UTF-8?B?" + b + "?=";
}

std::string uniquePath(const std::string& dir, const std::string& stem, const std::string& extension) {
    std::string base = dir;
    if (!base.empty() && base.back() != '/') base += '/';
    // The first try has no number, later ones run from "-2" to "-9999". If all of them exist the
    // result is "", which callers must check for.
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = base + stem + (n == 1 ? "" : "-" + std::to_string(n)) + extension;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) != 0) return candidate;
    }
    return "";
}

std::string composeMailDraft(const MailDraft& d) {
    std::ostringstream m;
    const std::string crlf = "\r\n";
    std::string attachment = sanitizeFileName(d.attachmentName, "photo.png");
    m << "MIME-Version: 1.0" << crlf;
    m << "Date: " << headerSafe(d.date) << crlf;
    m << "Subject: " << encodeHeaderWord(d.subject) << crlf;
    m << "X-Unsent: 1" << crlf;
    m << "Content-Type: multipart/mixed; boundary=\"" << d.boundary << "\"" << crlf << crlf;
    m << "This is a multi-part message in MIME format." << crlf;
    m << "--" << d.boundary << crlf;
    m << "Content-Type: text/html; charset=UTF-8" << crlf;
    m << "Content-Transfer-Encoding: base64" << crlf << crlf;
    // The encoded text is empty or ends in its own CRLF, so the boundary that follows starts a
    // line, as MIME requires. The base64 alphabet has no '-', so neither encoded part can contain
    // a "--" delimiter.
    m << base64(reinterpret_cast<const uint8_t*>(d.htmlBody.data()), d.htmlBody.size());
    m << "--" << d.boundary << crlf;
    m << "Content-Type: image/png; name=\"" << attachment << "\"" << crlf;
    m << "Content-Disposition: attachment; filename=\"" << attachment << "\"" << crlf;
    m << "Content-Transfer-Encoding: base64" << crlf << crlf;
    m << base64(d.attachment.data(), d.attachment.size());
    m << "--" << d.boundary << "--" << crlf;
    return m.str();
}

// Copies what lies outside '<' and '>'. A break adds a new line only once there is text, so
// "<p>Hi<br>you</p>" gives "Hi", a line break and "you", with no blank line in front.
std::string plainTextOfHtml(const std::string& html) {
    std::string out;
    bool inTag = false;
    for (size_t i = 0; i < html.size(); ++i) {
        char c = html[i];
        if (c == '<') {
            inTag = true;
            // Paragraph and line breaks become new lines.
            if (html.compare(i, 2, "<p") == 0 || html.compare(i, 3, "<br") == 0)
                if (!out.empty()) out += '\n';
        } else if (c == '>') {
            inTag = false;
        } else if (!inTag) {
            out += c;
        }
    }
    return out;
}

}  // namespace desktop
