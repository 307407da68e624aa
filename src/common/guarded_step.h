#pragma once
// A step of a window sequence (start-up, the display tick) that is skipped,
// without a message, when it fails; the sequence goes on with its next step.

#include <exception>

namespace common {

template <typename F>
void guarded(F&& step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

}  // namespace common
