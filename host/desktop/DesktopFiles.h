#pragma once
// File and text helpers of the desktop services: safe names, picture and mail folders, e-mail
// drafts.
#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

// True for an http:// or https:// address with a host and no spaces or control characters.
bool isWebUrl(const std::string& url);

// A file name safe in any folder: path separators, quotes, control and shell-special characters
// become "_", leading dots are dropped, the length is bounded; "" becomes `fallback`.
std::string sanitizeFileName(const std::string& name, const std::string& fallback = "photo");

// $XDG_PICTURES_DIR, the user-dirs.dirs entry, or ~/Pictures; with "/Trendora" added.
std::string defaultPicturesDirectory();

bool isPng(const std::vector<uint8_t>& data);
std::string base64(const uint8_t* data, size_t size, size_t lineLength = 76);
// One header line's text: CR, LF and other control characters removed.
std::string headerSafe(const std::string& text);
// RFC 2047 encoded-word when the text is not plain ASCII.
std::string encodeHeaderWord(const std::string& text);
// A path under `dir` for `name` that does not exist yet ("name.ext", "name-2.ext", ...).
std::string uniquePath(const std::string& dir, const std::string& stem, const std::string& extension);

struct MailDraft {
    std::string subject;
    std::string htmlBody;
    std::string attachmentName;       // file name shown in the mail
    std::vector<uint8_t> attachment;  // PNG bytes
    std::string date;                 // RFC 5322 date text
    std::string boundary;
};
// The draft as a MIME message (multipart/mixed: the HTML body and the PNG attachment).
std::string composeMailDraft(const MailDraft& draft);
// The body's text without tags, for mail programs that take plain text.
std::string plainTextOfHtml(const std::string& html);

}  // namespace desktop
