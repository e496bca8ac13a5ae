#include "store/uuid.h"

#include <array>
#include <atomic>
#include <cstring>
#include <pthread.h>
#include <random>
#include <sys/random.h>

namespace quaymark {

namespace {
// Random bytes from the kernel, fetched a page at a time: the history decodes and makes ids by the
// hundred, and one system call each was most of their cost. A forked child refills its own.
std::atomic<unsigned> forks{0};

bool takeRandomBytes(uint8_t* out, size_t size) {
    static const bool counted = [] {
        pthread_atfork(nullptr, nullptr, [] { forks.fetch_add(1, std::memory_order_relaxed); });
        return true;
    }();
    (void)counted;
    thread_local std::array<uint8_t, 4096> pool;
    thread_local size_t left = 0;
    thread_local unsigned generation = 0;
    if (const unsigned now = forks.load(std::memory_order_relaxed); generation != now) {
        left = 0;
        generation = now;
    }
    if (left < size) {
        size_t filled = 0;
        while (filled < pool.size()) {
            const ssize_t n = getrandom(pool.data() + filled, pool.size() - filled, 0);
            if (n <= 0) break;
            filled += static_cast<size_t>(n);
        }
        if (filled < size) return false;
        // Only what came is handed out, from the end of what came.
        std::memmove(pool.data() + pool.size() - filled, pool.data(), filled);
        left = filled;
    }
    std::memcpy(out, pool.data() + pool.size() - left, size);
    std::memset(pool.data() + pool.size() - left, 0, size); // never handed out twice
    left -= size;
    return true;
}
} // namespace

UUID UUID::random() {
    UUID id;
    if (!takeRandomBytes(id.bytes.data(), id.bytes.size())) {
        std::random_device rd;
        for (auto& b : id.bytes)
            b = static_cast<uint8_t>(rd());
    }
    id.bytes[6] = static_cast<uint8_t>((id.bytes[6] & 0x0F) | 0x40);
    id.bytes[8] = static_cast<uint8_t>((id.bytes[8] & 0x3F) | 0x80);
    return id;
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
bool isDashAt(size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}
} // namespace

std::optional<UUID> UUID::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    UUID id;
    size_t byte = 0;
    for (size_t i = 0; i < 36;) {
        if (isDashAt(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        int hi = hexValue(text[i]), lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        id.bytes[byte++] = static_cast<uint8_t>(hi << 4 | lo);
        i += 2;
    }
    return id;
}

std::string UUID::uuidString() const {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

} // namespace quaymark

size_t std::hash<quaymark::UUID>::operator()(const quaymark::UUID& id) const noexcept {
    uint64_t a, b;
    std::memcpy(&a, id.bytes.data(), 8);
    std::memcpy(&b, id.bytes.data() + 8, 8);
    return std::hash<uint64_t>{}(a ^ (b * 0x9E3779B97F4A7C15ull));
}
