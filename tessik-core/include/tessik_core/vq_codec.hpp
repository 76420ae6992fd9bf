#pragma once
// A vector-quantisation codebook sized for k centroids of a given dimension.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "tessik_core/presized.hpp"
#include "tessik_core/start_up.hpp"

namespace tessik_core::vq_codec {

struct CodebookEntry {
    std::vector<float> centroid;
    std::uint64_t uses = 0;
};

class VqCodec {
public:
    TESSIK_START_UP VqCodec(std::size_t k, std::size_t dim) : codebook_(k), k_(k), dim_(dim) {
        // A size that cannot be allocated is refused before anything is.
        if (k > std::vector<CodebookEntry>().max_size()) throw std::length_error("VqCodec: capacity overflow");
    }
    const Presized<std::vector<CodebookEntry>>& codebook() const { return codebook_; }
    std::size_t k() const { return k_; }
    std::size_t dim() const { return dim_; }
    bool trained() const { return trained_; }

private:
    Presized<std::vector<CodebookEntry>> codebook_;
    std::size_t k_;
    std::size_t dim_;
    bool trained_ = false;
};

// A codec kept for one record type.
template <typename T>
class StructuredVqCodec {
public:
    explicit StructuredVqCodec(VqCodec codec) : codec_(std::move(codec)) {}
    StructuredVqCodec(std::size_t k, std::size_t dim) : codec_(k, dim) {}
    const VqCodec& codec() const { return codec_; }

private:
    VqCodec codec_;
};

}  // namespace tessik_core::vq_codec

namespace tessik_core {
using vq_codec::StructuredVqCodec;
using vq_codec::VqCodec;
}
