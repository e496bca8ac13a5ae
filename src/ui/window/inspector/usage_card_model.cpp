/*
 * Pure formatting and geometry helpers for the usage card: texts for the CPU and memory figures,
 * the chart's tint and tooltip, and the mapping of CPU samples to points in the chart's box.
 */
#include "ui/window/inspector/usage_card_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quaymark {

namespace {

// A number with at most `decimals` decimals, trailing zeros dropped.
std::string trimmedNumber(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // Zeros are trimmed only after a decimal point, so "120" with no decimals stays whole;
    // "146.50" becomes "146.5" and "2.00" becomes "2".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

} // namespace

std::string usageCPUText(std::optional<double> cpu) {
    char buffer[64];
    // 12.345 reads "12.3%"; an unknown value reads "0.0%".
    std::snprintf(buffer, sizeof buffer, "%.1f%%", cpu.value_or(0));
    return buffer;
}

std::string memoryCountText(int64_t bytes) {
    // Zero and negative counts both read "Zero KB".
    if (bytes <= 0) return "Zero KB";
    if (bytes == 1) return "1 byte";
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB"};
    double value = static_cast<double>(bytes) / 1024;
    size_t unit = 0;
    // Rounding may carry a value up to the next unit ("1024 KB" reads "1 MB").
    const auto decimalsOf = [](size_t u) { return u == 0 ? 0 : (u == 1 ? 1 : 2); };
    // Each step rounds at the current unit's decimals and moves up while that rounds to 1024 or
    // more. Example: 1048575 bytes is 1023.999 KB, which rounds to 1024, so it becomes 0.999999
    // MB, printed with one decimal as "1.0", trimmed to "1 MB". PB is the last unit and never
    // carries further.
    while (unit + 1 < std::size(units)) {
        const double scale = std::pow(10.0, decimalsOf(unit));
        if (std::round(value * scale) / scale < 1024) break;
        value /= 1024;
        ++unit;
    }
    return trimmedNumber(value, decimalsOf(unit)) + " " + units[unit];
}

std::string usageMemoryText(std::optional<int64_t> memoryKB) {
    // Kilobytes become bytes first: 4 KB is 4096 bytes and reads "4 KB".
    return memoryCountText(memoryKB.value_or(0) * 1024);
}

Color sparklineTint(std::optional<double> cpu) {
    return cpu && *cpu > kHighCPUPercent ? NamedColor::red : NamedColor::accent;
}

std::string sparklineHelp(size_t samples) {
    return "CPU over the last " + std::to_string(samples) + " scans";
}

double sparklineTop(const std::vector<double>& values) {
    // A floor of 5 keeps light load low in the chart: with all values at most 5, a 0.5 sample in a
    // 36-pixel chart lies at y = 36 × (1 − 0.1) = 32.4.
    double top = 5.0;
    for (double v : values)
        top = std::max(top, v);
    return top;
}

std::vector<SparkPoint> sparklinePoints(const std::vector<double>& values, double width, double height) {
    std::vector<SparkPoint> points;
    const double top = sparklineTop(values);
    const size_t n = values.size();
    points.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // Points spread evenly from x = 0 to the width: three values over width 100 lie at 0, 50
        // and 100.
        const double x = n > 1 ? width * static_cast<double>(i) / static_cast<double>(n - 1) : width;
        points.push_back({x, height * (1 - values[i] / top)});
    }
    return points;
}

} // namespace quaymark
