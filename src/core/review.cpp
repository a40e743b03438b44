// src/core/review.cpp — paging through the receive history
#include "core/review.h"

// Filled in as the feature lands; until then the key or check does nothing.
void ScreenReview() {}
