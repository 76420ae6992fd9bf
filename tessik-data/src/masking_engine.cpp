#include "tessik_data/masking_engine.hpp"

namespace tessik_data::masking_engine {

MaskingEngine::MaskingEngine() {
    sensitive_fields.write([](auto& names) {
        for (auto name : sensitive_field_names) names.emplace(name);
    });
}

}  // namespace tessik_data::masking_engine
