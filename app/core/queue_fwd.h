// The queue's types by name only, for headers that pass them by reference or pointer.
#pragma once

#include <cstdint>

namespace vadodo {

struct QueueSettings;
enum class RowState : std::int32_t;
struct QueueRow;
struct AddReport;
struct MediaShare;
struct Collision;
struct CollisionIndex;
struct Queue;

}  // namespace vadodo
