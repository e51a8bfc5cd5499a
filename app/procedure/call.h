#pragma once
// What a caller asks of the procedure it calls, and what the callee answers. Global: the value a
// caller sets is taken by the next procedure that starts, on any chain.
#include <cstdint>

namespace procedure {

enum : std::int32_t {
    RequestNone = 0,
    RequestInsert = 1,
    RequestChange = 2,
    RequestDelete = 3,
    RequestSelect = 4,
};

enum : std::int32_t {
    ResponseNone = 0,
    ResponseCompleted = 1,
    ResponseCancelled = 2,
};

extern std::int32_t CallRequest;
extern std::int32_t CallResponse;

} // namespace procedure
