// src/core/review.h — paging through the receive history
#pragma once

void ScreenReview();
