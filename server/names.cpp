#include "server/names.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <memory>

namespace vontrel::server {

namespace {

using Result = std::variant<std::string, std::string>;

Result refuse(const char* why) {
    return Result(std::in_place_index<1>, why);
}

// Whether `c` may stand in a name: letters, marks, digits, punctuation, symbols and the plain
// space; never a control, format (zero-width, direction), private or unassigned character.
bool allowed(UChar32 c) {
    if (c == ' ') return true;
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_PRIVATE_USE_CHAR:
        case U_SURROGATE:
        case U_UNASSIGNED:
        case U_SPACE_SEPARATOR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return false;
        default:
            return true;
    }
}

struct SpoofCloser {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

}  // namespace

std::variant<std::string, std::string> check_name(std::string_view utf8) {
    // No name needs more bytes than this; longer text is refused before ICU sees it.
    if (utf8.size() > 4 * 4 * NAME_LONGEST) return refuse("The name is longer than 16 characters.");
    // Refuse broken UTF-8 rather than read it with replacement characters.
    const std::int32_t size = static_cast<std::int32_t>(utf8.size());
    for (std::int32_t i = 0; i < size;) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(utf8.data()), i, size, c);
        if (c < 0) return refuse("The name is not valid UTF-8.");
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return refuse("Names cannot be checked on this server.");
    icu::UnicodeString name =
        nfc->normalize(icu::UnicodeString::fromUTF8(
                           icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size()))),
                       status);
    if (U_FAILURE(status)) return refuse("Names cannot be checked on this server.");
    name.trim();
    const std::int32_t length = name.countChar32();
    if (length < NAME_SHORTEST) return refuse("The name is shorter than 3 characters.");
    if (length > NAME_LONGEST) return refuse("The name is longer than 16 characters.");
    for (std::int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1)) {
        const UChar32 c = name.char32At(i);
        if (!allowed(c))
            return refuse("The name holds a control, invisible or unusual space character.");
        if (c == ' ' && i + 1 < name.length() && name.char32At(i + 1) == ' ')
            return refuse("The name holds two spaces in a row.");
    }
    std::unique_ptr<USpoofChecker, SpoofCloser> checker(uspoof_open(&status));
    if (U_FAILURE(status)) return refuse("Names cannot be checked on this server.");
    // Latin may mix with one other script, but never with Cyrillic, Greek or Cherokee, whose
    // letters pass for Latin ones.
    uspoof_setChecks(checker.get(),
                     USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS, &status);
    uspoof_setRestrictionLevel(checker.get(), USPOOF_MODERATELY_RESTRICTIVE);
    const std::int32_t found =
        uspoof_check(checker.get(), name.getBuffer(), name.length(), nullptr, &status);
    if (U_FAILURE(status)) return refuse("Names cannot be checked on this server.");
    if (found != 0)
        return refuse("The name mixes scripts or digits in a way that can pass for another name.");
    std::string out;
    name.toUTF8String(out);
    return Result(std::in_place_index<0>, out);
}

}  // namespace vontrel::server
