// The network's share of the game manager's after-update step, and its game-reset and pause steps.
#pragma once

namespace quendra::NetPump {

// Main thread, once per frame after all per-frame updates: finished HTTP requests first, then the
// socket session (connect report, at most one received packet, the frame's deferred sends).
void AfterUpdate();

// Adds the HTTP queue's reset (before the game manager goes, order 30) and the socket facade's
// pause forwarding (order 20). Idempotent.
void OpenSteps();

}  // namespace quendra::NetPump
