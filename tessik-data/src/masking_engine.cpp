/*
 * Fills a new engine's set of sensitive names from the constant table.
 */
#include "tessik_data/masking_engine.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_data::masking_engine {

TESSIK_START_UP MaskingEngine::MaskingEngine() {
    kit::load(sensitive_fields, sensitive_field_names);
}

}  // namespace tessik_data::masking_engine
