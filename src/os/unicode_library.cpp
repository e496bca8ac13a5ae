/*
 * Loads ICU's common library at run time and fills one static UnicodeLibrary with its function
 * pointers. unicodeLibrary() runs load() once, so every caller shares the same table, or the same
 * null when loading fails. A failure, either when opening the library or when any lookup finds
 * nothing, prints one warning to stderr and is not retried. Both the library's file name and each
 * symbol name are built from ICU's own header macros, so they match the version compiled against.
 */
#include "os/unicode_library.h"

#include <cstdio>
#include <dlfcn.h>

// ICU's functions carry its major version in their names (u_charType_72); the headers name them
// so through macros, which the two steps below expand before quoting.
#define QUAYMARK_QUOTE_EXPANDED(name) #name
#define QUAYMARK_QUOTE(name) QUAYMARK_QUOTE_EXPANDED(name)

namespace quaymark {

namespace {

// Stores dlsym's result cast to the member's pointer type. The member is written even when the
// symbol is missing, and true means it was found.
template <typename Function> bool find(void* handle, Function& into, const char* name) {
    into = reinterpret_cast<Function>(::dlsym(handle, name));
    return into != nullptr;
}

const UnicodeLibrary* load() {
    static const char* const soname = "libicuuc.so." QUAYMARK_QUOTE(U_ICU_VERSION_MAJOR_NUM);
    // Never closed: the functions stay in use until the process ends.
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        std::fprintf(stderr, "quaymark: cannot load %s (%s); non-ASCII text is shown escaped\n", soname,
                     why ? why : "unknown error");
        return nullptr;
    }
    // Static so the returned pointer outlives load(). It is filled only once, because load()
    // itself runs once.
    static UnicodeLibrary library;
#define QUAYMARK_FIND(member, function) find(handle, library.member, QUAYMARK_QUOTE(function))
    // The && chain stops at the first missing symbol and leaves the later members unset. Callers
    // never see that partial table, since null is returned below.
    const bool found =
        QUAYMARK_FIND(charType, u_charType) && QUAYMARK_FIND(hasBinaryProperty, u_hasBinaryProperty) &&
        QUAYMARK_FIND(intPropertyValue, u_getIntPropertyValue) && QUAYMARK_FIND(caseMapOpen, ucasemap_open) &&
        QUAYMARK_FIND(utf8ToLower, ucasemap_utf8ToLower) &&
        QUAYMARK_FIND(utf8ToUpper, ucasemap_utf8ToUpper) &&
        QUAYMARK_FIND(nfcInstance, unorm2_getNFCInstance) && QUAYMARK_FIND(normalize, unorm2_normalize) &&
        QUAYMARK_FIND(quickCheck, unorm2_quickCheck) && QUAYMARK_FIND(fromUtf8, u_strFromUTF8WithSub) &&
        QUAYMARK_FIND(toUtf8, u_strToUTF8) && QUAYMARK_FIND(breakOpen, ubrk_open) &&
        QUAYMARK_FIND(breakClose, ubrk_close) && QUAYMARK_FIND(breakSetText, ubrk_setUText) &&
        QUAYMARK_FIND(breakFirst, ubrk_first) && QUAYMARK_FIND(breakNext, ubrk_next) &&
        QUAYMARK_FIND(textOpenUtf8, utext_openUTF8) && QUAYMARK_FIND(textClose, utext_close);
#undef QUAYMARK_FIND
    if (!found) {
        std::fprintf(stderr,
                     "quaymark: %s lacks a function it should have; non-ASCII text is shown escaped\n",
                     soname);
        return nullptr;
    }
    return &library;
}

} // namespace

const UnicodeLibrary* unicodeLibrary() {
    // The function-local static is initialised once, even with concurrent first callers. A null
    // result is kept too, so a failed load is neither retried nor reported twice.
    static const UnicodeLibrary* const library = load();
    return library;
}

} // namespace quaymark
