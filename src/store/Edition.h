#pragma once

namespace store {

// Kelvane is the current edition, Orsolin the earlier one; one code base serves both and
// tests the edition where the two differ.
enum class Edition { Current, Earlier };

}  // namespace store
