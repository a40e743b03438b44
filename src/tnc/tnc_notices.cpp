// src/tnc/tnc_notices.cpp — the changes of the TNC that the features above it follow
#include "tnc/tnc_notices.h"

#include <array>

namespace {

// One for each feature above the TNC that keeps state depending on it, with room to spare.
std::array<void (*)(TncChange), 8> followers{};
int followerCount = 0;

}  // namespace

void FollowTnc(void (*follower)(TncChange)) {
    for (int i = 0; i < followerCount; ++i)
        if (followers[i] == follower) return;
    if (followerCount < static_cast<int>(followers.size())) followers[followerCount++] = follower;
}

void ForgetTncFollowers() {
    followerCount = 0;
}

void NoticeTnc(TncChange change) {
    for (int i = 0; i < followerCount; ++i) followers[i](change);
}
