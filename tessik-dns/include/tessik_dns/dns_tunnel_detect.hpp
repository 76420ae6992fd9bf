#pragma once
// Spots data tunnelled through DNS names: long, high-entropy labels whose letter pairs read
// unlike English text.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_dns/types.hpp"

namespace tessik_dns::dns_tunnel_detect {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct Bigram {
    std::string_view pair;
    double percent = 0.0;  // share of all letter pairs in English text
};

// The 50 most common letter pairs of English, most common first.
inline constexpr std::array bigram_frequencies{
    Bigram{"th", 3.56}, Bigram{"he", 3.07}, Bigram{"in", 2.43}, Bigram{"er", 2.05}, Bigram{"an", 1.99},
    Bigram{"re", 1.85}, Bigram{"on", 1.76}, Bigram{"at", 1.49}, Bigram{"en", 1.45}, Bigram{"nd", 1.35},
    Bigram{"ti", 1.34}, Bigram{"es", 1.34}, Bigram{"or", 1.28}, Bigram{"te", 1.27}, Bigram{"of", 1.17},
    Bigram{"ed", 1.17}, Bigram{"is", 1.13}, Bigram{"it", 1.12}, Bigram{"al", 1.09}, Bigram{"ar", 1.07},
    Bigram{"st", 1.05}, Bigram{"to", 1.04}, Bigram{"nt", 1.04}, Bigram{"ng", 0.95}, Bigram{"se", 0.93},
    Bigram{"ha", 0.93}, Bigram{"as", 0.87}, Bigram{"ou", 0.87}, Bigram{"io", 0.83}, Bigram{"le", 0.83},
    Bigram{"ve", 0.83}, Bigram{"co", 0.79}, Bigram{"me", 0.79}, Bigram{"de", 0.76}, Bigram{"hi", 0.76},
    Bigram{"ri", 0.73}, Bigram{"ro", 0.73}, Bigram{"ic", 0.70}, Bigram{"ne", 0.69}, Bigram{"ea", 0.69},
    Bigram{"ra", 0.69}, Bigram{"ce", 0.65}, Bigram{"li", 0.62}, Bigram{"ch", 0.60}, Bigram{"ll", 0.58},
    Bigram{"be", 0.58}, Bigram{"ma", 0.57}, Bigram{"si", 0.55}, Bigram{"om", 0.55}, Bigram{"ur", 0.54},
};

// What is known of the queries under one parent domain.
struct QueryStats {
    std::uint64_t queries = 0;
    std::uint64_t unique_labels = 0;
    std::uint64_t total_label_length = 0;
    std::uint64_t longest_label = 0;
    std::uint64_t txt_queries = 0;
    std::uint64_t null_queries = 0;
    std::uint64_t first_seen = 0;
    std::uint64_t last_seen = 0;
};

struct DnsTunnelDetector : kit::SmallEngine<DnsTunnelDetector, types::DnsAlert, std::string, std::uint64_t> {
    static constexpr auto components = kit::components({{"dns_tunnel_detect", 4_MiB}});
    static constexpr std::size_t cache_capacity = 100'000;

    DnsTunnelDetector();  // loads the bigram table

    kit::Locked<kit::Map<std::string, QueryStats>> stats;
    kit::Locked<kit::Map<std::string, std::vector<std::uint64_t>>> query_times;
    kit::Pruned<QueryStats> pruned{100'000, std::chrono::seconds(600)};
    kit::Map<std::string, double> bigrams;  // written once, by the constructor
    double entropy_threshold = 3.5;         // bits per character
    std::uint64_t label_length_limit = 50;
    double bigram_distance_limit = 7.0;
    std::uint64_t alert_limit = 10'000;
    std::uint64_t window_seconds = 300;
    std::uint64_t queries_per_window = 50;
};

}  // namespace tessik_dns::dns_tunnel_detect
