// src/tnc/speed.h — stepping speed and shift
#pragma once

#include <cstdint>

// What the arrow keys do: Up arrow steps the shift, Left and Right arrow lower and raise the
// speed.
enum class SpeedStep { Shift, Slower, Faster };

void StepSpeed(SpeedStep step);
// The CW speed the station's configuration keeps, in words a minute, as the TNC will be told it.
void SetCwSpeed(int16_t wpm);
