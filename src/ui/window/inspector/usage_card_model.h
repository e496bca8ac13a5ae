#pragma once

#include "ui/kit/color.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

// Above this CPU share the usage chart turns red.
inline constexpr double kHighCPUPercent = 80.0;

// The CPU figure: one decimal and a percent sign; unknown reads as 0.
std::string usageCPUText(std::optional<double> cpu);

// A byte count in 1024-based units, as memory sizes are told: "Zero KB", "512 bytes", "12 KB",
// "146.5 MB", "1.25 GB" (whole kilobytes, one decimal for megabytes, two above; no trailing zeros).
std::string memoryCountText(int64_t bytes);

// The memory figure of a resident size in kilobytes; unknown reads as 0.
std::string usageMemoryText(std::optional<int64_t> memoryKB);

// Red above the threshold (not at it), the accent colour otherwise, also when unknown.
Color sparklineTint(std::optional<double> cpu);

// "CPU over the last <n> scans".
std::string sparklineHelp(size_t samples);

struct SparkPoint {
    double x = 0;
    double y = 0;
    bool operator==(const SparkPoint&) const = default;
};

// The top of the chart's scale: the largest value, never below 5.
double sparklineTop(const std::vector<double>& values);

// Where each value lies in a chart of the given size, y measured down from the top edge. A single
// value lies on the right edge.
std::vector<SparkPoint> sparklinePoints(const std::vector<double>& values, double width, double height);

} // namespace quaymark
