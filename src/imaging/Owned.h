#pragma once
// How the decoders own what a C library hands them: one Deleter per library, with an overload for
// each kind of object it frees, so that every object of that library is held the same way.

#include <memory>

namespace imaging {

/// `T` freed by `Deleter`'s overload for it.
template <typename T, typename Deleter>
using Owned = std::unique_ptr<T, Deleter>;

}  // namespace imaging
