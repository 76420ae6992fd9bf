/*
 * Folds clipboard events into running counts, sizes and a time span, and supplies the starting
 * result for a scan.
 */
#include "tessik_ai/clipboard_exfil_detector.hpp"

#include "tessik_ai/stat_folds.hpp"

namespace tessik_ai::clipboard_exfil_detector {

void fold_clipboard(ClipboardStats& stats, std::span<const ClipboardEvent> batch) {
    namespace sf = stat_folds;
    for (const auto& e : batch) {
        stats.events += 1;
        if (e.contains_secret) stats.secrets += 1;
        if (e.by_agent) stats.by_agent += 1;
        sf::count(stats.per_type, data_type_name(e.data_type));
        sf::count(stats.per_source, e.source_app);
        // Needs the event counted first, since it divides by that count: sizes 10 then 30 give
        // 30/2 + 10 × 1/2 = 20.
        stats.mean_size = sf::running_mean(stats.mean_size, stats.events, static_cast<double>(e.size));
        if (e.size > stats.max_size) stats.max_size = e.size;
        sf::widen(stats.earliest, stats.latest, e.timestamp);
    }
}

// Ignores the events it is given and returns a default result.
ScanResult empty_scan(std::span<const ClipboardEvent>) { return {}; }

}  // namespace tessik_ai::clipboard_exfil_detector
