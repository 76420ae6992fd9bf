/*
 * Creates the private metrics first, because registering the components dereferences that handle;
 * the flag only sets `enabled`.
 */
#include "tessik_cloud/iam_auditor.hpp"

namespace tessik_cloud::iam_auditor {

TESSIK_START_UP IamAuditor::IamAuditor(bool flag) {
    metrics = tessik_core::MemoryMetrics::create(own_budget);
    kit::register_components(*metrics, own_components);
    enabled = flag;
}

}  // namespace tessik_cloud::iam_auditor
