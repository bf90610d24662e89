/*
 * Builds the list index error whose message names the offending index.
 */
#include "platform/Exception.h"

EListError EListError::IndexOutOfBounds(long long index) {
  return EListError("List index out of bounds (" + std::to_string(index) + ")");
}
