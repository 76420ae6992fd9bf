/*
 * Routes log records to one installed writer and, before there is one, can keep early warnings and
 * errors in memory. A record goes to the installed facility if its level is within the maximum,
 * otherwise into the hold if one is open, otherwise nowhere. Installing or releasing empties the
 * hold through a writer, while uninstalling discards it. One lock guards both the facility and the
 * hold, but writers run after it is released, so a writer may log in turn without deadlocking on
 * it, and may be called from several threads at once.
 */
#include "common/log.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/diagnostics.hpp>
#include <tessik_core/text.hpp>

namespace app_lib::log {

namespace {
struct Facility {
    Writer writer;
    Level max_level;
};
struct Held {
    Level level;
    std::string target;
    std::string message;
};
std::mutex g_lock;
std::shared_ptr<const Facility> g_facility;  // swapped whole, read under the lock
struct HeldRecords {
    std::vector<Held> records;
    std::size_t dropped = 0;  // past kMaxHeld
};
std::optional<HeldRecords> g_held;  // set while holding; guarded by g_lock

// The engines' warnings (rules a constructor had to skip) go through the front end.
void sink_engine_warnings() {
    tessik_core::set_warning_sink([](std::string_view target, std::string_view message) { write(Level::Warn, target, message); });
}

// Ends the hold, taking what it kept.
HeldRecords take_held() {
    HeldRecords taken;
    if (g_held) taken = std::move(*g_held);
    // Moving out leaves the optional engaged, so without the reset later records would still be
    // held.
    g_held.reset();
    return taken;
}

void write_held(const HeldRecords& held, const Writer& writer, Level max_level) {
    for (const auto& record : held.records)
        if (record.level <= max_level) writer(record.level, record.target, record.message);
    if (held.dropped > 0)
        writer(Level::Warn, "app_lib::log",
               fmt::format("{} more start-up {} dropped: only the first {} are kept until the log starts", held.dropped,
                           held.dropped == 1 ? "warning or error was" : "warnings and errors were", kMaxHeld));
}

}  // namespace

void install(Writer writer, Level max_level) {
    auto f = std::make_shared<const Facility>(Facility{std::move(writer), max_level});
    HeldRecords held;
    {
        std::lock_guard guard(g_lock);
        g_facility = f;
        // Taken under the same lock that sets the facility, so no record can slip into the hold
        // after it is drained; another thread's new record may still reach the writer before the
        // held ones.
        held = take_held();
    }
    write_held(held, f->writer, max_level);
    sink_engine_warnings();
}

void release_held(const Writer& writer) {
    HeldRecords held;
    {
        std::lock_guard guard(g_lock);
        // With a facility in place, install has already taken the hold.
        if (g_facility) return;
        held = take_held();
    }
    write_held(held, writer, Level::Warn);
}

void uninstall() {
    tessik_core::set_warning_sink(nullptr);
    std::lock_guard guard(g_lock);
    g_facility.reset();
    g_held.reset();
}

void hold_until_installed() {
    {
        std::lock_guard guard(g_lock);
        // A second call keeps the records held so far.
        if (g_facility || g_held) return;
        g_held.emplace();
    }
    sink_engine_warnings();
}

bool enabled(Level level) {
    std::lock_guard guard(g_lock);
    if (g_facility) return level <= g_facility->max_level;
    return g_held && level <= Level::Warn;
}

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const auto code_point = tessik_core::text::next_code_point(text, i);
        if (!code_point) {
            // The decoder has moved i past the malformed bytes, and each is written in hex: a lone
            // 0xFF becomes \xff.
            for (std::size_t k = start; k < i; ++k) out += fmt::format("\\x{:02x}", static_cast<unsigned char>(text[k]));
            continue;
        }
        const char32_t c = *code_point;
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) out += fmt::format("\\x{:02x}", static_cast<unsigned>(c));
        else if ((c >= 0x80 && c <= 0x9f) || c == 0x2028 || c == 0x2029) out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
        else out.append(text.substr(start, i - start));
    }
    return out;
}

void write(Level level, std::string_view target, std::string_view message) {
    // This copy keeps the writer alive if another thread uninstalls or replaces the facility
    // during the call.
    std::shared_ptr<const Facility> f;
    {
        std::lock_guard guard(g_lock);
        if (!g_facility) {
            if (!g_held || level > Level::Warn) return;
            // Held text is escaped here, so write_held passes it on unchanged.
            if (g_held->records.size() < kMaxHeld)
                g_held->records.push_back({level, escape_controls(target), escape_controls(message)});
            else ++g_held->dropped;
            return;
        }
        f = g_facility;
    }
    // Escaped only once it is known to be written: a record above the level costs nothing more.
    if (level <= f->max_level) f->writer(level, escape_controls(target), escape_controls(message));
}

}  // namespace app_lib::log
