#pragma once

#include <unicode/ubrk.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>

namespace quaymark {

// The C functions of ICU's common library that the command line's texts need, loaded on the first
// text that needs them instead of at every start: a command's run is mostly its start, and most
// texts are ASCII, which never load it.
struct UnicodeLibrary {
    decltype(&::u_charType) charType;
    decltype(&::u_hasBinaryProperty) hasBinaryProperty;
    decltype(&::u_getIntPropertyValue) intPropertyValue;
    decltype(&::ucasemap_open) caseMapOpen;
    decltype(&::ucasemap_utf8ToLower) utf8ToLower;
    decltype(&::ucasemap_utf8ToUpper) utf8ToUpper;
    decltype(&::unorm2_getNFCInstance) nfcInstance;
    decltype(&::unorm2_normalize) normalize;
    decltype(&::unorm2_quickCheck) quickCheck;
    decltype(&::u_strFromUTF8WithSub) fromUtf8;
    decltype(&::u_strToUTF8) toUtf8;
    decltype(&::ubrk_open) breakOpen;
    decltype(&::ubrk_close) breakClose;
    decltype(&::ubrk_setUText) breakSetText;
    decltype(&::ubrk_first) breakFirst;
    decltype(&::ubrk_next) breakNext;
    decltype(&::utext_openUTF8) textOpenUtf8;
    decltype(&::utext_close) textClose;
};

// Null when the library cannot be loaded; callers then keep to what ASCII alone decides.
const UnicodeLibrary* unicodeLibrary();

} // namespace quaymark
